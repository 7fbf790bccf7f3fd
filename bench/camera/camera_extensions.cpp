// Costs of the rig's extensions, each against a reference run side by side in the same program:
// - one Move with the numeric boundaries in both of their stages (elastic, all four limits acting)
//   against the same Move with a pass-through step in those two stages (target: at most 1.5×, and no
//   allocation after the first frame);
// - a steady frame with a constant shake of three layers and a regular shake running against a frame
//   in which as many routines only yield (target: at most 2×, and no allocation once the shake runs
//   but when a step of the shake starts).
#include <benchmark/benchmark.h>

#include <cstddef>

#include "bench/AllocCounter.h"
#include "bench/camera/CameraBench.h"
#include "camera/IPositionDeltaStep.h"
#include "camera/ISizeOverrideStep.h"
#include "camera/Lensrig2D.h"
#include "camera/extensions/ConstantShakePreset.h"
#include "camera/extensions/NumericBoundaries.h"
#include "camera/extensions/Shake.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Routine.h"
#include "engine/core/ScriptableObject.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"

namespace {

using camera::Lensrig2D;

constexpr float kStep = 1.0f / 64.0f;

class PassThroughBoundaries : public eng::MonoBehaviour,
                              public camera::ISizeOverrideStep,
                              public camera::IPositionDeltaStep {
    ENG_COMPONENT(PassThroughBoundaries, eng::MonoBehaviour)
public:
    int calls = 0;
    float OverrideSize(float, float size) override { return ++calls, size; }
    int SizeOverrideOrder() const override { return 2000; }
    eng::Vector3 AdjustPositionDelta(float, eng::Vector3 delta) override { return ++calls, delta; }
    int PositionDeltaOrder() const override { return 4000; }
};

// Routines that do nothing but wait for the next frame.
class Yielder : public eng::MonoBehaviour {
    ENG_COMPONENT(Yielder, eng::MonoBehaviour)
public:
    int passes = 0;
    eng::Routine Spin() {
        while (true) {
            ++passes;
            co_yield nullptr;
        }
    }
};

eng::Ref<Lensrig2D> MakeRig(bool boundaries) {
    const eng::Ref<Lensrig2D> rig = camera::bench::InactiveRig(5.0f);
    const eng::Ref<eng::GameObject> object(rig->gameObject());
    if (boundaries) {
        // Limits closer than the view: the size step fits it between left and right, and then every
        // limit's elastic margin holds the view.
        const eng::Ref<camera::NumericBoundaries> limits = object->AddComponent<camera::NumericBoundaries>();
        limits->useLeftBoundary = true;
        limits->leftBoundary = -8.0f;
        limits->useRightBoundary = true;
        limits->rightBoundary = 8.0f;
        limits->useTopBoundary = true;
        limits->topBoundary = 5.0f;
        limits->useBottomBoundary = true;
        limits->bottomBoundary = -5.0f;
    }
    object->SetActive(true);
    const eng::Ref<eng::GameObject> target = eng::GameObject::Create("Target");
    target->transform()->SetPosition({0.3f, -0.2f, 0.0f});
    rig->AddCameraTarget(target->transform());
    return rig;
}

void RunMove(benchmark::State& state, bool boundaries) {
    eng::ResetStaticState();
    {
        eng::Engine engine;
        const eng::Ref<Lensrig2D> rig = MakeRig(boundaries);
        eng::Ref<PassThroughBoundaries> step;
        if (!boundaries) {
            step = eng::GameObject::Create("Step")->AddComponent<PassThroughBoundaries>();
            rig->AddSizeOverrideStep(step);
            rig->AddPositionDeltaStep(step);
        }
        engine.Step(kStep);  // Start, and the first Move sizes the walk buffers and fits the view
        rig->Move(kStep);
        const std::size_t before = eng::bench::AllocationCount();
        for (auto _ : state) rig->Move(kStep);
        state.counters["allocs"] = static_cast<double>(eng::bench::AllocationCount() - before);
        if (boundaries) {
            state.counters["bounded"] =
                rig->leftBounded && rig->rightBounded && rig->topBounded && rig->bottomBounded;
        }
    }
    eng::ResetStaticState();
}

void BM_RigMove_NumericBoundaries(benchmark::State& state) { RunMove(state, true); }
BENCHMARK(BM_RigMove_NumericBoundaries)->Unit(benchmark::kMicrosecond);

void BM_RigMove_PassThroughInTheSameStages(benchmark::State& state) { RunMove(state, false); }
BENCHMARK(BM_RigMove_PassThroughInTheSameStages)->Unit(benchmark::kMicrosecond);

// Both Moves in one engine, timed in alternating batches so the machine's load falls on both alike:
// the reported time is the boundaries' Move and `ratio` is its cost over the reference's.
void BM_RigMove_NumericBoundariesOverPassThrough(benchmark::State& state) {
    eng::ResetStaticState();
    {
        eng::Engine engine;
        // Made first: the boundaries look the first rig up.
        const eng::Ref<Lensrig2D> bounded = MakeRig(true);
        const eng::Ref<Lensrig2D> reference = MakeRig(false);
        const eng::Ref<PassThroughBoundaries> step =
            eng::GameObject::Create("Step")->AddComponent<PassThroughBoundaries>();
        reference->AddSizeOverrideStep(step);
        reference->AddPositionDeltaStep(step);
        engine.Step(kStep);
        bounded->Move(kStep);
        reference->Move(kStep);
        camera::bench::SideBySide<64>(
            state, [&] { bounded->Move(kStep); }, [&] { reference->Move(kStep); });
        state.counters["bounded"] =
            bounded->leftBounded && bounded->rightBounded && bounded->topBounded && bounded->bottomBounded;
    }
    eng::ResetStaticState();
}
BENCHMARK(BM_RigMove_NumericBoundariesOverPassThrough)
    ->UseManualTime()
    ->MinTime(0.02)
    ->Unit(benchmark::kMicrosecond);

// A constant shake of three layers, a regular shake and the routines they run: 3 layers, the constant
// apply pass, the shake's sequence, its step and its apply pass.
constexpr int kShakeRoutines = 7;
constexpr float kShakeDuration = 1.0e5f;
constexpr int kShakePoints = 11;

void BM_Frame_ConstantAndRegularShake(benchmark::State& state) {
    eng::ResetStaticState();
    {
        eng::Engine engine;
        const eng::Ref<Lensrig2D> rig = MakeRig(false);
        rig->UpdateMode = 0;
        const eng::Ref<camera::Shake> shake = rig->gameObject()->AddComponent<camera::Shake>();
        const eng::Ref<camera::ConstantShakePreset> preset =
            eng::ScriptableObject::CreateInstance<camera::ConstantShakePreset>();
        preset->layers = {{{0.05f, 0.1f}, 1.0f, 1.0f, 0.0f},
                          {{0.1f, 0.3f}, 0.5f, 0.5f, 0.0f},
                          {{0.5f, 1.0f}, 2.0f, 0.2f, 0.0f}};
        engine.Step(kStep);
        shake->StartConstantShake(preset);
        // Long enough never to settle while measured; a step starts every hundred thousand frames or so.
        shake->StartShake(kShakeDuration, {1.0f, 1.0f}, kShakePoints - 1, 0.1f, -1.0f, {0.0f, 0.0f, 2.0f},
                          0.1f, false);
        constexpr int kWarmFrames = 64;
        for (int i = 0; i < kWarmFrames; ++i) engine.Step(kStep);
        const std::size_t before = eng::bench::AllocationCount();
        for (auto _ : state) engine.Step(kStep);
        state.counters["allocs"] = static_cast<double>(eng::bench::AllocationCount() - before);
        // The steps that started while measured: step i ends after duration (i + 1)(i + 2) / (n(n + 1)).
        const double elapsed = static_cast<double>(kWarmFrames + state.iterations()) * kStep;
        int steps = 0;
        for (int i = 0; i < kShakePoints; ++i) {
            const double end = kShakeDuration * (i + 1) * (i + 2) / (kShakePoints * (kShakePoints + 1));
            if (end > kWarmFrames * kStep && end <= elapsed) ++steps;
        }
        state.counters["stepStarts"] = steps;
    }
    eng::ResetStaticState();
}
BENCHMARK(BM_Frame_ConstantAndRegularShake)->Unit(benchmark::kMicrosecond);

void BM_Frame_YieldingRoutines(benchmark::State& state) {
    eng::ResetStaticState();
    {
        eng::Engine engine;
        const eng::Ref<Lensrig2D> rig = MakeRig(false);
        rig->UpdateMode = 0;
        const eng::Ref<Yielder> yielder = rig->gameObject()->AddComponent<Yielder>();
        engine.Step(kStep);
        for (int i = 0; i < kShakeRoutines; ++i) yielder->StartCoroutine(yielder->Spin());
        for (int i = 0; i < 64; ++i) engine.Step(kStep);
        const std::size_t before = eng::bench::AllocationCount();
        for (auto _ : state) engine.Step(kStep);
        state.counters["allocs"] = static_cast<double>(eng::bench::AllocationCount() - before);
        benchmark::DoNotOptimize(yielder->passes);
    }
    eng::ResetStaticState();
}
BENCHMARK(BM_Frame_YieldingRoutines)->Unit(benchmark::kMicrosecond);

}  // namespace
