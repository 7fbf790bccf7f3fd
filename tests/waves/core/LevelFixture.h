#pragma once

// Level settings for tests: the component with the holder children its start-up looks up, and a
// recording synchronised spawner.

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "waves/core/FrameworkTexts.h"
#include "waves/core/ISyncroSpawner.h"
#include "waves/core/LevelSettings.h"

namespace waves::test {

/// The named child of `parent`, created when it is missing.
inline eng::Ref<eng::Transform> HolderOf(eng::GameObject& parent, const char* name) {
    if (const eng::Ref<eng::Transform> found = parent.transform()->Find(name); found != nullptr) return found;
    const eng::Ref<eng::GameObject> holder = eng::GameObject::Create(name);
    holder->transform()->SetParent(parent.transform(), false);
    return holder->transform();
}

/// Adds level settings to `go` with an (empty) synchronised-spawner holder, which start-up needs.
/// Call it while the object is being built (TestWorld::Spawn, a scene builder), before it wakes.
inline eng::Ref<LevelSettings> AddLevelSettings(eng::GameObject& go) {
    HolderOf(go, texts::kSyncroSpawnersHolderName);
    return go.AddComponent<LevelSettings>();
}

/// A synchronised spawner that records what the level settings ask of it.
class RecordingSyncroSpawner : public eng::MonoBehaviour, public ISyncroSpawner {
    ENG_COMPONENT(RecordingSyncroSpawner, eng::MonoBehaviour)
public:
    /// What BeginWave answers.
    bool takesPart = true;
    /// One entry per BeginWave call: its `restarting` argument.
    std::vector<bool> begins;
    int orderKey = 0;

    bool BeginWave(bool restarting) override {
        begins.push_back(restarting);
        return takesPart;
    }
    int OrderKey() const override { return orderKey; }
    void SetOrderKey(int key) override { orderKey = key; }
};

/// A child of the level settings' spawner holder carrying a recording spawner.
inline eng::Ref<RecordingSyncroSpawner> AddRecordingSpawner(eng::GameObject& level, const std::string& name) {
    const eng::Ref<eng::GameObject> child = eng::GameObject::Create(name);
    child->transform()->SetParent(HolderOf(level, texts::kSyncroSpawnersHolderName), false);
    return child->AddComponent<RecordingSyncroSpawner>();
}

}  // namespace waves::test
