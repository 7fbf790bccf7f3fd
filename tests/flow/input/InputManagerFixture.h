#pragma once

// A headless world with the default bindings registered, a player-1 input manager and a probe that
// reads the jump button where the first readers (path movers) read it.

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>
#include <vector>

#include "character/ButtonStates.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/input/Input.h"
#include "engine/testing/InputDriver.h"
#include "engine/testing/TestWorld.h"
#include "flow/input/InputBindings.h"
#include "flow/input/InputEnums.h"
#include "flow/input/InputManager.h"

namespace flowinputtest {

using character::ButtonStates;

// Records the jump button in every Update and LateUpdate. Its order is that of path movers, the first
// components that may read input in a frame.
class JumpProbe : public eng::MonoBehaviour {
    ENG_COMPONENT(JumpProbe, eng::MonoBehaviour, eng::ExecOrder(-50))
public:
    eng::Ref<flow::InputManager> manager;
    std::vector<ButtonStates> updates;
    std::vector<ButtonStates> lateUpdates;

protected:
    void Update() override { updates.push_back(manager->JumpButtonState()); }
    void LateUpdate() override { lateUpdates.push_back(manager->JumpButtonState()); }
};

// Records what the input manager tells the on-screen controls.
class RecordingControlsDisplay : public eng::MonoBehaviour, public flow::IMobileControlsDisplay {
    ENG_COMPONENT(RecordingControlsDisplay, eng::MonoBehaviour)
public:
    struct Call {
        bool state;
        flow::MovementControls controls;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
    void SetMobileControlsActive(bool state, flow::MovementControls movementControl) override {
        calls.push_back({state, movementControl});
    }
};

class InputManagerTest : public ::testing::Test {
protected:
    InputManagerTest() { flow::InputBindings::RegisterDefaults(eng::Input::axes()); }

    // A manager on its own object, configured before it wakes; Start runs in the next frame.
    template <class Manager = flow::InputManager>
    eng::Ref<Manager> SpawnManager(
        const std::type_identity_t<std::function<void(Manager&)>>& configure = {}) {
        eng::Ref<eng::GameObject> object = world.Spawn("InputManager", [&](eng::GameObject& go) {
            eng::Ref<Manager> manager = go.AddComponent<Manager>();
            if (configure) configure(*manager);
        });
        return object->GetComponent<Manager>();
    }

    // A probe created before the manager, so creation order cannot put it after the manager.
    eng::Ref<JumpProbe> SpawnProbe() {
        eng::Ref<eng::GameObject> object =
            world.Spawn("Probe", [](eng::GameObject& go) { go.AddComponent<JumpProbe>(); });
        return object->GetComponent<JumpProbe>();
    }

    eng::test::TestWorld world;
    eng::test::InputDriver& input = world.input();
};

}  // namespace flowinputtest
