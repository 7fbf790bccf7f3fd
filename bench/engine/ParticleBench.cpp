#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics2d/Physics2D.h"

namespace {

using namespace eng;

// One system holding 2,000 live particles (a burst of 2,000 with a long life, gravity on).
void BM_Particles_Step2000(benchmark::State& state) {
    ResetStaticState();
    auto engine = std::make_unique<Engine>();
    engine->Install<Physics2D>();
    engine->Install<ParticleSystems>();
    Ref<GameObject> go = GameObject::Create("fx");
    Ref<ParticleSystem> ps = go->AddComponent<ParticleSystem>();
    ps->main().maxParticles = 2000;
    ps->main().startLifetime = 1.0e6f;
    ps->main().gravityModifier = 0.1f;
    ps->emission().rateOverTime = 0.0f;
    ps->Emit(2000);
    engine->Step(1.0 / 64.0);
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) engine->Step(1.0 / 64.0);
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(eng::bench::AllocationCount() - before) /
                           static_cast<double>(state.iterations()));
    state.counters["particles"] = ps->particleCount();
    engine.reset();
    ResetStaticState();
}
BENCHMARK(BM_Particles_Step2000);

// The reference: the same position, velocity and lifetime update over arrays.
void BM_Particles_StepReferenceArrays(benchmark::State& state) {
    constexpr int n = 2000;
    std::vector<float> px(n, 0.0f), py(n, 0.0f), vx(n, 5.0f), vy(n, 0.0f), life(n, 1.0e6f);
    const float dt = 1.0f / 64.0f, g = -9.81f * 0.1f;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            life[i] -= dt;
            vy[i] += g * dt;
            px[i] += vx[i] * dt;
            py[i] += vy[i] * dt;
        }
        benchmark::DoNotOptimize(px.data());
        benchmark::DoNotOptimize(life.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Particles_StepReferenceArrays);

}  // namespace
