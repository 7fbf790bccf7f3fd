/*
 * Checks the value-level parts of the tilemap: packing and splitting of tile words, conversion
 * from cells to chunks and keys, collision shape transforms, and the text constants. A word holds
 * the tile id in its low 16 bits, the brush id in the next 12 and four flags on top. The shape
 * tests rely on the same flag bits as the word tests, so a change to the layout shows up in both.
 * Most cases need no engine world; only pixel snapping sets one up, for its tileset.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/ScriptableObject.h"
#include "engine/testing/TestWorld.h"
#include "tilemap/TileCollisionShape.h"
#include "tilemap/TileCoords.h"
#include "tilemap/TileDataFields.h"
#include "tilemap/TileFlags.h"
#include "tilemap/TilemapConstants.h"
#include "tilemap/brushes/TilesetBrush.h"
#include "tilemap/tileset/Tileset.h"

namespace tilemap {
namespace {

using eng::Vector2;

TEST(TileWords, SplitAndComposeWords) {
    // The empty word decodes to every bit set, except in TileDataFields, which reads no brush.
    EXPECT_EQ(Tileset::TileIdOf(0xFFFFFFFFu), 0xFFFF);
    // For the empty word this is the whole word and not 0xFFF, while TileDataFields reports brush
    // 0. Code that tests for "no brush" must know which of the two it asked.
    EXPECT_EQ(Tileset::BrushIdOf(0xFFFFFFFFu), 0xFFFFFFFFu);
    EXPECT_EQ(Tileset::FlagsOf(0xFFFFFFFFu), 0xF0000000u);
    EXPECT_EQ(Tileset::BrushIdOf(0x42340005u), 0x234u);
    EXPECT_EQ(TileDataFields(0xFFFFFFFFu).brushId, 0);
    EXPECT_EQ(TileDataFields(0xFFFFFFFFu).tileId, 0xFFFF);

    TileDataFields rotatedNothing;
    rotatedNothing.rotate90 = true;
    EXPECT_EQ(rotatedNothing.BuildData(), 0xFFFFFFFFu) << "no tile and no brush is the empty word";
    EXPECT_EQ(TileDataFields(0x10020005u).BuildData(), 0x00020005u) << "Refreshed does not survive a split";
    EXPECT_EQ(TileDataFields(0xE0020005u).BuildData(), 0xE0020005u);

    // Only the low 12 bits of the brush id fit, so 0x1234 is stored as 0x234. The dropped 1 would
    // otherwise fall on the Refreshed bit, and the 4 on top is the horizontal flip.
    EXPECT_EQ(TileData::Compose(5, 0x1234, TileFlags::FlipHorizontal), 0x42340005u);
    TileDataFields fields;
    fields.tileId = 5;
    fields.brushId = 0x1234;
    fields.flipHorizontal = true;
    // Both ways of building a word must mask the brush id alike.
    EXPECT_EQ(fields.BuildData(), 0x42340005u);
}

TEST(TileWords, ComposeTileFlags) {
    struct Row {
        std::uint32_t word, flags, expected;
    };
    // New flags act on top of those in the word. Two quarter turns make a half turn, which is both
    // flips: 0x2 with 0x2 gives 0xC. On a rotated cell the flips swap axes, as stored flips act
    // before the rotation: a horizontal flip sets 0x8 and a vertical one 0x4. Refreshed is added
    // to a plain word but has no effect on the rotated one.
    const std::vector<Row> rows = {
        {0x00000005u, TileData::kRotate90, 0x20000005u},
        {0x20000005u, TileData::kRotate90, 0xC0000005u},
        {0x20000005u, TileData::kFlipHorizontal, 0xA0000005u},
        {0x20000005u, TileData::kFlipVertical, 0x60000005u},
        {0x00000005u, TileData::kFlipHorizontal, 0x40000005u},
        {0x00000005u, TileData::kRefreshed, 0x10000005u},
        {0x20000005u, TileData::kRefreshed, 0x20000005u},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(TilesetBrush::ComposeTileFlags(row.word, row.flags), row.expected)
            << std::hex << row.word << " with " << row.flags;
    }
}

TEST(TileWords, LocalToGridFloorsWithBias) {
    const Vector2 unit(1.0f, 1.0f);
    EXPECT_EQ(LocalToGridX({2.0f, 0.0f}, unit), 2);
    // The bias absorbs float error just below a cell edge: -0.000001 counts as cell 0, while -0.5
    // still floors to -1.
    EXPECT_EQ(LocalToGridX({-0.000001f, 0.0f}, unit), 0);
    EXPECT_EQ(LocalToGridX({-0.5f, 0.0f}, unit), -1);
    // 1.99 / 0.5 = 3.98, which floors to 3.
    EXPECT_EQ(LocalToGridY({0.0f, 1.99f}, {0.5f, 0.5f}), 3);
}

TEST(TileWords, CellsChunksAndKeys) {
    struct Row {
        int gridX, gridY, chunkX, chunkY, localX, localY;
        std::uint32_t key;
        bool inRange;
    };
    // Division rounds down, also below zero: -61 = -2 * 60 + 59, so chunk -2 and local 59, where
    // truncation would give chunk -1. The key has the chunk's x in its low half and y in its high
    // half: cell (59, 60) is in chunk (0, 1) and gets 0x00010000.
    const std::vector<Row> rows = {
        {-1, -1, -1, -1, 59, 59, 0xFFFFFFFFu, true},         {-60, 0, -1, 0, 0, 0, 0x0000FFFFu, true},
        {-61, 0, -2, 0, 59, 0, 0x0000FFFEu, true},           {59, 60, 0, 1, 59, 0, 0x00010000u, true},
        {-1966080, 0, -32768, 0, 0, 0, 0x00008000u, true},   {1966079, 0, 32767, 0, 59, 0, 0x00007FFFu, true},
        {1966080, 0, 32768, 0, 0, 0, 0x00008000u, false},  // would share -1966080's key
        {0, -1966081, 0, -32769, 0, 59, 0x7FFF0000u, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "cell " << row.gridX << ", " << row.gridY);
        EXPECT_EQ(TileCoords::ChunkOf(row.gridX), row.chunkX);
        EXPECT_EQ(TileCoords::ChunkOf(row.gridY), row.chunkY);
        EXPECT_EQ(TileCoords::LocalOf(row.gridX), row.localX);
        EXPECT_EQ(TileCoords::LocalOf(row.gridY), row.localY);
        // The key is computed for cells out of range too, with the chunk cut to 16 bits: -32769
        // becomes 0x7FFF. Callers must ask IsCellInRange first, since the key itself shows no
        // error.
        EXPECT_EQ(TileCoords::ChunkKeyOfCell(row.gridX, row.gridY), row.key);
        EXPECT_EQ(TileCoords::IsCellInRange(row.gridX, row.gridY), row.inRange);
    }
}

// Returns a copy, so later transforms of the shape do not change it. The shape must have vertices,
// as the optional is read without a check.
std::vector<Vector2> Points(const TileCollisionShape& shape) { return *shape.vertices; }

TileCollisionShape Polygon(std::vector<Vector2> points) {
    TileCollisionShape shape;
    shape.shapeType = TileCollisionShapeType::Polygon;
    shape.vertices = std::move(points);
    return shape;
}

TEST(TileCollisionShapes, MirrorsAndRotations) {
    TileCollisionShape full = Polygon(TileCollisionShape::FullCellOutline());
    full.MirrorX();
    EXPECT_EQ(Points(full), TileCollisionShape::FullCellOutline()) << "mirrored and reversed: same order";

    TileCollisionShape triangle = Polygon({{0, 0}, {0, 1}, {1, 0}});
    triangle.RotateClockwise();
    // A clockwise turn maps (x, y) to (y, 1 - x) within the unit cell, so (0, 1) becomes (1, 1).
    // The order of the points is kept.
    EXPECT_EQ(Points(triangle), (std::vector<Vector2>{{0, 1}, {1, 1}, {0, 0}}));
    triangle.RotateCounterClockwise();
    EXPECT_EQ(Points(triangle), (std::vector<Vector2>{{0, 0}, {0, 1}, {1, 0}}));
}

TEST(TileCollisionShapes, UndoTileFlagsRestoresEveryFlagCombination) {
    // A lopsided outline, so that no flag combination maps it onto itself.
    const std::vector<Vector2> outline{{0.1f, 0.0f}, {0.0f, 0.7f}, {0.4f, 1.0f}, {1.0f, 0.2f}};
    for (std::uint32_t flags = 0; flags < 8; ++flags) {
        // Puts the three bits on rotate, horizontal and vertical flip: 5 becomes 0xA0000000,
        // rotate plus vertical flip. Refreshed, one bit lower, is not covered.
        const std::uint32_t word = 0x00000003u | (flags << 29);
        TileCollisionShape shape = Polygon(outline);
        shape.ApplyTileFlags(word);
        if (flags != 0) {
            // Without this check an apply and undo that both did nothing would pass.
            EXPECT_NE(Points(shape), outline) << std::hex << word;
        }
        shape.UndoTileFlags(word);
        const std::vector<Vector2> restored = Points(shape);
        // The sizes must match before the loop indexes both lists.
        ASSERT_EQ(restored.size(), outline.size());
        for (std::size_t i = 0; i < outline.size(); ++i) {
            EXPECT_EQ(restored[i], outline[i]) << std::hex << word << " point " << i;
        }
    }
    // Flags act in the order mirror x, mirror y, rotate.
    TileCollisionShape shape = Polygon({{0.25f, 0.0f}});
    // The mirror gives (0.75, 0) and the turn then (0, 0.25). In the other order the point would
    // end at (1, 0.75), so undoing has to run the steps backwards.
    shape.ApplyTileFlags(TileData::kFlipHorizontal | TileData::kRotate90);
    EXPECT_EQ(Points(shape), (std::vector<Vector2>{{0.0f, 0.25f}}));
}

TEST(TileCollisionShapes, CloneOutlineAndSnap) {
    TileCollisionShape missing;
    missing.shapeType = TileCollisionShapeType::Polygon;
    TileCollisionShape clone = missing.Clone();
    ASSERT_TRUE(clone.vertices.has_value());
    EXPECT_TRUE(clone.vertices->empty());
    ASSERT_TRUE(missing.vertices.has_value()) << "the source gets an empty array too";
    EXPECT_EQ(clone.shapeType, TileCollisionShapeType::Polygon);

    TileCollisionShape source = Polygon({{0, 0}, {1, 1}});
    TileCollisionShape copy = source.Clone();
    copy.MirrorX();
    EXPECT_EQ(Points(source), (std::vector<Vector2>{{0, 0}, {1, 1}})) << "the clone owns its points";

    TileCollisionShape none = Polygon({{0, 0}, {1, 1}});
    none.shapeType = TileCollisionShapeType::None;
    // The type decides, not the stored points: None has no outline even with vertices present. The
    // other cases return pointers without copying, to the shared full cell or to the shape's own
    // vertices, so the latter is valid only while those vertices live.
    EXPECT_EQ(none.GetOutline(), nullptr);
    TileCollisionShape full;
    full.shapeType = TileCollisionShapeType::FullCell;
    EXPECT_EQ(full.GetOutline(), &TileCollisionShape::FullCellOutline());
    EXPECT_EQ(source.GetOutline(), &*source.vertices);

    eng::test::TestWorld world;
    const eng::Ref<Tileset> tileset = eng::ScriptableObject::CreateInstance<Tileset>();
    tileset->tilePxSize = {16.0f, 16.0f};
    // Points are scaled by the 16 pixels of the tile, rounded and scaled back: 8 / 16 = 0.5.
    // Rounding 8.5 up would give 9 / 16 = 0.5625 instead.
    TileCollisionShape snapped = Polygon({{0.51f, 0.49f}, {0.53125f, 0.0f}});
    snapped.SnapVerticesToPixelGrid(*tileset);
    // 8.16 -> 8 and 7.84 -> 8; 8.5 rounds half to even -> 8.
    EXPECT_EQ(Points(snapped), (std::vector<Vector2>{{0.5f, 0.5f}, {0.5f, 0.0f}}));
    TileCollisionShape empty;
    empty.SnapVerticesToPixelGrid(*tileset);
    // Snapping leaves missing vertices missing, unlike Clone, which fills in an empty array.
    EXPECT_FALSE(empty.vertices.has_value());
}

// The texts are spelled out here instead of being taken from the constants, so any edit to a
// constant fails until this list is changed as well. The trailing spaces in some messages are part
// of the compared value.
TEST(TilemapConstantsTest, StoredLiteralsKeepTheirValues) {
    EXPECT_EQ(TilemapConstants::kChunkNameSeparator, "_");
    EXPECT_EQ(TilemapConstants::kDefaultSortingLayerName, "Default");
    EXPECT_EQ(TilemapConstants::kChunkMeshSuffix, "_mesh");
    EXPECT_EQ(TilemapConstants::kChunkColliderMeshSuffix, "_colmesh");
    EXPECT_EQ(TilemapConstants::kPixelSnapMaterialSuffix, "_pixelSnap");
    EXPECT_EQ(TilemapConstants::kPixelSnapProperty, "PixelSnap");
    EXPECT_EQ(TilemapConstants::kPixelSnapKeyword, "PIXELSNAP_ON");
    EXPECT_EQ(TilemapConstants::kColorProperty, "_Color");
    EXPECT_EQ(TilemapConstants::kMainTexProperty, "_MainTex");
    EXPECT_EQ(TilemapConstants::kUndoRedoCommand, "UndoRedoPerformed");
    EXPECT_EQ(TilemapConstants::kDuplicateCommand, "Duplicate");
    EXPECT_EQ(TilemapConstants::kWarnInvalidDimensions, "TilemapChunk: invalid dimensions ");
    EXPECT_EQ(TilemapConstants::kWarnMultipleMaterials,
              "TilemapChunk: the renderer has more than one material; only the first is kept");
    EXPECT_EQ(TilemapConstants::kWarnCellOutOfRange, "GridweaveTilemap: cell out of the tilemap's range ");
    EXPECT_EQ(TilemapConstants::kWarnNonFinitePosition, "GridweaveTilemap: position is not finite ");
    EXPECT_EQ(TilemapConstants::kTilePrefabCreationMessage, "OnTilePrefabCreation");
    EXPECT_EQ(TilemapConstants::kTilePrefabMeshName, "TilePrefabMesh");
    EXPECT_EQ(TilemapConstants::kTileSpriteKeySeparator, "_");
    EXPECT_EQ(TilemapConstants::kGroupSelectedLayerMessage, "OnGroupSelectedLayerGizmos");
    EXPECT_EQ(TilemapConstants::kErrorRenderSize, "TilemapUtils: the map cannot be rendered at ");
}

}  // namespace
}  // namespace tilemap
