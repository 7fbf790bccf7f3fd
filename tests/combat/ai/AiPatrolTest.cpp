/*
 * Walks AI characters along floors, between bounds and along a flying path, and checks where they
 * turn, stop or fall. The ground tests run twice, once with the brain's patrol action and once
 * with the classic walker, and read both through the same Direction helper. The bounded patrol
 * gets a brain with two states, so that a test can choose whether the patrol starts at once or on
 * a later transition. Each scene needs its floors and walls spawned before Build, which already
 * runs the first frame.
 */
#include <gtest/gtest.h>

#include <string>

#include "character/Character.h"
#include "character/CharacterEnums.h"
#include "character/Health.h"
#include "combat/ai/AiBrain.h"
#include "combat/ai/ClassicAi.h"
#include "combat/ai/actions/AiActionPatrol.h"
#include "foundation/movement/PathMovement.h"
#include "tests/combat/ai/AiFixture.h"

namespace combat::test {
namespace {

using character::FacingDirections;

/// One AI walking on a floor with gravity, driven by the brain's patrol action or by the classic walker,
/// which share their patrol.
class GroundPatrolTest : public AiFixture, public ::testing::WithParamInterface<bool> {
protected:
    bool Classic() const { return GetParam(); }

    void Build(bool avoidFalling) {
        ai = SpawnAi(
            "Enemy", {0.0f, 0.0f, 0.0f},
            [&](eng::GameObject& go) {
                if (Classic()) {
                    go.AddComponent<AIWalk>()->AvoidFalling = avoidFalling;
                    // The classic walker moves the character without a brain, so nothing more is
                    // added for it.
                    return;
                }
                const auto patrol = go.AddComponent<AiActionPatrol>();
                patrol->AvoidFalling = avoidFalling;
                const auto brain = go.AddComponent<AiBrain>();
                AiState state;
                state.StateName = "Patrol";
                state.Actions.Add(patrol);
                brain->States = {state};
            },
            true);
        world.Step();
    }

    eng::Vector2 Direction() const {
        return Classic() ? Get<AIWalk>(ai)->Direction() : Get<AiActionPatrol>(ai)->Direction();
    }

    /// Frames until the walk turns, or -1.
    int StepUntilTurn(int maxFrames) {
        // A turn is the first frame with a negative x direction, so this works for a walk that
        // began to the right. The -1 for no turn fails the callers' check for a value above 0.
        for (int frame = 1; frame <= maxFrames; ++frame) {
            world.Step();
            if (Direction().x < 0.0f) return frame;
        }
        return -1;
    }

    float X() const { return ai->transform()->position().x; }
    float Y() const { return ai->transform()->position().y; }

    eng::Ref<eng::GameObject> ai;
};

TEST_P(GroundPatrolTest, TurnsAtAWallOnItsWalkingSide) {
    SpawnBox("Floor", {0.0f, -1.0f, 0.0f}, {20.0f, 1.0f}, kPlatformLayer);
    SpawnBox("Wall", {3.0f, 1.0f, 0.0f}, {1.0f, 4.0f}, kPlatformLayer);
    Build(false);
    ASSERT_GT(StepUntilTurn(400), 0);
    // The wall's left face is at 2.5 and the AI is half a unit to each side, so the two touch with
    // the AI at x 2.
    EXPECT_NEAR(X(), 2.0f, 0.2f);  // against the wall, or one frame back from it
    world.Step(10);
    EXPECT_LT(X(), 1.9f);
}

TEST_P(GroundPatrolTest, AvoidingFallsTurnsAtALedgeAndOtherwiseWalksOff) {
    SpawnBox("Floor", {-4.0f, -1.0f, 0.0f}, {12.0f, 1.0f}, kPlatformLayer);  // ends at x 2
    Build(true);
    ASSERT_GT(StepUntilTurn(400), 0);
    EXPECT_LE(X(), 2.0f);
    world.Step(30);
    // Standing height is 0: the floor's top is at -0.5 and the AI's half height is 0.5. Staying
    // there half a second after the turn shows that it did not slip off the edge.
    EXPECT_NEAR(Y(), 0.0f, 0.01f);
}

TEST_P(GroundPatrolTest, WalksOffALedgeWithoutAvoidingFalls) {
    SpawnBox("Floor", {-4.0f, -1.0f, 0.0f}, {12.0f, 1.0f}, kPlatformLayer);
    Build(false);
    world.Step(200);
    // Still heading right after 200 frames: with AvoidFalling off, the missing ground neither
    // turns the walk nor keeps the AI on the floor.
    EXPECT_GT(Direction().x, 0.0f);
    EXPECT_LT(Y(), -1.0f);
}

TEST_P(GroundPatrolTest, MakesNoHoleTestWhileAirborne) {
    // There is no ground anywhere below, so a hole test made while falling would turn the walk at
    // once. The direction staying positive shows that none is made.
    Build(true);  // no floor: falling from the start
    world.Step(20);
    EXPECT_GT(Direction().x, 0.0f);
}

TEST_P(GroundPatrolTest, ARevivalRestoresTheStartPositionFacingAndScale) {
    SpawnBox("Floor", {0.0f, -1.0f, 0.0f}, {20.0f, 1.0f}, kPlatformLayer);
    Build(false);
    world.Step(20);
    // Each coordinate differs from the start, z included, and so does the scale, so a revival that
    // restored only part of them would fail.
    ai->transform()->SetPosition({5.0f, 3.0f, 2.0f});
    ai->transform()->SetLocalScale({2.0f, 2.0f, 1.0f});
    const auto health = Get<character::Health>(ai);
    // The fixture turns DestroyOnDeath off, so the object outlives the kill and can be revived.
    health->Kill();
    world.Step();
    health->Revive();
    EXPECT_EQ(ai->transform()->position(), eng::Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(ai->transform()->localScale(), eng::Vector3(1.0f, 1.0f, 1.0f));
    // The walking direction has to agree with the character's facing after the revival, whichever
    // side that is; a mismatch would have it walk backwards.
    const bool right = Get<character::Character>(ai)->IsFacingRight();
    EXPECT_EQ(Direction().x, right ? 1.0f : -1.0f);
}

INSTANTIATE_TEST_SUITE_P(BrainAndClassic, GroundPatrolTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("AIWalk") : std::string("AiActionPatrol");
                         });

TEST_F(AiFixture, ThePatrolsExitStopsTheWalk) {
    eng::Ref<AiBrain> brain;
    const auto ai = SpawnAi("Enemy", {0.0f, 0.0f, 0.0f}, [&](eng::GameObject& go) {
        const auto patrol = go.AddComponent<AiActionPatrol>();
        brain = go.AddComponent<AiBrain>();
        AiState walk;
        walk.StateName = "Walk";
        walk.Actions.Add(patrol);
        AiState rest;
        rest.StateName = "Rest";
        brain->States = {walk, rest};
    });
    world.Step(2);
    EXPECT_EQ(Get<RecordingMovement>(ai)->Last(), 1.0f);
    brain->TransitionToState("Rest");
    // No frame runs between the transition and this check, so the 0 was sent by the patrol's exit
    // itself.
    EXPECT_EQ(Get<RecordingMovement>(ai)->Last(), 0.0f);
}

class BoundedPatrol : public AiFixture {
protected:
    void Build(OriginResetModes mode, bool startInPatrol) {
        ai = SpawnAi("Enemy", {0.0f, 0.0f, 0.0f}, [&](eng::GameObject& go) {
            patrol = go.AddComponent<AiActionPatrolWithinBounds>();
            patrol->OriginResetMode = mode;
            brain = go.AddComponent<AiBrain>();
            AiState walk;
            walk.StateName = "Walk";
            walk.Actions.Add(patrol);
            AiState rest;
            rest.StateName = "Rest";
            brain->States = {walk, rest};
            // The brain starts in the first state of the list. Swapping puts "Rest" there, so
            // "Walk" is not entered until the test asks for it.
            if (!startInPatrol) std::swap(brain->States[0], brain->States[1]);
        });
        world.Step();
    }

    eng::Ref<eng::GameObject> ai;
    eng::Ref<AiActionPatrolWithinBounds> patrol;
    eng::Ref<AiBrain> brain;
};

TEST_F(BoundedPatrol, BothDistancesZeroTurnBackEveryFrameOffTheOrigin) {
    // Neither distance is set here, so both bounds lie on the origin: an x above 0 is past the
    // right bound and must lead left, an x below 0 the reverse.
    Build(OriginResetModes::OnInitialization, true);
    int checked = 0;
    for (int frame = 0; frame < 40; ++frame) {
        // The patrol decides on where the frame starts; the controller moves afterwards.
        const float x = ai->transform()->position().x;
        world.Step();
        if (x > 0.0f) {
            EXPECT_EQ(patrol->Direction().x, -1.0f) << "frame " << frame;
            ++checked;
        } else if (x < 0.0f) {
            EXPECT_EQ(patrol->Direction().x, 1.0f) << "frame " << frame;
            ++checked;
        }
    }
    // Frames that start exactly on the origin are skipped, so this makes sure that the loop has
    // checked at least one.
    EXPECT_GT(checked, 0);
}

TEST_F(BoundedPatrol, OnStateEntryTheBoundsFollowThePositionAtEntry) {
    Build(OriginResetModes::OnStateEntry, false);
    patrol->LeftDistance = 1.0f;
    patrol->RightDistance = 2.0f;
    ai->transform()->SetPosition({5.0f, 0.0f, 0.0f});
    brain->TransitionToState("Walk");
    // The entry at x 5 sets the origin, giving 5 - 1 = 4 and 5 + 2 = 7. Bounds taken at
    // initialization would have been -1 and 2.
    EXPECT_EQ(patrol->LeftBound(), eng::Vector3(4.0f, 0.0f, 0.0f));
    EXPECT_EQ(patrol->RightBound(), eng::Vector3(7.0f, 0.0f, 0.0f));
}

}  // namespace
}  // namespace combat::test

namespace combat::test {
namespace {

class CountingPath : public foundation::PathMovement {
    ENG_COMPONENT(CountingPath, foundation::PathMovement)
public:
    int reversals = 0;
    // Counts the call and then passes it on, so the path really reverses and the directions read
    // afterwards are those of the way back.
    void ChangeDirection() override {
        ++reversals;
        foundation::PathMovement::ChangeDirection();
    }
};

TEST_F(AiFixture, TheFlyingPatrolFollowsItsPathAndReversesBothOnACollisionAhead) {
    const auto ai = SpawnAi("Flyer", {0.0f, 0.0f, 0.0f}, [](eng::GameObject& go) {
        go.AddComponent<RecordingFly>();
        const auto path = go.AddComponent<CountingPath>();
        // The leg from (0, 0) to (4, 3) is 5 long, so its unit direction is (0.8, 0.6), the values
        // expected of the fly ability below.
        path->PathElements = {{eng::Vector3(0.0f, 0.0f, 0.0f), 0.0f}, {eng::Vector3(4.0f, 3.0f, 0.0f), 0.0f}};
        const auto patrol = go.AddComponent<AiActionFlyPatrol>();
        const auto brain = go.AddComponent<AiBrain>();
        AiState state;
        state.StateName = "Fly";
        state.Actions.Add(patrol);
        brain->States = {state};
    });
    const auto controller = Get<character::TalonfieldController>(ai);
    // With the controller disabled, the collision flags hold what the test writes into them.
    controller->SetEnabled(false);
    world.Step(2);
    const auto fly = Get<RecordingFly>(ai);
    EXPECT_FLOAT_EQ(fly->horizontal, 0.8f);
    EXPECT_FLOAT_EQ(fly->vertical, 0.6f);

    // Halfway along the leg, away from both ends, so a reversal counted here comes from the
    // collision and not from reaching a path point.
    ai->transform()->SetPosition({2.0f, 1.5f, 0.0f});
    controller->State().IsCollidingAbove = true;  // ahead while climbing
    world.Step();
    controller->State().IsCollidingAbove = false;
    EXPECT_EQ(Get<CountingPath>(ai)->reversals, 1);
    EXPECT_FLOAT_EQ(fly->horizontal, -0.8f);
    EXPECT_FLOAT_EQ(fly->vertical, -0.6f);
    // The flyer is now descending, so the same flag lies behind it. Reversing on it again would
    // leave it flipping back and forth against the ceiling.
    controller->State().IsCollidingAbove = true;  // behind now: no reversal
    world.Step();
    EXPECT_EQ(Get<CountingPath>(ai)->reversals, 1);
}

}  // namespace
}  // namespace combat::test
