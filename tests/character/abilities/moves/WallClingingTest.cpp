/*
 * Drops or jumps a character against a wall on its right and checks, step by step, when clinging
 * starts, how it slows the fall and what ends it. SpawnClimber gives the character its cling and
 * wall jump abilities, ClingTo holds the direction until the state is WallClinging, and the tests
 * go on from there by changing the input. Results are read from the movement state, the
 * controller's speed and FallSlowFactor, and the counted sounds. Held input and recorded sounds
 * outlive a single character, so tests that spawn several set the direction again and, where they
 * count from zero, clear the sounds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "character/WallClingingOverride.h"
#include "character/abilities/CharacterWallclinging.h"
#include "character/abilities/CharacterWalljump.h"
#include "tests/character/abilities/moves/MovesFixture.h"

namespace character::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector2;

/// The wall jump, keeping the controller's speed right after each wall jump.
class ProbedWalljump : public CharacterWalljump {
    ENG_COMPONENT(ProbedWalljump, CharacterWalljump)
public:
    std::optional<Vector2> speedAfterWallJump;
    void Walljump() override {
        // Read before the base call, because a wall jump changes the state to WallJumping. Calls
        // made while not clinging leave the stored speed as it was.
        const bool clinging = _movement->CurrentState() == Movements::WallClinging;
        CharacterWalljump::Walljump();
        if (clinging) speedAfterWallJump = _controller->Speed();
    }
};

// A wall on the right whose left face is at x 3, from the floor up to y 20.
class WallClingingTest : public MovesTest {
protected:
    // Places the jump ability before or after the two wall abilities, or leaves it out, so a test
    // can show that the result doesn't depend on component order.
    enum class Order { JumpFirst, WallJumpFirst, NoJump };

    Ref<GameObject> SpawnClimber(Order order = Order::JumpFirst, Vector2 position = {2.0f, 6.0f}) {
        std::vector<Adder> abilities;
        if (order == Order::JumpFirst) abilities.push_back(WithJump());
        abilities.push_back(With<CharacterWallclinging>("Cling"));
        abilities.push_back(With<ProbedWalljump>("WallJump"));
        if (order == Order::WallJumpFirst) abilities.push_back(WithJump());
        return SpawnMover(position, abilities);
    }

    Ref<GameObject> AddWall(const std::function<void(GameObject&)>& build = {}) {
        return Box("Wall", {3.0f, 0.0f}, {4.0f, 20.0f}, PlatformLayers::Platforms, build);
    }

    /// Falls against the wall with the direction held until clinging; false when it never clings.
    bool ClingTo(const Ref<GameObject>& hero) {
        input->movement = {1.0f, 0.0f};
        return StepUntil([&] { return State(hero) == Movements::WallClinging; }, 200);
    }
};

TEST_F(WallClingingTest, FallingAgainstTheWallClingsAndSlowsEveryGravityStep) {
    AddWall();
    const Ref<GameObject> hero = SpawnClimber();
    ASSERT_TRUE(ClingTo(hero));
    EXPECT_LT(Controller(hero)->Speed().y, 0.0f);
    EXPECT_EQ(Count("ClingStart"), 1);
    EXPECT_EQ(Count("Cling"), 1);

    const ControllerParameters& parameters = Controller(hero)->Parameters();
    for (int frame = 0; frame < 20; ++frame) {
        const float before = Controller(hero)->Speed().y;
        world.Step();
        ASSERT_EQ(State(hero), Movements::WallClinging) << frame;
        // The fall multiplier counts only when the step begins with a downward speed. A step lasts
        // 1/64 s, and the slow factor scales the whole new speed, not just the gain. With 0.6 the
        // fall therefore settles at 0.6 / (1 - 0.6) = 1.5 times one step's gravity gain instead of
        // growing.
        const float gravity = parameters.Gravity * (before < 0.0f ? parameters.FallMultiplier : 1.0f);
        EXPECT_NEAR(Controller(hero)->Speed().y, (before + gravity / 64.0f) * 0.6f, 1e-3f) << frame;
    }
    // Twenty more clinging frames must not start either sound again.
    EXPECT_EQ(Count("ClingStart"), 1);
    EXPECT_EQ(Count("Cling"), 1);
}

TEST_F(WallClingingTest, RisingAgainstTheWallClingsFromTheFirstFallingFrame) {
    AddWall();
    const Ref<GameObject> hero = SpawnClimber(Order::JumpFirst, {2.0f, 0.5f});
    input->movement = {1.0f, 0.0f};
    world.Step(10);
    ASSERT_TRUE(Controller(hero)->State().IsCollidingRight);
    PressJump();
    bool sawRising = false;
    for (int frame = 0; frame < 100; ++frame) {
        // Speed and grounding are sampled before the step, since the ability decides from what the
        // previous step left behind. A speed of exactly 0 still counts as not falling.
        const float before = Controller(hero)->Speed().y;
        const bool airborne = !Controller(hero)->State().IsGrounded();
        world.Step();
        if (airborne && before >= 0.0f) {
            sawRising = true;
            ASSERT_NE(State(hero), Movements::WallClinging) << frame;
        }
        if (airborne && before < 0.0f) {
            EXPECT_EQ(State(hero), Movements::WallClinging) << frame;
            break;
        }
    }
    // Without this the test could pass on a jump that never left the floor.
    EXPECT_TRUE(sawRising);
}

struct WallCase {
    const char* name;
    bool hasOverride;
    bool canCling;
    float overrideFactor;
    bool clings;
    // The FallSlowFactor expected on the controller; 0 is what it holds while nothing clings.
    float slowFactor;
};

TEST_F(WallClingingTest, TheWallsOverrideDecidesTheFactorOrForbidsClinging) {
    // The first row's override values go unused, as no override is added. Factor 1 still clings
    // but leaves the fall unslowed, and the forbidden row's 0.3 must not reach the controller.
    const WallCase cases[] = {
        {"no override", false, true, 0.0f, true, 0.6f},
        {"factor 1", true, true, 1.0f, true, 1.0f},
        {"forbidden", true, false, 0.3f, false, 0.0f},
    };
    float y = 0.0f;
    for (const WallCase& row : cases) {
        SCOPED_TRACE(row.name);
        const Ref<GameObject> wall =
            Box("Wall", {3.0f, y}, {4.0f, y + 20.0f}, PlatformLayers::Platforms, [&](GameObject& go) {
                if (!row.hasOverride) return;
                const auto override = go.AddComponent<WallClingingOverride>();
                override->CanWallClingToThis = row.canCling;
                override->WallClingingSlowFactor = row.overrideFactor;
            });
        sounds->voices.clear();
        const Ref<GameObject> hero = SpawnClimber(Order::JumpFirst, {2.0f, y + 10.0f});
        input->movement = {1.0f, 0.0f};
        bool clung = false;
        for (int frame = 0; frame < 40 && !clung; ++frame) {
            world.Step();
            clung = State(hero) == Movements::WallClinging;
        }
        // Proves that the wall was touched, so a missing cling in the forbidden row comes from the
        // override and not from a miss.
        ASSERT_TRUE(Controller(hero)->State().IsCollidingRight);
        EXPECT_EQ(clung, row.clings);
        EXPECT_FLOAT_EQ(Controller(hero)->FallSlowFactor(), row.slowFactor);
        EXPECT_EQ(Count("ClingStart"), row.clings ? 1 : 0);
        EXPECT_EQ(Count("Cling"), row.clings ? 1 : 0);
        eng::Object::Destroy(hero);
        eng::Object::Destroy(wall);
        world.Step();
        y += 100.0f;
    }
}

TEST_F(WallClingingTest, LettingGoOrLandingEndsTheClingingInThatFrame) {
    AddWall();
    {
        const Ref<GameObject> hero = SpawnClimber();
        ASSERT_TRUE(ClingTo(hero));
        // A slight push of 0.05 towards the wall already counts as letting go.
        input->movement = {0.05f, 0.0f};
        world.Step();
        EXPECT_EQ(State(hero), Movements::Idle);
        EXPECT_FLOAT_EQ(Controller(hero)->FallSlowFactor(), 0.0f);
        EXPECT_EQ(Count("ClingStop"), 1);
        eng::Object::Destroy(hero);
        world.Step();
    }
    // Low enough to reach the floor while the direction is still held, so landing ends this cling.
    const Ref<GameObject> hero = SpawnClimber(Order::JumpFirst, {2.0f, 1.5f});
    ASSERT_TRUE(ClingTo(hero));
    ASSERT_TRUE(StepUntil([&] { return Controller(hero)->State().IsGrounded(); }, 200));
    // The landing step ends the frame; the next passes see the character grounded.
    world.Step();
    EXPECT_NE(State(hero), Movements::WallClinging);
    EXPECT_FLOAT_EQ(Controller(hero)->FallSlowFactor(), 0.0f);
}

TEST_F(WallClingingTest, AJumpPressWhileClingingWallJumpsOnceInEitherComponentOrder) {
    AddWall();
    for (const Order order : {Order::JumpFirst, Order::WallJumpFirst}) {
        SCOPED_TRACE(order == Order::JumpFirst ? "jump first" : "wall jump first");
        sounds->voices.clear();
        const Ref<GameObject> hero = SpawnClimber(order);
        ASSERT_TRUE(ClingTo(hero));
        const int jumpsLeft = Jump(hero)->NumberOfJumpsLeft();
        const int launches = Launches(hero);
        // Fixes the falling speed, so the launch can be checked exactly: sqrt(240) is about 15.49,
        // and -1.2 + 15.49 gives about 14.29 upwards. The probe reads it inside the wall jump,
        // before that step's gravity.
        Controller(hero)->SetForce({0.0f, -1.2f});
        PressJump();
        world.Step();

        const auto wallJump = Get<ProbedWalljump>(hero);
        ASSERT_TRUE(wallJump->speedAfterWallJump.has_value());
        EXPECT_VEC2_NEAR(*wallJump->speedAfterWallJump, Vector2(-10.0f, -1.2f + std::sqrt(240.0f)), 1e-4f);
        EXPECT_EQ(State(hero), Movements::WallJumping);
        EXPECT_EQ(Jump(hero)->NumberOfJumpsLeft(), jumpsLeft - 1);
        // The wall jump uses up one jump, yet the launch count stays put: the same press must not
        // also set off an ordinary jump.
        EXPECT_EQ(Launches(hero), launches);
        EXPECT_EQ(Count("WallJumpStart"), 1);
        EXPECT_TRUE(wallJump->WallJumpHappenedThisFrame());
        EXPECT_FLOAT_EQ(Controller(hero)->FallSlowFactor(), 0.0f);
        world.Step();
        EXPECT_FALSE(wallJump->WallJumpHappenedThisFrame());
        EXPECT_EQ(Launches(hero), launches);
        eng::Object::Destroy(hero);
        world.Step();
    }
}

TEST_F(WallClingingTest, WithoutAJumpAbilityTheWallJumpStillHappensWithoutSoundOrCount) {
    AddWall();
    const Ref<GameObject> hero = SpawnClimber(Order::NoJump);
    ASSERT_TRUE(ClingTo(hero));
    PressJump();
    world.Step();
    EXPECT_EQ(State(hero), Movements::WallJumping);
    EXPECT_TRUE(Get<ProbedWalljump>(hero)->speedAfterWallJump.has_value());
    // The wall jump ability is present, but its start sound is not heard without a jump ability
    // beside it.
    EXPECT_EQ(Count("WallJumpStart"), 0);
}

}  // namespace
}  // namespace character::test
