/*
 * Covers how the manager builds its pools when it wakes: spread over several frames or all inside
 * Awake, which items it passes over, and how categories are collected. The helpers name prefabs
 * Item1 to Item10 and count pools by those names, so a test can tell how many exist and also which
 * ones. Listener notices are checked alongside the pools, since progress and completion must keep
 * step with the work done.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/testing/TestWorld.h"
#include "tests/waves/core/PoolFixture.h"
#include "waves/core/PoolManager.h"

namespace {

using eng::GameObject;
using eng::LogType;
using eng::Ref;
using eng::Transform;
using eng::test::TestWorld;
using waves::PoolItem;
using waves::PoolManager;
using namespace waves::test;

// The names run from Item1 to Item10 and must match the ones PoolCount looks up.
std::vector<Ref<Transform>> TenPrefabs() {
    std::vector<Ref<Transform>> prefabs;
    for (int i = 1; i <= 10; ++i) prefabs.push_back(MakePrefab("Item" + std::to_string(i)));
    return prefabs;
}

std::vector<PoolItem> ItemsOf(const std::vector<Ref<Transform>>& prefabs) {
    std::vector<PoolItem> items;
    for (const Ref<Transform>& prefab : prefabs) items.push_back(Item(prefab));
    return items;
}

// Comparing two limits shows which pools exist: if PoolCount(10) and PoolCount(3) are both 3, the
// pools are exactly Item1 to Item3.
int PoolCount(int upTo) {
    int count = 0;
    for (int i = 1; i <= upTo; ++i) count += PoolManager::GetItemState("Item" + std::to_string(i)) != nullptr;
    return count;
}

TEST(PoolManagerPreload, TenItemsOverThreeFramesGoThreeThreeFour) {
    TestWorld world;
    const std::vector<Ref<Transform>> prefabs = TenPrefabs();
    Ref<PoolManager> manager;
    int awakeFrame = -1;
    // The callback captures locals by reference, so the scene must be loaded while they are in
    // scope. It fills in the items after adding the manager to an active object, so it relies on
    // Awake running only after the callback has returned.
    eng::SceneRegistry::Add("Level", [&](eng::Scene) {
        const Ref<GameObject> object = GameObject::Create("Pools");
        object->transform()->SetPosition(PoolPosition());
        manager = object->AddComponent<PoolManager>();
        manager->poolItems = ItemsOf(prefabs);
        manager->preloadFrames = 3;
        object->AddComponent<RecordingListener>()->LinkToManager();
        awakeFrame = eng::Time::frameCount();
    });
    world.LoadScene("Level");
    ASSERT_EQ(eng::Time::frameCount(), awakeFrame) << "the scene's Awake and first Update share a frame";

    // After frame f: items 1-3, each with one inactive instance under the pool manager.
    EXPECT_EQ(PoolCount(10), 3);
    EXPECT_EQ(PoolCount(3), 3);
    for (int i = 1; i <= 3; ++i) {
        const std::string name = "Item" + std::to_string(i);
        const std::vector<Ref<Transform>> instances = Despawned(name);
        ASSERT_EQ(instances.size(), 1u);
        EXPECT_EQ(instances[0]->gameObject()->name(), InstanceName(name, 1));
        EXPECT_FALSE(instances[0]->gameObject()->activeSelf());
        // Idle copies are parented to the manager, whose position differs from the origin.
        EXPECT_EQ(instances[0]->parent(), manager->transform());
        EXPECT_TRUE(Spawned(name).empty());
    }
    EXPECT_FALSE(PoolManager::PoolsReady());

    world.Step();
    // Items 4 to 6 are added in the second frame, so both counts rise to 6.
    EXPECT_EQ(PoolCount(10), 6);
    EXPECT_EQ(PoolCount(6), 6);
    EXPECT_FALSE(PoolManager::PoolsReady());

    world.Step();
    // Ten items over three frames give three per frame, and the last frame also takes the
    // remainder: 3 + 3 + 4.
    EXPECT_EQ(PoolCount(10), 10);
    EXPECT_TRUE(PoolManager::PoolsReady());
    EXPECT_EQ(manager->itemsCreated, 10);

    const RecordingListener& listener = ListenerOf(manager);
    EXPECT_EQ(listener.notices,
              (std::vector<std::string>{"progress", "progress", "progress", "initialized"}));
    ASSERT_EQ(listener.progress.size(), 3u);
    // Progress is the share of items done: 3 of 10 is 30 and 6 of 10 is 60, compared with a small
    // tolerance because the values are floats.
    EXPECT_NEAR(listener.progress[0], 30.0f, 1e-4);
    EXPECT_NEAR(listener.progress[1], 60.0f, 1e-4);
    EXPECT_NEAR(listener.progress[2], 100.0f, 1e-4);

    // Three further frames must not repeat the progress or completion notices.
    world.Step(3);
    EXPECT_EQ(listener.notices.size(), 4u) << "nothing more once ready";
}

// One frame, and settings below one frame (which would never finish), do it all inside Awake; so
// does an empty item list, which counts as complete.
TEST(PoolManagerPreload, EverythingInsideAwakeForOneFrameOrLessAndForNoItems) {
    struct Row {
        int preloadFrames;
        int items;
    };
    // The first three rows try one frame, zero and a negative setting with ten items; the last two
    // have no items, and there even a three-frame setting must finish at once.
    for (const Row row : {Row{1, 10}, Row{0, 10}, Row{-2, 10}, Row{1, 0}, Row{3, 0}}) {
        SCOPED_TRACE("preloadFrames " + std::to_string(row.preloadFrames) + ", items " +
                     std::to_string(row.items));
        // A fresh world per row keeps the pools and manager of one row from being counted in the
        // next.
        TestWorld world;
        std::vector<Ref<Transform>> prefabs = TenPrefabs();
        prefabs.resize(static_cast<std::size_t>(row.items));
        const Ref<PoolManager> manager =
            BuildManager(ItemsOf(prefabs), [&](PoolManager& m) { m.preloadFrames = row.preloadFrames; });
        EXPECT_TRUE(PoolManager::PoolsReady());
        EXPECT_EQ(PoolCount(10), row.items);
        const RecordingListener& listener = ListenerOf(manager);
        // BuildManager links the listener before it activates the object, so notices sent from
        // within Awake are heard as well.
        EXPECT_EQ(listener.notices, (std::vector<std::string>{"progress", "initialized"}));
        ASSERT_EQ(listener.progress.size(), 1u);
        // The single report is exactly 100, also with no items, where a plain share would divide
        // zero by zero.
        EXPECT_EQ(listener.progress[0], 100.0f);
    }
}

TEST(PoolManagerPreload, SkipsItemsWithoutCountOrPrefabAndKeepsTheFirstOfTwoSameNames) {
    TestWorld world;
    const Ref<Transform> upper = MakePrefab("Crate");
    const Ref<Transform> lower = MakePrefab("crate");
    // A count of zero is skipped without any error, unlike the missing prefab below.
    PoolItem none = Item(MakePrefab("Unused"), 0);
    PoolItem missing = Item({});
    // An item without a prefab has no name to report, so the error is recognised by its category.
    missing.categoryName = "Bosses";
    PoolItem second = Item(lower, 2);
    world.log().Expect(LogType::Error, "'Bosses'");
    world.log().Expect(LogType::Error, "'crate' is pooled twice");

    const Ref<PoolManager> manager = BuildManager({Item(upper, 1), none, missing, second});
    EXPECT_TRUE(PoolManager::PoolsReady());
    EXPECT_EQ(PoolManager::GetItemState("Unused"), nullptr);
    // Pool names are looked up without regard to case, which is also why Crate and crate collide.
    ASSERT_NE(PoolManager::GetItemState("CRATE"), nullptr);
    EXPECT_EQ(PoolManager::GetItemState("CRATE")->prefab, upper);
    // One copy comes from the first item; the second item's count of 2 is neither used nor added.
    EXPECT_EQ(Despawned("crate").size(), 1u);
    EXPECT_EQ(manager->poolItems.size(), 4u) << "skipped items stay listed";

    world.log().Expect(LogType::Error, "'Unused' is in no pool");
    EXPECT_EQ(PoolManager::SpawnItemUnderPool("Unused", eng::Vector3::zero(), eng::Quaternion::identity()),
              nullptr);
}

// A new category is appended once per distinct name, compared with case.
TEST(PoolManagerPreload, AddsEachNewCategoryNameOnce) {
    TestWorld world;
    std::vector<PoolItem> items = {Item(MakePrefab("A")), Item(MakePrefab("B")), Item(MakePrefab("C")),
                                   Item(MakePrefab("D"))};
    // A keeps the default category. B and C differ only in case and each add a name, while D
    // repeats B's and adds none, so the result is three names in order of first use.
    items[1].categoryName = "Enemies";
    items[2].categoryName = "enemies";
    items[3].categoryName = "Enemies";
    const Ref<PoolManager> manager = BuildManager(items);
    std::vector<std::string> names;
    for (const waves::PoolCategory& category : manager->categories) names.push_back(category.name);
    EXPECT_EQ(names, (std::vector<std::string>{waves::texts::kDefaultCategory, "Enemies", "enemies"}));
}

}  // namespace
