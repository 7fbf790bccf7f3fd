/*
 * Times the ways in which a full 60 x 60 chunk refreshes its mesh: a complete rebuild, the fill of
 * the mesh data alone, an update of colours only and the rewrite of animated UVs. Scene builds the
 * map and runs one UpdateMesh, so first-time work is over before a loop starts. Each loop then
 * requests just the work it measures, and PerTile turns the totals into time per tile and
 * allocations per call.
 */
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

#include "bench/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScriptableObject.h"
#include "engine/core/StaticState.h"
#include "engine/render/Texture2D.h"
#include "tilemap/GridweaveTilemap.h"
#include "tilemap/brushes/AnimatedBrush.h"
#include "tilemap/chunk/TilemapChunk.h"
#include "tilemap/tileset/Tileset.h"

namespace {

using tilemap::GridweaveTilemap;
using tilemap::TilemapChunk;

constexpr int kSide = 60;
constexpr int kTiles = kSide * kSide;
constexpr int kAnimatedTiles = 600;

// A tilemap whose chunk (0, 0) is full: plain tiles of a 128 x 64 atlas, or animated ones in the first
// `animated` cells.
struct Scene {
    // Declared first, so it is constructed before the map handle and destroyed after it.
    eng::Engine engine;
    eng::Ref<GridweaveTilemap> map;
    // Borrowed from the map, not owned; usable only as long as the map keeps this chunk.
    TilemapChunk* chunk = nullptr;

    explicit Scene(int animated = 0) {
        const eng::Ref<tilemap::Tileset> tileset = eng::ScriptableObject::CreateInstance<tilemap::Tileset>();
        tileset->atlasTexture = eng::Texture2D::Create(128, 64);
        tileset->Slice();
        const eng::Ref<tilemap::AnimatedBrush> brush =
            eng::ScriptableObject::CreateInstance<tilemap::AnimatedBrush>();
        brush->tileset = tileset;
        brush->animFrames = {{0u, {}}, {1u, {}}, {2u, {}}};
        // The fill below refers to this brush as id 1, while id 0 marks a plain tile.
        tileset->AddBrush(brush);
        map = eng::GameObject::Create("Tilemap")->AddComponent<GridweaveTilemap>();
        map->SetCellSize({1.0f, 1.0f});
        map->SetTileset(tileset);
        // Cells are numbered row by row: i = 125 is cell (5, 2). With 600 animated cells, rows 0
        // to 9 use the brush and the other 50 rows are plain.
        for (int i = 0; i < kTiles; ++i) {
            const int brushId = i < animated ? 1 : 0;
            map->SetTileData(i % kSide, i / kSide, tilemap::TileData::Compose(i % 8, brushId, {}));
        }
        chunk = map->GetOrCreateTileChunk(0, 0).Get();
        // BM_ChunkAnimatedUVs checks animatedTiles right after construction, so it depends on this
        // build having recorded them.
        chunk->UpdateMesh();
    }
};

// The tiles argument is the number one call touches, so the animated benchmark passes 600 and not
// 3,600. For 1,000 calls on 3,600 tiles in 0.036 s the result is 10 ns per tile.
void PerTile(benchmark::State& state, int tiles, std::size_t allocationsBefore) {
    state.counters["ns_per_tile"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * tiles,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_call"] =
        benchmark::Counter(static_cast<double>(eng::bench::AllocationCount() - allocationsBefore) /
                           static_cast<double>(state.iterations()));
}

// A full rebuild of a chunk of 3,600 plain tiles (14,400 vertices), mesh upload included.
void BM_ChunkUpdateMeshFull(benchmark::State& state) {
    eng::ResetStaticState();
    Scene scene;
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        scene.chunk->InvalidateMesh();
        benchmark::DoNotOptimize(scene.chunk->UpdateMesh());
    }
    PerTile(state, kTiles, before);
}
BENCHMARK(BM_ChunkUpdateMeshFull)->Unit(benchmark::kMicrosecond);

// The fill alone: after the first fill it allocates nothing.
void BM_ChunkFillMeshData(benchmark::State& state) {
    eng::ResetStaticState();
    Scene scene;
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(scene.chunk->FillMeshData());
    PerTile(state, kTiles, before);
}
BENCHMARK(BM_ChunkFillMeshData)->Unit(benchmark::kMicrosecond);

// A colour-only change of the same chunk.
void BM_ChunkUpdateColors(benchmark::State& state) {
    eng::ResetStaticState();
    Scene scene;
    // One equal colour for each of the 3,600 cells. The full rebuild that follows brings the
    // colours into the mesh before the loop, so the first timed update is like the later ones.
    scene.chunk->tileColorList.emplace(kTiles, tilemap::TileColor32(eng::Color32(200, 100, 50, 255)));
    scene.chunk->InvalidateMesh();
    scene.chunk->UpdateMesh();
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        // Raised before each call and without InvalidateMesh, so that colours are the only thing
        // requested.
        scene.chunk->needsUpdateColors = true;
        benchmark::DoNotOptimize(scene.chunk->UpdateMesh());
    }
    PerTile(state, kTiles, before);
}
BENCHMARK(BM_ChunkUpdateColors)->Unit(benchmark::kMicrosecond);

// The per-frame UV rewrite of 600 tiles of one animated brush (its frame clock and per-frame UV cache
// included), mesh upload included.
void BM_ChunkAnimatedUVs(benchmark::State& state) {
    eng::ResetStaticState();
    Scene scene(kAnimatedTiles);
    // With no recorded tiles the loop would time almost nothing and still divide by 600, giving a
    // falsely low figure. SkipWithError does not leave the function, hence the return.
    if (scene.chunk->animatedTiles.size() != static_cast<std::size_t>(kAnimatedTiles)) {
        state.SkipWithError("the animated tiles were not recorded");
        return;
    }
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) scene.chunk->UpdateAnimatedTiles();
    PerTile(state, kAnimatedTiles, before);
}
BENCHMARK(BM_ChunkAnimatedUVs)->Unit(benchmark::kMicrosecond);

}  // namespace
