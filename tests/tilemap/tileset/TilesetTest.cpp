/*
 * Exercises a tileset from slicing its atlas to choosing tiles in the palette. The fixture slices
 * a small atlas, and the tests then change the slice settings, register brushes, edit groups and
 * views, or select something and read the state back. Brushes and tiles are often written straight
 * into the public lists to reach states that the methods would refuse or to bypass their
 * bookkeeping. That makes the order of calls matter: brush lookups are remembered, and reading a
 * selection can repair what is stored.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/ScriptableObject.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/TestWorld.h"
#include "tilemap/TilemapConstants.h"
#include "tilemap/brushes/TilesetBrush.h"
#include "tilemap/tileset/Tileset.h"

namespace tilemap::test {
namespace {

using eng::Vector2;

// Adds nothing to its base; it gives the type names and the type mask a second brush type to tell
// apart.
class OtherBrush : public TilesetBrush {
    ENG_ASSET(OtherBrush, TilesetBrush)
};

/// A test world with a 128 x 64 atlas sliced into eight 32 x 32 tiles.
class TilesetTest : public ::testing::Test {
protected:
    // The atlas has to be set before slicing, since Slice leaves a tileset without one empty.
    TilesetTest() {
        tileset = eng::ScriptableObject::CreateInstance<Tileset>();
        tileset->atlasTexture = eng::Texture2D::Create(128, 64);
        tileset->Slice();
    }
    // Only creates the brush and names its owner; the test registers it. The owner defaults to the
    // fixture's tileset because AddBrush refuses a brush that belongs to another one.
    template <class T = TilesetBrush>
    eng::Ref<T> MakeBrush(const std::string& name, eng::Ref<Tileset> owner = {}) {
        eng::Ref<T> brush = eng::ScriptableObject::CreateInstance<T>();
        brush->SetName(name);
        brush->tileset = owner.IsSet() ? owner : tileset;
        return brush;
    }
    std::vector<std::string> ViewNames() const {
        std::vector<std::string> names;
        for (const TileView& view : tileset->TileViews()) names.push_back(view.Name());
        return names;
    }
    // The words are held by a shared list, so a test can still change them after the block has
    // been stored.
    static std::shared_ptr<TileSelection> Block(std::vector<std::uint32_t> words) {
        return std::make_shared<TileSelection>(std::make_shared<std::vector<std::uint32_t>>(std::move(words)),
                                               1);
    }

    eng::test::TestWorld world;
    eng::Ref<Tileset> tileset;
};

TEST_F(TilesetTest, SlicesTheAtlasRowByRowFromTheTop) {
    ASSERT_EQ(tileset->tiles.size(), 8u);
    EXPECT_EQ(tileset->slicedRows, 2);
    EXPECT_EQ(tileset->tilesetWidth, 4);
    EXPECT_EQ(tileset->tileRowLength, 4);
    EXPECT_EQ(tileset->Width(), 4);
    EXPECT_EQ(tileset->Height(), 2);
    EXPECT_EQ(tileset->TileUVSize(), Vector2(0.25f, 0.5f));
    // UVs start at the bottom left while tiles count from the top, so tile 0 gets y = 0.5 and tile
    // 4, the first of the second row, gets y = 0. Each tile spans 32 / 128 = 0.25 by 32 / 64 =
    // 0.5.
    EXPECT_EQ(tileset->tiles[0].uv, eng::Rect(0, 0.5f, 0.25f, 0.5f));
    EXPECT_EQ(tileset->tiles[4].uv, eng::Rect(0, 0, 0.25f, 0.5f));
    EXPECT_EQ(tileset->tiles[5].uv, eng::Rect(0.25f, 0, 0.25f, 0.5f));
    EXPECT_EQ(tileset->GetTile(-1), nullptr);
    EXPECT_EQ(tileset->GetTile(8), nullptr);
    EXPECT_EQ(tileset->GetTile(7), &tileset->tiles[7]);

    // Columns that do not fit whole are left out: 34-pixel steps give three tiles in one row.
    tileset->slicePadding = Vector2(2, 2);
    tileset->Slice();
    ASSERT_EQ(tileset->tiles.size(), 3u);
    EXPECT_EQ(tileset->slicedRows, 1);
    // The second column starts one step in, at 34 / 128 = 0.265625. A fourth column would end at
    // 102 + 32 = 134, past 128, and a second row at 34 + 32 = 66, past 64.
    EXPECT_FLOAT_EQ(tileset->tiles[1].uv.x, 0.265625f);
    EXPECT_EQ(tileset->Height(), 1);
}

TEST_F(TilesetTest, ReslicingKeepsTheDataOfTilesThatRemain) {
    for (int i = 0; i < 8; ++i) {
        tileset->tiles[static_cast<std::size_t>(i)].collisionShape.shapeType =
            TileCollisionShapeType::FullCell;
        tileset->tiles[static_cast<std::size_t>(i)].autotilingGroup = i + 1;
        tileset->tiles[static_cast<std::size_t>(i)].prefabData.offsetMode = i + 10;
    }
    const std::shared_ptr<TypedParameterList> parameters = tileset->tiles[3].parameters;
    // Tiles of 16 pixels give 8 columns by 4 rows, 32 in all. Old data follows the tile index and
    // not the place in the atlas: tile 4 keeps its group although it moves from the second row to
    // the first.
    tileset->tilePxSize = Vector2(16, 16);
    tileset->Slice();
    ASSERT_EQ(tileset->tiles.size(), 32u);
    for (int i = 0; i < 8; ++i) {
        const Tile& tile = tileset->tiles[static_cast<std::size_t>(i)];
        EXPECT_EQ(tile.collisionShape.shapeType, TileCollisionShapeType::FullCell) << i;
        EXPECT_EQ(tile.autotilingGroup, i + 1) << i;
        EXPECT_EQ(tile.prefabData.offsetMode, i + 10) << i;
    }
    EXPECT_EQ(tileset->tiles[3].parameters, parameters) << "the same list object";
    EXPECT_EQ(tileset->tiles[8].autotilingGroup, 0);
    EXPECT_EQ(tileset->tiles[1].uv, eng::Rect(0.125f, 0.75f, 0.125f, 0.25f)) << "the uv is sliced anew";
}

TEST_F(TilesetTest, SliceRefusesAStepBelowOnePixelAndNeedsAnAtlas) {
    tileset->tilePxSize = Vector2(0.2f, 32);
    // The text ends in 0 because the step of 0.2 is cut to whole pixels. A refused slice must
    // leave the earlier eight tiles and two rows as they were.
    world.log().Expect(eng::LogType::Warning, std::string(TilemapConstants::kWarnSliceStep) + "0, 32");
    tileset->Slice();
    EXPECT_EQ(tileset->tiles.size(), 8u);
    EXPECT_EQ(tileset->slicedRows, 2);

    const eng::Ref<Tileset> empty = eng::ScriptableObject::CreateInstance<Tileset>();
    empty->Slice();
    EXPECT_TRUE(empty->tiles.empty());
    EXPECT_EQ(empty->Height(), 1);
    EXPECT_EQ(empty->TileUVSize(), Vector2(0, 0));
}

TEST_F(TilesetTest, BrushIdsContinueFromTheLastAndSkipTheEmptyWordsId) {
    struct Row {
        std::vector<int> registered;
        int expected;
    };
    // The search starts after the id of the last entry, not after the highest one, so {5, 1} gives
    // 2. Id 4095 is never handed out: after {1, 2, 4094} the candidate wraps to 1, finds 1 and 2
    // taken and settles on 3.
    const std::vector<Row> rows = {{{}, 1},     {{1, 2}, 3}, {{1, 2, 4094}, 3},
                                   {{5, 1}, 2}, {{4095}, 1}, {{4093, 4094, 1}, 2}};
    for (const auto& [registered, expected] : rows) {
        tileset->brushes.clear();
        for (const int id : registered) tileset->brushes.push_back({id, MakeBrush("old")});
        const eng::Ref<TilesetBrush> brush = MakeBrush("new");
        tileset->AddBrush(brush);
        EXPECT_EQ(tileset->brushes.back().id, expected);
        // Rows share expected ids, 3 for instance, so the lookup has to give this round's brush
        // and not one found in an earlier round.
        EXPECT_TRUE(tileset->FindBrush(expected) == brush);
    }
}

TEST_F(TilesetTest, AddBrushRefusesForeignDuplicateAndSurplusBrushes) {
    const eng::Ref<Tileset> other = eng::ScriptableObject::CreateInstance<Tileset>();
    world.log().Expect(eng::LogType::Warning,
                       std::string(TilemapConstants::kWarnBrushOfOtherTileset) + "stranger");
    tileset->AddBrush(MakeBrush("stranger", other));
    EXPECT_TRUE(tileset->brushes.empty());

    const eng::Ref<TilesetBrush> brush = MakeBrush("grass");
    tileset->AddBrush(brush);
    // A second add of the same brush is ignored without a warning.
    tileset->AddBrush(brush);
    EXPECT_EQ(tileset->brushes.size(), 1u);

    // Pushing directly gets round the refusal of duplicates, so one brush can fill every id up to
    // 4094. The brush added next is a new one, which leaves the limit as the only reason to refuse
    // it.
    for (int id = 2; id <= 4094; ++id) tileset->brushes.push_back({id, brush});
    world.log().Expect(eng::LogType::Error, std::string(TilemapConstants::kErrorBrushLimit) + "4094");
    tileset->AddBrush(MakeBrush("one too many"));
    EXPECT_EQ(tileset->brushes.size(), 4094u);
}

TEST_F(TilesetTest, BrushLookupsAreMemoisedUntilTheListChanges) {
    EXPECT_EQ(tileset->FindBrush(0), nullptr);
    EXPECT_EQ(tileset->FindBrush(-1), nullptr);
    // This miss is remembered, which is what hides the brush inserted under id 1 further down.
    EXPECT_EQ(tileset->FindBrush(1), nullptr);
    const eng::Ref<TilesetBrush> legacy = MakeBrush("legacy");
    tileset->brushes.push_back({4095, legacy});
    EXPECT_TRUE(tileset->FindBrush(4095) == legacy) << "older data under 4095 is still found";
    const eng::Ref<TilesetBrush> brush = MakeBrush("water");
    tileset->brushes.insert(tileset->brushes.begin(), {1, brush});
    EXPECT_EQ(tileset->FindBrush(1), nullptr) << "remembered as none";
    // Adding through the method drops the remembered lookups, so id 1 is searched again and found.
    tileset->AddBrush(MakeBrush("sand"));
    EXPECT_TRUE(tileset->FindBrush(1) == brush);
    EXPECT_EQ(tileset->FindBrushIdByName("water"), 1);
    EXPECT_EQ(tileset->FindBrushIdByName("sand"), 2) << "after the last id 4095 the candidate wraps to 1";
    EXPECT_EQ(tileset->FindBrushIdByName("mud"), -1);

    // Missing brushes and brushes of another tileset are dropped.
    legacy->tileset = eng::ScriptableObject::CreateInstance<Tileset>();
    // Has to drop remembered lookups as well as list entries, because 4095 was found earlier and
    // must now give null. Water and sand remain.
    tileset->RemoveInvalidBrushes();
    EXPECT_EQ(tileset->FindBrush(4095), nullptr);
    EXPECT_EQ(tileset->brushes.size(), 2u);
}

TEST_F(TilesetTest, BrushTypeNamesAndMask) {
    tileset->AddBrush(MakeBrush("a"));
    tileset->AddBrush(MakeBrush<OtherBrush>("b"));
    tileset->AddBrush(MakeBrush("c"));
    // A type is listed once, at the place where it is first met, so the third brush adds no name.
    // These places are also the bit numbers of the mask.
    EXPECT_EQ(tileset->BrushTypeNames(), (std::vector<std::string>{"TilesetBrush", "OtherBrush"}));
    const eng::Ref<TilesetBrush> other = tileset->FindBrush(2);
    const eng::Ref<TilesetBrush> base = tileset->FindBrush(1);
    EXPECT_TRUE(tileset->IsBrushVisibleByTypeMask(other));
    // ~2 clears bit 1 alone, which hides OtherBrush, the name at index 1, and leaves index 0
    // visible.
    tileset->SetBrushTypeMask(~2);
    EXPECT_FALSE(tileset->IsBrushVisibleByTypeMask(other));
    EXPECT_TRUE(tileset->IsBrushVisibleByTypeMask(base));
    EXPECT_FALSE(tileset->IsBrushVisibleByTypeMask({}));
}

TEST_F(TilesetTest, GroupMatrix) {
    for (int g = 0; g < 31; ++g) {
        for (int h = 0; h < 31; ++h) ASSERT_EQ(tileset->GetGroupAutotiling(g, h), g == h) << g << ", " << h;
    }
    // The matrix is directional: setting (3, 5) leaves (5, 3) unset, so a mutual relation takes
    // two calls.
    tileset->SetGroupAutotiling(3, 5, true);
    EXPECT_TRUE(tileset->GetGroupAutotiling(3, 5));
    EXPECT_FALSE(tileset->GetGroupAutotiling(5, 3));
    tileset->SetGroupAutotiling(3, 3, false);
    EXPECT_FALSE(tileset->GetGroupAutotiling(3, 3));
    // Valid groups are 0 to 30, and both indices are checked. The group names do have an entry at
    // 31, so that index is fine there but not here.
    EXPECT_THROW(tileset->GetGroupAutotiling(31, 0), eng::IndexOutOfRangeError);
    EXPECT_THROW(tileset->GetGroupAutotiling(0, -1), eng::IndexOutOfRangeError);
    EXPECT_THROW(tileset->SetGroupAutotiling(0, 31, true), eng::IndexOutOfRangeError);
    EXPECT_EQ(tileset->BrushGroupNames()[0], "Default");
    EXPECT_EQ(tileset->BrushGroupNames()[31], "");
}

TEST_F(TilesetTest, TileViewsKeepUniqueNames) {
    const std::shared_ptr<TileSelection> block = Block({1, 2});
    for (int i = 0; i < 3; ++i) tileset->AddTileView("A", block);
    EXPECT_EQ(ViewNames(), (std::vector<std::string>{"A", "A (1)", "A (2)"}));
    EXPECT_EQ(tileset->FindTileView("A (1)")->Selection(), block);

    tileset->RemoveAllTileViews();
    for (const char* name : {"A", "B", "C"}) tileset->AddTileView(name, Block({0}));
    const std::shared_ptr<TileSelection> b = tileset->FindTileView("B")->Selection();
    // The renamed view keeps its place and its selection; only the name gets the counter, because
    // "A" is in use.
    tileset->RenameTileView("B", "A");
    tileset->RenameTileView("missing", "X");
    EXPECT_EQ(ViewNames(), (std::vector<std::string>{"A", "A (1)", "C"}));
    EXPECT_EQ(tileset->FindTileView("A (1)")->Selection(), b);
    tileset->AddTileView("D", Block({0}), 0);
    tileset->RemoveTileView("C");
    EXPECT_EQ(ViewNames(), (std::vector<std::string>{"D", "A", "A (1)"}));
    EXPECT_EQ(tileset->FindTileView("C"), nullptr);

    tileset->RemoveAllTileViews();
    for (const char* name : {"b", "A", "a"}) tileset->AddTileView(name, Block({0}));
    tileset->SortTileViewsByName();
    EXPECT_EQ(ViewNames(), (std::vector<std::string>{"A", "a", "b"}));
}

TEST_F(TilesetTest, PaletteSelectionsExcludeEachOther) {
    // One shared log for the three events, so the final comparison proves their order and also
    // that nothing else fired.
    std::vector<std::string> calls;
    tileset->OnTileSelected += [&](eng::Ref<Tileset>, int before, int after) {
        calls.push_back("tile " + std::to_string(before) + ">" + std::to_string(after));
    };
    tileset->OnBrushSelected += [&](eng::Ref<Tileset>, int before, int after) {
        calls.push_back("brush " + std::to_string(before) + ">" + std::to_string(after));
    };
    tileset->OnTileSelectionChanged += [&](eng::Ref<Tileset>) { calls.push_back("block"); };

    tileset->SetSelectedTileId(3);
    EXPECT_EQ(tileset->SelectedTileId(), 3);
    EXPECT_EQ(tileset->SelectedTile(), &tileset->tiles[3]);
    // The id is clamped to 4094 and the tile selection is reset to 0xFFFF. That reset raises no
    // tile event, so listeners hear only about the brush.
    tileset->SetSelectedBrushId(5000);
    EXPECT_EQ(tileset->SelectedBrushId(), 4094);
    EXPECT_EQ(tileset->SelectedTileId(), 0xFFFF);
    EXPECT_EQ(tileset->SelectedTile(), nullptr);
    const std::shared_ptr<TileSelection> block = Block({1, 2});
    // Storing a block resets the brush to 0 silently, which is why the next brush event reports 0
    // as its old value.
    tileset->SetTileSelection(block);
    EXPECT_EQ(tileset->TileSelection(), block);
    EXPECT_EQ(tileset->SelectedBrushId(), 0);
    tileset->SetTileSelection(block);  // unchanged: no notification
    // Anything below -1 is clamped to -1, and choosing it still clears the block.
    tileset->SetSelectedBrushId(-9);
    EXPECT_EQ(tileset->SelectedBrushId(), -1);
    EXPECT_EQ(tileset->TileSelection(), nullptr);
    tileset->SetTileSelection(Block({}));
    EXPECT_EQ(tileset->TileSelection(), nullptr) << "an empty block stores none";
    EXPECT_EQ(calls, (std::vector<std::string>{"tile 65535>3", "brush 0>4094", "block", "brush 0>-1"}));

    // A stored block that was emptied afterwards reads none.
    tileset->SetTileSelection(block);
    block->selectionData->clear();
    // The getter has to run before the field is checked, because reading is what resets the stored
    // block.
    EXPECT_EQ(tileset->TileSelection(), nullptr);
    EXPECT_EQ(tileset->tileSelection, nullptr);
}

TEST_F(TilesetTest, SelectedTileIdOutsideTheTilesReadsNone) {
    tileset->tiles.resize(5);
    tileset->SetSelectedTileId(7);
    // Checked on the field first, since the getter on the next line overwrites the 7. With five
    // tiles, 4 is the last id that survives a read.
    EXPECT_EQ(tileset->selectedTileId, 7) << "stored as given";
    EXPECT_EQ(tileset->SelectedTileId(), 0xFFFF);
    EXPECT_EQ(tileset->selectedTileId, 0xFFFF) << "and repaired when read";
    tileset->SetSelectedTileId(4);
    EXPECT_EQ(tileset->SelectedTileId(), 4);
}

}  // namespace
}  // namespace tilemap::test
