/*
 * Follows instances through spawning, despawning, growth, recycling and the adoption of objects
 * already placed in a scene. A manager is built from items, instances are requested by item name
 * or by prefab, and the spawned and despawned lists, the notices and the warnings are then
 * compared. Order in those lists matters, because a spawned or returned instance joins at the end.
 * Some tests use two preload frames to catch the manager while only part of its pools exists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics3d/NavMeshAgent.h"
#include "engine/testing/TestWorld.h"
#include "tests/waves/core/PoolFixture.h"
#include "waves/core/PoolManager.h"
#include "waves/core/PooledItemInfo.h"

namespace {

using eng::GameObject;
using eng::LogType;
using eng::Quaternion;
using eng::Ref;
using eng::Transform;
using eng::Vector3;
using eng::test::TestWorld;
using waves::PoolItem;
using waves::PoolManager;
using namespace waves::test;
using Strings = std::vector<std::string>;
using Instances = std::vector<Ref<Transform>>;

Ref<Transform> SpawnUnderPool(std::string_view item) {
    return PoolManager::SpawnItemUnderPool(item, Vector3(1.0f, 2.0f, 3.0f), Quaternion::identity());
}

// The third request on a fixed pool of two returns null with a warning. Once a is returned it is
// the next one handed out, and it rejoins at the end: the spawned list goes from {a, b} to {b} and
// then to {b, a}.
TEST(PoolManagerSpawn, WithoutGrowthHandsOutEachInstanceThenNoneUntilOneReturns) {
    TestWorld world;
    BuildManager({Item(MakePrefab("Crate"), 2)});
    const Ref<Transform> a = SpawnUnderPool("Crate");
    const Ref<Transform> b = SpawnUnderPool("crate");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->gameObject()->name(), InstanceName("Crate", 1));
    EXPECT_EQ(SpawnUnderPool("Crate"), nullptr);
    EXPECT_EQ(world.log().Count(LogType::Warning, "'Crate' has no despawned instance left"), 1);

    EXPECT_TRUE(PoolManager::DespawnInstance(a));
    EXPECT_EQ(SpawnUnderPool("Crate"), a);
    EXPECT_EQ(Spawned("Crate"), (Instances{b, a}));
}

// The agent is switched off on both prefabs, so an enabled agent on the walker can only come from
// the item's flag. The idler is the control case.
TEST(PoolManagerSpawn, AnItemWithItsAgentFlagSwitchesTheAgentOnAtSpawn) {
    TestWorld world;
    std::vector<PoolItem> items;
    for (const char* name : {"Walker", "Idler"}) {
        const Ref<Transform> prefab = MakePrefab(name);
        prefab->gameObject()->AddComponent<eng::NavMeshAgent>()->SetEnabled(false);
        items.push_back(Item(prefab, 1));
    }
    items[0].enableNavMeshAgentOnSpawn = true;
    BuildManager(items);
    const Ref<Transform> walker = SpawnUnderPool("Walker");
    const Ref<Transform> idler = SpawnUnderPool("Idler");
    ASSERT_NE(walker, nullptr);
    ASSERT_NE(idler, nullptr);
    EXPECT_TRUE(walker->GetComponent<eng::NavMeshAgent>()->enabled());
    EXPECT_FALSE(idler->GetComponent<eng::NavMeshAgent>()->enabled()) << "without the flag it stays off";
}

// The pool is built with one instance and may hold three. The first spawn uses the built one, the
// next two each create one with the following number, and the fourth request fails at the bound.
TEST(PoolManagerSpawn, GrowsUpToTheBoundWithNumberedInstancesOfThePrefabsItem) {
    TestWorld world;
    PoolItem item = Item(MakePrefab("Bat"), 1);
    item.allowInstantiateMore = true;
    item.maxInstances = 3;
    BuildManager({item});
    Strings names;
    for (int i = 0; i < 3; ++i) {
        const Ref<Transform> spawned = SpawnUnderPool("Bat");
        ASSERT_NE(spawned, nullptr);
        names.push_back(spawned->gameObject()->name());
        // Instances created by growth must resolve to the item as well, even though their object
        // names carry a number.
        EXPECT_EQ(PoolManager::ItemNameOfObject(spawned->gameObject()), "Bat");
    }
    EXPECT_EQ(names, (Strings{InstanceName("Bat", 1), InstanceName("Bat", 2), InstanceName("Bat", 3)}));
    EXPECT_EQ(SpawnUnderPool("Bat"), nullptr);
    EXPECT_EQ(world.log().Count(LogType::Warning, "'Bat' has reached its limit of 3 instances"), 1);
    EXPECT_EQ(Spawned("Bat").size(), 3u);
    EXPECT_TRUE(Despawned("Bat").empty());
}

// With both instances out, the third request takes back the one that has been out longest instead
// of failing. The instance moves to the end of the spawned list, so b would be the next to be
// recycled.
TEST(PoolManagerSpawn, RecyclingTakesTheOldestWhichHearsTwoDespawnsThenTheSpawnWhileActive) {
    TestWorld world;
    PoolItem item = Item(MakePrefab("Orb"), 2);
    item.recycleOldest = true;
    const Ref<PoolManager> manager = BuildManager({item});
    const Ref<Transform> a = SpawnUnderPool("Orb");
    const Ref<Transform> b = SpawnUnderPool("Orb");
    EXPECT_EQ(SpawnUnderPool("Orb"), a);

    // The second despawn notice arrives after the object has been switched off, which the recorder
    // marks. A component that counts its despawns therefore sees two for one recycling, while the
    // manager's listener below hears only one.
    const Strings expected = {"spawned", "despawned", "despawned(inactive)", "spawned"};
    EXPECT_EQ(RootHeard(a), expected);
    EXPECT_EQ(ChildHeard(a), expected);
    EXPECT_EQ(RootHeard(b), (Strings{"spawned"}));
    EXPECT_EQ(Spawned("Orb"), (Instances{b, a}));
    EXPECT_TRUE(Despawned("Orb").empty());
    EXPECT_EQ(ListenerOf(manager).notices,
              (Strings{"progress", "initialized", "spawned " + InstanceName("Orb", 1),
                       "spawned " + InstanceName("Orb", 2), "despawned " + InstanceName("Orb", 1),
                       "spawned " + InstanceName("Orb", 1)}));
}

// The holder is itself moved and rotated, so a pose applied as local values would end up
// elsewhere. Position and rotation must match the arguments in world space, with the holder, the
// manager or nothing as parent.
TEST(PoolManagerSpawn, ParentsAreHonouredAtTheGivenWorldPose) {
    TestWorld world;
    const Ref<PoolManager> manager = BuildManager({Item(MakePrefab("Gem"), 3)});
    const Ref<GameObject> holder = world.Spawn("Holder");
    holder->transform()->SetPosition(Vector3(-5.0f, 4.0f, 0.0f));
    holder->transform()->SetRotation(Quaternion::Euler(0.0f, 0.0f, 30.0f));
    const Vector3 position(7.0f, -2.0f, 1.0f);
    const Quaternion rotation = Quaternion::Euler(0.0f, 0.0f, 90.0f);

    const Ref<Transform> underHolder = PoolManager::SpawnItem("Gem", holder->transform(), position, rotation);
    EXPECT_EQ(underHolder->parent(), holder->transform());
    EXPECT_EQ(underHolder->position(), position);
    EXPECT_EQ(underHolder->rotation(), rotation);

    const Ref<Transform> underPool = PoolManager::SpawnItemUnderPool("Gem", position, rotation);
    EXPECT_EQ(underPool->parent(), manager->transform());
    EXPECT_EQ(underPool->position(), position);

    const Ref<Transform> loose = PoolManager::SpawnItemUnparented("Gem", position, rotation);
    EXPECT_EQ(loose->parent(), nullptr);
    EXPECT_EQ(loose->position(), position);
    EXPECT_EQ(loose->rotation(), rotation);

    EXPECT_TRUE(PoolManager::DespawnInstance(underHolder));
    EXPECT_EQ(underHolder->parent(), manager->transform()) << "a despawn returns it under the pool";
    // The second argument keeps the instance from being moved back under the manager; it is still
    // deactivated and still returns to the despawned list.
    EXPECT_TRUE(PoolManager::DespawnInstance(loose, true));
    EXPECT_EQ(loose->parent(), nullptr) << "kept where it is";
    EXPECT_FALSE(loose->gameObject()->activeSelf());
    // All three instances were out, so the list holds just the two returned ones, in the order of
    // their return. The one spawned under the pool is still in use.
    EXPECT_EQ(Despawned("Gem"), (Instances{underHolder, loose}));
}

// Equalling the old peak changes nothing, not even its time. The spawned counts run 1, 2, 1, 2, 3:
// the fourth row is back at 2 but keeps time 2, and the fifth reaches 3 and records time 5.
TEST(PoolManagerSpawn, PeakRisesOnlyWhenTheSpawnedCountPassesIt) {
    TestWorld world;
    BuildManager({Item(MakePrefab("Coin"), 3)});
    // Fetched once and read after each row, so the test also relies on this being the live state
    // and not a copy of it.
    const auto state = PoolManager::GetItemState("Coin");
    struct Row {
        bool spawn;  // else despawn the last spawned
        int peak;
        float time;
    };
    const std::vector<Row> rows = {
        {true, 1, 1.0f}, {true, 2, 2.0f}, {false, 2, 2.0f}, {true, 2, 2.0f}, {true, 3, 5.0f}};
    int step = 0;
    for (const Row& row : rows) {
        ++step;
        // The clock moves before the spawn, so a peak set in row n carries the time n.
        world.AdvanceRealTime(1.0);
        if (row.spawn) {
            ASSERT_NE(SpawnUnderPool("Coin"), nullptr);
        } else {
            ASSERT_TRUE(PoolManager::DespawnInstance(state->spawned.back()));
        }
        EXPECT_EQ(state->peakSpawned, row.peak) << "row " << step;
        EXPECT_FLOAT_EQ(state->peakTime, row.time) << "row " << step;
    }
}

// A spawn by prefab is refused until all pools are ready, even for a prefab whose own pool already
// exists. The spawn by name at the end shows that the pool of First was there all along.
TEST(PoolManagerSpawnByPrefab, IsRefusedBeforeTheLastPoolIsReady) {
    TestWorld world;
    const Ref<Transform> first = MakePrefab("First");
    BuildManager({Item(first), Item(MakePrefab("Second"))}, [](PoolManager& m) { m.preloadFrames = 2; });
    ASSERT_FALSE(PoolManager::PoolsReady());
    world.log().Expect(LogType::Error, "not ready");
    EXPECT_EQ(PoolManager::SpawnPrefabUnderPool(first, Vector3::zero(), Quaternion::identity()), nullptr);
    EXPECT_NE(SpawnUnderPool("First"), nullptr) << "a spawn by name serves the pools that exist";
}

// Kept as it is: before the pools are ready the count is -1, so a growing pool numbers its new
// instance 0 and never meets its bound.
TEST(PoolManagerSpawnByPrefab, GrowthBeforeReadyNumbersTheNewInstanceZero) {
    TestWorld world;
    PoolItem item = Item(MakePrefab("Early"), 1);
    item.allowInstantiateMore = true;
    // The first spawn uses up the one built instance, and a bound of 1 leaves no room for another.
    // The second spawn still succeeds because the value compared with the bound is -1, and
    // counting on from -1 gives the new instance the number 0.
    item.maxInstances = 1;
    BuildManager({item, Item(MakePrefab("Late"))}, [](PoolManager& m) { m.preloadFrames = 2; });
    world.log().Expect(LogType::Error, "not ready");
    ASSERT_NE(SpawnUnderPool("Early"), nullptr);
    const Ref<Transform> grown = SpawnUnderPool("Early");
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown->gameObject()->name(), InstanceName("Early", 0));
}

// Makes the same request with the switch off and on. Off, it returns null and the manager keeps
// its single item; on, an item is appended for the prefab and its first instance is handed out at
// once.
TEST(PoolManagerSpawnByPrefab, AddsAMissingItemOnlyWhenAllowed) {
    for (const bool addMissing : {false, true}) {
        SCOPED_TRACE(addMissing ? "addMissingItems" : "without addMissingItems");
        // Created inside the loop so that each case has its own manager and log, and the error of
        // the first case cannot affect the second.
        TestWorld world;
        const Ref<Transform> stray = MakePrefab("Stray");
        const Ref<PoolManager> manager = BuildManager({Item(MakePrefab("Known"))}, [&](PoolManager& m) {
            m.addMissingItems = addMissing;
            // With a second category present, the expected default name shows that the added item
            // takes the first entry of the list, not the last.
            m.categories.push_back(waves::PoolCategory{"Second"});
        });
        if (!addMissing) world.log().Expect(LogType::Error, "'Stray' is in no pool");
        const Ref<Transform> spawned =
            PoolManager::SpawnPrefabUnderPool(stray, Vector3::zero(), Quaternion::identity());
        if (!addMissing) {
            EXPECT_EQ(spawned, nullptr);
            EXPECT_EQ(manager->poolItems.size(), 1u);
            continue;
        }
        ASSERT_NE(spawned, nullptr);
        EXPECT_EQ(spawned->gameObject()->name(), InstanceName("Stray", 1));
        EXPECT_EQ(Spawned("Stray"), (Instances{spawned}));
        ASSERT_EQ(manager->poolItems.size(), 2u);
        EXPECT_EQ(manager->poolItems[1].prefab, stray);
        EXPECT_EQ(manager->poolItems[1].categoryName, waves::texts::kDefaultCategory);
        const auto state = PoolManager::GetItemState("Stray");
        // The added item may grow and has no bound set, so its pool is not held to the single
        // instance requested here.
        EXPECT_TRUE(state->allowInstantiateMore);
        EXPECT_FALSE(state->maxInstances.has_value());
    }
}

// A pooled object placed in the scene, as a level designer would.
Ref<GameObject> PlacePooledObject(TestWorld& world, const std::string& name) {
    // The info component makes the object one that the manager can adopt, and the recorder lets a
    // test prove that adoption sends no notice.
    return world.Spawn(name, [](GameObject& go) {
        go.AddComponent<waves::PooledItemInfo>();
        go.AddComponent<NoticeRecorder>();
    });
}

// An adopted object enters the spawned list silently and stays active. From then on it despawns
// like an instance the pool made: it moves under the manager, and the pool built with one instance
// ends up with two idle ones.
TEST(PoolManagerAdoption, PlacedObjectsCountAsSpawnedAfterTheFirstReadyUpdate) {
    TestWorld world;
    const Ref<PoolManager> manager = BuildManager({Item(MakePrefab("Crate"), 1)});
    // The pool has built only one instance, so the number 9 matches none of them; the object is
    // assigned by the item name in front of the number.
    const Ref<GameObject> placed = PlacePooledObject(world, InstanceName("Crate", 9));
    EXPECT_TRUE(Spawned("Crate").empty());
    world.Step();
    EXPECT_EQ(Spawned("Crate"), (Instances{placed->transform()}));
    EXPECT_TRUE(placed->activeSelf());
    EXPECT_TRUE(placed->GetComponent<NoticeRecorder>()->heard.empty());
    world.Step();
    EXPECT_EQ(Spawned("Crate").size(), 1u) << "adopted once";

    EXPECT_TRUE(PoolManager::DespawnInstance(placed->transform()));
    EXPECT_FALSE(placed->activeSelf());
    EXPECT_EQ(placed->transform()->parent(), manager->transform());
    EXPECT_TRUE(Spawned("Crate").empty());
    EXPECT_EQ(Despawned("Crate").size(), 2u);
}

// Adoption comes one update after the pools are complete: the first step finishes them and leaves
// the placed Crate unlisted, and the second adopts it. The two Ghost objects share a name but
// still produce a warning each.
TEST(PoolManagerAdoption, WaitsForThePoolsAndWarnsForEachObjectWithoutAPool) {
    TestWorld world;
    BuildManager({Item(MakePrefab("Crate")), Item(MakePrefab("Late"))},
                 [](PoolManager& m) { m.preloadFrames = 2; });
    const Ref<GameObject> placed = PlacePooledObject(world, "Crate");
    PlacePooledObject(world, "Ghost");
    PlacePooledObject(world, "Ghost");
    world.Step();  // the last pre-creation step
    ASSERT_TRUE(PoolManager::PoolsReady());
    EXPECT_TRUE(Spawned("Crate").empty());
    world.Step();
    EXPECT_EQ(Spawned("Crate"), (Instances{placed->transform()}));
    EXPECT_EQ(world.log().Count(LogType::Warning, "'Ghost' belongs to no pool"), 2);
    world.Step();
    EXPECT_EQ(world.log().Count(LogType::Warning, "'Ghost' belongs to no pool"), 2) << "left pending no more";
}

}  // namespace
