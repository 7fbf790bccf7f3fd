#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/Prefab.h"
#include "engine/testing/TestWorld.h"
#include "tests/waves/core/LevelFixture.h"
#include "tests/waves/core/PoolFixture.h"
#include "waves/core/Killable.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/LevelSettingsListener.h"
#include "waves/core/LevelWave.h"
#include "waves/core/PoolManager.h"
#include "waves/spawners/SyncroSpawner.h"
#include "waves/spawners/SyncroSpawnerListener.h"
#include "waves/spawners/WaveSettings.h"

namespace waves::test {

/// Records the spawner's hooks in order: "start", "spawned", "failed", "finished spawning",
/// "eliminated", "repeat".
class RecordingSyncroListener : public SyncroSpawnerListener {
    ENG_COMPONENT(RecordingSyncroListener, SyncroSpawnerListener)
public:
    std::vector<std::string> heard;
    std::vector<eng::Ref<eng::Transform>> spawned;
    /// Game time of each ItemSpawned.
    std::vector<float> spawnTimes;

    void ItemFailedToSpawn(eng::Ref<eng::Transform>) override { heard.push_back("failed"); }
    void ItemSpawned(eng::Ref<eng::Transform> instance) override {
        heard.push_back("spawned");
        spawned.push_back(instance);
        spawnTimes.push_back(eng::Time::time());
    }
    void WaveFinishedSpawning(const WaveSettings&) override { heard.push_back("finished spawning"); }
    void WaveStart(const WaveSettings&) override { heard.push_back("start"); }
    void EliminationWaveCompleted(const WaveSettings&) override { heard.push_back("eliminated"); }
    void WaveRepeat(const WaveSettings&) override { heard.push_back("repeat"); }

    int Count(const std::string& what) const {
        return static_cast<int>(std::count(heard.begin(), heard.end(), what));
    }
};

inline LevelWave Wave(LevelWaveType type, int duration = 5) {
    LevelWave wave;
    wave.waveType = type;
    wave.duration->literalValue = duration;
    return wave;
}

inline LevelDefinition Level(std::vector<LevelWave> waves) {
    LevelDefinition level;
    level.waves = std::move(waves);
    return level;
}

/// Settings for (level, wave) spawning `quantity` items of `prefab` at once (duration 0, no delay).
inline WaveSettings Record(int levelIndex, int waveIndex, eng::Ref<eng::Transform> prefab, int quantity = 1) {
    WaveSettings settings;
    settings.levelIndex = levelIndex;
    settings.waveIndex = waveIndex;
    settings.prefab = prefab;
    settings.minimumQuantity.literalValue = quantity;
    settings.maximumQuantity.literalValue = quantity;
    settings.spawnDuration.literalValue = 0.0f;
    return settings;
}

/// Records the level settings' wave hooks: "started", "completed".
class RecordingLevelListener : public LevelSettingsListener {
    ENG_COMPONENT(RecordingLevelListener, LevelSettingsListener)
public:
    std::vector<std::string> heard;
    void WaveStarted(const LevelWave*) override { heard.push_back("started"); }
    void WaveCompleted(const LevelWave*) override { heard.push_back("completed"); }
    int Count(const std::string& what) const {
        return static_cast<int>(std::count(heard.begin(), heard.end(), what));
    }
};

/// A spawner the scene builds under the level settings' spawner holder.
struct SpawnerSetup {
    std::string name;
    std::vector<WaveSettings> records;
    std::function<void(SyncroSpawner&)> configure = {};
    eng::Vector3 position = eng::Vector3::zero();
};

/// Level settings (music off, with a recording listener), a pool manager with an "Enemy" prefab (a
/// killable of 1 hit point with one child) and a "Coin" prefab, and spawners.
///
/// Hand-begun scenes keep the wave sequence idle: a test adds spawners with AddSpawner and begins
/// them with Begin, which sets the wave counters and calls BeginWave as a launch does. Sequenced
/// scenes build their spawners under the holder and let the wave sequence poll and launch them.
struct SyncroScene {
    SyncroScene(eng::test::TestWorld& w, std::vector<LevelDefinition> levels, int poolSize = 3,
                bool poolGrows = true)
        : world(w) {
        Build(std::move(levels), poolSize, poolGrows, false, {});
    }
    SyncroScene(eng::test::TestWorld& w, std::vector<LevelDefinition> levels,
                std::vector<SpawnerSetup> spawners, int poolSize = 3, bool poolGrows = true)
        : world(w) {
        Build(std::move(levels), poolSize, poolGrows, true, std::move(spawners));
    }

    /// A spawner object named `name` at `position` with the records, woken after `configure`.
    eng::Ref<SyncroSpawner> AddSpawner(const std::string& name, std::vector<WaveSettings> records,
                                       const std::function<void(SyncroSpawner&)>& configure = {},
                                       const eng::Vector3& position = eng::Vector3::zero()) {
        const eng::Ref<eng::GameObject> object = eng::GameObject::Create(name);
        object->SetActive(false);
        const eng::Ref<SyncroSpawner> spawner =
            Configure(object, {name, std::move(records), configure, position});
        object->SetActive(true);
        return spawner;
    }

    /// Begins wave `waveIndex` of level `levelIndex` on the spawner.
    bool Begin(const eng::Ref<SyncroSpawner>& spawner, int levelIndex = 0, int waveIndex = 0,
               bool restarting = false) {
        LevelSettings::SetWaveCountersForTest(levelIndex, waveIndex);
        return spawner->BeginWave(restarting);
    }

    /// Steps until the wave sequence has begun a wave (at most 2 s).
    bool StepToFirstPoll() {
        return world.StepUntil([&] { return settings->waveStarted; }, 128);
    }

    static RecordingSyncroListener& Heard(const eng::Ref<SyncroSpawner>& spawner) {
        return *spawner->gameObject()->GetComponent<RecordingSyncroListener>();
    }
    RecordingLevelListener& LevelHeard() const {
        return *settings->gameObject()->GetComponent<RecordingLevelListener>();
    }
    int LiveEnemies() const { return static_cast<int>(Spawned("Enemy").size()); }
    int LiveCoins() const { return static_cast<int>(Spawned("Coin").size()); }
    /// The item takes 1 damage; steps until it has died (at most 8 frames). A killable's Start begins
    /// its life anew, so items are killed from the frame after their spawn on.
    bool Kill(const eng::Ref<eng::Transform>& item) {
        item->GetComponent<Killable>()->TakeDamage(1);
        return world.StepUntil([&] { return !item->gameObject()->activeSelf(); }, 8);
    }
    /// Kills every live item of the spawner's run together; steps until all have died.
    bool KillRun(const eng::Ref<SyncroSpawner>& spawner) {
        const std::vector<eng::Ref<eng::Transform>> items = spawner->SpawnedItems();
        for (const eng::Ref<eng::Transform>& item : items) item->GetComponent<Killable>()->TakeDamage(1);
        const auto allDead = [&] {
            return std::none_of(items.begin(), items.end(), [](const eng::Ref<eng::Transform>& i) {
                return i->gameObject()->activeSelf();
            });
        };
        return world.StepUntil(allDead, 8);
    }

    eng::test::TestWorld& world;
    eng::Ref<eng::Transform> enemy;
    /// A plain pooled prefab for completion bonuses.
    eng::Ref<eng::Transform> coin;
    eng::Ref<PoolManager> pool;
    eng::Ref<LevelSettings> settings;
    /// The sequenced scene's spawners, in the order given.
    std::vector<eng::Ref<SyncroSpawner>> spawners;

private:
    static eng::Ref<SyncroSpawner> Configure(const eng::Ref<eng::GameObject>& object,
                                             const SpawnerSetup& setup) {
        object->transform()->SetPosition(setup.position);
        const eng::Ref<SyncroSpawner> spawner = object->AddComponent<SyncroSpawner>();
        spawner->waveSpawns = setup.records;
        if (setup.configure) setup.configure(*spawner);
        object->AddComponent<RecordingSyncroListener>()->LinkToSpawner();
        return spawner;
    }

    void Build(std::vector<LevelDefinition> levels, int poolSize, bool poolGrows, bool sequenced,
               std::vector<SpawnerSetup> setups) {
        const eng::Ref<eng::GameObject> enemyObject = eng::CreatePrefabAsset("Enemy");
        enemyObject->AddComponent<Killable>()->hitPoints.literalValue = 1;
        eng::GameObject::Create("Child")->transform()->SetParent(enemyObject->transform(), false);
        enemy = enemyObject->transform();
        PoolItem item = Item(enemy, poolSize);
        item.allowInstantiateMore = poolGrows;
        item.maxInstances = 1000;
        coin = eng::CreatePrefabAsset("Coin")->transform();
        PoolItem coins = Item(coin, 2);
        coins.allowInstantiateMore = true;
        coins.maxInstances = 1000;
        pool = BuildManager({item, coins});
        world.Spawn("Level", [&](eng::GameObject& go) {
            settings = AddLevelSettings(go);
            settings->levels = std::move(levels);
            settings->useMusicSettings = false;
            // Hand-begun scenes keep the sequence idle.
            settings->useWaves = sequenced;
            go.AddComponent<RecordingLevelListener>()->LinkToLevelSettings();
            const eng::Ref<eng::Transform> holder = HolderOf(go, texts::kSyncroSpawnersHolderName);
            for (const SpawnerSetup& setup : setups) {
                const eng::Ref<eng::GameObject> child = eng::GameObject::Create(setup.name);
                child->transform()->SetParent(holder, false);
                spawners.push_back(Configure(child, setup));
            }
        });
        world.Step();
    }
};

}  // namespace waves::test
