#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/ScriptableObject.h"
#include "engine/math/Vector2.h"
#include "engine/physics2d/EdgeCollider2D.h"
#include "engine/physics2d/PolygonCollider2D.h"
#include "engine/testing/TestWorld.h"
#include "tilemap/GridweaveTilemap.h"
#include "tilemap/TileCoords.h"
#include "tilemap/TileFlags.h"
#include "tilemap/chunk/TilemapChunk.h"
#include "tilemap/tileset/Tileset.h"

namespace tilemap::test {

using Path = std::vector<eng::Vector2>;

/// "(0,0) (0,1) ...", paths separated by " | ": exact for the binary fractions the shapes use.
inline std::string PathsText(const std::vector<Path>& paths) {
    std::string text;
    for (const Path& path : paths) {
        if (!text.empty()) text += " | ";
        for (std::size_t i = 0; i < path.size(); ++i) {
            char point[64];
            std::snprintf(point, sizeof point, "%s(%g,%g)", i == 0 ? "" : " ", static_cast<double>(path[i].x),
                          static_cast<double>(path[i].y));
            text += point;
        }
    }
    return text;
}

/// A test world with a tilemap at the origin (cell size 1 x 1, 2D edge colliders) and a tileset whose
/// shapes are outlined clockwise in the unit cell: tile 0 a full cell, 1 the lower half of a 2:1 ramp,
/// 2 its upper half, 3 a top-quarter slab, 4 a degenerate outline along the bottom, 5 no shape.
class ColliderTest : public ::testing::Test {
public:
    static constexpr std::uint32_t kFull = 0, kRampLow = 1, kRampHigh = 2, kSlab = 3, kFlat = 4, kNoShape = 5;

protected:
    ColliderTest() {
        tileset = eng::ScriptableObject::CreateInstance<Tileset>();
        tileset->tiles.resize(6);
        tileset->tiles[kFull].collisionShape.shapeType = TileCollisionShapeType::FullCell;
        SetPolygon(kRampLow, {{0, 0}, {1, 0.5f}, {1, 0}});
        SetPolygon(kRampHigh, {{0, 0}, {0, 0.5f}, {1, 1}, {1, 0}});
        SetPolygon(kSlab, {{0, 0.75f}, {0, 1}, {1, 1}, {1, 0.75f}});
        SetPolygon(kFlat, {{0, 0}, {1, 0}});
        object = world.Spawn("Level", [](eng::GameObject& go) { go.AddComponent<GridweaveTilemap>(); });
        tilemap = object->GetComponent<GridweaveTilemap>();
        tilemap->SetCellSize({1.0f, 1.0f});
        tilemap->SetTileset(tileset);
        tilemap->colliderType = ColliderType::Collider2D;
    }

    void SetPolygon(std::uint32_t tile, Path outline) {
        TileCollisionShape& shape = tileset->tiles[tile].collisionShape;
        shape.shapeType = TileCollisionShapeType::Polygon;
        shape.vertices = std::move(outline);
    }

    void Put(int gridX, int gridY, std::uint32_t tile, std::uint32_t flags = 0) {
        tilemap->SetTileData(gridX, gridY, tile | flags);
    }
    void Fill(int x0, int y0, int x1, int y1, std::uint32_t tile) {
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) Put(x, y, tile);
        }
    }

    /// The tilemap's update: the chunks keep their words without an atlas and build their colliders.
    void Rebuild() { tilemap->UpdateMesh(); }
    /// Marks every chunk's colliders and rebuilds them, as a refresh with the collider option does.
    void RefreshColliders() {
        for (auto& [key, ref] : tilemap->chunkTable) {
            if (TilemapChunk* chunk = ref.Get()) chunk->InvalidateColliders();
        }
        Rebuild();
    }

    TilemapChunk& Chunk(int chunkX, int chunkY) {
        TilemapChunk* chunk = tilemap
                                  ->GetOrCreateTileChunk(chunkX * TileCoords::kChunkSize,
                                                         chunkY * TileCoords::kChunkSize, false)
                                  .Get();
        EXPECT_NE(chunk, nullptr) << "no chunk " << chunkX << ", " << chunkY;
        return *chunk;
    }

    /// The points of the chunk's edge colliders, or path 0 of its polygon colliders, in attachment order.
    static std::vector<Path> EdgePaths(const TilemapChunk& chunk) {
        std::vector<Path> paths;
        for (const auto& edge : chunk.GetComponents<eng::EdgeCollider2D>()) paths.push_back(edge->points());
        return paths;
    }
    static std::vector<Path> PolygonPaths(const TilemapChunk& chunk) {
        std::vector<Path> paths;
        for (const auto& polygon : chunk.GetComponents<eng::PolygonCollider2D>()) {
            paths.push_back(polygon->GetPath(0));
        }
        return paths;
    }

    eng::test::TestWorld world;
    eng::Ref<Tileset> tileset;
    eng::Ref<eng::GameObject> object;
    eng::Ref<GridweaveTilemap> tilemap;
};

}  // namespace tilemap::test
