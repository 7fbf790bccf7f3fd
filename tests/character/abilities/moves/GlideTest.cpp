/*
 * Checks when a glide starts, how it limits the fall and what ends or refuses it. The fixture
 * registers an upgrade source with the glide unlocked and spawns heroes high up with no jumps
 * left, so a glide is allowed unless a test changes one condition. Tests either press the glide
 * button and step, or call StartGlide directly when a condition must hold at that very moment.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "character/Water.h"
#include "character/abilities/CharacterGlide.h"
#include "character/abilities/CharacterJump.h"
#include "character/abilities/CharacterSwim.h"
#include "character/abilities/CharacterWalljump.h"
#include "character/services/UpgradeValues.h"
#include "tests/character/abilities/moves/MovesFixture.h"

namespace character::test {
namespace {

using eng::GameObject;
using eng::Ref;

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
    // The registration outlives the fixture object, so it is cleared here; otherwise the next test
    // would start with a reference to this test's upgrades.
    ~GlideTest() override { UpgradeValues::Register(nullptr); }

    /// A glider with the jump, the glide and then the `extra` abilities.
    Ref<GameObject> SpawnGlider(const std::vector<Adder>& extra = {}) {
        std::vector<Adder> abilities = {WithJump(), With<CharacterGlide>("Glide")};
        abilities.insert(abilities.end(), extra.begin(), extra.end());
        const Ref<GameObject> hero = SpawnMover(kHigh, abilities);
        world.Step(2);
        // Done after the two frames in which the abilities initialise, so that nothing set there
        // replaces the zero.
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
        // The speed is put back to 0.1 in each frame and one frame of gravity, 30 / 64 = 0.46875,
        // is then taken off. That gives -0.36875 every time, where a free fall would keep gaining
        // speed.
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
    // The button stays held, so it is the landing and not a release that ends the glide.
    input->glide = ButtonStates::ButtonPressed;
    // At roughly 0.37 units per second the descent takes several seconds, hence the high frame
    // limit.
    ASSERT_TRUE(StepUntil([&] { return Controller(hero)->State().IsGrounded(); }, 400));
    // The controller moves after the character in a frame, so the abilities can react to the
    // landing only in the next one.
    world.Step();
    EXPECT_NE(State(hero), Movements::Gliding);
}

TEST_F(GlideTest, AGlideIsRefusedWhenLockedWithJumpsLeftInWaterOrInAnotherMove) {
    const struct {
        const char* name;
        std::function<void(const Ref<GameObject>&)> setUp;
        std::vector<Adder> extra = {};
    } rows[] = {
        {"locked", [this](const Ref<GameObject>&) { upgrades->glideUnlocked = false; }},
        {"jumps left",
         [](const Ref<GameObject>& hero) { Get<CharacterJump>(hero)->SetNumberOfJumpsLeft(1); }},
        {"jump this frame",
         [](const Ref<GameObject>& hero) { Get<CharacterJump>(hero)->SetJumpStartedThisFrame(true); }},
        {"in water",
         [](const Ref<GameObject>& hero) { Get<CharacterSwim>(hero)->SetInWater(true); },
         {With<CharacterSwim>("Swim")}},
        {"dashing",
         [](const Ref<GameObject>& hero) {
             // Only the state is set; the hero has no dash ability that could change it again.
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
        // The row for the locked glide changes the shared upgrades, so every row starts by
        // unlocking it again.
        upgrades->glideUnlocked = true;
        const Ref<GameObject> hero = SpawnGlider(row.extra);
        // Must follow the spawn, which sets the jumps left to 0 and would undo the row that needs
        // 1.
        if (row.setUp) row.setUp(hero);
        // Called without a step in between, because a frame could lower a flag such as the jump
        // started in this frame before the glide looks at it.
        Get<CharacterGlide>(hero)->StartGlide();
        EXPECT_NE(State(hero), Movements::Gliding);
        // The hero is removed and a frame passes, so that the next row begins with its own hero
        // alone.
        eng::Object::Destroy(hero);
        world.Step();
    }
}

// The swim ability the water zone tells: a glider entering water stops gliding and falls under plain
// gravity, and cannot start again while it is in the water; out of it, the same press glides.
TEST_F(GlideTest, WaterEndsAGlideAndRefusesOneUntilTheCharacterLeavesIt) {
    const Ref<GameObject> hero = SpawnGlider({With<CharacterSwim>("Swim")});
    input->glide = ButtonStates::ButtonDown;
    world.Step();
    input->glide = ButtonStates::ButtonPressed;
    world.Step();
    ASSERT_EQ(State(hero), Movements::Gliding);

    // Registered before the pool is spawned so that the warning is expected when it comes; Verify
    // at the end checks that it did.
    world.log().Expect(eng::LogType::Warning, "has no target mixer");
    const Ref<GameObject> pool = world.Spawn("Pool", [](GameObject& go) {
        go.transform()->SetPosition({0.0f, 30.0f, 0.0f});
        const auto box = go.AddComponent<eng::BoxCollider2D>();
        // Centred on y 30, the box spans y 27 to 33 and so encloses the hero, which has fallen
        // only a little from that height.
        box->SetSize({6.0f, 6.0f});
        box->SetIsTrigger(true);
        go.AddComponent<Water>();
    });
    ASSERT_TRUE(StepUntil([&] { return Get<CharacterSwim>(hero)->InWater(); }, 4));
    world.Step(2);
    EXPECT_NE(State(hero), Movements::Gliding);
    // Two frames of gravity without the glide's hold.
    const float held = 0.1f - 30.0f / 64.0f;
    const float before = Controller(hero)->Speed().y;
    // The limit is about -0.57. A glide still holding would read -0.36875, while a single frame of
    // gravity on top of that already gives -0.8375.
    EXPECT_LT(before, held - 0.2f);
    world.Step();
    EXPECT_NEAR(Controller(hero)->Speed().y, before - 30.0f / 64.0f, 1e-3f);

    // A full release and a new press are needed to try a fresh start in the water; the count of
    // one start sound below belongs to the first glide.
    input->glide = ButtonStates::ButtonUp;
    world.Step();
    input->glide = ButtonStates::ButtonDown;
    world.Step();
    EXPECT_NE(State(hero), Movements::Gliding);
    EXPECT_EQ(Count("GlideStart"), 1);

    input->glide = ButtonStates::ButtonPressed;
    pool->GetComponent<eng::Collider2D>()->SetEnabled(false);
    // No frame has passed since the collider was disabled, so the swim ability must learn of the
    // exit at once.
    ASSERT_FALSE(Get<CharacterSwim>(hero)->InWater());
    // Sets the count to 0 whatever the swim did to it, since a jump left would refuse the glide
    // for another reason.
    Get<CharacterJump>(hero)->SetNumberOfJumpsLeft(0);
    input->glide = ButtonStates::ButtonDown;
    world.Step();
    EXPECT_EQ(State(hero), Movements::Gliding);
    EXPECT_TRUE(world.log().Verify());
}

// In the frame of a wall jump the glide is refused even when it ignores the jumps left; from the next
// input pass, when the flag is down, the same character glides.
TEST_F(GlideTest, AGlideIsRefusedInTheFrameOfAWallJumpOnly) {
    const Ref<GameObject> hero = SpawnGlider({With<CharacterWalljump>("WallJump")});
    // Takes the jump count out of the decision, so that the refusal below can only come from the
    // wall jump.
    Get<CharacterGlide>(hero)->GlideOnlyWithoutJumpsLeft = false;
    // Puts the hero in the clinging state from which the wall jump is made, without needing a real
    // wall.
    Get<Character>(hero)->MovementState->ChangeState(Movements::WallClinging);
    const auto wallJump = Get<CharacterWalljump>(hero);
    wallJump->Walljump();
    ASSERT_TRUE(wallJump->WallJumpHappenedThisFrame());
    ASSERT_EQ(State(hero), Movements::WallJumping);

    Get<CharacterGlide>(hero)->StartGlide();
    EXPECT_EQ(State(hero), Movements::WallJumping);
    EXPECT_EQ(Count("GlideStart"), 0);

    world.Step();
    ASSERT_FALSE(wallJump->WallJumpHappenedThisFrame());
    // Rules out a landing in that frame, which would end a glide for a reason of its own.
    ASSERT_FALSE(Controller(hero)->State().IsGrounded());
    Get<CharacterGlide>(hero)->StartGlide();
    EXPECT_EQ(State(hero), Movements::Gliding);
}

}  // namespace
}  // namespace character::test
