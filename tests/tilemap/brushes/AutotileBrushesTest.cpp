/*
 * Tests the brushes that choose tiles from a cell's neighbours, either as one whole tile or as
 * four quarters taken from different tiles. Most tests number the lookup tables with FillTable, so
 * a tile id minus its base reveals which entry was chosen, then paint a shape and read back the
 * stored tile and the quarters. Painting only clears a neighbour's Refreshed flag, and the choice
 * itself is made in UpdateMesh, so cells written directly need that call before they are read.
 * Further tests follow links to other brushes, collider outlines built from quarters, and
 * refreshes across a chunk border.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "tests/tilemap/brushes/BrushFixture.h"
#include "tilemap/brushes/AnimatedBrush.h"
#include "tilemap/brushes/EightNeighbourBrush.h"
#include "tilemap/brushes/FourNeighbourBrush.h"
#include "tilemap/brushes/FourNeighbourCornerBrush.h"
#include "tilemap/brushes/FourTileCornerBrush.h"

namespace tilemap::test {
namespace {

using eng::Vector2;
using Cells = std::vector<std::array<int, 2>>;

// Packs a cell word with the tile id in the low 16 bits and the brush id from bit 16 up, so
// W(0xFFFF, 1) is the 0x0001FFFF some tests write out.
constexpr std::uint32_t W(int tileId, int brushId, TileFlags flags = TileFlags::None) {
    return TileData::Compose(tileId, brushId, flags);
}

TEST_F(BrushTest, FourNeighbourBrushPicksTheEntryOfItsSideMask) {
    Add<TilesetBrush>();
    Add<TilesetBrush>();
    const eng::Ref<FourNeighbourBrush> brush = Add<FourNeighbourBrush>();
    ASSERT_EQ(IdOf(brush), 3);
    FillTable(brush->neighbourTiles, 100);
    EXPECT_EQ(brush->PreviewTileData(), 100u);

    tilemap->SetTileData(0, 0, 0x0003FFFFu);
    tilemap->UpdateMesh();
    EXPECT_EQ(tilemap->GetTileData(0, 0), 0x10030000u + 100u) << "own brush id kept, Refreshed set";

    // The side mask is N = 1, E = 2, S = 4, W = 8. In the run of three the left cell has only E
    // (2), the middle one E and W (10) and the right one only W (8). The shapes are kept apart so
    // that they do not count as each other's neighbours.
    Paint(Block(10, 0, 3, 1), 3);
    EXPECT_EQ(TileAt(10, 0), 102);
    EXPECT_EQ(TileAt(11, 0), 110);
    EXPECT_EQ(TileAt(12, 0), 108);
    Paint(Block(20, 0, 3, 3), 3);
    EXPECT_EQ(TileAt(21, 1), 115);
    EXPECT_EQ(TileAt(21, 2), 100 + 14) << "E, S and W";
    EXPECT_EQ(TileAt(20, 0), 100 + 3) << "N and E";
    EXPECT_FALSE(Quarters(*brush, 21, 1)) << "always a whole tile";
}

// One painted shape and the cell looked at in it. The quarters run bottom-left, bottom-right,
// top-left, top-right.
struct CornerCase {
    std::string what;
    Cells cells;
    std::array<int, 2> cell;
    int tile;
    std::vector<int> quarters;  // empty: drawn whole
};

TEST_F(BrushTest, CornerBrushComposesCellsNoBlockTileFits) {
    const eng::Ref<FourNeighbourCornerBrush> brush = Add<FourNeighbourCornerBrush>();
    FillTable(brush->neighbourTiles, 100);
    FillTable(brush->innerCornerTiles, 200);
    // Entry 6, E and S, is the top-left corner of a block.
    EXPECT_EQ(brush->PreviewTileData(), 106u);
    const auto blockWithout = [](int x0, const Cells& holes) {
        Cells cells;
        for (const auto& c : Block(x0, 0, 3, 3))
            if (std::find(holes.begin(), holes.end(), c) == holes.end()) cells.push_back(c);
        return cells;
    };
    // A quarter comes from the block tile that looks right in that corner: an isolated cell takes
    // 3, 9, 6 and 12, the four corners of a block. Inner corner entries 0 to 3 stand for a hole at
    // NE, NW, SE and SW. With holes at NE and SW, the bottom-left quarter shows 203 and the
    // top-right 200, and the other two come from 201 and 202, whose holes lie elsewhere. The tile
    // column is the stored id, which need not match any quarter.
    const std::vector<CornerCase> cases = {
        {"isolated", {{0, 0}}, {0, 0}, 100, {103, 109, 106, 112}},
        {"centre of a filled block", Block(10, 0, 3, 3), {11, 1}, 115, {}},
        {"filled but NE", blockWithout(20, {{22, 2}}), {21, 1}, 200, {}},
        {"filled but NE and SW", blockWithout(30, {{32, 2}, {30, 0}}), {31, 1}, 203, {203, 201, 202, 200}},
        {"N, NE, E and S", {{41, 1}, {41, 2}, {42, 2}, {42, 1}, {41, 0}}, {41, 1}, 107, {107, 202, 107, 107}},
        {"a horizontal run", Block(50, 0, 3, 1), {51, 0}, 110, {111, 111, 114, 114}},
        {"bottom-left corner of a block", Block(10, 0, 3, 3), {10, 0}, 103, {}},
    };
    // All shapes are painted before any is checked, so the quad count below covers them together;
    // the block listed twice covers the same cells and counts once.
    for (const CornerCase& c : cases) Paint(c.cells, 1);
    for (const CornerCase& c : cases) {
        const auto [x, y] = c.cell;
        EXPECT_EQ(TileAt(x, y), c.tile) << c.what;
        EXPECT_EQ(tilemap->GetTileData(x, y) & 0xFFFF0000u, 0x10010000u) << c.what;
        EXPECT_EQ(QuarterIds(*brush, x, y), c.quarters) << c.what;
    }
    // Whole-tile cells draw one quad, composed ones four.
    EXPECT_EQ(ChunkAt(0, 0).MeshFilter()->sharedMesh()->vertices().size() / 4,
              4u + 9u + 8u + (6u + 4u) + (3u + 4u + 4u) + 12u);
}

TEST_F(BrushTest, CornerBrushRegistersAnimatedQuarters) {
    const eng::Ref<FourNeighbourCornerBrush> brush = Add<FourNeighbourCornerBrush>();
    const eng::Ref<AnimatedBrush> anim = Add<AnimatedBrush>();
    anim->animFrames = {{W(1, 0), {}}, {W(2, 0), {}}};
    FillTable(brush->neighbourTiles, 100);
    brush->neighbourTiles[6] = W(0, IdOf(anim));  // the top-left quarter of an isolated cell
    // A plain tile drawn before the composed cell, so that the vertex index under test does not
    // start at 0.
    tilemap->SetTileData(3, 0, W(0, 0));
    Paint({{5, 0}}, 1);

    const std::vector<TilemapChunk::AnimatedTileEntry>& entries = ChunkAt(0, 0).animatedTiles;
    ASSERT_EQ(entries.size(), 1u);
    // Quads take 4 vertices: the plain tile uses 0 to 3, quarters 0 and 1 use 4 to 11, and the
    // animated quarter starts at 12.
    EXPECT_EQ(entries[0].vertexIndex, 4 + 4 * 2) << "after the plain tile's quad, quarter 2";
    EXPECT_EQ(entries[0].subtileIndex, 2);
    EXPECT_TRUE(entries[0].brush.SameObject(anim));
    const std::optional<std::vector<std::uint32_t>> quarters = Quarters(*brush, 5, 0);
    ASSERT_TRUE(quarters);
    EXPECT_EQ((*quarters)[2], W(1, IdOf(anim))) << "the linked refresh wrote frame 0";
}

TEST_F(BrushTest, CornerBrushNestedInACornerBrushKeepsItsOwnClassification) {
    const eng::Ref<FourNeighbourCornerBrush> outer = Add<FourNeighbourCornerBrush>();
    const eng::Ref<FourNeighbourCornerBrush> inner = Add<FourNeighbourCornerBrush>();
    FillTable(outer->neighbourTiles, 100);
    FillTable(outer->innerCornerTiles, 200);
    FillTable(inner->neighbourTiles, 100);
    // Every side entry links to the inner brush, which sees no neighbours of its own here.
    for (std::uint32_t& entry : outer->neighbourTiles) entry |= W(0, 2);
    // The shape whose middle cell has mask 7 with SE open. Refreshing a linked quarter runs the
    // inner brush in the middle of the outer one's work; a classification shared by both could be
    // overwritten there, and quarter 1 would lose its 202.
    Paint({{1, 1}, {1, 2}, {2, 2}, {2, 1}, {1, 0}}, 1);
    // Quarters of t7, each refreshed by the inner brush to its isolated tile, and the concave corner in
    // quarter 1 from the outer brush's own classification.
    EXPECT_EQ(QuarterIds(*outer, 1, 1), (std::vector<int>{100, 202, 100, 100}));
}

TEST_F(BrushTest, EightNeighbourMasksAndTheirSlots) {
    const eng::Ref<EightNeighbourBrush> brush = Add<EightNeighbourBrush>();
    FillTable(brush->neighbourTiles, 100);
    // Offsets of the mask bits N, NE, E, SE, S, SW, W, NW.
    constexpr std::array<std::array<int, 2>, 8> kDirs = {
        {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}}};
    // Computes the expected mask independently of the brush. N and NE without E gives 1, as the
    // diagonal is dropped, while N, NE and E gives 7. The modulo lets NW, bit 7, check W and then
    // wrap round to N.
    const auto maskOf = [](int set) {
        const auto has = [set](int bit) { return (set >> bit & 1) != 0; };
        int mask = 0;
        for (int bit = 0; bit < 8; bit += 2) {
            if (has(bit)) mask |= 1 << bit;
            // A diagonal counts only with both side neighbours beside it.
            if (has(bit + 1) && has(bit) && has((bit + 2) % 8)) mask |= 1 << (bit + 1);
        }
        return mask;
    };
    // Every neighbour set around its own centre, 4 cells apart (across a chunk border too).
    for (int set = 0; set < 256; ++set) {
        // A centre and its neighbours fill 3 x 3 cells, so a pitch of 4 leaves one empty row or
        // column between patterns. Set 255 sits at (61, 61), beyond the border at 60.
        const int cx = 4 * (set % 16) + 1, cy = 4 * (set / 16) + 1;
        tilemap->SetTileData(cx, cy, W(0xFFFF, 1));
        for (int bit = 0; bit < 8; ++bit)
            if ((set >> bit & 1) != 0)
                tilemap->SetTileData(cx + kDirs[bit][0], cy + kDirs[bit][1], W(0xFFFF, 1));
    }
    // One refresh after all writes, when each centre has its full set of neighbours.
    tilemap->UpdateMesh();
    const std::array<int, 49>& table = EightNeighbourBrush::MaskTable();
    std::set<int> reachable;
    for (int set = 0; set < 256; ++set) {
        const int mask = maskOf(set);
        reachable.insert(mask);
        const int slot = static_cast<int>(std::find(table.begin(), table.end(), mask) - table.begin());
        ASSERT_LT(slot, 49) << "mask " << mask;
        EXPECT_EQ(TileAt(4 * (set % 16) + 1, 4 * (set / 16) + 1), 100 + slot) << "neighbours " << set;
    }
    // The 256 neighbour sets collapse to 47 masks. With 49 slots, the last two are left over and
    // hold -1, which no mask can equal.
    EXPECT_EQ(reachable.size(), 47u);
    for (const int mask : reachable) EXPECT_EQ(std::count(table.begin(), table.end(), mask), 1) << mask;
    EXPECT_EQ(table[47], -1);
    EXPECT_EQ(table[48], -1);
    EXPECT_EQ(EightNeighbourBrush::SlotOf(5), 3) << "N and E without NE";
    EXPECT_EQ(EightNeighbourBrush::SlotOf(255), 46);
    EXPECT_EQ(EightNeighbourBrush::SlotOf(2), -1) << "a diagonal alone cannot occur";
}

TEST_F(BrushTest, FourTileCornerBrushShowsOuterOrInsideQuarters) {
    EXPECT_EQ(eng::ScriptableObject::CreateInstance<FourTileCornerBrush>()->neighbourTiles,
              (std::array<std::uint32_t, 4>{0, 1, 2, 3}));
    const eng::Ref<FourTileCornerBrush> brush = Add<FourTileCornerBrush>();
    // Entry q is the outer tile of quarter q. Where the cell continues diagonally past a quarter,
    // the quarter takes the opposite entry 3 - q: the centre of the block shows 13, 12, 11, 10,
    // and its bottom-left cell changes only quarter 3, from 13 to 10.
    brush->neighbourTiles = {10, 11, 12, 13};
    Paint({{0, 0}}, 1);
    Paint(Block(10, 0, 3, 3), 1);
    Paint(Block(20, 0, 2, 1), 1);
    EXPECT_EQ(QuarterIds(*brush, 0, 0), (std::vector<int>{10, 11, 12, 13}));
    EXPECT_EQ(QuarterIds(*brush, 11, 1), (std::vector<int>{13, 12, 11, 10}));
    EXPECT_EQ(QuarterIds(*brush, 10, 0), (std::vector<int>{10, 11, 12, 10})) << "only NE is inside";
    EXPECT_EQ(QuarterIds(*brush, 20, 0), (std::vector<int>{10, 11, 12, 13})) << "no diagonals";

    // One empty entry makes the brush give up the quarters altogether: the cell is drawn whole
    // with entry 0, tile 10, and keeps its own flip.
    brush->neighbourTiles[3] = TileData::kEmpty;
    tilemap->SetTileData(30, 0, W(0xFFFF, 1, TileFlags::FlipHorizontal));
    tilemap->UpdateMesh();
    EXPECT_FALSE(Quarters(*brush, 30, 0));
    EXPECT_EQ(tilemap->GetTileData(30, 0), W(10, 1, TileFlags::FlipHorizontal | TileFlags::Refreshed));
}

TEST_F(BrushTest, MergedColliderSegmentsClipEachQuarterShape) {
    const eng::Ref<FourNeighbourCornerBrush> brush = Add<FourNeighbourCornerBrush>();
    FillTable(brush->neighbourTiles, 100);
    Paint({{0, 0}}, 1);
    Paint(Block(10, 0, 3, 3), 1);
    // Points are read in pairs, two per segment, in cell units from 0 to 1. Each quarter clips its
    // own tile's outline to its half-by-half square, which leaves the two outer edges and no lines
    // along the inner cuts.
    const std::vector<Vector2> expected = {
        {0, 0},    {0, 0.5f}, {0.5f, 0}, {0, 0},     // quarter 0
        {1, 0.5f}, {1, 0},    {1, 0},    {0.5f, 0},  // quarter 1
        {0, 0.5f}, {0, 1},    {0, 1},    {0.5f, 1},  // quarter 2
        {0.5f, 1}, {1, 1},    {1, 1},    {1, 0.5f},  // quarter 3
    };
    EXPECT_EQ(brush->GetMergedSubtileColliderVertices(tilemap, 0, 0, tilemap->GetTileData(0, 0)), expected);
    EXPECT_TRUE(brush->GetMergedSubtileColliderVertices(tilemap, 11, 1, tilemap->GetTileData(11, 1)).empty())
        << "a whole tile has none";

    // A quarter tile without a shape adds nothing; a mirrored one is clipped as mirrored.
    tileset->tiles[109].collisionShape.shapeType = TileCollisionShapeType::None;
    tileset->tiles[103].collisionShape.shapeType = TileCollisionShapeType::Polygon;
    tileset->tiles[103].collisionShape.vertices = std::vector<Vector2>{{0, 0}, {0, 1}, {1, 0}};
    brush->neighbourTiles[3] |= W(0, 0, TileFlags::FlipHorizontal);
    const std::vector<Vector2> points =
        brush->GetMergedSubtileColliderVertices(tilemap, 0, 0, tilemap->GetTileData(0, 0));
    // Sixteen points less the four of quarter 1.
    ASSERT_EQ(points.size(), 12u);
    // Mirrored: (1, 0), (1, 1), (0, 0) reversed, so the edges (0,0)-(1,1), (1,1)-(1,0), (1,0)-(0,0);
    // inside the bottom-left quarter only the diagonal and the bottom edge remain.
    EXPECT_EQ(std::vector<Vector2>(points.begin(), points.begin() + 4),
              (std::vector<Vector2>{{0, 0}, {0.5f, 0.5f}, {0.5f, 0}, {0, 0}}));
    // Quarters 2 and 3 are unchanged. They start at point 8 in the full list and move up to 4 now
    // that quarter 1 is gone.
    EXPECT_EQ(std::vector<Vector2>(points.begin() + 4, points.end()),
              std::vector<Vector2>(expected.begin() + 8, expected.end()));
}

TEST_F(BrushTest, NeighbourRefreshAcrossAChunkBorderWithARealBrush) {
    const eng::Ref<FourNeighbourBrush> brush = Add<FourNeighbourBrush>();
    // With base 0 the tile id is the side mask itself, so the low digit of a stored word can be
    // read as the neighbours found.
    FillTable(brush->neighbourTiles, 0);
    // Column 59 is the last of its chunk and 60 the first of the next, so the two cells are
    // neighbours held by different chunks.
    tilemap->SetTileData(59, 0, 0x0001FFFFu);
    tilemap->UpdateMesh();
    EXPECT_EQ(tilemap->GetTileData(59, 0), 0x10010000u);

    std::vector<std::array<std::uint32_t, 3>> changes;
    tilemap->OnTileChanged += [&](eng::Ref<GridweaveTilemap>, int x, int y, std::uint32_t word) {
        changes.push_back({static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), word});
    };
    tilemap->SetTileData(60, 0, 0x0001FFFFu);
    // The neighbour is reported first, with Refreshed cleared and its tile unchanged, and then the
    // painted cell. Comparing before UpdateMesh keeps the words written by the refresh out of the
    // list.
    EXPECT_EQ(changes,
              (std::vector<std::array<std::uint32_t, 3>>{{59, 0, 0x00010000u}, {60, 0, 0x0001FFFFu}}));
    tilemap->UpdateMesh();
    // Across the border the left cell now finds E (2) and the right one W (8).
    EXPECT_EQ(tilemap->GetTileData(59, 0), 0x10010002u);
    EXPECT_EQ(tilemap->GetTileData(60, 0), 0x10010008u);

    tilemap->Erase(60, 0);
    tilemap->UpdateMesh();
    EXPECT_EQ(tilemap->GetOrCreateTileChunk(60, 0, false), nullptr) << "the emptied chunk is destroyed";
    // Erasing must also reach over the border: the left cell loses E and returns to mask 0.
    EXPECT_EQ(tilemap->GetTileData(59, 0), 0x10010000u);
    // The bounds do not shrink with the erased cell: the maximum stays at 60, and the minimum is 0
    // although nothing was painted there.
    EXPECT_EQ((std::array<int, 4>{tilemap->MinGridX(), tilemap->MinGridY(), tilemap->MaxGridX(),
                                  tilemap->MaxGridY()}),
              (std::array<int, 4>{0, 0, 60, 0}));
}

}  // namespace
}  // namespace tilemap::test
