#include <benchmark/benchmark.h>

#include "bench/AllocCounter.h"
#include "bench/PoolReceivers.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Prefab.h"
#include "foundation/PoolNoticeNames.h"
#include "game/pools/ObjectPool.h"
#include "game/pools/PoolItem.h"

namespace {

using eng::GameObject;
using eng::Quaternion;
using eng::Ref;
using eng::Transform;
using eng::Vector3;
using game::ObjectPool;

using eng::bench::DespawnReceiver;
using eng::bench::SpawnReceiver;

Ref<GameObject> MakePrefab() {
    const Ref<GameObject> prefab = eng::CreatePrefabAsset("Bullet");
    prefab->AddComponent<SpawnReceiver>();
    prefab->AddComponent<DespawnReceiver>();
    return prefab;
}

// A warm pool of 64 instances of the prefab, each instance carrying the two receivers.
Ref<Transform> MakeWarmPool() {
    const Ref<Transform> prefab = MakePrefab()->transform();
    const Ref<GameObject> object = GameObject::Create("Pools");
    object->SetActive(false);
    game::PoolItem item;
    item.prefab = prefab;
    item.preloadAmount = 64;
    object->AddComponent<ObjectPool>()->items.push_back(item);
    object->SetActive(true);
    const Vector3 position(1.0f, 2.0f, 0.0f);
    for (int i = 0; i < 8; ++i)
        ObjectPool::Despawn(ObjectPool::Spawn(prefab, position, Quaternion::identity()));
    return prefab;
}

// One spawn by prefab and its despawn; "allocs" counts this program's allocations per pair beyond
// those of the engine work (the direct benchmark below shows what those cost).
void BM_ObjectPool_SpawnThenDespawn(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    const Ref<Transform> prefab = MakeWarmPool();
    const Vector3 position(1.0f, 2.0f, 0.0f);
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        const Ref<Transform> instance = ObjectPool::Spawn(prefab, position, Quaternion::identity());
        ObjectPool::Despawn(instance);
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(eng::bench::AllocationCount() - before),
                                                  benchmark::Counter::kAvgIterations);
    eng::ResetStaticState();
}
BENCHMARK(BM_ObjectPool_SpawnThenDespawn);

// The engine work of one pair done directly on one instance of the same warm pool: the floor the pool
// is measured against.
void BM_ObjectPool_DirectEngineWork(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    const Ref<Transform> instance =
        ObjectPool::FindPool(MakeWarmPool()->gameObject()->name())->despawned.back();
    const Vector3 position(1.0f, 2.0f, 0.0f);
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        instance->SetPositionAndRotation(position, Quaternion::identity());
        instance->gameObject()->SetActive(true);
        instance->gameObject()->BroadcastMessage(foundation::PoolNoticeNames::Spawned,
                                                 eng::SendMessageOptions::DontRequireReceiver);
        instance->gameObject()->BroadcastMessage(foundation::PoolNoticeNames::Despawned,
                                                 eng::SendMessageOptions::DontRequireReceiver);
        instance->gameObject()->SetActive(false);
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(eng::bench::AllocationCount() - before),
                                                  benchmark::Counter::kAvgIterations);
    eng::ResetStaticState();
}
BENCHMARK(BM_ObjectPool_DirectEngineWork);

}  // namespace
