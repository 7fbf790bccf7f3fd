#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/AllocCounter.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/DebugDraw.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "foundation/animation/AnimatorHelpers.h"
#include "foundation/debug/DebugHelpers.h"

namespace {

using namespace eng;

// A row of 200 boxes along x, the ray crossing the first few.
struct RayScene {
    RayScene() {
        ResetStaticState();
        engine = std::make_unique<Engine>();
        engine->Install<Physics2D>();
        for (int i = 0; i < 200; ++i) {
            Ref<GameObject> go = GameObject::Create("box");
            go->transform()->SetPosition(Vector3(3.0f + static_cast<float>(i) * 2.0f, 0, 0));
            go->AddComponent<BoxCollider2D>();
        }
    }
    std::unique_ptr<Engine> engine;
};

void BM_Physics2DRaycast(benchmark::State& state) {
    RayScene scene;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            Physics2D::Raycast(Vector2(0, 0), Vector2(1, 0), 50.0f, Physics2D::AllLayers));
    }
}
BENCHMARK(BM_Physics2DRaycast);

// Drawing off should cost what the direct cast costs; drawing on adds one recorded line.
void BM_DebugHelpersRayCast(benchmark::State& state) {
    RayScene scene;
    const bool draw = state.range(0) != 0;
    // Warm the line recorder up, then count allocations per cast.
    for (int i = 0; i < 64; ++i) {
        foundation::DebugHelpers::RayCast(Vector2(0, 0), Vector2(1, 0), 50.0f, Physics2D::AllLayers,
                                          Color::red(), draw);
    }
    DebugDraw::EndFrame();
    const std::size_t before = bench::AllocationCount();
    std::int64_t casts = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(foundation::DebugHelpers::RayCast(Vector2(0, 0), Vector2(1, 0), 50.0f,
                                                                   Physics2D::AllLayers, Color::red(), draw));
        // Only drawn casts leave lines to drop; pausing the timer costs more than a cast's share of it.
        if (draw && ++casts % 64 == 0) {
            state.PauseTiming();
            DebugDraw::EndFrame();  // a frame's worth of lines, as the engine drops them
            state.ResumeTiming();
        }
    }
    state.counters["allocs/cast"] = benchmark::Counter(static_cast<double>(bench::AllocationCount() - before),
                                                       benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DebugHelpersRayCast)->Arg(0)->Arg(1);

// The per-frame path of the character: a 20-name list, listed or not.
void BM_UpdateAnimatorBoolList(benchmark::State& state) {
    ResetStaticState();
    Engine engine;
    engine.Install<Animation>();
    auto controller = std::make_shared<AnimatorController>();
    foundation::AnimatorParameterList list;
    for (int i = 0; i < 20; ++i) {
        const std::string name = "Parameter" + std::to_string(i);
        controller->AddParameter(name, AnimatorControllerParameterType::Bool);
        list.push_back(name);
    }
    Ref<GameObject> go = GameObject::Create("hero");
    const Ref<Animator> animator = go->AddComponent<Animator>();
    animator->SetRuntimeAnimatorController(controller);
    animator->SetLogWarnings(false);
    const std::string_view name = state.range(0) != 0 ? "Parameter19" : "Unlisted";
    bool value = false;
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state) {
        value = !value;
        foundation::AnimatorHelpers::UpdateAnimatorBool(animator, name, value, &list);
    }
    state.counters["allocs/call"] = benchmark::Counter(static_cast<double>(bench::AllocationCount() - before),
                                                       benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_UpdateAnimatorBoolList)->Arg(0)->Arg(1);

}  // namespace
