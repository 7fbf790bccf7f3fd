/*
 * Times the object pool as a whole and in parts. MakePool prepares four copies of a prefab with a
 * receiver for each notice; one benchmark spawns and despawns a copy by name, and two others
 * repeat just the engine work inside that pair, first the broadcasts and then the moves and
 * activations. Subtracting those two from the pair gives an idea of the pool's own share. The last
 * two time a pool lookup by name among 32 pools and a log report that is held back as a repeat.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "bench/AllocCounter.h"
#include "bench/PoolReceivers.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Prefab.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/PoolItem.h"
#include "waves/core/PoolManager.h"

namespace {

using eng::GameObject;
using eng::Quaternion;
using eng::Ref;
using eng::Transform;
using eng::Vector3;
using waves::PoolManager;

using eng::bench::DespawnReceiver;
using eng::bench::SpawnReceiver;

// A pool of four instances of a prefab with three components: its transform, its PooledItemInfo and
// one receiver of each notice.
Ref<PoolManager> MakePool(const std::string& itemName) {
    const Ref<GameObject> prefab = eng::CreatePrefabAsset(itemName);
    prefab->AddComponent<SpawnReceiver>();
    prefab->AddComponent<DespawnReceiver>();
    const Ref<GameObject> object = GameObject::Create("Pools");
    // Stays inactive until the item is in the list, because the manager has to find its pool
    // definition when it becomes active.
    object->SetActive(false);
    const Ref<PoolManager> manager = object->AddComponent<PoolManager>();
    waves::PoolItem item;
    item.prefab = prefab->transform();
    item.preloadCount = 4;
    manager->poolItems.push_back(item);
    object->SetActive(true);
    return manager;
}

// One spawn by item name under the pool and its despawn; "allocs" counts this program's allocations
// per pair (the pool's own code makes none in steady state).
void BM_WavesPool_SpawnThenDespawn(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    MakePool("Crate");
    const Vector3 position(1.0f, 2.0f, 0.0f);
    // Eight untimed pairs, twice the number of pooled copies, let first-use work finish before
    // allocations are counted. Each pair returns its copy at once, so the pool of four cannot run
    // dry.
    for (int i = 0; i < 8; ++i)
        PoolManager::DespawnInstance(
            PoolManager::SpawnItemUnderPool("Crate", position, Quaternion::identity()));
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        const Ref<Transform> instance =
            PoolManager::SpawnItemUnderPool("Crate", position, Quaternion::identity());
        PoolManager::DespawnInstance(instance);
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(eng::bench::AllocationCount() - before),
                                                  benchmark::Counter::kAvgIterations);
    eng::ResetStaticState();
}
BENCHMARK(BM_WavesPool_SpawnThenDespawn);

// The engine's part of the pair: the two broadcasts alone, on the same kind of instance.
void BM_WavesPool_BroadcastPairOnly(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    MakePool("Crate");
    // Spawned once and never given back, so the loop broadcasts to one live instance and no pool
    // code runs between the two messages.
    const Ref<Transform> instance =
        PoolManager::SpawnItemUnderPool("Crate", Vector3::zero(), Quaternion::identity());
    const Ref<GameObject> object = instance->gameObject();
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        object->BroadcastMessage(PoolManager::SpawnedMessage, eng::SendMessageOptions::DontRequireReceiver);
        object->BroadcastMessage(PoolManager::DespawnedMessage, eng::SendMessageOptions::DontRequireReceiver);
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(eng::bench::AllocationCount() - before),
                                                  benchmark::Counter::kAvgIterations);
    eng::ResetStaticState();
}
BENCHMARK(BM_WavesPool_BroadcastPairOnly);

// The engine's other part of the pair: placing, activating, re-parenting and deactivating alone.
void BM_WavesPool_EngineMovesOnly(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    const Ref<PoolManager> manager = MakePool("Crate");
    const Ref<Transform> pool = manager->transform();
    const Ref<Transform> instance =
        PoolManager::SpawnItemUnderPool("Crate", Vector3::zero(), Quaternion::identity());
    // Starts the loop from a despawned copy, the state that the end of each iteration restores.
    // Activation and deactivation are then real changes every time and not calls that find nothing
    // to do.
    PoolManager::DespawnInstance(instance);
    const Ref<GameObject> object = instance->gameObject();
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        instance->SetPosition(Vector3(1.0f, 2.0f, 0.0f));
        instance->SetRotation(Quaternion::identity());
        object->SetActive(true);
        instance->SetParent(pool, true);
        // By now the pool is already the parent, so this second call costs only what setting an
        // unchanged parent costs.
        instance->SetParent(pool, true);
        object->SetActive(false);
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(eng::bench::AllocationCount() - before),
                                                  benchmark::Counter::kAvgIterations);
    eng::ResetStaticState();
}
BENCHMARK(BM_WavesPool_EngineMovesOnly);

// The pool lookup by an item name in other letter case, among 32 pools.
void BM_WavesPool_LookupMixedCase(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    const Ref<GameObject> object = GameObject::Create("Pools");
    object->SetActive(false);
    const Ref<PoolManager> manager = object->AddComponent<PoolManager>();
    for (int i = 0; i < 32; ++i) {
        waves::PoolItem item;
        // Every pool gets a prefab with its own name, EnemyKind0 to EnemyKind31, and these names
        // are what the lookup searches.
        item.prefab = eng::CreatePrefabAsset("EnemyKind" + std::to_string(i))->transform();
        manager->poolItems.push_back(item);
    }
    object->SetActive(true);
    // Equals EnemyKind17 with the case of each letter swapped, so an exact comparison would find
    // no pool. The string is built before the loop and its creation is not timed.
    const std::string wanted = "eNEMYkIND17";
    for (auto _ : state) benchmark::DoNotOptimize(PoolManager::GetItemState(wanted));
    eng::ResetStaticState();
}
BENCHMARK(BM_WavesPool_LookupMixedCase);

// A throttled report of a text logged less than a second ago.
void BM_WavesPool_SuppressedLogThrottled(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    const std::string text = "Pool manager: item 'Crate' has no despawned instance left.";
    // This first report has to come before the loop, as it is what makes the later ones repeats.
    waves::LevelSettings::LogThrottled(text, true);
    // The same sentence in capitals. It counts as a repeat only if texts are compared without
    // regard to case, so the loop pays for that comparison and not for an exact match.
    const std::string other = "POOL MANAGER: ITEM 'CRATE' HAS NO DESPAWNED INSTANCE LEFT.";
    for (auto _ : state) waves::LevelSettings::LogThrottled(other, true);
    eng::ResetStaticState();
}
BENCHMARK(BM_WavesPool_SuppressedLogThrottled);

}  // namespace
