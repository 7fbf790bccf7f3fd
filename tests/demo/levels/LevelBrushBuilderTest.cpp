/*
 * Builds whole levels from an example map on disk and checks what reaches the engine: tile words,
 * chunk meshes, corner colours, prefab copies, area objects and logged errors. The fixture
 * registers a torch prefab and two area builders before a build, because the map refers to them by
 * name; the builders append to areaCalls, which the tests compare with the level's own areas.
 * Build turns the text into a BuiltLevel for the tests that expect success, and they read it back
 * by cell. A test that builds more than once calls Fresh in between. The cells and line numbers
 * used here are those of the data file, so the two must change together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "demo/levels/LevelAreas.h"
#include "demo/levels/LevelBrushes.h"
#include "demo/levels/LevelBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogSink.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Color32.h"
#include "engine/physics2d/EdgeCollider2D.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/PrefabRegistry.h"
#include "engine/testing/SourceTree.h"
#include "tests/demo/DemoFixture.h"
#include "tilemap/GridweaveTilemap.h"
#include "tilemap/TileFlags.h"
#include "tilemap/TilemapGroup.h"
#include "tilemap/brushes/FourNeighbourBrush.h"
#include "tilemap/chunk/TileColor32.h"
#include "tilemap/chunk/TilemapChunk.h"
#include "tilemap/tileset/Tileset.h"

namespace {

using demo::assets::TileId;
using demo::levels::BuiltLevel;
using eng::Ref;
using tilemap::GridweaveTilemap;
namespace TileData = tilemap::TileData;

// The name the prefab is registered under and also the text searched for in object names, so no
// other object in the example level may contain it.
constexpr const char* kTorch = "TestTorch";

// Reads in binary, so line ends arrive unchanged. A file that cannot be opened is recorded as a
// failure, and the test goes on with empty text.
std::string ExampleMap() {
    const std::filesystem::path file = eng::test::SourcePath("tests/demo/levels/data/brushes-and-areas.txt");
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << file;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The map with one line replaced (counted from 1).
std::string WithLine(int number, std::string_view replacement) {
    std::string text = ExampleMap();
    std::size_t start = 0;
    for (int line = 1; line < number; ++line) start = text.find('\n', start) + 1;
    const std::size_t end = text.find('\n', start);
    // The newline at end stays in place, so replacements are given without one and the lines after
    // them keep their numbers.
    return text.replace(start, end - start, replacement);
}

// One call of a test area builder. The active flag is read during the call, because the finished
// object is in a different state.
struct AreaCall {
    std::string name;
    eng::Rect rect;
    bool activeWhileBuilt = true;
};

// The example map's rows are lines 20..27 (y 7..0); its brushes paint the ground, background and
// water layers, its areas and torch come from the test's own builders and prefab.
class LevelBrushBuilderTest : public demo::test::DemoFixture {
protected:
    // GoogleTest makes a new fixture object for each test, so registering here ties the builders
    // to the test that is about to run.
    LevelBrushBuilderTest() { RegisterTestPieces(); }

    // The prefab adds nothing to its object: the torch test needs only its name, parent, position
    // and identity.
    void RegisterTestPieces() {
        eng::PrefabRegistry::Add(kTorch, [](eng::GameObject&) {});
        for (const char* name : {"TestPool", "TestLadder"}) {
            // The lambda keeps name as a pointer to a string literal, which outlives the loop, and
            // this, so a call lands in the areaCalls of the fixture that registered it.
            demo::levels::RegisterAreaBuilder(name,
                                              [this, name](eng::GameObject& object, const eng::Rect& rect) {
                                                  areaCalls.push_back({name, rect, object.activeSelf()});
                                              });
        }
    }

    // Starts over within one test. Calls recorded in the old world are dropped, so later checks of
    // areaCalls cover one build, and the pieces are registered again before the new world builds a
    // level that names them.
    void Fresh() {
        NewWorld();
        areaCalls.clear();
        RegisterTestPieces();
    }

    // ASSERT macros need a function that returns void, so a failed build is recorded with EXPECT
    // and an empty BuiltLevel is handed back. Maps that are meant to fail go to BuildLevelFromText
    // directly.
    BuiltLevel Build(const std::string& text) {
        std::optional<BuiltLevel> built = demo::levels::BuildLevelFromText(text, "brushes.txt");
        EXPECT_TRUE(built.has_value());
        return built ? *built : BuiltLevel{};
    }

    // A tile word packs tile id, brush id and flags. The tile id needs only its mask; the brush id
    // must also be shifted down before it can be compared with a result of BrushId.
    static int TileOf(std::uint32_t word) { return static_cast<int>(word & TileData::kTileIdMask); }
    static int BrushOf(std::uint32_t word) {
        return static_cast<int>((word & TileData::kBrushIdMask) >> TileData::kBrushIdShift);
    }
    // Looks the name up in the ground layer's tileset, yet the result is also compared with words
    // of the water and background layers, so the layers must agree on brush numbers.
    static int BrushId(const BuiltLevel& level, std::string_view name) {
        return demo::levels::LevelBrushId(*level.ground->Tileset(), name);
    }

    std::vector<AreaCall> areaCalls;
};

TEST_F(LevelBrushBuilderTest, GroundBrushShowsRunEndsMiddleAndFillEachWordRefreshed) {
    const BuiltLevel level = Build(ExampleMap());
    const int ground = BrushId(level, "Ground");
    // An id of 0 would also match a word with no brush bits set, and the comparisons below would
    // prove nothing.
    ASSERT_GT(ground, 0);
    const Ref<tilemap::FourNeighbourBrush> brush =
        eng::RefTryCast<tilemap::FourNeighbourBrush>(level.ground->Tileset()->FindBrush(ground));
    ASSERT_NE(brush, nullptr);
    struct Cell {
        int x, y;
        // Bits for the neighbours that join the cell: 1 north, 2 east, 4 south, 8 west. The
        // floor's top has 14, all but north; the cave's wall has 5, north and south.
        int mask;
        TileId tile;
    };
    // The floating run of three (mask E, E | W, W), a buried cell of the floor (the map's bottom edge
    // counts as more ground), the floor's top under the spawn, the cave's wall.
    const Cell cells[] = {
        {1, 6, 2, TileId::GroundRunLeft},  {2, 6, 10, TileId::GroundRunMiddle},
        {3, 6, 8, TileId::GroundRunRight}, {5, 0, 15, TileId::GroundFill},
        {1, 1, 14, TileId::GroundTop},     {8, 4, 5, TileId::GroundColumn},
    };
    for (const Cell& cell : cells) {
        SCOPED_TRACE(std::to_string(cell.x) + ", " + std::to_string(cell.y));
        const std::uint32_t word = level.ground->GetTileData(cell.x, cell.y);
        EXPECT_EQ(TileOf(word), static_cast<int>(cell.tile));
        // Checked against the named tile and against the brush's own table, so a wrong mask and a
        // wrong table entry both show. Cell 1, 6 has mask 2, so entry 2 must be GroundRunLeft.
        EXPECT_EQ(TileOf(word), TileOf(brush->neighbourTiles[static_cast<std::size_t>(cell.mask)]));
        EXPECT_EQ(BrushOf(word), ground);
        EXPECT_NE(word & TileData::kRefreshed, 0u);
    }
    // The cave's ground is the same brush, so it joins the ground outside.
    EXPECT_EQ(BrushId(level, "CaveGround"), ground);
    EXPECT_EQ(BrushOf(level.ground->GetTileData(11, 6)), ground);
    // Brush ground collides like the plain tiles.
    EXPECT_FALSE(level.ground->GetComponentsInChildren<eng::EdgeCollider2D>().empty());
}

TEST_F(LevelBrushBuilderTest, WaterShowsTheFrameOfTheRealClockAndAreasTheirBrush) {
    const BuiltLevel level = Build(ExampleMap());
    const int water = BrushId(level, "Water");
    // The pool's two area cells and the plain water cell.
    for (const int x : {4, 5, 6}) {
        const std::uint32_t word = level.water->GetTileData(x, 2);
        EXPECT_EQ(BrushOf(word), water) << x;
        EXPECT_EQ(level.ground->GetTileData(x, 2), TileData::kEmpty) << x;
    }
    const Ref<tilemap::TilemapChunk> chunk = level.water->GetOrCreateTileChunk(4, 2);
    ASSERT_NE(chunk, nullptr);
    const tilemap::Tileset& tileset = *level.water->Tileset();
    std::set<int> seen;
    // A quarter of a second at four frames a second is one frame per step, so six steps go through
    // the three frames twice. At 1.25 s, for example, floor(5.0) % 3 gives frame 2.
    for (int step = 0; step < 6; ++step) {
        // The clock moves before the step, so that the step works with the new time; the expected
        // frame is computed after both.
        world().AdvanceRealTime(0.25);
        world().Step();
        const int frame = static_cast<int>(std::floor(eng::Time::realtimeSinceStartupAsDouble() * 4.0)) % 3;
        seen.insert(frame);
        const eng::Rect expected = tileset.tiles[static_cast<std::size_t>(TileId::Water0) + frame].uv;
        const std::vector<eng::Vector2>& uv = chunk->MeshFilter()->sharedMesh()->uv();
        ASSERT_EQ(uv.size(), 12u);  // three water quads
        for (std::size_t quad = 0; quad < 3; ++quad) {
            SCOPED_TRACE("step " + std::to_string(step) + ", quad " + std::to_string(quad));
            // A quad owns four vertices, the first at the lower corner of the tile's rectangle and
            // the fourth at the opposite one. Quad 2 is thus checked at indices 8 and 11.
            EXPECT_NEAR(uv[4 * quad].x, expected.xMin(), 1e-6f);
            EXPECT_NEAR(uv[4 * quad].y, expected.yMin(), 1e-6f);
            EXPECT_NEAR(uv[4 * quad + 3].x, expected.xMax(), 1e-6f);
            EXPECT_NEAR(uv[4 * quad + 3].y, expected.yMax(), 1e-6f);
        }
    }
    // A clock that stood still would satisfy the loop with the same frame six times, so all three
    // must have been seen.
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(LevelBrushBuilderTest, BackdropCellsAreRandomVariantsEqualInTwoBuildsWithTheSeed) {
    // Collects words layer by layer, then by row from the bottom, then by column, over the map's
    // 12 x 8 cells. The fixed order lets two builds be compared element by element.
    const auto picks = [this] {
        const BuiltLevel level = Build(ExampleMap());
        const int backdrop = BrushId(level, "Backdrop");
        std::vector<std::uint32_t> words;
        // The band behind, the cave's back wall on the ground layer.
        for (const Ref<GridweaveTilemap>& map : {level.background, level.ground}) {
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 12; ++x) {
                    const std::uint32_t word = map->GetTileData(x, y);
                    if (word != TileData::kEmpty && BrushOf(word) == backdrop) words.push_back(word);
                }
            }
        }
        return words;
    };
    const std::vector<std::uint32_t> first = picks();
    Fresh();  // the same seed again
    const std::vector<std::uint32_t> second = picks();
    EXPECT_EQ(first.size(), 8u);  // the band of four and the cave's four
    // Whole words are compared, so brush id and flags must repeat along with the tile.
    EXPECT_EQ(first, second);
    std::set<int> variants;
    for (const std::uint32_t word : first) {
        const int tile = TileOf(word);
        EXPECT_GE(tile, static_cast<int>(TileId::Backdrop0));
        EXPECT_LE(tile, static_cast<int>(TileId::Backdrop2));
        variants.insert(tile);
    }
    // A brush that gave one tile everywhere would pass the comparison too, so at least two
    // variants must turn up among the eight cells.
    EXPECT_GT(variants.size(), 1u);
}

TEST_F(LevelBrushBuilderTest, CaveCornersAreDarkerThanOutsideDeepestInside) {
    const BuiltLevel level = Build(ExampleMap());
    // The lowest of twelve values, three channels at each of four corners, with alpha left out. A
    // result of 255 therefore means that all four corners are white.
    const auto darkest = [](const tilemap::TileColor32& colour) {
        int value = 255;
        for (const eng::Color32& c : {colour.c0, colour.c1, colour.c2, colour.c3})
            value = std::min({value, static_cast<int>(c.r), static_cast<int>(c.g), static_cast<int>(c.b)});
        return value;
    };
    // The highest of the same twelve values. A result below 255 means that every channel of every
    // corner is shaded, which darkest could not show.
    const auto brightest = [](const tilemap::TileColor32& colour) {
        int value = 0;
        for (const eng::Color32& c : {colour.c0, colour.c1, colour.c2, colour.c3})
            value = std::max({value, static_cast<int>(c.r), static_cast<int>(c.g), static_cast<int>(c.b)});
        return value;
    };
    // Outside the cave: white.
    EXPECT_EQ(darkest(level.ground->GetTileColor(1, 6)), 255);
    EXPECT_EQ(darkest(level.background->GetTileColor(0, 4)), 255);
    // Every corner of a cave cell (wall and back wall) is darker than anything outside.
    for (const auto& [map, x, y] : {std::tuple{level.ground, 8, 5}, std::tuple{level.ground, 11, 6},
                                    std::tuple{level.ground, 9, 4}, std::tuple{level.ground, 10, 4}}) {
        SCOPED_TRACE(map->name() + " " + std::to_string(x) + ", " + std::to_string(y));
        EXPECT_LT(brightest(map->GetTileColor(x, y)), 255);
    }
    // A corner with shaded cells all round is darker than one at the cave's edge.
    EXPECT_LT(darkest(level.ground->GetTileColor(8, 4)), brightest(level.ground->GetTileColor(8, 6)));
    // The shaded corners reach the mesh as vertex colours.
    const Ref<tilemap::TilemapChunk> chunk = level.ground->GetOrCreateTileChunk(8, 4);
    ASSERT_NE(chunk, nullptr);
    EXPECT_FALSE(chunk->MeshFilter()->sharedMesh()->colors32().empty());
}

TEST_F(LevelBrushBuilderTest, EachTorchCellGetsOneCopyOfItsPrefabFromTheChunk) {
    const BuiltLevel level = Build(ExampleMap());
    std::vector<Ref<eng::GameObject>> torches;
    for (const Ref<eng::GameObject>& object : eng::Object::FindObjectsOfType<eng::GameObject>()) {
        // A search instead of an equality test still counts a copy whose name has extra text
        // around the prefab's.
        if (object->name().find(kTorch) != std::string::npos) torches.push_back(object);
    }
    ASSERT_EQ(torches.size(), 2u);
    for (const int y : {5, 3}) {
        SCOPED_TRACE(y);
        const Ref<eng::GameObject> torch = level.ground->GetTileObject(10, y);
        ASSERT_NE(torch, nullptr);
        EXPECT_EQ(torch->transform()->parent(), level.ground->transform());
        // The copy stands at the centre of its cell, and a cell is one world unit: cell 10, 5
        // gives 10.5, 5.5.
        EXPECT_FLOAT_EQ(torch->transform()->position().x, 10.5f);
        EXPECT_FLOAT_EQ(torch->transform()->position().y, static_cast<float>(y) + 0.5f);
    }
    // A rebuild of the meshes and tile prefabs keeps the same copies.
    const Ref<eng::GameObject> upper = level.ground->GetTileObject(10, 5);
    level.ground->Refresh(true, true, true);
    level.ground->UpdateMesh();
    EXPECT_EQ(level.ground->GetTileObject(10, 5), upper);
}

TEST_F(LevelBrushBuilderTest, GroupFindsEachLayerByNameAndAreasGetTheirObjects) {
    const BuiltLevel level = Build(ExampleMap());
    ASSERT_NE(level.tilemaps, nullptr);
    EXPECT_EQ(level.tilemaps->gameObject()->name(), demo::levels::LevelLayerLayout::kGroupName);
    EXPECT_EQ(level.tilemaps->transform()->parent(), level.root->transform());
    EXPECT_EQ(level.tilemaps->Tilemaps().size(), 4u);
    // Must keep the order and number of kLevelLayerNames, since the loop walks the names and uses
    // the same index here.
    const Ref<GridweaveTilemap> layers[] = {level.background, level.ground, level.oneWay, level.water};
    for (std::size_t i = 0; i < demo::levels::kLevelLayerNames.size(); ++i) {
        const std::string_view name = demo::levels::kLevelLayerNames[i];
        SCOPED_TRACE(std::string(name));
        EXPECT_EQ((*level.tilemaps)[name], layers[i]);
        EXPECT_TRUE(layers[i]->PixelSnap());
        EXPECT_EQ(layers[i]->ParentTilemapGroup(), level.tilemaps);
    }

    ASSERT_EQ(level.areas.size(), 2u);
    ASSERT_EQ(areaCalls.size(), 2u);
    // In map order, each builder given its rectangle in world units while its object is inactive.
    const struct {
        const char* name;
        // Given as x, y, width, height. The pool covers cells 4 and 5 of row 2, so its object
        // belongs at the centre, 5.0, 2.5.
        eng::Rect rect;
    } expected[] = {{"TestPool", {4.0f, 2.0f, 2.0f, 1.0f}}, {"TestLadder", {7.0f, 2.0f, 1.0f, 1.0f}}};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(level.areas[i].name, expected[i].name);
        EXPECT_EQ(areaCalls[i].name, expected[i].name);
        EXPECT_EQ(areaCalls[i].rect, expected[i].rect);
        EXPECT_EQ(level.areas[i].worldRect, expected[i].rect);
        // Inactive during the builder's call and active afterwards: activation has to wait until
        // the builder is done with the object.
        EXPECT_FALSE(areaCalls[i].activeWhileBuilt);
        const Ref<eng::GameObject> object = level.areas[i].object;
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(object->activeSelf());
        EXPECT_EQ(object->transform()->parent(), level.root->transform());
        EXPECT_FLOAT_EQ(object->transform()->position().x, expected[i].rect.center().x);
        EXPECT_FLOAT_EQ(object->transform()->position().y, expected[i].rect.center().y);
    }
    // The ladder's cell is empty on every layer.
    for (const Ref<GridweaveTilemap>& layer : layers) EXPECT_EQ(layer->GetTileData(7, 2), TileData::kEmpty);
}

TEST_F(LevelBrushBuilderTest, FaultyMapsLogOneErrorNamingTheLineAndBuildNothing) {
    struct Case {
        const char* what;
        int line;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"unknown brush", 11, WithLine(11, "legend : brush Clouds Background")},
        {"unknown layer", 13, WithLine(13, "legend ~ brush Water Lava")},
        {"area not filling its rectangle", 26, WithLine(26, "####w#######")},
        {"unknown tile prefab", 14, WithLine(14, "legend t tileprefab Lamp Ground")},
        {"area without a builder", 16, WithLine(16, "area H Rope")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case keeps the errors and objects of earlier cases out of the
        // counts below.
        Fresh();
        const std::string line = "bad.txt:" + std::to_string(c.line) + ":";
        world().log().Expect(eng::LogType::Error, line);
        EXPECT_FALSE(demo::levels::BuildLevelFromText(c.text, "bad.txt").has_value());
        // One error in total and one that matches: together they rule out a second message about
        // the same fault.
        EXPECT_EQ(world().log().Count(eng::LogType::Error), 1);
        EXPECT_EQ(world().log().Count(eng::LogType::Error, line), 1);
        // A refused map must leave no tilemap behind, and no area builder may have run.
        EXPECT_TRUE(eng::Object::FindObjectsOfType<GridweaveTilemap>().empty());
        EXPECT_TRUE(areaCalls.empty());
    }
}

}  // namespace
