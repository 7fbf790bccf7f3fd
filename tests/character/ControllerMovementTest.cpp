/*
 * Checks a character controller by stepping a small physics world and comparing position, speed,
 * collision state and drawn rays with values worked out by hand. Tests build boxes and polygons,
 * spawn a probe, set a force, step the world and then read what that step left behind. The
 * expected numbers share one scale: a step lasts 0.02, gravity takes 0.6 off the vertical speed
 * per step, the body is 1 by 1 so its edges lie 0.5 from its position, and the skin width is 0.05.
 * Tests that run several cases in one world switch each finished controller off before the next
 * case or place the cases far apart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/LayerMask.h"
#include "engine/math/Mathf.h"
#include "foundation/movement/CurvePathMovement.h"
#include "tests/character/ControllerLevel.h"

namespace character::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector2;

float Length(const eng::DebugLine& line) { return eng::Vector3::Distance(line.start, line.end); }

// The drawn rays of one step, sorted by direction (side rays are horizontal; the snap ray is drawn
// after the downward row).
struct DrawnRays {
    std::vector<float> side, below, above;
};

// Splits by the sign of the vertical component, with a small tolerance so that rounding can't turn
// a side ray into a downward one. Each list keeps the drawing order, which the slope test needs:
// it takes the last downward ray as the snap ray.
DrawnRays Sort(const std::vector<eng::DebugLine>& lines) {
    DrawnRays rays;
    for (const eng::DebugLine& line : lines) {
        const eng::Vector3 d = line.end - line.start;
        if (std::abs(d.y) < 1e-6f) {
            rays.side.push_back(Length(line));
        } else if (d.y < 0.0f) {
            rays.below.push_back(Length(line));
        } else {
            rays.above.push_back(Length(line));
        }
    }
    return rays;
}

class ControllerMovementTest : public ControllerLevel {};

// The bottom starts at 0.5 and the ground top is at 0.4. Gravity turns -9.4 into -10, which would
// move the body 0.2 in one step, but the ground allows only 0.1. The reported speed is the
// distance really covered, -0.1 / 0.02 = -5, not the speed asked for.
TEST_F(ControllerMovementTest, LandsWithItsBottomOnTheGroundThenRestsThere) {
    const Ref<GameObject> ground = Box("Ground", {-5.0f, -0.6f}, {5.0f, 0.4f});
    const Ref<StepProbe> controller = SpawnController({0.0f, 1.0f});
    controller->SetForce({0.0f, -9.4f});
    world.Step();

    EXPECT_NEAR(Position(controller).y, 0.9f, kTolerance);
    EXPECT_TRUE(controller->State().IsCollidingBelow);
    EXPECT_TRUE(controller->State().JustGotGrounded);
    EXPECT_FALSE(controller->State().IsFalling);
    EXPECT_EQ(controller->StandingOn, ground);
    EXPECT_VEC2_NEAR(controller->Speed(), Vector2(0.0f, -5.0f), 1e-3f);

    // The second step shows which values last: the body stays put with no speed, and
    // JustGotGrounded holds only for the step of the landing, while WasGroundedLastFrame takes
    // over.
    world.Step();
    EXPECT_NEAR(Position(controller).y, 0.9f, kTolerance);
    EXPECT_VEC2_NEAR(controller->Speed(), Vector2(0.0f, 0.0f), 1e-3f);
    EXPECT_FALSE(controller->State().JustGotGrounded);
    EXPECT_TRUE(controller->State().WasGroundedLastFrame);
}

// The wall face is at 0.75, so the body stops at 0.75 - 0.5 - 0.1 = 0.15 although a speed of 10
// asks for 0.2. The speed then reads 0.15 / 0.02 = 7.5.
TEST_F(ControllerMovementTest, StopsFlushAgainstAWallWithTwiceTheSkinWidthAsGap) {
    const Ref<GameObject> wall = Box("Wall", {0.75f, -2.0f}, {1.75f, 2.0f});
    const Ref<StepProbe> controller = SpawnController({0.0f, 0.0f});
    controller->GravityActive(false);

    controller->SetHorizontalForce(10.0f);
    world.Step();
    EXPECT_NEAR(Position(controller).x, 0.15f, kTolerance);
    EXPECT_TRUE(controller->State().IsCollidingRight);
    // The distance is measured from the body's centre before the move: 0.75 from x 0 here, and
    // 0.75 - 0.15 = 0.6 in the next step, when the body is already at rest against the wall.
    EXPECT_NEAR(controller->State().DistanceToRightCollider, 0.75f, kTolerance);
    EXPECT_EQ(controller->CurrentWallCollider(), wall);
    EXPECT_NEAR(controller->Speed().x, 7.5f, 1e-3f);

    // The force is set again because the first step replaced the speed with the distance covered.
    // Pushing on must neither creep into the wall nor lose contact with it.
    controller->SetHorizontalForce(10.0f);
    world.Step();
    EXPECT_NEAR(Position(controller).x, 0.15f, kTolerance);
    EXPECT_NEAR(controller->Speed().x, 0.0f, 1e-3f);
    EXPECT_NEAR(controller->State().DistanceToRightCollider, 0.6f, kTolerance);
    EXPECT_EQ(controller->CurrentWallCollider(), wall);
}

TEST_F(ControllerMovementTest, DrawsEachRayRowWithTheLengthItNeeds) {
    Box("Ground", {-10.0f, -1.0f}, {10.0f, 0.0f});
    {
        SCOPED_TRACE("standing still");
        const Ref<StepProbe> controller = SpawnController({0.0f, 0.5f});
        // Two steps are needed, since the first makes contact with the ground and the second is
        // the one that starts from rest. The lines read afterwards belong to the last step only,
        // hence eight per row and not sixteen.
        world.Step(2);
        const DrawnRays rays = Sort(controller->lines);
        ASSERT_EQ(rays.side.size(), 8u);
        ASSERT_EQ(rays.below.size(), 8u);
        ASSERT_EQ(rays.above.size(), 8u);
        // At rest a side ray covers half the width plus twice the skin, 0.5 + 0.1.
        for (float length : rays.side) EXPECT_NEAR(length, 0.6f, kTolerance);
        // Half the height and one skin width give 0.55; the other 0.012 is the 0.6 * 0.02 that one
        // step of gravity would move the body.
        for (float length : rays.below) EXPECT_NEAR(length, 0.562f, kTolerance);
        for (float length : rays.above) EXPECT_NEAR(length, 0.55f, kTolerance);
        // Without this the controller would stay active in the shared world while the next block
        // steps it.
        controller->gameObject()->SetActive(false);
    }
    {
        SCOPED_TRACE("falling 0.2 in the step");
        const Ref<StepProbe> controller = SpawnController({0.0f, 3.0f});
        controller->SetVerticalForce(-9.4f);
        world.Step();
        const DrawnRays rays = Sort(controller->lines);
        ASSERT_EQ(rays.below.size(), 8u);
        // The downward ray grows with the fall: 0.5 + 0.05 + 0.2, where 0.2 is the speed of 10
        // over one step.
        for (float length : rays.below) EXPECT_NEAR(length, 0.75f, kTolerance);
        EXPECT_TRUE(rays.above.empty());  // no upward pass while moving down
        controller->gameObject()->SetActive(false);
    }
    {
        SCOPED_TRACE("on a moving platform");
        Box("Platform", {2.0f, 2.5f}, {5.0f, 3.0f}, PlatformLayers::MovingPlatforms, [](GameObject& go) {
            auto mover = go.AddComponent<foundation::CurvePathMovement>();
            mover->PathElements = {{{0.0f, 0.0f, 0.0f}}, {{4.0f, 0.0f, 0.0f}}};
            mover->MovementSpeed = 2.0f;
        });
        const Ref<StepProbe> controller = SpawnController({3.5f, 3.5f});
        world.Step(2);
        ASSERT_TRUE(controller->State().OnAMovingPlatform);
        const DrawnRays rays = Sort(controller->lines);
        ASSERT_EQ(rays.below.size(), 8u);
        // On a moving platform the downward ray is twice the plain 0.55, so contact is still found
        // while the platform moves.
        for (float length : rays.below) EXPECT_NEAR(length, 1.1f, kTolerance);
    }
}

// Floor with top y 0 over x -20..40; a 25 degree ramp from (2, 0) up to (6, 1.86523) and a plateau at
// that height up to a wall at x 10.25; a 45 degree slope rising to the left from (-4, 0); a one-way
// platform over x 14..18, y 1.9..2.0; a moving platform over x 24..27 with its top at y 1.
class ControllerWalkThroughTest : public ControllerLevel {
protected:
    // The ramp's height at its end, 4 * tan(25 degrees) = 1.86523. Ramp and plateau share it, so
    // there is no lip where they meet.
    static constexpr float kPlateau = 1.86523f;

    ControllerWalkThroughTest() {
        floor = Box("Floor", {-20.0f, -1.0f}, {40.0f, 0.0f});
        ramp = Polygon("Ramp", {{2.0f, 0.0f}, {6.0f, kPlateau}, {6.0f, 0.0f}});
        plateau = Box("Plateau", {6.0f, 0.0f}, {10.25f, kPlateau});
        wall = Box("Wall", {10.25f, 0.0f}, {11.0f, 6.0f});
        steepSlope = Polygon("Steep Slope", {{-4.0f, 0.0f}, {-9.0f, 0.0f}, {-9.0f, 5.0f}});
        oneWay = Box("One Way", {14.0f, 1.9f}, {18.0f, 2.0f}, PlatformLayers::OneWayPlatforms);
        movingPlatform = Box("Moving Platform", {24.0f, 0.5f}, {27.0f, 1.0f}, PlatformLayers::MovingPlatforms,
                             [](GameObject& go) {
                                 auto mover = go.AddComponent<foundation::CurvePathMovement>();
                                 mover->PathElements = {{{0.0f, 0.0f, 0.0f}}, {{4.0f, 0.0f, 0.0f}}};
                                 mover->MovementSpeed = 2.0f;
                             });
    }

    // Gives the ground height under a single x for the floor, ramp and plateau stretch, clamped at
    // both ends. At x 4 it returns 2 * tan(25 degrees), about 0.93. Callers pass the x of the
    // body's right corner, the one that rests on this ramp, and not its centre.
    static float RampHeight(float x) {
        if (x <= 2.0f) return 0.0f;
        if (x >= 6.0f) return kPlateau;
        return (x - 2.0f) * std::tan(25.0f * eng::Mathf::Deg2Rad);
    }

    Ref<GameObject> floor, ramp, plateau, wall, steepSlope, oneWay, movingPlatform;
};

// Walks right at 0.1 per step over floor, ramp and plateau. The horizontal step must stay 0.1 on
// the slope too, so climbing adds height without shortening the walk.
TEST_F(ControllerWalkThroughTest, WalksUpTheRampOntoThePlateauAndStopsAtTheWall) {
    const Ref<StepProbe> controller = SpawnController({0.0f, 0.5f});
    world.Step();
    ASSERT_TRUE(controller->State().IsCollidingBelow);

    // The height gained by one full step on the ramp, about 0.04663. Divided by 0.02 it gives the
    // vertical speed of 2.33154 expected below.
    const float rise = 0.1f * std::tan(25.0f * eng::Mathf::Deg2Rad);
    bool sawRamp = false;
    int onRamp = 0;
    float lastX = Position(controller).x;
    int frame = 0;
    // The wall is reached after about 97 steps; the limit of 200 only ends the loop if the
    // controller gets stuck or never meets the wall.
    while (!controller->State().IsCollidingRight && frame < 200) {
        ++frame;
        const float previousY = Position(controller).y;
        controller->SetHorizontalForce(5.0f);
        world.Step();
        // The step that meets the wall is shorter than 0.1, so it must leave before the per-step
        // checks. Its values are checked after the loop.
        if (controller->State().IsCollidingRight) break;
        SCOPED_TRACE(frame);
        const Vector2 at = Position(controller);
        EXPECT_NEAR(at.x - lastX, 0.1f, kTolerance);
        lastX = at.x;
        EXPECT_TRUE(controller->State().IsCollidingBelow);
        const float rightX = at.x + 0.5f;
        // The extra 0.1 skips the step in which the corner passes the foot of the ramp, as that
        // one climbs for only part of its length and would miss the full rise.
        if (rightX > 2.0f + 0.1f && rightX < 6.0f) {
            // Fully on the ramp's slope under the leading corner.
            ++onRamp;
            EXPECT_NEAR(at.y - 0.5f, RampHeight(rightX), kTolerance);
            EXPECT_NEAR(at.y - previousY, rise, kTolerance);
            EXPECT_VEC2_NEAR(controller->Speed(), Vector2(5.0f, 2.33154f), 2e-3f);
            EXPECT_NEAR(controller->State().BelowSlopeAngle, 25.0f, 0.01f);
        }
        // The limit on x keeps the wall's angle of 90 out of this check. The flag proves that the
        // angle was reported at all, since this block would otherwise pass by never running.
        if (controller->State().LateralSlopeAngle > 0.0f && at.x < 6.0f) {
            sawRamp = true;
            EXPECT_NEAR(controller->State().LateralSlopeAngle, 25.0f, 0.01f);
        }
        // Once the trailing edge has left the ramp the whole body is over the plateau, at 1.86523
        // + 0.5.
        if (at.x - 0.5f > 6.0f) {
            EXPECT_NEAR(at.y, 2.36523f, kTolerance);
        }
    }
    EXPECT_TRUE(sawRamp);
    // The corner needs nearly 40 steps from 2.1 to 6, so more than 30 shows that the slope checks
    // did run.
    EXPECT_GT(onRamp, 30);
    ASSERT_TRUE(controller->State().IsCollidingRight);
    // The wall face at 10.25 minus 0.6 gives 9.65. The last step starts at 9.6, so it covers 0.05,
    // which is a speed of 2.5, and measures 0.65 to the wall.
    EXPECT_NEAR(Position(controller).x, 9.65f, kTolerance);
    EXPECT_NEAR(controller->Speed().x, 2.5f, 2e-3f);
    EXPECT_NEAR(controller->State().DistanceToRightCollider, 0.65f, kTolerance);
    EXPECT_NEAR(controller->State().LateralSlopeAngle, 90.0f, 0.01f);
    EXPECT_EQ(controller->CurrentWallCollider(), wall);

    for (int i = 0; i < 3; ++i) {
        controller->SetHorizontalForce(5.0f);
        world.Step();
        EXPECT_NEAR(Position(controller).x, 9.65f, kTolerance);
        EXPECT_NEAR(controller->Speed().x, 0.0f, 2e-3f);
        EXPECT_NEAR(controller->State().DistanceToRightCollider, 0.6f, kTolerance);
        EXPECT_TRUE(controller->State().IsCollidingRight);
    }
}

// Walks the same 45 degree slope with two limits. The sides of the slope test are told apart by
// IsCollidingLeft, which is set when the slope blocks and stays clear when it is climbed.
TEST_F(ControllerWalkThroughTest, ASlopeSteeperThanTheMaximumBlocksLikeAWallAndAWalkableOneIsClimbed) {
    {
        SCOPED_TRACE("maximum 30: blocked");
        const Ref<StepProbe> controller = SpawnController({0.0f, 0.5f});
        world.Step();
        int frames = 0;
        while (!controller->State().IsCollidingLeft && frames++ < 100) {
            controller->SetHorizontalForce(-5.0f);
            world.Step();
        }
        ASSERT_TRUE(controller->State().IsCollidingLeft);
        // The wall distance of 0.6 puts the contact at x -4.05, where the face is 0.05 high, and
        // not at the foot at -4. The body therefore rests at -3.45. The step that stops there
        // starts from -3.4, which accounts for the speed of -2.5 and the distance of 0.65.
        EXPECT_NEAR(Position(controller).x, -3.45f, kTolerance);
        EXPECT_NEAR(controller->Speed().x, -2.5f, 2e-3f);
        EXPECT_NEAR(controller->State().DistanceToLeftCollider, 0.65f, kTolerance);
        EXPECT_EQ(controller->CurrentWallCollider(), steepSlope);
        for (int i = 0; i < 3; ++i) {
            controller->SetHorizontalForce(-5.0f);
            world.Step();
            EXPECT_NEAR(Position(controller).x, -3.45f, kTolerance);
            EXPECT_NEAR(controller->State().DistanceToLeftCollider, 0.6f, kTolerance);
            EXPECT_NEAR(controller->State().LateralSlopeAngle, 45.0f, 0.01f);
        }
        controller->gameObject()->SetActive(false);
    }
    {
        SCOPED_TRACE("maximum 50: climbed");
        // The limit is changed in the spawn callback, so that only this controller gets it and the
        // blocked case above keeps the default.
        const Ref<StepProbe> controller = SpawnController(
            {0.0f, 0.5f}, [](GameObject&, StepProbe& c) { c.DefaultParameters.MaximumSlopeAngle = 50.0f; });
        world.Step();
        int climbing = 0;
        for (int frame = 0; frame < 60; ++frame) {
            const Vector2 before = Position(controller);
            controller->SetHorizontalForce(-5.0f);
            world.Step();
            const Vector2 at = Position(controller);
            EXPECT_FALSE(controller->State().IsCollidingLeft);
            EXPECT_NEAR(at.x - before.x, -0.1f, kTolerance);
            // Waits until the right corner, which trails here, has passed the foot, so that the
            // whole body is over the slope. At 45 degrees each step then rises as far as it moves
            // sideways, 0.1.
            if (at.x + 0.5f < -4.0f) {
                SCOPED_TRACE(frame);
                ++climbing;
                EXPECT_NEAR(at.y - before.y, 0.1f, kTolerance);
                EXPECT_VEC2_NEAR(controller->Speed(), Vector2(-5.0f, 5.0f), 2e-3f);
                // The slope angle has a sign: ground rising to the left reads negative, whereas
                // the ramp rising to the right reads +25.
                EXPECT_NEAR(controller->State().BelowSlopeAngle, -45.0f, 0.01f);
                EXPECT_TRUE(controller->State().IsCollidingBelow);
            }
        }
        // Sixty steps of 0.1 end near x -6, and the checks start at -4.5, which leaves about 15
        // climbing steps.
        EXPECT_GT(climbing, 5);
    }
}

// Walks left from the plateau, down the ramp and onto the floor, once without and once with
// StickToSlopes. Sixty steps of 0.1 take the body from 7.5 to 1.5, so its right corner ends at the
// foot of the ramp.
TEST_F(ControllerWalkThroughTest, WalkingDownTheRampKeepsGroundContactOnlyWhenStickingToSlopes) {
    for (const bool stick : {false, true}) {
        SCOPED_TRACE(stick ? "sticking" : "not sticking");
        const Ref<StepProbe> controller = SpawnController(
            {7.5f, kPlateau + 0.5f}, [stick](GameObject&, StepProbe& c) { c.StickToSlopes = stick; });
        world.Step();
        ASSERT_TRUE(controller->State().IsCollidingBelow);
        int airborne = 0;
        for (int frame = 0; frame < 60; ++frame) {
            controller->SetHorizontalForce(-5.0f);
            world.Step();
            // Counted before the early continue, so both runs contribute a number for the
            // comparison after the loop.
            if (!controller->State().IsCollidingBelow) ++airborne;
            if (!stick) continue;
            SCOPED_TRACE(frame);
            const Vector2 at = Position(controller);
            EXPECT_TRUE(controller->State().IsCollidingBelow);
            // Going down to the left, the trailing right corner is over the highest ground under
            // the body and sets its height.
            EXPECT_NEAR(at.y - 0.5f, RampHeight(at.x + 0.5f), kTolerance);
            const std::vector<float> below = Sort(controller->lines).below;
            // Eight rays of the row plus the snap ray, which comes last. Its length of 1.12735
            // equals 0.55 + 1 * tan(30 degrees): the drop across the body's width on the steepest
            // slope that can be walked by default.
            ASSERT_EQ(below.size(), 9u);
            EXPECT_NEAR(below.back(), 1.12735f, kTolerance);
        }
        if (stick) {
            EXPECT_EQ(airborne, 0);
        } else {
            // Without sticking, the body moves off horizontally and the ramp falls away beneath
            // it, so some steps must have no ground contact.
            EXPECT_GE(airborne, 2);
        }
        controller->gameObject()->SetActive(false);
    }
}

// Follows one whole jump. After n steps the height is 0.5 + 0.02 * (13.4722 * n - 0.3 * n * (n +
// 1)), which gives 3.39177 at step 22.
TEST_F(ControllerWalkThroughTest, JumpsUpThroughAOneWayPlatformAndLandsOnItFromAbove) {
    const Ref<StepProbe> controller = SpawnController({16.0f, 0.5f});
    world.Step();
    ASSERT_TRUE(controller->State().IsCollidingBelow);

    controller->SetVerticalForce(13.4722f);
    world.Step();
    EXPECT_FALSE(controller->State().IsCollidingBelow);
    for (int step = 2; step <= 34; ++step) {
        world.Step();
        SCOPED_TRACE(step);
        EXPECT_FALSE(controller->State().IsCollidingAbove);
        EXPECT_FALSE(controller->State().IsCollidingBelow);
        // The top of the jump lies between these two steps: the speed is 13.4722 - 22 * 0.6 =
        // 0.2722 after step 22 and -0.3278 after step 23.
        if (step == 22) {
            EXPECT_NEAR(Position(controller).y, 3.39177f, kTolerance);
            EXPECT_GT(controller->Speed().y, 0.0f);
        }
        if (step == 23) {
            EXPECT_LT(controller->Speed().y, 0.0f);
        }
    }
    // Step 34 ends at about 2.521, just above the resting height of 2.5. Free fall would reach
    // about 2.37 in this step, so the platform top at 2 has to stop it.
    world.Step();  // step 35
    EXPECT_NEAR(Position(controller).y, 2.5f, kTolerance);
    EXPECT_TRUE(controller->State().JustGotGrounded);
    EXPECT_EQ(controller->StandingOn, oneWay);
    world.Step();
    EXPECT_VEC2_NEAR(controller->Speed(), Vector2(0.0f, 0.0f), 1e-3f);
    EXPECT_NEAR(Position(controller).y, 2.5f, kTolerance);
}

TEST_F(ControllerWalkThroughTest, RidesAMovingPlatformAndDetachesInTheStepItWalksOff) {
    const Ref<StepProbe> controller = SpawnController({25.5f, 1.5f});
    world.Step();
    EXPECT_TRUE(controller->LinkedToPlatform());
    EXPECT_EQ(controller->StandingOn, movingPlatform);

    for (int i = 0; i < 3; ++i) {
        const Vector2 before = Position(controller);
        world.Step();
        // The platform moves at 2, which is 0.04 per step. The ride changes the position but not
        // the controller's own speed, which stays 0.
        EXPECT_VEC2_NEAR(Position(controller) - before, Vector2(0.04f, 0.0f), kTolerance);
        EXPECT_TRUE(controller->State().OnAMovingPlatform);
        EXPECT_FALSE(controller->GravityIsActive());
        EXPECT_VEC2_NEAR(controller->Speed(), Vector2(0.0f, 0.0f), 1e-3f);
    }

    const Ref<eng::Collider2D> platformCollider = movingPlatform->GetComponent<eng::Collider2D>();
    bool detached = false;
    // The body gains 0.1 per step on the platform and needs to cover about 2 to clear it, so it
    // leaves after roughly 20 steps. That is well before the platform reaches the end of its 4
    // unit path.
    for (int step = 0; step < 40 && !detached; ++step) {
        SCOPED_TRACE(step);
        const Vector2 before = Position(controller);
        controller->SetHorizontalForce(5.0f);
        world.Step();
        // The moment of leaving is taken from what the downward row met, not from a fixed step
        // number. The state must agree with the rays of the very same step.
        bool platformFound = false;
        for (const Ref<eng::Collider2D>& met : controller->belowRowMeets)
            platformFound |= met == platformCollider;
        // Walking and carrying add up, 0.1 + 0.04, and this also holds for the step in which the
        // body leaves.
        EXPECT_NEAR(Position(controller).x - before.x, 0.14f, kTolerance);
        if (platformFound) {
            EXPECT_TRUE(controller->State().OnAMovingPlatform);
            EXPECT_NEAR(Position(controller).y, 1.5f, kTolerance);
            // The carry step writes the horizontal speed negated, so the side rays of this step look left.
            ASSERT_FALSE(controller->lines.empty());
            EXPECT_LT(controller->lines.front().end.x, controller->lines.front().start.x);
        } else {
            detached = true;
            EXPECT_FALSE(controller->State().OnAMovingPlatform);
            EXPECT_TRUE(controller->GravityIsActive());
            EXPECT_FALSE(controller->LinkedToPlatform());
        }
    }
    ASSERT_TRUE(detached);
    world.Step();
    // Gravity was off during the ride, so the fall starts from 0: one step later the speed is
    // exactly one step of gravity.
    EXPECT_NEAR(controller->Speed().y, -0.6f, 1e-3f);
}

// Each row is a single step against a platform with its top at 2. Rising, 5.6 - 0.6 = 5 moves the
// body 0.1 with no loss of speed. Falling, the 0.2 is cut to 0.1 by the landing. In the third row
// the bottom is already at 1.8, below the top, so the body sinks 0.04 to 2.26 and isn't lifted to
// 2.5.
TEST_F(ControllerMovementTest, OneWayPlatformsStopOnlyFromAboveAndNeverSnapUp) {
    const Ref<GameObject> platform =
        Box("One Way", {-3.0f, 1.9f}, {3.0f, 2.0f}, PlatformLayers::OneWayPlatforms);
    struct Row {
        const char* label;
        float startY;
        Vector2 force;
        float endY;
        bool grounded;
    };
    const Row rows[] = {
        {"rising into it from below", 1.6f, {0.0f, 5.6f}, 1.7f, false},
        {"falling onto it", 2.6f, {0.0f, -9.4f}, 2.5f, true},
        {"partly through it already", 2.3f, {0.0f, -1.4f}, 2.26f, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const Ref<StepProbe> controller = SpawnController({0.0f, row.startY});
        controller->SetForce(row.force);
        world.Step();
        EXPECT_NEAR(Position(controller).y, row.endY, kTolerance);
        EXPECT_EQ(controller->State().IsCollidingBelow, row.grounded);
        EXPECT_FALSE(controller->State().IsCollidingAbove);
        if (row.grounded) {
            EXPECT_EQ(controller->StandingOn, platform);
        }
        if (row.force.y > 0.0f) {
            EXPECT_NEAR(controller->Speed().y, 5.0f, 1e-3f);
        }
        controller->gameObject()->SetActive(false);
    }
}

// The layer has to be sampled inside the step, because it is back to its own value by the time
// Step returns. The hook, which runs after the downward pass, does the sampling.
TEST_F(ControllerMovementTest, AMidHeightPlatformStoodOnIsAPlainPlatformOnlyDuringTheStep) {
    const Ref<GameObject> platform =
        Box("Mid Height", {-3.0f, -0.5f}, {3.0f, 0.0f}, PlatformLayers::MidHeightOneWayPlatforms);
    const Ref<StepProbe> controller = SpawnController({0.0f, 0.5f});
    int layerDuringStep = -1;
    controller->afterBelow = [&](StepProbe&) { layerDuringStep = platform->layer(); };
    world.Step(2);
    EXPECT_TRUE(controller->State().IsCollidingBelow);
    EXPECT_EQ(layerDuringStep, eng::LayerMask::NameToLayer(TalonfieldController::kPlatformLayerName));
    EXPECT_EQ(platform->layer(), PlatformLayers::MidHeightOneWayPlatforms);

    // A step that fails after the downward pass still puts the layer back.
    controller->afterBelow = [](StepProbe&) { throw eng::InvalidOperationError("failing step"); };
    // The expected log entry must be registered before the step that throws. The exception ends up
    // in the world's log and doesn't leave Step, so the layer can still be checked afterwards.
    world.log().Expect(eng::LogType::Exception, "failing step");
    world.Step();
    EXPECT_EQ(platform->layer(), PlatformLayers::MidHeightOneWayPlatforms);
}

TEST_F(ControllerMovementTest, ACeilingTouchedWhileGroundedNeverPushesIntoTheGround) {
    Box("Ground", {-5.0f, -1.0f}, {5.0f, 0.0f});
    const Ref<StepProbe> controller = SpawnController({0.0f, 0.5f});
    world.Step();
    // Added only after the first step, so the controller is already grounded when it meets the
    // ceiling. The body's top is at 1 and the ceiling starts at 0.98, an overlap of 0.02 that must
    // not be resolved by moving the body down into the ground.
    Box("Ceiling", {-5.0f, 0.98f}, {5.0f, 2.0f});
    world.Step();
    EXPECT_TRUE(controller->State().IsCollidingAbove);
    EXPECT_TRUE(controller->State().IsCollidingBelow);
    EXPECT_NEAR(Position(controller).y, 0.5f, kTolerance);
}

// Each crate starts 0.1 from the body's right edge, so the first push already counts as a
// collision. All four rows must report that contact; only the dynamic body with interaction
// switched on may gain speed.
TEST_F(ControllerMovementTest, PushesOnlyADynamicBodyItWalksInto) {
    struct Row {
        const char* label;
        eng::RigidbodyType2D body;
        bool withBody;
        bool interaction;
        Vector2 expected;
    };
    const Row rows[] = {
        {"dynamic crate", eng::RigidbodyType2D::Dynamic, true, true, {2.0f, 0.0f}},
        {"kinematic crate", eng::RigidbodyType2D::Kinematic, true, true, {0.0f, 0.0f}},
        {"static wall", eng::RigidbodyType2D::Dynamic, false, true, {0.0f, 0.0f}},
        {"interaction off", eng::RigidbodyType2D::Dynamic, true, false, {0.0f, 0.0f}},
    };
    float x = 0.0f;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        Box("Ground", {x - 2.0f, -1.0f}, {x + 3.0f, 0.0f});
        const Ref<GameObject> crate = Box("Crate", {x + 0.6f, 0.0f}, {x + 1.6f, 1.0f},
                                          PlatformLayers::Platforms, [&row](GameObject& go) {
                                              // The row without a body leaves the crate with just
                                              // its collider, and the velocity check further down
                                              // is then skipped.
                                              if (!row.withBody) return;
                                              go.AddComponent<eng::Rigidbody2D>()->SetBodyType(row.body);
                                          });
        const Ref<StepProbe> controller = SpawnController({x, 0.5f}, [&row](GameObject&, StepProbe& c) {
            c.DefaultParameters.Physics2DInteraction = row.interaction;
        });
        world.Step();
        controller->SetHorizontalForce(5.0f);
        world.Step();
        EXPECT_TRUE(controller->State().IsCollidingRight);
        if (const auto body = crate->GetComponent<eng::Rigidbody2D>()) {
            EXPECT_NEAR(body->velocity().x, row.expected.x, 1e-5f);
            // The vertical speed is compared only for the crate that is pushed, where the push
            // must be purely horizontal.
            if (row.expected.x != 0.0f) {
                EXPECT_NEAR(body->velocity().y, row.expected.y, 1e-5f);
            }
        }
        // Moves the next case 20 units on, because the ground, crate and controller of this one
        // stay active.
        x += 20.0f;
    }
}

TEST_F(ControllerMovementTest, BadInputLeavesTheControllerSound) {
    {
        SCOPED_TRACE("time scale 0");
        const Ref<StepProbe> controller = SpawnController({-50.0f, 10.0f});
        controller->SetForce({0.0f, -3.0f});
        // With no time passing, neither the position nor the speed may change, so gravity must not
        // add to the -3 either. The scale is set back to 1 below because the later cases use the
        // same world.
        world.SetTimeScale(0.0f);
        world.Step(3);
        EXPECT_EQ(Position(controller), Vector2(-50.0f, 10.0f));
        EXPECT_EQ(controller->Speed(), Vector2(0.0f, -3.0f));
        world.SetTimeScale(1.0f);
        controller->gameObject()->SetActive(false);
    }
    {
        SCOPED_TRACE("NaN platform speed");
        const Ref<GameObject> platform = Box(
            "Platform", {48.0f, 0.5f}, {51.0f, 1.0f}, PlatformLayers::MovingPlatforms, [](GameObject& go) {
                auto mover = go.AddComponent<foundation::CurvePathMovement>();
                mover->PathElements = {{{0.0f, 0.0f, 0.0f}}, {{4.0f, 0.0f, 0.0f}}};
                mover->MovementSpeed = 2.0f;
            });
        const Ref<StepProbe> controller = SpawnController({49.5f, 1.5f});
        world.Step(2);
        ASSERT_TRUE(controller->State().OnAMovingPlatform);
        const auto mover = platform->GetComponent<foundation::CurvePathMovement>();
        // Disabled first, so that the mover's own update doesn't replace the speed written by hand
        // below.
        mover->SetEnabled(false);
        const float nan = std::numeric_limits<float>::quiet_NaN();
        mover->SetCurrentSpeed({nan, nan, 0.0f});
        const Vector2 before = Position(controller);
        world.Step();
        EXPECT_EQ(Position(controller), before);
        EXPECT_FALSE(std::isnan(controller->Speed().x) || std::isnan(controller->Speed().y));
        controller->gameObject()->SetActive(false);
    }
    {
        SCOPED_TRACE("moving platform destroyed underfoot");
        const Ref<GameObject> platform =
            Box("Doomed", {70.0f, 0.5f}, {73.0f, 1.0f}, PlatformLayers::MovingPlatforms, [](GameObject& go) {
                // A path with a single point keeps this platform in place, so losing it is the
                // only change the controller sees.
                go.AddComponent<foundation::CurvePathMovement>()->PathElements = {{{0.0f, 0.0f, 0.0f}}};
            });
        const Ref<StepProbe> controller = SpawnController({71.5f, 1.5f});
        world.Step(2);
        ASSERT_TRUE(controller->State().OnAMovingPlatform);
        // Destroyed at once, between two steps, while the controller is still standing on it. The
        // next step has to drop the platform state and turn gravity back on; the one after must
        // show a downward speed.
        eng::Object::DestroyImmediate(platform);
        world.Step();
        EXPECT_FALSE(controller->State().OnAMovingPlatform);
        EXPECT_TRUE(controller->GravityIsActive());
        world.Step();
        EXPECT_LT(controller->Speed().y, 0.0f);
        controller->gameObject()->SetActive(false);
    }
    {
        SCOPED_TRACE("ledge whose downward row passes through the origin");
        // The body covers x -0.3 to 0.7 while the ledge starts at 0, so the left end of the row
        // hangs over nothing. The ledge top at -0.55 plus 0.5 gives the resting height of -0.05,
        // which has to hold in every step.
        Box("Ledge", {0.0f, -1.55f}, {10.0f, -0.55f});
        const Ref<StepProbe> controller = SpawnController({0.2f, -0.05f});
        for (int step = 0; step < 6; ++step) {
            world.Step();
            SCOPED_TRACE(step);
            EXPECT_TRUE(controller->State().IsCollidingBelow);
            EXPECT_NEAR(Position(controller).y, -0.05f, kTolerance);
        }
        controller->gameObject()->SetActive(false);
    }
}

// Covers the two ray counts for which a row has no spacing between rays. One ray is still enough
// to stand on the ground; with none, nothing is cast and the controller isn't grounded.
TEST_F(ControllerMovementTest, OneRayPerRowCastsFromTheRowStartAndNoneCastsNothing) {
    Box("Ground", {-10.0f, -1.0f}, {10.0f, 0.0f});
    struct Row {
        int rays;
        bool grounded;
    };
    for (const Row& row : {Row{1, true}, Row{0, false}}) {
        SCOPED_TRACE(row.rays);
        const Ref<StepProbe> controller = SpawnController({0.0f, 0.5f}, [&row](GameObject&, StepProbe& c) {
            c.NumberOfHorizontalRays = row.rays;
            c.NumberOfVerticalRays = row.rays;
        });
        world.Step(2);
        EXPECT_EQ(controller->State().IsCollidingBelow, row.grounded);
        const DrawnRays rays = Sort(controller->lines);
        EXPECT_EQ(rays.side.size(), static_cast<std::size_t>(row.rays));
        EXPECT_EQ(rays.below.size(), static_cast<std::size_t>(row.rays));
        if (row.rays == 1) {
            // The single downward ray starts at the left end of the row.
            const eng::DebugLine& line = controller->lines[1];
            EXPECT_NEAR(line.start.x, -0.5f, kTolerance);
        }
        controller->gameObject()->SetActive(false);
    }
}

}  // namespace
}  // namespace character::test
