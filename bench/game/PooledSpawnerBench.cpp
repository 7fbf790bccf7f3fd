/*
 * Measures what choosing a prefab and a spawn point by weight adds to a pooled spawn and despawn.
 * SpawnerRig builds the pools, the points and the spawner; one benchmark goes through SpawnNext,
 * the other passes the same prefabs and points straight to ObjectPool. The engine must exist
 * before the rig, whose constructor creates game objects. Each instance is despawned before the
 * next spawn, so the pools do not drain.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Prefab.h"
#include "game/pools/ObjectPool.h"
#include "game/pools/PoolItem.h"
#include "game/pools/PooledSpawner.h"

namespace {

using eng::GameObject;
using eng::Quaternion;
using eng::Ref;
using eng::Transform;
using eng::Vector3;
using game::ObjectPool;
using game::PooledSpawner;

constexpr int kPrefabs = 16;
constexpr int kPoints = 8;

// Warm pools of 16 prefabs (8 instances each) and a manual spawner choosing among them and 8 spawn
// points by weighted draw.
struct SpawnerRig {
    std::vector<Ref<Transform>> prefabs;
    std::vector<Ref<Transform>> points;
    Ref<PooledSpawner> spawner;

    SpawnerRig() {
        const Ref<GameObject> pools = GameObject::Create("Pools");
        // Kept inactive while the item list is filled, so the pool becomes active with all 16
        // entries in place.
        pools->SetActive(false);
        const Ref<ObjectPool> pool = pools->AddComponent<ObjectPool>();
        for (int i = 0; i < kPrefabs; ++i) {
            prefabs.push_back(eng::CreatePrefabAsset("Shot" + std::to_string(i))->transform());
            game::PoolItem item;
            item.prefab = prefabs.back();
            item.preloadAmount = 8;
            pool->items.push_back(item);
        }
        pools->SetActive(true);
        for (int i = 0; i < kPoints; ++i) {
            points.push_back(GameObject::Create("Point" + std::to_string(i))->transform());
            points.back()->SetPosition(Vector3(static_cast<float>(i), 1.0f, 0.0f));
        }
        const Ref<GameObject> object = GameObject::Create("Spawner");
        object->SetActive(false);
        spawner = object->AddComponent<PooledSpawner>();
        spawner->startMode = game::SpawnerStartMode::Manual;
        spawner->prefabSelection = game::SpawnSelection::WeightedRandom;
        spawner->pointSelection = game::SpawnSelection::WeightedRandom;
        spawner->pointSource = game::SpawnPointSource::Transforms;
        spawner->spawnAtSelf = false;
        spawner->copyRotation = true;
        // The weights run from 10 to 85 and add up to 760, so prefab 0 comes up in about 1.3% of
        // draws and prefab 15 in about 11.2%.
        for (int i = 0; i < kPrefabs; ++i) spawner->prefabs.emplace_back(prefabs[i], 10 + i * 5);
        // Weights 20 to 90, 440 in total: the last point is drawn 4.5 times as often as the first.
        for (int i = 0; i < kPoints; ++i) spawner->spawnPoints.emplace_back(points[i], 20 + i * 10);
        object->SetActive(true);
        // Warm-up: each instance goes back before the next is taken, so the 64 rounds need no more
        // than one of a pool's 8 instances at a time.
        for (int i = 0; i < 64; ++i) ObjectPool::Despawn(spawner->SpawnNext());
    }
};

// SpawnNext with weighted prefab and point choice into warm pools, each instance despawned again.
void BM_PooledSpawner_SpawnNextThenDespawn(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    SpawnerRig rig;
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) ObjectPool::Despawn(rig.spawner->SpawnNext());
    // kAvgIterations divides the count by the iterations: 300 allocations in 100 iterations would
    // read 3.
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(eng::bench::AllocationCount() - before),
                                                  benchmark::Counter::kAvgIterations);
    eng::ResetStaticState();
}
BENCHMARK(BM_PooledSpawner_SpawnNextThenDespawn);

// The same pool pair called directly, cycling through the prefabs and points: the floor.
void BM_PooledSpawner_DirectPoolPair(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    SpawnerRig rig;
    std::size_t i = 0;
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        const Ref<Transform>& point = rig.points[i % kPoints];
        // 8 divides 16, so the pairing is fixed: prefabs 3 and 11 both appear at point 3, and the
        // order repeats after 16 iterations.
        ObjectPool::Despawn(
            ObjectPool::Spawn(rig.prefabs[i % kPrefabs], {}, point->position(), point->rotation()));
        ++i;
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(eng::bench::AllocationCount() - before),
                                                  benchmark::Counter::kAvgIterations);
    eng::ResetStaticState();
}
BENCHMARK(BM_PooledSpawner_DirectPoolPair);

}  // namespace
