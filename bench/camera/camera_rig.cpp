// The rig's per-frame cost: one Move with 16 live targets and a step in each of the six stages
// (target: at most 3 µs, and no allocation after the first frame), and the weighted centre of 1,000
// targets (target: at most 20 µs).
#include <benchmark/benchmark.h>

#include <cstddef>

#include "bench/AllocCounter.h"
#include "camera/IPositionDeltaStep.h"
#include "camera/IPositionOverrideStep.h"
#include "camera/IPostMoveStep.h"
#include "camera/IPreMoveStep.h"
#include "camera/ISizeDeltaStep.h"
#include "camera/ISizeOverrideStep.h"
#include "camera/Lensrig2D.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace {

using camera::Lensrig2D;

// Joins every stage and passes its input through, counting the calls.
class PassThroughStep : public eng::MonoBehaviour,
                        public camera::IPreMoveStep,
                        public camera::ISizeDeltaStep,
                        public camera::ISizeOverrideStep,
                        public camera::IPositionDeltaStep,
                        public camera::IPositionOverrideStep,
                        public camera::IPostMoveStep {
    ENG_COMPONENT(PassThroughStep, eng::MonoBehaviour)
public:
    // One counter serves all the stages, so it gives the total of calls and not how often a single
    // stage ran.
    int calls = 0;
    void PreMove(float) override { ++calls; }
    // Every order here is 0. The one step object is the only one the benchmark adds to a stage, so
    // the value has nothing to sort against.
    int PreMoveOrder() const override { return 0; }
    // The comma operator counts the call first and then returns the argument unchanged, so the
    // step adds the cost of a call without altering the size or the position.
    float AdjustSizeDelta(float, float sizeDelta) override { return ++calls, sizeDelta; }
    int SizeDeltaOrder() const override { return 0; }
    float OverrideSize(float, float size) override { return ++calls, size; }
    int SizeOverrideOrder() const override { return 0; }
    eng::Vector3 AdjustPositionDelta(float, eng::Vector3 delta) override { return ++calls, delta; }
    int PositionDeltaOrder() const override { return 0; }
    eng::Vector3 OverridePosition(float, eng::Vector3 position) override { return ++calls, position; }
    int PositionOverrideOrder() const override { return 0; }
    void PostMove(float) override { ++calls; }
    int PostMoveOrder() const override { return 0; }
};

// Builds an active rig whose targets fill rows of 40 at z = 0, ten units from the rig along z. 16
// targets all lie in the first row, while 1,000 make 25 full rows.
eng::Ref<Lensrig2D> MakeRig(int targets) {
    const eng::Ref<eng::GameObject> object = eng::GameObject::Create("Rig");
    object->transform()->SetLocalPosition({0.0f, 0.0f, -10.0f});
    const eng::Ref<eng::Camera> camera = object->AddComponent<eng::Camera>();
    camera->SetOrthographic(true);
    const eng::Ref<Lensrig2D> rig = object->AddComponent<Lensrig2D>();
    rig->UpdateMode = 2;  // moved by the benchmark only
    for (int i = 0; i < targets; ++i) {
        const eng::Ref<eng::GameObject> target = eng::GameObject::Create("Target");
        // The division is done on integers before the cast, which keeps the rows whole: target 85
        // lands at x = 5, y = 2.
        target->transform()->SetPosition({static_cast<float>(i % 40), static_cast<float>(i / 40), 0.0f});
        // The first weight cycles through 1, 2 and 3, so the targets don't all count alike; target
        // 85 gets 2.
        rig->AddCameraTarget(target->transform(), 1.0f + static_cast<float>(i % 3), 1.0f);
    }
    return rig;
}

void BM_RigMove_16Targets6Steps(benchmark::State& state) {
    eng::ResetStaticState();
    {
        // The inner scope destroys the references and then the engine before the static state is
        // reset below.
        eng::Engine engine;
        const eng::Ref<Lensrig2D> rig = MakeRig(16);
        const eng::Ref<PassThroughStep> step =
            eng::GameObject::Create("Step")->AddComponent<PassThroughStep>();
        // The same object joins each stage through a different interface.
        rig->AddPreMoveStep(step);
        rig->AddSizeDeltaStep(step);
        rig->AddSizeOverrideStep(step);
        rig->AddPositionDeltaStep(step);
        rig->AddPositionOverrideStep(step);
        rig->AddPostMoveStep(step);
        // An empty handler, so that the event has a subscriber during the measurement.
        rig->AfterMove += [](float) {};
        engine.Step();  // Start, and the first Move sizes the walk buffers
        rig->Move(0.02f);
        // Read after the warm-up, so setup allocations stay out. The counter below is the sum over
        // all iterations: one allocation per Move would show as the iteration count, not as 1.
        const std::size_t before = eng::bench::AllocationCount();
        for (auto _ : state) rig->Move(0.02f);
        state.counters["allocs"] = static_cast<double>(eng::bench::AllocationCount() - before);
        benchmark::DoNotOptimize(step->calls);
    }
    eng::ResetStaticState();
}
BENCHMARK(BM_RigMove_16Targets6Steps)->Unit(benchmark::kMicrosecond);

void BM_RigWeightedCenter_1000Targets(benchmark::State& state) {
    eng::ResetStaticState();
    {
        eng::Engine engine;
        const eng::Ref<Lensrig2D> rig = MakeRig(1000);
        engine.Step();
        // Nothing moves between iterations, so each pass works on the same input; DoNotOptimize
        // keeps the otherwise unused result from being dropped.
        for (auto _ : state) benchmark::DoNotOptimize(rig->WeightedTargetsCenter());
    }
    eng::ResetStaticState();
}
BENCHMARK(BM_RigWeightedCenter_1000Targets)->Unit(benchmark::kMicrosecond);

}  // namespace
