#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <memory>

#include "bench/AllocCounter.h"
#include "camera/Lensrig2D.h"
#include "camera/effects/CameraShaders.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

// What the camera benchmarks share: an engine that draws, a rig the benchmark moves, and timing a
// subject beside a reference.
namespace camera::bench {

/// A fresh engine rendering in full with the camera's shaders registered, the screen sized when a
/// size is given; the static state reset before and after.
struct RenderingEngine {
    explicit RenderingEngine(int screenWidth = 0, int screenHeight = 0) {
        eng::ResetStaticState();
        engine = std::make_unique<eng::Engine>();
        engine->Install<eng::RenderSystem>(eng::RenderingMode::Full);
        camera::RegisterCameraShaders();
        if (screenWidth > 0) eng::Screen::SetSize(screenWidth, screenHeight);
    }
    ~RenderingEngine() {
        engine.reset();
        eng::ResetStaticState();
    }
    RenderingEngine(const RenderingEngine&) = delete;
    RenderingEngine& operator=(const RenderingEngine&) = delete;

    std::unique_ptr<eng::Engine> engine;
};

/// A rig on an orthographic camera of that size at z -10, moved by the benchmark alone (UpdateMode 2),
/// its object not yet active so that the caller adds what it needs first.
inline eng::Ref<camera::Lensrig2D> InactiveRig(float orthographicSize) {
    const eng::Ref<eng::GameObject> object = eng::GameObject::Create("Rig");
    object->SetActive(false);
    object->transform()->SetLocalPosition({0.0f, 0.0f, -10.0f});
    const eng::Ref<eng::Camera> camera = object->AddComponent<eng::Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(orthographicSize);
    const eng::Ref<camera::Lensrig2D> rig = object->AddComponent<camera::Lensrig2D>();
    rig->UpdateMode = 2;
    return rig;
}

/// What a side-by-side run reports as an iteration's time: one measured call's (its batch's over the
/// batch's size) or the whole measured batch's.
enum class Reported { PerCall, PerBatch };

/// Which allocations `allocs` counts: the whole run's (both sides) or the measured batches' alone.
enum class Counted { Both, MeasuredOnly };

/// Times `measured` and `reference` in alternating batches of kCalls calls each, so that the
/// machine's load falls on both alike; the benchmark's (manual) time is the measured side's. Counters:
/// `allocs`, and `ratio`, the measured side's time over the reference's.
template <int kCalls, Reported kReported = Reported::PerCall, Counted kCounted = Counted::Both,
          class Measured, class Reference>
void SideBySide(benchmark::State& state, Measured&& measured, Reference&& reference) {
    double measuredSeconds = 0.0;
    double referenceSeconds = 0.0;
    std::size_t allocations = 0;
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        [[maybe_unused]] std::size_t batchBefore = 0;
        if constexpr (kCounted == Counted::MeasuredOnly) batchBefore = eng::bench::AllocationCount();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kCalls; ++i) measured();
        const auto middle = std::chrono::steady_clock::now();
        if constexpr (kCounted == Counted::MeasuredOnly)
            allocations += eng::bench::AllocationCount() - batchBefore;
        for (int i = 0; i < kCalls; ++i) reference();
        const auto end = std::chrono::steady_clock::now();
        const double batch = std::chrono::duration<double>(middle - start).count();
        measuredSeconds += batch;
        referenceSeconds += std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(kReported == Reported::PerCall ? batch / kCalls : batch);
    }
    if constexpr (kCounted == Counted::Both) allocations = eng::bench::AllocationCount() - before;
    state.counters["allocs"] = static_cast<double>(allocations);
    state.counters["ratio"] = referenceSeconds > 0.0 ? measuredSeconds / referenceSeconds : 0.0;
}

}  // namespace camera::bench
