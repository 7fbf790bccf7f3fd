#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/ScriptableObject.h"
#include "engine/core/Time.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/TestWorld.h"
#include "tilemap/GridweaveTilemap.h"
#include "tilemap/TileFlags.h"
#include "tilemap/brushes/TilesetBrush.h"
#include "tilemap/chunk/TilemapChunk.h"
#include "tilemap/tileset/Tileset.h"

namespace tilemap::test {

/// A test world with a 128 x 64 atlas cut into eight 32 x 32 tiles (0-3 the top row, 4-7 the bottom
/// row) followed by plain full-cell tiles up to id 215, and a tilemap with cell size (1, 1). The autotile
/// tables use neighbourTiles[m] = tile 100 + m and innerCornerTiles[k] = tile 200 + k.
class BrushTest : public ::testing::Test {
protected:
    BrushTest() {
        tileset = eng::ScriptableObject::CreateInstance<Tileset>();
        tileset->atlasTexture = eng::Texture2D::Create(128, 64);
        tileset->Slice();
        while (tileset->tiles.size() < 216) {
            Tile tile;
            tile.uv = eng::Rect(0.0f, 0.0f, 0.25f, 0.5f);
            tile.collisionShape.shapeType = TileCollisionShapeType::FullCell;
            tileset->tiles.push_back(tile);
        }
        object = world.Spawn("Tilemap", [](eng::GameObject& go) { go.AddComponent<GridweaveTilemap>(); });
        tilemap = object->GetComponent<GridweaveTilemap>();
        tilemap->SetCellSize({1.0f, 1.0f});
        tilemap->SetTileset(tileset);
    }

    /// A brush of the tileset, registered under the next id.
    template <class B>
    eng::Ref<B> Add(int mode = static_cast<int>(AutotilingMode::Self)) {
        eng::Ref<B> brush = eng::ScriptableObject::CreateInstance<B>();
        brush->tileset = tileset;
        brush->autotilingMode = mode;
        tileset->AddBrush(brush);
        return brush;
    }
    int IdOf(const eng::Ref<TilesetBrush>& brush) const {
        for (const BrushContainer& c : tileset->Brushes())
            if (c.brushAsset.SameObject(brush)) return c.id;
        return 0;
    }
    /// Sets neighbourTiles[m] = tile base + m on any table.
    template <class Table>
    static void FillTable(Table& table, int base) {
        for (std::size_t m = 0; m < table.size(); ++m)
            table[m] = static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(m);
    }

    /// Paints the cells with the brush's empty-tile word and rebuilds the meshes.
    void Paint(const std::vector<std::array<int, 2>>& cells, int brushId) {
        for (const auto& [x, y] : cells) tilemap->SetTileData(x, y, TileData::Compose(0xFFFF, brushId, {}));
        tilemap->UpdateMesh();
    }
    /// Cells of the w x h block whose bottom-left cell is (x0, y0).
    static std::vector<std::array<int, 2>> Block(int x0, int y0, int w, int h) {
        std::vector<std::array<int, 2>> cells;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) cells.push_back({x, y});
        return cells;
    }
    int TileAt(int x, int y) { return Tileset::TileIdOf(tilemap->GetTileData(x, y)); }
    std::optional<std::vector<std::uint32_t>> Quarters(TilesetBrush& brush, int x, int y) {
        return brush.GetSubtiles(tilemap, x, y, tilemap->GetTileData(x, y));
    }
    /// The tile ids of the quarters; empty for a whole tile.
    std::vector<int> QuarterIds(TilesetBrush& brush, int x, int y) {
        const std::optional<std::vector<std::uint32_t>> words = Quarters(brush, x, y);
        return words ? TileIds(*words) : std::vector<int>{};
    }
    static std::vector<int> TileIds(const std::vector<std::uint32_t>& words) {
        std::vector<int> ids;
        for (const std::uint32_t w : words) ids.push_back(Tileset::TileIdOf(w));
        return ids;
    }
    TilemapChunk& ChunkAt(int x, int y) { return *tilemap->GetOrCreateTileChunk(x, y, false); }
    /// Moves the real-time clock to exactly `seconds`.
    void SetRealTime(double seconds) {
        world.AdvanceRealTime(seconds - eng::Time::realtimeSinceStartupAsDouble());
    }

    eng::test::TestWorld world;
    eng::Ref<Tileset> tileset;
    eng::Ref<eng::GameObject> object;
    eng::Ref<GridweaveTilemap> tilemap;
};

}  // namespace tilemap::test
