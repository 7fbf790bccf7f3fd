/*
 * Checks running, looking up, pushing, pausing and state-driven particles, each on a small hero
 * built for the case. A test sets the input, steps the world until the movement state follows, and
 * then reads speeds, sound counts, camera requests or recorded events. Input, recorded voices and
 * recorded events outlive a single hero, so loops that go through several heroes reset what they
 * compare or what would drive the next one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "character/EngineEvent.h"
#include "character/Pushable.h"
#include "character/abilities/CharacterLookUp.h"
#include "character/abilities/CharacterParticles.h"
#include "character/abilities/CharacterPause.h"
#include "character/abilities/CharacterPush.h"
#include "character/abilities/CharacterRun.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "foundation/EventManager.h"
#include "foundation/IEventListener.h"
#include "tests/character/abilities/moves/MovesFixture.h"

namespace character::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector2;

// Keeps the types of the engine events in the order they arrive.
class EngineEventRecorder : public eng::MonoBehaviour, public foundation::IEventListener<EngineEvent> {
    ENG_COMPONENT(EngineEventRecorder, eng::MonoBehaviour)
public:
    std::vector<EngineEventTypes> events;
    void OnEvent(EngineEvent record) override { events.push_back(record.EventType); }

protected:
    // Listening follows the enabled state: each registration is paired with a removal on disable,
    // so the manager is not left holding a recorder that is gone.
    void OnEnable() override { foundation::EventManager::AddListener<EngineEvent>(*this); }
    void OnDisable() override { foundation::EventManager::RemoveListener<EngineEvent>(*this); }
};

class SmallAbilitiesTest : public MovesTest {
protected:
    Ref<GameObject> SpawnGrounded(std::vector<Adder> abilities, Vector2 position = {0.0f, 0.5f}) {
        const Ref<GameObject> hero = SpawnMover(position, abilities);
        // The abilities initialise in the first of these frames, and the hero is settled on the
        // floor before the test gives any input.
        world.Step(3);
        return hero;
    }
};

TEST_F(SmallAbilitiesTest, RunningStartsOnceWalkingAndEndsAgainstAWallOrInTheAir) {
    const Ref<GameObject> hero = SpawnGrounded({WithJump(), With<CharacterRun>("Run")});
    input->run = ButtonStates::ButtonDown;
    // The button alone does nothing: without walking the state stays Idle and the speed stays at
    // the walking value of 6.
    world.Step(3);
    EXPECT_EQ(State(hero), Movements::Idle);
    EXPECT_EQ(Movement(hero)->MovementSpeed(), 6.0f);

    input->movement = {1.0f, 0.0f};
    ASSERT_TRUE(StepUntil([&] { return State(hero) == Movements::Walking; }, 5));
    // Walking has to be reached first; the run takes over in the following frame and raises the
    // speed from 6 to 16.
    world.Step();
    EXPECT_EQ(State(hero), Movements::Running);
    EXPECT_EQ(Movement(hero)->MovementSpeed(), 16.0f);
    EXPECT_EQ(Count("RunStart"), 1);

    world.Step(10);
    // Lifts the hero without a jump and passes its own horizontal speed back in, so only the
    // vertical part changes.
    Controller(hero)->SetForce({Controller(hero)->Speed().x, 8.0f});
    world.Step(2);
    EXPECT_EQ(State(hero), Movements::Falling);
    // Leaving the ground ends the running state but not the running speed, which lasts until the
    // button is released, even in the air.
    EXPECT_EQ(Movement(hero)->MovementSpeed(), 16.0f);
    input->run = ButtonStates::ButtonUp;
    world.Step();
    EXPECT_EQ(Movement(hero)->MovementSpeed(), 6.0f);
}

// The run's exit reads the speed the controller's step ended with, so a run against a wall ends in
// either component order: with the horizontal movement first, this frame's walking force is already in
// the controller's Speed() when the run looks.
TEST_F(SmallAbilitiesTest, RunningIntoAWallEndsTheRunInEitherComponentOrder) {
    // The wall stays for both passes. A hero 1 wide touches it with its centre at x 2.5.
    Box("Wall", {3.0f, 0.0f}, {4.0f, 5.0f});
    for (const bool movementFirst : {false, true}) {
        SCOPED_TRACE(movementFirst ? "movement before the run" : "run before the movement");
        // The voices and the input still hold what the previous pass left, which would spoil the
        // count of stops and start the new hero running at once.
        sounds->voices.clear();
        input->run = ButtonStates::Off;
        input->movement = {0.0f, 0.0f};
        const Ref<GameObject> hero =
            SpawnMover({0.0f, 0.5f}, {With<CharacterRun>("Run")}, "Hero", movementFirst);
        world.Step(3);
        input->run = ButtonStates::ButtonDown;
        input->movement = {1.0f, 0.0f};
        ASSERT_TRUE(StepUntil([&] { return State(hero) == Movements::Running; }, 10));
        // No stop may have been played before the wall, so the one counted at the end comes from
        // the contact.
        EXPECT_EQ(Count("RunStop"), 0);
        ASSERT_TRUE(StepUntil([&] { return Controller(hero)->State().IsCollidingRight; }, 60));
        // Pressed into the wall, the run ends within two frames and does not come back.
        std::vector<bool> running;
        for (int frame = 0; frame < 8; ++frame) {
            world.Step();
            running.push_back(State(hero) == Movements::Running);
        }
        // The first entry is left out because the run may end in the first or the second frame,
        // depending on the order. The other seven must all be false, which also rules out a run
        // that flickers on and off.
        EXPECT_EQ(std::vector<bool>(running.begin() + 1, running.end()), std::vector<bool>(7, false));
        EXPECT_GE(Count("RunStop"), 1);
        eng::Object::Destroy(hero);
        world.Step();
    }
}

TEST_F(SmallAbilitiesTest, LookingUpNeedsAStillGroundedCharacterAndEndsWhenItWalks) {
    const Ref<GameObject> hero = SpawnGrounded({With<CharacterLookUp>("Look")});
    // Up is pressed far enough, but the sideways 0.6 rules out looking up, and the camera must not
    // be asked either.
    input->movement = {0.6f, 0.5f};
    world.Step();
    EXPECT_NE(State(hero), Movements::LookingUp);
    EXPECT_EQ(camera->lookUps, 0);

    input->movement = {0.0f, 0.5f};
    world.Step(2);
    EXPECT_EQ(State(hero), Movements::LookingUp);
    EXPECT_GE(camera->lookUps, 1);
    // Earlier resets are counted first, so the check below sees only the one caused by walking
    // off.
    const int resets = camera->resets;
    // Up stays at 0.5, so it is the walking that ends the look and not a released stick.
    input->movement = {1.0f, 0.5f};
    world.Step();
    EXPECT_NE(State(hero), Movements::LookingUp);
    EXPECT_EQ(camera->resets, resets + 1);
}

TEST_F(SmallAbilitiesTest, PushingNeedsAPushableAheadAndSomeSpeed) {
    for (const bool pushable : {true, false}) {
        SCOPED_TRACE(pushable ? "pushable" : "plain box");
        sounds->voices.clear();
        const Ref<GameObject> crate =
            Box("Crate", {2.0f, 0.0f}, {3.0f, 1.0f}, PlatformLayers::Platforms, [&](GameObject& go) {
                // Both crates get a body, so the only difference between the passes is the
                // Pushable component; a plain body must not be pushed.
                go.AddComponent<eng::Rigidbody2D>();
                if (pushable) go.AddComponent<Pushable>();
            });
        const Ref<GameObject> hero = SpawnGrounded({With<CharacterPush>("Push")});
        input->movement = {1.0f, 0.0f};
        // For the plain box this runs through all 60 frames, long enough to walk up to it and
        // press against it.
        const bool pushed = StepUntil([&] { return State(hero) == Movements::Pushing; }, 60);
        EXPECT_EQ(pushed, pushable);
        EXPECT_EQ(Count("PushStart"), pushable ? 1 : 0);
        if (pushable) {
            // Without input the hero loses the speed that pushing needs, and the ability returns
            // to Idle with a single stop sound.
            input->movement = Vector2::zero();
            EXPECT_TRUE(StepUntil([&] { return State(hero) == Movements::Idle; }, 60));
            EXPECT_EQ(Count("PushStop"), 1);
        }
        input->movement = Vector2::zero();
        eng::Object::Destroy(hero);
        // The crate may have been moved, so each pass builds a new one at the same place.
        eng::Object::Destroy(crate);
        world.Step();
    }
}

TEST_F(SmallAbilitiesTest, AnAirborneCharacterDoesNotPushAndKeepsItsState) {
    // From a height of 10 the hero cannot reach the floor within the four frames stepped here.
    const Ref<GameObject> hero = SpawnMover({0.0f, 10.0f}, {With<CharacterPush>("Push")});
    world.Step(3);
    const Movements before = State(hero);
    world.Step();
    // No push force may be left in the controller's parameters while the hero is in the air.
    EXPECT_EQ(Controller(hero)->Parameters().Physics2DPushForce, 0.0f);
    EXPECT_EQ(State(hero), before);
}

TEST_F(SmallAbilitiesTest, ThePauseButtonRaisesThePauseEventUnlessForbiddenInANormalOrPausedCondition) {
    const Ref<EngineEventRecorder> recorder =
        world.Spawn("Recorder", [](GameObject& go) { go.AddComponent<EngineEventRecorder>(); })
            ->GetComponent<EngineEventRecorder>();
    struct Row {
        bool permitted;
        Conditions condition;
        bool raised;
    };
    // The permission is looked at only in the Normal and Paused conditions. The last row is
    // forbidden too, yet raises the event because the hero is Frozen.
    const Row rows[] = {
        {true, Conditions::Normal, true},
        {false, Conditions::Normal, false},
        {false, Conditions::Paused, false},
        {false, Conditions::Frozen, true},
    };
    for (const Row& row : rows) {
        // Puts both values into one number: a condition with value 2 and permission granted gives
        // 21.
        SCOPED_TRACE(static_cast<int>(row.condition) * 10 + row.permitted);
        recorder->events.clear();
        const Ref<GameObject> hero = SpawnGrounded({With<CharacterPause>("Pause")});
        // Set after the hero has settled and before the button is pressed, so the press meets
        // exactly the row's permission and condition.
        Get<CharacterPause>(hero)->AbilityPermitted = row.permitted;
        hero->GetComponent<Character>()->ConditionState->ChangeState(row.condition);
        input->pause = ButtonStates::ButtonDown;
        world.Step(3);
        // The whole list is compared, so a second event within the three frames would fail as
        // well.
        EXPECT_EQ(recorder->events, row.raised ? std::vector<EngineEventTypes>{EngineEventTypes::Pause}
                                               : std::vector<EngineEventTypes>{});
        eng::Object::Destroy(hero);
        world.Step();
    }
}

TEST_F(SmallAbilitiesTest, ParticleSystemsFollowTheirStates) {
    const Ref<GameObject> running =
        world.Spawn("Running", [](GameObject& go) { go.AddComponent<eng::ParticleSystem>(); });
    const Ref<GameObject> jumping = world.Spawn("Jumping", [](GameObject& go) {
        const auto system = go.AddComponent<eng::ParticleSystem>();
        // Not looping and 5 s long, which is 320 frames, so the clock does not wrap round during
        // the jumps below and a drop in time() means a restart.
        system->main().loop = false;
        system->main().duration = 5.0f;
    });
    const Ref<eng::ParticleSystem> runningSystem = running->GetComponent<eng::ParticleSystem>();
    const Ref<eng::ParticleSystem> jumpingSystem = jumping->GetComponent<eng::ParticleSystem>();
    const Ref<GameObject> hero =
        SpawnGrounded({WithJump(), With<CharacterRun>("Run"),
                       With<CharacterParticles>("Particles", [&](CharacterParticles& p) {
                           p.RunningParticles = runningSystem;
                           p.JumpingParticles = jumpingSystem;
                       })});
    EXPECT_FALSE(runningSystem->emission().enabled);
    input->run = ButtonStates::ButtonDown;
    input->movement = {1.0f, 0.0f};
    ASSERT_TRUE(StepUntil([&] { return State(hero) == Movements::Running; }, 5));
    world.Step();
    EXPECT_TRUE(runningSystem->emission().enabled);
    input->run = ButtonStates::ButtonUp;
    input->movement = Vector2::zero();
    // 30 frames let the hero slow down and leave the running state, after which the emission is
    // off again.
    world.Step(30);
    EXPECT_FALSE(runningSystem->emission().enabled);

    for (int jump = 0; jump < 2; ++jump) {
        SCOPED_TRACE(jump);
        // Time to land and for the particle clock to advance, so the restart can be seen as a drop
        // below `before`.
        world.Step(40);
        ASSERT_TRUE(Controller(hero)->State().IsGrounded());
        const float before = jumpingSystem->time();
        PressJump();
        world.Step();
        ASSERT_EQ(State(hero), Movements::Jumping);
        EXPECT_TRUE(jumpingSystem->isPlaying());
        // The jump restarts the system from the beginning. The second pass shows that this happens
        // for each new jump and not just for the first.
        EXPECT_LT(jumpingSystem->time(), before);
        EXPECT_TRUE(jumpingSystem->emission().enabled);
        float last = jumpingSystem->time();
        for (int frame = 0; frame < 10 && State(hero) == Movements::Jumping; ++frame) {
            world.Step();
            // Within one jump the clock may only go forward: restarting in every frame of the
            // state would hold it near 0.
            EXPECT_GE(jumpingSystem->time(), last);
            last = jumpingSystem->time();
        }
        // Released so that the next pass begins with a new press.
        ReleaseJump();
    }
}

}  // namespace
}  // namespace character::test
