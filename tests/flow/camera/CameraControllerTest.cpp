/*
 * Runs a CameraController frame by frame in a small simulated world and checks where it puts the
 * camera, its look-ahead and its orthographic size. A typical test spawns a level, then a player,
 * then the camera, whose callback sets tunables before any frame runs. It then alternates player
 * moves with world.Step() and reads the results back through the fixture. Setting CameraSpeed to 0
 * takes the slow follow out, so that a few steps are enough to settle within 1e-3 of the goal.
 * Expected numbers depend on the step length, so frame counts stand for seconds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "character/EngineEvent.h"
#include "engine/core/QualitySettings.h"
#include "engine/core/Transform.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "flow/camera/CameraController.h"
#include "foundation/EventManager.h"
#include "tests/flow/camera/CameraScene.h"

namespace flowtest {
namespace {

using character::EngineEvent;
using character::EngineEventTypes;
using eng::LogType;
using eng::Vector2;
using eng::Vector3;
using flow::CameraController;
using flow::FollowModes;

// Has to equal the time one world.Step() advances, because the shake test turns frame numbers into
// seconds with it. A power of two keeps the products exact in float: 0.5 / 64 is 0.0078125, and
// half a second is 32 whole frames.
constexpr float kFrame = 1.0f / 64.0f;

class CameraControllerTest : public CameraScene {};

// Covers the two regimes of the look-ahead. A move of 0.2 in a frame is over the trigger and sets
// the full distance at once; a move of 0.05 is under it and lets the value decay linearly.
TEST_F(CameraControllerTest, LookAheadJumpsOnFastMovesAndReturnsAtResetSpeedOnSlowOnes) {
    SpawnLevel();
    SpawnSinglePlayer({0.0f, 0.0f, 0.0f});
    SpawnCamera();
    world.Step();
    EXPECT_EQ(camera->LookAhead(), Vector3::zero());

    // Five fast frames must each give exactly 3, which shows that the distance is assigned and not
    // added up from frame to frame.
    for (int frame = 0; frame < 5; ++frame) {
        MovePlayer({0.2f, 0.0f, 0.0f});
        world.Step();
        EXPECT_EQ(camera->LookAhead(), Vector3(3.0f, 0.0f, 0.0f));
    }
    // Below the trigger: back towards zero by 0.5 units a second.
    for (int frame = 1; frame <= 10; ++frame) {
        MovePlayer({0.05f, 0.0f, 0.0f});
        world.Step();
        EXPECT_FLOAT_EQ(camera->LookAhead().x, 3.0f - 0.0078125f * static_cast<float>(frame));
    }
    // Ten slow frames give back 10 × 0.0078125 = 0.078125, even though the player still moves in
    // the same direction.
    EXPECT_FLOAT_EQ(camera->LookAhead().x, 2.921875f);

    // Reversing flips the value from about 2.92 to -3 in one frame, without passing through zero.
    MovePlayer({-0.2f, 0.0f, 0.0f});
    world.Step();
    EXPECT_EQ(camera->LookAhead(), Vector3(-3.0f, 0.0f, 0.0f));
}

// The speed is negative first, so the test also shows that the zoom depends on its magnitude. The
// player is never moved here: the size follows the speed reported by the controller, not the
// change in position.
TEST_F(CameraControllerTest, ZoomFollowsTheHorizontalSpeedBeyondTheMaximumAndEasesInAnewEachFrame) {
    SpawnLevel();
    SpawnSinglePlayer({0.0f, 0.0f, 0.0f});
    SpawnCamera();
    world.Step();
    EXPECT_FLOAT_EQ(lens->orthographicSize(), 5.0f);

    // Target 5 + 20 / 10 × 5 = 15, past MaximumZoom.
    SetPlayerSpeed({-20.0f, 0.0f});
    world.Step();
    // The first frame closes 0.02813 of a gap of 10, about 0.28 percent. Easing that restarts each
    // frame keeps to that share, so the size approaches its target very slowly.
    EXPECT_NEAR(lens->orthographicSize(), 5.02813f, 1e-4f);
    world.Step(63);
    // A velocity kept from frame to frame would have reached about 14.59 by now.
    EXPECT_NEAR(lens->orthographicSize(), 6.6499f, 1e-3f);

    // At rest it eases back just as slowly: the same share of the gap every frame.
    SetPlayerSpeed({0.0f, 0.0f});
    world.Step(64);
    // Over the first 64 frames the gap shrank from 10 to 10 - 1.6499 = 8.3501, a factor of 0.835.
    // The same factor applied to the 1.6499 left above 5 gives about 6.378.
    EXPECT_NEAR(lens->orthographicSize(), 5.0f + 1.6499f * 0.835f, 2e-3f);
}

// One row of the bounds table. The rows fill the fields by position, so their order matters, and
// the name becomes part of the test name, so it must be unique and free of spaces.
struct BoundsCase {
    std::string name;
    bool orthographic;
    eng::Bounds bounds;
    Vector3 playerAt;
    Vector2 expected;
};

class CameraBoundsTest : public CameraScene, public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(CameraBoundsTest, CameraSettlesWhereTheBoundsAllow) {
    const BoundsCase& row = GetParam();
    SpawnLevel()->LevelBounds = row.bounds;
    SpawnSinglePlayer(row.playerAt);
    SpawnCamera([&](CameraController& controller, eng::Camera& view) {
        // With no slow follow the camera is on its goal by the fourth frame; at a higher value the
        // early checks would measure the lag instead of the clamp.
        controller.CameraSpeed = 0.0f;
        view.SetOrthographic(row.orthographic);
    });
    // Checking frames 4 to 16, not just the last one, also catches a camera that reaches the right
    // place and then drifts or jitters.
    for (int frame = 1; frame <= 16; ++frame) {
        world.Step();
        if (frame < 4) continue;  // the smoothing's first frames
        EXPECT_NEAR(CameraPosition().x, row.expected.x, 1e-3f) << "frame " << frame;
        EXPECT_NEAR(CameraPosition().y, row.expected.y, 1e-3f) << "frame " << frame;
        EXPECT_FLOAT_EQ(CameraPosition().z, kCameraZ);
    }
}

// The arguments are centre and size, so this level spans ±5. The view is 20 wide, so it cannot fit
// horizontally, and its height of 10 leaves no room vertically either.
const eng::Bounds kNarrow{Vector3::zero(), Vector3(10.0f, 10.0f, 0.0f)};
// Spans ±50. Taking off the view's half sizes of 10 and 5 leaves the camera ±40 in x and ±45 in y,
// so a player at (48, -49) gives (40, -45).
const eng::Bounds kWide{Vector3::zero(), Vector3(100.0f, 100.0f, 0.0f)};

// Size 5 and aspect 2: a view 20 wide and 10 high.
INSTANTIATE_TEST_SUITE_P(
    Rows, CameraBoundsTest,
    ::testing::Values(BoundsCase{"NarrowerThanTheViewKeepsTheCentre", true, kNarrow, {30, -20, 0}, {0, 0}},
                      BoundsCase{"WideKeepsTheViewInside", true, kWide, {48, -49, 0}, {40, -45}},
                      BoundsCase{"WideLeavesTheInsideFree", true, kWide, {12, 7, 0}, {12, 7}},
                      BoundsCase{"PerspectiveIsNeverClamped", false, kNarrow, {30, -20, 0}, {30, -20}},
                      BoundsCase{"NoBoundsNoClamp", true, eng::Bounds(), {300, -200, 0}, {300, -200}}),
    [](const ::testing::TestParamInfo<BoundsCase>& info) { return info.param.name; });

// Keeps the default follow speed and moves the player 19.2 units across in total. The comparison
// is exact from the first frame, so the hold must apply to the final position and not just to the
// goal that the smoothing chases.
TEST_F(CameraControllerTest, NarrowLevelHoldsTheCameraAtItsCentreOnEveryFrame) {
    SpawnLevel()->LevelBounds = kNarrow;
    SpawnSinglePlayer({0.0f, 0.0f, 0.0f});
    SpawnCamera();
    for (int frame = 0; frame < 64; ++frame) {
        MovePlayer({0.3f, -0.2f, 0.0f});
        world.Step();
        ASSERT_EQ(CameraPosition().x, 0.0f) << "frame " << frame;
        ASSERT_EQ(CameraPosition().y, 0.0f) << "frame " << frame;
    }
}

// The mode, the side the blocker stands on and the direction of the step must agree in a row,
// since the test derives the allowed side from the step alone.
struct BlockerCase {
    std::string name;
    FollowModes mode;
    Vector3 blockerAt;
    Vector3 playerStep;  // per frame, towards the blocker
    bool horizontal;
    // Camera coordinate, not blocker edge. For a blocker at -20 on the left, the near edge is -20
    // + 2.5 = -17.5, and half a view further in gives -17.5 + 10 = -7.5.
    float limit;
};

class CameraBlockerTest : public CameraScene, public ::testing::WithParamInterface<BlockerCase> {};

TEST_P(CameraBlockerTest, CameraNeverPassesTheBlockersLimit) {
    const BlockerCase& row = GetParam();
    SpawnLevel()->LevelBounds = kWide;
    SpawnSinglePlayer({0.0f, 0.0f, 0.0f});
    AddBlocker(row.mode, row.blockerAt);
    SpawnCamera();
    // Folds four directions into one comparison. A player moving towards negative values gives +1,
    // so the camera must stay at or above the limit; otherwise -1 turns the test into at or below.
    const float sign =
        row.horizontal ? (row.playerStep.x < 0.0f ? 1.0f : -1.0f) : (row.playerStep.y < 0.0f ? 1.0f : -1.0f);
    // 200 steps of 0.2 carry the player 40 units, far beyond a blocker 20 units away, so the
    // camera is pressed against its limit for many frames.
    for (int frame = 1; frame <= 200; ++frame) {
        MovePlayer(row.playerStep);
        world.Step();
        const float along = row.horizontal ? CameraPosition().x : CameraPosition().y;
        // Past the limit means beyond it on the player's side.
        ASSERT_GE(sign * (along - row.limit), -1e-4f) << "frame " << frame << " at " << along;
    }
    const float along = row.horizontal ? CameraPosition().x : CameraPosition().y;
    // Never passing the limit would also hold for a camera that stopped short, so the end position
    // must be on the limit itself.
    EXPECT_NEAR(along, row.limit, 1e-4f);
}

// Blocker 5 × 5, view half sizes w 10 and h 5, bounds ±50. A limit that would pass the opposite
// bounds limit sits 0.001 past it.
INSTANTIATE_TEST_SUITE_P(
    Rows, CameraBlockerTest,
    ::testing::Values(
        BlockerCase{"FromLeft", FollowModes::FromLeft, {-20, 0, 0}, {-0.2f, 0, 0}, true, -7.5f},
        BlockerCase{"FromRight", FollowModes::FromRight, {20, 0, 0}, {0.2f, 0, 0}, true, 7.5f},
        BlockerCase{"FromBottom", FollowModes::FromBottom, {0, -20, 0}, {0, -0.2f, 0}, false, -12.5f},
        BlockerCase{"FromTop", FollowModes::FromTop, {0, 20, 0}, {0, 0.2f, 0}, false, 12.5f},
        BlockerCase{
            "FromLeftNearTheFarEdge", FollowModes::FromLeft, {40, 0, 0}, {-0.2f, 0, 0}, true, 40.001f},
        BlockerCase{
            "FromTopNearTheFarEdge", FollowModes::FromTop, {0, -45, 0}, {0, 0.2f, 0}, false, -44.999f}),
    [](const ::testing::TestParamInfo<BlockerCase>& info) { return info.param.name; });

TEST_F(CameraControllerTest, BlockerIsIgnoredWhenTheLevelIsNotOneWay) {
    SpawnLevel()->LevelBounds = kWide;
    SpawnSinglePlayer({-30.0f, 0.0f, 0.0f});
    AddBlocker(FollowModes::FromLeft, {-20.0f, 0.0f, 0.0f});
    // Assigned after AddBlocker so that it is the last word on the direction. With FromLeft this
    // blocker would hold the camera at -7.5; with None it reaches the player at -30, which is
    // inside the ±40 that the level allows.
    level->OneWayLevelDirection = FollowModes::None;
    SpawnCamera([](CameraController& controller, eng::Camera&) { controller.CameraSpeed = 0.0f; });
    world.Step(8);
    EXPECT_NEAR(CameraPosition().x, -30.0f, 1e-3f);
}

// The size is height / (2 × 32 × factor), with the factor taken from height / 768. For 1152 the
// ratio 1.5 rounds to 2, giving 9; for 1920 the ratio 2.5 also rounds to 2, giving 15; for 360 the
// ratio rounds to 0 and is raised to 1, giving 5.625.
struct PixelPerfectCase {
    int screenHeight;
    float size;
};

class CameraPixelPerfectTest : public CameraScene, public ::testing::WithParamInterface<PixelPerfectCase> {};

TEST_P(CameraPixelPerfectTest, SizeFollowsTheScreenHeightAndNeverZooms) {
    const PixelPerfectCase& row = GetParam();
    world.SetScreen(row.screenHeight * 2, row.screenHeight);
    // Starts from a value other than 0, so that the later check proves the camera switched
    // anti-aliasing off. The setting is static and not tied to one camera.
    eng::QualitySettings::SetAntiAliasing(4);
    SpawnLevel();
    SpawnSinglePlayer({0.0f, 0.0f, 0.0f});
    SpawnCamera([](CameraController& controller, eng::Camera&) { controller.PixelPerfect = true; });
    world.Step();
    EXPECT_FLOAT_EQ(lens->orthographicSize(), row.size);
    EXPECT_EQ(eng::QualitySettings::antiAliasing(), 0);

    // The speed that enlarges an ordinary camera must leave this one alone, since another size
    // would break the whole-number pixel scale.
    SetPlayerSpeed({20.0f, 0.0f});
    world.Step(32);
    EXPECT_FLOAT_EQ(lens->orthographicSize(), row.size);
}

// 32 pixels a unit, reference height 768; the factor rounds half to even and is at least 1.
INSTANTIATE_TEST_SUITE_P(Heights, CameraPixelPerfectTest,
                         ::testing::Values(PixelPerfectCase{1536, 12.0f}, PixelPerfectCase{1152, 9.0f},
                                           PixelPerfectCase{1920, 15.0f}, PixelPerfectCase{360, 5.625f}),
                         [](const ::testing::TestParamInfo<PixelPerfectCase>& info) {
                             return std::to_string(info.param.screenHeight);
                         });

// The shake offset is random or at least unknown to the test, so it is bounded from above in each
// frame and only its largest value is required to be noticeable.
TEST_F(CameraControllerTest, ShakeShrinksWithTheRemainingDurationAndEnds) {
    SpawnLevel();
    SpawnSinglePlayer({1.0f, 2.0f, 0.0f});
    SpawnCamera([](CameraController& controller, eng::Camera&) { controller.CameraSpeed = 0.0f; });
    // Settles the camera first, so that later distances from the goal come from the shake and not
    // from the approach.
    world.Step(4);
    const Vector3 goal(1.0f, 2.0f, kCameraZ);
    EXPECT_VEC3_NEAR(CameraPosition(), goal, 1e-3f);

    camera->Shake({1.0f, 0.5f, 1.0f});
    float largest = 0.0f;
    for (int frame = 1; frame <= 48; ++frame) {
        world.Step();
        const float off = (CameraPosition() - goal).magnitude();
        if (frame <= 32) {
            // The bound uses the time left before this frame is counted: 0.5 in frame 1 and 0.5 -
            // 31/64 = 0.015625 in frame 32. From frame 33 on the camera must be back on its goal.
            const float remaining = 0.5f - static_cast<float>(frame - 1) * kFrame;
            EXPECT_LE(off, remaining + 1e-3f) << "frame " << frame;
            largest = std::max(largest, off);
        } else {
            EXPECT_LT(off, 1e-3f) << "frame " << frame;
        }
    }
    // Without this a shake that did nothing would pass all the upper bounds.
    EXPECT_GT(largest, 0.1f);
}

// Gives the frozen camera a reason to move, to zoom and to shake all at once, and compares
// exactly, so that even a tiny drift fails.
TEST_F(CameraControllerTest, FrozenCameraNeitherMovesZoomsNorShakesAndResumesWhenFollowingAgain) {
    SpawnLevel();
    SpawnSinglePlayer({0.0f, 0.0f, 0.0f});
    SpawnCamera([](CameraController& controller, eng::Camera&) { controller.CameraSpeed = 0.0f; });
    world.Step();
    EXPECT_TRUE(camera->FollowsPlayer());
    camera->SetFollowsPlayer(false);
    const Vector3 before = CameraPosition();

    MovePlayer({5.0f, 1.0f, 0.0f});
    SetPlayerSpeed({20.0f, 0.0f});
    camera->Shake({1.0f, 0.5f, 1.0f});
    // 40 frames outlast the half-second shake, which would be over after 32.
    for (int frame = 0; frame < 40; ++frame) {
        world.Step();
        ASSERT_EQ(CameraPosition(), before) << "frame " << frame;
        ASSERT_EQ(lens->orthographicSize(), 5.0f) << "frame " << frame;
    }

    camera->SetFollowsPlayer(true);
    world.Step();
    // One step after the release is enough to cover most of the 5 units, since CameraSpeed is 0.
    // The zoom needs only to have begun.
    EXPECT_GT(CameraPosition().x, 4.0f);
    EXPECT_GT(lens->orthographicSize(), 5.0f);
}

TEST_F(CameraControllerTest, RespawnTeleportsOntoTheGoalOnlyWhenAsked) {
    SpawnLevel();
    SpawnSinglePlayer({0.0f, 0.0f, 0.0f});
    SpawnCamera([](CameraController& controller, eng::Camera&) {
        controller.CameraOffset = Vector3(0.0f, 1.0f, 0.0f);
    });
    world.Step();
    // As the level manager does during the respawn delay.
    camera->SetFollowsPlayer(false);
    camera->LookUp();
    player->transform()->SetPosition({20.0f, 3.0f, 0.0f});
    const Vector3 before = CameraPosition();

    // The position is read right after the trigger with no step between, so the event handler
    // itself must do the teleport. It must also work while following is off, as it is here.
    foundation::EventManager::TriggerEvent(EngineEvent(EngineEventTypes::Respawn));
    EXPECT_EQ(CameraPosition(), before);

    camera->InstantRepositionCameraOnRespawn = true;
    foundation::EventManager::TriggerEvent(EngineEvent(EngineEventTypes::Respawn));
    // Target + offset + look up, at the camera's own depth; no smoothing.
    EXPECT_EQ(CameraPosition(), Vector3(20.0f, 7.0f, kCameraZ));
}

// Looking up or down moves the goal by 3 units: 0.5 + 3 = 3.5 and 0.5 - 3 = -2.5.
TEST_F(CameraControllerTest, LookUpAndDownShiftTheGoalOnTopOfTheOffset) {
    SpawnLevel();
    SpawnSinglePlayer({0.0f, 0.0f, 0.0f});
    SpawnCamera([](CameraController& controller, eng::Camera&) {
        controller.CameraSpeed = 0.0f;
        controller.CameraOffset = Vector3(1.0f, 0.5f, 0.0f);
    });
    world.Step(4);
    const struct {
        void (CameraController::*look)();
        float y;
    } rows[] = {{&CameraController::LookUp, 3.5f},
                {&CameraController::LookDown, -2.5f},
                {&CameraController::ResetLookUpDown, 0.5f}};
    // The rows run on one camera without a reset between them. LookDown after LookUp must end at
    // -2.5 and not at 0.5, so each call replaces the previous shift.
    for (const auto& row : rows) {
        (camera.Get()->*row.look)();
        world.Step(4);
        EXPECT_VEC3_NEAR(CameraPosition(), Vector3(1.0f, row.y, kCameraZ), 1e-3f);
    }
}

// Three ways for the camera to have nobody to follow. The first two expect the same warning; a
// player without a controller has a warning of its own.
enum class MissingTarget { NoLevelManager, NoPlayers, NoController };

class CameraWithoutTargetTest : public CameraScene, public ::testing::WithParamInterface<MissingTarget> {};

// The target is missing from the start, and neither the frames nor the respawn events may move the
// camera or repeat the warning.
TEST_P(CameraWithoutTargetTest, WarnsOnceAndNeverMoves) {
    std::string_view warning = CameraController::kNoPlayersWarning;
    eng::Ref<character::Character> someone;
    if (GetParam() != MissingTarget::NoLevelManager) SpawnLevel();
    if (GetParam() == MissingTarget::NoController) {
        someone = SpawnPlayer({3.0f, 0.0f, 0.0f}, /*withController=*/false);
        level->SetPlayers({someone});
        warning = CameraController::kNoControllerWarning;
    }
    SpawnCamera();
    const Vector3 start = CameraPosition();
    for (int frame = 0; frame < 32; ++frame) {
        // The character without a controller walks fast enough to trigger look-ahead, so a camera
        // that followed it anyway would show it.
        if (someone != nullptr) someone->transform()->SetPosition({3.0f + 0.2f * frame, 1.0f, 0.0f});
        world.Step();
        ASSERT_EQ(CameraPosition(), start) << "frame " << frame;
    }
    foundation::EventManager::TriggerEvent(EngineEvent(EngineEventTypes::Respawn));
    camera->InstantRepositionCameraOnRespawn = true;
    foundation::EventManager::TriggerEvent(EngineEvent(EngineEventTypes::Respawn));
    world.Step();
    EXPECT_EQ(CameraPosition(), start);
    EXPECT_EQ(world.log().Count(LogType::Warning, warning), 1);
    // The shorter text counts every warning that mentions the controller, so a second one with
    // different wording fails too.
    EXPECT_EQ(world.log().Count(LogType::Warning, "CameraController"), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraWithoutTargetTest,
                         ::testing::Values(MissingTarget::NoLevelManager, MissingTarget::NoPlayers,
                                           MissingTarget::NoController),
                         [](const ::testing::TestParamInfo<MissingTarget>& info) {
                             switch (info.param) {
                                 case MissingTarget::NoLevelManager:
                                     return std::string("NoLevelManager");
                                 case MissingTarget::NoPlayers:
                                     return std::string("NoPlayers");
                                 case MissingTarget::NoController:
                                     return std::string("NoController");
                             }
                             return std::string();
                         });

// The camera must drop its old target on the switch event and measure movement afresh from the new
// one. The 50 units between the two characters would otherwise count as one very fast move.
TEST_F(CameraControllerTest, FollowsTheNewFirstPlayerAfterACharacterSwitch) {
    SpawnLevel();
    const eng::Ref<character::Character> first = SpawnSinglePlayer({0.0f, 0.0f, 0.0f});
    const eng::Ref<character::Character> second = SpawnPlayer({50.0f, 4.0f, 0.0f}, true, "Second");
    SpawnCamera([](CameraController& controller, eng::Camera&) { controller.CameraSpeed = 0.0f; });
    world.Step(4);
    EXPECT_VEC3_NEAR(CameraPosition(), Vector3(0.0f, 0.0f, kCameraZ), 1e-3f);

    // As the switch manager does: the old character goes, the new one becomes the first player.
    first->gameObject()->SetActive(false);
    level->SetPlayers({second});
    foundation::EventManager::TriggerEvent(EngineEvent(EngineEventTypes::CharacterSwitch));
    world.Step(4);
    // Taken from where it stands: the jump from the old character is no movement, so no look-ahead.
    EXPECT_EQ(camera->LookAhead(), Vector3::zero());
    EXPECT_VEC3_NEAR(CameraPosition(), Vector3(50.0f, 4.0f, kCameraZ), 1e-3f);

    // The fixture's move and speed helpers act on this member, so it has to point at the new
    // character before they are used.
    player = second;
    SetPlayerSpeed({20.0f, 0.0f});
    for (int frame = 0; frame < 8; ++frame) {
        MovePlayer({0.2f, 0.0f, 0.0f});
        world.Step();
    }
    EXPECT_EQ(camera->LookAhead(), Vector3(3.0f, 0.0f, 0.0f));
    // Eight moves of 0.2 bring the player to 51.6, and the look-ahead adds 3, giving 54.6.
    EXPECT_VEC3_NEAR(CameraPosition(), Vector3(54.6f, 4.0f, kCameraZ), 1e-3f);
    EXPECT_GT(lens->orthographicSize(), 5.0f);
}

}  // namespace
}  // namespace flowtest
