/*
 * Checks the static queries and edits of the pool manager, and the shortcut functions that take a
 * prefab or transform where the manager also offers item names. Each test creates a TestWorld
 * first and, except for the one about a missing manager, builds a manager from a list of items;
 * the order of that list decides the order of joined results. The tests then compare return
 * values, instance identity and log counts. Pools that are still being created, and objects that
 * were removed, reach their final state only after a world step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/testing/TestWorld.h"
#include "tests/waves/core/PoolFixture.h"
#include "waves/core/FrameworkTexts.h"
#include "waves/core/PoolManager.h"
#include "waves/core/PoolShortcuts.h"
#include "waves/core/PooledItemInfo.h"

namespace {

using eng::LogType;
using eng::Quaternion;
using eng::Ref;
using eng::Transform;
using eng::Vector3;
using eng::test::TestWorld;
using waves::PoolItem;
using waves::PoolManager;
using waves::PoolShortcuts;
using namespace waves::test;
using Strings = std::vector<std::string>;
using Instances = std::vector<Ref<Transform>>;

Ref<Transform> SpawnUnderPool(std::string_view item) {
    return PoolManager::SpawnItemUnderPool(item, Vector3::zero(), Quaternion::identity());
}

// Takes both instances out of a pool of two, so the spawned count reaches 2, the despawned count
// falls to 0 and the pool turns exhausted. A prefab without a pool, or no prefab, logs an error
// instead of passing for an empty pool.
TEST(PoolManagerQueries, CountsAndExhaustionOfAPrefabWithAndWithoutAPool) {
    TestWorld world;
    const Ref<Transform> crate = MakePrefab("Crate");
    const Ref<Transform> stray = MakePrefab("Stray");
    BuildManager({Item(crate, 2)});
    EXPECT_FALSE(PoolShortcuts::IsPoolExhausted(crate));
    ASSERT_NE(PoolShortcuts::SpawnPrefabUnderPool(crate, Vector3::zero(), Quaternion::identity()), nullptr);
    ASSERT_NE(PoolShortcuts::SpawnPrefabUnparented(crate, Vector3::zero(), Quaternion::identity()), nullptr);
    EXPECT_TRUE(PoolShortcuts::IsPoolExhausted(crate));
    EXPECT_EQ(PoolShortcuts::SpawnedCountOfPrefab(crate), 2);
    EXPECT_EQ(PoolShortcuts::DespawnedCountOfPrefab(crate), 0);
    EXPECT_EQ(PoolManager::PoolItemCount(), 1);

    world.log().Expect(LogType::Error, "item 'Stray', it is in no pool", 1);
    EXPECT_FALSE(PoolShortcuts::IsPoolExhausted(stray)) << "no pool counts -1, which is not exhausted";
    world.log().Expect(LogType::Error, "the prefab is missing", 1);
    EXPECT_EQ(PoolManager::SpawnedCountOfPrefab({}), -1);
}

// The item name comes from the PooledItemInfo component when the prefab carries one: the prefab
// object called Crate is known as Box, and a lookup for Crate fails even though its pool exists.
TEST(PoolManagerQueries, PooledLookupsGoByItemNameAndWaitForThePools) {
    TestWorld world;
    const Ref<Transform> authored = MakePrefab("Crate");
    authored->gameObject()->AddComponent<waves::PooledItemInfo>()->itemName = "Box";
    // Two items spread over two preload frames leave the manager unready after the build, which
    // gives the test a window for early queries; one more step completes the pools.
    BuildManager({Item(MakePrefab("Bat")), Item(authored)}, [](PoolManager& m) { m.preloadFrames = 2; });
    ASSERT_FALSE(PoolManager::PoolsReady());
    world.log().Expect(LogType::Error, waves::texts::kPoolsNotReady, 1);
    EXPECT_EQ(PoolManager::PoolItemCount(), -1);
    EXPECT_FALSE(PoolShortcuts::IsPrefabPooled(authored));  // the same error, throttled
    EXPECT_FALSE(PoolManager::IsItemPooled("Bat"));
    EXPECT_FALSE(PoolManager::IsItemPooled("Bat"));
    EXPECT_EQ(world.log().Count(LogType::Warning, waves::texts::kPoolsNotReady), 2) << "warned each time";

    world.Step();
    ASSERT_TRUE(PoolManager::PoolsReady());
    // The name of a numbered instance is accepted as well as the bare item name, so the lookup has
    // to reduce it to Bat before it searches.
    EXPECT_TRUE(PoolManager::IsItemPooled(InstanceName("Bat", 7)));
    EXPECT_FALSE(PoolManager::IsItemPooled("Crate"));
    EXPECT_TRUE(PoolShortcuts::IsPrefabPooled(authored));
    EXPECT_EQ(PoolShortcuts::ItemNameOfPrefab(authored), "Box");
}

// The pool starts with one instance and may grow to two. With the first one out nothing idle is
// left, so the peek has to create the second, and it leaves that one inactive in the despawned
// list.
TEST(PoolManagerQueries, PeekOnAGrowingPoolMakesTheNextInstanceWithoutSpawningIt) {
    TestWorld world;
    PoolItem item = Item(MakePrefab("Bat"), 1);
    item.allowInstantiateMore = true;
    item.maxInstances = 2;
    const Ref<PoolManager> manager = BuildManager({item});
    const Ref<Transform> first = SpawnUnderPool("Bat");
    // Drops the notices of the build and of the first spawn, so that whatever is recorded
    // afterwards can only come from the peek.
    ListenerOf(manager).notices.clear();

    // The lower-case name finds the item Bat, because item names are matched without regard to
    // case.
    const Ref<Transform> next = PoolManager::PeekNextInstance("bat");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->gameObject()->name(), InstanceName("Bat", 2));
    EXPECT_FALSE(next->gameObject()->activeSelf());
    EXPECT_EQ(Despawned("Bat"), (Instances{next}));
    EXPECT_TRUE(RootHeard(next).empty());
    EXPECT_TRUE(ListenerOf(manager).notices.empty());
    EXPECT_EQ(PoolShortcuts::PeekNextInstanceOfPrefab(item.prefab), next) << "peeking again takes the same";

    // The spawn hands out the very instance that was peeked instead of growing again. Both
    // instances are then out and the bound of 2 is reached, so a further peek returns null, just
    // as it does for an unknown item.
    EXPECT_EQ(SpawnUnderPool("Bat"), next);
    EXPECT_EQ(PoolManager::PeekNextInstance("Bat"), nullptr) << "at the bound";
    EXPECT_EQ(PoolManager::PeekNextInstance("Nope"), nullptr);
    EXPECT_EQ(Spawned("Bat"), (Instances{first, next}));
}

// Bat is spawned before Rat, yet the Rat instance comes first in the result because its pool comes
// first in the item list. Gem stands between them without the category and must be left out. Of
// the 2 + 1 instances in Enemies, two are spawned and one is idle.
TEST(PoolManagerQueries, CategoryQueriesJoinTheCategoryPoolsInPoolOrder) {
    TestWorld world;
    PoolItem rat = Item(MakePrefab("Rat"), 2);
    rat.categoryName = "Enemies";
    PoolItem bat = Item(MakePrefab("Bat"), 1);
    bat.categoryName = "Enemies";
    BuildManager({rat, Item(MakePrefab("Gem")), bat});
    const Ref<Transform> b = SpawnUnderPool("Bat");
    const Ref<Transform> r = SpawnUnderPool("Rat");
    ASSERT_NE(SpawnUnderPool("Gem"), nullptr);
    EXPECT_EQ(PoolManager::SpawnedInCategory("Enemies"), (Instances{r, b}));
    EXPECT_EQ(PoolManager::SpawnedCountInCategory("Enemies"), 2);
    EXPECT_EQ(PoolManager::DespawnedCountInCategory("Enemies"), 1);
    EXPECT_TRUE(PoolManager::SpawnedInCategory("Nobody").empty());
}

// Static calls must cope when no manager exists: counts by prefab give -1, counts by category give
// 0, and the edit calls do nothing visible. The log is checked last so that it covers all the
// calls above it.
TEST(PoolManagerQueries, WithoutAManagerCountsAreMinusOneOrZeroAndNothingIsLogged) {
    TestWorld world;
    const Ref<Transform> crate = MakePrefab("Crate");
    EXPECT_EQ(PoolManager::SpawnedCountOfPrefab(crate), -1);
    EXPECT_EQ(PoolManager::DespawnedCountOfPrefab(crate), -1);
    EXPECT_EQ(PoolManager::SpawnedCountInCategory(waves::texts::kDefaultCategory), 0);
    EXPECT_EQ(PoolManager::DespawnedCountInCategory(waves::texts::kDefaultCategory), 0);
    EXPECT_TRUE(PoolManager::SpawnedInCategory(waves::texts::kDefaultCategory).empty());
    PoolManager::DespawnAll();
    PoolManager::KillAllOfPrefab(crate);
    PoolManager::RemoveCategory(waves::texts::kDefaultCategory);
    PoolManager::CreateNewPoolItem(crate, 1, false, 1, false, "");
    EXPECT_TRUE(world.log().entries().empty());
}

// An item added at run time with an empty category name goes to the first category of the manager.
// Its three instances are there before the world takes a step, and the pool may later grow from 3
// to 5.
TEST(PoolManagerEdits, ANewItemLandsInTheFirstCategoryWithItsInstancesBuiltAtOnce) {
    TestWorld world;
    // Heroes replaces the whole category list, so the expected name cannot come from a fixed
    // default.
    const Ref<PoolManager> manager = BuildManager(
        {Item(MakePrefab("Crate"))}, [](PoolManager& m) { m.categories = {waves::PoolCategory{"Heroes"}}; });
    const Ref<Transform> orb = MakePrefab("Orb");
    PoolShortcuts::CreateNewPoolItem(orb, 3, true, 5, false, "");
    ASSERT_EQ(manager->poolItems.size(), 2u);
    const PoolItem& item = manager->poolItems.back();
    EXPECT_EQ(item.prefab, orb);
    EXPECT_EQ(item.categoryName, "Heroes");
    EXPECT_EQ(item.maxInstances, 5);
    EXPECT_TRUE(item.allowInstantiateMore);
    EXPECT_EQ(Despawned("Orb").size(), 3u);
    EXPECT_EQ(PoolManager::GetItemState("Orb")->categoryName, "Heroes");
    EXPECT_EQ(PoolManager::PoolItemCount(), 2);
}

// Removal has two stages. The item and its state leave the manager at once, while the instances,
// spawned or idle, live on until the frame ends.
TEST(PoolManagerEdits, RemovalsDestroyAtTheEndOfTheFrameAndKeepTheCategoryEntry) {
    TestWorld world;
    const Ref<Transform> crate = MakePrefab("Crate");
    const Ref<Transform> authored = MakePrefab("Bat");
    authored->gameObject()->AddComponent<waves::PooledItemInfo>()->itemName = "Flyer";
    PoolItem bat = Item(authored, 2);
    bat.categoryName = "Enemies";
    PoolItem rat = Item(MakePrefab("Rat"), 1);
    rat.categoryName = "Enemies";
    const Ref<PoolManager> manager = BuildManager({Item(crate, 2), bat, rat, Item(MakePrefab("Gem"))});
    const Ref<Transform> spawnedCrate = SpawnUnderPool("Crate");
    // Fetched before the removal, since the despawned list can no longer be reached once the item
    // is gone.
    const Ref<Transform> idleCrate = Despawned("Crate").front();
    const Ref<Transform> spawnedFlyer = SpawnUnderPool("Flyer");

    PoolManager::RemovePoolItem(crate);
    // Takes out Bat and Rat together, which with the removed Crate leaves only Gem of the four
    // items.
    PoolManager::RemoveCategory("Enemies");
    EXPECT_NE(spawnedCrate, nullptr) << "destroyed at the end of the frame";
    EXPECT_EQ(PoolManager::GetItemState("Crate"), nullptr);
    EXPECT_EQ(PoolManager::GetItemState("Flyer"), nullptr) << "removed under its own item name";
    EXPECT_EQ(PoolManager::GetItemState("Rat"), nullptr);
    ASSERT_EQ(manager->poolItems.size(), 1u);
    EXPECT_EQ(manager->poolItems[0].prefab->gameObject()->name(), "Gem");
    Strings categories;
    for (const waves::PoolCategory& category : manager->categories) categories.push_back(category.name);
    EXPECT_EQ(categories, (Strings{waves::texts::kDefaultCategory, "Enemies"}));
    EXPECT_TRUE(RootHeard(spawnedCrate) == (Strings{"spawned"})) << "no despawn notice";

    // A Ref compares equal to null once its object is destroyed, so the references taken earlier
    // show that idle and spawned instances both went.
    world.Step();
    EXPECT_EQ(spawnedCrate, nullptr);
    EXPECT_EQ(idleCrate, nullptr);
    EXPECT_EQ(spawnedFlyer, nullptr);
    EXPECT_EQ(PoolManager::PoolItemCount(), 1);

    // Neither call has anything to remove now, as the prefab has lost its pool and the category
    // name is empty. Each answers with one warning, not an error.
    PoolManager::RemovePoolItem(crate);
    PoolManager::RemoveCategory("");
    EXPECT_EQ(world.log().Count(LogType::Warning, "cannot remove item 'Crate', it is in no pool"), 1);
    EXPECT_EQ(world.log().Count(LogType::Warning, "cannot remove a category without a name"), 1);
}

// Both helpers hand back the transform they were given, which is what lets the calls be nested:
// the layer is set first, then the scale on the same object.
TEST(PoolShortcuts, LayerAndScaleHelpersReturnTheTransform) {
    TestWorld world;
    BuildManager({Item(MakePrefab("Crate"))});
    const Ref<Transform> spawned = SpawnUnderPool("Crate");
    EXPECT_EQ(PoolShortcuts::SetLocalScale(PoolShortcuts::SetLayer(spawned, 9), Vector3(2.0f, 2.0f, 2.0f)),
              spawned);
    EXPECT_EQ(spawned->gameObject()->layer(), 9);
    EXPECT_EQ(spawned->localScale(), Vector3(2.0f, 2.0f, 2.0f));
    EXPECT_TRUE(PoolShortcuts::Despawn(spawned));
    EXPECT_FALSE(spawned->gameObject()->activeSelf());
}

}  // namespace
