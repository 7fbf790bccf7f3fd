/*
 * Spawns a platform under a fixed travel rule, steps the world, and compares the platform's x
 * before and after. Riders are placed by centre position, so a body at y 0.5 has its lower edge on
 * the platform's top at y 0. The tests cover movement gated by riders, movement gated by script,
 * and the return to the path's start on respawn. Steps are needed between placing or removing a
 * body and checking the result, because contact is noticed while the world runs.
 */
#include <gtest/gtest.h>

#include <functional>

#include "combat/environment/MovingPlatform.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/ScopedQuerySettings2D.h"
#include "tests/combat/environment/EnvironmentFixture.h"

namespace combat::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector2;
using eng::Vector3;

// A 4 x 1 platform whose top is at y 0, moving from x 0 towards x 4 at 2 units per second; its solid
// box comes first and a taller trigger after it.
class MovingPlatformTest : public EnvironmentFixture {
protected:
    // The trigger reaches up to y 0.6, above the solid top at y 0, so queries must skip triggers
    // to find the surface a rider stands on.
    MovingPlatformTest() { eng::Physics2D::SetQueriesHitTriggers(false); }

    // Builds the platform with a default path and speed and returns its MovingPlatform component,
    // from which a test reaches the game object to destroy it.
    Ref<MovingPlatform> SpawnPlatform(const std::function<void(MovingPlatform&)>& configure) {
        return world
            .Spawn("Platform",
                   [&](GameObject& go) {
                       go.SetLayer(character::PlatformLayers::MovingPlatforms);
                       go.transform()->SetPosition({0.0f, -0.5f, 0.0f});
                       go.AddComponent<eng::BoxCollider2D>()->SetSize({4.0f, 1.0f});
                       const auto trigger = go.AddComponent<eng::BoxCollider2D>();
                       trigger->SetSize({4.0f, 1.6f});
                       // The platform's centre is at y -0.5, so the trigger's centre is at -0.2
                       // and it spans y -1.0 to 0.6. It shares its bottom with the solid box and
                       // overlaps the lower part of a rider.
                       trigger->SetOffset({0.0f, 0.3f});
                       trigger->SetIsTrigger(true);
                       eng::AddKinematicBody2D(go);
                       const auto platform = go.AddComponent<MovingPlatform>();
                       platform->PathElements = {{{0.0f, 0.0f, 0.0f}}, {{4.0f, 0.0f, 0.0f}}};
                       platform->MovementSpeed = 2.0f;
                       // Runs after the defaults are set, so a test can override them, and still
                       // inside the spawn callback.
                       configure(*platform);
                   })
            ->GetComponent<MovingPlatform>();
    }
    static float X(const Ref<MovingPlatform>& platform) { return platform->transform()->position().x; }

    // As a member it is constructed before the constructor body changes the trigger setting, and
    // it lives until the fixture is destroyed.
    eng::ScopedQuerySettings2D querySettings;
};

TEST_F(MovingPlatformTest, APlatformForRidersMovesOnlyWhileOneStandsOnItAndCarriesIt) {
    const Ref<MovingPlatform> platform =
        SpawnPlatform([](MovingPlatform& p) { p.OnlyMovesWhenPlayerIsColliding = true; });
    world.Step(20);
    EXPECT_EQ(X(platform), 0.0f);
    const Ref<GameObject> hero = SpawnHero({0.0f, 0.5f});
    world.Step(30);
    EXPECT_GT(X(platform), 0.5f);
    EXPECT_GT(hero->transform()->position().x, 0.5f);
    // Far outside the platform's path, so contact ends. Two steps pass before the resting x is
    // recorded, which gives the platform time to notice.
    hero->transform()->SetPosition({30.0f, 0.5f, 0.0f});
    world.Step(2);
    const float stopped = X(platform);
    world.Step(10);
    EXPECT_EQ(X(platform), stopped);
}

TEST_F(MovingPlatformTest, ARiderCountsWithinAToleranceBelowTheTopAndTheLastRiderKeepsItMoving) {
    // The tolerance is bracketed: a rider 0.04 below the top counts and one 0.06 below does not.
    const struct {
        float belowTop;
        bool counts;
    } rows[] = {{0.0f, true}, {0.04f, true}, {0.06f, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.belowTop);
        const Ref<MovingPlatform> platform =
            SpawnPlatform([](MovingPlatform& p) { p.OnlyMovesWhenPlayerIsColliding = true; });
        // Bodies without gravity stay where they are put.
        const Ref<GameObject> body = SpawnBody({-1.0f, 0.5f - row.belowTop});
        world.Step(2);
        EXPECT_EQ(platform->CanMove(), row.counts);
        eng::Object::Destroy(body);
        eng::Object::Destroy(platform->gameObject());
        // Lets the destroyed body and platform go before the next row spawns at the same place.
        world.Step();
    }

    const Ref<MovingPlatform> platform =
        SpawnPlatform([](MovingPlatform& p) { p.OnlyMovesWhenPlayerIsColliding = true; });
    const Ref<GameObject> first = SpawnBody({-1.0f, 0.5f});
    const Ref<GameObject> second = SpawnBody({1.0f, 0.5f});
    world.Step(2);
    ASSERT_TRUE(platform->CanMove());
    // One rider leaves by being moved and the other, below, by being destroyed. Both kinds of
    // departure must be noticed, and the first must not stop the platform.
    first->transform()->SetPosition({30.0f, 0.5f, 0.0f});
    world.Step(2);
    EXPECT_TRUE(platform->CanMove());
    eng::Object::Destroy(second);
    world.Step(2);
    EXPECT_FALSE(platform->CanMove());
}

TEST_F(MovingPlatformTest, AScriptActivatedPlatformMovesOnlyWhileAuthorized) {
    const Ref<MovingPlatform> platform = SpawnPlatform([](MovingPlatform& p) { p.ScriptActivated = true; });
    world.Step(10);
    EXPECT_EQ(X(platform), 0.0f);
    platform->AuthorizeMovement();
    world.Step(10);
    const float moved = X(platform);
    EXPECT_GT(moved, 0.0f);
    platform->ForbidMovement();
    world.Step(10);
    EXPECT_EQ(X(platform), moved);
    // Movement was forbidden just above, so the first toggle authorizes it and the second forbids
    // it again. CanMove is read without a step in between.
    platform->ToggleMovementAuthorization();
    EXPECT_TRUE(platform->CanMove());
    platform->ToggleMovementAuthorization();
    EXPECT_FALSE(platform->CanMove());
}

TEST_F(MovingPlatformTest, APlatformSetToResetGoesBackToItsFirstPointWhenThePlayerRespawns) {
    for (const bool reset : {true, false}) {
        SCOPED_TRACE(reset);
        const Ref<MovingPlatform> platform =
            SpawnPlatform([&](MovingPlatform& p) { p.ResetPositionWhenPlayerRespawns = reset; });
        world.Step(20);
        const float moved = X(platform);
        // Without real movement the reset case would pass even if nothing had been reset.
        ASSERT_GT(moved, 0.0f);
        platform->OnPlayerRespawn(nullptr, nullptr);
        // Checked with no step after the respawn call, so the return to x 0 has to happen inside
        // that call.
        EXPECT_EQ(X(platform), reset ? 0.0f : moved);
        eng::Object::Destroy(platform->gameObject());
        world.Step();
    }
}

}  // namespace
}  // namespace combat::test
