#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/runtime/NumberText.h"
#include "engine/testing/TestWorld.h"
#include "waves/core/WorldVariable.h"
#include "waves/core/WorldVariableListener.h"
#include "waves/core/WorldVariableTracker.h"

namespace waves::test {

/// Records what it hears: "(100, 90)" for integers, "(2.5f, 0f)" for floats. Its Start skips the
/// display's refresh of every variable, so what a variable's own operations notify is counted alone.
class RecordingVariableListener : public WorldVariableListener {
    ENG_COMPONENT(RecordingVariableListener, WorldVariableListener)
public:
    void Start() override {}
    void UpdateValue(int newValue, int oldValue) override {
        heard.push_back("(" + std::to_string(newValue) + ", " + std::to_string(oldValue) + ")");
    }
    void UpdateFloatValue(float newValue, float oldValue) override {
        heard.push_back("(" + eng::FormatFloat(newValue) + "f, " + eng::FormatFloat(oldValue) + "f)");
    }
    std::vector<std::string> heard;
};

/// One child of the tracker: its name and how its definition differs from the defaults.
struct Variable {
    std::string name;
    std::function<void(WorldVariable&)> configure = {};
};

/// An Integer variable starting at `start`.
inline Variable IntVariable(std::string name, int start) {
    return {std::move(name), [start](WorldVariable& v) { v.startIntValue = start; }};
}
/// A Float variable starting at `start`.
inline Variable FloatVariable(std::string name, float start) {
    return {std::move(name), [start](WorldVariable& v) {
                v.kind = WorldVariableKind::Float;
                v.startFloatValue = start;
            }};
}

/// The tracker object and its variable children (each with a recording listener), as a scene builder
/// makes them; the tracker builds the registry when the object wakes.
inline eng::Ref<eng::GameObject> BuildTracker(eng::test::TestWorld& world,
                                              const std::vector<Variable>& variables,
                                              const std::string& objectName = "Variables") {
    return world.Spawn(objectName, [&](eng::GameObject& go) {
        go.AddComponent<WorldVariableTracker>();
        for (const Variable& wanted : variables) {
            const eng::Ref<eng::GameObject> child = eng::GameObject::Create(wanted.name);
            child->transform()->SetParent(go.transform(), false);
            const eng::Ref<WorldVariable> definition = child->AddComponent<WorldVariable>();
            definition->listener = child->AddComponent<RecordingVariableListener>();
            if (wanted.configure) wanted.configure(*definition);
        }
    });
}

}  // namespace waves::test
