/*
 * Checks when a brush treats a neighbouring cell as joining it, and how a brush whose table
 * entries name other brushes resolves them. The first three tests feed AutotileWith packed words,
 * grid positions or bare ids and compare the answer for the mode and group set on the brush. The
 * last two follow a word from a table entry through the linked brush's Refresh and back under the
 * caller's id. Ids come from the order in which brushes are added to the tileset, so the setup
 * order in each test fixes the brush numbers in its words.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "tests/tilemap/brushes/BrushFixture.h"
#include "tilemap/brushes/AnimatedBrush.h"
#include "tilemap/brushes/FourNeighbourBrush.h"

namespace tilemap::test {
namespace {

constexpr int kSelf = static_cast<int>(AutotilingMode::Self);
constexpr int kOther = static_cast<int>(AutotilingMode::Other);
constexpr int kGroup = static_cast<int>(AutotilingMode::Group);
constexpr int kEmptyCells = static_cast<int>(AutotilingMode::EmptyCells);
constexpr int kBounds = static_cast<int>(AutotilingMode::TilemapBounds);

// Packs a cell word for the cases below. Brush 0 makes it a plain tile, and tile 0xFFFF with a
// brush id is a cell that has a brush but no tile yet.
constexpr std::uint32_t W(int tileId, int brushId, TileFlags flags = TileFlags::None) {
    return TileData::Compose(tileId, brushId, flags);
}

/// Counts its refreshes; its table may name itself.
class CountingBrush : public FourNeighbourBrush {
    ENG_ASSET(CountingBrush, FourNeighbourBrush)
public:
    int refreshes = 0;
    std::uint32_t Refresh(eng::Ref<GridweaveTilemap> tilemap, int gridX, int gridY,
                          std::uint32_t tileData) override {
        // Counted before the base call, so a refresh that comes back to this same object through
        // its table is counted as well.
        ++refreshes;
        return FourNeighbourBrush::Refresh(tilemap, gridX, gridY, tileData);
    }
};

class ThrowingBrush : public TilesetBrush {
    ENG_ASSET(ThrowingBrush, TilesetBrush)
public:
    // Throws in the middle of a linked refresh, so a test can see whether the caller still works
    // afterwards.
    std::uint32_t Refresh(eng::Ref<GridweaveTilemap>, int, int, std::uint32_t) override {
        throw eng::InvalidOperationError("scripted refresh failure");
    }
};

struct RuleCase {
    std::string what;
    int mode;
    int group;
    std::uint32_t neighbour;
    bool expected;
};

// Brush 1 is asked; brush 2 is in group 1, brush 3 in group 2; tile 5 is in group 1, tile 6 in group 0;
// tile 300 and brush 7 do not exist.
TEST_F(BrushTest, AutotilingRulesByModeAndNeighbourWord) {
    // Added first, so it gets id 1, the id passed to AutotileWith below. The next two become
    // brushes 2 and 3.
    const eng::Ref<TilesetBrush> self = Add<TilesetBrush>();
    Add<TilesetBrush>()->autotilingGroup = 1;
    Add<TilesetBrush>()->autotilingGroup = 2;
    tileset->tiles[5].autotilingGroup = 1;
    // In group mode a registered brush decides by its own group: W(6, 2) joins group 1 through
    // brush 2 although tile 6 is in group 0. An unregistered brush id falls back to the tile's
    // group. With no tile either, W(300, 7) matches nothing, while the plain word W(300, 0) still
    // counts as group 0.
    const std::vector<RuleCase> cases = {
        {"self: the same brush", kSelf, 0, W(0, 1), true},
        {"self: another brush", kSelf, 0, W(0, 2), false},
        {"self: a plain tile", kSelf, 0, W(6, 0), false},
        {"self: an empty cell", kSelf, 0, TileData::kEmpty, false},
        {"other: another brush", kOther, 0, W(0, 2), true},
        {"other: a plain tile", kOther, 0, W(6, 0), true},
        {"other: the same brush", kOther, 0, W(0, 1), false},
        {"other: an empty cell", kOther, 0, TileData::kEmpty, false},
        {"group: a plain tile of the group", kGroup, 1, W(5, 0), true},
        {"group: a plain tile of group 0", kGroup, 1, W(6, 0), false},
        {"group: a plain word without a tile is group 0", kGroup, 0, W(300, 0), true},
        {"group: ... which is not group 1", kGroup, 1, W(300, 0), false},
        {"group: a brush of the group", kGroup, 1, W(6, 2), true},
        {"group: a brush of another group", kGroup, 1, W(6, 3), false},
        {"group: an unknown brush through its tile", kGroup, 1, W(5, 7), true},
        {"group: an unknown brush on a tile of group 0", kGroup, 1, W(6, 7), false},
        {"group: an unknown brush without a tile", kGroup, 0, W(300, 7), false},
        {"group: an empty cell", kGroup, 0, TileData::kEmpty, false},
        {"empty cells: the empty word", kEmptyCells, 0, TileData::kEmpty, true},
        {"empty cells: no tile but a brush", kEmptyCells, 0, W(0xFFFF, 2), false},
        {"empty cells: a plain tile", kEmptyCells, 0, W(6, 0), false},
    };
    for (const RuleCase& c : cases) {
        self->autotilingMode = c.mode;
        self->autotilingGroup = c.group;
        EXPECT_EQ(self->AutotileWith(*tileset, 1, c.neighbour), c.expected) << c.what;
    }
    // The accessors read back what the last case of the loop left on the brush: group 0 and the
    // empty-cells mode.
    EXPECT_EQ(self->AutotilingGroup(), 0);
    EXPECT_EQ(self->AutotilingModeValue(), kEmptyCells);
    EXPECT_EQ(self->EditorOption(), 1);
}

TEST_F(BrushTest, CellsOutsideTheGridBoundsCountOnlyWithTilemapBounds) {
    const eng::Ref<TilesetBrush> self = Add<TilesetBrush>();
    // Writing cells 0 and 2 makes the row's bounds 0 to 2. Cell 1 is then empty but inside, cells
    // 3, 5 and -1 are outside, and cell 2 carries brush 1.
    tilemap->SetTileData(0, 0, W(6, 0));
    tilemap->SetTileData(2, 0, W(6, 1));
    ASSERT_EQ(tilemap->MaxGridX(), 2);
    struct Case {
        int mode;
        int x;
        bool expected;
    };
    // Modes are bits that can be combined, and one matching bit is enough: with Self and
    // TilemapBounds, x = 2 matches through Self although it lies inside. EmptyCells accepts the
    // empty x = 1 inside and x = 5 outside alike, while TilemapBounds alone rejects x = 1.
    const std::vector<Case> cases = {
        {kSelf, 1, false},          {kSelf, 5, false},           {kSelf, 2, true},
        {kBounds, 1, false},        {kBounds, 5, true},          {kBounds, -1, true},
        {kBounds, 2, false},        {kEmptyCells, 1, true},      {kEmptyCells, 5, true},
        {kSelf | kBounds, 2, true}, {kOther | kBounds, 0, true}, {kOther, 3, false},
    };
    for (const Case& c : cases) {
        self->autotilingMode = c.mode;
        EXPECT_EQ(self->AutotileWith(tilemap, 1, c.x, 0), c.expected) << "mode " << c.mode << " x " << c.x;
    }
}

TEST_F(BrushTest, EmptyCellIsNoBrushEvenWithABrushUnder4095) {
    const eng::Ref<TilesetBrush> old = eng::ScriptableObject::CreateInstance<TilesetBrush>();
    old->tileset = tileset;
    old->autotilingMode = kSelf | kGroup;
    // Pushed straight into the list because AddBrush would choose the id itself. The assertion
    // below shows that the next added brush still gets id 1.
    tileset->brushes.push_back({4095, old});
    const eng::Ref<TilesetBrush> grouped = Add<TilesetBrush>(kGroup);
    ASSERT_EQ(IdOf(grouped), 1);

    // The word form has to recognise an empty word before it compares ids or groups. Otherwise
    // brush 4095 would take every empty cell for one of its own.
    EXPECT_FALSE(old->AutotileWith(*tileset, 4095, TileData::kEmpty));
    EXPECT_FALSE(grouped->AutotileWith(*tileset, 1, TileData::kEmpty));
    EXPECT_TRUE(old->AutotileWith(*tileset, 4095, W(0, 4095))) << "its own cells still count";
    EXPECT_TRUE(grouped->AutotileWith(*tileset, 1, W(300, 4095))) << "and count through its group";
    EXPECT_TRUE(old->AutotileWith(4095, 4095)) << "the id form knows nothing of empty words";
}

TEST_F(BrushTest, LinkedRefreshIsOneLevelDeep) {
    const eng::Ref<CountingBrush> self = Add<CountingBrush>();
    FillTable(self->neighbourTiles, 100);
    // W(0, 1) has a zero tile field, so the OR adds brush 1 and leaves tile 100 + m alone. It must
    // follow FillTable, which overwrites whole entries.
    for (std::uint32_t& entry : self->neighbourTiles) entry |= W(0, 1);  // names brush 1, itself
    const eng::Ref<AnimatedBrush> anim = Add<AnimatedBrush>();
    anim->animFrames = {{W(3, 0), {}}};
    const eng::Ref<CountingBrush> outer = Add<CountingBrush>();
    const eng::Ref<CountingBrush> inner = Add<CountingBrush>();
    // This makes a chain of outer to inner to anim, long enough to show where following links
    // stops.
    outer->neighbourTiles.fill(W(40, IdOf(inner)));
    inner->neighbourTiles.fill(W(50, IdOf(anim)));

    // The lone cell has no neighbours, so entry 0 with tile 100 is taken. That entry names brush
    // 1, so the brush runs once for the call and once for the link, and the second run doesn't
    // follow the link again.
    EXPECT_EQ(self->Refresh(tilemap, 0, 0, W(0xFFFF, 1)), W(100, 1));
    EXPECT_EQ(self->refreshes, 2) << "the entry naming the brush itself refreshes once";

    // outer -> inner runs; inner's own link to the animated brush is not followed.
    EXPECT_EQ(outer->Refresh(tilemap, 0, 0, W(0xFFFF, IdOf(outer))), W(50, IdOf(outer)));
    // Must be checked before the direct call below, which refreshes inner again.
    EXPECT_EQ(inner->refreshes, 1);
    // Directly, inner does follow it: frame 0's tile, under inner's id.
    EXPECT_EQ(inner->Refresh(tilemap, 0, 0, W(0xFFFF, IdOf(inner))), W(3, IdOf(inner)));
}

TEST_F(BrushTest, LinkedRefreshComposesTheEntryFlagsAndRecoversFromAThrow) {
    const eng::Ref<TilesetBrush> base = Add<TilesetBrush>();
    const eng::Ref<ThrowingBrush> thrower = Add<ThrowingBrush>();
    const eng::Ref<AnimatedBrush> anim = Add<AnimatedBrush>();
    // The frame has a flip of its own, so the results show how flags combine. Rotate90 applied
    // twice is a half turn, which flips both axes; the frame's vertical flip cancels one of them
    // and leaves FlipHorizontal.
    anim->animFrames = {{W(3, 0, TileFlags::FlipVertical), {}}};
    const int a = IdOf(anim);

    EXPECT_EQ(base->RefreshLinkedBrush(tilemap, 0, 0, W(9, 0)), W(9, 0)) << "no brush";
    EXPECT_EQ(base->RefreshLinkedBrush(tilemap, 0, 0, TileData::kEmpty), TileData::kEmpty);
    EXPECT_EQ(base->RefreshLinkedBrush(tilemap, 0, 0, W(9, 77)), W(9, 77)) << "an unregistered id";
    // Has to run before the animated cases. If the throw left the one-level limit in force, they
    // would get their own word back with tile 0 instead of tile 3.
    EXPECT_THROW(base->RefreshLinkedBrush(tilemap, 0, 0, W(0, IdOf(thrower))), eng::InvalidOperationError);
    // The animated refresh keeps the word's high bits (FlipHorizontal) and ComposeTileFlags adds them again.
    EXPECT_EQ(base->RefreshLinkedBrush(tilemap, 0, 0, W(0, a, TileFlags::FlipHorizontal)),
              W(3, a, TileFlags::FlipVertical))
        << "the next linked refresh after a throw runs";
    // On the rotated result a second quarter turn becomes a half turn.
    EXPECT_EQ(base->RefreshLinkedBrush(tilemap, 0, 0, W(0, a, TileFlags::Rotate90)),
              W(3, a, TileFlags::FlipHorizontal));
}

}  // namespace
}  // namespace tilemap::test
