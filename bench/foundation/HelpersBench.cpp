/*
 * Measures component look-ups, a canvas-group fade and a fader's Update. The look-up benchmarks
 * search the same eight-component object with the target early, midway or last, and the plain
 * GetComponent is the yardstick for the two helpers. Where allocations are counted, the measured
 * call is made once before the first reading, which keeps one-time growth out of the number. The
 * loops drive the measured calls by hand, without stepping the engine.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Routine.h"
#include "engine/core/StaticState.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "flow/gui/Fader.h"
#include "foundation/EventManager.h"
#include "foundation/EventRecords.h"
#include "foundation/ExtensionHelpers.h"
#include "foundation/FadeHelpers.h"

namespace {

using eng::GameObject;
using eng::Ref;
using foundation::ExtensionHelpers;

// N has no use inside the class; it makes each Filler<N> a separate component type, none of which
// matches a search for Wanted.
template <int N>
class Filler : public eng::MonoBehaviour {
    ENG_COMPONENT(Filler, eng::MonoBehaviour)
};

class Wanted : public eng::MonoBehaviour {
    ENG_COMPONENT(Wanted, eng::MonoBehaviour)
};

// An object with 8 components (the Transform first), the wanted one at `position` (1 to 7).
Ref<GameObject> EightComponents(int position) {
    using Adder = void (*)(GameObject&);
    // A template argument must be known at compile time, so a table of captureless lambdas, which
    // convert to function pointers, lets the loop below pick a filler type by index.
    const Adder fillers[] = {
        [](GameObject& go) { go.AddComponent<Filler<0>>(); },
        [](GameObject& go) { go.AddComponent<Filler<1>>(); },
        [](GameObject& go) { go.AddComponent<Filler<2>>(); },
        [](GameObject& go) { go.AddComponent<Filler<3>>(); },
        [](GameObject& go) { go.AddComponent<Filler<4>>(); },
        [](GameObject& go) { go.AddComponent<Filler<5>>(); },
    };
    Ref<GameObject> object = GameObject::Create("Eight");
    int filler = 0;
    // Slot 0 is the Transform. filler advances only when a filler is added: position 4 gives
    // Filler<0> to Filler<2>, Wanted, then Filler<3> to Filler<5>. The position must lie in 1 to
    // 7, since without a slot for Wanted the seventh filler would run past the six-entry table.
    for (int slot = 1; slot < 8; ++slot) {
        if (slot == position) {
            object->AddComponent<Wanted>();
        } else {
            fillers[filler++](*object);
        }
    }
    return object;
}

// Arg: the wanted component's place among the 8 (1 first after the Transform, 7 last).
void BM_Helpers_GetComponentDirect(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    const Ref<GameObject> object = EightComponents(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(object->GetComponent<Wanted>());
    eng::ResetStaticState();
}
BENCHMARK(BM_Helpers_GetComponentDirect)->Arg(1)->Arg(4)->Arg(7);

void BM_Helpers_GetFirstComponent(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    const Ref<GameObject> object = EightComponents(static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(ExtensionHelpers::GetFirstComponent<Wanted>(object));  // first growth
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(ExtensionHelpers::GetFirstComponent<Wanted>(object));
    // The sum over all iterations, so a single late allocation still shows as 1.
    state.counters["allocs"] = static_cast<double>(eng::bench::AllocationCount() - before);
    eng::ResetStaticState();
}
BENCHMARK(BM_Helpers_GetFirstComponent)->Arg(1)->Arg(4)->Arg(7);

void BM_Helpers_GetComponentNoAlloc(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    const Ref<GameObject> object = EightComponents(static_cast<int>(state.range(0)));
    // This helper takes the type as a run-time value; it is fetched once here, outside the timed
    // loop.
    const eng::TypeInfo& type = Wanted::StaticType();
    benchmark::DoNotOptimize(ExtensionHelpers::GetComponentNoAlloc(object, type));
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(ExtensionHelpers::GetComponentNoAlloc(object, type));
    state.counters["allocs"] = static_cast<double>(eng::bench::AllocationCount() - before);
    eng::ResetStaticState();
}
BENCHMARK(BM_Helpers_GetComponentNoAlloc)->Arg(1)->Arg(4)->Arg(7);

// One frame's step of a canvas-group fade (the clock stands still, so it never ends).
void BM_Helpers_FadeCanvasGroupStep(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    const Ref<GameObject> object = GameObject::Create("Group");
    const Ref<eng::CanvasGroup> group = object->AddComponent<eng::CanvasGroup>();
    eng::Routine fade = foundation::FadeHelpers::FadeCanvasGroup(group, 1.0f, 0.0f, true);
    // Advances the routine once before the baseline is read, leaving its start-up work out of both
    // the time and the count.
    fade.MoveNext();
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(fade.MoveNext());
    state.counters["allocs"] = static_cast<double>(eng::bench::AllocationCount() - before);
    eng::ResetStaticState();
}
BENCHMARK(BM_Helpers_FadeCanvasGroupStep);

// Makes two inherited Fader methods callable from outside, so a benchmark can set the fader up and
// advance it by hand without engine frames.
class SteppedFader : public flow::Fader {
    ENG_COMPONENT(SteppedFader, flow::Fader)
public:
    void Init() { Initialization(); }
    void Step() { Update(); }
};

// One Update of a fader in the middle of a fade.
void BM_Helpers_FaderUpdate(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    const Ref<GameObject> object = GameObject::Create("Fader");
    object->AddComponent<eng::RectTransform>();
    object->AddComponent<eng::CanvasGroup>()->SetAlpha(0.8f);
    object->AddComponent<eng::Image>();
    const Ref<SteppedFader> fader = object->AddComponent<SteppedFader>();
    // The order matters: set the fader up, ask for the fade, then step, so that the timed steps
    // have a fade in progress to work on.
    fader->Init();
    fader->OnEvent(foundation::SWFadeOutEvent(0.2f));
    fader->Step();  // the first step shows the image, which registers it with its canvas once
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) fader->Step();
    state.counters["allocs"] = static_cast<double>(eng::bench::AllocationCount() - before);
    eng::ResetStaticState();
}
BENCHMARK(BM_Helpers_FaderUpdate);

}  // namespace
