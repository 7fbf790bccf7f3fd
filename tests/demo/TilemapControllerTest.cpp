/*
 * Runs the character controller over colliders built from tiles: landing, crossing a chunk
 * boundary, climbing a ramp and jumping through one-way slabs. The fixture's constructor creates
 * the shared tileset, then both maps and the ground row. A test may write more tiles, then calls
 * Build to turn them into colliders, spawns a controller and steps the world frame by frame.
 * Positions are box centres, so heights are compared through Bottom.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "character/PlatformLayers.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScriptableObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "tests/character/ControllerLevel.h"
#include "tilemap/GridweaveTilemap.h"
#include "tilemap/chunk/TilemapChunk.h"
#include "tilemap/tileset/Tileset.h"

namespace demotest {
namespace {

using character::PlatformLayers;
using character::test::StepProbe;
using eng::GameObject;
using eng::Ref;
using eng::Vector2;

// The controller test level built from tiles instead of boxes: a ground tilemap on the platform layer
// and a second one on the one-way layer, both with 2D edge colliders (cell size 1 x 1). The ground row
// spans cells 50-69 of row 0, across the seam of chunks 0 and 1 at x 60, so its top is at y 1.
class TilemapControllerTest : public character::test::ControllerLevel {
protected:
    // Indexes into tileset->tiles; a new kind of tile also needs the resize in the constructor
    // raised.
    static constexpr std::uint32_t kFull = 0, kRampLow = 1, kRampHigh = 2, kSlab = 3;

    TilemapControllerTest() {
        tileset = eng::ScriptableObject::CreateInstance<tilemap::Tileset>();
        tileset->tiles.resize(4);
        tileset->tiles[kFull].collisionShape.shapeType = tilemap::TileCollisionShapeType::FullCell;
        // Outlines run clockwise in the unit cell: the two halves of a 2:1 ramp and a top-quarter slab.
        SetPolygon(kRampLow, {{0, 0}, {1, 0.5f}, {1, 0}});
        // Starts at the height where kRampLow ends, 0.5, so the two tiles side by side form one
        // unbroken slope from 0 to 1.
        SetPolygon(kRampHigh, {{0, 0}, {0, 0.5f}, {1, 1}, {1, 0}});
        SetPolygon(kSlab, {{0, 0.75f}, {0, 1}, {1, 1}, {1, 0.75f}});
        // The tileset must exist by now, since MakeTilemap hands it to the map.
        ground = MakeTilemap("Ground", PlatformLayers::Platforms);
        oneWay = MakeTilemap("One Way", PlatformLayers::OneWayPlatforms);
        for (int x = 50; x < 70; ++x) ground->SetTileData(x, 0, kFull);
    }

    Ref<tilemap::GridweaveTilemap> MakeTilemap(const std::string& name, int layer) {
        const Ref<GameObject> go = world.Spawn(name, [&](GameObject& object) {
            // Apart from the name, the layer is all that distinguishes the two maps; tests read it
            // back through StandingOn to tell which one holds the controller.
            object.SetLayer(layer);
            object.AddComponent<tilemap::GridweaveTilemap>();
        });
        const Ref<tilemap::GridweaveTilemap> map = go->GetComponent<tilemap::GridweaveTilemap>();
        map->SetCellSize({1.0f, 1.0f});
        map->SetTileset(tileset);
        map->colliderType = tilemap::ColliderType::Collider2D;
        return map;
    }

    void SetPolygon(std::uint32_t tile, std::vector<Vector2> outline) {
        // Edits the entry in place, and both maps share this tileset, so a shape applies to the
        // ground and the one-way map alike.
        tilemap::TileCollisionShape& shape = tileset->tiles[tile].collisionShape;
        shape.shapeType = tilemap::TileCollisionShapeType::Polygon;
        shape.vertices = std::move(outline);
    }

    // Meshes and colliders of every chunk the writes marked.
    void Build() {
        // Call it after a test's last SetTileData and before stepping, or the controller meets
        // colliders that lack the new tiles.
        ground->UpdateMesh();
        oneWay->UpdateMesh();
    }

    // The box is one unit tall, so a centre at y 1.5 puts the bottom at 1.0, the top of the ground
    // row.
    static float Bottom(const Ref<StepProbe>& controller) { return Position(controller).y - 0.5f; }

    Ref<tilemap::Tileset> tileset;
    Ref<tilemap::GridweaveTilemap> ground, oneWay;
};

TEST_F(TilemapControllerTest, DroppedFromAboveLandsWithItsBottomOnTheTiles) {
    Build();
    const Ref<StepProbe> controller = SpawnController({55.0f, 3.0f});
    // The bottom starts at 2.5 and has 1.5 units to fall; the limit of 100 frames turns a fall
    // through the tiles into a failure.
    ASSERT_TRUE(world.StepUntil([&] { return controller->State().IsCollidingBelow; }, 100));
    EXPECT_NEAR(Bottom(controller), 1.0f, kTolerance);
    ASSERT_NE(controller->StandingOn, nullptr);
    EXPECT_EQ(controller->StandingOn->layer(), PlatformLayers::Platforms);
    // Further steps show that the contact holds, without sinking or bouncing.
    world.Step(5);
    EXPECT_NEAR(Bottom(controller), 1.0f, kTolerance);
    EXPECT_TRUE(controller->State().IsCollidingBelow);
}

TEST_F(TilemapControllerTest, WalksAcrossTheChunkSeamWithoutCatchingOnIt) {
    Build();
    const Ref<StepProbe> controller = SpawnController({57.0f, 1.5f});
    world.Step();
    ASSERT_TRUE(controller->State().IsCollidingBelow);
    bool crossed = false;
    for (int frame = 0; frame < 60; ++frame) {
        SCOPED_TRACE(frame);
        const float before = Position(controller).x;
        // Set again before every step to hold the speed at 5, which gives the 0.1 units per frame
        // expected below. Over 60 frames that is 6 units, from x 57 to 63, well short of the row's
        // end at 70.
        controller->SetHorizontalForce(5.0f);
        world.Step();
        EXPECT_TRUE(controller->State().IsCollidingBelow);
        EXPECT_FALSE(controller->State().IsCollidingRight);
        EXPECT_NEAR(Position(controller).x - before, 0.1f, kTolerance);
        EXPECT_NEAR(Bottom(controller), 1.0f, kTolerance);
        // Uses the trailing edge: the centre must pass 60.5 before the whole box is over the seam.
        crossed = crossed || Position(controller).x - 0.5f > 60.0f;
    }
    EXPECT_TRUE(crossed) << "the whole box passed the seam";
}

TEST_F(TilemapControllerTest, ClimbsTheTileRampWithItsCornerOnTheSlope) {
    // Row 1: the lower ramp half at x 55, the upper at 56, then a plateau of full cells with top y 2.
    ground->SetTileData(55, 1, kRampLow);
    ground->SetTileData(56, 1, kRampHigh);
    for (int x = 57; x < 66; ++x) ground->SetTileData(x, 1, kFull);
    Build();
    // Surface height under a given x: 1.0 at x 55, 1.5 at the tile joint at 56 and 2.0 at 57,
    // where the plateau begins.
    const auto slopeHeight = [](float x) { return 1.0f + (x - 55.0f) * 0.5f; };

    const Ref<StepProbe> controller = SpawnController({52.0f, 1.5f});
    world.Step();
    ASSERT_TRUE(controller->State().IsCollidingBelow);
    int onSlope = 0;
    bool sawSlopeAhead = false;
    for (int frame = 0; frame < 80; ++frame) {
        SCOPED_TRACE(frame);
        controller->SetHorizontalForce(5.0f);
        world.Step();
        EXPECT_TRUE(controller->State().IsCollidingBelow);
        EXPECT_FALSE(controller->State().IsCollidingRight);
        // The leading bottom corner is what rests on a rising slope, so the height is looked up
        // there and not at the centre.
        const float cornerX = Position(controller).x + 0.5f;
        if (cornerX > 55.1f && cornerX < 57.0f) {
            ++onSlope;
            EXPECT_NEAR(Bottom(controller), slopeHeight(cornerX), kTolerance);
        }
        if (controller->State().LateralSlopeAngle > 0.0f) {
            sawSlopeAhead = true;
            // A rise of 1 over a run of 2 is atan(0.5), about 26.565 degrees; both ramp tiles
            // share it.
            EXPECT_NEAR(controller->State().LateralSlopeAngle, 26.565f, 0.01f);
        }
        // Checked once the trailing edge is past the ramp, when the whole box is over the plateau.
        if (Position(controller).x - 0.5f > 57.0f) {
            EXPECT_NEAR(Bottom(controller), 2.0f, kTolerance);
        }
    }
    EXPECT_TRUE(sawSlopeAhead);
    // The slope checks sit behind conditions, so this count proves they ran on more than a few
    // frames.
    EXPECT_GT(onSlope, 10);
    EXPECT_GT(Position(controller).x - 0.5f, 57.0f) << "reached the plateau";
}

TEST_F(TilemapControllerTest, JumpsUpThroughOneWaySlabsAndLandsOnTheirTop) {
    // Slabs in row 3: solid from y 3.75 to 4, on the one-way layer.
    for (int x = 60; x < 65; ++x) oneWay->SetTileData(x, 3, kSlab);
    Build();
    const Ref<StepProbe> controller = SpawnController({62.0f, 1.5f});
    world.Step();
    ASSERT_TRUE(controller->State().IsCollidingBelow);

    controller->SetVerticalForce(15.0f);
    world.Step();
    float highest = Bottom(controller);
    int frames = 0;
    // Runs while airborne. If the jump never left the ground the loop is skipped and the height
    // check fails; if no landing comes within 200 frames, the assertion after it does.
    while (!controller->State().IsCollidingBelow && frames++ < 200) {
        SCOPED_TRACE(frames);
        EXPECT_FALSE(controller->State().IsCollidingAbove);
        highest = std::max(highest, Bottom(controller));
        world.Step();
    }
    ASSERT_TRUE(controller->State().IsCollidingBelow);
    // Rising above 4 and then resting at 4 separates a real landing on the slabs from a fall back
    // to the ground at 1.
    EXPECT_GT(highest, 4.0f) << "passed up through the slabs";
    EXPECT_NEAR(Bottom(controller), 4.0f, kTolerance);
    ASSERT_NE(controller->StandingOn, nullptr);
    EXPECT_EQ(controller->StandingOn->layer(), PlatformLayers::OneWayPlatforms);
    world.Step(5);
    EXPECT_NEAR(Bottom(controller), 4.0f, kTolerance);
    EXPECT_TRUE(controller->State().IsCollidingBelow);
}

}  // namespace
}  // namespace demotest
