/*
 * Times rebuilding the edge colliders of a 60 x 60 tilemap chunk, and the whole tilemap's update
 * after one cell write and when idle. Each benchmark resets the static state, builds an engine and
 * a map, fills cells and runs one untimed build, so its loop sees the repeated cost and not the
 * first. The fill functions write tile words whose ids select one of the collision shapes set up
 * in MakeTileset. Where allocations are reported, the counter is read just before the loop and
 * averaged over the iterations after it.
 */
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bench/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/ScriptableObject.h"
#include "engine/core/StaticState.h"
#include "engine/math/Vector2.h"
#include "engine/physics2d/EdgeCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/render/Texture2D.h"
#include "tilemap/GridweaveTilemap.h"
#include "tilemap/TileFlags.h"
#include "tilemap/chunk/TilemapChunk.h"
#include "tilemap/tileset/Tileset.h"

namespace {

using eng::Vector2;
using tilemap::GridweaveTilemap;
using tilemap::TileCollisionShapeType;
using tilemap::TilemapChunk;

// These values are used both as indices into the tileset's tiles and as the cell words given to
// SetTileData, so an id and its shape must change together.
constexpr std::uint32_t kFull = 0, kRampLow = 1, kRampHigh = 2, kSlab = 3;
// Also the chunk's width in cells: the four-chunk benchmarks shift each terrain by c * 60, so
// terrain 2 starts at x = 120, on a chunk border.
constexpr int kSize = 60;

eng::Ref<tilemap::Tileset> MakeTileset() {
    const eng::Ref<tilemap::Tileset> set = eng::ScriptableObject::CreateInstance<tilemap::Tileset>();
    // Must come before the shapes are assigned, since they are written by index. The highest index
    // is kSlab = 3, so another shape needs a larger count.
    set->tiles.resize(4);
    // An atlas, so that the tilemap's update draws the chunks as a level's does.
    set->atlasTexture = eng::Texture2D::Create(128, 32);
    set->tiles[kFull].collisionShape.shapeType = TileCollisionShapeType::FullCell;
    const auto polygon = [&](std::uint32_t tile, std::vector<Vector2> outline) {
        set->tiles[tile].collisionShape.shapeType = TileCollisionShapeType::Polygon;
        set->tiles[tile].collisionShape.vertices = std::move(outline);
    };
    // Outlines are in fractions of a cell. The low ramp climbs from 0 to 0.5 and the high one from
    // 0.5 to 1, so placed side by side they join into one slope two cells long.
    polygon(kRampLow, {{0, 0}, {1, 0.5f}, {1, 0}});
    polygon(kRampHigh, {{0, 0}, {0, 0.5f}, {1, 1}, {1, 0}});
    // Fills only the top quarter of its cell: in row 16 the slab reaches from y = 16.75 to 17.
    polygon(kSlab, {{0, 0.75f}, {0, 1}, {1, 1}, {1, 0.75f}});
    return set;
}

eng::Ref<GridweaveTilemap> MakeTilemap() {
    const eng::Ref<eng::GameObject> object = eng::GameObject::Create("Level");
    const eng::Ref<GridweaveTilemap> map = object->AddComponent<GridweaveTilemap>();
    map->SetCellSize({1.0f, 1.0f});
    map->SetTileset(MakeTileset());
    map->colliderType = tilemap::ColliderType::Collider2D;
    return map;
}

// Neighbouring cells share all their inner sides, so only the 4 x 60 = 240 cell sides on the rim
// are exposed.
void Solid(GridweaveTilemap& map) {
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) map.SetTileData(x, y, kFull);
    }
}

// A level's chunk: a ground band 8 cells deep, a hill with ramps every 12 cells, slab and block platforms.
void Terrain(GridweaveTilemap& map, int offsetX = 0) {
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < kSize; ++x) map.SetTileData(offsetX + x, y, kFull);
    }
    const std::uint32_t mirror = tilemap::TileData::kFlipHorizontal;
    // Tile per column of a hill, left to right: two ramps up, four full cells, then the same ramps
    // mirrored and in reverse order to come down.
    const std::uint32_t hill[8] = {kRampLow,           kRampHigh,        kFull, kFull, kFull, kFull,
                                   kRampHigh | mirror, kRampLow | mirror};
    for (int x = 0; x < kSize; ++x) {
        // The test leaves a gap of four columns between hills and also keeps the index inside the
        // eight entries: x = 19 gives 7, the last ramp, and x = 20 gives 8 and writes nothing.
        if (x % 12 < 8) map.SetTileData(offsetX + x, 8, hill[x % 12]);
    }
    // Five slabs of six cells in rows 16, 25, 34, 16 and 25. The last one starts at 4 + 4 * 11 =
    // 48 and ends at 53, still inside the chunk.
    for (int p = 0; p < 5; ++p) {
        for (int x = 0; x < 6; ++x) map.SetTileData(offsetX + 4 + p * 11 + x, 16 + (p % 3) * 9, kSlab);
    }
    // BM_ChunkEdgeCollidersChanged toggles cell (22, 40) of this platform, which splits its seven
    // cells into runs of two and four. Moving the platform means moving that cell too.
    for (int x = 20; x < 27; ++x) map.SetTileData(offsetX + x, 40, kFull);
    for (int x = 40; x < 45; ++x) {
        for (int y = 30; y < 32; ++y) map.SetTileData(offsetX + x, y, kFull);
    }
}

// The 1,800 full cells meet only at corners, so no side is shared and 7,200 cell sides are
// exposed, against 240 for Solid.
void Checkerboard(GridweaveTilemap& map) {
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            if ((x + y) % 2 == 0) map.SetTileData(x, y, kFull);
        }
    }
}

// The result is dereferenced unchecked, so call this after a fill has written into the chunk.
TilemapChunk& FirstChunk(GridweaveTilemap& map) { return *map.GetOrCreateTileChunk(0, 0, false); }

// Call it after the loop, when the iteration count is final, with a count taken after the warm-up
// build: 30 allocations over 10 iterations report 3.
void ReportAllocations(benchmark::State& state, std::size_t before) {
    state.counters["allocs_per_build"] =
        benchmark::Counter(static_cast<double>(eng::bench::AllocationCount() - before) /
                           static_cast<double>(state.iterations()));
}

// One chunk's edge colliders rebuilt from unchanged cells, after a first build grew the class-wide
// lists and added the components.
template <void (*Fill)(GridweaveTilemap&)>
void BM_ChunkEdgeColliders(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    engine.Install<eng::Physics2D>();
    const eng::Ref<GridweaveTilemap> map = MakeTilemap();
    Fill(*map);
    TilemapChunk& chunk = FirstChunk(*map);
    chunk.UpdateColliders();
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        // Without this the second and later calls would find the colliders current and measure
        // what BM_ChunkCollidersUpToDate does.
        chunk.InvalidateColliders();
        benchmark::DoNotOptimize(chunk.UpdateColliders());
    }
    ReportAllocations(state, before);
    // Read after the allocations are reported, so the list returned here is not counted.
    state.counters["colliders"] = static_cast<double>(chunk.GetComponents<eng::EdgeCollider2D>().size());
}
// Terrain's default argument is not part of its type, so it cannot be the template argument
// itself; this wrapper has the one-parameter signature Fill requires.
void Terrain0(GridweaveTilemap& map) { Terrain(map); }
BENCHMARK(BM_ChunkEdgeColliders<Solid>)->Name("BM_ChunkEdgeColliders/solid")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChunkEdgeColliders<Terrain0>)
    ->Name("BM_ChunkEdgeColliders/terrain")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChunkEdgeColliders<Checkerboard>)
    ->Name("BM_ChunkEdgeColliders/checkerboard")
    ->Unit(benchmark::kMillisecond);

// The terrain rebuilt after a cell of one platform changed: the changed outlines reach their colliders.
void BM_ChunkEdgeCollidersChanged(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    engine.Install<eng::Physics2D>();
    const eng::Ref<GridweaveTilemap> map = MakeTilemap();
    Terrain(*map);
    TilemapChunk& chunk = FirstChunk(*map);
    chunk.UpdateColliders();
    bool erased = false;
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        // Alternates erasing and restoring, so each write really changes the cell. The write
        // itself has to mark the chunk, as nothing is invalidated by hand here.
        erased = !erased;
        map->SetTileData(22, 40, erased ? tilemap::TileData::kEmpty : kFull);
        benchmark::DoNotOptimize(chunk.UpdateColliders());
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_ChunkEdgeCollidersChanged)->Unit(benchmark::kMicrosecond);

// A chunk with nothing to rebuild.
void BM_ChunkCollidersUpToDate(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    const eng::Ref<GridweaveTilemap> map = MakeTilemap();
    Terrain(*map);
    TilemapChunk& chunk = FirstChunk(*map);
    chunk.UpdateColliders();
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(chunk.UpdateColliders());
    ReportAllocations(state, before);
    state.SetLabel("ns per call");
}
BENCHMARK(BM_ChunkCollidersUpToDate)->Unit(benchmark::kNanosecond);

// One cell written in a four-chunk map, then the tilemap's update: mesh and colliders of the chunks the
// write marked.
void BM_WriteCellAndUpdate(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    engine.Install<eng::Physics2D>();
    const eng::Ref<GridweaveTilemap> map = MakeTilemap();
    for (int c = 0; c < 4; ++c) Terrain(*map, c * kSize);
    // Builds all four chunks outside the timing, leaving the loop with only the chunks its own
    // write marks.
    map->UpdateMesh();
    bool erased = false;
    for (auto _ : state) {
        erased = !erased;
        // On the border of chunks 0 and 1, so both are marked.
        map->SetTileData(59, 7, erased ? tilemap::TileData::kEmpty : kFull);
        map->UpdateMesh();
    }
}
BENCHMARK(BM_WriteCellAndUpdate)->Unit(benchmark::kMicrosecond);

// The tilemap's engine update of a frame in which nothing was requested.
void BM_IdleUpdate(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    engine.Install<eng::Physics2D>();
    const eng::Ref<GridweaveTilemap> map = MakeTilemap();
    for (int c = 0; c < 4; ++c) Terrain(*map, c * kSize);
    map->UpdateMesh();
    const std::size_t before = eng::bench::AllocationCount();
    // Update is called directly and not through engine.Step, which keeps the rest of the engine's
    // frame out of the time.
    for (auto _ : state) map->Update();
    ReportAllocations(state, before);
}
BENCHMARK(BM_IdleUpdate)->Unit(benchmark::kNanosecond);

}  // namespace
