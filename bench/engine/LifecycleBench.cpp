#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/StaticState.h"

namespace {

using namespace eng;

class EmptyUpdate : public MonoBehaviour {
    ENG_COMPONENT(EmptyUpdate, MonoBehaviour)
public:
    int value = 1;
    void Update() override { benchmark::ClobberMemory(); }
};

class Inert : public MonoBehaviour {
    ENG_COMPONENT(Inert, MonoBehaviour)
};

// The update dispatch over 10,000 components with an empty Update; with state.range(0) = 1 another
// 10,000 components that override nothing sit beside them.
void BM_UpdateDispatch_10000(benchmark::State& state) {
    ResetStaticState();
    Engine engine;
    for (int i = 0; i < 10000; ++i) {
        auto object = GameObject::Create("U");
        object->AddComponent<EmptyUpdate>();
        if (state.range(0) == 1) object->AddComponent<Inert>();
    }
    engine.Step();  // starts them
    for (auto _ : state) engine.RunUpdatePhase();
}
BENCHMARK(BM_UpdateDispatch_10000)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One field read through 10,000 handles (liveness check included) against raw pointers.
void BM_RefFieldRead_10000(benchmark::State& state) {
    ResetStaticState();
    Engine engine;
    std::vector<Ref<EmptyUpdate>> refs;
    std::vector<EmptyUpdate*> raw;
    for (int i = 0; i < 10000; ++i) {
        auto c = GameObject::Create("U")->AddComponent<EmptyUpdate>();
        refs.push_back(c);
        raw.push_back(c.Get());
    }
    const bool useRefs = state.range(0) == 1;
    for (auto _ : state) {
        int sum = 0;
        if (useRefs) {
            for (const auto& r : refs) sum += r->value;
        } else {
            for (const auto* p : raw) sum += p->value;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetLabel(useRefs ? "Ref" : "raw pointer");
}
BENCHMARK(BM_RefFieldRead_10000)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
