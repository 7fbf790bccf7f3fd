#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/StaticState.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prefab.h"

namespace {

using namespace eng;

// Distinct component types that a query has to walk past.
template <int N>
class Filler : public MonoBehaviour {
    ENG_COMPONENT(Filler, MonoBehaviour)
};

class Wanted : public MonoBehaviour {
    ENG_COMPONENT(Wanted, MonoBehaviour)
};

// Empty wake messages, and a handle remapped by each copy.
class Woken : public MonoBehaviour {
    ENG_COMPONENT(Woken, MonoBehaviour)
public:
    int value = 1;
    Ref<Woken> sibling;
    ENG_FIELDS(value, sibling)
    void Awake() override {}
    void OnEnable() override {}
};

class WokenToo : public Woken {
    ENG_COMPONENT(WokenToo, Woken)
};

// GetComponent through a handle, the match being the last of 8 components (Transform included).
void BM_GetComponent_LastOf8(benchmark::State& state) {
    ResetStaticState();
    Engine engine;
    auto object = GameObject::Create("Many");
    object->AddComponent<Filler<1>>();
    object->AddComponent<Filler<2>>();
    object->AddComponent<Filler<3>>();
    object->AddComponent<Filler<4>>();
    object->AddComponent<Filler<5>>();
    object->AddComponent<Filler<6>>();
    object->AddComponent<Wanted>();
    for (auto _ : state) benchmark::DoNotOptimize(object->GetComponent<Wanted>());
}
BENCHMARK(BM_GetComponent_LastOf8);

// 10,000 game objects with one component each, 100 of them the wanted type (30,000 engine objects).
void BM_FindObjectsOfType_100of10000(benchmark::State& state) {
    ResetStaticState();
    Engine engine;
    for (int i = 0; i < 10000; ++i) {
        auto object = GameObject::Create("Object");
        if (i % 100 == 50) {
            object->AddComponent<Wanted>();
        } else {
            object->AddComponent<Filler<1>>();
        }
    }
    for (auto _ : state) {
        auto found = Object::FindObjectsOfType<Wanted>();
        benchmark::DoNotOptimize(found.data());
    }
}
BENCHMARK(BM_FindObjectsOfType_100of10000)->Unit(benchmark::kMicrosecond);

// A prefab of 30 objects (a ternary tree) with two waking components each: copy it, destroy the copy and
// run the end of the frame.
void BM_Instantiate_30Objects60Components_AndDestroy(benchmark::State& state) {
    ResetStaticState();
    Engine engine;
    auto prefab = CreatePrefabAsset("Prefab");
    std::vector<Ref<GameObject>> objects{prefab};
    for (int i = 1; i < 30; ++i) {
        auto object = GameObject::Create("Part");
        object->transform()->SetParent(objects[static_cast<std::size_t>((i - 1) / 3)]->transform());
        objects.push_back(object);
    }
    for (const Ref<GameObject>& object : objects) {
        auto first = object->AddComponent<Woken>();
        auto second = object->AddComponent<WokenToo>();
        first->sibling = second;
        second->sibling = first;
    }
    for (auto _ : state) {
        auto copy = Instantiate(prefab);
        Object::Destroy(copy);
        engine.RunEndOfFramePhase();
    }
}
BENCHMARK(BM_Instantiate_30Objects60Components_AndDestroy)->Unit(benchmark::kMicrosecond);

}  // namespace
