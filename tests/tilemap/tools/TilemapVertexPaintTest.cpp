/*
 * Paints tile colours with a round brush and reads them back from the tilemap. In the plain mode a
 * cell takes one colour, decided by the distance from the brush centre to the cell's centre; in
 * the per-corner mode each of the four corners is measured by itself. The tests vary radius, blend
 * mode and falloff curve. The per-corner mode also leaves its last corner positions and colours
 * readable, and these show how far the walk went.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/Vector2.h"
#include "tests/tilemap/TilemapFixture.h"
#include "tilemap/tools/TilemapVertexPaint.h"

namespace tilemap::test {
namespace {

using eng::Color32;
using eng::Vector2;
using Mode = TileColorBlendMode;

// What an unpainted cell reads as, whether or not it holds a tile.
const Color32 kWhite(255, 255, 255, 255);

TEST_F(TilemapTest, VertexPaintPerCellAndPerCorner) {
    tilemap->SetTileData(0, 0, 0u);
    // The brush is centred on cell (0, 0), at distance 0. The nearest other cell centres are 1
    // away and the diagonal one 1.414, all beyond the radius of 0.5.
    TilemapVertexPaint::VertexPaint(tilemap, Vector2(0.5f, 0.5f), 0.5f, eng::Color(1, 0, 0, 1),
                                    Mode::AlphaBlending, false, nullptr);
    EXPECT_EQ(tilemap->GetTileColor(0, 0), TileColor32(Color32(255, 0, 0, 255)));
    for (const auto& [x, y] : std::vector<std::array<int, 2>>{{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}}) {
        EXPECT_EQ(tilemap->GetTileColor(x, y).c0, kWhite) << x << ", " << y;
    }

    // Per corner: the corners are 0.707 away, so the cell is blended with four clear corners.
    tilemap->SetTileData(5, 5, 0u);
    TilemapVertexPaint::VertexPaint(tilemap, Vector2(5.5f, 5.5f), 0.5f, eng::Color(1, 0, 0, 1),
                                    Mode::AlphaBlending, true, nullptr);
    const TileColor32 cell = tilemap->GetTileColor(5, 5);
    // A clear corner has alpha 0, and alpha blending with it leaves the white of the cell as it
    // was.
    EXPECT_EQ((std::array<Color32, 4>{cell.c0, cell.c1, cell.c2, cell.c3}),
              (std::array<Color32, 4>{kWhite, kWhite, kWhite, kWhite}));
    // The walk covers the cells of the brush's square up to (6, 6), the last one painted.
    EXPECT_EQ(TilemapVertexPaint::CornerPositions(),
              (std::array<Vector2, 4>{Vector2(6, 6), Vector2(7, 6), Vector2(6, 7), Vector2(7, 7)}));
    // These corners belong to cell (6, 6), outside the brush, so the colours left over are clear.
    EXPECT_EQ(TilemapVertexPaint::CornerColors()[0], Color32(0, 0, 0, 0));

    // A larger brush reaches the corners, each its own colour.
    TilemapVertexPaint::VertexPaint(tilemap, Vector2(5, 5), 1.0f, eng::Color(0, 0, 1, 1), Mode::None, true,
                                    nullptr);
    // Corner c0 lies at (5, 5), right under the brush centre, and c3 at (6, 6), beyond the radius
    // of 1. The two corners at exactly 1 are not checked.
    EXPECT_EQ(tilemap->GetTileColor(5, 5).c0, Color32(0, 0, 255, 255));
    EXPECT_EQ(tilemap->GetTileColor(5, 5).c3, kWhite) << "1.414 away";
}

TEST_F(TilemapTest, VertexPaintFalloffAndBlendMode) {
    tilemap->SetTileData(0, 0, 0u);
    // With the value 1 over the whole range the distance does not weaken the paint, so cells at
    // different distances would get the same alpha.
    const eng::AnimationCurve flat = eng::AnimationCurve::Constant(0, 1, 1);
    // The centre (1, 1) is the point where four cells meet; their centres are each 0.707 away,
    // well within 1.5.
    TilemapVertexPaint::VertexPaint(tilemap, Vector2(1, 1), 1.5f, eng::Color(1, 0, 0, 0.5f), Mode::None,
                                    false, &flat);
    for (const auto& [x, y] : std::vector<std::array<int, 2>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
        // 0.5 * 255 = 127.5 is cut to 127, not rounded up. Three of the four cells hold no tile
        // and take the colour all the same.
        EXPECT_EQ(tilemap->GetTileColor(x, y), TileColor32(Color32(255, 0, 0, 127))) << x << ", " << y;
    }
    EXPECT_EQ(tilemap->GetTileColor(2, 2).c0, kWhite) << "1.58 away";

    // A curve value above 1 is not clamped: 1 * 1.5 * 255 = 382.5 is cut to 382, and 382 - 256 =
    // 126 remains in the byte.
    const eng::AnimationCurve over = eng::AnimationCurve::Constant(0, 1, 1.5f);
    TilemapVertexPaint::VertexPaint(tilemap, Vector2(0.5f, 0.5f), 0.5f, eng::Color(1, 1, 1, 1), Mode::None,
                                    false, &over);
    EXPECT_EQ(tilemap->GetTileColor(0, 0).c0.a, 126) << "382 keeps its low 8 bits";

    // Cell (3, 0) was out of reach of the earlier strokes, so the multiplication starts from
    // white: half of 255, cut to 127, with alpha staying at 255.
    TilemapVertexPaint::VertexPaint(tilemap, Vector2(3.5f, 0.5f), 0.5f, eng::Color(0.5f, 0.5f, 0.5f, 1),
                                    Mode::Multiply, false, nullptr);
    EXPECT_EQ(tilemap->GetTileColor(3, 0), TileColor32(Color32(127, 127, 127, 255)));
}

}  // namespace
}  // namespace tilemap::test
