#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "character/abilities/CharacterGlide.h"
#include "character/abilities/CharacterJump.h"
#include "character/services/UpgradeValues.h"
#include "tests/character/abilities/moves/MovesFixture.h"

namespace character::test {
namespace {

using eng::GameObject;
using eng::Ref;

/// A glide whose character is in water.
class WetGlide : public CharacterGlide {
    ENG_COMPONENT(WetGlide, CharacterGlide)
protected:
    bool InWater() const override { return true; }
};

// Gliders start high above the floor with no jumps left.
class GlideTest : public MovesTest {
protected:
    static constexpr eng::Vector2 kHigh{0.0f, 30.0f};

    GlideTest() {
        upgrades = world.Spawn("Upgrades", [](GameObject& go) { go.AddComponent<FakeUpgradeValues>(); })
                       ->GetComponent<FakeUpgradeValues>();
        upgrades->glideUnlocked = true;
        UpgradeValues::Register(Ref<IUpgradeValues>(upgrades.Get()));
    }
    ~GlideTest() override { UpgradeValues::Register(nullptr); }

    template <class T = CharacterGlide>
    Ref<GameObject> SpawnGlider() {
        const Ref<GameObject> hero = SpawnMover(kHigh, {WithJump(), With<T>("Glide")});
        world.Step(2);
        Get<CharacterJump>(hero)->SetNumberOfJumpsLeft(0);
        return hero;
    }

    Ref<FakeUpgradeValues> upgrades;
};

TEST_F(GlideTest, AnUnlockedGlideHoldsTheFallSlowUntilReleased) {
    const Ref<GameObject> hero = SpawnGlider();
    input->glide = ButtonStates::ButtonDown;
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        world.Step();
        EXPECT_EQ(State(hero), Movements::Gliding);
        EXPECT_NEAR(Controller(hero)->Speed().y, 0.1f - 30.0f / 64.0f, 1e-4f);
    }
    input->glide = ButtonStates::ButtonUp;
    world.Step();
    EXPECT_NE(State(hero), Movements::Gliding);
}

TEST_F(GlideTest, LandingEndsAGlide) {
    const Ref<GameObject> hero = SpawnMover({0.0f, 2.0f}, {WithJump(), With<CharacterGlide>("Glide")});
    world.Step(2);
    Get<CharacterJump>(hero)->SetNumberOfJumpsLeft(0);
    input->glide = ButtonStates::ButtonDown;
    world.Step();
    ASSERT_EQ(State(hero), Movements::Gliding);
    input->glide = ButtonStates::ButtonPressed;
    ASSERT_TRUE(StepUntil([&] { return Controller(hero)->State().IsGrounded(); }, 400));
    world.Step();
    EXPECT_NE(State(hero), Movements::Gliding);
}

TEST_F(GlideTest, AGlideIsRefusedWhenLockedWithJumpsLeftInWaterOrInAnotherMove) {
    const struct {
        const char* name;
        std::function<void(const Ref<GameObject>&)> setUp;
        bool wet = false;
    } rows[] = {
        {"locked", [this](const Ref<GameObject>&) { upgrades->glideUnlocked = false; }},
        {"jumps left",
         [](const Ref<GameObject>& hero) { Get<CharacterJump>(hero)->SetNumberOfJumpsLeft(1); }},
        {"jump this frame",
         [](const Ref<GameObject>& hero) { Get<CharacterJump>(hero)->SetJumpStartedThisFrame(true); }},
        {"in water", {}, true},
        {"dashing",
         [](const Ref<GameObject>& hero) {
             Get<Character>(hero)->MovementState->ChangeState(Movements::Dashing);
         }},
        {"wall clinging",
         [](const Ref<GameObject>& hero) {
             Get<Character>(hero)->MovementState->ChangeState(Movements::WallClinging);
         }},
        {"gripping",
         [](const Ref<GameObject>& hero) {
             Get<Character>(hero)->MovementState->ChangeState(Movements::Gripping);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        upgrades->glideUnlocked = true;
        const Ref<GameObject> hero = row.wet ? SpawnGlider<WetGlide>() : SpawnGlider();
        if (row.setUp) row.setUp(hero);
        Get<CharacterGlide>(hero)->StartGlide();
        EXPECT_NE(State(hero), Movements::Gliding);
        eng::Object::Destroy(hero);
        world.Step();
    }
}

}  // namespace
}  // namespace character::test
