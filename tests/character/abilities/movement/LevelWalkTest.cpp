/*
 * Walks and jumps a hero through the complete level, with abilities and controller working
 * together over many frames. Each test spawns the hero at a starting point, holds input until the
 * controller reports an event such as a wall, a landing or a platform, and then compares positions
 * with the level's geometry. The loops have frame limits, so a hero that gets stuck fails a check
 * instead of hanging the run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "tests/character/abilities/movement/MovementFixture.h"

namespace character::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector2;

// The player walks and jumps through the level with its abilities and the controller's frame step, at
// dt 1/64.
class LevelWalkTest : public MovementTest {
protected:
    // The time step is set before any hero exists, so every frame has the same length. 1/64 is
    // exact in binary, so adding up frames brings no rounding error.
    LevelWalkTest() {
        world.SetDeltaTime(1.0 / 64.0);
        BuildLevel();
    }

    // Ground height below x: flat up to 2, then rising at 25 degrees to the plateau at 6. At x = 4
    // it is 2 * 0.4663 = 0.933.
    static float RampHeight(float x) {
        if (x <= 2.0f) return 0.0f;
        if (x >= 6.0f) return kPlateau;
        return (x - 2.0f) * std::tan(25.0f * eng::Mathf::Deg2Rad);
    }
};

TEST_F(LevelWalkTest, WalksUpTheRampToTheWallAndLeftToTheSteepSlope) {
    const Ref<GameObject> hero = SpawnHero();
    Settle(hero);
    const Ref<HeroController> controller = Controller(hero);

    input->movement = {1.0f, 0.0f};
    bool sawRampAngle = false;
    int onRamp = 0;
    for (int frame = 0; frame < 400 && !controller->State().IsCollidingRight; ++frame) {
        world.Step();
        SCOPED_TRACE(frame);
        // Going uphill to the right, the lower right corner is the one that touches the ramp, so
        // it is compared with the ground and not the hero's centre.
        const eng::Vector3 corner = controller->BoundsBottomRightCorner();
        // Starts a little past the foot of the ramp, where the corner may still be passing from
        // the flat ground onto the slope.
        if (corner.x > 2.1f && corner.x < 6.0f) {
            ++onRamp;
            EXPECT_NEAR(corner.y, RampHeight(corner.x), 1e-3f);
        }
        if (controller->State().LateralSlopeAngle > 0.0f && HeroPosition(hero).x < 6.0f) {
            sawRampAngle = true;
            EXPECT_NEAR(controller->State().LateralSlopeAngle, 25.0f, 0.01f);
        }
    }
    EXPECT_TRUE(sawRampAngle);
    // Makes sure the height check really ran. At speed 6 a frame covers 0.094, so the 3.9 units of
    // ramp take about 41 frames.
    EXPECT_GT(onRamp, 20);
    ASSERT_TRUE(controller->State().IsCollidingRight);
    // Keeps pushing against the wall, to show that the contact holds and the hero does not creep
    // into it; the state stays Walking because the input is still held.
    world.Step(5);
    EXPECT_NEAR(HeroPosition(hero).x, 9.65f, 1e-4f);
    EXPECT_TRUE(controller->State().IsCollidingRight);
    EXPECT_EQ(State(hero), Movements::Walking);

    input->movement = {-1.0f, 0.0f};
    // The steep slope is not climbed but stops the hero like a wall, with a collision on the left.
    ASSERT_TRUE(world.StepUntil([&] { return controller->State().IsCollidingLeft; }, 800));
    world.Step(5);
    EXPECT_NEAR(HeroPosition(hero).x, -3.45f, 1e-4f);
    EXPECT_TRUE(controller->State().IsCollidingLeft);
    EXPECT_FALSE(hero->GetComponent<Character>()->IsFacingRight());
}

TEST_F(LevelWalkTest, JumpsUpThroughTheOneWayPlatformAndLandsOnIt) {
    const Ref<GameObject> hero = SpawnHero({.position = {16.0f, 0.5f}});
    Settle(hero);
    const Ref<HeroController> controller = Controller(hero);
    PressJump();
    // After 26 frames the speed is down to 13.4722 - 26 * 0.469 = 1.3, too slow for the release to
    // cut the jump, so the feet clear the platform's top at 2.
    world.Step(26);  // held about 0.4 s
    ReleaseJump();
    ASSERT_TRUE(world.StepUntil([&] { return controller->State().JustGotGrounded; }, 200));
    EXPECT_NEAR(HeroPosition(hero).y, 2.5f, 1e-4f);
    EXPECT_EQ(controller->StandingOn, oneWay);
    world.Step(10);
    EXPECT_NEAR(HeroPosition(hero).y, 2.5f, 1e-4f);
    EXPECT_EQ(State(hero), Movements::Idle);
    EXPECT_EQ(Jump(hero)->NumberOfJumpsLeft(), 3);
}

TEST_F(LevelWalkTest, JumpsOntoTheMovingPlatformRidesItAndWalksOffItsEnd) {
    const Ref<GameObject> hero = SpawnHero({.position = {23.0f, 0.5f}});
    Settle(hero);
    const Ref<HeroController> controller = Controller(hero);
    input->movement = {1.0f, 0.0f};
    PressJump();
    ASSERT_TRUE(world.StepUntil([&] { return controller->State().OnAMovingPlatform; }, 200));
    EXPECT_EQ(controller->StandingOn, movingPlatform);
    EXPECT_NEAR(HeroPosition(hero).y - 0.5f, 1.0f, 1e-3f);

    // Once its own speed has settled, the character moves exactly as the platform does.
    input->movement = Vector2::zero();
    // The walking force shrinks by a share per frame and does not stop at once; what is left of it
    // would show up as a difference from the platform's motion.
    world.Step(40);
    for (int frame = 0; frame < 20; ++frame) {
        SCOPED_TRACE(frame);
        const Vector2 heroBefore = HeroPosition(hero);
        const Vector2 platformBefore = Vector2(movingPlatform->transform()->position());
        world.Step();
        ASSERT_TRUE(controller->State().OnAMovingPlatform);
        const Vector2 platformMove = Vector2(movingPlatform->transform()->position()) - platformBefore;
        // Guards the comparison below, which would prove little if the platform were standing
        // still.
        EXPECT_GT(std::abs(platformMove.x), 0.0f);
        EXPECT_NEAR(HeroPosition(hero).x - heroBefore.x, platformMove.x, 1e-4f);
        EXPECT_NEAR(HeroPosition(hero).y - heroBefore.y, platformMove.y, 1e-4f);
    }

    // Walking right off its end detaches the character in the step its feet leave the platform.
    input->movement = {1.0f, 0.0f};
    const Ref<eng::Collider2D> platformCollider = movingPlatform->GetComponent<eng::Collider2D>();
    bool detached = false;
    for (int frame = 0; frame < 200 && !detached; ++frame) {
        world.Step();
        detached = !controller->State().OnAMovingPlatform;
        const float heroLeft = controller->BoundsBottomLeftCorner().x;
        const float platformRight = platformCollider->bounds().max().x;
        SCOPED_TRACE(frame);
        if (detached) {
            // The corner is read once per frame, and a walk at 6 covers 6 / 64 = 0.094 in that
            // time, so 0.11 allows for about one frame on either side of the edge.
            EXPECT_GT(heroLeft, platformRight - 0.11f);
            EXPECT_TRUE(controller->GravityIsActive());
            EXPECT_FALSE(controller->LinkedToPlatform());
        } else {
            EXPECT_LT(heroLeft, platformRight + 0.11f);
        }
    }
    // Fails if the hero was still riding when the 200 frames ran out.
    EXPECT_TRUE(detached);
}

}  // namespace
}  // namespace character::test
