#include <benchmark/benchmark.h>

#include <array>

#include "bench/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/StaticState.h"
#include "engine/math/Vector3.h"
#include "engine/services/tween/Ease.h"
#include "engine/services/tween/TweenSpline.h"
#include "engine/services/tween/Tweens.h"

namespace {

using namespace eng;

// One tick of 1,000 running float tweens, each with an update callback; reports the allocations made
// per tick (expected 0).
void BM_TweenTick_1000Floats(benchmark::State& state) {
    ResetStaticState();
    Engine engine;
    engine.Install<Tweens>();
    float sink = 0.0f;
    for (int i = 0; i < 1000; ++i) {
        Tweens::Value<float>(0.0f, 1.0f, 1.0e6f, [&sink](const float& v) {
            sink += v;
        }).SetEase(i % Ease::Count);
    }
    engine.Step(1.0 / 64.0);  // the tweens' first frame has come
    TweenService& service = Tweens::service();
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state) {
        service.Tick(1.0 / 64.0, 1.0 / 64.0);
        benchmark::DoNotOptimize(sink);
    }
    state.counters["allocs_per_tick"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
    ResetStaticState();
}
BENCHMARK(BM_TweenTick_1000Floats)->Unit(benchmark::kMicrosecond);

// point(ratio) on a spline of 32 points, as traffic samples it every frame.
void BM_TweenSplinePoint(benchmark::State& state) {
    std::array<Vector3, 32> points{};
    for (int i = 0; i < 32; ++i) points[i] = Vector3(i * 10.0f, (i % 3) * 4.0f, 0.0f);
    const TweenSpline spline(points);
    float ratio = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(spline.point(ratio));
        ratio += 0.001f;
        if (ratio > 1.0f) ratio = 0.0f;
    }
}
BENCHMARK(BM_TweenSplinePoint);

}  // namespace
