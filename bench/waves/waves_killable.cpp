/*
 * Times three operations against simpler references: a non-lethal hit, a hit that spawns a pooled
 * damage prefab, and one poll of a running elimination wave. The hit is compared with a virtual
 * subtract-and-clamp, the prefab hit with a bare spawn and despawn from the same kind of pool, and
 * the poll with 1,000 virtual calls. Setup follows a fixed order: objects are configured, the
 * engine is stepped, and only then does the timed loop start. Several benchmarks check the
 * resulting state afterwards and report an error if the measured work did not take place.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Prefab.h"
#include "waves/core/FrameworkTexts.h"
#include "waves/core/ISyncroSpawner.h"
#include "waves/core/Killable.h"
#include "waves/core/KillableListener.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/LevelWave.h"
#include "waves/core/PoolItem.h"
#include "waves/core/PoolManager.h"

namespace {

using eng::GameObject;
using eng::Ref;
using eng::Transform;
using waves::Killable;
using waves::PoolManager;

// The reference of a hit: a virtual call that subtracts and clamps the same two integers.
struct Points {
    virtual ~Points() = default;
    virtual void Subtract(int damage) = 0;
    int current = 1000;
    int maximum = 100000;
};
// Subtract is kept out of line so that its body is not merged into the timing loops.
struct ClampedPoints final : Points {
    [[gnu::noinline]] void Subtract(int damage) override {
        // The subtraction is done in 64 bits because a large negative damage would overflow int:
        // 1000 - (-2147483647) is 2147484647, one thousand above the int maximum.
        const long long next = static_cast<long long>(current) - damage;
        // The result stays between 0 and maximum: a damage of 1500 on 1000 points gives -500 and
        // is stored as 0, while the overflow example above is stored as 100000. The cast back to
        // int is reached only inside that range.
        current = next < 0 ? 0 : (next > maximum ? maximum : static_cast<int>(next));
    }
};

// A non-lethal hit on a killable without prefabs, modifiers, events or listener. "allocs" counts
// allocations per hit.
void BM_WavesKillable_NonLethalTakeDamage(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    const Ref<Killable> killable = GameObject::Create("Enemy")->AddComponent<Killable>();
    // One step before the allocation snapshot leaves the component's first frame outside both the
    // time and the count.
    engine.Step();
    Killable* const k = killable.Get();
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        // Refilling to 1000 makes every iteration the same 1000 to 999 hit. Without it the points
        // would run down over the iterations and a hit would in the end be lethal.
        k->SetCurrentHitPoints(1000);
        k->TakeDamage(1);
        benchmark::DoNotOptimize(k->currentHitPoints);
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(eng::bench::AllocationCount() - before),
                                                  benchmark::Counter::kAvgIterations);
    // The last iteration must leave exactly 1000 - 1 = 999 points on a killable that is not dying;
    // anything else means the loop timed a different path.
    if (k->isDying || k->CurrentHitPoints() != 999) state.SkipWithError("the hit was not applied");
    eng::ResetStaticState();
}
BENCHMARK(BM_WavesKillable_NonLethalTakeDamage);

void BM_WavesKillable_SubtractAndClampReference(benchmark::State& state) {
    ClampedPoints concrete;
    Points* points = &concrete;
    // Passing the pointer through here hides the object's real type from the optimiser, so the
    // call below stays virtual.
    benchmark::DoNotOptimize(points);
    for (auto _ : state) {
        points->current = 1000;
        points->Subtract(1);
        benchmark::DoNotOptimize(points->current);
    }
}
BENCHMARK(BM_WavesKillable_SubtractAndClampReference);

// Keeps the damage prefab instance the killable reports, so the benchmark can return it.
class LastPrefab : public waves::KillableListener {
    ENG_COMPONENT(LastPrefab, waves::KillableListener)
public:
    // Each report overwrites the one before, so the holder must despawn an instance before the
    // next hit or lose track of it.
    void OnDamagePrefabCreated(Ref<Transform> instance) override { last = instance; }
    Ref<Transform> last;
};

// A pool manager with a two-copy "Spark" pool, ready.
Ref<Transform> MakeSparkPool(eng::Engine& engine) {
    const Ref<Transform> spark = eng::CreatePrefabAsset("Spark")->transform();
    const Ref<GameObject> pools = GameObject::Create("Pools");
    // The object stays inactive until its pool list is filled, so the manager never becomes active
    // with an empty list. The step that follows completes the setup before callers spawn anything.
    pools->SetActive(false);
    waves::PoolItem item;
    item.prefab = spark;
    item.preloadCount = 2;
    pools->AddComponent<PoolManager>()->poolItems.push_back(item);
    pools->SetActive(true);
    engine.Step();
    // This is the prefab's transform, the key for spawning, and not one of the pooled copies.
    return spark;
}

// A hit that spawns one PerHit damage prefab, and the despawn of that prefab.
void BM_WavesKillable_HitWithOnePerHitPrefab(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    const Ref<Transform> spark = MakeSparkPool(engine);
    const Ref<GameObject> enemy = GameObject::Create("Enemy");
    const Ref<Killable> killable = enemy->AddComponent<Killable>();
    killable->damagePrefabSource = waves::KillablePrefabSource::Specific;
    killable->damagePrefab = spark;
    killable->damagePrefabSpawnMode = waves::DamagePrefabSpawnMode::PerHit;
    const Ref<LastPrefab> listener = enemy->AddComponent<LastPrefab>();
    // Linking comes after both components are on the enemy and before the first hit, since the
    // loop relies on the listener having received an instance.
    listener->LinkToKillable();
    engine.Step();
    Killable* const k = killable.Get();
    for (auto _ : state) {
        k->SetCurrentHitPoints(1000);
        k->TakeDamage(1);
        // Giving the instance back in the same iteration means each hit starts from the same pool,
        // with at most one of the two copies in use.
        PoolManager::DespawnInstance(listener->last);
    }
    if (listener->last == nullptr) state.SkipWithError("no damage prefab");
    eng::ResetStaticState();
}
BENCHMARK(BM_WavesKillable_HitWithOnePerHitPrefab);

// The pool's share of the hit above: the same two-copy pool, one spawn and one despawn, with no
// killable or listener involved. The difference between the two times is what the killable adds.
void BM_WavesKillable_SpawnAndDespawnReference(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    const Ref<Transform> spark = MakeSparkPool(engine);
    const eng::Vector3 position = eng::Vector3::zero();
    for (auto _ : state) {
        const Ref<Transform> instance =
            PoolManager::SpawnPrefabUnderPool(spark, position, eng::Quaternion::identity());
        PoolManager::DespawnInstance(instance);
    }
    eng::ResetStaticState();
}
BENCHMARK(BM_WavesKillable_SpawnAndDespawnReference);

// A synchronised spawner that takes part in every wave and never finishes it.
class EndlessSpawner : public eng::MonoBehaviour, public waves::ISyncroSpawner {
    ENG_COMPONENT(EndlessSpawner, eng::MonoBehaviour)
public:
    bool BeginWave(bool /*restarting*/) override { return true; }
    int OrderKey() const override { return key; }
    void SetOrderKey(int value) override { key = value; }
    int key = 0;
};

// One poll of a running elimination wave: 8 spawners still run it and 200 spawns are alive. The
// first poll launches the wave; the loop times the polls that follow. "allocs" counts allocations
// per poll.
void BM_WavesSequence_PollRunningEliminationWave(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    MakeSparkPool(engine);
    const Ref<GameObject> level = GameObject::Create("Level");
    level->SetActive(false);
    // The spawners sit under a holder with this fixed name inside the level. The whole tree is
    // built while the level is inactive, so it is complete when LevelSettings becomes active.
    const Ref<GameObject> holder = GameObject::Create(waves::texts::kSyncroSpawnersHolderName);
    holder->transform()->SetParent(level->transform(), false);
    for (int i = 0; i < 8; ++i) {
        const Ref<GameObject> spawner = GameObject::Create("Spawner");
        spawner->transform()->SetParent(holder->transform(), false);
        spawner->AddComponent<EndlessSpawner>();
    }
    const Ref<waves::LevelSettings> settings = level->AddComponent<waves::LevelSettings>();
    waves::LevelDefinition definition;
    waves::LevelWave wave;
    wave.waveType = waves::LevelWaveType::Elimination;
    definition.waves.push_back(wave);
    settings->levels.push_back(definition);
    settings->useMusicSettings = false;
    level->SetActive(true);
    engine.Step();
    settings->PollWaves();
    // The spawns are registered after the launching poll, so they belong to the wave that is
    // already running.
    for (int i = 0; i < 200; ++i)
        waves::LevelSettings::AddWaveSpawnedObject(GameObject::Create("Spawn")->transform());
    // The count must equal the eight EndlessSpawner objects made above; a smaller number would
    // mean the loop times polls of a wave that is not fully running.
    if (waves::LevelSettings::RunningSpawnerCount() != 8) state.SkipWithError("the wave did not launch");
    waves::LevelSettings* const poller = settings.Get();
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) poller->PollWaves();
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(eng::bench::AllocationCount() - before),
                                                  benchmark::Counter::kAvgIterations);
    eng::ResetStaticState();
}
BENCHMARK(BM_WavesSequence_PollRunningEliminationWave);

// The poll's reference: a loop of 1,000 virtual calls.
void BM_WavesSequence_ThousandVirtualCallsReference(benchmark::State& state) {
    ClampedPoints points;
    Points* const target = &points;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            // Resetting inside the inner loop makes all 1,000 calls do the same 1000 - 1 step, so
            // none of them reaches the clamp at zero.
            points.current = 1000;
            target->Subtract(1);
        }
        benchmark::DoNotOptimize(points.current);
    }
}
BENCHMARK(BM_WavesSequence_ThousandVirtualCallsReference);

}  // namespace
