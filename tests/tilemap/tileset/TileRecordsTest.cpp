/*
 * Checks the small records a tileset is made of: blocks of selected tile words, the prefab data of
 * a tile, the named parameter list and the fixed texts and limits. The selection tests fill lists
 * with counting words, so a moved word shows where it came from. The parameter tests share a
 * fixture with an empty list and a test world, which spawns objects and takes the announcement of
 * expected warnings. Several checks compare pointers rather than contents, because callers rely on
 * getting the very object that is stored.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Vector3.h"
#include "engine/testing/TestWorld.h"
#include "tilemap/TilemapConstants.h"
#include "tilemap/chunk/TilePrefabData.h"
#include "tilemap/tileset/TileSelection.h"
#include "tilemap/tileset/TypedParameterList.h"

namespace tilemap::test {
namespace {

using Words = std::vector<std::uint32_t>;

// Each word equals its index, so an expected list reads directly as the old positions in their new
// order.
std::shared_ptr<Words> WordsUpTo(std::uint32_t count) {
    auto words = std::make_shared<Words>();
    for (std::uint32_t i = 0; i < count; ++i) words->push_back(i);
    return words;
}

TEST(TileSelection, RowsAndRowLength) {
    struct Row {
        std::uint32_t count;
        int requested, rowLength, rows;
    };
    // The expected rows fit 1 + (count - 1) / rowLength with division toward zero. Five words in
    // rows of 3 give 1 + 4 / 3 = 2. An empty list gives 1 + (-1) / 3 = 1 but 1 + (-1) / 1 = 0,
    // which is why the two empty cases differ. A requested length of 0 or below becomes 1.
    for (const Row& row : std::vector<Row>{
             {6, 3, 3, 2}, {0, 3, 3, 1}, {0, 1, 1, 0}, {5, 3, 3, 2}, {4, 0, 1, 4}, {4, -4, 1, 4}}) {
        const TileSelection selection(WordsUpTo(row.count), row.requested);
        EXPECT_EQ(selection.RowLength(), row.rowLength) << row.count << " / " << row.requested;
        EXPECT_EQ(selection.RowCount(), row.rows) << row.count << " / " << row.requested;
    }
    EXPECT_EQ(TileSelection().RowLength(), 1);
    // A null list is replaced, so the selection still has a list to hand out.
    EXPECT_NE(TileSelection(nullptr, 2).SelectionData(), nullptr);
}

TEST(TileSelection, FlipVerticalReversesTheRows) {
    struct Row {
        std::uint32_t count;
        int rowLength;
        Words flipped;
    };
    // Whole rows change places while the words inside a row keep their order. With five words in
    // rows of 3, the short row {3, 4} moves to the front without padding, so reading the result in
    // rows of 3 again gives {3, 4, 0} and {1, 2}.
    for (const Row& row : std::vector<Row>{{6, 3, {3, 4, 5, 0, 1, 2}},
                                           {5, 3, {3, 4, 0, 1, 2}},
                                           {4, 1, {3, 2, 1, 0}},
                                           {2, 3, {0, 1}},
                                           {0, 3, {}}}) {
        TileSelection selection(WordsUpTo(row.count), row.rowLength);
        selection.FlipVertical();
        EXPECT_EQ(*selection.SelectionData(), row.flipped) << row.count << " in rows of " << row.rowLength;
    }
}

TEST(TileSelection, SharesTheGivenListWhileAClonesStaysApart) {
    const std::shared_ptr<Words> words = WordsUpTo(2);
    const TileSelection selection(words, 2);
    const std::shared_ptr<TileSelection> clone = selection.Clone();
    // Growing the caller's list after construction shows who shares it: the selection sees the 9,
    // the clone has its own words.
    words->push_back(9);
    EXPECT_EQ(*selection.SelectionData(), (Words{0, 1, 9}));
    EXPECT_EQ(*clone->SelectionData(), (Words{0, 1}));
    EXPECT_EQ(clone->RowLength(), 2);

    TileView view("Grass", clone);
    EXPECT_EQ(view.Name(), "Grass");
    EXPECT_EQ(view.Selection(), clone) << "a view holds the selection itself";
}

TEST(TilePrefabData, EqualityIgnoresOnlyWhetherTheTileShows) {
    eng::test::TestWorld world;
    const eng::Ref<eng::GameObject> crate = world.Spawn("Crate"), barrel = world.Spawn("Barrel");
    const TilePrefabData base{crate, eng::Vector3(1, 2, 0), 0, false};
    TilePrefabData shown = base;
    shown.showTileWithPrefab = true;
    EXPECT_TRUE(base == shown);
    TilePrefabData moved = base;
    // Even a shift of 0.001 on one axis has to count as a different offset.
    moved.offset.x += 0.001f;
    EXPECT_FALSE(base == moved);
    TilePrefabData other = base;
    other.prefab = barrel;
    EXPECT_FALSE(base == other);
    TilePrefabData units = base;
    units.offsetMode = 1;
    EXPECT_FALSE(base == units);
    EXPECT_TRUE(TilePrefabData() == TilePrefabData());
}

class ParameterListTest : public ::testing::Test {
protected:
    // Names in list order, so one comparison checks both the naming and the places.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& p : list.ParameterList()) names.push_back(p->name);
        return names;
    }
    eng::test::TestWorld world;
    TypedParameterList list;
};

TEST_F(ParameterListTest, AddedParametersGetUniqueNames) {
    std::vector<std::shared_ptr<Parameter>> added;
    for (int i = 0; i < 3; ++i) added.push_back(list.AddParam(std::make_shared<Parameter>("P")));
    EXPECT_EQ(Names(), (std::vector<std::string>{"P", "P (1)", "P (2)"}));
    EXPECT_EQ(list.FindParam("P (2)"), added[2]) << "the given object is inserted, not a copy";

    // Index 1 inserts before the element now there; an index past the end, such as 99, appends.
    list.AddParam(std::make_shared<Parameter>("Q"), 1);
    list.AddParam(std::make_shared<Parameter>("R"), 99);
    EXPECT_EQ(Names(), (std::vector<std::string>{"P", "Q", "P (1)", "P (2)", "R"}));

    // Renaming keeps the place and object; a name in use gets the counter.
    const std::shared_ptr<Parameter> r = list.FindParam("R");
    // "Q" is taken, so R becomes "Q (1)". Renaming a name that is not in the list does nothing,
    // even though the new name "P" exists.
    list.RenameParam("R", "Q");
    list.RenameParam("missing", "P");
    EXPECT_EQ(Names(), (std::vector<std::string>{"P", "Q", "P (1)", "P (2)", "Q (1)"}));
    EXPECT_EQ(list["Q (1)"], r);
    list.RemoveParam("P (1)");
    EXPECT_EQ(list.FindParam("P (1)"), nullptr);
}

TEST_F(ParameterListTest, SlotsKeepTheirTypeAndAreReadWhateverTheType) {
    list.AddParam("flag", true);
    list.AddParam("speed", 2.5f);
    list.AddParam("label", "door");
    list.AddParam("target", eng::Ref<eng::GameObject>(world.Spawn("Target")));
    // Setting an int on a Bool parameter writes only its int slot. The type stays Bool and the
    // bool slot keeps true, so ToString below still prints "True" and not 5.
    const std::shared_ptr<Parameter> flag = list.SetParam("flag", 5);
    EXPECT_EQ(flag->parameterType, ParameterType::Bool);
    EXPECT_EQ(flag->intValue, 5);
    EXPECT_TRUE(flag->boolValue);
    // The default of -1 is only for a name that is not found. "speed" exists, so its untouched int
    // slot is returned, which is 0.
    EXPECT_EQ(list.GetIntParam("speed", -1), 0) << "the int slot, not a conversion";
    EXPECT_EQ(list.GetFloatParam("speed"), 2.5f);
    EXPECT_EQ(list.GetIntParam("missing", -1), -1);
    EXPECT_EQ(list.GetStringParam("label"), "door");
    EXPECT_EQ(list.GetObjectParam("target")->name(), "Target");
    // C++ prefers converting a string literal to bool over building a std::string, so this check
    // guards against "door" ending up in the bool overload.
    EXPECT_EQ(list.FindParam("label")->parameterType, ParameterType::String);

    EXPECT_EQ(list.FindParam("flag")->ToString(), "True");
    EXPECT_EQ(list.FindParam("speed")->ToString(), "2.5");
    EXPECT_EQ(list.FindParam("target")->ToString(), "Target");
    EXPECT_EQ(Parameter("blank").ToString(), "None");

    // Setting a missing name creates the parameter at the end of the list, typed after the value.
    const std::shared_ptr<Parameter> added = list.SetParam("count", 3);
    EXPECT_EQ(added->parameterType, ParameterType::Int);
    EXPECT_EQ(list.ParameterList().back(), added);
}

TEST_F(ParameterListTest, IncrementsCreateOnlyWhenAsked) {
    list.IncIntParam("hits", 2, false);
    list.IncFloatParam("time", 0.5f, false);
    EXPECT_TRUE(list.ParameterList().empty());
    // The first call creates the parameter and counts from 0, so 2 and then 3 give 5. Without the
    // create flag, the calls above leave the list empty.
    list.IncIntParam("hits", 2, true);
    list.IncIntParam("hits", 3, true);
    list.IncFloatParam("time", 0.5f, true);
    EXPECT_EQ(list.GetIntParam("hits"), 5);
    EXPECT_EQ(list.FindParam("hits")->parameterType, ParameterType::Int);
    EXPECT_EQ(list.FindParam("time")->parameterType, ParameterType::Float);
    EXPECT_EQ(list.ParameterList().size(), 2u);
}

TEST_F(ParameterListTest, TypedAddOfAnExistingNameChangesNothing) {
    const std::shared_ptr<Parameter> first = list.AddParam("hp", 10);
    // The warning has to be announced before the call that logs it. That call returns the existing
    // parameter even though the new value is a float, so callers can't take the returned type for
    // granted.
    world.log().Expect(eng::LogType::Warning, std::string(TilemapConstants::kWarnParameterExists) + "hp");
    EXPECT_EQ(list.AddParam("hp", 1.0f), first);
    EXPECT_EQ(list.ParameterList().size(), 1u);
    EXPECT_EQ(first->intValue, 10);
    EXPECT_EQ(first->parameterType, ParameterType::Int);
}

TEST_F(ParameterListTest, SortsByTypeAndByName) {
    // One parameter of each type, added out of order, so the sorted list shows the full ranking of
    // the types.
    list.AddParam("s", "text");
    list.AddParam("o", eng::Ref<eng::GameObject>(world.Spawn("O")));
    list.AddParam("f", 1.0f);
    list.AddParam("i", 1);
    list.AddParam("b", false);
    list.SortByType();
    std::vector<ParameterType> types;
    for (const auto& p : list.ParameterList()) types.push_back(p->parameterType);
    EXPECT_EQ(types,
              (std::vector<ParameterType>{ParameterType::Bool, ParameterType::Int, ParameterType::Float,
                                          ParameterType::Object, ParameterType::String}));

    list.RemoveAll();
    for (const char* name : {"b", "A", "a"}) list.AddParam(std::make_shared<Parameter>(name));
    list.SortByName();
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "a", "b"}));
}

// The texts are repeated here as literals on purpose: changing a constant then fails a test
// instead of silently changing names such as "P (1)", which are put together from the open and
// close texts.
TEST(TilemapConstants, FixedTextsStayAsStoredDataExpects) {
    EXPECT_EQ(TilemapConstants::kUniqueNameOpen, " (");
    EXPECT_EQ(TilemapConstants::kUniqueNameClose, ")");
    EXPECT_EQ(TilemapConstants::kParameterNoneText, "None");
    EXPECT_EQ(TilemapConstants::kDefaultGroupName, "Default");
    EXPECT_EQ(TilemapConstants::kChunkMeshSuffix, "_mesh");
    EXPECT_EQ(TilemapConstants::kMaxBrushId, 4094);
    EXPECT_EQ(TilemapConstants::kWarnParameterExists, "TypedParameterList: a parameter is already named ");
    EXPECT_EQ(TilemapConstants::kWarnSliceStep, "Tileset: the slice step is below one pixel: ");
    EXPECT_EQ(TilemapConstants::kWarnBrushOfOtherTileset, "Tileset: the brush belongs to another tileset: ");
    EXPECT_EQ(TilemapConstants::kErrorBrushLimit, "Tileset: no more brushes can be added; the limit is ");
    EXPECT_EQ(TilemapConstants::kWarnMissingBrush,
              "TilemapChunk: the tileset has no brush with this id; the cell is drawn as a plain tile: ");
    EXPECT_EQ(TilemapConstants::kWarnSeparator, " | ");
    EXPECT_EQ(TilemapConstants::kErrorNestedFill,
              "TilemapChunk: a mesh fill was requested while another one runs; refused");
}

}  // namespace
}  // namespace tilemap::test
