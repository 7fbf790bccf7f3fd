/*
 * Drives a hero on and around a ladder through simulated input and checks movement state,
 * condition, gravity, speeds, sounds and the platform collision mask. Helpers build the ladder
 * trigger and the hero, a test sets `input->movement` or presses jump, and `world.Step()` lets the
 * abilities react before the results are read. Movement input stays as set until a test changes
 * it, and the world is shared by the rows of a table, so tables that spawn a hero per row destroy
 * it before the next row. Expected distances rest on frames of 1/64 s and a climbing speed of 2
 * units per second.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "character/Ladder.h"
#include "character/abilities/CharacterLadder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/EdgeCollider2D.h"
#include "tests/character/abilities/AbilityFixture.h"

namespace character::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector2;

// A ladder at x 5 from the floor (top y 0) up to y 3.5, with a one-way platform at its top over x 4..6
// whose top is at 3.0. The hero starts beside the ladder's centre line, touching it.
class LadderTest : public AbilityTest {
protected:
    static constexpr float kLadderX = 5.0f;
    static constexpr float kPlatformTop = 3.0f;
    // The layer constants are bit indices, so each is shifted into place. Tests compare the
    // controller's whole mask with this value, which shows that no layer was left out when
    // collisions came back after a climb.
    static constexpr int kAllPlatforms =
        (1 << PlatformLayers::Platforms) | (1 << PlatformLayers::OneWayPlatforms) |
        (1 << PlatformLayers::MovingPlatforms) | (1 << PlatformLayers::MovingOneWayPlatforms) |
        (1 << PlatformLayers::MidHeightOneWayPlatforms);

    LadderTest() { floor = Box("Floor", {-20.0f, -1.0f}, {40.0f, 0.0f}); }

    // The platform is built first because the ladder component is given a reference to it while it
    // is being configured. With `platform` false that reference is null and the ladder is only a
    // trigger, which keeps platform rules out of tests that don't need them.
    Ref<Ladder> SpawnLadder(LadderTypes type = LadderTypes::Simple, bool platform = true) {
        const Ref<GameObject> top = platform ? Box("Ladder Platform", {4.0f, 2.8f}, {6.0f, kPlatformTop},
                                                   PlatformLayers::OneWayPlatforms)
                                             : Ref<GameObject>();
        return world
            .Spawn("Ladder",
                   [&](GameObject& go) {
                       // A centre at y 1.75 with a height of 3.5 spans y 0 to 3.5, and the width
                       // of 1 spans x 4.5 to 5.5.
                       go.transform()->SetPosition({kLadderX, 1.75f, 0.0f});
                       const auto box = go.AddComponent<eng::BoxCollider2D>();
                       box->SetSize({1.0f, 3.5f});
                       box->SetIsTrigger(true);
                       const auto ladder = go.AddComponent<Ladder>();
                       ladder->LadderType = type;
                       ladder->LadderPlatform = top;
                   })
            ->GetComponent<Ladder>();
    }

    // The hero's collider bottom lies 0.5 below its position, so the default y of 0.5 stands it on
    // the floor at y 0. The default x of 4.8 is inside the trigger but 0.2 off its centre, which
    // makes the snap to x 5 measurable.
    Ref<GameObject> SpawnClimber(Vector2 position = {4.8f, 0.5f}) {
        return SpawnHero({.position = position, .configure = [](GameObject& go) {
                              const auto ladder = go.AddComponent<CharacterLadder>();
                              // Three different names let a test tell from `sounds->Groups()`
                              // which sound was played and in which order.
                              ladder->AbilityStartSfx = "LadderStart";
                              ladder->AbilityInProgressSfx = "Climb";
                              ladder->AbilityStopSfx = "LadderStop";
                          }});
    }

    /// Holds up until the hero climbs, then stops.
    void StartClimb(const Ref<GameObject>& hero) {
        // One frame of full up input is enough to grab the ladder. Clearing the input afterwards
        // leaves the hero hanging still, so later steps don't climb on. A failing ASSERT returns
        // from this helper only, not from the test that called it.
        input->movement = {0.0f, 1.0f};
        world.Step();
        ASSERT_EQ(State(hero), Movements::LadderClimbing);
        input->movement = Vector2::zero();
    }

    static float LastVerticalForce(const Ref<GameObject>& hero) {
        // Calling `back()` on an empty list is undefined, so a hero without any recorded vertical
        // force reads as 0.
        const auto& forces = Controller(hero)->verticalForces;
        return forces.empty() ? 0.0f : forces.back().value;
    }
};

TEST_F(LadderTest, UpPastTheThresholdStartsClimbingCentredOnTheLadder) {
    SpawnLadder();
    const Ref<GameObject> hero = SpawnClimber();
    Settle(hero);

    // 0.3 must stay below the climbing threshold and 0.5 must pass it, so the pair brackets the
    // threshold without depending on its exact value.
    input->movement = {0.0f, 0.3f};
    world.Step();
    EXPECT_EQ(State(hero), Movements::Idle);

    input->movement = {0.0f, 0.5f};
    world.Step();
    EXPECT_EQ(State(hero), Movements::LadderClimbing);
    EXPECT_EQ(Condition(hero), Conditions::ControlledMovement);
    EXPECT_FALSE(Controller(hero)->GravityIsActive());
    // The applied force is input times climbing speed, 0.5 * 2 = 1, while the shown speed checked
    // next is the bare input amount of 0.5.
    EXPECT_FLOAT_EQ(LastVerticalForce(hero), 1.0f);
    EXPECT_VEC2_NEAR(Get<CharacterLadder>(hero)->CurrentLadderClimbingSpeed(), Vector2(0.0f, 0.5f),
                     kTolerance);
    EXPECT_FLOAT_EQ(HeroPosition(hero).x, kLadderX);
    // The whole list is compared, so an extra, missing or swapped sound fails as well.
    EXPECT_EQ(sounds->Groups(), (std::vector<std::string>{"LadderStart", "Climb"}));

    // Holding still on the ladder stops the climbing sound; moving again plays it again.
    input->movement = Vector2::zero();
    world.Step();
    // The last voice is the "Climb" one, as the list above has just established.
    EXPECT_FALSE(sounds->voices.back().playing);
    EXPECT_VEC2_NEAR(Get<CharacterLadder>(hero)->CurrentLadderClimbingSpeed(), Vector2::zero(), kTolerance);
    input->movement = {0.0f, -0.5f};
    world.Step();
    EXPECT_EQ(sounds->Groups().back(), "Climb");
    EXPECT_TRUE(sounds->voices.back().playing);
    // Shown speeds never go negative.
    EXPECT_VEC2_NEAR(Get<CharacterLadder>(hero)->CurrentLadderClimbingSpeed(), Vector2(0.0f, 0.5f),
                     kTolerance);
}

TEST_F(LadderTest, HorizontalInputMovesOnlyOnABiDirectionalLadder) {
    struct Row {
        const char* label;
        LadderTypes type;
        float expectedSpeedX;
        Vector2 shown;
    };
    const Row rows[] = {
        {"simple", LadderTypes::Simple, 0.0f, {0.0f, 0.0f}},
        {"bi-directional", LadderTypes::BiDirectional, -2.0f, {1.0f, 0.0f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const Ref<Ladder> ladder = SpawnLadder(row.type, false);
        // At y 1.5 the collider bottom is 1.0 above the floor. Two frames let the overlap with the
        // trigger register while the hero is still in the air, so ground contact plays no part in
        // the climb.
        const Ref<GameObject> hero = SpawnClimber({4.8f, 1.5f});
        world.Step(2);
        StartClimb(hero);
        const float x = HeroPosition(hero).x;
        input->movement = {-1.0f, 0.0f};
        world.Step();
        EXPECT_FLOAT_EQ(Controller(hero)->Speed().x, row.expectedSpeedX);
        // One frame at -2 units per second moves the hero by -2 / 64 = -0.03125. On the simple
        // ladder the expected speed is 0 and x must not change at all.
        EXPECT_FLOAT_EQ(HeroPosition(hero).x, x + row.expectedSpeedX / 64.0f);
        EXPECT_VEC2_NEAR(Get<CharacterLadder>(hero)->CurrentLadderClimbingSpeed(), row.shown, kTolerance);
        EXPECT_EQ(State(hero), Movements::LadderClimbing);
        input->movement = Vector2::zero();
        // Both objects go at once, because the next row spawns its own pair at the same place and
        // an old trigger left there would overlap the new hero.
        eng::Object::DestroyImmediate(hero);
        eng::Object::DestroyImmediate(ladder->gameObject());
    }
}

TEST_F(LadderTest, GroundTheTriggerEdgeAndAJumpEachGetTheCharacterOff) {
    struct Row {
        const char* label;
        // The hero is passed in as an argument because the rows are built before any hero exists.
        std::function<void(const Ref<GameObject>&)> act;
        Movements state;
    };
    const Row rows[] = {
        {"touching ground",
         [this](const Ref<GameObject>& hero) {
             input->movement = {0.0f, -1.0f};
             // The wait ends on the first frame out of the climb, and the limit of 200 frames
             // keeps a hero that never gets off from hanging the test.
             ASSERT_TRUE(world.StepUntil([&] { return State(hero) != Movements::LadderClimbing; }, 200));
             input->movement = Vector2::zero();
         },
         Movements::Idle},
        {"leaving the trigger",
         [this](const Ref<GameObject>& hero) {
             // x 9 is well outside the trigger, which ends at x 5.5. At y 2 the hero is also clear
             // of the floor, so it is leaving the trigger and not landing that ends the climb.
             hero->transform()->SetPosition({9.0f, 2.0f, 0.0f});
             world.Step();
         },
         Movements::Idle},
        {"a jump",
         [this](const Ref<GameObject>&) {
             PressJump();
             world.Step();
         },
         Movements::Jumping},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const Ref<Ladder> ladder = SpawnLadder(LadderTypes::Simple, false);
        const Ref<GameObject> hero = SpawnClimber();
        Settle(hero);
        StartClimb(hero);
        // Hanging still for 20 frames must not end the climb, even though the hero has risen only
        // 2 / 64 = 0.03125 from the floor. What happens after this is therefore due to the row's
        // action.
        world.Step(20);
        ASSERT_EQ(State(hero), Movements::LadderClimbing);
        // 1 is a marker value that differs from the expected 6, so the check below proves that
        // getting off resets the movement speed.
        Movement(hero)->SetMovementSpeed(1.0f);
        row.act(hero);
        EXPECT_EQ(State(hero), row.state);
        EXPECT_EQ(Condition(hero), Conditions::Normal);
        EXPECT_TRUE(Controller(hero)->GravityIsActive());
        EXPECT_EQ(static_cast<int>(Controller(hero)->PlatformMask), kAllPlatforms);
        EXPECT_EQ(Movement(hero)->MovementSpeed(), 6.0f);
        EXPECT_VEC2_NEAR(Get<CharacterLadder>(hero)->CurrentLadderClimbingSpeed(), Vector2::zero(),
                         kTolerance);
        eng::Object::DestroyImmediate(hero);
        eng::Object::DestroyImmediate(ladder->gameObject());
    }
}

TEST_F(LadderTest, AJumpFromTheLadderNeedsNoJumpLeft) {
    SpawnLadder(LadderTypes::Simple, false);
    const Ref<GameObject> hero = SpawnClimber();
    Settle(hero);
    StartClimb(hero);
    world.Step(20);
    // With no jumps left an ordinary jump would have nothing to spend, so the single launch
    // expected below must come from the ladder's own rule.
    Jump(hero)->SetNumberOfJumpsLeft(0);
    Movement(hero)->SetMovementSpeed(1.0f);
    PressJump();
    world.Step();
    EXPECT_EQ(Launches(hero), 1);
    EXPECT_EQ(State(hero), Movements::Jumping);
    EXPECT_EQ(Condition(hero), Conditions::Normal);
    // The hero has had only one frame to rise and is still within the trigger's bounds, so the
    // flag is cleared by the jump itself and not by leaving the ladder.
    EXPECT_FALSE(Get<CharacterLadder>(hero)->LadderColliding());
    EXPECT_EQ(Movement(hero)->MovementSpeed(), 6.0f);
}

TEST_F(LadderTest, AColliderBottomJustBelowThePlatformTopCountsAsAbove) {
    SpawnLadder();
    const Ref<GameObject> hero = SpawnClimber();
    Settle(hero);
    const Ref<CharacterLadder> ability = Get<CharacterLadder>(hero);
    // The rows ask about the platform of the ladder being touched, so the test stops here if no
    // ladder has been registered.
    ASSERT_TRUE(ability->LadderColliding());
    struct Row {
        float bottom;
        bool above;
    };
    // The platform top is at 3.0. A bottom 0.005 below it still counts as above and one 0.02 below
    // it doesn't, so the tolerance lies between those two distances.
    for (const Row& row : {Row{2.995f, true}, Row{2.98f, false}, Row{3.5f, true}, Row{1.0f, false}}) {
        SCOPED_TRACE(row.bottom);
        // No step runs between the move and the question, so the answer has to come from the
        // current position, and neither falling nor climbing can shift the hero off the tested
        // height.
        hero->transform()->SetPosition({kLadderX, row.bottom + 0.5f, 0.0f});
        EXPECT_EQ(ability->AboveLadderPlatform(), row.above);
    }
}

TEST_F(LadderTest, ClimbingDownFromThePlatformPassesThroughItWithCollisionsOffForOneFrame) {
    SpawnLadder();
    const Ref<GameObject> hero = SpawnClimber({4.8f, kPlatformTop + 0.5f});
    Settle(hero);
    ASSERT_EQ(Controller(hero)->StandingOn->name(), "Ladder Platform");
    // Up does not climb from the platform.
    input->movement = {0.0f, 1.0f};
    world.Step();
    EXPECT_EQ(State(hero), Movements::Idle);

    input->movement = {0.0f, -1.0f};
    world.Step();
    EXPECT_EQ(State(hero), Movements::LadderClimbing);
    // Starting the climb shifts the hero down by 0.1, from 3.5 to 3.4. Its bottom is then at 2.9,
    // inside the platform, and the empty mask keeps the platform from pushing it back out during
    // that frame.
    EXPECT_NEAR(HeroPosition(hero).y, kPlatformTop + 0.4f, kTolerance);
    EXPECT_FLOAT_EQ(HeroPosition(hero).x, kLadderX);
    EXPECT_EQ(static_cast<int>(Controller(hero)->PlatformMask), 0);

    world.Step();
    EXPECT_EQ(static_cast<int>(Controller(hero)->PlatformMask), kAllPlatforms);
    // Normal climbing takes over from here: 3.4 - 0.03125 = 3.36875.
    EXPECT_NEAR(HeroPosition(hero).y, kPlatformTop + 0.4f - 2.0f / 64.0f, kTolerance);
    world.Step(10);
    EXPECT_EQ(State(hero), Movements::LadderClimbing);
    // The frame above plus these ten make 11, so y is 3.4 - 0.34375 = 3.05625. The collider bottom
    // is then at about 2.556, below the platform's underside at 2.8, although the mask has been
    // complete again since the second frame.
    EXPECT_NEAR(HeroPosition(hero).y, kPlatformTop + 0.4f - 11 * 2.0f / 64.0f, kTolerance);

    // Climbing back up, it gets off once above the platform and lands on it.
    input->movement = {0.0f, 1.0f};
    // The bottom has about 0.444 to rise to reach the platform top, some 14 or 15 frames at
    // 0.03125 each, so 200 is only a guard against an endless loop.
    ASSERT_TRUE(world.StepUntil([&] { return State(hero) != Movements::LadderClimbing; }, 200));
    EXPECT_EQ(State(hero), Movements::Idle);
    input->movement = Vector2::zero();
    ASSERT_TRUE(world.StepUntil([&] { return Controller(hero)->State().IsGrounded(); }, 100));
    EXPECT_EQ(Controller(hero)->StandingOn->name(), "Ladder Platform");
}

TEST_F(LadderTest, NoClimbStartsWhileGlidingOrJetpacking) {
    SpawnLadder();
    for (Movements state : {Movements::Gliding, Movements::Jetpacking}) {
        SCOPED_TRACE(static_cast<int>(state));
        // The previous round left the input at full up. Without this reset the new hero could
        // start climbing while it settles, before its state is set.
        input->movement = Vector2::zero();
        const Ref<GameObject> hero = SpawnClimber();
        Settle(hero);
        // The state is set directly, so the hero needs no glide or jetpack ability of its own.
        hero->GetComponent<Character>()->MovementState->ChangeState(state);
        input->movement = {0.0f, 1.0f};
        world.Step();
        EXPECT_EQ(State(hero), state);
        EXPECT_EQ(Condition(hero), Conditions::Normal);
        eng::Object::DestroyImmediate(hero);
    }
}

TEST_F(LadderTest, FrozenOrDeadNothingChangesNotEvenGettingOff) {
    SpawnLadder(LadderTypes::Simple, false);
    for (Conditions condition : {Conditions::Frozen, Conditions::Dead}) {
        SCOPED_TRACE(static_cast<int>(condition));
        const Ref<GameObject> hero = SpawnClimber();
        Settle(hero);
        StartClimb(hero);
        world.Step(10);
        hero->GetComponent<Character>()->ConditionState->ChangeState(condition);
        // This is the same move that ends a climb with Idle in the test for leaving the trigger.
        // Here the overlap flag still drops, but the movement state and the condition must stay as
        // they were.
        hero->transform()->SetPosition({9.0f, 2.0f, 0.0f});
        world.Step(3);
        EXPECT_FALSE(Get<CharacterLadder>(hero)->LadderColliding());
        EXPECT_EQ(State(hero), Movements::LadderClimbing);
        EXPECT_EQ(Condition(hero), condition);
        eng::Object::DestroyImmediate(hero);
    }
}

TEST_F(LadderTest, ThePlatformIsPlacedAtTheLadderTopAndOneWithoutColliderIsReportedOnce) {
    const Ref<GameObject> ladder = world.Spawn("Tall Ladder", [](GameObject& go) {
        go.transform()->SetPosition({2.0f, 3.0f, 0.5f});
        const auto box = go.AddComponent<eng::BoxCollider2D>();
        // With the centre at y 3 and a height of 4, the top is at world y 5. That is 2 above the
        // ladder's own position, hence the local y of 2 expected below for a platform that starts
        // at local 0.
        box->SetSize({1.0f, 4.0f});
        box->SetIsTrigger(true);
        const Ref<GameObject> platform = GameObject::Create("Edge Platform");
        platform->transform()->SetParent(go.transform());
        platform->transform()->SetLocalPosition({0.0f, 0.0f, 0.0f});
        platform->AddComponent<eng::EdgeCollider2D>();
        const auto component = go.AddComponent<Ladder>();
        component->LadderPlatform = platform;
        component->AdjustLadderPlatformPosition = true;
    });
    const Ref<GameObject> bare = world.Spawn("Bare Ladder", [](GameObject& go) {
        go.AddComponent<eng::BoxCollider2D>()->SetIsTrigger(true);
        const Ref<GameObject> platform = GameObject::Create("No Collider");
        platform->transform()->SetParent(go.transform());
        const auto component = go.AddComponent<Ladder>();
        component->LadderPlatform = platform;
        component->AdjustLadderPlatformPosition = true;
    });
    // Running several frames gives the warning a chance to repeat, which a single frame would not.
    world.Step(3);
    const Ref<Ladder> placed = ladder->GetComponent<Ladder>();
    // An edge collider is reported through the alternative accessor, and the main one stays null.
    ASSERT_NE(placed->PlatformAltCollider(), nullptr);
    EXPECT_EQ(placed->PlatformCollider(), nullptr);
    const eng::Vector3 local = placed->LadderPlatform->transform()->localPosition();
    EXPECT_FLOAT_EQ(local.y, 2.0f);
    // The ladder's world z is written into the platform's local position.
    EXPECT_FLOAT_EQ(local.z, 0.5f);
    world.log().Expect(eng::LogType::Warning,
                       "Bare Ladder" + std::string(Ladder::kMissingPlatformColliderWarning));
    // The variable is needed only to name the object in the test, so this marks it as used.
    static_cast<void>(bare);
}

}  // namespace
}  // namespace character::test
