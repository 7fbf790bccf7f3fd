/*
 * Times two operations, each against a plainer reference: AddInt on a world variable against a
 * bare store write under the same key, and one bulk despawn of 100 instances against 100 single
 * despawns. The benchmarks reset the static state before they create their engine and again at the
 * end, because the variables and the pool are reached through static calls and would otherwise
 * carry over into the next run. Setup, and for the pool the spawning too, stays outside the timed
 * part, so only the operation itself is measured.
 */
#include <benchmark/benchmark.h>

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
#include "waves/core/PersistentPrefsStore.h"
#include "waves/core/PoolItem.h"
#include "waves/core/PoolManager.h"
#include "waves/core/RuntimeWorldVariable.h"
#include "waves/core/WorldVariable.h"
#include "waves/core/WorldVariableListener.h"
#include "waves/core/WorldVariableTracker.h"

namespace {

using eng::GameObject;
using eng::Quaternion;
using eng::Ref;
using eng::Transform;
using eng::Vector3;
using waves::PoolManager;

class CountingVariableListener : public waves::WorldVariableListener {
    ENG_COMPONENT(CountingVariableListener, waves::WorldVariableListener)
public:
    // Being noinline, the handler stays a real call, and its one store is the smallest work a
    // listener can do; the figure therefore shows the cost of the notice, not of the listener.
    [[gnu::noinline]] void UpdateValue(int newValue, int /*oldValue*/) override { last = newValue; }
    long last = 0;
};

class BulkDespawnReceiver : public eng::MonoBehaviour {
    ENG_COMPONENT(BulkDespawnReceiver, eng::MonoBehaviour)
public:
    // OnDespawned overrides nothing in the base class, so it has to be listed here as a message.
    ENG_MESSAGES(OnDespawned);
    [[gnu::noinline]] void OnDespawned() { ++count; }
    long count = 0;
};

// Takes the count read just before the timed loop, so allocations made during setup are left out.
// The difference is divided by the iterations: 2,000 allocations over 1,000 iterations are
// reported as 2.
void ReportAllocations(benchmark::State& state, std::size_t before) {
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(eng::bench::AllocationCount() - before),
                                                  benchmark::Counter::kAvgIterations);
}

// A registered Integer variable "Gold" with a listener and no custom events.
std::shared_ptr<waves::RuntimeWorldVariable> MakeGold() {
    const Ref<GameObject> tracker = GameObject::Create("Variables");
    // The tracker stays inactive until the child, the variable and its listener are in place, so
    // activation meets the complete hierarchy. The lookup by name comes last for the same reason.
    tracker->SetActive(false);
    tracker->AddComponent<waves::WorldVariableTracker>();
    const Ref<GameObject> child = GameObject::Create("Gold");
    child->transform()->SetParent(tracker->transform(), false);
    const Ref<waves::WorldVariable> gold = child->AddComponent<waves::WorldVariable>();
    gold->allowNegative = true;
    gold->listener = child->AddComponent<CountingVariableListener>();
    tracker->SetActive(true);
    return waves::WorldVariableTracker::FindWorldVariable("Gold");
}

// AddInt: a direction-checked set with both notices (the listener hears two) and no game-over check.
void BM_WavesVariables_AddInt(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    const auto gold = MakeGold();
    // Eight adds ahead of the count keep first-use work out of the figures.
    for (int i = 0; i < 8; ++i) gold->AddInt(1);
    int step = 1;
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        gold->AddInt(step);
        // Alternating +1 and -1 keeps the value between two neighbours however many iterations
        // run: from 8 it goes to 9, back to 8, and so on.
        step = -step;
    }
    ReportAllocations(state, before);
    eng::ResetStaticState();
}
BENCHMARK(BM_WavesVariables_AddInt);

// The reference: one store write of an existing key, the same key the variable uses.
void BM_WavesVariables_StoreSetIntExistingKey(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    // The key is copied once here, so building it costs nothing inside the loop.
    const std::string key = MakeGold()->StoreKey();
    int value = 0;
    const std::size_t before = eng::bench::AllocationCount();
    // The increment makes each write store a value different from the one before.
    for (auto _ : state) waves::PersistentPrefsStore::SetInt(key, ++value);
    ReportAllocations(state, before);
    eng::ResetStaticState();
}
BENCHMARK(BM_WavesVariables_StoreSetIntExistingKey);

// Serves as both the preload count and the number of spawns per iteration; keep the two equal so
// that the preloaded copies cover a whole batch.
constexpr int kInstances = 100;

// A pool of 100 instances of a prefab with one despawn receiver.
Ref<Transform> MakeBulkPool() {
    const Ref<GameObject> prefab = eng::CreatePrefabAsset("Crate");
    prefab->AddComponent<BulkDespawnReceiver>();
    const Ref<GameObject> object = GameObject::Create("Pools");
    object->SetActive(false);
    const Ref<PoolManager> manager = object->AddComponent<PoolManager>();
    waves::PoolItem item;
    item.prefab = prefab->transform();
    item.preloadCount = kInstances;
    manager->poolItems.push_back(item);
    object->SetActive(true);
    return prefab->transform();
}

// Spawns by the prefab's name, which must match the asset made in MakeBulkPool. The previous batch
// must be back in the pool first, or the preloaded copies do not suffice.
void SpawnEvery() {
    for (int i = 0; i < kInstances; ++i)
        PoolManager::SpawnItemUnderPool("Crate", Vector3::zero(), Quaternion::identity());
}

// One DespawnAllOfPrefab over 100 spawned instances (the spawns are not timed).
void BM_WavesPool_DespawnAllOfPrefab100(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    const Ref<Transform> prefab = MakeBulkPool();
    for (auto _ : state) {
        // Both despawn benchmarks pause and resume once per iteration, so whatever the switching
        // costs falls on both alike.
        state.PauseTiming();
        SpawnEvery();
        state.ResumeTiming();
        PoolManager::DespawnAllOfPrefab(prefab);
    }
    eng::ResetStaticState();
}
BENCHMARK(BM_WavesPool_DespawnAllOfPrefab100);

// The reference: 100 direct DespawnInstance calls on the same instances, oldest spawn first.
void BM_WavesPool_Despawn100Directly(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    MakeBulkPool();
    std::vector<Ref<Transform>> instances;
    instances.reserve(kInstances);
    for (auto _ : state) {
        state.PauseTiming();
        SpawnEvery();
        // A copy, so the loop below does not walk the manager's own list while the despawns run.
        // The vector keeps its capacity between iterations, and the copying is not timed.
        instances = PoolManager::GetItemState("Crate")->spawned;
        state.ResumeTiming();
        for (const Ref<Transform>& instance : instances) PoolManager::DespawnInstance(instance);
    }
    eng::ResetStaticState();
}
BENCHMARK(BM_WavesPool_Despawn100Directly);

}  // namespace
