/*
 * Times the engine's per-frame overhead: update dispatch, field reads through handles against raw
 * pointers, an empty frame, and a frame with 2,000 components. Each benchmark resets static state,
 * creates its own engine and fills it before the timed loop. The component classes do next to no
 * work, so the time measured is mostly that of the engine around them.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/StaticState.h"

namespace {

using namespace eng;

// ClobberMemory emits no work of its own but is a barrier the compiler must respect. The value
// field is what the handle benchmark reads.
class EmptyUpdate : public MonoBehaviour {
    ENG_COMPONENT(EmptyUpdate, MonoBehaviour)
public:
    int value = 1;
    void Update() override { benchmark::ClobberMemory(); }
};

// Overrides nothing, so the gap between the two argument runs shows what such components add to
// the dispatch.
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
    // Calls the update phase directly, not Step, to leave the rest of the frame out.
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
        // Both lists hold the same objects in the same order, so the two runs differ in the access
        // path and not in the memory they visit.
        raw.push_back(c.Get());
    }
    const bool useRefs = state.range(0) == 1;
    for (auto _ : state) {
        // Starts afresh each iteration and ends at 10,000 x 1 = 10,000.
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

namespace {

class UpdateAndLate : public eng::MonoBehaviour {
    ENG_COMPONENT(UpdateAndLate, eng::MonoBehaviour)
public:
    void Update() override { benchmark::ClobberMemory(); }
    void LateUpdate() override { benchmark::ClobberMemory(); }
};

// A whole frame with nothing to do.
void BM_EmptyStep(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    // There is no untimed step here, so the first frame is part of the measurement.
    for (auto _ : state) engine.Step(1.0 / 64);
}
BENCHMARK(BM_EmptyStep);

// A whole frame with 2,000 components overriding Update and LateUpdate.
void BM_Frame_2000Components(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    for (int i = 0; i < 2000; ++i) eng::GameObject::Create("U")->AddComponent<UpdateAndLate>();
    // Takes the components through their first frame before timing begins.
    engine.Step(1.0 / 64);
    for (auto _ : state) engine.Step(1.0 / 64);
}
BENCHMARK(BM_Frame_2000Components)->Unit(benchmark::kMicrosecond);

}  // namespace
