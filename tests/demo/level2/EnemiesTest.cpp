#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "combat/ai/AiBrain.h"
#include "combat/weapons/CharacterHandleWeapon.h"
#include "demo/prefabs/Enemies.h"
#include "demo/prefabs/Level2Items.h"
#include "engine/services/pathfinding/GridGraph.h"
#include "engine/services/pathfinding/Pathfinder.h"
#include "engine/services/pathfinding/Seeker.h"
#include "game/components/ChasingEnemy.h"
#include "game/progress/ComboManager.h"
#include "tests/demo/level2/Level2PrefabFixture.h"

namespace demo::test {
namespace {

using eng::Ref;
using eng::Vector3;

class EnemiesTest : public Level2PrefabTest {
protected:
    static std::string State(const Ref<eng::GameObject>& enemy) {
        const combat::AiState* state = enemy->GetComponent<combat::AiBrain>()->CurrentState();
        return state == nullptr ? "" : state->StateName;
    }
    static Ref<eng::GameObject> Gun(const Ref<eng::GameObject>& guard) {
        return guard->GetComponent<combat::CharacterHandleWeapon>()->CurrentWeapon->gameObject();
    }
    static int Health(const Ref<eng::GameObject>& go) {
        return go->GetComponent<game::GameHealth>()->CurrentHealth;
    }
};

// The guard walks its floor between two walls, turning at each; it never sees the player behind a
// wall. Set 6 units ahead of it, the player is seen: the guard stops and fires a shot a second, each
// shot taking 1 from the player; 9 units ahead the player is out of sight and the patrol goes on.
TEST_F(EnemiesTest, TheGuardPatrolsSeesAlongALineOfEightAndShootsOnceASecond) {
    Block("LeftWall", {-4.0f, 0.0f}, {-3.0f, 3.0f});
    Block("RightWall", {3.0f, 0.0f}, {4.0f, 3.0f});
    SpawnPlayer({12.0f, 0.5f, 0.0f});
    const Ref<eng::GameObject> guard = Place(EnemyLayout::kGuard, {0.0f, 0.5f, 0.0f});
    ASSERT_EQ(State(guard), EnemyLayout::kPatrolState);

    float minX = 0.0f;
    float maxX = 0.0f;
    for (int frame = 0; frame < 8 * 64; ++frame) {
        world().Step();
        minX = std::min(minX, guard->transform()->position().x);
        maxX = std::max(maxX, guard->transform()->position().x);
        ASSERT_EQ(State(guard), EnemyLayout::kPatrolState) << frame;
    }
    EXPECT_LT(minX, -2.0f);
    EXPECT_GT(maxX, 2.0f);
    EXPECT_GT(guard->transform()->position().y, 0.4f);
    EXPECT_TRUE(events.Entries(Gun(guard), WeaponStates::Use).empty());

    // Ahead of it, within sight.
    const bool right = guard->GetComponent<character::Character>()->IsFacingRight();
    const float ahead = right ? 1.0f : -1.0f;
    MovePlayer({guard->transform()->position().x + 6.0f * ahead, 0.5f, 0.0f});
    // The walls are in the way of the line: take them down to the player's feet.
    for (const char* name : {"LeftWall", "RightWall"}) eng::Object::Destroy(eng::GameObject::Find(name));
    world().Step(2);
    EXPECT_EQ(State(guard), EnemyLayout::kShootState);
    const float stoodAt = guard->transform()->position().x;
    world().Step(static_cast<int>(3.5 * 64));
    EXPECT_NEAR(guard->transform()->position().x, stoodAt, 0.1f);
    const std::vector<int> uses = events.Entries(Gun(guard), WeaponStates::Use);
    ASSERT_EQ(uses.size(), 4u);
    for (std::size_t i = 1; i < uses.size(); ++i) EXPECT_NEAR(uses[i] - uses[i - 1], 64, 1) << i;
    // Each shot arriving takes one hit point; the first arrives after 6 units at 12 units a second.
    ASSERT_GE(events.damage.size(), 3u);
    EXPECT_EQ(events.damage[0].PreviousHealth, 5.0f);
    EXPECT_EQ(events.damage[0].DamageCaused, 1.0f);
    EXPECT_EQ(events.damage[0].CurrentHealth, 4.0f);

    // Beyond the line: the patrol goes on (towards the player, who is seen again once within 8).
    MovePlayer({guard->transform()->position().x + 9.0f * ahead, 0.5f, 0.0f});
    world().Step(2);
    EXPECT_EQ(State(guard), EnemyLayout::kPatrolState);
    const float lostAt = guard->transform()->position().x;
    world().Step(32);
    EXPECT_GT((guard->transform()->position().x - lostAt) * ahead, 0.5f);
}

// Three blaster shots take the guard from 3 to 0; the kill scores 10 times the multiplier after its
// doubling, and the guard goes.
TEST_F(EnemiesTest, ThreeShotsKillTheGuardForTenTimesTheDoubledMultiplier) {
    SpawnPlayer({0.0f, 0.5f, 0.0f});
    ArmBlaster(12);
    // Facing away from the player, so it never shoots back.
    const Ref<eng::GameObject> guard = Place(EnemyLayout::kGuard, {4.0f, 0.5f, 0.0f});
    std::vector<int> health;
    for (int shot = 0; shot < 3; ++shot) {
        Tap(input->shoot);
        world().Step(38);
        health.push_back(guard->activeSelf() ? Health(guard) : 0);
    }
    EXPECT_EQ(health, (std::vector<int>{2, 1, 0}));
    EXPECT_FALSE(guard->activeSelf());
    EXPECT_EQ(events.pointsAdded, (std::vector<int>{20}));
    EXPECT_EQ(hud.comboManager->multiplier, 2);
}

// A character landing on the hopper knocks it out at once: its force is set to (0, 15), it is not hurt,
// and the kill scores. Left alone, the hopper walks its ledge back and forth without falling off.
TEST_F(EnemiesTest, TheHopperWalksItsLedgeAndAStompSetsTheStompersForceAndKillsIt) {
    Block("Ledge", {-3.0f, 0.0f}, {3.0f, 1.0f});
    SpawnPlayer({15.0f, 0.5f, 0.0f});
    const Ref<eng::GameObject> hopper = Place(EnemyLayout::kHopper, {0.0f, 1.5f, 0.0f});
    float minX = 0.0f;
    float maxX = 0.0f;
    for (int frame = 0; frame < 8 * 64; ++frame) {
        world().Step();
        minX = std::min(minX, hopper->transform()->position().x);
        maxX = std::max(maxX, hopper->transform()->position().x);
    }
    EXPECT_LT(minX, -2.0f);
    EXPECT_GT(maxX, 2.0f);
    EXPECT_GE(minX, -3.0f);
    EXPECT_LE(maxX, 3.0f);
    EXPECT_NEAR(hopper->transform()->position().y, 1.5f, 0.05f);

    // Just above it, falling.
    const Vector3 at = hopper->transform()->position();
    MovePlayer({at.x, at.y + 1.3f, 0.0f});
    const auto controller = player->GetComponent<character::TalonfieldController>();
    int frames = 0;
    while (hopper->activeSelf() && frames < 16) {
        world().Step();
        ++frames;
    }
    ASSERT_FALSE(hopper->activeSelf());
    // The force set in the stomp's frame, less at most one frame of gravity.
    EXPECT_EQ(controller->Speed().x, 0.0f);
    EXPECT_GT(controller->Speed().y, EnemyLayout::kStompForce - 30.0f / 64.0f - 1e-3f);
    EXPECT_LE(controller->Speed().y, EnemyLayout::kStompForce);
    EXPECT_EQ(player->GetComponent<game::GameHealth>()->CurrentHealth, 5);
    EXPECT_EQ(events.pointsAdded, (std::vector<int>{20}));
}

// While it chases, the bat asks for a path every half second (a request is pending from the frame it is
// made until it is searched in the next); two hits kill it.
TEST_F(EnemiesTest, TheBatRequestsItsPathEveryHalfSecondAndTwoHitsKillIt) {
    SpawnPlayer({5.0f, 0.5f, 0.0f});
    const Ref<eng::GameObject> bat = Place(EnemyLayout::kBat, {0.0f, 3.0f, 0.0f}, false);
    const Ref<eng::Seeker> seeker = bat->GetComponent<eng::Seeker>();
    std::vector<int> requests;
    for (int frame = 0; frame < 3 * 64; ++frame) {
        world().Step();
        if (!seeker->IsDone()) requests.push_back(eng::Time::frameCount());
    }
    ASSERT_GE(requests.size(), 6u);
    for (std::size_t i = 1; i < requests.size(); ++i) EXPECT_EQ(requests[i] - requests[i - 1], 32) << i;

    const Ref<game::GameHealth> health = bat->GetComponent<game::GameHealth>();
    health->Damage(1, player->gameObject(), 0.0f, 0.0f);
    EXPECT_TRUE(bat->activeSelf());
    health->Damage(1, player->gameObject(), 0.0f, 0.0f);
    EXPECT_EQ(health->CurrentHealth, 0);
    world().Step();
    EXPECT_FALSE(bat->activeSelf());
    EXPECT_EQ(events.pointsAdded, (std::vector<int>{20}));
}

// On the pathfinder's grid the bat flies round a wall to the player and touches it, taking 1.
TEST_F(EnemiesTest, TheBatFliesRoundAWallToThePlayerAndHurtsItOnTouch) {
    Block("Wall", {-1.0f, 0.0f}, {0.0f, 5.0f});
    world().Spawn("Pathfinder", [](eng::GameObject& go) {
        eng::GridGraph graph;
        graph.center = {0.0f, 4.5f};
        graph.width = 21;
        graph.depth = 9;
        graph.obstacleMask = 1 << character::PlatformLayers::Platforms;
        go.AddComponent<eng::Pathfinder>()->graphs.push_back(graph);
    });
    SpawnPlayer({6.0f, 0.5f, 0.0f});
    const Ref<eng::GameObject> bat = Place(EnemyLayout::kBat, {-6.0f, 2.0f, 0.0f});
    const Ref<game::ChasingEnemy> chase = bat->GetComponent<game::ChasingEnemy>();
    float highest = 0.0f;
    int frames = 0;
    while (events.damage.empty() && frames < 12 * 64) {
        world().Step();
        ++frames;
        highest = std::max(highest, bat->transform()->position().y);
    }
    ASSERT_FALSE(events.damage.empty());
    EXPECT_GT(highest, 5.0f) << "went over the wall";
    EXPECT_TRUE(events.damage[0].AffectedCharacter == player);
    EXPECT_EQ(events.damage[0].DamageCaused, 1.0f);
    ASSERT_NE(chase->path, nullptr);
    EXPECT_FALSE(chase->path->error);
}

}  // namespace
}  // namespace demo::test
