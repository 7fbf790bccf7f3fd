/*
 * Shared setup for the triggered spawner tests: a world with level settings, variables and a pool,
 * and a listener that turns each hook into a line of text. A test builds a TriggeredWorld, adds
 * spawners whose waves are set up in a callback, raises events and then compares the recorded
 * lines and the number of live pool copies. The listener sits on the same object as its spawner,
 * which is how Heard finds it again. Configuration has to happen in the callback if it is to count
 * when the object wakes.
 */
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/testing/TestWorld.h"
#include "tests/waves/core/EventFixture.h"
#include "tests/waves/core/PoolFixture.h"
#include "tests/waves/core/VariableFixture.h"
#include "waves/core/Enumerations.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/PoolManager.h"
#include "waves/spawners/TriggeredSpawner.h"
#include "waves/spawners/TriggeredSpawnerListener.h"

namespace waves::test {

/// Logs each hook with its arguments: "WaveStart CodeTriggered1", "ItemSpawned Enabled Bat [#1]" ...
class RecordingTriggeredListener : public TriggeredSpawnerListener {
    ENG_COMPONENT(RecordingTriggeredListener, TriggeredSpawnerListener)
public:
    // Lines in the order the hooks ran, kept for the life of the listener. A test that repeats an
    // event therefore compares running totals, not the count since its last check.
    std::vector<std::string> heard;
    /// Runs inside ItemSpawned, for tests that act from a hook.
    std::function<void(eng::Ref<eng::Transform>)> onItemSpawned;

    // A null transform gives "none", so a hook called without an origin or a prefab still leaves a
    // readable line.
    static std::string Name(eng::Ref<eng::Transform> t) { return t ? t->gameObject()->name() : "none"; }
    void Add(std::string line) { heard.push_back(std::move(line)); }

    void PropagatingEventToChildren(TriggeredEventType kind, eng::Ref<eng::Transform> origin,
                                    int count) override {
        Add("PropagatingEventToChildren " + ToString(kind) + " " + Name(origin) + " " +
            std::to_string(count));
    }
    void PropagatedEventReceived(TriggeredEventType kind, eng::Ref<eng::Transform> origin) override {
        Add("PropagatedEventReceived " + ToString(kind) + " " + Name(origin));
    }
    void WaveEndedEarly(TriggeredEventType kind) override { Add("WaveEndedEarly " + ToString(kind)); }
    void PropagatingWaveEndToChildren(TriggeredEventType kind, std::string_view name,
                                      eng::Ref<eng::Transform> origin, int count) override {
        Add("PropagatingWaveEndToChildren " + ToString(kind) + " '" + std::string(name) + "' " +
            Name(origin) + " " + std::to_string(count));
    }
    void ItemFailedToSpawn(TriggeredEventType kind, eng::Ref<eng::Transform> prefab) override {
        Add("ItemFailedToSpawn " + ToString(kind) + " " + Name(prefab));
    }
    void ItemSpawned(TriggeredEventType kind, eng::Ref<eng::Transform> instance) override {
        // The line holds just the kind; the instance itself goes to items. Both are stored before
        // onItemSpawned runs, so a callback that looks at heard or items already finds the current
        // item there.
        Add("ItemSpawned " + ToString(kind));
        items.push_back(instance);
        if (onItemSpawned) onItemSpawned(instance);
    }
    void WaveFinishedSpawning(TriggeredEventType kind, TriggeredWaveSettings&) override {
        Add("WaveFinishedSpawning " + ToString(kind));
    }
    void WaveStart(TriggeredEventType kind, TriggeredWaveSettings&) override {
        Add("WaveStart " + ToString(kind));
    }
    void EliminationWaveCompleted(TriggeredEventType kind, TriggeredWaveSettings&) override {
        Add("EliminationWaveCompleted " + ToString(kind));
    }
    void WaveRepeat(TriggeredEventType kind, TriggeredWaveSettings&) override {
        Add("WaveRepeat " + ToString(kind));
    }
    void SpawnerDespawning(eng::Ref<eng::Transform> spawner) override {
        Add("SpawnerDespawning " + Name(spawner));
    }
    void CustomEventReceived(std::string_view name, const eng::Vector3& origin) override {
        // The casts drop the fraction toward zero, so 10.7 is logged as 10 and -0.5 as 0. Origins
        // in tests need whole coordinates to be told apart.
        Add("CustomEventReceived " + std::string(name) + " (" + std::to_string(static_cast<int>(origin.x)) +
            ", " + std::to_string(static_cast<int>(origin.y)) + ", " +
            std::to_string(static_cast<int>(origin.z)) + ")");
    }
    void SpawnerSpawned(eng::Ref<TriggeredSpawnerBase> spawner) override {
        Add("SpawnerSpawned " + spawner->gameObject()->name());
    }
    void SpawnerDespawned(eng::Ref<TriggeredSpawnerBase> spawner) override {
        Add("SpawnerDespawned " + spawner->gameObject()->name());
    }

    // Compares whole lines: "WaveStart Visible" does not count "WaveStart VisibleX" or a line with
    // further arguments.
    int Count(std::string_view line) const {
        return static_cast<int>(std::count(heard.begin(), heard.end(), line));
    }
    // Matches the start of a line, so "ItemSpawned" counts "ItemSpawned Enabled" and every other
    // kind. A line shorter than the prefix is no error, since substr stops at its end and the
    // comparison fails.
    int CountPrefix(std::string_view prefix) const {
        return static_cast<int>(std::count_if(heard.begin(), heard.end(), [&](const std::string& h) {
            return std::string_view(h).substr(0, prefix.size()) == prefix;
        }));
    }

    // Spawned instances in spawn order, filled by ItemSpawned alone.
    std::vector<eng::Ref<eng::Transform>> items;
};

/// The text every first-generation spawner logs when it wakes.
inline constexpr const char* kSupersededText = "which the second generation supersedes";

/// A world at 1/64 s with level settings ("Boom" and "Hit"), world variables Score (int, 0) and
/// Speed (float, 1.5), and a pool manager holding `poolSize` copies of the prefab "Bat".
struct TriggeredWorld {
    // Declared first and therefore destroyed last, after the references below it have been
    // released.
    eng::test::TestWorld world;
    eng::Ref<LevelSettings> level;
    eng::Ref<eng::Transform> prefab;
    eng::Ref<PoolManager> pools;

    // With withPools false no manager is built and pools stays null. SpawnedBats needs a "Bat"
    // pool, so such a test has to supply one before it calls that.
    explicit TriggeredWorld(bool withPools = true, int poolSize = 20) {
        // 1/64 is exact in binary floating point, so step times add up without rounding: 64 steps
        // make exactly one second.
        world.SetDeltaTime(1.0 / 64.0);
        BuildTracker(world, {IntVariable("Score", 0), FloatVariable("Speed", 1.5f)});
        level = SpawnLevelSettings(world);
        prefab = MakePrefab("Bat");
        if (withPools) pools = BuildManager({Item(prefab, poolSize)});
    }
    ~TriggeredWorld() {
        // Every spawner logs that notice once when it wakes; tests that care check it themselves.
        world.log().Expect(eng::LogType::Error, kSupersededText,
                           world.log().Count(eng::LogType::Error, kSupersededText));
    }

    /// A spawner object (kinematic 2D body, trigger box) with a linked recording listener; `configure`
    /// runs before the object wakes.
    eng::Ref<TriggeredSpawner> AddSpawner(const std::string& name,
                                          const std::function<void(TriggeredSpawner&)>& configure,
                                          eng::Ref<eng::Transform> parent = {},
                                          const eng::Vector3& position = eng::Vector3::zero()) {
        eng::Ref<TriggeredSpawner> spawner;
        const eng::Ref<eng::GameObject> object = eng::GameObject::Create(name);
        // Components added to an inactive object do not wake yet. Everything up to SetActive(true)
        // thus forms one setup, and the spawner first wakes with its parent, body, waves and
        // listener in place.
        object->SetActive(false);
        if (parent) object->transform()->SetParent(parent, false);
        object->transform()->SetPosition(position);
        object->AddComponent<eng::Rigidbody2D>()->SetBodyType(eng::RigidbodyType2D::Kinematic);
        object->AddComponent<eng::BoxCollider2D>()->SetIsTrigger(true);
        spawner = object->AddComponent<TriggeredSpawner>();
        // The spawner is already attached here, so the callback can reach its object and add a
        // button or a slider that is present at the wake.
        if (configure) configure(*spawner);
        // Linked before the wake, or the hooks that fire during it would go unrecorded.
        object->AddComponent<RecordingTriggeredListener>()->LinkToSpawner();
        object->SetActive(true);
        return spawner;
    }

    // The listener is dereferenced without a check, so the spawner must come from AddSpawner or
    // carry a recording listener added by hand.
    static RecordingTriggeredListener& Heard(eng::Ref<TriggeredSpawner> spawner) {
        return *spawner->gameObject()->GetComponent<RecordingTriggeredListener>();
    }

    /// The pool's live copies of the prefab.
    static int SpawnedBats() { return static_cast<int>(PoolManager::GetItemState("Bat")->spawned.size()); }
};

/// Turns the wave on with the fixture's prefab.
inline void Enable(TriggeredWaveSettings& wave, eng::Ref<eng::Transform> prefab, int items = 1) {
    wave.isEnabled = true;
    wave.prefab = prefab;
    wave.minimumQuantity.literalValue = items;
    wave.maximumQuantity.literalValue = items;
}

}  // namespace waves::test
