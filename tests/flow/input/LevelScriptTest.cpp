#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/testing/InputDriver.h"
#include "engine/testing/SourceTree.h"
#include "flow/input/InputBindings.h"
#include "flow/input/InputManager.h"
#include "tests/character/abilities/movement/MovementFixture.h"

namespace flowinputtest {
namespace {

using character::test::HeroRecipe;
using character::test::Movements;
using eng::GameObject;
using eng::Ref;
using eng::Vector2;

// The controller test level played from an input file with the default keyboard bindings: the real
// input manager reads the engine's axes and buttons, and the character's walking and jumping act on
// them. Frames are 1/64 s; script frame 1 is the first frame after the player has settled.
class LevelScriptTest : public character::test::MovementTest {
protected:
    LevelScriptTest() {
        world.SetDeltaTime(1.0 / 64.0);
        world.input();  // installs input, so the bindings land in the engine's table
        flow::InputBindings::RegisterDefaults(eng::Input::axes());
        // The real manager replaces the fixture's stand-in, so the character links this one.
        eng::Object::DestroyImmediate(input->gameObject());
        manager = world.Spawn("Input Manager", [](GameObject& go) { go.AddComponent<flow::InputManager>(); })
                      ->GetComponent<flow::InputManager>();
        BuildLevel();
    }

    // Spawns the hero, lets it land and attaches the script.
    Ref<GameObject> Play(const std::string& script, Vector2 at) {
        const Ref<GameObject> hero = SpawnHero(HeroRecipe{.position = at});
        Settle(hero);
        const std::filesystem::path file =
            std::filesystem::path(eng::test::SourcePath("tests/flow/input/data")) / script;
        EXPECT_TRUE(world.input().AttachFile(file.string())) << file;
        return hero;
    }

    // Steps the next script frame and runs `check` after it.
    void StepFrames(int frames, const std::function<void(int)>& check = {}) {
        for (int i = 0; i < frames; ++i) {
            ++frame;
            world.Step();
            if (check) check(frame);
        }
    }
    void StepTo(int last, const std::function<void(int)>& check = {}) { StepFrames(last - frame, check); }

    static float RampHeight(float x) {
        if (x <= 2.0f) return 0.0f;
        if (x >= 6.0f) return kPlateau;
        return (x - 2.0f) * std::tan(25.0f * eng::Mathf::Deg2Rad);
    }

    Ref<flow::InputManager> manager;
    int frame = 0;
};

TEST_F(LevelScriptTest, WalksUpTheRampToTheWallAndBackToTheSteepSlope) {
    const Ref<GameObject> hero = Play("walk_ramp_and_back.run", {0.0f, 0.5f});
    const Ref<character::test::HeroController> controller = Controller(hero);

    int onRamp = 0;
    bool sawRampAngle = false;
    StepTo(299, [&](int f) {
        SCOPED_TRACE(f);
        EXPECT_GT(manager->PrimaryMovement().x, 0.0f);
        const Vector2 at = HeroPosition(hero);
        const float cornerX = at.x + 0.5f;
        if (cornerX > 2.1f && cornerX < 6.0f) {
            ++onRamp;
            EXPECT_NEAR(at.y - 0.5f, RampHeight(cornerX), 1e-3f) << "the bottom-right corner is on the ramp";
        }
        if (controller->State().LateralSlopeAngle > 0.0f && at.x < 6.0f) {
            sawRampAngle = true;
            EXPECT_NEAR(controller->State().LateralSlopeAngle, 25.0f, 0.01f);
        }
    });
    EXPECT_GT(onRamp, 20);
    EXPECT_TRUE(sawRampAngle);
    EXPECT_NEAR(HeroPosition(hero).x, 9.65f, 1e-4f);
    EXPECT_TRUE(controller->State().IsCollidingRight);
    EXPECT_EQ(State(hero), Movements::Walking);

    // Released: the axis falls back to 0 within a third of a second and the character rests at the wall.
    StepTo(329);
    EXPECT_EQ(manager->PrimaryMovement().x, 0.0f);
    EXPECT_EQ(State(hero), Movements::Idle);
    EXPECT_NEAR(HeroPosition(hero).x, 9.65f, 1e-4f);

    StepTo(639);
    EXPECT_LT(manager->PrimaryMovement().x, 0.0f);
    EXPECT_NEAR(HeroPosition(hero).x, -3.45f, 1e-4f);
    EXPECT_TRUE(controller->State().IsCollidingLeft);
    EXPECT_FALSE(hero->GetComponent<character::Character>()->IsFacingRight());
}

TEST_F(LevelScriptTest, JumpsUpThroughTheOneWayPlatformAndLandsOnIt) {
    const Ref<GameObject> hero = Play("jump_through_one_way.run", {16.0f, 0.5f});
    const Ref<character::test::HeroController> controller = Controller(hero);

    StepFrames(1);
    EXPECT_EQ(Launches(hero), 1);
    EXPECT_EQ(State(hero), Movements::Jumping);
    float highest = HeroPosition(hero).y;
    int frames = 0;
    while (!controller->State().JustGotGrounded && frames++ < 200) {
        StepFrames(1);
        EXPECT_FALSE(controller->State().IsCollidingAbove) << frame;
        highest = std::max(highest, HeroPosition(hero).y);
    }
    ASSERT_TRUE(controller->State().JustGotGrounded);
    EXPECT_GT(highest - 0.5f, 2.0f) << "its bottom rose above the platform";
    EXPECT_NEAR(HeroPosition(hero).y, 2.5f, 1e-4f);
    EXPECT_EQ(controller->StandingOn, oneWay);
    StepFrames(10);
    EXPECT_NEAR(HeroPosition(hero).y, 2.5f, 1e-4f);
    EXPECT_EQ(State(hero), Movements::Idle);
    EXPECT_EQ(Jump(hero)->NumberOfJumpsLeft(), 3);
    EXPECT_EQ(Launches(hero), 1);
}

TEST_F(LevelScriptTest, JumpsOntoTheMovingPlatformRidesItAndWalksOffItsEnd) {
    const Ref<GameObject> hero = Play("ride_moving_platform.run", {23.0f, 0.5f});
    const Ref<character::test::HeroController> controller = Controller(hero);

    int landed = 0;
    StepTo(69, [&](int f) {
        if (landed == 0 && controller->State().OnAMovingPlatform) landed = f;
    });
    ASSERT_GT(landed, 0) << "landed on the moving platform while running";
    EXPECT_EQ(controller->StandingOn, movingPlatform);
    EXPECT_NEAR(HeroPosition(hero).y - 0.5f, movingPlatform->transform()->position().y + 0.25f, 1e-3f);
    EXPECT_EQ(Launches(hero), 1);

    // Standing still on it: once its own speed has settled, it moves exactly as the platform does.
    StepTo(100);
    int carried = 0;
    while (frame < 149) {
        const Vector2 heroBefore = HeroPosition(hero);
        const Vector2 platformBefore = Vector2(movingPlatform->transform()->position());
        StepFrames(1);
        SCOPED_TRACE(frame);
        ASSERT_TRUE(controller->State().OnAMovingPlatform);
        const Vector2 platformMove = Vector2(movingPlatform->transform()->position()) - platformBefore;
        carried += std::abs(platformMove.x) > 0.0f ? 1 : 0;
        EXPECT_NEAR(HeroPosition(hero).x - heroBefore.x, platformMove.x, 1e-4f);
        EXPECT_NEAR(HeroPosition(hero).y - heroBefore.y, platformMove.y, 1e-4f);
    }
    EXPECT_GT(carried, 40) << "the platform moved while the character stood on it";

    // Walking right off its end detaches the character in the step its feet leave the platform.
    const Ref<eng::Collider2D> platformCollider = movingPlatform->GetComponent<eng::Collider2D>();
    int detachedAt = 0;
    StepTo(259, [&](int f) {
        if (detachedAt != 0) return;
        const float heroLeft = controller->BoundsBottomLeftCorner().x;
        const float platformRight = platformCollider->bounds().max().x;
        SCOPED_TRACE(f);
        if (!controller->State().OnAMovingPlatform) {
            detachedAt = f;
            EXPECT_GT(heroLeft, platformRight - 0.11f);
            EXPECT_TRUE(controller->GravityIsActive());
            EXPECT_FALSE(controller->LinkedToPlatform());
        } else {
            EXPECT_LT(heroLeft, platformRight + 0.11f);
        }
    });
    EXPECT_GT(detachedAt, 150) << "detached only once it walked";
}

}  // namespace
}  // namespace flowinputtest
