/*
 * Checks how a hero takes hold of a grip, follows it, lets go with a jump and falls when the grip
 * is destroyed. The grip waits far away until Touch moves it onto the hero, where entering its
 * trigger asks the hero's ability to start gripping. Grips are refused early in the run and for a
 * while after letting go, so the tests step time forward before a touch that should succeed.
 */
#include <gtest/gtest.h>

#include "character/abilities/CharacterGrip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "tests/character/abilities/AbilityFixture.h"

namespace character::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector2;
using eng::Vector3;

class GripTest : public AbilityTest {
protected:
    static constexpr float kStep = 1.0f / 64.0f;

    GripTest() {
        BuildFloor();
        grip = SpawnGrip({0.0f, -0.5f, 0.0f});
        hero = SpawnHero({.configure = [](GameObject& go) { go.AddComponent<CharacterGrip>(); }});
    }

    void BuildFloor() { floor = Box("Floor", {-20.0f, -1.0f}, {40.0f, 0.0f}); }

    // Takes the grip away for a frame, then puts it on the hero's head, so that the next physics step
    // reports a new touch.
    void Touch() {
        grip->transform()->SetPosition({-15.0f, 10.0f, 0.0f});
        world.Step();
        const Vector2 at = HeroPosition(hero);
        // The 0.5 added here cancels the grip's offset of -0.5, so the holding point is where the
        // hero already is.
        grip->transform()->SetPosition({at.x, at.y + 0.5f, 0.0f});
        world.Step();
    }

    Ref<GripStandIn> grip;
    Ref<GameObject> hero;
};

TEST_F(GripTest, HoldsTheCharacterOnTheMovingGripWithEveryJumpBack) {
    world.StepSeconds(0.5);  // past the first 0.3 s, which refuse every grip
    PressJump();
    world.Step(8);
    PressJump();
    world.Step(8);
    // Two of the three jumps are used up first, so the count of 3 expected while gripping can only
    // come from a refill.
    ASSERT_EQ(Jump(hero)->NumberOfJumpsLeft(), 1);

    Touch();
    ASSERT_EQ(State(hero), Movements::Gripping);
    const Ref<HeroController> controller = Controller(hero);
    for (int frame = 0; frame < 20; ++frame) {
        SCOPED_TRACE(frame);
        // The grip moves before the step, so the hero must catch up within the same frame. The
        // step of 1/64 is a power of two and adds without rounding here, which allows exact
        // comparison.
        const Vector3 at = grip->transform()->position() + Vector3(kStep, 0.0f, 0.0f);
        grip->transform()->SetPosition(at);
        world.Step();
        const Vector3 expected = at + Vector3(0.0f, -0.5f, 0.0f);
        EXPECT_EQ(hero->transform()->position().x, expected.x);
        EXPECT_EQ(hero->transform()->position().y, expected.y);
        EXPECT_FALSE(controller->GravityIsActive());
        EXPECT_EQ(controller->Speed(), Vector2::zero());
        EXPECT_EQ(Jump(hero)->NumberOfJumpsLeft(), 3);
        EXPECT_EQ(State(hero), Movements::Gripping);
    }
}

TEST_F(GripTest, AJumpLetsGoAndTheGripIsRefusedUntilTheBufferAfterTheNextStateHasPassed) {
    world.StepSeconds(0.5);
    Touch();
    ASSERT_EQ(State(hero), Movements::Gripping);

    PressJump();
    world.Step();
    EXPECT_EQ(State(hero), Movements::Jumping);
    EXPECT_TRUE(Controller(hero)->GravityIsActive());
    EXPECT_EQ(Launches(hero), 1);

    // A touch while still in the jump that let go.
    world.Step(4);
    // The initial 0.3 s are long over, so what refuses this touch is the jump that let go.
    Touch();
    EXPECT_EQ(State(hero), Movements::Jumping);

    // Landing changes the state again; the buffer runs from then.
    ASSERT_TRUE(world.StepUntil([&] { return State(hero) == Movements::Idle; }, 200));
    const float landed = eng::Time::time();
    Touch();
    EXPECT_EQ(State(hero), Movements::Idle);
    // Touch takes two frames, about 0.03 s, so this attempt falls inside the 0.3 s counted from
    // the landing.
    ASSERT_LT(eng::Time::time() - landed, 0.3f);

    world.StepSeconds(0.3);
    Touch();
    EXPECT_EQ(State(hero), Movements::Gripping);
}

TEST_F(GripTest, ATouchInTheRunsFirstBufferDoesNotGrip) {
    world.Step(2);
    Touch();
    // Confirms that the touch really fell within the first 0.3 s, since a later one would not test
    // the early refusal.
    ASSERT_LT(eng::Time::time(), 0.3f);
    EXPECT_NE(State(hero), Movements::Gripping);
}

TEST_F(GripTest, AGripThatIsGoneLetsTheCharacterFall) {
    world.StepSeconds(0.5);
    PressJump();
    world.Step(10);
    Touch();
    ASSERT_EQ(State(hero), Movements::Gripping);
    // The grip disappears while it holds the hero. The next step must notice this, switch gravity
    // back on and start the fall.
    eng::Object::DestroyImmediate(grip->gameObject());
    world.Step();
    EXPECT_EQ(State(hero), Movements::Falling);
    EXPECT_TRUE(Controller(hero)->GravityIsActive());
    const float y = HeroPosition(hero).y;
    world.Step(5);
    EXPECT_LT(HeroPosition(hero).y, y);
}

}  // namespace
}  // namespace character::test
