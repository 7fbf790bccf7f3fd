/*
 * Checks how horizontal input becomes a walk: the force handed to the controller, the facing, the
 * movement state, the walking and landing sounds, the landing effect and the resets on revive. The
 * tests build ground, spawn a hero, let it settle, write input->movement and step the world, then
 * read the ability and the controller. Within a frame the abilities run before the controller, so
 * a landing reported in one step reaches the abilities in the next. The rows of a table share one
 * world, which is why input is zeroed and the hero destroyed for each row.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "tests/character/abilities/movement/MovementFixture.h"

namespace character::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector2;

// Adds nothing to MovementTest and only names the suite. GoogleTest constructs a new fixture
// object for each TEST_F, so its members start over between tests but not between the rows of a
// table.
class HorizontalMovementTest : public MovementTest {};

TEST_F(HorizontalMovementTest, ForceApproachesTheTargetWithTheAccelerationFrictionAndUpgrades) {
    struct Row {
        const char* label;
        bool grounded;
        float friction;
        float upgrade;
        // Expected force after the first, second and later frames of held input; the number of
        // entries decides how many frames the row runs.
        std::vector<float> forces;
    };
    // Friction 2 divides the first force, 2.4 / 2 = 1.2, while friction 0.5 leaves a tenth of it,
    // 0.24. Friction 0 and 1 both leave it at 2.4. The upgrade multiplier scales it, 1.5 * 2.4 =
    // 3.6.
    const Row rows[] = {
        {"on the ground", true, 0.0f, 1.0f, {2.4f, 3.84f, 4.704f}},
        {"in the air", false, 0.0f, 1.0f, {0.6f, 1.14f}},
        {"friction 2 halves it", true, 2.0f, 1.0f, {1.2f}},
        {"friction 0.5 follows slowly", true, 0.5f, 1.0f, {0.24f}},
        {"friction 1 changes nothing", true, 1.0f, 1.0f, {2.4f}},
        {"upgrade multiplier 1.5", true, 0.0f, 1.5f, {3.6f}},
    };
    float x = 0.0f;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Each row gets its own stretch of ground, 40 wide and 100 further on, so no two rows
        // overlap.
        x += 100.0f;
        const Ref<GameObject> ground =
            Box("Ground", {x - 20.0f, -1.0f}, {x + 20.0f, 0.0f}, PlatformLayers::Platforms,
                [&](GameObject& go) { go.AddComponent<FrictionSurface>()->friction = row.friction; });
        const Ref<GameObject> upgrades =
            world.Spawn("Upgrades", [&](GameObject& go) { go.AddComponent<FakeUpgradeValues>(); });
        // The multiplier is set before the component is registered, and the object goes away at
        // the end of the row, so each row registers values of its own.
        upgrades->GetComponent<FakeUpgradeValues>()->movementSpeed = row.upgrade;
        UpgradeValues::Register(upgrades->GetComponent<FakeUpgradeValues>());

        input->movement = Vector2::zero();
        const Ref<GameObject> hero = SpawnHero({.position = {x, row.grounded ? 0.5f : 20.0f}});
        // The airborne row must not settle, as the hero would fall to the ground and accelerate at
        // the ground rate.
        if (row.grounded) Settle(hero);
        input->movement = {1.0f, 0.0f};
        for (float expected : row.forces) {
            world.Step();
            EXPECT_NEAR(Movement(hero)->HorizontalMovementForce(), expected, 1e-4f);
            EXPECT_NEAR(Controller(hero)->Speed().x, expected, 1e-3f);
        }
        // Confirms that the hero kept its footing, or stayed in the air, through all measured
        // frames; a landing midway would mix the two rates.
        EXPECT_EQ(Controller(hero)->State().IsGrounded(), row.grounded);
        eng::Object::DestroyImmediate(hero);
        eng::Object::DestroyImmediate(ground);
        eng::Object::DestroyImmediate(upgrades);
    }
}

// No upgrade values are registered here, and the first frame still gives 0.4 * 6 = 2.4, the same
// as with a multiplier of 1.
TEST_F(HorizontalMovementTest, WithoutUpgradeValuesTheMultiplierIsOne) {
    floor = Box("Floor", {-20.0f, -1.0f}, {40.0f, 0.0f});
    const Ref<GameObject> hero = SpawnHero();
    Settle(hero);
    input->movement = {1.0f, 0.0f};
    world.Step();
    EXPECT_NEAR(Movement(hero)->HorizontalMovementForce(), 2.4f, 1e-4f);
}

// An input of exactly 0.1 in either direction counts as none. Just past it the input is used as it
// is, not rescaled from the edge of the zone: -0.11 * 6 * 0.4 = -0.264.
TEST_F(HorizontalMovementTest, DeadZoneFacingAndForbiddenMovement) {
    floor = Box("Floor", {-20.0f, -1.0f}, {40.0f, 0.0f});
    struct Row {
        const char* label;
        float walkFirst;  // input of two frames before the one under test, 0 for none
        float input;
        bool forbidden;
        float force;  // after the frame under test
        bool facingRight;
        Movements state;
    };
    // Two frames of walking reach 3.84. With no usable input the target becomes 0, so the next
    // frame keeps 0.6 of that, 2.304. The state is already Idle by then, because it follows the
    // input and not the remaining speed.
    const Row rows[] = {
        {"exactly the dead zone from rest", 0.0f, 0.1f, false, 0.0f, true, Movements::Idle},
        {"exactly minus the dead zone", 0.0f, -0.1f, false, 0.0f, true, Movements::Idle},
        {"the dead zone stops a walk", 1.0f, 0.1f, false, 3.84f * 0.6f, true, Movements::Idle},
        {"just past the dead zone turns left", 0.0f, -0.11f, false, -0.264f, false, Movements::Walking},
        {"forbidden from rest keeps the facing", 0.0f, -1.0f, true, 0.0f, true, Movements::Idle},
        {"forbidden slows a walk to a stop", 1.0f, -1.0f, true, 3.84f * 0.6f, true, Movements::Idle},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        input->movement = Vector2::zero();
        const Ref<GameObject> hero = SpawnHero();
        Settle(hero);
        if (row.walkFirst != 0.0f) {
            input->movement = {row.walkFirst, 0.0f};
            world.Step(2);
        }
        // Forbidding comes after the lead-in walk, so the row shows an existing force running down
        // and not a walk that failed to start.
        Movement(hero)->SetMovementForbidden(row.forbidden);
        input->movement = {row.input, 0.0f};
        world.Step();
        EXPECT_NEAR(Movement(hero)->HorizontalMovementForce(), row.force, 1e-4f);
        EXPECT_EQ(hero->GetComponent<Character>()->IsFacingRight(), row.facingRight);
        EXPECT_EQ(State(hero), row.state);
        // A held input turns the character once, not every frame.
        world.Step();
        EXPECT_EQ(hero->GetComponent<Character>()->IsFacingRight(), row.facingRight);
        eng::Object::DestroyImmediate(hero);
    }
}

// In these situations the ability must leave the controller alone altogether: no force, no change
// of state and no turn.
TEST_F(HorizontalMovementTest, SetsNoForceWhileGrippingOrOutOfNormalCondition) {
    floor = Box("Floor", {-20.0f, -1.0f}, {40.0f, 0.0f});
    struct Row {
        const char* label;
        Movements state;
        Conditions condition;
        bool permitted;
    };
    const Row rows[] = {
        {"gripping", Movements::Gripping, Conditions::Normal, true},
        {"controlled movement", Movements::Idle, Conditions::ControlledMovement, true},
        {"paused", Movements::Idle, Conditions::Paused, true},
        {"frozen", Movements::Idle, Conditions::Frozen, true},
        {"not permitted", Movements::Idle, Conditions::Normal, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        input->movement = Vector2::zero();
        const Ref<GameObject> hero = SpawnHero();
        Settle(hero);
        const Ref<Character> character = hero->GetComponent<Character>();
        // State, condition and permission are forced after settling, since the hero needs its
        // normal behaviour to come to rest first.
        character->MovementState->ChangeState(row.state);
        character->ConditionState->ChangeState(row.condition);
        Movement(hero)->AbilityPermitted = row.permitted;
        // Calls are counted instead of reading the speed, because setting a force of zero would be
        // a call too and would overwrite whatever else drives the character.
        const int calls = Controller(hero)->horizontalForceCalls;
        input->movement = {1.0f, 0.0f};
        world.Step(2);
        EXPECT_EQ(Controller(hero)->horizontalForceCalls, calls);
        EXPECT_EQ(character->MovementState->CurrentState(), row.state);
        EXPECT_TRUE(character->IsFacingRight());
        eng::Object::DestroyImmediate(hero);
    }
}

TEST_F(HorizontalMovementTest, WalkingSoundsStartOnceAndStopOnlyThisCharactersVoice) {
    floor = Box("Floor", {-20.0f, -1.0f}, {40.0f, 0.0f});
    const Ref<GameObject> player = SpawnHero({.position = {0.0f, 0.5f}}, "Player");
    // As an AI character this one is not steered by the shared input, so it can walk on while the
    // player stops.
    const Ref<GameObject> other = SpawnHero(
        {.position = {-10.0f, 0.5f},
         .configure =
             [](GameObject& go) { go.GetComponent<Character>()->CharacterType = CharacterTypes::AI; }},
        "Other");
    world.Step(2);
    ASSERT_EQ(State(player), Movements::Idle);
    ASSERT_EQ(State(other), Movements::Idle);

    input->movement = {1.0f, 0.0f};
    Movement(other)->SetHorizontalMove(1.0f);
    world.Step(5);
    EXPECT_EQ(State(player), Movements::Walking);
    EXPECT_EQ(State(other), Movements::Walking);
    // Two characters with two requests each. Five frames of walking add no further ones.
    const std::vector<std::string> started = {"WalkStart", "Walk", "WalkStart", "Walk"};
    EXPECT_EQ(sounds->Groups(), started);

    input->movement = Vector2::zero();
    world.Step();
    EXPECT_EQ(State(player), Movements::Idle);
    // Voices 0 to 3 are the two walk starts, so the player's stop sound is the fifth entry, index
    // 4.
    ASSERT_EQ(sounds->voices.size(), 5u);
    EXPECT_EQ(sounds->voices[4].group, "WalkStop");
    EXPECT_EQ(sounds->voices[4].at, player->transform());
    // The in-progress voice stops in the next pass, and only the player's.
    world.Step();
    ASSERT_EQ(sounds->voices.size(), 5u);
    for (const auto& voice : sounds->voices) {
        if (voice.group != "Walk") continue;
        // Only the voice at the other character may still be playing. Stopping by group name
        // instead of by owner would silence both.
        EXPECT_EQ(voice.playing, voice.at == other->transform()) << voice.at->gameObject()->name();
    }

    // A new walk starts the sounds again.
    input->movement = {1.0f, 0.0f};
    world.Step(3);
    // Just two new voices, both from the player's new walk; the other character never stopped and
    // so asks for nothing.
    ASSERT_EQ(sounds->voices.size(), 7u);
    EXPECT_EQ(sounds->voices[5].group, "WalkStart");
    EXPECT_EQ(sounds->voices[6].group, "Walk");
}

// The ability has to remember that it asked, not whether it got a voice back. Otherwise a request
// without an outcome would be repeated in each of the ten frames.
TEST_F(HorizontalMovementTest, AsksForTheWalkingSoundOncePerWalkEvenWithoutAnOutcome) {
    floor = Box("Floor", {-20.0f, -1.0f}, {40.0f, 0.0f});
    sounds->giveOutcome = false;
    const Ref<GameObject> hero = SpawnHero();
    Settle(hero);
    // The second round shows that stopping clears that memory, so a new walk asks again.
    for (int walk = 0; walk < 2; ++walk) {
        SCOPED_TRACE(walk);
        sounds->voices.clear();
        input->movement = {1.0f, 0.0f};
        world.Step(10);
        EXPECT_EQ(sounds->Groups(), (std::vector<std::string>{"WalkStart", "Walk"}));
        input->movement = Vector2::zero();
        world.Step(3);
        EXPECT_EQ(sounds->Groups(), (std::vector<std::string>{"WalkStart", "Walk", "WalkStop"}));
    }
}

// Landing is handled the same way whatever state the fall was in. The state afterwards depends on
// the collider: full size gives Idle, a reduced one gives Crouching.
TEST_F(HorizontalMovementTest, FallsOffALedgeAndLandsIdleOrCrouchingWithEffectAndSound) {
    BuildLevel();
    // The template waits far from the level; the landing makes a copy, which is found below by its
    // "(Clone)" name.
    const Ref<GameObject> dust = world.Spawn("Dust", [](GameObject& go) {
        go.transform()->SetPosition({100.0f, 100.0f, 0.0f});
    });
    const Ref<eng::AudioClip> thud = eng::AudioClip::Create("Thud", 480, 1, 48000);
    struct Row {
        const char* label;
        Movements stateBeforeLanding;  // forced once airborne; Null keeps Falling
        bool resized;
        Movements landed;
    };
    const Row rows[] = {
        {"falling", Movements::Null, false, Movements::Idle},
        {"dashing", Movements::Dashing, false, Movements::Idle},
        {"jumping with a crouched collider", Movements::Jumping, true, Movements::Crouching},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        input->movement = Vector2::zero();
        const Ref<GameObject> hero = SpawnHero({.position = {17.0f, 2.5f}});
        Settle(hero);
        Movement(hero)->LandingEffect = dust;
        Movement(hero)->LandingSfx = thud;
        sfxPlayer->played.clear();
        const Ref<HeroController> controller = Controller(hero);

        // Walk right off the one-way platform's end.
        input->movement = {1.0f, 0.0f};
        // Waits for whatever state follows walking, so that a wrong one fails the next check
        // instead of running into the frame limit.
        ASSERT_TRUE(world.StepUntil(
            [&] { return State(hero) != Movements::Walking && State(hero) != Movements::Idle; }, 100));
        EXPECT_EQ(State(hero), Movements::Falling);
        EXPECT_FALSE(controller->State().IsGrounded());
        // The hero is 1 wide, so its left edge is 0.5 left of its position. It falls only once
        // that edge has passed the platform's end at x = 18.
        EXPECT_GT(HeroPosition(hero).x - 0.5f, 18.0f);
        EXPECT_EQ(Jump(hero)->NumberOfJumpsLeft(), 3);
        input->movement = Vector2::zero();
        if (row.stateBeforeLanding != Movements::Null)
            hero->GetComponent<Character>()->MovementState->ChangeState(row.stateBeforeLanding);
        if (row.resized) controller->ResizeCollider({1.0f, 0.5f});
        // Set so that the landing has something to undo: the factor must be back at 0 afterwards.
        controller->SlowFall(0.9f);

        ASSERT_TRUE(world.StepUntil([&] { return controller->State().JustGotGrounded; }, 200));
        // The controller has just reported the landing, but the abilities of this frame ran before
        // it, so nothing has played yet.
        EXPECT_TRUE(sfxPlayer->played.empty());
        // The abilities react in the next frame, before the controller moves the character on.
        const Vector2 landedAt = HeroPosition(hero);
        EXPECT_NEAR(landedAt.y, 0.5f, 1e-4f);
        world.Step();
        EXPECT_EQ(State(hero), row.landed);
        EXPECT_EQ(controller->FallSlowFactor(), 0.0f);
        const Ref<GameObject> clone = eng::GameObject::Find("Dust(Clone)");
        ASSERT_NE(clone, nullptr);
        EXPECT_NEAR(clone->transform()->position().x, landedAt.x, 1e-4f);
        // The effect appears at the feet, y = 0, while the sound below is placed at the hero's
        // position, y = 0.5.
        EXPECT_NEAR(clone->transform()->position().y, 0.0f, 1e-4f);
        EXPECT_EQ(clone->transform()->rotation(), hero->transform()->rotation());
        ASSERT_EQ(sfxPlayer->played.size(), 1u);
        EXPECT_EQ(sfxPlayer->played[0].clip, thud);
        EXPECT_FALSE(sfxPlayer->played[0].loop);
        EXPECT_NEAR(sfxPlayer->played[0].location.x, landedAt.x, 1e-4f);
        EXPECT_NEAR(sfxPlayer->played[0].location.y, landedAt.y, 1e-4f);
        // One landing, one effect and one sound.
        world.Step(3);
        EXPECT_EQ(sfxPlayer->played.size(), 1u);
        // Finding nothing after removing one clone proves there was only one, and keeps it from
        // being found in the next row.
        eng::Object::DestroyImmediate(clone);
        EXPECT_EQ(eng::GameObject::Find("Dust(Clone)"), nullptr);
        eng::Object::DestroyImmediate(hero);
    }
}

// A revive restores the walk speed, the multiplier and the permission to move together, while
// ResetHorizontalSpeed is checked here for the speed alone.
TEST_F(HorizontalMovementTest, ReviveRestoresTheSpeedsAndResetPutsTheWalkSpeedBack) {
    floor = Box("Floor", {-20.0f, -1.0f}, {40.0f, 0.0f});
    const Ref<GameObject> hero = SpawnHero({.configure = [](GameObject& go) { go.AddComponent<Health>(); }});
    Settle(hero);
    const Ref<CharacterHorizontalMovement> movement = Movement(hero);
    EXPECT_EQ(movement->MovementSpeed(), 6.0f);
    movement->SetMovementSpeed(2.0f);
    movement->ResetHorizontalSpeed();
    EXPECT_EQ(movement->MovementSpeed(), 6.0f);

    movement->SetMovementSpeed(2.0f);
    movement->SetMovementSpeedMultiplier(0.5f);
    movement->SetMovementForbidden(true);
    hero->GetComponent<Health>()->OnRevive();
    EXPECT_EQ(movement->MovementSpeed(), 6.0f);
    EXPECT_EQ(movement->MovementSpeedMultiplier(), 1.0f);
    EXPECT_FALSE(movement->MovementForbidden());

    // Once disabled it no longer listens.
    movement->SetEnabled(false);
    movement->SetMovementSpeed(2.0f);
    hero->GetComponent<Health>()->OnRevive();
    EXPECT_EQ(movement->MovementSpeed(), 2.0f);
}

}  // namespace
}  // namespace character::test
