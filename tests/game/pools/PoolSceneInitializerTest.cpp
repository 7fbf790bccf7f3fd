/*
 * Tests a scene component that adds its pools to the shared ObjectPool while it is enabled and
 * takes them out again when it is disabled. The tests create a TestWorld, then prefabs, then the
 * base pool, then the initializer, and step the world to let registration happen. Results are read
 * from two sides: ObjectPool::FindPool tells what is registered right now, while ownPools tells
 * what the initializer itself keeps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "game/pools/ObjectPool.h"
#include "game/pools/PoolSceneInitializer.h"
#include "tests/game/pools/PoolFixture.h"

namespace {

using eng::GameObject;
using eng::LogType;
using eng::Ref;
using eng::Transform;
using eng::test::TestWorld;
using game::ObjectPool;
using game::PoolSceneInitializer;
using namespace gametest;

// Fills the item list inside the spawn callback, so it is in place before the world takes its
// first step.
Ref<PoolSceneInitializer> SpawnInitializer(TestWorld& world, std::vector<game::PoolItem> items) {
    return world
        .Spawn("ScenePools",
               [&](GameObject& go) { go.AddComponent<PoolSceneInitializer>()->items = std::move(items); })
        ->GetComponent<PoolSceneInitializer>();
}

TEST(PoolSceneInitializer, RegistersAtTheEndOfTheFrameUnderItsOwnCategoriesAndSkipsWhatItCannotPool) {
    TestWorld world;
    const Ref<Transform> bat = MakePrefab("Bat");
    const Ref<Transform> rock = MakePrefab("Rock");
    const Ref<Transform> taken = MakePrefab("Taken");
    // Pools Taken beforehand, so the initializer's entry for the same prefab meets an existing
    // pool.
    BuildPool({Item(taken, 1)});
    // Of the four entries two survive: Bat and Rock. The one without a prefab and the one already
    // pooled are each logged once and skipped.
    const Ref<PoolSceneInitializer> init = SpawnInitializer(
        world, {Item(bat, 2, "Enemies"), Item(rock, 0), Item({}, 1, "Lost"), Item(taken, 1)});
    EXPECT_EQ(ObjectPool::FindPool("Bat"), nullptr) << "not before the end of the frame";
    world.Step();
    ASSERT_TRUE(init->IsRegistered());
    ASSERT_NE(ObjectPool::FindPool("Bat"), nullptr);
    EXPECT_EQ(ObjectPool::CountDespawned(bat), 2);
    EXPECT_EQ(ObjectPool::FindPool("Bat")->categoryParent->parent(), init->transform());
    EXPECT_EQ(ObjectPool::FindPool("Bat")->categoryParent->gameObject()->name(), "Enemies");
    ASSERT_NE(ObjectPool::FindPool("Rock"), nullptr) << "an empty pool that grows";
    EXPECT_NE(SpawnAt(rock), nullptr);
    EXPECT_EQ(world.log().Count(LogType::Log, "has no prefab"), 1);
    EXPECT_EQ(world.log().Count(LogType::Log, "already pooled"), 1);
    EXPECT_EQ(init->ownPools().Count(), 2);
}

TEST(PoolSceneInitializer, DisablingReturnsAndUnregistersReEnablingReusesTheSameInstances) {
    TestWorld world;
    const Ref<Transform> bat = MakePrefab("Bat");
    BuildPool({});
    const Ref<PoolSceneInitializer> init = SpawnInitializer(world, {Item(bat, 2)});
    world.Step();
    const Ref<Transform> live = SpawnAt(bat);
    ASSERT_NE(live, nullptr);
    // Held from here on because FindPool returns null once the initializer is disabled.
    const Ref<Transform> category = ObjectPool::FindPool("Bat")->categoryParent;

    init->gameObject()->SetActive(false);
    EXPECT_FALSE(live->gameObject()->activeSelf());
    EXPECT_EQ(live->parent(), category);
    EXPECT_EQ(ObjectPool::FindPool("Bat"), nullptr);

    init->gameObject()->SetActive(true);
    world.Step();
    ASSERT_NE(ObjectPool::FindPool("Bat"), nullptr);
    // Both instances are back, including the one that was live at the disable.
    EXPECT_EQ(ObjectPool::CountDespawned(bat), 2);
    EXPECT_EQ(category->childCount(), 2) << "no new instances";
    EXPECT_NE(SpawnAt(bat), nullptr);
}

TEST(PoolSceneInitializer, ADisableDuringASpreadPreloadLeavesNothingAndStopsIt) {
    TestWorld world;
    const Ref<Transform> spark = MakePrefab("Spark");
    BuildPool({});
    // Fifty instances at ten per frame need more than the single step below, so the disable
    // arrives in the middle of the preload.
    game::PoolItem item = Item(spark, 50);
    item.preloadOverFrames = true;
    item.firstFrameAmount = 10;
    item.instancesPerFrame = 10;
    const Ref<PoolSceneInitializer> init = SpawnInitializer(world, {item});
    world.Step();
    ASSERT_NE(ObjectPool::FindPool("Spark"), nullptr);
    ASSERT_TRUE(ObjectPool::IsBusy());
    init->gameObject()->SetActive(false);
    EXPECT_EQ(ObjectPool::FindPool("Spark"), nullptr);
    EXPECT_FALSE(ObjectPool::IsBusy()) << "the preload stopped";
    const int made =
        init->ownPools().Find("Spark") != nullptr ? (*init->ownPools().Find("Spark"))->TotalCount() : -1;
    // Ten further steps would cover the forty instances left, so an unchanged count shows that the
    // preload does not go on.
    world.Step(10);
    EXPECT_EQ((*init->ownPools().Find("Spark"))->TotalCount(), made);
    EXPECT_EQ(ObjectPool::FindPool("Spark"), nullptr);
}

TEST(PoolSceneInitializer, AComponentOnlyDisableBeforeTheEndOfTheFrameRegistersNothing) {
    TestWorld world;
    const Ref<Transform> bat = MakePrefab("Bat");
    BuildPool({});
    const Ref<PoolSceneInitializer> init = SpawnInitializer(world, {Item(bat, 1)});
    // Turns off the component alone; its game object stays active, unlike in the tests that call
    // SetActive.
    init->SetEnabled(false);
    world.Step(2);
    EXPECT_EQ(ObjectPool::FindPool("Bat"), nullptr);
    EXPECT_FALSE(init->IsRegistered());
}

}  // namespace
