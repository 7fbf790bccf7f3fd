/*
 * Asks the AI decisions for their answers at the edges of their conditions, mostly by calling
 * Decide directly and in two tests by stepping frames until the brain changes state. One fixture
 * keeps the decision out of its single state's transitions, so the tests do the asking; the other
 * ties it to a second state, so that TransitionToState brings about its entry and exit. Build sets
 * the decision and brain that the tests then use, so it has to come before any use of them.
 * Results show in the returned bool and, for detection, in the brain's Target, which the decisions
 * write.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/Character.h"
#include "character/CharacterEnums.h"
#include "character/Health.h"
#include "combat/ai/AiBrain.h"
#include "combat/ai/decisions/AiDecisionDetectTarget.h"
#include "combat/ai/decisions/AiDecisions.h"
#include "combat/weapons/ProjectileWeapon.h"
#include "engine/core/Object.h"
#include "tests/combat/ai/AiFixture.h"

namespace combat::test {
namespace {

using character::FacingDirections;
using Directions = AiDecisionDetectTargetLine::DetectionDirections;
using Shapes = AiDecisionDetectTargetLine::DetectMethods;

/// An AI at the origin facing right with a brain of one state and decision D on it, started.
template <class D>
class DecisionFixture : public AiFixture {
protected:
    // Runs `configure` as soon as the decision is added, before the object wakes, so the settings
    // are in place when the decision starts. The closing step is what starts it, which is why
    // tests spawn the boxes to be detected before or right after this call and ask afterwards.
    void Build(const std::function<void(D&)>& configure = {}) {
        ai = SpawnAi("Enemy", {0.0f, 0.0f, 0.0f}, [&](eng::GameObject& go) {
            decision = go.AddComponent<D>();
            if (configure) configure(*decision);
            brain = go.AddComponent<AiBrain>();
            AiState state;
            state.StateName = "Watch";
            // The state lists no transitions, so the decision is not tied to it and its answers
            // cannot move the brain.
            brain->States.push_back(state);
        });
        world.Step();
    }

    std::string TargetName() const { return brain->Target ? brain->Target->gameObject()->name() : "<none>"; }

    eng::Ref<eng::GameObject> ai;
    eng::Ref<D> decision;
    eng::Ref<AiBrain> brain;
};

class LineDetection : public DecisionFixture<AiDecisionDetectTargetLine> {
protected:
    // This overload hides the base Build, hence the qualified call inside. The masks hold one bit
    // per layer: layer 20 becomes 1 << 20, so target boxes and obstacle boxes are told apart by
    // layer alone.
    void Build(Directions direction, Shapes shape = Shapes::Ray) {
        DecisionFixture::Build([&](AiDecisionDetectTargetLine& line) {
            line.DetectionDirection = direction;
            line.DetectionShape = shape;
            line.TargetCheckDistance = 10.0f;
            line.TargetLayer = 1 << kTargetLayer;
            line.ObstacleMask = 1 << kObstacleLayer;
        });
    }
};

// The left box has its near face 3.5 away and the right one 5.5, so the right one wins although it
// is farther: with both sides hit, the side decides and not the distance.
TEST_F(LineDetection, BothSidesHitAndTheRightOneBecomesTheTarget) {
    SpawnBox("Left", {-4.0f, 0.0f, 0.0f}, {1.0f, 1.0f}, kTargetLayer);
    SpawnBox("Right", {6.0f, 0.0f, 0.0f}, {1.0f, 1.0f}, kTargetLayer);
    Build(Directions::Both);
    EXPECT_TRUE(decision->Decide());
    EXPECT_EQ(TargetName(), "Right");
}

TEST_F(LineDetection, AnObstacleNearerThanTheTargetClearsIt) {
    SpawnBox("Right", {6.0f, 0.0f, 0.0f}, {1.0f, 1.0f}, kTargetLayer);
    SpawnBox("Wall", {3.0f, 0.0f, 0.0f}, {0.5f, 2.0f}, kObstacleLayer);
    Build(Directions::Both);
    // Stands on layer 0 and at height 5, off the line. Setting it first makes the null below prove
    // that the decision cleared the target, and not that none was ever set.
    brain->Target = SpawnBox("Previous", {0.0f, 5.0f, 0.0f}, {1.0f, 1.0f}, 0)->transform();
    EXPECT_FALSE(decision->Decide());
    EXPECT_EQ(brain->Target, nullptr);
}

TEST_F(LineDetection, AnObstacleExactlyAsFarAsTheTargetHitDoesNotBlock) {
    // The target's near face and the wall's are both 4 from the origin.
    SpawnBox("Right", {4.5f, 0.0f, 0.0f}, {1.0f, 1.0f}, kTargetLayer);
    // 4.5 - 0.5 and 4.25 - 0.25 both give exactly 4, with no rounding in binary floats, so this is
    // a true tie. An obstacle has to be strictly nearer to block.
    SpawnBox("Wall", {4.25f, 0.0f, 0.0f}, {0.5f, 2.0f}, kObstacleLayer);
    Build(Directions::Front);
    EXPECT_TRUE(decision->Decide());
    EXPECT_EQ(TargetName(), "Right");
}

struct SideRow {
    Directions direction;
    bool facingRight;
    const char* expected;
};

class LineDetectionSides : public LineDetection, public ::testing::WithParamInterface<SideRow> {};

// A box stands on each side, so searching the wrong side names the wrong box instead of finding
// nothing.
TEST_P(LineDetectionSides, SearchOnlyTheSidesTheFacingSelects) {
    SpawnBox("Left", {-4.0f, 0.0f, 0.0f}, {1.0f, 1.0f}, kTargetLayer);
    SpawnBox("Right", {6.0f, 0.0f, 0.0f}, {1.0f, 1.0f}, kTargetLayer);
    Build(GetParam().direction);
    // The turn comes after Build and no frame follows it, so the decision has to read the facing
    // when it is asked, not keep the one it started with.
    if (!GetParam().facingRight) Get<character::Character>(ai)->Face(FacingDirections::Left);
    decision->Decide();
    EXPECT_EQ(TargetName(), GetParam().expected);
}

// Front searches the way the character faces and Back the opposite way, so facing left with Front
// and facing right with Back both lead to the left box.
INSTANTIATE_TEST_SUITE_P(Rows, LineDetectionSides,
                         ::testing::Values(SideRow{Directions::Front, false, "Left"},
                                           SideRow{Directions::Back, true, "Left"},
                                           SideRow{Directions::Front, true, "Right"},
                                           SideRow{Directions::Back, false, "Right"}));

TEST_F(LineDetection, TheBoxFindsATargetAboveTheLineThatTheRayMisses) {
    // Covers heights 0.2 to 0.45 (0.325 plus or minus 0.125), so a ray along y 0 passes beneath it
    // while the box shape reaches it.
    SpawnBox("Low", {3.0f, 0.325f, 0.0f}, {0.5f, 0.25f}, kTargetLayer);
    Build(Directions::Front, Shapes::Ray);
    EXPECT_FALSE(decision->Decide());
    // Changed on the running decision without a restart: the shape is read at each ask.
    decision->DetectionShape = Shapes::Box;
    EXPECT_TRUE(decision->Decide());
    EXPECT_EQ(TargetName(), "Low");
}

class RadiusDetection : public DecisionFixture<AiDecisionDetectTargetRadius> {
protected:
    void Build() {
        DecisionFixture::Build([](AiDecisionDetectTargetRadius& radius) {
            radius.Radius = 3.0f;
            radius.TargetLayer = 1 << kTargetLayer;
        });
    }
};

// Differs from the line detection, which clears the target when it finds none: here a failed
// search leaves Target alone. The previous box is on layer 0 and outside the radius of 3, so it
// cannot have been found afresh.
TEST_F(RadiusDetection, NothingInRangeKeepsThePreviousTarget) {
    SpawnBox("Far", {8.0f, 0.0f, 0.0f}, {1.0f, 1.0f}, kTargetLayer);
    Build();
    const auto previous = SpawnBox("Previous", {0.0f, 5.0f, 0.0f}, {1.0f, 1.0f}, 0)->transform();
    brain->Target = previous;
    EXPECT_FALSE(decision->Decide());
    EXPECT_EQ(brain->Target, previous);
}

TEST_F(RadiusDetection, ThePickIsTheColliderNearestTheAi) {
    SpawnBox("Farther", {2.5f, 0.0f, 0.0f}, {1.0f, 1.0f}, kTargetLayer);
    // Spawned second of three, all within the radius, so neither taking the first collider nor
    // taking the last would give this name; 1.5 has to win over 2.5 and 2.8 by distance.
    SpawnBox("Nearer", {-1.5f, 0.0f, 0.0f}, {1.0f, 1.0f}, kTargetLayer);
    SpawnBox("Farthest", {0.0f, 2.8f, 0.0f}, {1.0f, 1.0f}, kTargetLayer);
    Build();
    EXPECT_TRUE(decision->Decide());
    EXPECT_EQ(TargetName(), "Nearer");
}

TEST_F(RadiusDetection, MoreCollidersThanTheBufferHoldsAreAllConsidered) {
    // The nearest is created last, past the buffer's first size.
    for (int i = 0; i < 12; ++i) {
        // The ring boxes are all centred at least 2.5 from the AI, against 0.8 for the nearest
        // one, so a ring name as the result means that the last collider was left out of the
        // comparison.
        SpawnBox("Ring" + std::to_string(i), {2.5f, -2.0f + 0.3f * static_cast<float>(i), 0.0f}, {0.2f, 0.2f},
                 kTargetLayer);
    }
    SpawnBox("Nearest", {0.8f, 0.0f, 0.0f}, {0.2f, 0.2f}, kTargetLayer);
    Build();
    EXPECT_TRUE(decision->Decide());
    EXPECT_EQ(TargetName(), "Nearest");
}

}  // namespace
}  // namespace combat::test

namespace combat::test {
namespace {

TEST(Comparison, EachModeAndAnUnknownOne) {
    EXPECT_TRUE(Compare(ComparisonModes::LowerThan, 1.0f, 2.0f));
    EXPECT_FALSE(Compare(ComparisonModes::LowerThan, 2.0f, 2.0f));
    EXPECT_TRUE(Compare(ComparisonModes::LowerThanOrEqualTo, 2.0f, 2.0f));
    EXPECT_TRUE(Compare(ComparisonModes::Equals, 2.0f, 2.0f));
    // The literal rounds to the next float above 2, which shows that Equals allows no tolerance at
    // all.
    EXPECT_FALSE(Compare(ComparisonModes::Equals, 2.0f, 2.0000002f));
    EXPECT_TRUE(Compare(ComparisonModes::GreaterThanOrEqualTo, 2.0f, 2.0f));
    EXPECT_FALSE(Compare(ComparisonModes::GreaterThan, 2.0f, 2.0f));
    // The operands are equal, so a mode value that fell through to one of the "or equal" cases
    // would answer true; an unknown mode must answer false.
    EXPECT_FALSE(Compare(static_cast<ComparisonModes>(9), 2.0f, 2.0f));
}

using DistanceDecision = DecisionFixture<AiDecisionDistanceToTarget>;

TEST_F(DistanceDecision, FalseWithoutATargetAndEqualsOnlyOnExactEquality) {
    Build([](AiDecisionDistanceToTarget& d) {
        d.ComparisonMode = ComparisonModes::Equals;
        d.Distance = 5.0f;
    });
    EXPECT_FALSE(decision->Decide());
    // A 3-4-5 triangle: the squares add up to 25 and the root is exactly 5, so Equals can hold
    // here. At 5.0001 it no longer does.
    brain->Target = SpawnBox("Target", {3.0f, 4.0f, 0.0f}, {1.0f, 1.0f}, 0)->transform();
    EXPECT_TRUE(decision->Decide());
    decision->Distance = 5.0001f;
    EXPECT_FALSE(decision->Decide());
}

/// A brain whose initial state "Idle" does nothing and whose second state "Watch" asks D.
template <class D>
class EnteredDecisionFixture : public AiFixture {
protected:
    // The brain starts in "Idle", so the decision is not entered until a test calls
    // TransitionToState("Watch"). With `gravity` the AI can come to stand on a floor.
    void Build(const std::function<void(D&)>& configure = {}, bool gravity = false) {
        ai = SpawnAi(
            "Enemy", {0.0f, 0.0f, 0.0f},
            [&](eng::GameObject& go) {
                decision = go.AddComponent<D>();
                if (configure) configure(*decision);
                brain = go.AddComponent<AiBrain>();
                AiState idle;
                idle.StateName = "Idle";
                AiState watch;
                watch.StateName = "Watch";
                // With both state names empty the answer leads nowhere, so the brain stays in
                // "Watch" while the test asks.
                watch.Transitions.Add(AiTransition{decision, "", ""});
                brain->States = {idle, watch};
            },
            gravity);
        world.Step();
    }

    eng::Ref<eng::GameObject> ai;
    eng::Ref<D> decision;
    eng::Ref<AiBrain> brain;
};

using GroundedDecision = EnteredDecisionFixture<AiDecisionGrounded>;

TEST_F(GroundedDecision, FalseForTheBufferAfterEntryThenTheControllersFlag) {
    // The floor's top is at -0.5, where the AI's 1 x 1 box at the origin has its underside, so the
    // AI spawns resting on it.
    SpawnBox("Floor", {0.0f, -1.0f, 0.0f}, {10.0f, 1.0f}, kPlatformLayer);
    Build({}, true);
    world.Step(30);  // past the game's first 0.2 s, standing
    ASSERT_TRUE(Get<character::TalonfieldController>(ai)->State().IsGrounded());
    EXPECT_TRUE(decision->Decide());
    // The AI is still standing, as asserted above, so the false that follows comes from the entry
    // restarting the buffer and not from the controller's flag.
    brain->TransitionToState("Watch");
    EXPECT_FALSE(decision->Decide());
    world.Step(12);  // 0.1875 s
    EXPECT_FALSE(decision->Decide());
    world.Step(1);  // 0.203125 s
    EXPECT_TRUE(decision->Decide());
}

using HealthDecision = DecisionFixture<AiDecisionHealth>;

// The ask at 6 answers false and does not use up the single true. The ask at 4 uses it, after
// which both 4 and 3 answer false although they are below 5.
TEST_F(HealthDecision, OnlyOnceAnswersTrueOnTheFirstAskBelowTheValue) {
    Build([](AiDecisionHealth& d) {
        d.ComparisonMode = ComparisonModes::LowerThan;
        d.HealthValue = 5;
        d.OnlyOnce = true;
    });
    const auto health = Get<character::Health>(ai);
    health->CurrentHealth = 6;
    EXPECT_FALSE(decision->Decide());
    health->CurrentHealth = 4;
    EXPECT_TRUE(decision->Decide());
    EXPECT_FALSE(decision->Decide());
    health->CurrentHealth = 3;
    EXPECT_FALSE(decision->Decide());
}

TEST_F(HealthDecision, FalseWhileTheHealthIsDisabledAndWarnsEveryAskWithoutOne) {
    Build([](AiDecisionHealth& d) {
        d.HealthValue = 5;
        d.OnlyOnce = false;
    });
    const auto health = Get<character::Health>(ai);
    health->CurrentHealth = 4;
    // The value 4 would pass the comparison, so the false answer comes from the health being
    // disabled.
    health->SetEnabled(false);
    EXPECT_FALSE(decision->Decide());
    health->SetEnabled(true);
    health->CurrentHealth = 4;  // enabling restored the initial health
    EXPECT_TRUE(decision->Decide());

    const auto bare = world.Spawn("Bare", [](eng::GameObject& go) {
        go.AddComponent<AiBrain>();
        go.AddComponent<AiDecisionHealth>();
    });
    world.Step();
    // This object has a brain but no health. Two asks have to log two warnings: the message is not
    // held back after the first.
    world.log().Expect(eng::LogType::Warning, "AiDecisionHealth on Bare", 2);
    EXPECT_FALSE(Get<AiDecisionHealth>(bare)->Decide());
    EXPECT_FALSE(Get<AiDecisionHealth>(bare)->Decide());
}

using HitDecision = EnteredDecisionFixture<AiDecisionHit>;

// The count runs 1 before entry, 0 on entry, then 1; the hit while disabled is missed, and the
// next makes 2, which is enough. Disabling stops the counting but keeps the count, or the last hit
// would bring it to 1 and not 2.
TEST_F(HitDecision, CountsHitsSinceEntryWhileEnabled) {
    Build([](AiDecisionHit& d) { d.NumberOfHits = 2; });
    const auto health = Get<character::Health>(ai);
    health->OnHit.Invoke();
    brain->TransitionToState("Watch");  // entry resets
    health->OnHit.Invoke();
    EXPECT_FALSE(decision->Decide());
    decision->SetEnabled(false);
    health->OnHit.Invoke();  // not counted
    decision->SetEnabled(true);
    EXPECT_FALSE(decision->Decide());
    health->OnHit.Invoke();
    EXPECT_TRUE(decision->Decide());
    brain->TransitionToState("Idle");  // exit resets
    EXPECT_FALSE(decision->Decide());
}

using FacingDecision = DecisionFixture<AiDecisionTargetFacingAi>;

TEST_F(FacingDecision, TrueOnlyWhenTheTargetCharacterFacesThisObject) {
    Build();
    EXPECT_FALSE(decision->Decide());
    const auto player = SpawnPlayer({3.0f, 0.0f, 0.0f});
    world.Step();
    brain->Target = player->transform();
    // The player stands at x 3, to the right of the AI, so facing right means facing away and
    // facing left means facing the AI.
    player->Face(FacingDirections::Right);
    EXPECT_FALSE(decision->Decide());
    player->Face(FacingDirections::Left);
    EXPECT_TRUE(decision->Decide());
    // Put in the player's place but without a Character, so there is no facing to read and the
    // answer is false.
    brain->Target = SpawnBox("Crate", {3.0f, 0.0f, 0.0f}, {1.0f, 1.0f}, 0)->transform();
    EXPECT_FALSE(decision->Decide());
}

TEST_F(AiFixture, TimeInStateWithBothBoundsTwoFirstAnswersOnFrame129) {
    eng::Ref<AiBrain> brain;
    SpawnAi("Enemy", {0.0f, 0.0f, 0.0f}, [&](eng::GameObject& go) {
        const auto timer = go.AddComponent<AiDecisionTimeInState>();
        brain = go.AddComponent<AiBrain>();
        AiState a;
        a.StateName = "A";
        a.Transitions.Add(AiTransition{timer, "B", ""});
        AiState b;
        b.StateName = "B";
        brain->States = {a, b};
    });
    // The brain has no current state before its first frame; that counts as still being in A, or
    // the loop would end before it began.
    const auto inA = [&] {
        return brain->CurrentState() == nullptr || brain->CurrentState()->StateName == "A";
    };
    int frames = 0;
    float timeRead = 0.0f;
    while (inA() && frames < 200) {
        // Read before the step, so after the loop it holds the time that stood when the leaving
        // frame began: 128 frames of 1/64 s make exactly 2, and the 129th frame is the first to be
        // asked with that value. The cap of 200 ends the loop if A is never left.
        timeRead = brain->TimeInThisState;
        world.Step();
        ++frames;
    }
    EXPECT_EQ(frames, 129);
    EXPECT_FLOAT_EQ(timeRead, 2.0f);
}

using SinceStartDecision = DecisionFixture<AiDecisionTimeSinceStart>;

// Counted from the step inside Build, 63 more frames come to 63/64 s and still answer false; the
// 64th completes the second and answers true.
TEST_F(SinceStartDecision, TrueOneSecondAfterInitialisation) {
    Build([](AiDecisionTimeSinceStart& d) { d.AfterTime = 1.0f; });
    world.Step(63);
    EXPECT_FALSE(decision->Decide());
    world.Step();
    EXPECT_TRUE(decision->Decide());
}

}  // namespace
}  // namespace combat::test

namespace combat::test {
namespace {

using WeaponDecision = DecisionFixture<AiDecisionWeaponInUse>;

TEST_F(WeaponDecision, TrueWhileTheHeldWeaponIsInAnyStateButIdle) {
    Build({});
    EXPECT_FALSE(decision->Decide());  // no weapon-handling ability
    const auto handle = ai->AddComponent<RecordingHandleWeapon>();
    world.Step();
    // Called by hand because the ability was added after Build had already started the decision.
    decision->Initialization();
    EXPECT_FALSE(decision->Decide());  // nothing held
    const auto gun = world.Spawn("Gun", [](eng::GameObject& go) { go.AddComponent<ProjectileWeapon>(); });
    handle->CurrentWeapon = Get<ProjectileWeapon>(gun);
    // Given a state machine by hand, as no frame runs after the gun is spawned. A fresh machine
    // must read as not in use, which the next line checks.
    handle->CurrentWeapon->WeaponState = std::make_shared<Weapon::WeaponStateMachine>(nullptr, false);
    EXPECT_FALSE(decision->Decide());
    for (const auto state :
         {Weapon::WeaponStates::Start, Weapon::WeaponStates::Use, Weapon::WeaponStates::ReloadStop}) {
        handle->CurrentWeapon->WeaponState->ChangeState(state);
        EXPECT_TRUE(decision->Decide());
    }
    handle->CurrentWeapon->WeaponState->ChangeState(Weapon::WeaponStates::Idle);
    EXPECT_FALSE(decision->Decide());
}

}  // namespace
}  // namespace combat::test

namespace combat::test {
namespace {

TEST_F(AiFixture, TheNextFrameDecisionLeavesItsStateOnTheFrameAfterEntry) {
    eng::Ref<AiBrain> brain;
    SpawnAi("Enemy", {0.0f, 0.0f, 0.0f}, [&](eng::GameObject& go) {
        const auto next = go.AddComponent<AiDecisionNextFrame>();
        brain = go.AddComponent<AiBrain>();
        AiState idle;
        idle.StateName = "Idle";
        AiState flash;
        flash.StateName = "Flash";
        flash.Transitions.Add(AiTransition{next, "Idle", ""});
        brain->States = {idle, flash};
    });
    world.Step();
    // The transition happens outside a frame and does not ask the decision, so "Flash" is still
    // current right after it. The next step asks once and goes back to "Idle", which has no
    // transitions to leave by.
    brain->TransitionToState("Flash");
    EXPECT_EQ(brain->CurrentState()->StateName, "Flash");
    world.Step();
    EXPECT_EQ(brain->CurrentState()->StateName, "Idle");
}

}  // namespace
}  // namespace combat::test
