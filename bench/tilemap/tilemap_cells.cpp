/*
 * Measures tilemap access at the level of cells: writing and reading every cell of a four-chunk
 * strip, and creating chunks one after another. The strip benchmarks fill the strip once before
 * their loops, so creating chunks stays out of their times. The creation benchmark needs a free
 * position on every iteration, so it throws its chunks away in batches while the timer is paused.
 */
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

#include "bench/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/ScriptableObject.h"
#include "engine/core/StaticState.h"
#include "tilemap/GridweaveTilemap.h"
#include "tilemap/chunk/TilemapChunk.h"
#include "tilemap/tileset/Tileset.h"

namespace {

using tilemap::GridweaveTilemap;

// A 240 x 60 strip: four chunks, 14,400 cells.
constexpr int kStripWidth = 240;
constexpr int kStripHeight = 60;

eng::Ref<GridweaveTilemap> MakeTilemap() {
    const eng::Ref<eng::GameObject> object = eng::GameObject::Create("Tilemap");
    const eng::Ref<GridweaveTilemap> map = object->AddComponent<GridweaveTilemap>();
    map->SetCellSize({1.0f, 1.0f});
    // A tileset without brushes: every write still reads its eight neighbours.
    map->SetTileset(eng::ScriptableObject::CreateInstance<tilemap::Tileset>());
    return map;
}

void WriteStrip(GridweaveTilemap& map, std::uint32_t word) {
    // Rows run across all four chunks, so the chunk being written changes after every 60 cells.
    for (int y = 0; y < kStripHeight; ++y) {
        for (int x = 0; x < kStripWidth; ++x) map.SetTileData(x, y, word);
    }
}

// Writing every cell of the strip once its chunks exist (no brush, no listener).
void BM_TilemapWriteStrip(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    const eng::Ref<GridweaveTilemap> map = MakeTilemap();
    WriteStrip(*map, 0u);
    // The warm-up wrote 0, so starting at 1 and flipping the lowest bit after each pass makes
    // every pass store a word that differs from the one already there.
    std::uint32_t word = 1u;
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        WriteStrip(*map, word);
        word ^= 1u;
    }
    state.counters["allocs_per_strip"] =
        benchmark::Counter(static_cast<double>(eng::bench::AllocationCount() - before) /
                           static_cast<double>(state.iterations()));
    // A rate divided by time and then inverted gives seconds per write: 14,400 writes in 144
    // microseconds come out as 10 ns.
    state.counters["ns_per_write"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kStripWidth * kStripHeight,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * kStripWidth * kStripHeight);
}
BENCHMARK(BM_TilemapWriteStrip)->Unit(benchmark::kMicrosecond);

// Reading every cell of the strip.
void BM_TilemapReadStrip(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    const eng::Ref<GridweaveTilemap> map = MakeTilemap();
    WriteStrip(*map, 7u);
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        // The sum reaches 14,400 * 7 = 100,800, far below the 32-bit limit. Handing it to
        // DoNotOptimize keeps the compiler from dropping the reads.
        std::uint32_t sum = 0;
        for (int y = 0; y < kStripHeight; ++y) {
            for (int x = 0; x < kStripWidth; ++x) sum += map->GetTileData(x, y);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["allocs_per_strip"] =
        benchmark::Counter(static_cast<double>(eng::bench::AllocationCount() - before) /
                           static_cast<double>(state.iterations()));
    state.counters["ns_per_read"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kStripWidth * kStripHeight,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TilemapReadStrip)->Unit(benchmark::kMicrosecond);

// Creating one chunk: object, renderer, filter and 3,600 empty words.
void BM_TilemapCreateChunk(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    const eng::Ref<GridweaveTilemap> map = MakeTilemap();
    int chunkX = 0;
    for (auto _ : state) {
        // The position is given in cells, so chunk 3 is requested at x = 180. The index rises each
        // time, so the call creates a chunk and does not find an existing one.
        benchmark::DoNotOptimize(map->GetOrCreateTileChunk(chunkX * 60, 0, true));
        ++chunkX;
        // Limits how many chunks are alive at once. The index restarts at 0, which works only
        // because the table is emptied first; otherwise later calls would return old chunks.
        if (chunkX == 1000) {
            state.PauseTiming();
            map->BuildChunkTable();
            // The table is the list of objects to destroy, so it is cleared only after this walk.
            for (auto& [key, chunk] : map->chunkTable) eng::Object::DestroyImmediate(chunk->gameObject());
            map->chunkTable.Clear();
            engine.RunEndOfFramePhase();
            chunkX = 0;
            state.ResumeTiming();
        }
    }
    // The factor 1e-6 turns the inverted rate into microseconds: 1,000 chunks in 0.005 s give
    // 0.001 / 0.005 = 0.2, inverted 5.
    state.counters["us_per_chunk"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TilemapCreateChunk)->Unit(benchmark::kMicrosecond);

}  // namespace
