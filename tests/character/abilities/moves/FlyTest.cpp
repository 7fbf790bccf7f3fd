/*
 * Checks flight driven by the button, by the AlwaysFlying setting and by direct calls. In flight
 * the controller's speed is the move input times 6, gravity is off and the character faces the way
 * it moves. Ending a flight turns gravity on and restores the earlier state, which must happen
 * only if the flight had really started.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "character/abilities/CharacterFly.h"
#include "tests/character/abilities/moves/MovesFixture.h"

namespace character::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector2;

// Flyers start high above the floor.
class FlyTest : public MovesTest {
protected:
    static constexpr Vector2 kHigh{0.0f, 30.0f};

    // The two frames let the abilities initialise, so an always flying character is already in
    // flight when this returns.
    Ref<GameObject> SpawnFlyer(const std::function<void(CharacterFly&)>& configure = {}) {
        const Ref<GameObject> hero = SpawnMover(kHigh, {With<CharacterFly>("Fly", configure)});
        world.Step(2);
        return hero;
    }
    static bool FacingRight(const Ref<GameObject>& hero) {
        return hero->GetComponent<Character>()->IsFacingRight();
    }
};

TEST_F(FlyTest, HoldingTheButtonFliesAtTheInputTimesTheSpeedAndReleasingLandsBackInThePreviousState) {
    const Ref<GameObject> hero = SpawnFlyer();
    const Movements before = State(hero);
    input->movement = {1.0f, -0.5f};
    input->fly = ButtonStates::ButtonDown;
    // Only the first frame sees ButtonDown; the next two see ButtonPressed and so check that
    // holding keeps the flight going. The speed must be the same in each, for example 1 x 6 and
    // -0.5 x 6.
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        world.Step();
        EXPECT_EQ(State(hero), Movements::Flying);
        EXPECT_FALSE(Controller(hero)->GravityIsActive());
        EXPECT_EQ(Controller(hero)->Speed(), Vector2(6.0f, -3.0f));
    }
    EXPECT_TRUE(FacingRight(hero));
    input->movement = {-0.5f, 0.0f};
    world.Step();
    EXPECT_FALSE(FacingRight(hero));
    EXPECT_EQ(Controller(hero)->Speed(), Vector2(-3.0f, 0.0f));
    // The value is positive and below the scripted horizontal threshold of 0.1, so a facing taken
    // from the bare sign would turn right here.
    input->movement = {0.05f, 0.0f};  // inside the dead zone: the facing stays
    world.Step();
    EXPECT_FALSE(FacingRight(hero));

    input->fly = ButtonStates::ButtonUp;
    world.Step();
    EXPECT_TRUE(Controller(hero)->GravityIsActive());
    EXPECT_EQ(State(hero), before);
}

TEST_F(FlyTest, AnAlwaysFlyingCharacterFliesFromTheStartAndIgnoresTheButton) {
    const Ref<GameObject> hero = SpawnFlyer([](CharacterFly& fly) { fly.AlwaysFlying = true; });
    EXPECT_EQ(State(hero), Movements::Flying);
    EXPECT_FALSE(Controller(hero)->GravityIsActive());
    // A release would end an ordinary flight. The second frame then runs with the button Off.
    input->fly = ButtonStates::ButtonUp;
    world.Step(2);
    EXPECT_EQ(State(hero), Movements::Flying);
    EXPECT_FALSE(Controller(hero)->GravityIsActive());
}

TEST_F(FlyTest, ReleasingAfterARefusedStartLeavesTheOtherAbilityAlone) {
    const Ref<GameObject> hero = SpawnFlyer();
    // Another ability holds the character with gravity off, as a ladder or a grip does.
    Get<Character>(hero)->MovementState->ChangeState(Movements::Gripping);
    // Gravity is switched off by hand so that a release which wrongly ended a flight would show up
    // as gravity coming back on.
    Controller(hero)->GravityActive(false);
    input->fly = ButtonStates::ButtonDown;
    world.Step();
    EXPECT_EQ(State(hero), Movements::Gripping);
    input->fly = ButtonStates::ButtonUp;
    world.Step();
    EXPECT_EQ(State(hero), Movements::Gripping);
    EXPECT_FALSE(Controller(hero)->GravityIsActive());
}

TEST_F(FlyTest, TheMoveSettersFlyTheCharacterWithoutInput) {
    // Without an input manager, as for an enemy, nothing overwrites the moves.
    eng::Object::Destroy(input->gameObject());
    // The frame lets the destruction take effect before the hero is spawned. The fixture's input
    // must not be used after this point in the test.
    world.Step();
    const Ref<GameObject> hero = SpawnFlyer();
    const auto fly = Get<CharacterFly>(hero);
    fly->StartFlight();
    fly->SetHorizontalMove(-1.0f);
    fly->SetVerticalMove(1.0f);
    world.Step();
    EXPECT_EQ(Controller(hero)->Speed(), Vector2(-6.0f, 6.0f));
    EXPECT_FALSE(FacingRight(hero));
}

}  // namespace
}  // namespace character::test
