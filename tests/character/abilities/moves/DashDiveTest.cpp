/*
 * Checks the dash and the dive on a hero that carries both along with the jump. A test spawns the
 * hero, steps two frames so that its abilities are initialised, sets the scripted input and steps
 * on, then reads the movement state, the controller and the sounds played. Both moves share the
 * dash button: with down held in the air, the press gives a dive. A running dash holds the slope
 * angle of the controller's current parameters at 0, so several tests check that the old angle
 * comes back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "character/abilities/CharacterDash.h"
#include "character/abilities/CharacterDive.h"
#include "tests/character/abilities/moves/MovesFixture.h"

namespace character::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector2;

class DashDiveTest : public MovesTest {
protected:
    Ref<GameObject> SpawnDasher(Vector2 position, float cooldown = 1.0f) {
        return SpawnMover(
            position,
            {WithJump(), With<CharacterDive>("Dive"),
             With<CharacterDash>("Dash", [cooldown](CharacterDash& dash) { dash.DashCooldown = cooldown; })});
    }
    // The press lasts one frame, because the scripted input turns ButtonDown into ButtonPressed in
    // its late update. A further dash needs a further call.
    void PressDash() { input->dash = ButtonStates::ButtonDown; }

    /// Presses dash and steps until the dash is over; the distances from the start at the end of each
    /// dashing frame, the last one being the frame that ended it.
    std::vector<float> DashFrom(const Ref<GameObject>& hero, float* y = nullptr) {
        const Vector2 start = HeroPosition(hero);
        std::vector<float> distances;
        PressDash();
        // The cap keeps a dash that never ends from hanging the test; the caller then still finds
        // the state Dashing. A refused dash leaves the loop after one frame with a single
        // distance, so callers check the size before they read the last but one.
        for (int frame = 0; frame < 40; ++frame) {
            world.Step();
            distances.push_back(Vector2::Distance(start, HeroPosition(hero)));
            if (y != nullptr) {
                EXPECT_NEAR(HeroPosition(hero).y, *y, 1e-4f) << frame;
            }
            if (State(hero) != Movements::Dashing) break;
        }
        return distances;
    }
};

TEST_F(DashDiveTest, AnAirDashCoversItsDistanceLevelThenGivesTheStateBack) {
    const Ref<GameObject> hero = SpawnDasher({0.0f, 10.0f});
    world.Step(2);
    const Movements before = State(hero);
    ASSERT_FALSE(Controller(hero)->State().IsGrounded());
    // Taken after the two opening frames, since the hero is already in the air under gravity;
    // DashFrom compares each frame's height with this value.
    float y = HeroPosition(hero).y;
    const std::vector<float> distances = DashFrom(hero, &y);
    ASSERT_GE(distances.size(), 2u);
    EXPECT_NE(State(hero), Movements::Dashing);
    // It ends on the first frame that finds the distance covered.
    EXPECT_GE(distances.back(), 3.0f);
    // The distance is compared once per frame, so the dash overshoots 3 units by part of a frame's
    // travel; up to 0.625 is accepted here.
    EXPECT_LE(distances.back(), 3.625f);
    EXPECT_LT(distances[distances.size() - 2], 3.0f);
    EXPECT_EQ(State(hero), before);
    EXPECT_TRUE(Controller(hero)->GravityIsActive());
    EXPECT_FLOAT_EQ(Controller(hero)->Parameters().MaximumSlopeAngle, 30.0f);
    EXPECT_EQ(Count("DashStart"), 1);
    EXPECT_EQ(Count("DashStop"), 1);
}

TEST_F(DashDiveTest, TheCooldownCountsFromTheDashStart) {
    const Ref<GameObject> hero = SpawnDasher({0.0f, 0.5f});
    world.Step(2);
    PressDash();
    world.Step();
    ASSERT_EQ(State(hero), Movements::Dashing);
    // Together with the press that follows, this puts the second attempt 32 frames after the
    // start: the dash is over, but the cooldown still refuses a new one.
    world.Step(31);
    ASSERT_NE(State(hero), Movements::Dashing);
    PressDash();
    world.Step();
    EXPECT_NE(State(hero), Movements::Dashing);
    EXPECT_EQ(Count("DashStart"), 1);
    // The third attempt comes 64 frames after the first start. It would still be refused if the
    // cooldown ran from the end of the dash, or if the refused press had restarted it.
    world.Step(31);
    PressDash();
    world.Step();
    EXPECT_EQ(State(hero), Movements::Dashing);
    EXPECT_EQ(Count("DashStart"), 2);
}

TEST_F(DashDiveTest, AWallAheadStopsTheDashAtFirstContact) {
    // The near face is 1.5 units from the hero's start, half the dash distance, so contact comes
    // before the distance could end the dash.
    Box("Wall", {1.5f, 0.0f}, {2.5f, 20.0f});
    const Ref<GameObject> hero = SpawnDasher({0.0f, 10.0f});
    world.Step(2);
    PressDash();
    int contactFrame = -1;
    for (int frame = 0; frame < 20 && contactFrame < 0; ++frame) {
        world.Step();
        if (Controller(hero)->State().IsCollidingRight) contactFrame = frame;
    }
    ASSERT_GE(contactFrame, 0);
    // In the contact frame the speed is already zero but the state is still Dashing; the state
    // changes one frame later.
    ASSERT_EQ(State(hero), Movements::Dashing);
    EXPECT_VEC2_NEAR(Controller(hero)->Speed(), Vector2(0.0f, 0.0f), 1e-4f);
    world.Step();
    EXPECT_NE(State(hero), Movements::Dashing);
}

TEST_F(DashDiveTest, HoldingDownOnTheGroundStartsNeitherDashNorDive) {
    const Ref<GameObject> hero = SpawnDasher({0.0f, 0.5f});
    world.Step(2);
    input->movement = {0.0f, -1.0f};
    PressDash();
    world.Step(3);
    EXPECT_NE(State(hero), Movements::Dashing);
    EXPECT_NE(State(hero), Movements::Diving);
    // No voice at all means that neither ability got as far as its start sound.
    EXPECT_TRUE(sounds->voices.empty());
}

TEST_F(DashDiveTest, ARepeatedDashWithoutCooldownGivesTheSlopeAngleBack) {
    const Ref<GameObject> hero = SpawnDasher({0.0f, 10.0f}, 0.0f);
    world.Step(2);
    PressDash();
    world.Step(2);
    ASSERT_EQ(State(hero), Movements::Dashing);
    // This press falls inside the running dash, when the slope angle is 0. A restart that saved
    // the angle again would store 0 and later give that back instead of 30.
    PressDash();
    ASSERT_TRUE(StepUntil([&] { return State(hero) != Movements::Dashing; }, 40));
    world.Step();
    EXPECT_FLOAT_EQ(Controller(hero)->Parameters().MaximumSlopeAngle, 30.0f);
    EXPECT_FLOAT_EQ(Controller(hero)->DefaultParameters.MaximumSlopeAngle, 30.0f);
}

TEST_F(DashDiveTest, ADashInsideAParameterVolumeRestoresOnlyTheVolumesRecord) {
    const Ref<GameObject> volume =
        Box("Volume", {-10.0f, 5.0f}, {10.0f, 15.0f}, PlatformLayers::Platforms, [](GameObject& go) {
            go.GetComponent<eng::BoxCollider2D>()->SetIsTrigger(true);
            // 45 differs from the default of 30, so the checks below can tell which of the two
            // records was written.
            go.AddComponent<FakeVolume>()->record->MaximumSlopeAngle = 45.0f;
        });
    const auto record = volume->GetComponent<FakeVolume>()->record;
    const Ref<GameObject> hero = SpawnDasher({0.0f, 10.0f});
    world.Step(2);
    // Compares addresses: the controller must be using the volume's own record and not a copy,
    // otherwise the dash would write somewhere else.
    ASSERT_EQ(&Controller(hero)->Parameters(), record.get());
    PressDash();
    world.Step();
    EXPECT_FLOAT_EQ(record->MaximumSlopeAngle, 0.0f);
    ASSERT_TRUE(StepUntil([&] { return State(hero) != Movements::Dashing; }, 40));
    // The volume reaches to x 10 and the dash covers about 3 units, so the hero is still inside
    // when the angle is restored.
    EXPECT_FLOAT_EQ(record->MaximumSlopeAngle, 45.0f);
    EXPECT_FLOAT_EQ(Controller(hero)->DefaultParameters.MaximumSlopeAngle, 30.0f);
}

TEST_F(DashDiveTest, ADiveDrivesDownUntilLandingThenShakesTheCamera) {
    const Ref<GameObject> hero = SpawnDasher({0.0f, 10.0f});
    world.Step(2);
    input->movement = {0.0f, -1.0f};
    PressDash();
    world.Step();
    ASSERT_EQ(State(hero), Movements::Diving);
    int divingFrames = 0;
    while (!Controller(hero)->State().IsGrounded() && divingFrames < 100) {
        ASSERT_EQ(State(hero), Movements::Diving);
        // Read before the step, which advances the count by one; forces recorded during the step
        // therefore carry frame + 1.
        const int frame = eng::Time::frameCount();
        world.Step();
        ++divingFrames;
        bool pushed = false;
        for (const auto& force : Controller(hero)->verticalForces)
            pushed = pushed || (force.frame == frame + 1 && !force.added && force.value == -60.0f);
        // The landing frame may pass without a push, so being grounded also satisfies the check.
        EXPECT_TRUE(pushed || Controller(hero)->State().IsGrounded()) << divingFrames;
    }
    ASSERT_TRUE(Controller(hero)->State().IsGrounded());
    ASSERT_EQ(camera->shakes.size(), 1u);
    EXPECT_EQ(camera->shakes[0], eng::Vector3(1.5f, 0.5f, 1.0f));
    EXPECT_EQ(Count("DiveStop"), 1);
    EXPECT_EQ(State(hero), Movements::Idle);
    // The press that started the dive must not have started a dash as well.
    EXPECT_EQ(Count("DashStart"), 0);
}

}  // namespace
}  // namespace character::test
