#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "bench/PairedTiming.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScriptableObject.h"
#include "engine/core/StaticState.h"
#include "engine/math/Vector2.h"
#include "engine/render/Texture2D.h"
#include "tilemap/GridweaveTilemap.h"
#include "tilemap/brushes/AnimatedBrush.h"
#include "tilemap/brushes/EightNeighbourBrush.h"
#include "tilemap/brushes/TilesetBrush.h"
#include "tilemap/chunk/TilemapChunk.h"
#include "tilemap/tileset/Tileset.h"

// Brush costs, each against a reference run in the same iterations (interleaved, so a busy machine
// slows both alike): ns_per_tile is the brush's, reference_ns_per_tile the reference's, ratio the first
// over the second, allocs_per_call the brush part's allocations.
//  - BM_EightNeighbourRefill: ratio at most 2. The reference is the same chunk's fill with plain tiles
//    plus the eight neighbour reads per cell the brush cannot avoid.
//  - BM_AnimatedBrushUVs: ratio at most 2. The reference brush returns a stored array.

namespace {

using tilemap::GridweaveTilemap;
namespace TileData = tilemap::TileData;
using tilemap::TilemapChunk;

constexpr int kSide = 60;
constexpr int kTiles = kSide * kSide;
constexpr int kAnimatedTiles = 600;

/// The UVs of a frame without a clock or a cache.
class StoredArrayBrush : public tilemap::TilesetBrush {
    ENG_ASSET(StoredArrayBrush, tilemap::TilesetBrush)
public:
    std::array<eng::Vector2, 4> uv{eng::Vector2(0, 0.5f), eng::Vector2(0.25f, 0.5f), eng::Vector2(0, 1),
                                   eng::Vector2(0.25f, 1)};
    bool IsAnimated() override { return true; }
    std::array<eng::Vector2, 4> GetAnimUVWithPadding(float) override { return uv; }
};

bool IsHole(int x, int y) { return (x * 7 + y * 11) % 29 == 0; }

// Tilemaps over one 128 x 64 atlas; each map's chunk (0, 0) is full but for a few holes.
struct Scene {
    eng::Engine engine;
    eng::Ref<tilemap::Tileset> tileset;

    Scene() {
        tileset = eng::ScriptableObject::CreateInstance<tilemap::Tileset>();
        tileset->atlasTexture = eng::Texture2D::Create(128, 64);
        tileset->Slice();
    }
    template <class Brush>
    eng::Ref<Brush> AddBrush() {
        const eng::Ref<Brush> brush = eng::ScriptableObject::CreateInstance<Brush>();
        brush->tileset = tileset;
        tileset->AddBrush(brush);
        return brush;
    }
    TilemapChunk* AddMap(const std::function<std::uint32_t(int, int)>& word) {
        const eng::Ref<GridweaveTilemap> map =
            eng::GameObject::Create("Tilemap")->AddComponent<GridweaveTilemap>();
        map->SetCellSize({1.0f, 1.0f});
        map->SetTileset(tileset);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                if (!IsHole(x, y)) map->SetTileData(x, y, word(x, y));
            }
        }
        TilemapChunk* chunk = map->GetOrCreateTileChunk(0, 0).Get();
        chunk->UpdateMesh();
        return chunk;
    }
};

// A terrain of one eight-neighbour brush, every cell refreshed by the fill.
void BM_EightNeighbourRefill(benchmark::State& state) {
    eng::ResetStaticState();
    Scene scene;
    const eng::Ref<tilemap::EightNeighbourBrush> brush = scene.AddBrush<tilemap::EightNeighbourBrush>();
    for (std::size_t k = 0; k < brush->neighbourTiles.size(); ++k)
        brush->neighbourTiles[k] = static_cast<std::uint32_t>(k % 8);
    TilemapChunk* terrain = scene.AddMap([](int, int) { return TileData::Compose(0xFFFF, 1, {}); });
    TilemapChunk* plain = scene.AddMap([](int x, int y) { return TileData::Compose((x + y) % 8, 0, {}); });
    GridweaveTilemap& plainMap = *plain->parentTilemap;
    eng::bench::Paired(
        state, kTiles, "tile",
        [&] {
            terrain->InvalidateBrushes();
            benchmark::DoNotOptimize(terrain->FillMeshData());
        },
        [&] {
            benchmark::DoNotOptimize(plain->FillMeshData());
            std::uint32_t sink = 0;
            for (int y = 0; y < kSide; ++y) {
                for (int x = 0; x < kSide; ++x) {
                    sink += plainMap.GetTileData(x, y + 1) + plainMap.GetTileData(x + 1, y + 1) +
                            plainMap.GetTileData(x + 1, y) + plainMap.GetTileData(x + 1, y - 1) +
                            plainMap.GetTileData(x, y - 1) + plainMap.GetTileData(x - 1, y - 1) +
                            plainMap.GetTileData(x - 1, y) + plainMap.GetTileData(x - 1, y + 1);
                }
            }
            benchmark::DoNotOptimize(sink);
        });
}
BENCHMARK(BM_EightNeighbourRefill)->UseManualTime()->Unit(benchmark::kMicrosecond);

// 600 quads of one brush per map (its first cells), the rest plain tiles: the real animated brush, with
// a clock read and a frame comparison per quad and its corners computed once per frame, against a brush
// that returns a stored array.
void BM_AnimatedBrushUVs(benchmark::State& state) {
    eng::ResetStaticState();
    Scene scene;
    scene.AddBrush<tilemap::AnimatedBrush>()->animFrames = {{0u, {}}, {1u, {}}, {2u, {}}};
    scene.AddBrush<StoredArrayBrush>();
    const auto mapOf = [&](int brushId) {
        int cell = 0;
        return scene.AddMap([&](int x, int y) {
            return TileData::Compose((x + y) % 8, cell++ < kAnimatedTiles ? brushId : 0, {});
        });
    };
    TilemapChunk* animated = mapOf(1);
    TilemapChunk* stored = mapOf(2);
    for (TilemapChunk* chunk : {animated, stored}) {
        if (chunk->animatedTiles.size() != static_cast<std::size_t>(kAnimatedTiles)) {
            state.SkipWithError("the animated tiles were not recorded");
            return;
        }
    }
    eng::bench::Paired(
        state, kAnimatedTiles, "tile", [&] { animated->UpdateAnimatedTiles(); },
        [&] { stored->UpdateAnimatedTiles(); });
}
BENCHMARK(BM_AnimatedBrushUVs)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
