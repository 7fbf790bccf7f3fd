#include <benchmark/benchmark.h>

#include <memory>

#include "bench/AllocCounter.h"
#include "demo/assets/GameAssets.h"
#include "demo/assets/GameSounds.h"
#include "demo/assets/TileAtlas.h"
#include "engine/core/Engine.h"
#include "engine/core/StaticState.h"

namespace {

// Every generated asset of the game (sprites, the tile atlas, the effects and the song, the font), as
// the game makes them once at start-up, in a fresh engine each time. Target: at most 100 ms.
void BM_MakeGameAssets(benchmark::State& state) {
    std::size_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        eng::ResetStaticState();
        auto engine = std::make_unique<eng::Engine>();
        const std::size_t before = eng::bench::AllocationCount();
        state.ResumeTiming();
        benchmark::DoNotOptimize(demo::assets::MakeGameAssets());
        state.PauseTiming();
        allocations = eng::bench::AllocationCount() - before;
        engine.reset();
        eng::ResetStaticState();
        state.ResumeTiming();
    }
    state.counters["allocs"] = static_cast<double>(allocations);
}
BENCHMARK(BM_MakeGameAssets)->Unit(benchmark::kMillisecond);

// The parts of it, to see where the time goes.
void BM_SynthesiseMusic(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(demo::assets::SynthesiseMusic());
}
BENCHMARK(BM_SynthesiseMusic)->Unit(benchmark::kMillisecond);

void BM_SynthesiseEffects(benchmark::State& state) {
    for (auto _ : state) {
        for (int i = 0; i < demo::assets::kSoundCount; ++i)
            benchmark::DoNotOptimize(demo::assets::SynthesiseSound(static_cast<demo::assets::SoundId>(i)));
    }
}
BENCHMARK(BM_SynthesiseEffects)->Unit(benchmark::kMillisecond);

void BM_MakeTileAtlas(benchmark::State& state) {
    eng::ResetStaticState();
    std::unique_ptr<eng::Engine> engine;
    for (auto _ : state) {
        state.PauseTiming();
        engine.reset();  // one engine at a time
        engine = std::make_unique<eng::Engine>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(demo::assets::MakeTileAtlas());
    }
    engine.reset();
    eng::ResetStaticState();
}
BENCHMARK(BM_MakeTileAtlas)->Unit(benchmark::kMicrosecond);

}  // namespace
