/*
 * Runs three enemy behaviours in a test world, stepping it frame by frame: one follows the player,
 * one shoots at what a ray hits, and one walks toward what it sees. The Build helpers disable the
 * enemy's controller so it stays at the origin. The tests then place players or boxes by hand,
 * step, and read what the recording abilities or the behaviour itself report. A follower takes its
 * player from the level when it starts, so the level and its player list must be ready before the
 * first step. One test uses the real run and jetpack with an enabled controller to check actual
 * motion.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/Character.h"
#include "character/CharacterStates.h"
#include "character/Health.h"
#include "character/TalonfieldController.h"
#include "character/abilities/CharacterJetpack.h"
#include "character/abilities/CharacterRun.h"
#include "combat/ai/ClassicAi.h"
#include "combat/weapons/ProjectileWeapon.h"
#include "combat/weapons/WeaponAim.h"
#include "engine/core/Object.h"
#include "tests/combat/ai/AiFixture.h"

namespace combat::test {
namespace {

using character::CharacterStates;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// A follower at the origin, kept still (its controller disabled) so distances are what the test sets.
class FollowTest : public AiFixture {
protected:
    // Steps nothing, so a test can still change the scene before the first frame. Without a player
    // the level gets an empty list and `player` stays unset, so MoveAt must not follow
    // Build(false).
    void Build(bool withPlayer, bool run = false, bool jetpack = false) {
        ai = SpawnAi("Enemy", {0.0f, 0.0f, 0.0f}, [&](eng::GameObject& go) {
            if (run) go.AddComponent<RecordingRun>();
            if (jetpack) go.AddComponent<RecordingJetpack>();
            go.AddComponent<AIFollow>();
        });
        Get<character::TalonfieldController>(ai)->SetEnabled(false);
        if (withPlayer) player = SpawnPlayer({3.0f, 0.0f, 0.0f});
        level = SpawnLevel(withPlayer ? std::vector{player} : std::vector<eng::Ref<character::Character>>{});
        follow = Get<AIFollow>(ai);
        movement = Get<RecordingMovement>(ai);
    }

    /// The move of one frame with the player at (x, y).
    float MoveAt(float x, float y = 0.0f) {
        // With the follower fixed at the origin, x is the signed distance itself: -3 puts the
        // player three units to the left.
        player->transform()->SetPosition({x, y, 0.0f});
        world.Step();
        return movement->Last();
    }

    eng::Ref<eng::GameObject> ai;
    eng::Ref<character::Character> player;
    eng::Ref<HoldingLevelManager> level;
    eng::Ref<AIFollow> follow;
    eng::Ref<RecordingMovement> movement;
};

// The calls form one sequence, because a distance exactly on a limit leaves the speed of the frame
// before in place. At 5.0 the expected 0.6 is the speed set at 3.0, so reordering these lines can
// change the expected values.
TEST_F(FollowTest, SpeedByDistanceKeepingThePreviousOneAtTheLimits) {
    Build(true);
    EXPECT_FLOAT_EQ(MoveAt(3.0f), 0.6f);
    EXPECT_FLOAT_EQ(MoveAt(5.0f), 0.6f);  // exactly WalkDistance
    EXPECT_FLOAT_EQ(MoveAt(7.0f), 1.0f);
    EXPECT_FLOAT_EQ(MoveAt(0.5f), 0.0f);
    EXPECT_FLOAT_EQ(MoveAt(12.0f), 0.0f);  // beyond RunDistance without a run ability
    // The sign carries the side: the same 0.6 as at 3.0, now to the left.
    EXPECT_FLOAT_EQ(MoveAt(-3.0f), -0.6f);
}

TEST_F(FollowTest, RunsBeyondTheRunDistanceWithARunAbility) {
    Build(true, true);
    const auto run = Get<RecordingRun>(ai);
    // Starting near the player makes the first recorded call a RunStop, although no run had begun.
    // Each of the three frames then accounts for one entry in the list below.
    EXPECT_FLOAT_EQ(MoveAt(0.5f), 0.0f);
    EXPECT_FLOAT_EQ(MoveAt(12.0f), 1.0f);
    EXPECT_FLOAT_EQ(MoveAt(3.0f), 0.6f);
    EXPECT_THAT(run->calls, ElementsAre("RunStop", "RunStart", "RunStop"));
}

TEST_F(FollowTest, JumpsOnEveryFrameItTouchesAWall) {
    Build(true);
    // Held by reference so the flags set below reach the controller's own state. Since Build
    // disabled the controller, they keep their values until the test changes them.
    auto& state = Get<character::TalonfieldController>(ai)->State();
    world.Step();
    const auto jump = Get<RecordingJump>(ai);
    EXPECT_THAT(jump->frames, IsEmpty());
    state.IsCollidingRight = true;
    world.Step(3);
    state.IsCollidingRight = false;
    state.IsCollidingLeft = true;
    world.Step();
    state.IsCollidingLeft = false;
    world.Step();
    // Three frames with the right flag and one with the left make 4. The frames before and after,
    // with neither flag set, add nothing.
    EXPECT_EQ(jump->frames.size(), 4u);
}

TEST_F(FollowTest, JetpacksWhileThePlayerIsHigherAndStopsOnceItIsNot) {
    Build(true, false, true);
    const auto jetpack = Get<RecordingJetpack>(ai);
    MoveAt(3.0f, 0.2f);  // not more than 0.2 higher
    EXPECT_THAT(jetpack->calls, IsEmpty());
    MoveAt(3.0f, 2.0f);
    // The same height a second time shows that the start is repeated on each such frame, not just
    // on the first.
    MoveAt(3.0f, 2.0f);
    EXPECT_THAT(jetpack->calls, ElementsAre("JetpackStart", "JetpackStart"));
    // The test sets the state itself to stand for a flight in progress. Once the player is level,
    // a stop is expected while the character is Jetpacking; the next frame, in Idle, must add no
    // second one.
    Get<character::Character>(ai)->MovementState->ChangeState(CharacterStates::MovementStates::Jetpacking);
    MoveAt(3.0f, 0.0f);
    Get<character::Character>(ai)->MovementState->ChangeState(CharacterStates::MovementStates::Idle);
    MoveAt(3.0f, 0.0f);
    EXPECT_THAT(jetpack->calls, ElementsAre("JetpackStart", "JetpackStart", "JetpackStop"));
}

// The real run and jetpack on a follower standing on a floor under gravity: far from the player it
// walks, then runs at the run speed; nearer it walks again; with the player above it flies up on the
// jetpack, and once the player is no higher it stops and falls back to the floor.
TEST_F(FollowTest, TheRealRunAndJetpackCarryAFollowerAfterThePlayer) {
    ai = SpawnAi(
        "Enemy", {0.0f, 0.0f, 0.0f},
        [](eng::GameObject& go) {
            go.AddComponent<character::CharacterRun>();
            go.AddComponent<character::CharacterJetpack>();
            go.AddComponent<AIFollow>();
        },
        true);
    // Centred at y -1 and 1 high, the floor has its top at -0.5. It spans x from -100 to 300,
    // which leaves room for the follower to run to the right.
    SpawnBox("Floor", {100.0f, -1.0f, 0.0f}, {400.0f, 1.0f}, kPlatformLayer);
    player = SpawnPlayer({30.0f, 0.0f, 0.0f});
    level = SpawnLevel({player});
    const auto controller = Get<character::TalonfieldController>(ai);
    const auto movement = Get<RecordingMovement>(ai);
    const auto character = Get<character::Character>(ai);
    const auto jetpack = Get<character::CharacterJetpack>(ai);
    using Movements = CharacterStates::MovementStates;
    auto state = [&] { return character->MovementState->CurrentState(); };
    // The player kept `dx` ahead of the follower and `dy` above the floor's top.
    auto stepWithPlayerAt = [&](float dx, float dy, int frames) {
        // The player is placed again before each frame, so the gap stays at `dx` while the
        // follower moves and it never catches up. `dy` is written as a world height, so -0.5 is
        // level with the floor's top.
        for (int i = 0; i < frames; ++i) {
            player->transform()->SetPosition({ai->transform()->position().x + dx, dy, 0.0f});
            world.Step();
        }
    };

    stepWithPlayerAt(30.0f, 0.0f, 2);
    // Fatal on failure, since the walking, running and landing checks that follow mean nothing for
    // a follower that is not on the floor.
    ASSERT_TRUE(controller->State().IsGrounded());
    stepWithPlayerAt(30.0f, 0.0f, 60);
    EXPECT_EQ(state(), Movements::Running);
    EXPECT_EQ(movement->MovementSpeed(), Get<character::CharacterRun>(ai)->RunSpeed);
    EXPECT_GT(controller->Speed().x, movement->WalkSpeed + 1.0f);

    // A gap of 7 is beyond the walk distance but short of the run distance, so the run has to end
    // and the speed fall back to walking.
    stepWithPlayerAt(7.0f, 0.0f, 60);
    EXPECT_EQ(movement->MovementSpeed(), movement->WalkSpeed);
    EXPECT_EQ(state(), Movements::Walking);
    EXPECT_NEAR(controller->Speed().x, movement->WalkSpeed, 0.1f);

    // Measured while standing, as the baseline for both the climb and the landing.
    const float floorY = ai->transform()->position().y;
    stepWithPlayerAt(7.0f, 3.0f, 30);
    EXPECT_EQ(state(), Movements::Jetpacking);
    EXPECT_GT(ai->transform()->position().y, floorY + 0.5f);
    EXPECT_LT(jetpack->JetpackFuelDurationLeft(), jetpack->JetpackFuelDuration);

    // One frame is enough to leave the Jetpacking state; the 120 frames after it give the fall
    // time to finish.
    stepWithPlayerAt(7.0f, -0.5f, 1);
    EXPECT_NE(state(), Movements::Jetpacking);
    stepWithPlayerAt(7.0f, -0.5f, 120);
    EXPECT_TRUE(controller->State().IsGrounded());
    EXPECT_NEAR(ai->transform()->position().y, floorY, 0.05f);
}

TEST_F(FollowTest, ALevelWithoutPlayersKeepsItIdleEvenAfterOneArrives) {
    Build(false);
    world.Step();
    // The first step has already run with an empty list, so the follower has settled on not
    // following and a later player does not change that.
    level->SetPlayers({SpawnPlayer({3.0f, 0.0f, 0.0f})});
    world.Step(3);
    EXPECT_FALSE(follow->AgentFollowsPlayer());
    EXPECT_THAT(movement->moves, IsEmpty());
}

TEST_F(FollowTest, AGonePlayerSkipsTheFramesWork) {
    Build(true);
    world.Step();
    // The count is compared rather than the last value, so even a move of zero after the player is
    // gone would fail the test.
    const std::size_t moves = movement->moves.size();
    eng::Object::DestroyImmediate(player->gameObject());
    world.Step(2);
    EXPECT_EQ(movement->moves.size(), moves);
}

TEST_F(FollowTest, AStartAddsNoLevelManager) {
    const auto ai =
        SpawnAi("Enemy", {0.0f, 0.0f, 0.0f}, [](eng::GameObject& go) { go.AddComponent<AIFollow>(); });
    // No level is spawned here, so looking for the players at start must not create a manager as a
    // side effect.
    world.Step();
    EXPECT_FALSE(flow::LevelManager::HasInstance());
    EXPECT_FALSE(Get<AIFollow>(ai)->AgentFollowsPlayer());
}

class ShootOnSightTest : public AiFixture {
protected:
    void Build() {
        player = SpawnPlayer({3.0f, 2.0f, 0.0f});
        ai = SpawnAi("Enemy", {0.0f, 0.0f, 0.0f}, [](eng::GameObject& go) {
            go.AddComponent<RecordingHandleWeapon>();
            go.AddComponent<AIShootOnSight>()->TargetLayerMask = 1 << kTargetLayer;
        });
        Get<character::TalonfieldController>(ai)->SetEnabled(false);
        SpawnLevel({player});
        handle = Get<RecordingHandleWeapon>(ai);
    }

    eng::Ref<character::Character> player;
    eng::Ref<eng::GameObject> ai;
    eng::Ref<RecordingHandleWeapon> handle;
};

TEST_F(ShootOnSightTest, FiresWhileTheRayHitsAndStopsWhenItDoesNotOrTheShooterIsDown) {
    Build();
    const auto target = SpawnBox("Target", {4.0f, 0.0f, 0.0f}, {1.0f, 1.0f}, kTargetLayer);
    world.Step(2);
    target->transform()->SetPosition({14.0f, 0.0f, 0.0f});  // beyond ShootDistance
    world.Step();
    target->transform()->SetPosition({4.0f, 0.0f, 0.0f});
    world.Step();
    // The target is back in range by now, so the two remaining stops can come only from the
    // shooter's condition.
    for (const auto condition :
         {CharacterStates::CharacterConditions::Dead, CharacterStates::CharacterConditions::Frozen}) {
        Get<character::Character>(ai)->ConditionState->ChangeState(condition);
        world.Step();
    }
    // Two starts for the first two frames, a stop with the target out of range, a start on its
    // return, then one stop each for Dead and Frozen.
    EXPECT_THAT(handle->calls,
                ElementsAre("ShootStart", "ShootStart", "ShootStop", "ShootStart", "ShootStop", "ShootStop"));
}

TEST_F(ShootOnSightTest, AimsAtTheFirstPlayer) {
    Build();
    const auto gun = world.Spawn("Gun", [](eng::GameObject& go) {
        go.AddComponent<ProjectileWeapon>();
        go.AddComponent<WeaponAim>();
    });
    handle->CurrentWeapon = Get<ProjectileWeapon>(gun);
    world.Step();
    // The shooter stands at the origin, so the direction to the player equals the player's
    // position. No target box is spawned, so the aim does not depend on one.
    EXPECT_EQ(Get<WeaponAim>(gun)->CurrentAim(), eng::Vector3(3.0f, 2.0f, 0.0f));
}

class MoveOnSightTest : public AiFixture {
protected:
    void Build() {
        ai = SpawnAi("Enemy", {0.0f, 0.0f, 0.0f}, [](eng::GameObject& go) {
            const auto walk = go.AddComponent<AIWalk>();
            walk->WalkBehaviour = AIWalk::WalkBehaviours::MoveOnSight;
            walk->MoveOnSightLayer = 1 << kTargetLayer;
            walk->MoveOnSightObstaclesLayer = 1 << kObstacleLayer;
        });
        Get<character::TalonfieldController>(ai)->SetEnabled(false);
        // One step lets the behaviour start, so DirectionAfterFrame reports the frame after it.
        world.Step();
    }

    eng::Vector2 DirectionAfterFrame() {
        world.Step();
        return Get<AIWalk>(ai)->Direction();
    }

    eng::Ref<eng::GameObject> ai;
};

TEST_F(MoveOnSightTest, WalksToTheRightTargetOfTwo) {
    // The left box is the nearer one, its face 3.5 away against 4.5 for the right, so a choice by
    // distance would fail here.
    SpawnBox("Left", {-4.0f, 0.0f, 0.0f}, {1.0f, 1.0f}, kTargetLayer);
    SpawnBox("Right", {5.0f, 0.0f, 0.0f}, {1.0f, 1.0f}, kTargetLayer);
    Build();
    EXPECT_EQ(DirectionAfterFrame(), eng::Vector2(1.0f, 0.0f));
}

TEST_F(MoveOnSightTest, StandsWithNothingInSightBehindAnObstacleOrWithinTheStopDistance) {
    Build();
    EXPECT_EQ(DirectionAfterFrame(), eng::Vector2(0.0f, 0.0f));
    const auto target = SpawnBox("Target", {-6.0f, 0.0f, 0.0f}, {1.0f, 1.0f}, kTargetLayer);
    EXPECT_EQ(DirectionAfterFrame(), eng::Vector2(-1.0f, 0.0f));
    // The wall's near face is at 2.75, in front of the target's at 5.5, so the ray meets the
    // obstacle first.
    const auto wall = SpawnBox("Wall", {-3.0f, 0.0f, 0.0f}, {0.5f, 2.0f}, kObstacleLayer);
    EXPECT_EQ(DirectionAfterFrame(), eng::Vector2(0.0f, 0.0f));
    // The wall has to go, or it could be the reason for the final zero instead of the short
    // distance.
    eng::Object::DestroyImmediate(wall);
    target->transform()->SetPosition({-1.25f, 0.0f, 0.0f});  // its near face 0.75 away
    EXPECT_EQ(DirectionAfterFrame(), eng::Vector2(0.0f, 0.0f));
}

}  // namespace
}  // namespace combat::test
