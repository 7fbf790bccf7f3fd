// The synchronised spawner against references measured in the same iterations: each benchmark
// times its subject and its reference in turn and reports `ratio` (subject time / reference time)
// and the allocations of each.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "bench/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/StaticState.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Prefab.h"
#include "waves/core/FrameworkTexts.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/LevelWave.h"
#include "waves/core/PoolItem.h"
#include "waves/core/PoolManager.h"
#include "waves/spawners/SyncroSpawner.h"
#include "waves/spawners/WaveSettings.h"

namespace {

using Clock = std::chrono::steady_clock;
using eng::GameObject;
using eng::Quaternion;
using eng::Ref;
using eng::Transform;
using eng::Vector3;
using waves::LevelSettings;
using waves::PoolManager;

/// A spawner whose per-frame step the benchmark calls itself.
class SteppedSpawner : public waves::SyncroSpawner {
    ENG_COMPONENT(SteppedSpawner, waves::SyncroSpawner)
public:
    // Forwards to Update, which lets a benchmark advance this one spawner without the rest of an
    // engine frame.
    void Step() { Update(); }
};

// Stands for the least a component with a per-frame call can cost, the baseline for the waiting
// spawners.
class EmptyUpdate : public eng::MonoBehaviour {
    ENG_COMPONENT(EmptyUpdate, eng::MonoBehaviour)
protected:
    void Update() override {}
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

/// A pool of `count` instances of a plain "Enemy", and idle level settings with one elimination wave
/// (the spawners are begun by hand at the wave counters).
Ref<Transform> MakeLevel(int count) {
    const Ref<Transform> prefab = eng::CreatePrefabAsset("Enemy")->transform();
    const Ref<GameObject> pools = GameObject::Create("Pools");
    pools->SetActive(false);
    const Ref<PoolManager> manager = pools->AddComponent<PoolManager>();
    waves::PoolItem item;
    item.prefab = prefab;
    // Callers pass the largest number of enemies alive at once, so spawning draws on preloaded
    // copies and does not time the creation of new ones.
    item.preloadCount = count;
    manager->poolItems.push_back(item);
    pools->SetActive(true);

    const Ref<GameObject> level = GameObject::Create("Level");
    level->SetActive(false);
    GameObject::Create(waves::texts::kSyncroSpawnersHolderName)
        ->transform()
        ->SetParent(level->transform(), false);
    const Ref<LevelSettings> settings = level->AddComponent<LevelSettings>();
    waves::LevelDefinition definition;
    waves::LevelWave wave;
    wave.waveType = waves::LevelWaveType::Elimination;
    definition.waves.push_back(wave);
    settings->levels.push_back(definition);
    // With waves off, the level does not start the wave defined above by itself; the benchmarks
    // call BeginWave and so decide when spawning happens.
    settings->useWaves = false;
    settings->useMusicSettings = false;
    level->SetActive(true);
    return prefab;
}

// The type parameter lets one benchmark use SteppedSpawner and the other the plain spawner with
// identical settings. The object is inactive until its wave settings are stored.
template <class T>
Ref<T> MakeSpawner(Ref<Transform> prefab, int quantity) {
    const Ref<GameObject> object = GameObject::Create("Spawner");
    object->SetActive(false);
    const Ref<T> spawner = object->AddComponent<T>();
    waves::WaveSettings settings;
    settings.prefab = prefab;
    // Equal minimum and maximum leave no room for variation: with quantity 100, each run has to
    // spawn exactly 100 items.
    settings.minimumQuantity.literalValue = quantity;
    settings.maximumQuantity.literalValue = quantity;
    // With no duration to spread them over, all the items are due at once, so a single Step can
    // spawn the full quantity.
    settings.spawnDuration.literalValue = 0.0f;
    spawner->waveSpawns.push_back(settings);
    object->SetActive(true);
    return spawner;
}

// A duration-0 run of 100 pooled items and their despawns, against the same 100 spawns and
// despawns made directly.
void BM_WavesSyncro_RunOf100VersusDirectPoolCalls(benchmark::State& state) {
    // Serves both as pool size and as spawn quantity. The run and the reference each return all
    // their items before the other starts, so 100 copies are enough for both.
    constexpr int kItems = 100;
    eng::ResetStaticState();
    eng::Engine engine;
    const Ref<Transform> prefab = MakeLevel(kItems);
    const Ref<SteppedSpawner> spawner = MakeSpawner<SteppedSpawner>(prefab, kItems);
    engine.Step();
    std::vector<Ref<Transform>> direct(kItems);
    const Vector3 position(1.0f, 2.0f, 0.0f);
    std::vector<Ref<Transform>> runItems;
    // The space is reserved up front so that copying the item list in each run does not add an
    // allocation to the subject's count.
    runItems.reserve(kItems);
    const auto run = [&] {
        spawner->BeginWave(false);
        spawner->Step();
        // The list is copied before anything is despawned, so the loop walks its own copy whatever
        // despawning does to the spawner's list.
        runItems.assign(spawner->SpawnedItems().begin(), spawner->SpawnedItems().end());
        for (const Ref<Transform>& item : runItems) PoolManager::DespawnInstance(item);
    };
    // The direct path also spawns all 100 before despawning any, so the pool is drained and
    // refilled in the same pattern as in the run.
    const auto reference = [&] {
        for (Ref<Transform>& item : direct)
            item = PoolManager::SpawnPrefabUnderPool(prefab, position, Quaternion::identity());
        for (const Ref<Transform>& item : direct) PoolManager::DespawnInstance(item);
    };
    // The trackers are added and the lists grow in the first runs.
    for (int i = 0; i < 3; ++i) {
        run();
        reference();
    }
    double subjectSeconds = 0.0, referenceSeconds = 0.0;
    std::size_t subjectAllocs = 0, referenceAllocs = 0;
    for (auto _ : state) {
        // The allocation counter is read outside the two clock readings, so reading it is not
        // timed. Reference and subject take turns within one iteration, which spreads slow drifts
        // of the machine over both.
        std::size_t before = eng::bench::AllocationCount();
        Clock::time_point t0 = Clock::now();
        reference();
        Clock::time_point t1 = Clock::now();
        referenceAllocs += eng::bench::AllocationCount() - before;
        referenceSeconds += Seconds(t1 - t0);

        before = eng::bench::AllocationCount();
        t0 = Clock::now();
        run();
        t1 = Clock::now();
        subjectAllocs += eng::bench::AllocationCount() - before;
        subjectSeconds += Seconds(t1 - t0);
        // Manual timing reports just what is set here, the spawner's run. The reference shows up
        // only through the ratio and its own allocation counter.
        state.SetIterationTime(Seconds(t1 - t0));
    }
    // The count is read after the last despawns and must still be the full 100, as it stands for
    // what the run spawned and not for what is alive.
    if (spawner->SpawnedCount() != kItems) state.SkipWithError("the run did not spawn its quantity");
    // Allocations are reported per item: 50 iterations make 50 * 100 = 5,000 items, so 5,000
    // allocations would show as 1.
    const double items = kItems * static_cast<double>(state.iterations());
    // The ratio divides the summed times and does not average single ratios, so 3 ms against 2 ms
    // in total gives 1.5.
    state.counters["ratio"] = subjectSeconds / referenceSeconds;
    state.counters["allocs/item"] = static_cast<double>(subjectAllocs) / items;
    state.counters["ref allocs/item"] = static_cast<double>(referenceAllocs) / items;
    eng::ResetStaticState();
}
BENCHMARK(BM_WavesSyncro_RunOf100VersusDirectPoolCalls)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A frame of 1,000 spawners each waiting for the elimination of its 10 live items, against a frame
// of 1,000 components with an empty Update (the other set is disabled while one is timed).
void BM_WavesSyncro_FrameOf1000WaitingSpawnersVersusEmptyUpdates(benchmark::State& state) {
    constexpr int kSpawners = 1000;
    constexpr int kItemsEach = 10;
    eng::ResetStaticState();
    eng::Engine engine;
    // All items stay alive together, so the pool needs 1,000 * 10 = 10,000 copies.
    const Ref<Transform> prefab = MakeLevel(kSpawners * kItemsEach);
    std::vector<Ref<waves::SyncroSpawner>> spawners;
    std::vector<Ref<EmptyUpdate>> empties;
    for (int i = 0; i < kSpawners; ++i) {
        spawners.push_back(MakeSpawner<waves::SyncroSpawner>(prefab, kItemsEach));
        empties.push_back(GameObject::Create("Plain")->AddComponent<EmptyUpdate>());
    }
    // The counters are set before BeginWave because the spawners take their level and wave from
    // them, and 0, 0 points at the single wave built in MakeLevel.
    LevelSettings::SetWaveCountersForTest(0, 0);
    for (const Ref<waves::SyncroSpawner>& spawner : spawners) spawner->BeginWave(false);
    // These steps let the spawners put out their ten items each, so that the timed frames find
    // them waiting and not spawning.
    engine.Step();
    engine.Step();
    // A generic lambda, because the two lists hold different component types.
    const auto enable = [](const auto& components, bool on) {
        for (const auto& component : components) component->SetEnabled(on);
    };
    // The engine's dispatch lists grow at the first switch of each set, and the level settings'
    // routine makes its first poll (at 0.1 s).
    for (int i = 0; i < 8; ++i) {
        enable(spawners, false);
        enable(empties, true);
        engine.Step();
        enable(empties, false);
        enable(spawners, true);
        engine.Step();
    }
    double subjectSeconds = 0.0, referenceSeconds = 0.0;
    std::size_t subjectAllocs = 0, referenceAllocs = 0;
    for (auto _ : state) {
        // Switching 2,000 components happens before the clock and the counter are read, so only
        // the frame itself is measured.
        enable(spawners, false);
        enable(empties, true);
        std::size_t before = eng::bench::AllocationCount();
        Clock::time_point t0 = Clock::now();
        engine.Step();
        Clock::time_point t1 = Clock::now();
        referenceAllocs += eng::bench::AllocationCount() - before;
        referenceSeconds += Seconds(t1 - t0);

        enable(empties, false);
        enable(spawners, true);
        before = eng::bench::AllocationCount();
        t0 = Clock::now();
        // Other engine work in a step is the same for both sets, so it is part of both times and
        // pulls the ratio towards 1.
        engine.Step();
        t1 = Clock::now();
        subjectAllocs += eng::bench::AllocationCount() - before;
        subjectSeconds += Seconds(t1 - t0);
        state.SetIterationTime(Seconds(t1 - t0));
    }
    // A spawner that still lists ten items after the last frame has lost none and respawned none
    // beyond its quantity, so it was in the waiting state the benchmark means to time.
    for (const Ref<waves::SyncroSpawner>& spawner : spawners) {
        if (spawner->SpawnedItems().size() != kItemsEach) state.SkipWithError("a spawner is not waiting");
    }
    // One iteration times one frame of each set, so the iteration count is the frame count for
    // both allocation figures.
    const double frames = static_cast<double>(state.iterations());
    state.counters["ratio"] = subjectSeconds / referenceSeconds;
    state.counters["allocs/frame"] = static_cast<double>(subjectAllocs) / frames;
    state.counters["ref allocs/frame"] = static_cast<double>(referenceAllocs) / frames;
    eng::ResetStaticState();
}
BENCHMARK(BM_WavesSyncro_FrameOf1000WaitingSpawnersVersusEmptyUpdates)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
