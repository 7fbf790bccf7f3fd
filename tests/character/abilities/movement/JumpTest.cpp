/*
 * Checks the jump ability: its launch speed, the count of three jumps, the situations that refuse
 * a press, the coyote window, the cut on early release, dropping through one-way platforms,
 * leaving moving platforms and the animator flags. A test settles a hero, calls PressJump and
 * steps once; the ability acts first in that frame and the controller then moves the hero, so one
 * step shows both. Launches and the controller's list of vertical forces tell a real jump from a
 * mere change of speed. The count and flags reset in the frame after the controller reports a
 * landing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/physics2d/Collider2D.h"
#include "tests/character/abilities/movement/MovementFixture.h"

namespace character::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector2;

class JumpTest : public MovementTest {
protected:
    void BuildFloor() { floor = Box("Floor", {-20.0f, -1.0f}, {40.0f, 0.0f}); }

    // Layer masks with one bit per layer. Moving one-way platforms belong to both this mask and
    // the next, since they can be dropped through and also carry the hero.
    static constexpr int kOneWayBits = (1 << PlatformLayers::OneWayPlatforms) |
                                       (1 << PlatformLayers::MovingOneWayPlatforms) |
                                       (1 << PlatformLayers::MidHeightOneWayPlatforms);
    static constexpr int kMovingBits =
        (1 << PlatformLayers::MovingPlatforms) | (1 << PlatformLayers::MovingOneWayPlatforms);
};

// The launch speed follows from v * v = 2 * gravity * height. Gravity takes 0.6 off per 0.02 s
// step, which is 30, and 13.4722 squared is 181.5 = 2 * 30 * 3.025, so a full jump rises about 3
// units.
TEST_F(JumpTest, LaunchesToItsHeightAndAllowsThreeJumpsBeforeLanding) {
    BuildFloor();
    const Ref<GameObject> hero = SpawnHero();
    Settle(hero);
    const Ref<HeroController> controller = Controller(hero);
    const Ref<ProbedJump> jump = Jump(hero);

    PressJump();
    world.Step();
    ASSERT_EQ(controller->verticalForces.size(), 1u);
    // The force is set, not added, so the launch does not depend on the vertical speed the hero
    // had before.
    EXPECT_FALSE(controller->verticalForces[0].added);
    EXPECT_NEAR(controller->verticalForces[0].value, 13.4722f, 1e-4f);
    // The controller step of the same frame leaves the ground.
    EXPECT_FALSE(controller->State().IsCollidingBelow);
    // The controller applies one step of gravity, 0.6, in the same frame as the launch.
    EXPECT_NEAR(controller->Speed().y, 13.4722f - 0.6f, 1e-3f);
    EXPECT_EQ(jump->NumberOfJumpsLeft(), 2);
    EXPECT_EQ(State(hero), Movements::Jumping);
    EXPECT_FALSE(jump->DoubleJumping());
    ASSERT_EQ(events->events.size(), 1u);
    EXPECT_EQ(events->events[0].TargetCharacter, hero->GetComponent<Character>());
    EXPECT_EQ(events->events[0].EventType, SWCharacterEvent::Jump);
    EXPECT_EQ(sounds->Groups(), std::vector<std::string>{"Jump"});

    // The second and third press each take one jump and count as double jumps. Their speed equals
    // that of the first, because the launch replaces the speed left over from the previous jump.
    for (int expectedLeft : {1, 0}) {
        world.Step(5);
        PressJump();
        world.Step();
        EXPECT_EQ(jump->NumberOfJumpsLeft(), expectedLeft);
        EXPECT_TRUE(jump->DoubleJumping());
        EXPECT_NEAR(controller->Speed().y, 13.4722f - 0.6f, 1e-3f);
    }
    EXPECT_EQ(events->events.size(), 3u);
    EXPECT_EQ(Launches(hero), 3);

    // A fourth press is refused.
    world.Step(5);
    // A refused press must leave no trace: gravity's 0.6 is the only change in speed, and there is
    // no event and no launch.
    const float speedBefore = controller->Speed().y;
    PressJump();
    world.Step();
    EXPECT_EQ(events->events.size(), 3u);
    EXPECT_EQ(Launches(hero), 3);
    EXPECT_EQ(jump->NumberOfJumpsLeft(), 0);
    EXPECT_NEAR(controller->Speed().y, speedBefore - 0.6f, 1e-3f);

    ASSERT_TRUE(world.StepUntil([&] { return controller->State().JustGotGrounded; }, 300));
    // The landing is reported after the abilities ran, so the jumps come back one step later.
    world.Step();
    EXPECT_EQ(jump->NumberOfJumpsLeft(), 3);
    EXPECT_FALSE(jump->DoubleJumping());
    EXPECT_EQ(State(hero), Movements::Idle);
}

// Leaving a ledge costs no jump. The first press in the air takes the count from 3 to 2 and is not
// a double jump, so the flag depends on jumps made and not on being airborne.
TEST_F(JumpTest, WalkingOffALedgeKeepsEveryJump) {
    BuildLevel();
    const Ref<GameObject> hero = SpawnHero({.position = {17.0f, 2.5f}});
    Settle(hero);
    input->movement = {1.0f, 0.0f};
    ASSERT_TRUE(world.StepUntil([&] { return State(hero) == Movements::Falling; }, 100));
    EXPECT_EQ(Jump(hero)->NumberOfJumpsLeft(), 3);
    PressJump();
    world.Step();
    EXPECT_EQ(Launches(hero), 1);
    EXPECT_EQ(Jump(hero)->NumberOfJumpsLeft(), 2);
    EXPECT_FALSE(Jump(hero)->DoubleJumping());
}

TEST_F(JumpTest, RefusesOrAllowsAPressByTheCharactersSituation) {
    BuildFloor();
    struct Row {
        const char* label;
        HeroRecipe recipe;
        // Left empty in rows that need no setup. Calling an empty std::function throws, which is
        // why it is tested before the call.
        std::function<void(GameObject&)> before;  // runs right before the pressed frame
        bool allowed;
    };
    // Builds a setup step that forces a movement state. The value is captured by copy, as the
    // returned lambda outlives this call.
    auto state = [](Movements movement) {
        return [movement](GameObject& go) {
            go.GetComponent<Character>()->MovementState->ChangeState(movement);
        };
    };
    auto condition = [](Conditions value) {
        return [value](GameObject& go) { go.GetComponent<Character>()->ConditionState->ChangeState(value); };
    };
    // Each refusal is paired, where it has several causes, with rows that take one cause away. A
    // tunnel refuses only together with crouching or crawling, and a zone only while it prevents
    // jumping and its ability is permitted.
    const Row rows[] = {
        {"on the ground", {}, {}, true},
        {"ceiling above",
         {},
         [](GameObject& go) { go.GetComponent<HeroController>()->State().IsCollidingAbove = true; },
         false},
        {"not permitted",
         {},
         [](GameObject& go) { go.GetComponent<ProbedJump>()->AbilityPermitted = false; },
         false},
        {"dashing", {}, state(Movements::Dashing), false},
        {"jetpacking", {}, state(Movements::Jetpacking), false},
        {"swimming idle", {}, state(Movements::SwimmingIdle), false},
        {"frozen", {}, condition(Conditions::Frozen), false},
        {"dead", {}, condition(Conditions::Dead), false},
        {"controlled movement", {}, condition(Conditions::ControlledMovement), true},
        // The wall jump is kept from acting: the jump refuses by its presence alone.
        {"wall clinging with a wall jump",
         {.wallJump = true},
         [](GameObject& go) {
             go.GetComponent<Character>()->MovementState->ChangeState(Movements::WallClinging);
             go.GetComponent<CharacterWalljump>()->AbilityPermitted = false;
         },
         false},
        {"wall clinging without a wall jump", {}, state(Movements::WallClinging), true},
        {"crouched in a tunnel",
         {.crouch = true},
         [](GameObject& go) {
             go.GetComponent<Character>()->MovementState->ChangeState(Movements::Crouching);
             go.GetComponent<FakeCrouch>()->inATunnel = true;
         },
         false},
        {"crawling in a tunnel",
         {.crouch = true},
         [](GameObject& go) {
             go.GetComponent<Character>()->MovementState->ChangeState(Movements::Crawling);
             go.GetComponent<FakeCrouch>()->inATunnel = true;
         },
         false},
        {"crouched, no tunnel", {.crouch = true}, state(Movements::Crouching), true},
        {"standing while the crouch reports a tunnel",
         {.crouch = true},
         [](GameObject& go) { go.GetComponent<FakeCrouch>()->inATunnel = true; },
         true},
        {"in a button-activated zone",
         {.buttonActivation = true},
         [](GameObject& go) { go.GetComponent<FakeButtonActivation>()->inZone = true; },
         false},
        {"in a zone that lets it jump",
         {.buttonActivation = true},
         [](GameObject& go) {
             go.GetComponent<FakeButtonActivation>()->inZone = true;
             go.GetComponent<FakeButtonActivation>()->preventJump = false;
         },
         true},
        {"in a zone, activation not permitted",
         {.buttonActivation = true},
         [](GameObject& go) {
             go.GetComponent<FakeButtonActivation>()->inZone = true;
             go.GetComponent<FakeButtonActivation>()->permitted = false;
         },
         true},
        {"never, on the ground",
         {},
         [](GameObject& go) {
             go.GetComponent<ProbedJump>()->JumpRestrictions = CharacterJump::JumpRestriction::Never;
         },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const Ref<GameObject> hero = SpawnHero(row.recipe);
        // Settling comes before the row's setup, since the frames it takes could change the forced
        // state again.
        Settle(hero);
        // The event list runs on across the rows, so only its growth in this row is compared.
        const std::size_t eventsBefore = events->events.size();
        if (row.before) row.before(*hero);
        PressJump();
        world.Step();
        EXPECT_EQ(Launches(hero), row.allowed ? 1 : 0);
        EXPECT_EQ(events->events.size() - eventsBefore, row.allowed ? 1u : 0u);
        // An allowed press takes exactly one jump; a refused one must not use any up.
        EXPECT_EQ(Jump(hero)->NumberOfJumpsLeft(), row.allowed ? 2 : 3);
        if (row.allowed) {
            EXPECT_EQ(State(hero), Movements::Jumping);
            EXPECT_EQ(hero->GetComponent<Character>()->ConditionState->CurrentState(), Conditions::Normal);
        }
        eng::Object::DestroyImmediate(hero);
    }
}

// With Never as the restriction, a press can still succeed shortly after the hero leaves the
// ground. At 0.02 s a frame, 3 frames are 0.06 s and 13 are 0.26 s, on either side of the 0.2 s
// window.
TEST_F(JumpTest, NeverAllowsAJumpOnlyInsideTheCoyoteWindow) {
    BuildLevel();
    struct Row {
        const char* label;
        int framesAfterLeaving;  // between the first main pass off the ground and the pressed frame
        bool allowed;
    };
    const Row rows[] = {{"0.1 s after leaving", 3, true}, {"0.3 s after leaving", 13, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        input->movement = Vector2::zero();
        const Ref<GameObject> hero = SpawnHero({.position = {17.0f, 2.5f}});
        // Set before settling and walking, so the whole approach to the ledge runs under the same
        // restriction and window.
        Jump(hero)->JumpRestrictions = CharacterJump::JumpRestriction::Never;
        Jump(hero)->CoyoteTime = 0.2f;
        Settle(hero);
        input->movement = {1.0f, 0.0f};
        ASSERT_TRUE(world.StepUntil([&] { return State(hero) == Movements::Falling; }, 100));
        input->movement = Vector2::zero();
        world.Step(row.framesAfterLeaving);
        PressJump();
        world.Step();
        EXPECT_EQ(Launches(hero), row.allowed ? 1 : 0);
        eng::Object::DestroyImmediate(hero);
    }
}

// A release in frame 2 takes effect only in frame 7: six frames of 1/64 s are 0.094 s and seven
// are 0.109 s, so the minimum air time ends between them. The release has to be remembered until
// then.
TEST_F(JumpTest, AnEarlyReleaseCutsTheRiseOnceAfterTheMinimumAirTime) {
    world.SetDeltaTime(1.0 / 64.0);
    BuildFloor();
    struct Row {
        const char* label;
        float divisor;
        int releaseFrame;  // frames after the pressed one
        bool cut;
    };
    // Gravity takes 30 / 64 = 0.469 per frame. By frame 18 the speed is 13.4722 - 18 * 0.469 =
    // 5.03, below the square root of 30, about 5.48, so that release cuts nothing.
    const Row rows[] = {
        {"halved", 2.0f, 2, true},
        {"stopped", 0.0f, 2, true},
        {"released once slower than the square root of gravity", 2.0f, 18, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const Ref<GameObject> hero = SpawnHero();
        Jump(hero)->ReleaseSpeedDivisor = row.divisor;
        Settle(hero);
        const Ref<HeroController> controller = Controller(hero);
        PressJump();
        world.Step();
        ASSERT_EQ(Launches(hero), 1);
        const int launchFrame = controller->verticalForces.back().frame;
        // A full rise takes 13.4722 / 30 = 0.45 s, about 29 frames, so after 40 frames the hero is
        // falling and no cut can still be pending.
        for (int frame = 1; frame <= 40; ++frame) {
            if (frame == row.releaseFrame) ReleaseJump();
            world.Step();
        }
        ASSERT_TRUE(controller->State().IsGrounded() || controller->Speed().y < 0.0f);
        // The launch is the first recorded force and the cut the second; a cut repeated in later
        // frames would show up as a third.
        const std::size_t expected = row.cut ? 2u : 1u;
        ASSERT_EQ(controller->verticalForces.size(), expected);
        if (!row.cut) {
            eng::Object::DestroyImmediate(hero);
            continue;
        }
        const HeroController::VerticalForce& cut = controller->verticalForces[1];
        EXPECT_EQ(cut.frame - launchFrame, 7);
        // The cut adds minus the speed over the divisor. After seven steps of gravity the speed is
        // 13.4722 - 3.2813 = 10.191, and half of it is 5.0955. A divisor of 0 cannot be divided
        // by, so there the speed is set to 0 outright.
        if (row.divisor != 0.0f) {
            EXPECT_TRUE(cut.added);
            EXPECT_NEAR(cut.value, -5.0955f, 1e-3f);
            EXPECT_NEAR(cut.speedAfter, 5.0955f, 1e-3f);
        } else {
            EXPECT_FALSE(cut.added);
            EXPECT_EQ(cut.value, 0.0f);
        }
        eng::Object::DestroyImmediate(hero);
    }
}

// Down plus jump on a one-way platform is a drop and not a jump: no launch, no event and no jump
// used.
TEST_F(JumpTest, HoldingDownOnAOneWayPlatformDropsThroughWithoutAJump) {
    BuildLevel();
    const Ref<GameObject> hero = SpawnHero({.position = {16.0f, 2.5f}});
    Settle(hero);
    const Ref<HeroController> controller = Controller(hero);
    ASSERT_EQ(controller->StandingOn, oneWay);
    input->movement = {0.0f, -1.0f};
    PressJump();
    world.Step();
    // The ability moves the hero 0.1 down, from 2.5 to 2.4, before the controller's step, so the
    // feet already start inside the platform.
    EXPECT_NEAR(controller->positionAtStepStart.y, 2.4f, 1e-4f);
    EXPECT_EQ(Launches(hero), 0);
    EXPECT_TRUE(events->events.empty());
    EXPECT_EQ(Jump(hero)->NumberOfJumpsLeft(), 3);
    EXPECT_NE(State(hero), Movements::Jumping);
    EXPECT_EQ(controller->PlatformMask & kOneWayBits, 0);
    // Solid platforms stay in the mask, otherwise the hero would fall through the floor below as
    // well.
    EXPECT_NE(controller->PlatformMask & (1 << PlatformLayers::Platforms), 0);

    // The one-way layers stay off for 0.3 s while the character falls through.
    world.Step(14);  // 0.28 s after the press
    EXPECT_EQ(controller->PlatformMask & kOneWayBits, 0);
    EXPECT_LT(HeroPosition(hero).y, 1.9f);
    world.Step(2);  // 0.32 s
    EXPECT_EQ(controller->PlatformMask & kOneWayBits, kOneWayBits);
    ASSERT_TRUE(world.StepUntil([&] { return controller->State().IsGrounded(); }, 100));
    EXPECT_EQ(controller->StandingOn, floor);
    EXPECT_NEAR(HeroPosition(hero).y, 0.5f, 1e-4f);
}

// The same input away from a one-way platform is an ordinary jump. The unchanged height of 0.5 at
// the start of the controller's step shows that the hero was not pushed down into the floor.
TEST_F(JumpTest, HoldingDownOnSolidGroundStillJumps) {
    BuildFloor();
    const Ref<GameObject> hero = SpawnHero();
    Settle(hero);
    input->movement = {0.0f, -1.0f};
    PressJump();
    world.Step();
    EXPECT_EQ(Launches(hero), 1);
    EXPECT_NEAR(Controller(hero)->positionAtStepStart.y, 0.5f, 1e-3f);
}

TEST_F(JumpTest, JumpingOffAMovingPlatformDetachesWithTheFullLaunchSpeed) {
    // The level is built anew for each detachment method, so the leftovers of the first round have
    // to be removed by name at its end.
    for (DetachmentMethods method : {DetachmentMethods::Layer, DetachmentMethods::Object}) {
        SCOPED_TRACE(method == DetachmentMethods::Layer ? "layer method" : "object method");
        BuildLevel();
        const Ref<GameObject> hero =
            SpawnHero({.position = {25.5f, 1.5f}, .configure = [method](GameObject& go) {
                           go.GetComponent<HeroController>()->DetachmentMethod = method;
                       }});
        world.Step(2);
        const Ref<HeroController> controller = Controller(hero);
        ASSERT_TRUE(controller->LinkedToPlatform());
        ASSERT_TRUE(controller->State().OnAMovingPlatform);

        PressJump();
        world.Step();
        EXPECT_EQ(Launches(hero), 1);
        EXPECT_FALSE(controller->LinkedToPlatform());
        EXPECT_FALSE(controller->State().OnAMovingPlatform);
        EXPECT_TRUE(controller->GravityIsActive());
        EXPECT_EQ(controller->MovingPlatformGravity(), 0.0f);
        // The full launch speed less one step of gravity: neither the platform's motion nor its
        // special gravity takes part any more.
        EXPECT_NEAR(controller->Speed().y, 13.4722f - 0.6f, 1e-3f);
        EXPECT_EQ(Jump(hero)->NumberOfJumpsLeft(), 2);
        const Ref<eng::Collider2D> platformCollider = movingPlatform->GetComponent<eng::Collider2D>();
        if (method == DetachmentMethods::Layer) {
            // The jump's own CollisionsOn puts the layers back in the same call.
            EXPECT_EQ(controller->PlatformMask & kMovingBits, kMovingBits);
            EXPECT_EQ(controller->IgnoredCollider(), nullptr);
        } else {
            // This method leaves the layer mask out of it and ignores just the one collider for a
            // short time, so it is still ignored after the jump frame and released a few frames
            // later.
            EXPECT_EQ(controller->IgnoredCollider(), platformCollider);
            world.Step(3);  // 0.08 s
            EXPECT_EQ(controller->IgnoredCollider(), nullptr);
        }
        for (const char* name :
             {"Floor", "Ramp", "Plateau", "Wall", "Steep Slope", "One Way", "Moving Platform"})
            eng::Object::DestroyImmediate(eng::GameObject::Find(name));
        eng::Object::DestroyImmediate(hero);
    }
}

// The flags are read right after each step, so they must be written in the same frame as the state
// they mirror.
TEST_F(JumpTest, AnimatorParametersFollowWalkingJumpingAndLanding) {
    BuildFloor();
    using Type = eng::AnimatorControllerParameterType;
    // The parameters are declared under the abilities' own name constants before the hero is
    // spawned, so the animator knows them from the start.
    auto animatorController = std::make_shared<eng::AnimatorController>("Hero");
    animatorController->AddParameter(std::string(CharacterHorizontalMovement::kSpeedParameter), Type::Float);
    animatorController->AddParameter(std::string(CharacterHorizontalMovement::kWalkingParameter), Type::Bool);
    animatorController->AddParameter(std::string(CharacterJump::kJumpingParameter), Type::Bool);
    animatorController->AddParameter(std::string(CharacterJump::kDoubleJumpingParameter), Type::Bool);
    animatorController->AddParameter(std::string(CharacterJump::kHitTheGroundParameter), Type::Bool);
    const Ref<GameObject> hero = SpawnHero({.configure = [&](GameObject& go) {
        go.AddComponent<eng::Animator>()->SetRuntimeAnimatorController(animatorController);
    }});
    Settle(hero);
    const Ref<eng::Animator> animator = hero->GetComponent<eng::Animator>();
    auto flag = [&](std::string_view name) { return animator->GetBool(name); };

    input->movement = {-0.5f, 0.0f};
    world.Step();
    // The parameter holds the size of the input without its sign, 0.5 for -0.5, and not the hero's
    // speed, which is still building up.
    EXPECT_FLOAT_EQ(animator->GetFloat(CharacterHorizontalMovement::kSpeedParameter), 0.5f);
    EXPECT_TRUE(flag(CharacterHorizontalMovement::kWalkingParameter));
    EXPECT_FALSE(flag(CharacterJump::kJumpingParameter));

    // Releasing the direction and jumping in one frame must switch walking off and jumping on
    // together.
    input->movement = Vector2::zero();
    PressJump();
    world.Step();
    EXPECT_FALSE(flag(CharacterHorizontalMovement::kWalkingParameter));
    EXPECT_TRUE(flag(CharacterJump::kJumpingParameter));
    EXPECT_FALSE(flag(CharacterJump::kDoubleJumpingParameter));
    world.Step(5);
    PressJump();
    world.Step();
    EXPECT_TRUE(flag(CharacterJump::kDoubleJumpingParameter));

    const Ref<HeroController> controller = Controller(hero);
    ASSERT_TRUE(world.StepUntil([&] { return controller->State().JustGotGrounded; }, 300));
    // Still false in the step that lands, then true for exactly one frame, because the ability
    // reads the controller's report a frame later and the report lasts one step.
    EXPECT_FALSE(flag(CharacterJump::kHitTheGroundParameter));
    world.Step();
    EXPECT_TRUE(flag(CharacterJump::kHitTheGroundParameter));
    EXPECT_FALSE(flag(CharacterJump::kJumpingParameter));
    EXPECT_FALSE(flag(CharacterJump::kDoubleJumpingParameter));
    world.Step();
    EXPECT_FALSE(flag(CharacterJump::kHitTheGroundParameter));
}

}  // namespace
}  // namespace character::test
