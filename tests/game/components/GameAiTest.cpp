/*
 * Runs AI actions, a detection decision and two kinds of followers on spawned objects and checks
 * what they do from frame to frame. The action tests put the action into the "Act" state of a
 * small brain: entering the state arms it, the following frames perform it and going back to
 * "Idle" ends it. Recording abilities note the input they are given, so many checks look at
 * commands and not at the motion that results. The follower tests instead move the player to a set
 * offset and look at the single frame that follows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "character/Character.h"
#include "character/TalonfieldController.h"
#include "combat/ai/AiBrain.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/services/pathfinding/Seeker.h"
#include "game/components/ChasingEnemy.h"
#include "game/components/GameAiActions.h"
#include "game/components/GameFollowers.h"
#include "tests/combat/ai/AiFixture.h"

namespace {

using character::CharacterStates;
using combat::AiBrain;
using combat::AiState;
using combat::test::AiFixture;
using combat::test::kPlatformLayer;
using combat::test::kTargetLayer;
using combat::test::RecordingFly;
using combat::test::RecordingMovement;
using combat::test::RecordingRun;
using eng::GameObject;
using eng::Ref;
using eng::Vector2;
using eng::Vector3;
using Conditions = CharacterStates::CharacterConditions;
using Movements = CharacterStates::MovementStates;

/// A brain that starts in "Idle" (no actions) and can go to "Act", which lists the given action.
Ref<AiBrain> AddBrain(GameObject& go, const Ref<combat::AiAction>& action) {
    const Ref<AiBrain> brain = go.AddComponent<AiBrain>();
    AiState idle;
    idle.StateName = "Idle";
    AiState act;
    act.StateName = "Act";
    act.Actions.Add(action);
    brain->States = {idle, act};
    return brain;
}

class GameAiTest : public AiFixture {};

TEST_F(GameAiTest, TheChaseBoostAppliesOnceOnTheStatesFirstFrameAndIsUndoneOnExit) {
    // Both are filled inside the spawn callback, which has run by the time Spawn returns.
    Ref<game::ChasingEnemy> chaser;
    Ref<AiBrain> brain;
    world.Spawn("Chaser", [&](GameObject& go) {
        go.AddComponent<eng::Rigidbody2D>()->SetGravityScale(0.0f);
        go.AddComponent<eng::Seeker>();
        chaser = go.AddComponent<game::ChasingEnemy>();
        brain = AddBrain(go, go.AddComponent<game::ChaseSpeedBoostAction>());
    });
    world.Step();
    EXPECT_EQ(chaser->speedFactor, 1.0f);
    // The transition alone changes nothing; the boost comes with the next frame that performs the
    // action.
    brain->TransitionToState("Act");
    EXPECT_EQ(chaser->speedFactor, 1.0f);
    world.Step();
    EXPECT_EQ(chaser->speedFactor, 2.0f);
    // Ten more frames in the state must leave the factor at 2. Applying the boost per frame would
    // have given 4 after the second one.
    world.Step(10);
    EXPECT_EQ(chaser->speedFactor, 2.0f);
    // The exit undoes the boost within the transition itself, so no step is needed before the
    // check.
    brain->TransitionToState("Idle");
    EXPECT_EQ(chaser->speedFactor, 1.0f);
    brain->TransitionToState("Act");
    world.Step(5);
    EXPECT_EQ(chaser->speedFactor, 1.0f) << "the boost applies once in the action's lifetime";
}

class GamePatrolTest : public AiFixture {
protected:
    /// A patroller standing at x on a platform from x -3 to 3 (top at y 0), under gravity.
    Ref<GameObject> SpawnPatroller(float x, const std::function<void(game::GamePatrolAction&)>& configure) {
        SpawnBox("Platform", {0.0f, -0.5f, 0.0f}, {6.0f, 1.0f}, kPlatformLayer);
        return SpawnAi(
            "Patroller", {x, 0.55f, 0.0f},
            [&](GameObject& go) {
                patrol = go.AddComponent<game::GamePatrolAction>();
                configure(*patrol);
                brain = AddBrain(go, patrol);
            },
            true);
    }

    Ref<game::GamePatrolAction> patrol;
    Ref<AiBrain> brain;
};

TEST_F(GamePatrolTest, AtALedgeItTurnsBeforeItsCentrePassesTheEdgeAndNeverFalls) {
    const Ref<GameObject> ai = SpawnPatroller(2.0f, [](game::GamePatrolAction& p) { p.holeTurning = true; });
    // Gives the patroller time to settle on the platform. The assertion after it makes sure that
    // the patrol starts from the ground.
    world.Step(10);
    ASSERT_TRUE(Get<character::TalonfieldController>(ai)->State().IsGrounded());
    brain->TransitionToState("Act");
    // The extremes start beyond any value the walk can reach, so the first frame replaces them
    // all.
    float lowest = 10.0f;
    float rightmost = -10.0f;
    float leftmost = 10.0f;
    for (int frame = 0; frame < 600; ++frame) {
        world.Step();
        const Vector3 p = ai->transform()->position();
        lowest = std::min(lowest, p.y);
        rightmost = std::max(rightmost, p.x);
        leftmost = std::min(leftmost, p.x);
    }
    EXPECT_LT(rightmost, 3.0f);
    EXPECT_GT(leftmost, -3.0f);
    // Without these two lower limits a patroller that never moved would pass. The centre has to
    // come within 0.6 of each edge at 3 and -3 and still not cross it.
    EXPECT_GT(rightmost, 2.4f);
    EXPECT_LT(leftmost, -2.4f) << "it turned at both ledges";
    EXPECT_GT(lowest, 0.4f);
}

TEST_F(GamePatrolTest, WithoutHoleTurningItWalksOffTheLedgeAndAtWallsItTurns) {
    // The wall covers x -2.25 to -1.75, so a position right of -2 after the turn means that the
    // patroller did not pass through it.
    SpawnBox("Wall", {-2.0f, 1.0f, 0.0f}, {0.5f, 2.0f}, kPlatformLayer);
    const Ref<GameObject> ai = SpawnPatroller(0.0f, [](game::GamePatrolAction&) {});
    world.Step(10);
    Get<character::Character>(ai)->Face(character::FacingDirections::Left);
    // The action takes its direction from the way the character faces when it is initialized, so
    // it is initialized again after the turn to the left.
    patrol->Initialization();
    ASSERT_EQ(patrol->Direction(), Vector2(-1.0f, 0.0f));
    brain->TransitionToState("Act");
    ASSERT_TRUE(world.StepUntil([&] { return patrol->Direction().x > 0.0f; }, 200)) << "turned at the wall";
    EXPECT_GT(ai->transform()->position().x, -2.0f);
    // After turning at the wall it walks right, past the edge at x 3. A height below -1 is under
    // the platform's top and can only be reached by falling.
    ASSERT_TRUE(world.StepUntil([&] { return ai->transform()->position().y < -1.0f; }, 400))
        << "walked off the ledge";
}

TEST_F(GamePatrolTest, ADeadOrFrozenPatrollerGetsNoInput) {
    for (const Conditions condition : {Conditions::Dead, Conditions::Frozen}) {
        SCOPED_TRACE(static_cast<int>(condition));
        const Ref<GameObject> ai = SpawnPatroller(0.0f, [](game::GamePatrolAction&) {});
        world.Step();
        Get<character::Character>(ai)->ConditionState->ChangeState(condition);
        brain->TransitionToState("Act");
        world.Step(10);
        // The list has to be empty: the action may not send even a zero, since any call would be
        // input to a dead or frozen character.
        EXPECT_TRUE(Get<RecordingMovement>(ai)->moves.empty());
        // Removed, with a step to carry it out, so that the next condition is tested with a single
        // patroller.
        eng::Object::Destroy(ai);
        world.Step();
    }
}

TEST_F(GamePatrolTest, ThePatrolSpeedFactorScalesTheSpeedWithoutCompounding) {
    const Ref<GameObject> ai =
        SpawnPatroller(0.0f, [](game::GamePatrolAction& p) { p.patrolSpeedFactor = 1.5f; });
    world.Step();
    const Ref<RecordingMovement> movement = Get<RecordingMovement>(ai);
    // Read before the patrol state is entered, so it is the speed without the factor.
    const float base = movement->MovementSpeed();
    ASSERT_GT(base, 0.0f);
    brain->TransitionToState("Act");
    for (int frame = 0; frame < 60; ++frame) {
        world.Step();
        // The factor must be applied to the base speed every time. Applied to the current speed,
        // it would already give 2.25 times the base in the second frame.
        ASSERT_FLOAT_EQ(movement->MovementSpeed(), base * 1.5f) << frame;
    }
    brain->TransitionToState("Idle");
    // Leaving the state sends a last input of 0; otherwise the character would keep walking on the
    // old one.
    EXPECT_EQ(movement->Last(), 0.0f);
}

TEST_F(GamePatrolTest, ARevivalRestartsThePatrolWhereItBegan) {
    const Ref<GameObject> ai = SpawnPatroller(1.0f, [](game::GamePatrolAction&) {});
    world.Step(10);
    brain->TransitionToState("Act");
    world.Step(20);
    ASSERT_GT(ai->transform()->position().x, 1.5f);
    // Turned to the left, so the revival has to restore the direction as well as the position.
    // Both go back to the spawn values: facing right at (1, 0.55).
    patrol->Reverse();
    Get<character::Health>(ai)->Revive();
    EXPECT_EQ(patrol->Direction(), Vector2(1.0f, 0.0f));
    EXPECT_NEAR(ai->transform()->position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(ai->transform()->position().y, 0.55f, 1e-5f);
}

/// A controller that stands still and reports a fixed speed.
class FixedSpeedController : public character::TalonfieldController {
    ENG_COMPONENT(FixedSpeedController, character::TalonfieldController)
public:
    void SetSpeed(Vector2 speed) { _speed = speed; }
    // Left empty so that the base class neither moves the object nor changes the speed between
    // frames, which the offset calculations depend on.
    void EveryFrame() override {}
};

class DetectAheadTest : public AiFixture {
protected:
    // Builds an AI character with a 1 by 1 collider and a kinematic body that reports the given
    // speed. Only the target layer is searched unless configure changes that.
    Ref<game::DetectTargetAheadDecision> SpawnDetector(
        Vector2 speed, const std::function<void(game::DetectTargetAheadDecision&)>& configure) {
        const Ref<GameObject> go = world.Spawn("Detector", [&](GameObject& o) {
            o.AddComponent<eng::BoxCollider2D>()->SetSize({1.0f, 1.0f});
            eng::AddKinematicBody2D(o);
            o.AddComponent<FixedSpeedController>()->SetSpeed(speed);
            o.AddComponent<character::Character>()->CharacterType = character::CharacterTypes::AI;
            const auto decision = o.AddComponent<game::DetectTargetAheadDecision>();
            decision->targetLayer = 1 << kTargetLayer;
            configure(*decision);
            o.AddComponent<AiBrain>();
        });
        return go->GetComponent<game::DetectTargetAheadDecision>();
    }
};

TEST_F(DetectAheadTest, TheAdaptedOffsetSettlesHalfwayEachFrameAtRestPlusOneStep) {
    const auto decision =
        SpawnDetector({1.0f, 0.0f}, [](game::DetectTargetAheadDecision& d) { d.adaptOffset = true; });
    // Each frame goes half of the way from the current offset to 3: (0 + 3) / 2 = 1.5, then (1.5 +
    // 3) / 2 = 2.25, then 2.625.
    const float expected[] = {1.5f, 2.25f, 2.625f};
    for (const float x : expected) {
        world.Step();
        EXPECT_FLOAT_EQ(decision->detectionOffset.x, x);
        EXPECT_EQ(decision->detectionOffset.y, 0.0f);
    }
    // Counts on from the three frames above. The remaining gap is 3 / 2^n, about 0.0117 after
    // eight frames and 0.0059 after nine, so the ninth is the first within 0.01.
    int frames = 3;
    while (std::fabs(decision->detectionOffset.x - 3.0f) > 0.01f && frames < 50) {
        world.Step();
        ++frames;
    }
    EXPECT_EQ(frames, 9);
}

TEST_F(DetectAheadTest, VerticalSpeedPushesTheOffsetWithoutPullingItBack) {
    const auto decision =
        SpawnDetector({-1.0f, -2.0f}, [](game::DetectTargetAheadDecision& d) { d.adaptOffset = true; });
    world.Step(2);
    // While there is vertical speed the offset goes past the 3 at which it settles otherwise. Both
    // axes read -6 although their speeds are 1 and 2, so the push does not grow with the speed.
    EXPECT_FLOAT_EQ(decision->detectionOffset.x, -6.0f);
    EXPECT_FLOAT_EQ(decision->detectionOffset.y, -6.0f);
    // Switching the adaptation off freezes the offset where it is; it does not return to its
    // starting value.
    decision->adaptOffset = false;
    world.Step();
    EXPECT_FLOAT_EQ(decision->detectionOffset.x, -6.0f);
}

TEST_F(DetectAheadTest, TheCircleAheadMakesItsFirstTargetTheBrainsTarget) {
    const auto decision = SpawnDetector({0.0f, 0.0f}, [](game::DetectTargetAheadDecision& d) {
        d.detectionOffset = Vector3(4.0f, 0.0f, 0.0f);
    });
    world.Step();
    const Ref<AiBrain> brain = decision->GetComponent<AiBrain>();
    EXPECT_FALSE(decision->Decide());
    EXPECT_EQ(brain->Target, nullptr);

    // This box sits right at the centre of the circle and still must not be found, as its layer is
    // not in the mask.
    SpawnBox("Other layer", {2.0f, 0.0f, 0.0f}, {1.0f, 1.0f}, kPlatformLayer);
    const Ref<GameObject> first = SpawnBox("First", {4.5f, 0.0f, 0.0f}, {1.0f, 1.0f}, kTargetLayer);
    SpawnBox("Second", {2.5f, 0.0f, 0.0f}, {1.0f, 1.0f}, kTargetLayer);
    world.Step();
    EXPECT_TRUE(decision->Decide());
    // The centre lies at half the offset, so 4 gives 2 to the right and, once the character faces
    // left, 2 to the left.
    EXPECT_EQ(decision->Center(), Vector2(2.0f, 0.0f));
    // "First" wins although "Second" is nearer, 0.5 from the centre against 2.5, so the choice
    // does not go by distance.
    EXPECT_EQ(brain->Target, first->transform());

    // Facing left the circle is behind the targets.
    decision->GetComponent<character::Character>()->Face(character::FacingDirections::Left);
    EXPECT_FALSE(decision->Decide());
    EXPECT_EQ(decision->Center(), Vector2(-2.0f, 0.0f));
    EXPECT_EQ(decision->Detected(), nullptr);
    EXPECT_EQ(brain->Target, first->transform()) << "a miss leaves the target alone";
}

TEST_F(GameAiTest, TheFlyerSteersTowardTheFirstPlayerOutsideTheMinimumDistance) {
    struct Case {
        Vector3 player;
        float horizontal;
        float vertical;
    };
    // Each axis is judged on its own: a gap of 0.5 is too small and gives 0, while a gap of 1 or
    // more gives full input towards the player. In the first case the flyer therefore moves only
    // sideways.
    const Case cases[] = {
        {{3.0f, -0.5f, 0.0f}, 1.0f, 0.0f},
        {{-3.0f, 2.0f, 0.0f}, -1.0f, 1.0f},
        {{0.5f, -3.0f, 0.0f}, 0.0f, -1.0f},
        {{1.0f, 1.0f, 0.0f}, 1.0f, 1.0f},
    };
    const Ref<character::Character> player = SpawnPlayer({0.0f, 0.0f, 0.0f});
    // The flyer finds the player through the level. The next test leaves both out.
    SpawnLevel({player});
    Ref<AiBrain> brain;
    const Ref<GameObject> ai = SpawnAi("Flyer", {0.0f, 0.0f, 0.0f}, [&](GameObject& go) {
        go.AddComponent<RecordingFly>();
        brain = AddBrain(go, go.AddComponent<game::FlyTowardPlayerAction>());
    });
    world.Step();
    brain->TransitionToState("Act");
    const Ref<RecordingFly> fly = Get<RecordingFly>(ai);
    for (const Case& row : cases) {
        SCOPED_TRACE(testing::Message() << row.player.x << ", " << row.player.y);
        player->transform()->SetPosition(row.player);
        world.Step();
        EXPECT_EQ(fly->horizontal, row.horizontal);
        EXPECT_EQ(fly->vertical, row.vertical);
    }
    // Leaving the state has to clear both axes, or the flyer would keep drifting on its last
    // input.
    brain->TransitionToState("Idle");
    EXPECT_EQ(fly->horizontal, 0.0f);
    EXPECT_EQ(fly->vertical, 0.0f);
}

TEST_F(GameAiTest, WithoutPlayersTheFlyerGivesNoInput) {
    Ref<AiBrain> brain;
    const Ref<GameObject> ai = SpawnAi("Flyer", {0.0f, 0.0f, 0.0f}, [&](GameObject& go) {
        go.AddComponent<RecordingFly>();
        brain = AddBrain(go, go.AddComponent<game::FlyTowardPlayerAction>());
    });
    world.Step();
    brain->TransitionToState("Act");
    world.Step(3);
    // Steering only ever gives -1, 0 or 1, so a reading of 99 shows that the action never touched
    // the ability, not even to send a zero.
    EXPECT_EQ(Get<RecordingFly>(ai)->horizontal, 99.0f);
}

// ---- followers ----

/// A jetpack that records its start and stop and enters and leaves the jetpacking state as asked.
class StateJetpack : public character::CharacterJetpack {
    ENG_COMPONENT(StateJetpack, character::CharacterJetpack)
public:
    std::vector<std::string> calls;
    // The base class is not called, so there is no thrust. The state still has to change, because
    // the follower stops the jetpack only while the character is in the jetpacking state.
    void JetpackStart() override {
        calls.push_back("start");
        _movement->ChangeState(Movements::Jetpacking);
    }
    void JetpackStop() override {
        calls.push_back("stop");
        _movement->ChangeState(Movements::Idle);
    }
};

/// The follower, keeping where each teleport put it.
class ProbedFollower : public game::GameFollower {
    ENG_COMPONENT(ProbedFollower, game::GameFollower, eng::ExecOrder(combat::kAiExecOrder))
public:
    std::vector<Vector3> teleports;
    // The position is noted right after the teleport, so the landing point is kept even if
    // something moves the follower later in the same frame.
    void TeleportToTarget() override {
        game::GameFollower::TeleportToTarget();
        teleports.push_back(transform()->position());
    }
};

class FollowerTest : public AiFixture {
protected:
    // The player and the level have to exist before the follower, which looks for someone to
    // follow in its first step.
    void Build() {
        player = SpawnPlayer({0.0f, 0.0f, 0.0f});
        SpawnLevel({player});
        ai = SpawnAi("Follower", {0.0f, 0.0f, 0.0f}, [](GameObject& go) {
            go.AddComponent<RecordingRun>();
            go.AddComponent<StateJetpack>();
            go.AddComponent<ProbedFollower>();
        });
        follower = Get<ProbedFollower>(ai);
        world.Step();
        // A failed ASSERT inside a helper returns only from the helper, so the calling test still
        // runs on after it.
        ASSERT_TRUE(follower->Following());
    }
    /// Puts the player `dx` to the right of the follower and `dy` above, and steps one frame.
    void PlaceAndStep(float dx, float dy = 0.0f) {
        // The offset is taken from where the follower is now, so movement in earlier frames does
        // not shift the distances of a case.
        const Vector3 own = ai->transform()->position();
        player->transform()->SetPosition({own.x + dx, own.y + dy, 0.0f});
        world.Step();
    }

    Ref<character::Character> player;
    Ref<GameObject> ai;
    Ref<ProbedFollower> follower;
};

TEST_F(FollowerTest, FarBehindItRunsAndTeleportsOntoThePlayerInThatFrame) {
    Build();
    PlaceAndStep(30.0f, 2.0f);
    const Vector3 target = player->transform()->position();
    // At 30 units the follower does everything in one frame: it starts running, moves at full
    // speed and teleports. It lands on the player's x and y but always at z 1, although the player
    // is at z 0.
    ASSERT_EQ(follower->teleports.size(), 1u);
    EXPECT_EQ(follower->teleports[0], Vector3(target.x, target.y, 1.0f));
    EXPECT_EQ(follower->Speed(), 1.0f);
    EXPECT_EQ(Get<RecordingRun>(ai)->calls.back(), "RunStart");
    EXPECT_EQ(Get<RecordingMovement>(ai)->Last(), 1.0f);
}

TEST_F(FollowerTest, ItsSpeedFollowsTheDistanceBandsAndKeepsItsValueOnABoundary) {
    Build();
    struct Case {
        float dx;
        float speed;
        const char* run;
    };
    // The order of the rows matters. From 12 to 7 only the running stops, and at 3 the speed drops
    // to 0.6. A distance of 5 lies exactly on a boundary and keeps the speed from the row before;
    // placed after the 7 it would read 1. At 0.5 the follower stands still.
    const Case cases[] = {
        {12.0f, 1.0f, "RunStart"}, {7.0f, 1.0f, "RunStop"}, {3.0f, 0.6f, "RunStop"},
        {5.0f, 0.6f, "RunStop"},   {0.5f, 0.0f, "RunStop"}, {-3.0f, 0.6f, "RunStop"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.dx);
        PlaceAndStep(row.dx);
        EXPECT_FLOAT_EQ(follower->Speed(), row.speed);
        EXPECT_EQ(Get<RecordingRun>(ai)->calls.back(), row.run);
        // Speed has no sign; the direction appears only in the movement input, which is -0.6 for a
        // player 3 units to the left.
        EXPECT_FLOAT_EQ(Get<RecordingMovement>(ai)->Last(), row.speed * (row.dx > 0.0f ? 1.0f : -1.0f));
    }
    EXPECT_TRUE(follower->teleports.empty());
}

TEST_F(FollowerTest, APlayerAboveStartsTheJetpackWhichStopsOnceItIsLevelAgain) {
    Build();
    const Ref<StateJetpack> jetpack = Get<StateJetpack>(ai);
    // A height difference of 0.1 is still treated as level, while 0.3 starts the jetpack. The
    // horizontal distance stays at 3 so that only the height changes.
    PlaceAndStep(3.0f, 0.1f);
    EXPECT_TRUE(jetpack->calls.empty());
    PlaceAndStep(3.0f, 0.3f);
    EXPECT_EQ(jetpack->calls, (std::vector<std::string>{"start"}));
    PlaceAndStep(3.0f, 0.0f);
    EXPECT_EQ(jetpack->calls, (std::vector<std::string>{"start", "stop"}));
    PlaceAndStep(3.0f, 0.0f);
    EXPECT_EQ(jetpack->calls.size(), 2u) << "stops only while jetpacking";
}

TEST_F(FollowerTest, ADeadOrFrozenFollowerDoesNothing) {
    Build();
    for (const Conditions condition : {Conditions::Dead, Conditions::Frozen}) {
        Get<character::Character>(ai)->ConditionState->ChangeState(condition);
        // The steps made in Build may already have recorded moves, so the test compares the count
        // and does not expect an empty list.
        const std::size_t moves = Get<RecordingMovement>(ai)->moves.size();
        // For a healthy follower this offset would set off running, a teleport and the jetpack
        // together, so one frame covers all three.
        PlaceAndStep(30.0f, 1.0f);
        EXPECT_EQ(Get<RecordingMovement>(ai)->moves.size(), moves);
        EXPECT_TRUE(follower->teleports.empty());
        EXPECT_TRUE(Get<StateJetpack>(ai)->calls.empty());
    }
}

TEST_F(FollowerTest, WithoutPlayersItNeverFollows) {
    // Build is not used here, since it spawns a player and a level and asserts that the follower
    // has found someone.
    ai = SpawnAi("Follower", {0.0f, 0.0f, 0.0f}, [](GameObject& go) { go.AddComponent<ProbedFollower>(); });
    world.Step(3);
    EXPECT_FALSE(Get<ProbedFollower>(ai)->Following());
    EXPECT_TRUE(Get<RecordingMovement>(ai)->moves.empty());
}

TEST_F(FollowerTest, TheTeleportingCompanionTeleportsAtTheDistanceOnEitherAxis) {
    const Ref<character::Character> hero = SpawnPlayer({0.0f, 0.0f, 0.0f});
    SpawnLevel({hero});
    const Ref<GameObject> companion =
        world.Spawn("Companion", [](GameObject& go) { go.AddComponent<game::TeleportingCompanion>(); });
    world.Step();
    struct Case {
        Vector3 player;
        bool teleports;
    };
    // The distance of 25 is itself included, and each axis is checked separately. In the last row
    // the straight distance is about 35, yet neither axis reaches 25, so the companion stays.
    const Case cases[] = {
        {{0.0f, 24.9f, 0.0f}, false},
        {{0.0f, 25.0f, 0.0f}, true},
        {{-25.0f, 0.0f, 0.0f}, true},
        {{24.9f, -24.9f, 0.0f}, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(testing::Message() << row.player.x << ", " << row.player.y);
        // Put back to the origin for every row, so that the player's position equals the distance
        // and a teleport from the row before has no effect.
        companion->transform()->SetPosition(Vector3::zero());
        hero->transform()->SetPosition(row.player);
        world.Step();
        EXPECT_EQ(companion->transform()->position(),
                  row.teleports ? Vector3(row.player.x, row.player.y, 1.0f) : Vector3::zero());
    }
}

}  // namespace
