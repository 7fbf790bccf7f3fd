/*
 * Tests wall clinging and wall jumping with climbers that are pushed to the right against one tall
 * wall. A recipe sets up each climber, the held direction brings it to the wall, and the tests
 * then read its movement state, remaining jumps and sound counts. Speeds around a wall jump come
 * from a probe subclass that samples the controller just before and just after the base class does
 * its work. The held input and the world are shared by all climbers in a test, so one step moves
 * every one of them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "character/PlatformLayers.h"
#include "game/components/GameWallAbilities.h"
#include "tests/character/abilities/moves/MovesFixture.h"

namespace {

using character::test::MovesTest;
using eng::GameObject;
using eng::Ref;
using eng::Vector2;
using Movements = character::CharacterStates::MovementStates;

/// The game's wall jump, keeping the controller's speed around each wall jump it performs.
class ProbedGameWallJump : public game::GameWallJump {
    ENG_COMPONENT(ProbedGameWallJump, game::GameWallJump)
public:
    // Both values stay empty until a wall jump has really been performed, so has_value() tells a
    // jump that happened from a call that was turned down. A later wall jump overwrites them.
    std::optional<Vector2> before;
    std::optional<Vector2> after;
    void Walljump() override {
        // Sampled inside the call, so the difference between the two speeds is what the wall jump
        // itself adds, without gravity or other changes made during the frame.
        const Vector2 speed = _controller->Speed();
        game::GameWallJump::Walljump();
        // The base class leaves this flag unset when it refuses the jump; the speeds are then not
        // recorded.
        if (_wallJumpHappenedThisFrame) {
            before = speed;
            after = _controller->Speed();
        }
    }
};

// A wall on the right whose left face is at x 3, from the floor (top y 0) up to y 20.
class GameWallTest : public MovesTest {
protected:
    // The defaults place the climber a little left of the wall face and well above the floor, so
    // it can touch the wall while falling. With a threshold of 0 only a downward speed lets it
    // cling.
    struct Recipe {
        bool withJump = true;
        int numberOfJumps = 3;
        float clingSpeedThreshold = 0.0f;
        float slowFactor = 0.6f;
        bool spendsJump = false;
        Vector2 position{2.0f, 6.0f};
    };

    GameWallTest() { Box("Wall", {3.0f, 0.0f}, {4.0f, 20.0f}, character::PlatformLayers::Platforms); }

    // Builds a climber with clinging and the probed wall jump, and with the ordinary jump only
    // when the recipe asks for it. The setup lambdas capture the number or the recipe by value, so
    // they do not depend on the caller's recipe staying alive.
    Ref<GameObject> SpawnClimber(const Recipe& recipe) {
        std::vector<Adder> abilities;
        if (recipe.withJump) {
            abilities.push_back(WithJump());
            abilities.push_back([n = recipe.numberOfJumps](GameObject& go) {
                go.GetComponent<character::CharacterJump>()->NumberOfJumps = n;
            });
        }
        abilities.push_back(With<game::GameWallClinging>("Cling", [recipe](game::GameWallClinging& cling) {
            cling.clingSpeedThreshold = recipe.clingSpeedThreshold;
            cling.WallClingingSlowFactor = recipe.slowFactor;
        }));
        abilities.push_back(With<ProbedGameWallJump>(
            "WallJump", [recipe](ProbedGameWallJump& jump) { jump.spendsJump = recipe.spendsJump; }));
        return SpawnMover(recipe.position, abilities);
    }

    /// Falls against the wall with the direction held until clinging.
    bool ClingTo(const Ref<GameObject>& hero) {
        // The direction stays held after this returns, which keeps the climber clinging in later
        // steps until a test changes the input. The wait is limited to 200 steps, so callers must
        // assert the result.
        input->movement = {1.0f, 0.0f};
        return StepUntil([&] { return State(hero) == Movements::WallClinging; }, 200);
    }
    static Ref<game::GameWallClinging> Cling(const Ref<GameObject>& hero) {
        return hero->GetComponent<game::GameWallClinging>();
    }
};

TEST_F(GameWallTest, ClingingNeedsAVerticalSpeedBelowTheThreshold) {
    struct Case {
        float threshold;
        float verticalSpeed;
        bool clings;
    };
    // The comparison is strict: with a threshold of 2, a speed of 1.5 clings while exactly 2.0
    // does not. With a threshold of 0, rising at 1.5 is refused and falling at 1 is accepted.
    const Case cases[] = {
        {0.0f, 1.5f, false}, {0.0f, -1.0f, true}, {2.0f, 1.5f, true},
        {2.0f, 2.0f, false}, {2.0f, 2.5f, false},
    };
    // No gravity and no slowing: the speed set before each frame is the speed the ability reads. One
    // climber per case, side by side up the wall.
    std::vector<Ref<GameObject>> heroes;
    float y = 6.0f;
    for (const Case& row : cases) {
        Recipe recipe;
        recipe.clingSpeedThreshold = row.threshold;
        recipe.slowFactor = 1.0f;
        // Starts almost at the wall so that contact comes within the few frames stepped. Starting
        // heights run from 6 to 14 in steps of 2, which keeps the climbers apart and below the
        // wall's top at 20.
        recipe.position = {2.45f, y};
        heroes.push_back(SpawnClimber(recipe));
        Controller(heroes.back())->DefaultParameters.Gravity = 0.0f;
        y += 2.0f;
    }
    input->movement = {1.0f, 0.0f};
    std::vector<bool> clung(heroes.size(), false);
    for (int frame = 0; frame < 10; ++frame) {
        // Every climber gets its speed again before the shared step, since a single frame may
        // change it.
        for (std::size_t i = 0; i < heroes.size(); ++i)
            Controller(heroes[i])->SetVerticalForce(cases[i].verticalSpeed);
        world.Step();
        for (std::size_t i = 0; i < heroes.size(); ++i) {
            // Remembers a cling in any frame, so a short one that ends before the last frame still
            // fails a case that expects none.
            if (State(heroes[i]) == Movements::WallClinging) clung[i] = true;
        }
    }
    for (std::size_t i = 0; i < heroes.size(); ++i) {
        const Case& row = cases[i];
        SCOPED_TRACE(testing::Message() << "threshold " << row.threshold << ", speed " << row.verticalSpeed);
        // Those that do not cling were pushing against the wall all along.
        if (!row.clings) {
            // Without this check, a climber that never reached the wall would pass as one that
            // refused to cling.
            EXPECT_TRUE(Controller(heroes[i])->State().IsCollidingRight);
        }
        EXPECT_EQ(clung[i], row.clings);
        EXPECT_EQ(State(heroes[i]) == Movements::WallClinging, row.clings);
    }
}

TEST_F(GameWallTest, ReachingTheThresholdWhileClingingEndsIt) {
    Recipe recipe;
    recipe.clingSpeedThreshold = 2.0f;
    recipe.slowFactor = 1.0f;
    recipe.position = {2.45f, 6.0f};
    const Ref<GameObject> hero = SpawnClimber(recipe);
    Controller(hero)->DefaultParameters.Gravity = 0.0f;
    input->movement = {1.0f, 0.0f};
    // Holds the speed at 1.5, below the threshold of 2, long enough for the cling to begin.
    for (int frame = 0; frame < 5; ++frame) {
        Controller(hero)->SetVerticalForce(1.5f);
        world.Step();
    }
    ASSERT_EQ(State(hero), Movements::WallClinging);
    // 1.9 is still below 2, so the cling survives; the next step uses exactly 2.0 and ends it.
    // Together they fix the limit from both sides.
    Controller(hero)->SetVerticalForce(1.9f);
    world.Step();
    EXPECT_EQ(State(hero), Movements::WallClinging);
    Controller(hero)->SetVerticalForce(2.0f);
    world.Step();
    EXPECT_EQ(State(hero), Movements::Idle);
    // Ending the cling must also clear the slowing it put on the controller, or the character
    // would keep falling under it.
    EXPECT_FLOAT_EQ(Controller(hero)->FallSlowFactor(), 0.0f);
    EXPECT_EQ(Count("ClingStop"), 1);
}

TEST_F(GameWallTest, SlidingOffTheWallGivesAllJumpsBack) {
    Recipe recipe;
    recipe.numberOfJumps = 2;
    const Ref<GameObject> hero = SpawnClimber(recipe);
    ASSERT_TRUE(ClingTo(hero));
    // Emptied during the cling, so that a full count later can only come from leaving the wall.
    // The step that follows shows that clinging alone gives nothing back.
    Jump(hero)->SetNumberOfJumpsLeft(0);
    world.Step();
    EXPECT_EQ(Jump(hero)->NumberOfJumpsLeft(), 0) << "still clinging";
    // Letting go of the direction ends the cling, and the same step restores the count from 0 to
    // the ability's 2.
    input->movement = {0.0f, 0.0f};
    world.Step();
    ASSERT_EQ(State(hero), Movements::Idle);
    EXPECT_EQ(Jump(hero)->NumberOfJumpsLeft(), 2);
}

TEST_F(GameWallTest, AWallJumpOnTheGroundDoesNothing) {
    const Ref<GameObject> hero = SpawnClimber({.position = {2.4f, 0.5f}});
    input->movement = {1.0f, 0.0f};
    world.Step(30);
    ASSERT_TRUE(Controller(hero)->State().IsGrounded());
    ASSERT_TRUE(Controller(hero)->State().IsCollidingRight);
    // The climber stands on the floor and touches the wall, so the clinging state is forced. That
    // leaves ground contact as the reason for the refusal, and the unchanged state afterwards
    // shows that the call stopped early.
    hero->GetComponent<character::Character>()->MovementState->ChangeState(Movements::WallClinging);
    const int jumpsLeft = Jump(hero)->NumberOfJumpsLeft();
    hero->GetComponent<ProbedGameWallJump>()->Walljump();
    EXPECT_EQ(State(hero), Movements::WallClinging);
    EXPECT_EQ(Jump(hero)->NumberOfJumpsLeft(), jumpsLeft);
    EXPECT_FALSE(hero->GetComponent<ProbedGameWallJump>()->WallJumpHappenedThisFrame());
    EXPECT_FALSE(hero->GetComponent<ProbedGameWallJump>()->after.has_value());
    EXPECT_EQ(Count("WallJumpStart"), 0);
}

TEST_F(GameWallTest, AWallJumpSpendsAJumpOnlyWhenAskedAndThrowsAwayFromTheWall) {
    for (const bool spends : {false, true}) {
        SCOPED_TRACE(spends ? "spends a jump" : "keeps the jumps");
        // Both passes run in one fixture and each expects exactly one start sound, so the recorded
        // voices are emptied first.
        sounds->voices.clear();
        Recipe recipe;
        recipe.numberOfJumps = 2;
        recipe.spendsJump = spends;
        const Ref<GameObject> hero = SpawnClimber(recipe);
        ASSERT_TRUE(ClingTo(hero));
        // Sets a known count just before the press: 2 becomes 1 when the wall jump spends a jump
        // and stays 2 when it does not.
        Jump(hero)->SetNumberOfJumpsLeft(2);
        PressJump();
        world.Step();
        const auto wallJump = hero->GetComponent<ProbedGameWallJump>();
        ASSERT_TRUE(wallJump->after.has_value());
        const Vector2 gain = *wallJump->after - *wallJump->before;
        // The wall is on the right, so being thrown away from it means a negative horizontal gain.
        EXPECT_NEAR(gain.x, -10.0f, 1e-4f);
        EXPECT_NEAR(gain.y, 15.491933f, 1e-4f);
        EXPECT_EQ(Jump(hero)->NumberOfJumpsLeft(), spends ? 1 : 2);
        EXPECT_EQ(State(hero), Movements::WallJumping);
        EXPECT_EQ(Count("WallJumpStart"), 1);
        // Releasing the button lets the second pass make a fresh press, and the step after the
        // destruction clears the old climber before another spawns in the same place.
        ReleaseJump();
        eng::Object::Destroy(hero);
        world.Step();
    }
}

TEST_F(GameWallTest, AWallJumpWithoutAJumpAbilityStillThrowsTheCharacter) {
    const Ref<GameObject> hero = SpawnClimber({.withJump = false});
    ASSERT_TRUE(ClingTo(hero));
    PressJump();
    world.Step();
    const auto wallJump = hero->GetComponent<ProbedGameWallJump>();
    ASSERT_TRUE(wallJump->after.has_value());
    EXPECT_NEAR(wallJump->after->x - wallJump->before->x, -10.0f, 1e-4f);
    EXPECT_EQ(State(hero), Movements::WallJumping);
    // The throw and the state change do not depend on the jump ability, but the start sound does:
    // the same wall jump with that ability counts 1.
    EXPECT_EQ(Count("WallJumpStart"), 0);
    // Counts cannot be negative, so a sum of 0 means that there was no error, no exception and no
    // warning.
    EXPECT_EQ(world.log().Count(eng::LogType::Error) + world.log().Count(eng::LogType::Exception) +
                  world.log().Count(eng::LogType::Warning),
              0);
}

}  // namespace
