/*
 * Checks that following a path drives the mover on the same object: starting enables it, the run
 * gives it the path speed times the multiplier, and stopping disables it, turns gravity on and
 * leaves the state.
 */
#include <gtest/gtest.h>

#include "character/abilities/CharacterFollowPath.h"
#include "foundation/movement/CurvePathMovement.h"
#include "tests/character/abilities/moves/MovesFixture.h"

namespace character::test {
namespace {

using eng::GameObject;
using eng::Ref;

class FollowPathTest : public MovesTest {};

TEST_F(FollowPathTest, TheMoverRunsOnlyDuringARunAtThePathSpeedAndTheFacingFollowsIt) {
    const Ref<GameObject> hero = SpawnMover(
        {0.0f, 10.0f},
        {[](GameObject& go) {
             auto mover = go.AddComponent<foundation::CurvePathMovement>();
             // The path leads 8 units to the left, so a facing that follows it must turn left.
             mover->PathElements = {{{0.0f, 0.0f, 0.0f}}, {{-8.0f, 0.0f, 0.0f}}};
             // Disabled from the start, so that the mover cannot carry the hero before the run
             // begins.
             mover->SetEnabled(false);
         },
         With<CharacterFollowPath>("Path", [](CharacterFollowPath& path) { path.PathSpeed = 3.0f; })});
    world.Step(2);
    const auto mover = Get<foundation::CurvePathMovement>(hero);
    const auto path = Get<CharacterFollowPath>(hero);
    path->StartFollowingPath();
    path->SetMovementSpeedMultiplier(2.0f);
    world.Step(5);
    EXPECT_EQ(State(hero), Movements::FollowingPath);
    EXPECT_TRUE(mover->enabled());
    // Path speed 3 times multiplier 2, with the multiplier set after the start of the run.
    EXPECT_EQ(mover->MovementSpeed, 6.0f);
    EXPECT_FALSE(Get<Character>(hero)->IsFacingRight());
    EXPECT_LT(hero->transform()->position().x, 0.0f);
    path->StopFollowingPath();
    // No frame is stepped after the stop, so it has to take effect within the call.
    EXPECT_FALSE(mover->enabled());
    EXPECT_TRUE(Controller(hero)->GravityIsActive());
    EXPECT_NE(State(hero), Movements::FollowingPath);
}

}  // namespace
}  // namespace character::test
