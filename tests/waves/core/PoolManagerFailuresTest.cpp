/*
 * Checks how the pool manager answers requests it cannot meet: unknown names, no manager, null or
 * idle instances, copies destroyed behind its back and copies switched on or off by hand. Refusals
 * come back as a null reference or false, and the tests also check that the lists stay consistent
 * afterwards. Expected errors are announced to the world's log before the call that raises them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/testing/TestWorld.h"
#include "tests/waves/core/PoolFixture.h"
#include "waves/core/PoolManager.h"

namespace {

using eng::LogType;
using eng::Object;
using eng::Quaternion;
using eng::Ref;
using eng::Transform;
using eng::Vector3;
using eng::test::TestWorld;
using waves::PoolItem;
using waves::PoolManager;
using namespace waves::test;
using Instances = std::vector<Ref<Transform>>;

Ref<Transform> SpawnUnderPool(std::string_view item) {
    return PoolManager::SpawnItemUnderPool(item, Vector3::zero(), Quaternion::identity());
}

TEST(PoolManagerBadInput, UnknownNamesAreReportedThrottledAndNoManagerHasItsOwnError) {
    {
        // Each block has a world of its own; the first one ends with its manager, so the second
        // block really starts without any.
        TestWorld world;
        BuildManager({Item(MakePrefab("Crate"))});
        world.log().Expect(LogType::Error, "'Nope' is in no pool", 1);
        EXPECT_EQ(SpawnUnderPool("Nope"), nullptr);
        // Half a second of real time is not enough to lift the throttle: two failed requests still
        // give the single error expected above.
        world.AdvanceRealTime(0.5);
        EXPECT_EQ(SpawnUnderPool("Nope"), nullptr);
    }
    {
        TestWorld world;
        world.log().Expect(LogType::Error, "there is no pool manager in the scene", 1);
        EXPECT_EQ(SpawnUnderPool("Crate"), nullptr);
    }
}

TEST(PoolManagerBadInput, DespawnRefusesWhatIsMissingOrNotSpawned) {
    TestWorld world;
    BuildManager({Item(MakePrefab("Crate"), 2)}, [](PoolManager& m) { m.logMessages = true; });
    const Ref<Transform> idle = Despawned("Crate").front();
    world.log().Expect(LogType::Error, "the instance is missing");
    EXPECT_FALSE(PoolManager::DespawnInstance({}));
    // This copy was preloaded and never handed out, so it is refused with a warning, and the count
    // of two below shows it was not listed again.
    EXPECT_FALSE(PoolManager::DespawnInstance(idle));
    EXPECT_EQ(world.log().Count(LogType::Warning, "it is not spawned"), 1);
    EXPECT_EQ(Despawned("Crate").size(), 2u);
}

// Instances destroyed while pooled no longer block their pool or count against its bound.
TEST(PoolManagerDestroyedInstances, AreDroppedOnceWithOneErrorAndTheNextLiveOneIsUsed) {
    TestWorld world;
    BuildManager({Item(MakePrefab("Crate"), 3)});
    // Despawned returns its list by value, so before keeps the original order even after the pool
    // drops the dead entry.
    const Instances before = Despawned("Crate");
    Object::DestroyImmediate(before[0]->gameObject());
    world.log().Expect(LogType::Error, "instances of item 'Crate' were destroyed", 1);
    // The first request skips the destroyed front entry and reports it; the second finds a clean
    // list, hence one error for two spawns.
    EXPECT_EQ(SpawnUnderPool("Crate"), before[1]);
    EXPECT_EQ(SpawnUnderPool("Crate"), before[2]);
    EXPECT_EQ(Spawned("Crate"), (Instances{before[1], before[2]}));
    EXPECT_TRUE(Despawned("Crate").empty());
}

TEST(PoolManagerDestroyedInstances, AGrowingPoolWithEveryInstanceGoneMakesANewOne) {
    TestWorld world;
    PoolItem item = Item(MakePrefab("Crate"), 2);
    item.allowInstantiateMore = true;
    // The bound equals the preload count, so if the destroyed copies still counted, 2 of 2 would
    // be used and no new one could be made.
    item.maxInstances = 2;
    BuildManager({item});
    const Ref<Transform> spawned = SpawnUnderPool("Crate");
    Object::DestroyImmediate(spawned->gameObject());
    // One copy dies while spawned and the other while despawned, so dead entries sit in both
    // lists, yet one error covers them.
    Object::DestroyImmediate(Despawned("Crate").front()->gameObject());
    world.log().Expect(LogType::Error, "instances of item 'Crate' were destroyed", 1);
    const Ref<Transform> fresh = SpawnUnderPool("Crate");
    ASSERT_NE(fresh, nullptr);
    // With no live copy left, numbering gives 1 again and not 3.
    EXPECT_EQ(fresh->gameObject()->name(), InstanceName("Crate", 1));
    EXPECT_EQ(Spawned("Crate"), (Instances{fresh}));
}

TEST(PoolManagerRecycling, ARefusedTakeBackGivesNoneAndKeepsTheInstanceListedOnce) {
    TestWorld world;
    PoolItem item = Item(MakePrefab("Orb"), 1);
    item.recycleOldest = true;
    BuildManager({item});
    const Ref<Transform> oldest = SpawnUnderPool("Orb");
    // The only copy is out, so the next request must recycle it; being inactive, it is refused as
    // not spawned and the request yields null.
    oldest->gameObject()->SetActive(false);  // by hand: no longer counts as spawned
    EXPECT_EQ(SpawnUnderPool("Orb"), nullptr);
    EXPECT_EQ(world.log().Count(LogType::Warning, "'Orb' could not take back its oldest instance"), 1);
    EXPECT_EQ(Spawned("Orb"), (Instances{oldest}));
    EXPECT_TRUE(Despawned("Orb").empty());
}

TEST(PoolManagerDespawn, NeverListsAnInstanceTwice) {
    TestWorld world;
    BuildManager({Item(MakePrefab("Crate"), 2)});
    const Ref<Transform> a = SpawnUnderPool("Crate");
    ASSERT_TRUE(PoolManager::DespawnInstance(a));
    // Tracking is not strict here, so an active object passes as spawned even though the pool
    // already lists it as despawned.
    a->gameObject()->SetActive(true);  // by hand, while it is still listed as despawned
    EXPECT_TRUE(PoolManager::DespawnInstance(a));
    const Instances despawned = Despawned("Crate");
    EXPECT_EQ(std::count(despawned.begin(), despawned.end(), a), 1);
    EXPECT_EQ(despawned.size(), 2u);
    // Two entries must give two different instances and then null. Had a been listed twice, it
    // could have been handed out while already in use.
    const Ref<Transform> first = SpawnUnderPool("Crate");
    const Ref<Transform> second = SpawnUnderPool("Crate");
    EXPECT_NE(first, second);
    EXPECT_EQ(SpawnUnderPool("Crate"), nullptr);
}

}  // namespace
