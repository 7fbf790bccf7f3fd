#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "bench/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/StaticState.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/scene/Prefab.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/PoolItem.h"
#include "waves/core/PoolManager.h"
#include "waves/spawners/TriggeredSpawner.h"
#include "waves/spawners/TriggeredSpawnerListener.h"
#include "waves/spawners/TriggeredSpawnerV2.h"

// Compare each figure with its reference of the same run: an idle frame of triggered spawners with a
// frame of components whose Update is empty, a one-item code-triggered wave with the bare pool
// spawn and despawn it makes.

namespace {

using eng::GameObject;
using eng::Quaternion;
using eng::Ref;
using eng::Transform;
using eng::Vector3;
using waves::PoolManager;
using waves::TriggeredSpawner;

constexpr int kSpawners = 1000;

class EmptyUpdate : public eng::MonoBehaviour {
    ENG_COMPONENT(EmptyUpdate, eng::MonoBehaviour)
public:
    [[gnu::noinline]] void Update() override { benchmark::ClobberMemory(); }
};

// Keeps the last item the spawner reports, so the benchmark can return it to the pool.
class LastItem : public waves::TriggeredSpawnerListener {
    ENG_COMPONENT(LastItem, waves::TriggeredSpawnerListener)
public:
    void ItemSpawned(waves::TriggeredEventType /*kind*/, Ref<Transform> instance) override {
        item = instance;
    }
    Ref<Transform> item;
};

template <class T>
void FrameOf(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    for (int i = 0; i < kSpawners; ++i) GameObject::Create("Object")->AddComponent<T>();
    engine.Step();
    engine.Step();
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) engine.Step();
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(eng::bench::AllocationCount() - before),
                                                  benchmark::Counter::kAvgIterations);
    eng::ResetStaticState();
}

// A frame of 1,000 triggered spawners with no wave running.
void BM_WavesTriggered_IdleSpawnersFrame(benchmark::State& state) { FrameOf<TriggeredSpawner>(state); }
BENCHMARK(BM_WavesTriggered_IdleSpawnersFrame);

void BM_WavesTriggered_EmptyUpdateFrameReference(benchmark::State& state) { FrameOf<EmptyUpdate>(state); }
BENCHMARK(BM_WavesTriggered_EmptyUpdateFrameReference);

// Level settings without levels (a waves scene has one; without it every verbose-logging test
// searches the scene) and a pool manager with a four-copy "Bat" pool, ready.
Ref<Transform> MakePool() {
    GameObject::Create("Level")->AddComponent<waves::LevelSettings>()->useWaves = false;
    const Ref<Transform> prefab = eng::CreatePrefabAsset("Bat")->transform();
    const Ref<GameObject> object = GameObject::Create("Pools");
    object->SetActive(false);
    const Ref<PoolManager> manager = object->AddComponent<PoolManager>();
    waves::PoolItem item;
    item.prefab = prefab;
    item.preloadCount = 4;
    manager->poolItems.push_back(item);
    object->SetActive(true);
    return prefab;
}

// HandleCodeTriggered1 starting a one-item wave that spawns at once, and the despawn of that item.
// "allocs" counts allocations per start: the run record only.
void BM_WavesTriggered_CodeTriggeredOneItemWave(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    const Ref<Transform> prefab = MakePool();
    const Ref<GameObject> object = GameObject::Create("Spawner");
    object->SetActive(false);
    const Ref<TriggeredSpawner> spawner = object->AddComponent<TriggeredSpawner>();
    spawner->codeTriggered1Wave.isEnabled = true;
    spawner->codeTriggered1Wave.prefab = prefab;
    const Ref<LastItem> last = object->AddComponent<LastItem>();
    object->SetActive(true);
    engine.Step();
    for (int i = 0; i < 8; ++i) {
        spawner->HandleCodeTriggered1();
        PoolManager::DespawnInstance(last->item);
    }
    TriggeredSpawner* const s = spawner.Get();
    LastItem* const l = last.Get();
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        s->HandleCodeTriggered1();
        PoolManager::DespawnInstance(l->item);
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(eng::bench::AllocationCount() - before),
                                                  benchmark::Counter::kAvgIterations);
    if (PoolManager::SpawnedCountOfPrefab(prefab) != 0) state.SkipWithError("an item was not returned");
    eng::ResetStaticState();
}
BENCHMARK(BM_WavesTriggered_CodeTriggeredOneItemWave);

void BM_WavesTriggered_SpawnAndDespawnReference(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    const Ref<Transform> prefab = MakePool();
    engine.Step();
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        PoolManager::DespawnInstance(
            PoolManager::SpawnPrefabUnderPool(prefab, Vector3::zero(), Quaternion::identity()));
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(eng::bench::AllocationCount() - before),
                                                  benchmark::Counter::kAvgIterations);
    eng::ResetStaticState();
}
BENCHMARK(BM_WavesTriggered_SpawnAndDespawnReference);

// ---- Second generation ----

// A frame of 1,000 second-generation spawners with no wave running (compare with the empty Update).
void BM_WavesTriggeredV2_IdleSpawnersFrame(benchmark::State& state) {
    FrameOf<waves::TriggeredSpawnerV2>(state);
}
BENCHMARK(BM_WavesTriggeredV2_IdleSpawnersFrame);

class EmptyStay : public eng::MonoBehaviour {
    ENG_COMPONENT(EmptyStay, eng::MonoBehaviour)
public:
    [[gnu::noinline]] void OnTriggerStay2D(Ref<eng::Collider2D> /*other*/) override {
        benchmark::ClobberMemory();
    }
};

// A 2D trigger stay delivered through the message's virtual entry, to a handler of type T.
template <class T>
void StayTo(benchmark::State& state, const std::function<void(T&)>& configure) {
    eng::ResetStaticState();
    eng::Engine engine;
    GameObject::Create("Level")->AddComponent<waves::LevelSettings>()->useWaves = false;
    const Ref<GameObject> object = GameObject::Create("Spawner");
    object->SetActive(false);
    const Ref<T> handler = object->AddComponent<T>();
    if (configure) configure(*handler);
    object->SetActive(true);
    const Ref<eng::Collider2D> other = GameObject::Create("Visitor")->AddComponent<eng::BoxCollider2D>();
    engine.Step();
    eng::MonoBehaviour* const receiver = handler.Get();
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) receiver->OnTriggerStay2D(other);
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(eng::bench::AllocationCount() - before),
                                                  benchmark::Counter::kAvgIterations);
    eng::ResetStaticState();
}

// A stay the delay holds back: no enter yet, so 0 s have elapsed of a 2 s delay.
void BM_WavesTriggeredV2_HeldBackStay(benchmark::State& state) {
    StayTo<waves::TriggeredSpawnerV2>(state, [](waves::TriggeredSpawnerV2& s) {
        s.triggerStay2DWaves.emplace_back();
        s.triggerStay2DWaves.back().isEnabled = true;
        s.triggerStay2DWaves.back().stayDelay = 2.0f;
    });
}
BENCHMARK(BM_WavesTriggeredV2_HeldBackStay);

void BM_WavesTriggeredV2_EmptyStayReference(benchmark::State& state) { StayTo<EmptyStay>(state, {}); }
BENCHMARK(BM_WavesTriggeredV2_EmptyStayReference);

// HandleCodeTriggered1 starting a one-item wave whose item is tracked, and that item's despawn
// (compare with the bare spawn and despawn). "allocs" counts allocations per start: at most the run
// record, none while the kind's record is filled again.
void BM_WavesTriggeredV2_TrackedOneItemWave(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    const Ref<Transform> prefab = MakePool();
    const Ref<GameObject> object = GameObject::Create("Spawner");
    object->SetActive(false);
    const Ref<waves::TriggeredSpawnerV2> spawner = object->AddComponent<waves::TriggeredSpawnerV2>();
    spawner->codeTriggered1Waves.emplace_back();
    spawner->codeTriggered1Waves.back().isEnabled = true;
    spawner->codeTriggered1Waves.back().prefab = prefab;
    const Ref<LastItem> last = object->AddComponent<LastItem>();
    object->SetActive(true);
    engine.Step();
    spawner->listener = Ref<waves::TriggeredSpawnerListener>(last.Get());
    for (int i = 0; i < 8; ++i) {
        spawner->HandleCodeTriggered1();
        PoolManager::DespawnInstance(last->item);
    }
    waves::TriggeredSpawnerV2* const s = spawner.Get();
    LastItem* const l = last.Get();
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        s->HandleCodeTriggered1();
        PoolManager::DespawnInstance(l->item);
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(eng::bench::AllocationCount() - before),
                                                  benchmark::Counter::kAvgIterations);
    if (PoolManager::SpawnedCountOfPrefab(prefab) != 0) state.SkipWithError("an item was not returned");
    eng::ResetStaticState();
}
BENCHMARK(BM_WavesTriggeredV2_TrackedOneItemWave);

}  // namespace
