/*
 * Times two content paths: replacing one populated scene with another, and fetching a resource
 * that has been loaded before. The first alternates between two identically built scenes, stepping
 * the engine after each request, and the second repeats one path among a hundred registered ones.
 */
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/ScriptableObject.h"
#include "engine/core/StaticState.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneRegistry.h"

namespace {

using namespace eng;

// Part overrides Awake and Piece overrides OnEnable, so a loaded object runs one callback of each
// kind. ClobberMemory gives the bodies an effect the optimiser must respect.
class Part : public MonoBehaviour {
    ENG_COMPONENT(Part, MonoBehaviour)
public:
    void Awake() override { benchmark::ClobberMemory(); }
};

class Piece : public MonoBehaviour {
    ENG_COMPONENT(Piece, MonoBehaviour)
public:
    void OnEnable() override { benchmark::ClobberMemory(); }
};

// A single load of a 1,000-object scene (two components each), the previous one unloaded.
void BM_LoadScene_1000Objects(benchmark::State& state) {
    ResetStaticState();
    Engine engine;
    engine.Install<SceneManager>();
    for (const char* name : {"A", "B"}) {
        SceneRegistry::Add(name, [](Scene) {
            for (int i = 0; i < 1000; ++i) {
                auto object = GameObject::Create("O");
                object->AddComponent<Part>();
                object->AddComponent<Piece>();
            }
        });
    }
    int next = 0;
    for (auto _ : state) {
        SceneManager::LoadScene(next);
        // Flips 0 to 1 and back, so successive loads name different scenes. Step is inside the
        // timed loop, so work done in the frame after the request is counted too.
        next = 1 - next;
        engine.Step(1.0 / 64);
    }
}
BENCHMARK(BM_LoadScene_1000Objects)->Unit(benchmark::kMillisecond);

class Item : public ScriptableObject {
    ENG_ASSET(Item, ScriptableObject)
};

void BM_Resources_LoadCached(benchmark::State& state) {
    ResetStaticState();
    Engine engine;
    for (int i = 0; i < 100; ++i) {
        Resources::Register("Items/Item" + std::to_string(i),
                            [] { return Ref<Object>(ScriptableObject::CreateInstance<Item>()); });
    }
    // The first load happens outside the timed loop, so creating the item is not part of the
    // measured cost.
    benchmark::DoNotOptimize(Resources::Load("Items/Item42"));
    for (auto _ : state) benchmark::DoNotOptimize(Resources::Load("Items/Item42"));
}
BENCHMARK(BM_Resources_LoadCached);

}  // namespace
