/*
 * Checks tile colours from the blend arithmetic up to the vertex colours of the mesh. The plain
 * tests cover TileColor32 alone, as one colour or four corners. The fixture tests then write
 * through a chunk, which makes its colour list on the first write, and through the tilemap, which
 * adds bounds and range checks. The last test runs UpdateMesh after a colour write and expects new
 * vertex colours while the cell word and the vertices stay as they were.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/math/Color32.h"
#include "engine/math/Random.h"
#include "engine/math/Vector2.h"
#include "tests/tilemap/brushes/BrushFixture.h"
#include "tilemap/brushes/RandomBrush.h"
#include "tilemap/chunk/TileColor32.h"

namespace tilemap::test {
namespace {

using eng::Color32;
using Mode = TileColorBlendMode;

// Four different colours, so a swapped corner shows up in any comparison that uses them as the
// corners of one cell.
const Color32 kWhite(255, 255, 255, 255), kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255);

TEST(TileColors, BlendModes) {
    struct Case {
        Color32 dst, src;
        Mode mode;
        Color32 expected;
    };
    // The source alpha of 128 gives the blended result a weight of 128/255 and the old colour
    // 127/255. The destination alpha of 200 should come through the arithmetic modes unchanged.
    const Color32 base(200, 100, 50, 200), src(100, 60, 90, 128);
    // Each product is truncated on its own. In the Multiply case green is 100 * 127 / 255 = 49
    // plus 100 * 60 / 255 = 23, weighted to 23 * 128 / 255 = 11, giving 60; rounding once at the
    // end would give 62. Divide caps its quotient first: red 200 * 255 / 100 = 510 becomes 255,
    // then 128 + 99 = 227. None and the unknown mode 7 return the source.
    const std::vector<Case> cases = {
        {kWhite, Color32(255, 0, 0, 128), Mode::AlphaBlending, Color32(255, 127, 127, 255)},
        {base, Color32(1, 2, 3, 255), Mode::AlphaBlending, Color32(1, 2, 3, 255)},  // opaque: the source
        {Color32(100, 100, 100, 100), Color32(200, 200, 200, 255), Mode::Additive,
         Color32(255, 255, 255, 100)},
        {Color32(200, 100, 50, 255), Color32(128, 128, 128, 255), Mode::Multiply, Color32(100, 50, 25, 255)},
        {base, src, Mode::Subtractive, Color32(150, 70, 5, 200)},
        {base, src, Mode::Multiply, Color32(138, 60, 32, 200)},
        {base, src, Mode::Divide, Color32(227, 177, 94, 200)},
        {base, Color32(255, 255, 255, 255), Mode::Subtractive, Color32(0, 0, 0, 200)},  // floors at 0
        {base, src, Mode::None, src},
        {base, src, static_cast<Mode>(7), src},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TileColor32::BlendColor32(c.dst, c.src, c.mode), c.expected) << static_cast<int>(c.mode);
    }
    // A fully clear source leaves the destination alone whatever the mode, even for mode 7, which
    // otherwise returns the source.
    for (const int mode : {-1, 0, 1, 2, 3, 4, 7}) {
        EXPECT_EQ(TileColor32::BlendColor32(base, Color32(0, 0, 0, 0), static_cast<Mode>(mode)), base)
            << mode;
    }
    EXPECT_TRUE(TileColor32::IsClear(Color32(0, 0, 0, 0)));
    EXPECT_FALSE(TileColor32::IsClear(Color32(0, 0, 0, 1)));

    const TileColor32 single =
        TileColor32::Blend(TileColor32(kWhite), TileColor32(Color32(255, 0, 0, 128)), Mode::AlphaBlending);
    EXPECT_EQ(single, TileColor32(Color32(255, 127, 127, 255)));
    EXPECT_TRUE(single.singleColor);
    // One operand with four corners is enough to make the result four-cornered. Multiplying by
    // opaque white leaves each corner as it was.
    const TileColor32 corners =
        TileColor32::Blend(TileColor32(kRed, kGreen, kBlue, kWhite), TileColor32(kWhite), Mode::Multiply);
    EXPECT_EQ(corners, TileColor32(kRed, kGreen, kBlue, kWhite));
    EXPECT_FALSE(corners.singleColor);
}

TEST(TileColors, TextForms) {
    EXPECT_EQ(TileColor32(Color32(255, 0, 0, 128)).ToString(), "RGBA(255, 0, 0, 128)");
    EXPECT_EQ(TileColor32(kRed, kGreen, kBlue, kWhite).ToString(),
              "TileColor32(RGBA(255, 0, 0, 255), RGBA(0, 255, 0, 255), RGBA(0, 0, 255, 255), "
              "RGBA(255, 255, 255, 255))");
}

class TileColorWriteTest : public BrushTest {
protected:
    // Passes true because some tests need the chunk before any tile has been set in it.
    TilemapChunk& Chunk() { return *tilemap->GetOrCreateTileChunk(0, 0, true); }
};

TEST_F(TileColorWriteTest, ChunkWritesFillWhiteFirstAndStayInsideTheBlock) {
    TilemapChunk& chunk = Chunk();
    // No colour list exists yet, so a cell inside reads as white and a cell outside the block as
    // the default colour.
    EXPECT_EQ(chunk.GetTileColor(0, 0), TileColor32::White());
    EXPECT_EQ(chunk.GetTileColor(-1, 0), TileColor32::Default());
    // Cleared by hand so that the check below proves the write itself raised the flag.
    chunk.needsUpdateColors = false;

    // The half-transparent red blends over the white fill, not over an empty colour: green is 255
    // * 127 / 255 = 127.
    chunk.SetTileColor(1, 2, TileColor32(Color32(255, 0, 0, 128)), Mode::AlphaBlending);
    ASSERT_TRUE(chunk.tileColorList);
    EXPECT_EQ(chunk.tileColorList->size(), 3600u);
    EXPECT_EQ(chunk.GetTileColor(1, 2), TileColor32(Color32(255, 127, 127, 255)));
    EXPECT_EQ(chunk.GetTileColor(0, 0), TileColor32(kWhite)) << "every other cell a white single colour";
    EXPECT_TRUE(chunk.needsUpdateColors);

    chunk.SetTileColor(1, 2, Color32(10, 20, 30, 40));
    EXPECT_EQ(chunk.GetTileColor(1, 2), TileColor32(Color32(10, 20, 30, 40))) << "replaced as given";
    // One cell past the left, right and top edges. An index of x + 60 * y without a range check
    // would turn (60, 0) into cell (0, 1).
    for (const auto& [x, y] : std::vector<std::array<int, 2>>{{-1, 0}, {60, 0}, {0, 60}}) {
        chunk.SetTileColor(x, y, kRed);
        chunk.SetTileColor(x, y, TileColor32(kRed), Mode::None);
    }
    EXPECT_EQ(chunk.tileColorList->size(), 3600u);

    // Local positions truncate toward zero, as the chunk's word forms do.
    chunk.SetTileColor(eng::Vector2(2.9f, 0.5f), kGreen);
    EXPECT_EQ(chunk.GetTileColor(2, 0), TileColor32(kGreen));
    EXPECT_EQ(chunk.GetTileColor(eng::Vector2(2.1f, 0.99f)), TileColor32(kGreen));
    chunk.SetTileColor(eng::Vector2(-0.5f, 0.0f), TileColor32(kBlue), Mode::None);
    EXPECT_EQ(chunk.GetTileColor(0, 0), TileColor32(kBlue)) << "-0.5 truncates to cell 0";
    // The count is taken just before the NaN write, so exactly one new warning has to come from
    // it. The infinite position below is a read and simply yields the default.
    const int warnings = world.log().Count(eng::LogType::Warning);
    chunk.SetTileColor(eng::Vector2(std::numeric_limits<float>::quiet_NaN(), 0.0f), kRed);
    EXPECT_EQ(world.log().Count(eng::LogType::Warning), warnings + 1);
    EXPECT_EQ(chunk.GetTileColor(eng::Vector2(std::numeric_limits<float>::infinity(), 0.0f)),
              TileColor32::Default());

    // A block resized after its colours were set: the new cells are white and writable.
    chunk.SetDimensions(100, 100);
    // The list still has 3600 entries when this write arrives and has to grow to 100 * 100 before
    // it can be indexed.
    chunk.SetTileColor(99, 99, kRed);
    EXPECT_EQ(chunk.tileColorList->size(), 10000u);
    EXPECT_EQ(chunk.GetTileColor(99, 99), TileColor32(kRed));
    EXPECT_EQ(chunk.GetTileColor(98, 99), TileColor32(kWhite));
}

TEST_F(TileColorWriteTest, TilemapWritesFollowTheBounds) {
    std::vector<std::array<int, 2>> changes;
    // Records every change event. The list should stay empty to the end, as colour writes aren't
    // tile changes.
    tilemap->OnTileChanged += [&](eng::Ref<GridweaveTilemap>, int x, int y, std::uint32_t) {
        changes.push_back({x, y});
    };
    tilemap->SetTileColor(70, -3, kRed, Mode::None);
    EXPECT_EQ(tilemap->GetTileColor(70, -3), TileColor32(kRed));
    // Tilemap positions round down, so y = -2.5 is row -3; the chunk's local positions above
    // truncate toward zero instead.
    EXPECT_EQ(tilemap->GetTileColor(eng::Vector2(70.5f, -2.5f)), TileColor32(kRed));
    tilemap->SetTileColor(eng::Vector2(71.5f, -2.5f), TileColor32(kRed, kGreen, kBlue, kWhite), Mode::None);
    EXPECT_EQ(tilemap->GetTileColor(71, -3), TileColor32(kRed, kGreen, kBlue, kWhite));
    EXPECT_EQ((std::array<int, 4>{tilemap->MinGridX(), tilemap->MinGridY(), tilemap->MaxGridX(),
                                  tilemap->MaxGridY()}),
              (std::array<int, 4>{0, 0, 0, 0}))
        << "colour writes do not grow the bounds";

    // With growing off, the bounds of 0 to 0 decide: (5, 5) is dropped and (0, 0) is written.
    tilemap->SetAutoGrowBounds(false);
    tilemap->SetTileColor(5, 5, kBlue, Mode::None);
    EXPECT_TRUE(changes.empty());
    EXPECT_FALSE(Chunk().tileColorList) << "outside the bounds nothing is written";
    tilemap->SetTileColor(0, 0, kBlue, Mode::None);
    EXPECT_EQ(tilemap->GetTileColor(0, 0), TileColor32(kBlue));
    EXPECT_TRUE(changes.empty());

    const int warnings = world.log().Count(eng::LogType::Warning);
    // A grid position that is far out of range and a position that is not a number each log one
    // warning, even with growing off.
    tilemap->SetTileColor(3000000, 0, kRed, Mode::None);
    tilemap->SetTileColor(eng::Vector2(std::numeric_limits<float>::quiet_NaN(), 0), kRed, Mode::None);
    EXPECT_EQ(world.log().Count(eng::LogType::Warning), warnings + 2);
}

TEST_F(TileColorWriteTest, ColourOnlyUpdateKeepsARandomCellAndItsGeometry) {
    const eng::Ref<RandomBrush> brush = Add<RandomBrush>();
    brush->RandomTileList = {{TileData::Compose(1, 0, {}), 1}, {TileData::Compose(2, 0, {}), 1}};
    // A second, plain cell that never gets a colour, to show what the mesh gives its vertices once
    // the chunk has a colour list.
    tilemap->SetTileData(1, 0, TileData::Compose(5, 0, {}));
    {
        // Fixes the draw to the first list entry, tile 1, and ends with the block so that the
        // later source takes over.
        const eng::Random::ScopedRawSource draws(std::vector<std::uint32_t>{0});
        Paint({{0, 0}}, 1);
    }
    const std::uint32_t word = tilemap->GetTileData(0, 0);
    ASSERT_EQ(word, TileData::Compose(1, 1, TileFlags::Refreshed));
    eng::Mesh& mesh = *Chunk().MeshFilter()->sharedMesh();
    const std::vector<eng::Vector3> vertices = mesh.vertices();
    EXPECT_TRUE(mesh.colors32().empty());

    // Stays in force to the end of the test, so a refresh by mistake would turn the cell into tile
    // 2 and fail the word check.
    const eng::Random::ScopedRawSource later(std::vector<std::uint32_t>{8388607});  // would draw tile 2
    tilemap->SetTileColor(0, 0, TileColor32(kRed, kGreen, kBlue, kWhite), Mode::None);
    tilemap->UpdateMesh();
    EXPECT_EQ(tilemap->GetTileData(0, 0), word) << "no new draw";
    EXPECT_EQ(mesh.vertices(), vertices);
    // Four colours per cell in cell order: the corners of cell 0 as given, then four whites for
    // cell 1.
    std::vector<Color32> expected = {kRed, kGreen, kBlue, kWhite};
    expected.insert(expected.end(), 4, kWhite);
    EXPECT_EQ(mesh.colors32(), expected);

    // Dropping the colours empties the mesh's colour array again and leaves the geometry in place.
    Chunk().ClearColors();
    tilemap->UpdateMesh();
    EXPECT_TRUE(mesh.colors32().empty());
    EXPECT_EQ(mesh.vertices(), vertices);
}

}  // namespace
}  // namespace tilemap::test
