#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/ScriptableObject.h"
#include "engine/testing/TestWorld.h"
#include "tilemap/GridweaveTilemap.h"
#include "tilemap/TileFlags.h"
#include "tilemap/brushes/TilesetBrush.h"
#include "tilemap/chunk/TilemapChunk.h"
#include "tilemap/tileset/Tileset.h"

namespace tilemap::test {

/// A brush whose autotiling answer is scripted and which logs its paint and erase calls.
class RecordingBrush : public TilesetBrush {
    ENG_ASSET(RecordingBrush, TilesetBrush)
public:
    std::vector<std::string>* log = nullptr;
    /// Accepts every word; otherwise only words of its own brush id.
    bool acceptAll = false;
    /// OnPaint returns this when set, else the word it was given.
    std::optional<std::uint32_t> paintResult;

    std::uint32_t OnPaint(eng::Ref<TilemapChunk>, int x, int y, std::uint32_t tileData) override {
        Record("paint", x, y, tileData);
        return paintResult.value_or(tileData);
    }
    void OnErase(eng::Ref<TilemapChunk>, int x, int y, std::uint32_t tileData, int brushId) override {
        Record("erase" + std::to_string(brushId), x, y, tileData);
    }
    bool AutotileWith(const Tileset&, int selfBrushId, std::uint32_t otherTileData) override {
        if (acceptAll) return true;
        return otherTileData != TileData::kEmpty &&
               static_cast<int>((otherTileData & TileData::kBrushIdMask) >> 16) == selfBrushId;
    }

private:
    void Record(const std::string& what, int x, int y, std::uint32_t word) {
        if (log == nullptr) return;
        char hex[16];
        std::snprintf(hex, sizeof hex, "%08X", word);
        log->push_back(name() + " " + what + " " + std::to_string(x) + "," + std::to_string(y) + " " + hex);
    }
};

/// A test world with a tilemap at the origin (cell size 1 x 1) and a tileset of four tiles: 0 and 3
/// without a shape, 1 a full cell, 2 a polygon.
class TilemapTest : public ::testing::Test {
protected:
    TilemapTest() {
        tileset = eng::ScriptableObject::CreateInstance<Tileset>();
        for (int i = 0; i < 4; ++i) {
            Tile tile;
            tile.uv = eng::Rect(0.25f * static_cast<float>(i), 0.0f, 0.25f, 1.0f);
            tileset->tiles.push_back(tile);
        }
        tileset->tiles[1].collisionShape.shapeType = TileCollisionShapeType::FullCell;
        tileset->tiles[2].collisionShape.shapeType = TileCollisionShapeType::Polygon;
        tileset->tiles[2].collisionShape.vertices = std::vector<eng::Vector2>{{0, 0}, {0, 1}, {1, 0}};
        object = world.Spawn("Tilemap", [](eng::GameObject& go) { go.AddComponent<GridweaveTilemap>(); });
        tilemap = object->GetComponent<GridweaveTilemap>();
        tilemap->SetCellSize({1.0f, 1.0f});
        tilemap->SetTileset(tileset);
    }

    /// Registers a recording brush under the id; call before the first brush lookup.
    eng::Ref<RecordingBrush> AddBrush(int id, const std::string& name) {
        eng::Ref<RecordingBrush> brush = eng::ScriptableObject::CreateInstance<RecordingBrush>();
        brush->SetName(name);
        brush->tileset = tileset;
        brush->log = &brushLog;
        tileset->brushes.push_back({id, brush});
        return brush;
    }

    TilemapChunk* ChunkAt(int gridX, int gridY) {
        return tilemap->GetOrCreateTileChunk(gridX, gridY, false).Get();
    }
    int ChildCount() { return object->transform()->childCount(); }
    int Warnings() { return world.log().Count(eng::LogType::Warning); }

    eng::test::TestWorld world;
    eng::Ref<Tileset> tileset;
    eng::Ref<eng::GameObject> object;
    eng::Ref<GridweaveTilemap> tilemap;
    std::vector<std::string> brushLog;
};

}  // namespace tilemap::test
