/*
 * Compares the tilemaps the game builds for the second level with what the map's text calls for.
 * The free helpers find the brush a parsed cell should have and take tile and brush ids out of a
 * tile word. The fixture keeps the parsed map in map_, while LoadLevel loads the scene and fills
 * the references to the tilemap group and two of its layers. BrushId and RandomWords read through
 * those references, so LoadLevel has to run before them, and again after NewWorld. The test of
 * faulty maps skips the scene and passes altered text straight to the builder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "demo/levels/Level2Map.h"
#include "demo/levels/LevelBrushes.h"
#include "demo/levels/LevelBuilder.h"
#include "demo/levels/LevelParser.h"
#include "demo/prefabs/Level2Objects.h"
#include "demo/scenes/Level2Scene.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogSink.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Color32.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "tests/demo/DemoFixture.h"
#include "tilemap/GridweaveTilemap.h"
#include "tilemap/TileFlags.h"
#include "tilemap/TilemapGroup.h"
#include "tilemap/chunk/TileColor32.h"

namespace demo::test {
namespace {

using eng::Ref;
using levels::CellKind;
using levels::LegendEntry;
using levels::ParsedLevel;
using tilemap::GridweaveTilemap;
namespace TileData = tilemap::TileData;

int TileOf(std::uint32_t word) { return static_cast<int>(word & TileData::kTileIdMask); }
// Masking comes before the shift, so flag bits outside the brush field cannot end up in the id.
int BrushOf(std::uint32_t word) {
    return static_cast<int>((word & TileData::kBrushIdMask) >> TileData::kBrushIdShift);
}

// A failed parse is recorded with EXPECT, since ASSERT cannot be used in a function that returns a
// value. The caller then gets a default level, and the tests' minimum counts keep that from
// passing unnoticed.
ParsedLevel ParseLevel2(std::string_view text = levels::Level2MapText()) {
    const levels::LevelParseResult parsed = levels::ParseLevel(text, levels::kLevel2MapSource);
    EXPECT_TRUE(parsed) << parsed.error;
    return parsed ? *parsed.level : ParsedLevel{};
}

// Gives null when the cell names no brush or belongs to another layer. An area cell goes by its
// areaBrush, which may be empty. The position must lie inside the map: IsAutotile and IsShaded
// test that before calling, and the loops stay within width and height.
const levels::LevelBrush* BrushAt(const ParsedLevel& level, int x, int y, std::string_view layer) {
    const LegendEntry& entry = level.At(x, y);
    const std::string& name = entry.kind == CellKind::Brush  ? entry.name
                              : entry.kind == CellKind::Area ? entry.areaBrush
                                                             : std::string();
    if (name.empty() || entry.layer != layer) return nullptr;
    return levels::FindLevelBrush(name);
}

bool IsAutotile(const ParsedLevel& level, int x, int y) {
    // The ground runs on past the map's edges.
    if (!level.Contains(x, y)) return true;
    // The brush's kind decides, not its name, so cells of two differently named autotile brushes
    // count as each other's neighbours.
    const levels::LevelBrush* brush = BrushAt(level, x, y, levels::kGroundLayer);
    return brush != nullptr && brush->kind == levels::BrushKind::Autotile;
}

// Beyond the map's edges nothing is shaded, the opposite of IsAutotile's answer there, so a search
// around an edge cell can step outside without finding a cave.
bool IsShaded(const ParsedLevel& level, int x, int y, std::string_view layer) {
    const levels::LevelBrush* brush = level.Contains(x, y) ? BrushAt(level, x, y, layer) : nullptr;
    return brush != nullptr && brush->shaded;
}

// Takes the maximum over red, green and blue of all four corners, leaving alpha out. A result
// under 255 therefore proves that no corner is still white; one untouched corner would bring it
// back to 255.
int Brightest(const tilemap::TileColor32& colour) {
    int value = 0;
    for (const eng::Color32& c : {colour.c0, colour.c1, colour.c2, colour.c3})
        value = std::max({value, static_cast<int>(c.r), static_cast<int>(c.g), static_cast<int>(c.b)});
    return value;
}

// The counterpart of Brightest: the result is 255 only if all twelve channels are at 255, so a
// single darkened corner lowers it.
int Darkest(const tilemap::TileColor32& colour) {
    int value = 255;
    for (const eng::Color32& c : {colour.c0, colour.c1, colour.c2, colour.c3})
        value = std::min({value, static_cast<int>(c.r), static_cast<int>(c.g), static_cast<int>(c.b)});
    return value;
}

// The second level as the game builds it: its scene loaded in a fresh world, the map parsed beside it
// to know what each cell should show.
class Level2TilesTest : public DemoFixture {
protected:
    // A failed ASSERT here leaves only this helper, not the test that called it. Each reference is
    // assigned anew, so the method can be called again in a new world.
    void LoadLevel() {
        world().LoadScene(Level2Layout::kSceneName);
        group = eng::Object::FindObjectOfType<tilemap::TilemapGroup>();
        ASSERT_NE(group, nullptr);
        ground = (*group)[levels::kGroundLayer];
        background = (*group)[levels::kBackgroundLayer];
        ASSERT_NE(ground, nullptr);
        ASSERT_NE(background, nullptr);
    }

    int BrushId(std::string_view name) const { return levels::LevelBrushId(*ground->Tileset(), name); }

    // The words of every random-brush cell, row by row.
    std::vector<std::uint32_t> RandomWords() {
        std::vector<std::uint32_t> words;
        for (const std::string_view layer : levels::kLevelLayerNames) {
            const Ref<GridweaveTilemap> map = (*group)[layer];
            for (int y = 0; y < map_.height; ++y) {
                for (int x = 0; x < map_.width; ++x) {
                    // The parsed map picks the cells, not the words found in them, so two runs
                    // give lists of the same length and order that can be compared entry by entry.
                    const levels::LevelBrush* brush = BrushAt(map_, x, y, layer);
                    if (brush != nullptr && brush->kind == levels::BrushKind::Random)
                        words.push_back(map->GetTileData(x, y));
                }
            }
        }
        return words;
    }

    const ParsedLevel map_ = ParseLevel2();
    Ref<tilemap::TilemapGroup> group;
    Ref<GridweaveTilemap> ground;
    Ref<GridweaveTilemap> background;
};

// Every ground cell shows the autotile brush's tile for its four neighbours (the cave's ground is the
// same brush, so the two join), carries the brush's id and is refreshed: the tops of the runs show
// their left end, middle and right end, buried cells the fill.
TEST_F(Level2TilesTest, EveryGroundCellShowsItsNeighboursTileWithTheBrushIdRefreshed) {
    LoadLevel();
    const int brush = BrushId("Ground");
    ASSERT_GT(brush, 0);
    // The loop below holds every autotile cell to this one id, whichever of the two names the map
    // uses for it.
    ASSERT_EQ(BrushId("CaveGround"), brush);
    std::set<assets::TileId> seen;
    int cells = 0;
    for (int y = 0; y < map_.height; ++y) {
        for (int x = 0; x < map_.width; ++x) {
            if (!IsAutotile(map_, x, y)) continue;
            ++cells;
            // The bits are 1 above, 2 right, 4 below and 8 left. A cell open only above gives 2 +
            // 4 + 8 = 14, one open above and to the left gives 2 + 4 = 6, and a buried one gives
            // 15.
            const int mask = (IsAutotile(map_, x, y + 1) ? 1 : 0) | (IsAutotile(map_, x + 1, y) ? 2 : 0) |
                             (IsAutotile(map_, x, y - 1) ? 4 : 0) | (IsAutotile(map_, x - 1, y) ? 8 : 0);
            const assets::TileId expected = levels::kGroundBrushTiles[static_cast<std::size_t>(mask)];
            const std::uint32_t word = ground->GetTileData(x, y);
            // ASSERT ends the test at the first wrong cell; a fault in the brush would otherwise
            // be reported for a thousand cells or more.
            ASSERT_EQ(TileOf(word), static_cast<int>(expected)) << "cell " << x << ", " << y;
            ASSERT_EQ(BrushOf(word), brush) << "cell " << x << ", " << y;
            ASSERT_NE(word & TileData::kRefreshed, 0u) << "cell " << x << ", " << y;
            seen.insert(expected);
        }
    }
    // Without a minimum, a map that had lost its ground would pass the loop with nothing checked.
    EXPECT_GT(cells, 1000);
    for (const assets::TileId tile : {assets::TileId::GroundTopLeft, assets::TileId::GroundTop,
                                      assets::TileId::GroundTopRight, assets::TileId::GroundFill}) {
        EXPECT_TRUE(seen.contains(tile)) << static_cast<int>(tile);
    }
}

// The random brush draws from the seeded global generator: a second game draws the same backdrop,
// with more than one of its variants.
TEST_F(Level2TilesTest, RandomCellsAreTheSameInTwoRuns) {
    LoadLevel();
    // These are copies of the words, so they outlast the world they were read from.
    const std::vector<std::uint32_t> first = RandomWords();
    NewWorld();
    LoadLevel();
    const std::vector<std::uint32_t> second = RandomWords();
    // Two empty lists would be equal too, so the size is checked first.
    ASSERT_GT(first.size(), 100u);
    EXPECT_EQ(first, second);
    std::set<int> variants;
    for (const std::uint32_t word : first) variants.insert(TileOf(word));
    // Stricter than asking for two variants: a backdrop tile that was never drawn would leave the
    // set too small.
    EXPECT_EQ(variants.size(), levels::LevelLayerLayout::kBackdropTiles.size());
}

// The vertex-paint brush darkens every corner of the cave's cells; cells away from it keep white
// corners.
TEST_F(Level2TilesTest, TheCavesCornersAreDarkerThanOutside) {
    LoadLevel();
    int cave = 0;
    int outside = 0;
    for (const std::string_view layer : {levels::kGroundLayer, levels::kBackgroundLayer}) {
        const Ref<GridweaveTilemap> map = (*group)[layer];
        for (int y = 0; y < map_.height; ++y) {
            for (int x = 0; x < map_.width; ++x) {
                // An empty cell has no tile to colour, so it counts neither as cave nor as
                // outside.
                if (map->GetTileData(x, y) == TileData::kEmpty) continue;
                if (IsShaded(map_, x, y, layer)) {
                    ++cave;
                    ASSERT_LT(Brightest(map->GetTileColor(x, y)), 255) << layer << " " << x << ", " << y;
                    continue;
                }
                // Cells touching a shaded one, diagonals included, meet it at a corner, so they
                // are held to neither rule. A shaded cell at 10, 5 takes its unshaded neighbours
                // from 9 to 11 and from 4 to 6 out of the check.
                bool nearCave = false;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx)
                        nearCave = nearCave || IsShaded(map_, x + dx, y + dy, layer);
                }
                if (nearCave) continue;
                ++outside;
                ASSERT_EQ(Darkest(map->GetTileColor(x, y)), 255) << layer << " " << x << ", " << y;
            }
        }
    }
    EXPECT_GT(cave, 500);
    EXPECT_GT(outside, 1000);
}

// Each torch cell gets one torch from its layer's chunk, at the cell, its flame playing; the group
// finds each layer by name, every one pixel snapped.
TEST_F(Level2TilesTest, EachTorchCellHasOneBurningTorchAndTheGroupFindsEachLayer) {
    LoadLevel();
    // The flames need some frames to emit before their particles are counted below.
    world().Step(8);
    std::vector<std::pair<int, int>> torchCells;
    for (int y = 0; y < map_.height; ++y) {
        for (int x = 0; x < map_.width; ++x) {
            const LegendEntry& entry = map_.At(x, y);
            if (entry.kind == CellKind::TilePrefab && entry.name == Level2ObjectLayout::kTorch)
                torchCells.emplace_back(x, y);
        }
    }
    ASSERT_GE(torchCells.size(), 2u);
    const Ref<GridweaveTilemap> layer = (*group)[levels::kBackgroundLayer];
    // Holds each torch object once, so if two cells shared a torch the set would end up smaller
    // than the list of cells.
    std::set<const eng::GameObject*> torches;
    for (const auto& [x, y] : torchCells) {
        SCOPED_TRACE("torch at " + std::to_string(x) + ", " + std::to_string(y));
        const Ref<eng::GameObject> torch = layer->GetTileObject(x, y);
        ASSERT_NE(torch, nullptr);
        torches.insert(torch.Get());
        const eng::Vector3 local = torch->transform()->localPosition();
        // A torch stands at the centre of its cell: column 12 gives 12.5. This is the position
        // within the parent; the world position is checked further down, with the camera in the
        // cave.
        EXPECT_FLOAT_EQ(local.x, static_cast<float>(x) + 0.5f);
        EXPECT_FLOAT_EQ(local.y, static_cast<float>(y) + 0.5f);
        const Ref<eng::ParticleSystem> flame = torch->GetComponentInChildren<eng::ParticleSystem>();
        ASSERT_NE(flame, nullptr);
        EXPECT_TRUE(flame->isPlaying());
        EXPECT_GT(flame->particleCount(), 0);
    }
    EXPECT_EQ(torches.size(), torchCells.size());
    // Drawn where the cave is: as the main camera looks into the cave, the layer does not scroll
    // apart from the ground.
    const Ref<eng::Camera> camera = eng::Camera::main();
    ASSERT_NE(camera, nullptr);
    // The middle of the cave's room, with the camera's own depth kept.
    camera->transform()->SetPosition({Level2Layout::kCaveLeft + Level2Layout::kRoomWidth * 0.5f,
                                      Level2Layout::kCaveFloor + Level2Layout::kRoomHeight * 0.5f,
                                      camera->transform()->position().z});
    // The positions are read between the two camera callbacks, so a shift the layer makes for this
    // camera would show in them. The second call closes the pair.
    layer->OnCameraPreCull(camera);
    for (const auto& [x, y] : torchCells) {
        const eng::Vector3 drawn = layer->GetTileObject(x, y)->transform()->position();
        EXPECT_FLOAT_EQ(drawn.x, static_cast<float>(x) + 0.5f) << "torch at " << x << ", " << y;
        EXPECT_FLOAT_EQ(drawn.y, static_cast<float>(y) + 0.5f) << "torch at " << x << ", " << y;
    }
    layer->OnCameraPostRender(camera);
    // Counts over the whole world, telling flames from other particle systems by name. Each cell's
    // torch is already known to be separate, so a higher total means a torch that belongs to no
    // cell.
    int flames = 0;
    for (const Ref<eng::ParticleSystem>& system : eng::Object::FindObjectsOfType<eng::ParticleSystem>())
        flames += system->gameObject()->name() == Level2ObjectLayout::kFlame ? 1 : 0;
    EXPECT_EQ(flames, static_cast<int>(torchCells.size())) << "no torch besides the cells'";

    EXPECT_EQ(group->gameObject()->name(), levels::LevelLayerLayout::kGroupName);
    EXPECT_EQ(group->Tilemaps().size(), levels::kLevelLayerNames.size());
    for (const std::string_view name : levels::kLevelLayerNames) {
        SCOPED_TRACE(std::string(name));
        const Ref<GridweaveTilemap> map = (*group)[name];
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->gameObject()->name(), name);
        EXPECT_EQ(map->ParentTilemapGroup(), group);
        EXPECT_TRUE(map->PixelSnap());
    }
    // A name that is not one of the layers has to give null, not some other layer.
    EXPECT_EQ((*group)["Clouds"], nullptr);
}

// The game's own map with one fault: one error naming its line, and nothing of the level is built.
TEST_F(Level2TilesTest, TheMapWithAnUnknownBrushOrABrokenAreaBuildsNothing) {
    const std::string text(levels::Level2MapText());
    // Counts the line breaks before the offset and adds one, so an offset in the first line gives
    // 1 and one after three breaks gives 4.
    const auto lineOf = [&text](std::size_t offset) {
        return 1 + static_cast<int>(
                       std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
    };
    struct Case {
        const char* what;
        std::string text;
        int line;
    };
    std::vector<Case> cases;
    {
        const std::string entry = "legend # brush Ground Ground";
        const std::size_t at = text.find(entry);
        // If the map's entry is ever reworded, the test stops here and does not go on with a map
        // that has no fault in it.
        ASSERT_NE(at, std::string::npos);
        std::string bad = text;
        // The replacement contains no line break, so the line number worked out from the intact
        // text still holds.
        bad.replace(at, entry.size(), "legend # brush Grass Ground");
        cases.push_back({"unknown brush", bad, lineOf(at)});
    }
    {
        // A hole in the pool's top row, away from its corners.
        const std::size_t row = text.find("wwwwwwwwwwww");
        ASSERT_NE(row, std::string::npos);
        std::string bad = text;
        // Index 5 of the twelve leaves five pool cells before the hole and at least six after it,
        // so the row still reaches both sides.
        bad[row + 5] = '.';
        cases.push_back({"area not filling its rectangle", bad, lineOf(row)});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case keeps the errors and objects of the case before out of the
        // counts below.
        NewWorld();
        const std::string named = std::string(levels::kLevel2MapSource) + ":" + std::to_string(c.line) + ":";
        world().log().Expect(eng::LogType::Error, named);
        EXPECT_FALSE(levels::BuildLevelFromText(c.text, levels::kLevel2MapSource).has_value());
        // Taken together, the two counts show that the only error logged is the one naming the
        // faulty line.
        EXPECT_EQ(world().log().Count(eng::LogType::Error), 1);
        EXPECT_EQ(world().log().Count(eng::LogType::Error, named), 1);
        EXPECT_TRUE(eng::Object::FindObjectsOfType<GridweaveTilemap>().empty());
        EXPECT_TRUE(eng::Object::FindObjectsOfType<tilemap::TilemapGroup>().empty());
    }
}

}  // namespace
}  // namespace demo::test
