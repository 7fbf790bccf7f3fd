/*
 * Drives a crouching hero with scripted movement input and checks its state, collider, speed,
 * camera requests and sounds after stepping the world. The camera and the floor exist before any
 * hero, because a character keeps the camera that is there when it spawns. A test spawns a hero,
 * brings it to its starting situation, then changes the input and steps. Input stays as it was set
 * until the test changes it, so it has to be cleared explicitly to let the hero stand up.
 */
#include <gtest/gtest.h>

#include <functional>

#include "character/abilities/CharacterCrouch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "tests/character/abilities/AbilityFixture.h"

namespace character::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector2;

// A 1 x 2 hero standing on the floor (top y 0), whose collider shrinks to 1 x 1 while crouched.
class CrouchTest : public AbilityTest {
protected:
    CrouchTest() {
        camera = AddMainCamera();
        floor = Box("Floor", {-20.0f, -1.0f}, {40.0f, 0.0f});
    }

    Ref<GameObject> SpawnCroucher(float x = 0.0f,
                                  const std::function<void(CharacterCrouch&)>& configure = {}) {
        // The hero is 2 tall and centred at y 1, so its feet start exactly on the floor's top at y
        // 0.
        return SpawnHero({.position = {x, 1.0f}, .size = {1.0f, 2.0f}, .configure = [&](GameObject& go) {
                              const auto crouch = go.AddComponent<CharacterCrouch>();
                              crouch->ResizeColliderWhenCrouched = true;
                              crouch->CrouchedBoxColliderSize = {1.0f, 1.0f};
                              crouch->AbilityStartSfx = "CrouchStart";
                              crouch->AbilityInProgressSfx = "Crouch";
                              crouch->AbilityStopSfx = "CrouchStop";
                              // Runs last, so a test can override any of the settings made above.
                              if (configure) configure(*crouch);
                          }});
    }

    static float Bottom(const Ref<GameObject>& hero) { return Controller(hero)->ColliderBottomPosition().y; }

    Ref<LookRecorder> camera;
};

TEST_F(CrouchTest, HoldingDownCrouchesWithTheSmallColliderAndCrawlsWhenMoving) {
    const Ref<GameObject> hero = SpawnCroucher();
    Settle(hero);
    const float bottom = Bottom(hero);

    input->movement = {0.0f, -1.0f};
    world.Step();
    const int pressedFrame = eng::Time::frameCount();
    EXPECT_EQ(State(hero), Movements::Crouching);
    EXPECT_VEC2_NEAR(ColliderSize(hero), Vector2(1.0f, 1.0f), kTolerance);
    // The collider loses half its height but its bottom must not move, so the centre drops by 0.5.
    // If it shrank around its old centre, the feet would hang 0.5 above the floor.
    EXPECT_NEAR(Bottom(hero), bottom, kTolerance);
    EXPECT_EQ(camera->lookDowns, 1);
    EXPECT_EQ(Movement(hero)->MovementSpeed(), 4.0f);
    EXPECT_EQ(sounds->Groups(), (std::vector<std::string>{"CrouchStart", "Crouch"}));
    // The resize in the pressed frame does not recompute the rays at once, so nothing is recorded
    // yet.
    EXPECT_TRUE(Get<ProbedCharacter>(hero)->rayRecalculationFrames.empty());
    world.Step(10);
    // The camera is told every frame, and each frame's resize asks for its own recomputation.
    EXPECT_EQ(camera->lookDowns, 11);
    ASSERT_FALSE(Get<ProbedCharacter>(hero)->rayRecalculationFrames.empty());
    // The first recomputation comes ten frames after the press, which is the last of the ten steps
    // just run.
    EXPECT_EQ(Get<ProbedCharacter>(hero)->rayRecalculationFrames.front(), pressedFrame + 10);

    input->movement = {1.0f, -1.0f};
    // Sixty frames give the hero time to speed up to the crawling speed of 4.
    world.Step(60);
    EXPECT_EQ(State(hero), Movements::Crawling);
    EXPECT_NEAR(Controller(hero)->Speed().x, 4.0f, 1e-2f);
    EXPECT_EQ(sounds->Groups().size(), 2u);  // crawling plays no new start sound

    input->movement = Vector2::zero();
    // One frame without input is enough to stand up: full height, the walking speed of 6 and a
    // single camera reset.
    world.Step();
    EXPECT_EQ(State(hero), Movements::Idle);
    EXPECT_VEC2_NEAR(ColliderSize(hero), Vector2(1.0f, 2.0f), kTolerance);
    EXPECT_EQ(Movement(hero)->MovementSpeed(), 6.0f);
    EXPECT_EQ(camera->resets, 1);
    EXPECT_EQ(sounds->Groups().back(), "CrouchStop");
}

TEST_F(CrouchTest, WithoutCrawlingTheCrouchedCharacterCannotMove) {
    const Ref<GameObject> hero =
        SpawnCroucher(0.0f, [](CharacterCrouch& crouch) { crouch.CrawlAuthorized = false; });
    Settle(hero);
    input->movement = {1.0f, -1.0f};
    // The state is checked after every frame, so even one frame of crawling fails the test. The
    // input keeps pointing to the right as well as down throughout.
    for (int frame = 0; frame < 30; ++frame) {
        world.Step();
        ASSERT_EQ(State(hero), Movements::Crouching) << "frame " << frame;
    }
    EXPECT_EQ(Movement(hero)->MovementSpeed(), 0.0f);
    EXPECT_NEAR(HeroPosition(hero).x, 0.0f, kTolerance);
}

TEST_F(CrouchTest, DownDoesNothingInTheAirOrWhileGripping) {
    struct Row {
        const char* label;
        float y;          // where the hero's centre starts
        Movements state;  // forced before the press, when not Null
    };
    // At y 6 the feet are 5 above the floor, too far to land within the few frames stepped. The
    // gripping row stands on the floor, so only its forced state can prevent the crouch.
    const Row rows[] = {{"in the air", 6.0f, Movements::Null}, {"gripping", 1.0f, Movements::Gripping}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // The row before left the input pointing down, which would make the new hero crouch before
        // the test begins.
        input->movement = Vector2::zero();
        const Ref<GameObject> hero = SpawnCroucher(0.0f, {});
        hero->transform()->SetPosition({0.0f, row.y, 0.0f});
        world.Step(2);
        if (row.state != Movements::Null)
            hero->GetComponent<Character>()->MovementState->ChangeState(row.state);
        const Movements before = State(hero);
        // The camera is shared by all rows, so its count is compared with this starting value and
        // not with zero.
        const int lookDowns = camera->lookDowns;
        input->movement = {0.0f, -1.0f};
        world.Step();
        EXPECT_EQ(State(hero), before);
        EXPECT_VEC2_NEAR(ColliderSize(hero), Vector2(1.0f, 2.0f), kTolerance);
        EXPECT_EQ(camera->lookDowns, lookDowns);
        // Removes the hero at once, so it is gone before the next row spawns another in the same
        // place.
        eng::Object::DestroyImmediate(hero);
    }
}

TEST_F(CrouchTest, UnderALowCeilingItStaysCrouchedAndCannotJumpUntilItCrawlsOut) {
    // 1.5 above the ground: room for the crouched collider, not for the standing one.
    Box("Ceiling", {-1.0f, 1.5f}, {1.0f, 2.5f});
    // Starts left of the ceiling, which begins at x -1, so the hero can stand first and then crawl
    // in underneath.
    const Ref<GameObject> hero = SpawnCroucher(-3.0f);
    Settle(hero);
    input->movement = {1.0f, -1.0f};
    ASSERT_TRUE(world.StepUntil([&] { return HeroPosition(hero).x >= 0.0f; }, 200));

    input->movement = Vector2::zero();
    world.Step();
    EXPECT_EQ(State(hero), Movements::Crouching);
    EXPECT_TRUE(Get<CharacterCrouch>(hero)->InATunnel());
    EXPECT_VEC2_NEAR(ColliderSize(hero), Vector2(1.0f, 1.0f), kTolerance);

    PressJump();
    world.Step();
    EXPECT_EQ(Launches(hero), 0);
    // All three jumps are still there, so the refused press did not use one up.
    EXPECT_EQ(Jump(hero)->NumberOfJumpsLeft(), 3);
    EXPECT_EQ(State(hero), Movements::Crouching);
    EXPECT_EQ(camera->resets, 0);

    // Crawling out: it stands up in the frame its head clears the ceiling's edge at x 1.
    input->movement = {1.0f, 0.0f};
    world.Step();
    // Down is no longer held, so it is the ceiling that keeps the hero low, and moving turns
    // crouching into crawling.
    EXPECT_EQ(State(hero), Movements::Crawling);
    ASSERT_TRUE(world.StepUntil([&] { return ColliderSize(hero).y == 2.0f; }, 200));
    EXPECT_EQ(State(hero), Movements::Idle);
    EXPECT_FALSE(Get<CharacterCrouch>(hero)->InATunnel());
    // The hero is 1 wide, so its left edge lies 0.5 behind its centre. That edge must be past x 1,
    // which means the centre is beyond 1.5 before it stands up.
    EXPECT_GT(HeroPosition(hero).x - 0.5f, 1.0f);
    EXPECT_EQ(camera->resets, 1);
    EXPECT_EQ(Movement(hero)->MovementSpeed(), 6.0f);
}

}  // namespace
}  // namespace character::test
