#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bench/AllocCounter.h"
#include "bench/PairedTiming.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScriptableObject.h"
#include "engine/core/StaticState.h"
#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/Vector2.h"
#include "engine/render/Texture2D.h"
#include "tilemap/GridweaveTilemap.h"
#include "tilemap/chunk/TilemapChunk.h"
#include "tilemap/tileset/Tileset.h"
#include "tilemap/tools/TilemapVertexPaint.h"

// Colour painting against a reference run in the same iterations (interleaved): ns_per_cell is the
// painter's, reference_ns_per_cell the reference's, ratio the first over the second, allocs_per_call the
// painter's allocations.
//  - BM_VertexPaintRadius8: ratio at most 1.5 against tilemap SetTileColor calls on the same cells with the
//    same colours; no allocations.
//  - BM_ColourOnlyUpdateMesh: the colour-only rebuild that follows; no allocations once the buffers exist.

namespace {

using tilemap::GridweaveTilemap;
using tilemap::TileColorBlendMode;

constexpr int kSide = 60;
constexpr float kRadius = 8.0f;
const eng::Vector2 kCentre(30.5f, 30.5f);
const eng::Color kPaint(0.8f, 0.4f, 0.2f, 1.0f);

// A full chunk of plain tiles that already has colours.
struct Scene {
    eng::Engine engine;
    eng::Ref<GridweaveTilemap> map;
    tilemap::TilemapChunk* chunk = nullptr;

    Scene() {
        const eng::Ref<tilemap::Tileset> tileset = eng::ScriptableObject::CreateInstance<tilemap::Tileset>();
        tileset->atlasTexture = eng::Texture2D::Create(128, 64);
        tileset->Slice();
        map = eng::GameObject::Create("Tilemap")->AddComponent<GridweaveTilemap>();
        map->SetCellSize({1.0f, 1.0f});
        map->SetTileset(tileset);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x)
                map->SetTileData(x, y, tilemap::TileData::Compose((x + y) % 8, 0, {}));
        }
        chunk = map->GetOrCreateTileChunk(0, 0).Get();
        chunk->SetAllTileColors(eng::Color(1, 1, 1, 1));
        chunk->UpdateMesh();
    }
};

void BM_VertexPaintRadius8(benchmark::State& state) {
    eng::ResetStaticState();
    Scene scene;
    // The cells the brush covers: centres within the radius.
    std::vector<std::array<int, 2>> cells;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - kCentre.x,
                        dy = static_cast<float>(y) + 0.5f - kCentre.y;
            if (dx * dx + dy * dy <= kRadius * kRadius) cells.push_back({x, y});
        }
    }
    const eng::Color32 c32(kPaint);
    GridweaveTilemap& map = *scene.map;
    eng::bench::Paired(
        state, static_cast<double>(cells.size()), "cell",
        [&] {
            tilemap::TilemapVertexPaint::VertexPaint(scene.map, kCentre, kRadius, kPaint,
                                                     TileColorBlendMode::AlphaBlending, false, nullptr);
        },
        [&] {
            for (const auto& [x, y] : cells) map.SetTileColor(x, y, c32, TileColorBlendMode::AlphaBlending);
        });
    state.counters["cells"] = static_cast<double>(cells.size());
}
BENCHMARK(BM_VertexPaintRadius8)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ColourOnlyUpdateMesh(benchmark::State& state) {
    eng::ResetStaticState();
    Scene scene;
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        scene.chunk->needsUpdateColors = true;
        benchmark::DoNotOptimize(scene.chunk->UpdateMesh());
    }
    state.counters["allocs_per_call"] =
        static_cast<double>(eng::bench::AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ColourOnlyUpdateMesh)->Unit(benchmark::kMicrosecond);

}  // namespace
