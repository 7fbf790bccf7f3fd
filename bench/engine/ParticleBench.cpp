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

// One system holding 2,000 live particles (a burst of 2,000 with a long life, gravity on), after a
// frame so the pool is full.
struct ParticleScene {
    ParticleScene() {
        ResetStaticState();
        engine = std::make_unique<Engine>();
        engine->Install<Physics2D>();
        engine->Install<ParticleSystems>();
        Ref<GameObject> go = GameObject::Create("fx");
        system = go->AddComponent<ParticleSystem>();
        system->main().maxParticles = 2000;
        system->main().startLifetime = 1.0e6f;
        system->main().gravityModifier = 0.1f;
        system->emission().rateOverTime = 0.0f;
        system->Emit(2000);
        engine->Step(1.0 / 64.0);
    }
    ~ParticleScene() {
        engine.reset();
        ResetStaticState();
    }
    std::unique_ptr<Engine> engine;
    Ref<ParticleSystem> system;
};

void Report(benchmark::State& state, const ParticleScene& scene, std::size_t before) {
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(eng::bench::AllocationCount() - before) /
                           static_cast<double>(state.iterations()));
    state.counters["particles"] = scene.system->particleCount();
}

// The particle step alone: what the animation phase runs for particles each frame.
void BM_Particles_Step2000(benchmark::State& state) {
    ParticleScene scene;
    ParticleSystems& particles = *scene.engine->Find<ParticleSystems>();
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) particles.Step();
    Report(state, scene, before);
}
BENCHMARK(BM_Particles_Step2000);

// The engine's whole frame around the same step (the other phases of an otherwise empty engine).
void BM_Particles_Frame2000(benchmark::State& state) {
    ParticleScene scene;
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) scene.engine->Step(1.0 / 64.0);
    Report(state, scene, before);
}
BENCHMARK(BM_Particles_Frame2000);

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
