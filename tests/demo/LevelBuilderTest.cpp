/*
 * Builds a small text map with BuildLevelFromText and checks the resulting scene: tile layers,
 * edge colliders, placed prefabs, the moving platform's path and the errors for faulty maps. One
 * map text serves the whole suite: the fault cases edit it, the other tests build it unchanged and
 * compare positions worked out from its rows and columns. The returned BuiltLevel hands over the
 * layers, the spawn point and the objects in map order, so the coin is index 1 and the platform
 * index 2. A cell (x, y) is one unit wide and high, with its centre at (x + 0.5, y + 0.5).
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "character/PlatformLayers.h"
#include "combat/pickups/PickableItem.h"
#include "demo/levels/LevelBuilder.h"
#include "demo/levels/LevelTiles.h"
#include "demo/prefabs/LevelObjects.h"
#include "demo/prefabs/Player.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogSink.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Numeric.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/EdgeCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/render/SortingLayer.h"
#include "flow/checkpoints/Checkpoint.h"
#include "tests/demo/DemoFixture.h"
#include "tilemap/GridweaveTilemap.h"
#include "tilemap/TileFlags.h"

namespace {

using demo::LevelObjectLayout;
using demo::levels::BuildLevelFromText;
using demo::levels::BuiltLevel;
using eng::Ref;
using eng::Vector2;
using PL = character::PlatformLayers;

// Lines: 1..4 header, 5..14 legend, 15 "map:", 16..21 rows (top first), so row y is line 21 - y.
// Ground rises in a ramp pair at x 2-3 (up) and falls at x 8-9 (down); slabs at x 4-6, y 3; a cloud at
// (0, 5); the platform travels from x 10 to its marker at x 13 in row 1.
constexpr std::string_view kSmall = R"(name Small
size 16x6
tileSize 16
music Music
legend # ground
legend / slopeUp
legend \ slopeDown
legend = oneway
legend ( background CloudLeft
legend S prefab Checkpoint spawn
legend o prefab Coin
legend M prefab MovingPlatform
legend m marker PlatformEnd
legend E prefab LevelExit exit
map:
(...............
................
....===.........
.S.o............
..//####\\M..m.E
##########.....#
)";

// The small map with one line replaced (line numbers counted from 1).
std::string WithLine(int number, std::string_view replacement) {
    // Skips number - 1 line breaks to reach the line, then swaps the text up to the next break and
    // keeps the break itself. The line must exist: past the last break find gives npos, and npos +
    // 1 wraps to 0, the top of the text. A replacement may hold a break of its own and so insert a
    // line, which moves the lines below it down by one.
    std::string text(kSmall);
    std::size_t start = 0;
    for (int line = 1; line < number; ++line) start = text.find('\n', start) + 1;
    const std::size_t end = text.find('\n', start);
    return text.replace(start, end - start, replacement);
}

class LevelBuilderTest : public demo::test::DemoFixture {
protected:
    // Uses EXPECT because ASSERT returns without a value and so does not compile in a function
    // that returns one. A failed build is recorded and the test goes on with a default BuiltLevel.
    BuiltLevel Build() {
        std::optional<BuiltLevel> built = BuildLevelFromText(kSmall, "small.txt");
        EXPECT_TRUE(built.has_value());
        return built ? *built : BuiltLevel{};
    }

    // Starts at y 10, above the map's six rows, and reaches down to y -10, so the hit is the
    // topmost surface of the masked layers at that x.
    static eng::RaycastHit2D Down(float x, int mask) {
        return eng::Physics2D::Raycast({x, 10.0f}, {0.0f, -1.0f}, 20.0f, mask);
    }

    static int Edges(const Ref<tilemap::GridweaveTilemap>& map) {
        return static_cast<int>(map->GetComponentsInChildren<eng::EdgeCollider2D>().size());
    }
};

TEST_F(LevelBuilderTest, FaultyMapLogsOneErrorNamingItsLineAndBuildsNothing) {
    struct Case {
        const char* what;
        int line;
        std::string text;
    };
    std::string checkpointFirst = WithLine(15, "legend C prefab Checkpoint\nmap:");
    checkpointFirst.replace(checkpointFirst.find(".S.o"), 4, "CS.o");
    const std::vector<Case> cases = {
        {"unknown legend character", 19, WithLine(19, ".S.o..x.........")},
        {"ragged row", 18, WithLine(18, "....===..")},
        {"unknown prefab", 11, WithLine(11, "legend o prefab Dragon")},
        {"platform without its marker", 12, WithLine(20, "..//####\\\\M....E")},
        {"spawn that is no checkpoint", 10, WithLine(10, "legend S prefab Coin spawn")},
        {"checkpoint before the spawn", 10, checkpointFirst},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewWorld();
        // The closing colon keeps a short line number from matching a longer one, as "bad.txt:1"
        // would match "bad.txt:10:".
        const std::string line = "bad.txt:" + std::to_string(c.line) + ":";
        world().log().Expect(eng::LogType::Error, line);
        EXPECT_FALSE(BuildLevelFromText(c.text, "bad.txt").has_value());
        // One error in all and one with this prefix: together they say that the sole error is the
        // expected one.
        EXPECT_EQ(world().log().Count(eng::LogType::Error), 1);
        EXPECT_EQ(world().log().Count(eng::LogType::Error, line), 1);
        EXPECT_TRUE(eng::Object::FindObjectsOfType<tilemap::GridweaveTilemap>().empty());
        EXPECT_TRUE(eng::Object::FindObjectsOfType<eng::Collider2D>().empty());
    }
}

TEST_F(LevelBuilderTest, TileLayersHaveTheirLayersCollidersSortingAndParallax) {
    const BuiltLevel level = Build();
    struct Row {
        Ref<tilemap::GridweaveTilemap> map;
        int layer;
        bool colliders;
        const char* sortingLayer;
        Vector2 parallax;
    };
    const Row rows[] = {
        {level.ground, PL::Platforms, true, demo::SortingLayerNames::kGround, {1.0f, 1.0f}},
        {level.oneWay, PL::OneWayPlatforms, true, demo::SortingLayerNames::kGround, {1.0f, 1.0f}},
        {level.background, 0, false, demo::SortingLayerNames::kBackground, {0.5f, 1.0f}},
    };
    for (const Row& row : rows) {
        ASSERT_NE(row.map, nullptr);
        SCOPED_TRACE(row.map->name());
        EXPECT_EQ(row.map->gameObject()->layer(), row.layer);
        EXPECT_TRUE(row.map->PixelSnap());
        EXPECT_EQ(row.map->SortingLayerID(), eng::SortingLayer::NameToID(row.sortingLayer));
        EXPECT_EQ(row.map->ParallaxFactor().x, row.parallax.x);
        EXPECT_EQ(row.map->ParallaxFactor().y, row.parallax.y);
        // Compares two booleans, so the background fails with even one edge collider and the other
        // two layers fail with none.
        EXPECT_EQ(Edges(row.map) > 0, row.colliders);
    }
    // Behind the ground.
    EXPECT_LT(eng::SortingLayer::GetLayerValueFromID(level.background->SortingLayerID()),
              eng::SortingLayer::GetLayerValueFromID(level.ground->SortingLayerID()));
    // The cloud is drawn, the slope down is the slope up mirrored.
    EXPECT_NE(level.background->GetTileData(0, 5), tilemap::TileData::kEmpty);
    // Cell (8, 1) is the upper half of the falling ramp and (3, 1) the upper half of the rising
    // one, so they pair up as mirror images. The flip bit shares the value with the tile id, hence
    // the mask before the ids are compared.
    const std::uint32_t down = level.ground->GetTileData(8, 1);
    EXPECT_NE(down & tilemap::TileData::kFlipHorizontal, 0u);
    EXPECT_EQ(down & tilemap::TileData::kTileIdMask,
              level.ground->GetTileData(3, 1) & tilemap::TileData::kTileIdMask);
}

TEST_F(LevelBuilderTest, CollidersFollowTheDrawnGroundRampsAndSlabs) {
    const BuiltLevel level = Build();
    const int ground = 1 << PL::Platforms;
    const int oneWay = 1 << PL::OneWayPlatforms;
    // The rising ramp runs from (2, 1) to (4, 2), so at x 2.5 its top is 1 + 0.5 / 2 = 1.25; the
    // falling one runs from (8, 2) to (10, 1), which gives 2 - 0.5 / 2 = 1.75 at x 8.5. Two probes
    // share x 5: the ground ray passes through the slab and ends on the plateau at 2, the other
    // stops at 4, the top of row 3.
    struct Probe {
        float x;
        int mask;
        float top;
    };
    // Ground top at 1, the plateau at 2, ramps of slope 1/2 between; slabs' top band ends at 4.
    const Probe probes[] = {
        {0.5f, ground, 1.0f},  {2.5f, ground, 1.25f}, {3.5f, ground, 1.75f}, {5.0f, ground, 2.0f},
        {8.5f, ground, 1.75f}, {9.5f, ground, 1.25f}, {5.0f, oneWay, 4.0f},
    };
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.x);
        const eng::RaycastHit2D hit = Down(probe.x, probe.mask);
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit.point.y, probe.top, 1e-4f);
    }
    // The platform's gap and past the right edge: nothing on the ground layer there.
    EXPECT_FALSE(Down(12.5f, ground));
}

TEST_F(LevelBuilderTest, PlacesPrefabsAtTheirCellsAsStaticTriggersOffThePlatformLayers) {
    const BuiltLevel level = Build();
    EXPECT_FLOAT_EQ(level.spawn.x, 1.5f);
    EXPECT_FLOAT_EQ(level.spawn.y, 2.5f);
    ASSERT_EQ(level.objects.size(), 4u);  // spawn, coin, platform, exit in map order
    EXPECT_EQ(level.objects[1]->name(), LevelObjectLayout::kCoin);
    EXPECT_FLOAT_EQ(level.objects[1]->transform()->position().x, 3.5f);
    EXPECT_FLOAT_EQ(level.objects[1]->transform()->position().y, 2.5f);

    const int platformLayers = (1 << PL::Platforms) | (1 << PL::OneWayPlatforms) |
                               (1 << PL::MovingPlatforms) | (1 << PL::MovingOneWayPlatforms) |
                               (1 << PL::MidHeightOneWayPlatforms);
    for (const Ref<eng::GameObject>& object : level.objects) {
        SCOPED_TRACE(object->name());
        const Ref<eng::Collider2D> collider = object->GetComponent<eng::Collider2D>();
        ASSERT_NE(collider, nullptr);
        // The platform is the solid exception: its layer belongs to the mask that the other
        // objects must stay out of.
        if (object->name() == LevelObjectLayout::kMovingPlatform) {
            EXPECT_EQ(object->layer(), PL::MovingPlatforms);
            EXPECT_FALSE(collider->isTrigger());
            continue;
        }
        EXPECT_TRUE(collider->isTrigger());
        EXPECT_FALSE(eng::InMask(platformLayers, object->layer()));
        EXPECT_EQ(object->GetComponent<eng::Rigidbody2D>(), nullptr);
    }
}

TEST_F(LevelBuilderTest, MovingPlatformTravelsToItsMarkerAndBackAndPickupsStay) {
    const BuiltLevel level = Build();
    const Ref<eng::GameObject> platform = level.objects[2];
    const float start = platform->transform()->position().x;
    EXPECT_FLOAT_EQ(start, 10.5f);
    float farthest = start;
    float previous = start;
    // Set once a step moves the platform back by more than 1e-4. A step at 2 units/s covers 2 / 64
    // = 0.03125, far above that, so rounding does not pass for a turn.
    bool turned = false;
    // 3 units at 2 units/s: out in 1.5 s, back in 1.5 more.
    for (int frame = 0; frame < 4 * 64; ++frame) {
        world().Step();
        const float x = platform->transform()->position().x;
        farthest = std::max(farthest, x);
        turned = turned || x < previous - 1e-4f;
        previous = x;
    }
    // The tolerance of 0.1 is about three steps of travel around the marker's centre, 13 + 0.5.
    EXPECT_NEAR(farthest, 13.5f, 0.1f);
    EXPECT_TRUE(turned);
    // Long past the pickups' default expiry: the coin is still there to be taken.
    ASSERT_NE(level.objects[1], nullptr);
    EXPECT_TRUE(level.objects[1]->activeInHierarchy());
    EXPECT_EQ(level.objects[1]->GetComponent<combat::PickableItem>()->ExpireDelay, 0.0f);
}

TEST_F(LevelBuilderTest, PickupsStayOutsideTheLevelRootSoAPickHidesOnlyThemselves) {
    const BuiltLevel level = Build();
    // A pick deactivates the item and its parent: under the level root it would take the ground along.
    for (const Ref<eng::GameObject>& object : level.objects) {
        // The comparison works both ways: a pickup must have no parent, and an object that is no
        // pickup must have one.
        const bool pickup = object->GetComponent<combat::PickableItem>() != nullptr;
        EXPECT_EQ(object->transform()->parent() == nullptr, pickup) << object->name();
    }
}

}  // namespace
