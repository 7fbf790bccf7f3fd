/*
 * Exercises the calls that act on many pooled instances at once, by prefab, by category or over
 * every pool, and then two rules for despawning a single object. Each test opens its own TestWorld
 * before making prefabs, because prefabs, manager and log belong to that world. Items are
 * preloaded by BuildManager, moved to the spawned list by SpawnUnderPool, and checked through the
 * spawned and despawned lists, the recorded notices or the log. Some calls go through SpawnUtility
 * and some straight to PoolManager, and both must reach the same pools.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Instantiate.h"
#include "engine/testing/TestWorld.h"
#include "tests/waves/core/KillableFixture.h"
#include "tests/waves/core/PoolFixture.h"
#include "waves/core/FrameworkTexts.h"
#include "waves/core/PoolManager.h"
#include "waves/core/SpawnUtility.h"

namespace {

using eng::GameObject;
using eng::LogType;
using eng::Object;
using eng::Quaternion;
using eng::Ref;
using eng::Transform;
using eng::Vector3;
using eng::test::TestWorld;
using waves::PoolItem;
using waves::PoolManager;
using waves::SpawnUtility;
using namespace waves::test;
using Strings = std::vector<std::string>;
using Instances = std::vector<Ref<Transform>>;

// Gives an empty reference when the pool has nothing to hand out, which is why callers that ignore
// the instance still assert on it.
Ref<Transform> SpawnUnderPool(std::string_view item) {
    return PoolManager::SpawnItemUnderPool(item, Vector3::zero(), Quaternion::identity());
}

PoolItem InCategory(Ref<Transform> prefab, int preloadCount, const char* category) {
    PoolItem item = Item(prefab, preloadCount);
    item.categoryName = category;
    return item;
}

/// On its despawn notice removes the pool of `victim`, as a game rule reacting to a death might.
class RemovePoolOnDespawn : public eng::MonoBehaviour {
    ENG_COMPONENT(RemovePoolOnDespawn, eng::MonoBehaviour)
public:
    Ref<Transform> victim;
    ENG_FIELDS(victim);
    ENG_MESSAGES(OnDespawned);
    // Runs inside the manager's own despawn walk, so the set of pools changes while that walk is
    // under way.
    void OnDespawned() { PoolManager::RemovePoolItem(victim); }
};

TEST(PoolManagerBulkDespawn, ReturnsEveryInstanceInSpawnOrderAndEachObjectHearsOneNotice) {
    TestWorld world;
    const Ref<Transform> prefab = MakePrefab("Crate");
    BuildManager({Item(prefab, 3)});
    const Ref<Transform> a = SpawnUnderPool("Crate");
    const Ref<Transform> b = SpawnUnderPool("Crate");
    const Ref<Transform> c = SpawnUnderPool("Crate");
    // With all three preloaded copies out, the order checked below can come only from the bulk
    // despawn.
    ASSERT_TRUE(Despawned("Crate").empty());

    SpawnUtility::DespawnAllOfPrefab(prefab);
    EXPECT_EQ(Despawned("Crate"), (Instances{a, b, c}));
    EXPECT_EQ(PoolManager::SpawnedCountOfPrefab(prefab), 0);
    EXPECT_EQ(PoolManager::DespawnedCountOfPrefab(prefab), 3);
    // Recorders on pooled copies start empty, so two entries mean exactly one spawn and one
    // despawn notice, for the root and for its child alike.
    for (const Ref<Transform>& instance : {a, b, c}) {
        EXPECT_EQ(RootHeard(instance), (Strings{"spawned", "despawned"}));
        EXPECT_EQ(ChildHeard(instance), (Strings{"spawned", "despawned"}));
        EXPECT_FALSE(instance->gameObject()->activeSelf());
    }
}

TEST(PoolManagerBulkDespawn, ACategoryLeavesOtherCategoriesAndAllEmptiesEveryPool) {
    TestWorld world;
    BuildManager({InCategory(MakePrefab("Bat"), 2, "Enemies"), InCategory(MakePrefab("Gem"), 2, "Pickups"),
                  InCategory(MakePrefab("Rat"), 1, "Enemies")});
    // Both Bats, one of two Gems and the only Rat go out, which makes three spawned in Enemies (2
    // + 1) and one in Pickups.
    for (const char* item : {"Bat", "Bat", "Gem", "Rat"}) ASSERT_NE(SpawnUnderPool(item), nullptr);

    SpawnUtility::DespawnAllInCategory("enemies");  // names compare exactly
    EXPECT_EQ(PoolManager::SpawnedCountInCategory("Enemies"), 3);
    PoolManager::DespawnAllInCategory("Enemies");
    EXPECT_EQ(PoolManager::SpawnedCountInCategory("Enemies"), 0);
    EXPECT_EQ(PoolManager::DespawnedCountInCategory("Enemies"), 3);
    EXPECT_EQ(Spawned("Gem").size(), 1u);

    // Brings one Enemies instance back out, so that DespawnAll has work in two categories: this
    // Rat and the Gem left from before.
    ASSERT_NE(SpawnUnderPool("Rat"), nullptr);
    SpawnUtility::DespawnAll();
    for (const char* item : {"Bat", "Gem", "Rat"}) EXPECT_TRUE(Spawned(item).empty()) << item;
}

TEST(PoolManagerBulkDespawn, APoolRemovedByANoticeIsSkippedWithoutAReport) {
    TestWorld world;
    const Ref<Transform> bat = MakePrefab("Bat");
    const Ref<Transform> crate = MakePrefab("Crate");
    // The component sits on the prefab before the pool is built, so the pooled crate carries it.
    // Its victim is the Bat prefab, which identifies the pool, and not a spawned bat.
    crate->gameObject()->AddComponent<RemovePoolOnDespawn>()->victim = bat;
    // The order matters: Crate is despawned first and its notice removes the Bat pool before that
    // pool's turn, while Gem comes last to show that the walk carries on past the gap.
    BuildManager({Item(crate, 1), Item(bat, 1), Item(MakePrefab("Gem"), 1)});
    for (const char* item : {"Crate", "Bat", "Gem"}) ASSERT_NE(SpawnUnderPool(item), nullptr);
    // Taken now because Spawned("Bat") dereferences the item state, which is null once the pool
    // has been removed.
    const Ref<Transform> spawnedBat = Spawned("Bat").front();

    PoolManager::DespawnAll();
    EXPECT_EQ(PoolManager::GetItemState("Bat"), nullptr);
    EXPECT_TRUE(spawnedBat->gameObject()->activeSelf()) << "its pool was gone before its turn";
    EXPECT_TRUE(Spawned("Crate").empty());
    EXPECT_TRUE(Spawned("Gem").empty());
    EXPECT_EQ(world.log().Count(LogType::Error), 0);
}

TEST(PoolManagerBulkDespawn, AnInstanceDestroyedWhileSpawnedIsDroppedOnceAndTheRestGoBack) {
    TestWorld world;
    const Ref<Transform> prefab = MakePrefab("Crate");
    BuildManager({Item(prefab, 3)});
    const Ref<Transform> a = SpawnUnderPool("Crate");
    const Ref<Transform> b = SpawnUnderPool("Crate");
    const Ref<Transform> c = SpawnUnderPool("Crate");
    // Destruction takes effect at once, but the pool is not told, so its spawned list still holds
    // an entry for a when the bulk despawn starts.
    Object::DestroyImmediate(a->gameObject());
    world.log().Expect(LogType::Error, "instances of item 'Crate' were destroyed", 1);

    PoolManager::DespawnAllOfPrefab(prefab);
    EXPECT_TRUE(Spawned("Crate").empty());
    // The dead entry is not moved to the despawned list; b and c follow in spawn order.
    EXPECT_EQ(Despawned("Crate"), (Instances{b, c}));
}

// A refused despawn keeps its entry first; the walk ends after as many rounds as there were
// instances, so it never loops.
TEST(PoolManagerBulkDespawn, ARefusedInstanceStaysFirstAndTheWalkEnds) {
    TestWorld world;
    const Ref<Transform> prefab = MakePrefab("Crate");
    BuildManager({Item(prefab, 2)});
    const Ref<Transform> a = SpawnUnderPool("Crate");
    const Ref<Transform> b = SpawnUnderPool("Crate");
    a->gameObject()->SetActive(false);  // by hand: no longer counts as spawned

    PoolManager::DespawnAllOfPrefab(prefab);
    // Two instances give two rounds, and both meet a at the front, so b is still listed as spawned
    // although it was active.
    EXPECT_EQ(Spawned("Crate"), (Instances{a, b}));
    EXPECT_TRUE(Despawned("Crate").empty());
}

TEST(PoolManagerBulkDamage, ReachesEachSpawnedKillableOnceAndPassesOverObjectsWithout) {
    TestWorld world;
    const Ref<Transform> bat = MakePrefab("Bat");
    bat->gameObject()->AddComponent<RecordingKillable>();
    const Ref<Transform> gem = MakePrefab("Gem");
    BuildManager({InCategory(bat, 3, "Enemies"), InCategory(gem, 1, "Enemies")});
    // Two of the three preloaded bats go out; the third stays in the pool as the idle one that
    // must hear nothing.
    const Instances bats = {SpawnUnderPool("Bat"), SpawnUnderPool("Bat")};
    // The Gem shares the category but has no killable component, so the category damage has to
    // pass over it.
    ASSERT_NE(SpawnUnderPool("Gem"), nullptr);
    const Ref<Transform> idle = Despawned("Bat").front();
    // Returns a copy of the record, so a result does not change with later calls.
    const auto calls = [](const Ref<Transform>& instance) {
        return instance->GetComponent<RecordingKillable>()->calls;
    };

    SpawnUtility::DamageAllInCategory("Enemies", 3);
    PoolManager::KillAllOfPrefab(bat);
    // KillAllOfPrefab is given no scenario, so the recorded death carries the default one.
    const std::string death = std::string("death ") + waves::texts::kDefaultScenario + " wait";
    for (const Ref<Transform>& instance : bats) EXPECT_EQ(calls(instance), (Strings{"damage 3", death}));
    EXPECT_TRUE(calls(idle).empty()) << "despawned instances are left alone";

    SpawnUtility::DamageAll(1);
    // Both pools are in Enemies, so this category matches nothing and must leave no trace in the
    // list below.
    SpawnUtility::KillAllInCategory("Pickups");
    SpawnUtility::DamageAllOfPrefab(bat, 2);
    // Four calls reach this bat: 3 by category, the kill, 1 by the call for all pools and 2 by
    // prefab. The bat is still spawned after its recorded death, so the later damage arrives too.
    EXPECT_EQ(calls(bats[0]), (Strings{"damage 3", death, "damage 1", "damage 2"}));
}

TEST(PoolManagerDespawnRules, StrictTrackingRefusesACopyMadeOutsideThePool) {
    TestWorld world;
    BuildManager({Item(MakePrefab("Crate"), 1)}, [](PoolManager& m) {
        m.strictSpawnTracking = true;
        m.logMessages = true;
    });
    const Ref<Transform> spawned = SpawnUnderPool("Crate");
    // The copy is active, just like the instance it was made from, so only the pool's own list can
    // tell the two apart.
    const Ref<Transform> copy = eng::Instantiate(spawned);
    ASSERT_TRUE(copy->gameObject()->activeSelf());
    EXPECT_FALSE(PoolManager::IsSpawned(copy->gameObject()));
    EXPECT_FALSE(PoolManager::DespawnInstance(copy));
    EXPECT_EQ(world.log().Count(LogType::Warning, "it is not spawned"), 1);
    EXPECT_TRUE(copy->gameObject()->activeSelf());
    EXPECT_EQ(Spawned("Crate"), (Instances{spawned}));
}

TEST(PoolManagerDespawnRules, AnObjectWithoutAPoolGetsAnEmptyOneWhenMissingItemsAreAdded) {
    TestWorld world;
    // The option is set by the configure callback, which BuildManager runs while the object is
    // still inactive, so it holds from the moment the manager wakes.
    const Ref<PoolManager> manager =
        BuildManager({Item(MakePrefab("Crate"))}, [](PoolManager& m) { m.addMissingItems = true; });
    const Ref<Transform> stray = world.Spawn("Stray")->transform();
    ASSERT_TRUE(PoolManager::DespawnInstance(stray));
    EXPECT_FALSE(stray->gameObject()->activeSelf());
    EXPECT_EQ(stray->parent(), manager->transform());
    EXPECT_TRUE(Spawned("Stray").empty());
    // The new pool holds the stray object itself as its single entry; a preloaded copy beside it
    // would make two.
    EXPECT_EQ(Despawned("Stray"), (Instances{stray})) << "no instance of its own was made";
    // The Crate item plus the one added for Stray.
    EXPECT_EQ(manager->poolItems.size(), 2u);
}

}  // namespace
