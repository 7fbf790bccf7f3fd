#include <gtest/gtest.h>

#include <functional>

#include "combat/environment/FallingPlatform.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/ScopedQuerySettings2D.h"
#include "flow/checkpoints/AutoRespawn.h"
#include "flow/level/LevelManager.h"
#include "tests/combat/environment/EnvironmentFixture.h"

namespace combat::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector2;
using eng::Vector3;

constexpr float kDt = 1.0f / 64.0f;

/// A level manager that only holds its bounds (no spawning, no level start).
class BoundsOnlyLevelManager : public flow::LevelManager {
    ENG_COMPONENT(BoundsOnlyLevelManager, flow::LevelManager)
public:
    void Start() override {}
};

// A 4 x 1 platform whose top is at y 0, its solid box first and a taller, wider trigger after it, over a
// level whose bounds reach down to y -10.
class FallingPlatformTest : public EnvironmentFixture {
protected:
    FallingPlatformTest() {
        // The controller's rays see the solid box, not the platform's own trigger.
        eng::Physics2D::SetQueriesHitTriggers(false);
        world.Spawn("Level", [](GameObject& go) {
            go.AddComponent<BoundsOnlyLevelManager>()->LevelBounds =
                eng::Bounds(Vector3(0.0f, 0.0f, 0.0f), Vector3(100.0f, 20.0f, 1.0f));
        });
    }

    Ref<FallingPlatform> SpawnPlatform(float timeBeforeFall, bool autoRespawn) {
        return world
            .Spawn("Platform",
                   [&](GameObject& go) {
                       go.SetLayer(character::PlatformLayers::Platforms);
                       go.transform()->SetPosition({0.0f, -0.5f, 0.0f});
                       go.AddComponent<eng::BoxCollider2D>()->SetSize({4.0f, 1.0f});
                       const auto trigger = go.AddComponent<eng::BoxCollider2D>();
                       trigger->SetSize({4.6f, 1.6f});
                       trigger->SetOffset({0.0f, 0.3f});
                       trigger->SetIsTrigger(true);
                       if (autoRespawn) go.AddComponent<flow::AutoRespawn>()->AutoRespawnDuration = 5.0f;
                       go.AddComponent<FallingPlatform>()->TimeBeforeFall = timeBeforeFall;
                   })
            ->GetComponent<FallingPlatform>();
    }
    /// Steps until the platform reports shaking, so the first counted report has happened.
    eng::ScopedQuerySettings2D querySettings;
    void StepUntilShaking(const Ref<FallingPlatform>& platform) {
        for (int frame = 0; frame < 20 && !platform->Shaking(); ++frame) world.Step();
        ASSERT_TRUE(platform->Shaking());
    }
};

TEST_F(FallingPlatformTest, CountsOnlyTheTimeACharacterStandsOnItThenFallsAndComesBack) {
    for (const bool autoRespawn : {true, false}) {
        SCOPED_TRACE(autoRespawn ? "with an auto respawn" : "without one");
        const Ref<FallingPlatform> platform = SpawnPlatform(2.0f, autoRespawn);
        const Ref<GameObject> hero = SpawnHero({0.0f, 0.5f});
        StepUntilShaking(platform);
        world.Step(95);
        EXPECT_NEAR(platform->Timer(), 0.5f, 1e-4f);
        EXPECT_TRUE(platform->Shaking());

        hero->transform()->SetPosition({20.0f, 0.5f, 0.0f});  // off it
        world.Step(3);
        EXPECT_FALSE(platform->Shaking());
        EXPECT_NEAR(platform->Timer(), 0.5f, 1e-4f);

        hero->transform()->SetPosition({0.0f, 0.5f, 0.0f});
        StepUntilShaking(platform);
        world.Step(31);
        EXPECT_NEAR(platform->Timer(), 0.0f, 1e-4f);
        EXPECT_EQ(platform->transform()->position().y, -0.5f);
        world.Step();
        EXPECT_NEAR(platform->Timer(), -kDt, 1e-4f);
        float y = platform->transform()->position().y;
        for (int frame = 0; frame < 3; ++frame) {
            world.Step();
            const float now = platform->transform()->position().y;
            EXPECT_NEAR(y - now, 2.0f * kDt, 1e-5f) << frame;
            y = now;
        }
        hero->transform()->SetPosition({20.0f, 0.5f, 0.0f});
        // Falls on alone until below the level's bottom (y -10), then stands at its start again.
        for (int frame = 0; frame < 400 && platform->Timer() < 0.0f; ++frame) world.Step();
        EXPECT_EQ(platform->transform()->position(), Vector3(0.0f, -0.5f, 0.0f));
        EXPECT_EQ(platform->Timer(), 2.0f);
        EXPECT_FALSE(platform->Shaking());
        // The auto respawn hides the platform until its revive; without one it is deactivated.
        EXPECT_EQ(platform->gameObject()->activeSelf(), autoRespawn);
        eng::Object::Destroy(hero);
        eng::Object::Destroy(platform->gameObject());
        world.Step();
    }
}

TEST_F(FallingPlatformTest, NeitherATouchFromTheSideNorATimeOfZeroStartsTheCountdown) {
    const struct {
        const char* name;
        float timeBeforeFall;
        Vector2 hero;
    } rows[] = {{"from the side", 2.0f, {2.6f, 0.3f}}, {"time 0", 0.0f, {0.0f, 0.5f}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Ref<FallingPlatform> platform = SpawnPlatform(row.timeBeforeFall, false);
        const Ref<GameObject> hero = SpawnHero(row.hero);
        world.Step(40);
        EXPECT_FALSE(platform->Shaking());
        EXPECT_EQ(platform->Timer(), row.timeBeforeFall);
        EXPECT_EQ(platform->transform()->position().y, -0.5f);
        eng::Object::Destroy(hero);
        eng::Object::Destroy(platform->gameObject());
        world.Step();
    }
}

}  // namespace
}  // namespace combat::test
