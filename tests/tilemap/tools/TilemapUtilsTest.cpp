/*
 * Checks the arithmetic between positions and cells, the walk over a tilemap's cells and the
 * collision query on a rectangle. Each test places a few tiles on the fixture's tilemap and
 * compares exact results. Negative coordinates recur because rounding towards zero would put them
 * in the wrong cell.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "tests/tilemap/TilemapFixture.h"
#include "tilemap/tools/TilemapUtils.h"

namespace tilemap::test {
namespace {

using eng::Vector2;
using eng::Vector3;

TEST_F(TilemapTest, CellsAndCentres) {
    // Rounding down alone would give -1; a small bias keeps a position that misses the edge by
    // float error in cell 0. At -0.5 the bias no longer matters and the cell is -1.
    EXPECT_EQ(TilemapUtils::GetGridX(tilemap, Vector2(-0.000005f, 0)), 0) << "the bias";
    EXPECT_EQ(TilemapUtils::GetGridX(tilemap, Vector2(-0.5f, 0)), -1);
    EXPECT_EQ(TilemapUtils::GetGridY(tilemap, Vector2(0, 2.5f)), 2);
    EXPECT_EQ(TilemapUtils::GetGridPosition(tilemap, Vector2(-0.5f, 2.5f)), Vector2(-1, 2));
    EXPECT_EQ(TilemapUtils::GetTileCenterLocalPosition(tilemap, -1, 0), Vector2(-0.5f, 0.5f));
    // This overload takes the cell size in place of a tilemap: (1 + 0.5) * 2 = 3 and (2 + 0.5) *
    // 0.5 = 1.25.
    EXPECT_EQ(TilemapUtils::GetTileCenterPosition(1, 2, Vector2(2, 0.5f)), Vector3(3, 1.25f, 0));
    object->transform()->SetPosition(Vector3(3, 4, 5));
    // The local centre (-0.5, 0.5) plus the object's position (3, 4) gives (2.5, 4.5), and z comes
    // from the object.
    EXPECT_EQ(TilemapUtils::GetTileCenterWorldPosition(tilemap, -1, 0), Vector3(2.5f, 4.5f, 5));
    // 2.7 lies in cell 2 with centre 2.5, and -0.2 in cell -1 with centre -0.5. The object's
    // offset is a whole number of cells, so it does not alter the answer.
    EXPECT_EQ(TilemapUtils::SnapToTileCenter(tilemap, Vector2(2.7f, -0.2f)), Vector2(2.5f, -0.5f));
}

TEST_F(TilemapTest, IterationCoversTheGridBoundsRowByRow) {
    // The two tiles sit at opposite corners of a box from (-1, 0) to (1, 1), so the walk has six
    // cells to visit, four of them never set. The word 0 counts as a set tile and must come back
    // as 0, distinct from kEmpty.
    tilemap->SetTileData(-1, 1, 0u);
    tilemap->SetTileData(1, 0, 3u);
    std::vector<std::array<int, 2>> cells;
    TilemapUtils::IterateTilemapWithAction(tilemap, [&](GridweaveTilemap&, int x, int y) {
        cells.push_back({x, y});
    });
    EXPECT_EQ(cells, (std::vector<std::array<int, 2>>{{-1, 0}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}));
    std::vector<std::uint32_t> words;
    TilemapUtils::IterateTilemapWithAction(
        tilemap, [&](GridweaveTilemap&, int, int, std::uint32_t word) { words.push_back(word); });
    // Same order as the cells above: 3 is the third word, for (1, 0), and 0 the fourth, for (-1,
    // 1).
    EXPECT_EQ(words, (std::vector<std::uint32_t>{TileData::kEmpty, TileData::kEmpty, 3u, 0u, TileData::kEmpty,
                                                 TileData::kEmpty}));
    // Calling an empty std::function throws std::bad_function_call, so the walk must notice it and
    // return without a call, even though the map has cells.
    TilemapUtils::IterateTilemapWithAction(tilemap, std::function<void(GridweaveTilemap&, int, int)>());
    // The handle in tilemap outlives its object; the walk has to treat it as nothing to visit.
    eng::Object::DestroyImmediate(object);
    int calls = 0;
    TilemapUtils::IterateTilemapWithAction(tilemap, [&](GridweaveTilemap&, int, int) { ++calls; });
    EXPECT_EQ(calls, 0) << "a destroyed tilemap";
}

TEST_F(TilemapTest, CollisionInARectangle) {
    tilemap->SetTileData(2, 1, 1u);  // a full cell
    tilemap->SetTileData(0, 0, 0u);  // no shape
    // The rectangle reaches 1.5 on both axes. It touches the tile at (0, 0), which has no shape,
    // but ends before the full cell that begins at x 2.
    EXPECT_FALSE(TilemapUtils::HasCollisionInRect(tilemap, eng::Rect(0, 0, 1.5f, 1.5f)));
    // This one spans x 1.5 to 2.5 and y 0.5 to 1.5, so it overlaps the full cell (2, 1).
    EXPECT_TRUE(TilemapUtils::HasCollisionInRect(tilemap, eng::Rect(1.5f, 0.5f, 1, 1)));
}

}  // namespace
}  // namespace tilemap::test
