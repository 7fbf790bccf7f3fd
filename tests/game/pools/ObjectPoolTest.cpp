/*
 * Checks ObjectPool from preloading to shutdown: how instances are made and named, in what order
 * spawning and despawning do their steps, and when the manager itself comes and goes. Most tests
 * make a prefab, describe it in a PoolItem, build a pool from the items and then use the static
 * calls of ObjectPool. Results are read from the spawned and despawned counts, the scene
 * hierarchy, the log and the PoolNoticeLog on the instances, which keeps the notices they
 * received. A TestWorld has to exist before the prefabs and pools are made.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/testing/TestWorld.h"
#include "game/pools/ObjectPool.h"
#include "tests/game/pools/PoolFixture.h"

namespace {

using eng::GameObject;
using eng::LogType;
using eng::Quaternion;
using eng::Ref;
using eng::Transform;
using eng::Vector3;
using eng::test::TestWorld;
using game::ObjectPool;
using game::PoolItem;
using namespace gametest;
using Strings = std::vector<std::string>;

// Lists direct children only, in sibling order, so a comparison also checks the order in which
// instances were made.
std::vector<std::string> NamesUnder(const Ref<Transform>& parent) {
    std::vector<std::string> names;
    for (int i = 0; i < parent->childCount(); ++i) names.push_back(parent->GetChild(i)->gameObject()->name());
    return names;
}

TEST(ObjectPoolPreload, MakesNumberedInactiveInstancesUnderTheCategoryObject) {
    TestWorld world;
    const Ref<Transform> prefab = MakePrefab("Bat");
    // The blanks around the name are deliberate: both the category object and the stored item must
    // end up with "Enemies".
    const Ref<ObjectPool> pool = BuildPool({Item(prefab, 3, "  Enemies ")});
    EXPECT_FALSE(ObjectPool::IsBusy());
    ASSERT_EQ(pool->transform()->childCount(), 1);
    const Ref<Transform> category = pool->transform()->GetChild(0);
    EXPECT_EQ(category->gameObject()->name(), "Enemies") << "the category name is trimmed";
    EXPECT_EQ(pool->items[0].category, "Enemies");
    // Numbering starts at 1, so three instances are numbered 1 to 3.
    EXPECT_EQ(NamesUnder(category),
              (Strings{InstanceName("Bat", 1), InstanceName("Bat", 2), InstanceName("Bat", 3)}));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(category->GetChild(i)->gameObject()->activeSelf());
    EXPECT_EQ(ObjectPool::CountDespawned(prefab), 3);
    EXPECT_EQ(ObjectPool::CountSpawned(prefab), 0);
}

// Counts the instances at the end of each frame for 50 in total, 10 at first and 20 per frame.
// Without delay the totals are 20, 40 and 50; a delay of 2 holds the first 10 for three frames and
// then follows the same totals. After the first batch the totals thus stop at multiples of 20
// until the 50 are reached.
TEST(ObjectPoolPreload, SpreadingCreatesItsBatchesInTheFramesItsSettingsGive) {
    struct Row {
        int delayFrames;
        std::vector<int> countsAtEndOfFrames;  // frame F (the Awake's) first
    };
    const Row rows[] = {{0, {20, 40, 50, 50}}, {2, {10, 10, 10, 20, 40, 50, 50}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.delayFrames);
        TestWorld world;
        const Ref<Transform> prefab = MakePrefab("Spark");
        PoolItem item = Item(prefab, 50);
        item.preloadOverFrames = true;
        item.firstFrameAmount = 10;
        item.instancesPerFrame = 20;
        item.delayFrames = row.delayFrames;
        const Ref<ObjectPool> pool = BuildPool({item});
        std::vector<int> counts;
        std::vector<bool> busy;
        for (std::size_t frame = 0; frame < row.countsAtEndOfFrames.size(); ++frame) {
            // Building the pool already ran the Awake, so the first count is taken without a step.
            if (frame > 0) world.Step();
            counts.push_back(ObjectPool::CountDespawned(prefab));
            busy.push_back(ObjectPool::IsBusy());
        }
        EXPECT_EQ(counts, row.countsAtEndOfFrames);
        const std::size_t frames = counts.size();
        // The rows end with one extra frame at 50, so the last instance is made in the frame
        // before the last. Up to then the pool is busy; from there on it is not.
        for (std::size_t i = 0; i + 2 < frames; ++i) EXPECT_TRUE(busy[i]) << "frame " << i;
        EXPECT_FALSE(busy[frames - 2]) << "done in the frame that makes the last instance";
        EXPECT_EQ(ObjectPool::PendingPreloads(), 0);
        const Ref<Transform> category = pool->transform()->GetChild(0);
        EXPECT_EQ(category->GetChild(0)->gameObject()->name(), InstanceName("Spark", 1));
        // Child 49 carries number 50, so the numbering runs on across the batches.
        EXPECT_EQ(category->GetChild(49)->gameObject()->name(), InstanceName("Spark", 50));
    }
}

TEST(ObjectPoolPreload, WhileTheFirstBatchIsOutOnePreloadIsPending) {
    TestWorld world;
    const Ref<Transform> prefab = MakePrefab("Spark");
    PoolItem item = Item(prefab, 50);
    item.preloadOverFrames = true;
    BuildPool({item});
    EXPECT_EQ(ObjectPool::PendingPreloads(), 1);
    EXPECT_TRUE(ObjectPool::IsBusy());
}

// An amount of 0 makes no pool, so the item's prefab counts as unknown at its first spawn. The
// setting then decides between a refusal with a log line and a pool made on the spot.
TEST(ObjectPoolPreload, AnItemWithoutPreloadIsNotRegisteredAndUnknownPrefabsMayGetAPool) {
    for (const bool addUnknown : {false, true}) {
        SCOPED_TRACE(addUnknown);
        TestWorld world;
        const Ref<Transform> prefab = MakePrefab("Ghost");
        const Ref<ObjectPool> pool =
            BuildPool({Item(prefab, 0)}, [&](ObjectPool& p) { p.addUnknownPrefabs = addUnknown; });
        EXPECT_EQ(ObjectPool::FindPool("Ghost"), nullptr);
        const Ref<Transform> spawned = SpawnAt(prefab);
        if (!addUnknown) {
            EXPECT_EQ(spawned, nullptr);
            EXPECT_EQ(world.log().Count(LogType::Log, "'Ghost' has no pool"), 1);
            continue;
        }
        ASSERT_NE(spawned, nullptr);
        EXPECT_EQ(spawned->gameObject()->name(), InstanceName("Ghost", 1));
        EXPECT_EQ(ObjectPool::CountSpawned("Ghost"), 1);
        EXPECT_EQ(ObjectPool::CountDespawned("Ghost"), 0);
        // The item with amount 0 stays in the list, and the new pool's item makes it two.
        EXPECT_EQ(pool->items.size(), 2u) << "the pool made on the fly is appended to the items";
        EXPECT_EQ(spawned->parent()->gameObject()->name(), game::pooltexts::kDefaultCategory);
    }
}

// Spawning places, activates, notifies and then lists the instance; despawning notifies while it
// is still active and deactivates it afterwards. Receivers can therefore rely on position and
// activity in both notices.
TEST(ObjectPoolSpawn, PlacesActivatesThenNotifiesAndListsTheInstanceAndTakesItBackTheOtherWayRound) {
    TestWorld world;
    const Ref<Transform> prefab = MakePrefab("Bolt");
    BuildPool({Item(prefab, 2)});
    const Ref<Transform> holder = world.Spawn("Holder")->transform();
    const Ref<Transform> bolt = ObjectPool::Spawn(prefab, holder, Vector3(4, 5, 0), Quaternion::identity());
    ASSERT_NE(bolt, nullptr);
    EXPECT_EQ(bolt->gameObject()->name(), InstanceName("Bolt", 1));
    EXPECT_TRUE(bolt->gameObject()->activeSelf());
    EXPECT_EQ(bolt->parent(), holder);
    // Kept as a reference to the instance's own log, so the despawn notice further down appears in
    // it as well.
    const PoolNoticeLog& root = RootLog(bolt);
    ASSERT_EQ(root.heard.size(), 1u);
    EXPECT_EQ(root.heard[0].what, "spawn");
    EXPECT_TRUE(root.heard[0].active);
    EXPECT_FALSE(root.heard[0].listedAsSpawned) << "listed only after the notice";
    EXPECT_EQ(root.heard[0].position, Vector3(4, 5, 0)) << "placed before the notice";
    // Children are notified too, not only the root of the instance.
    EXPECT_EQ(bolt->GetChild(0)->GetComponent<PoolNoticeLog>()->Names(), (Strings{"spawn"}));
    EXPECT_EQ(ObjectPool::CountSpawned(prefab), 1);

    ObjectPool::Despawn(bolt);
    ASSERT_EQ(root.heard.size(), 2u);
    EXPECT_EQ(root.heard[1].what, "despawn");
    EXPECT_TRUE(root.heard[1].active) << "told before it is deactivated";
    EXPECT_FALSE(bolt->gameObject()->activeSelf());
    EXPECT_EQ(bolt->parent()->gameObject()->name(), game::pooltexts::kDefaultCategory);
    // One instance was never spawned and one has come back.
    EXPECT_EQ(ObjectPool::CountDespawned(prefab), 2);
    EXPECT_EQ(ObjectPool::FindPool("Bolt")->despawned.back(), bolt) << "available again, last in line";
}

// Four items, one per rule for an empty pool: the first grows, the second reuses its oldest
// instance, the third is held by its limit and the fourth refuses.
TEST(ObjectPoolSpawn, AnExhaustedPoolGrowsRecyclesOrRefusesAsItsItemSays) {
    TestWorld world;
    const Ref<Transform> grower = MakePrefab("Grower");
    const Ref<Transform> recycler = MakePrefab("Recycler");
    const Ref<Transform> capped = MakePrefab("Capped");
    const Ref<Transform> fixed = MakePrefab("Fixed");
    std::vector<PoolItem> items{Item(grower, 2), Item(recycler, 1), Item(capped, 1), Item(fixed, 1)};
    items[1].allowGrowth = false;
    items[1].recycleOldest = true;
    // The limit is combined with recycling on purpose, to show which of the two wins.
    items[2].limitInstances = true;
    items[2].limitAmount = 1;
    items[2].recycleOldest = true;
    items[3].allowGrowth = false;
    BuildPool(items);

    SpawnAt(grower);
    SpawnAt(grower);
    const Ref<Transform> third = SpawnAt(grower);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->gameObject()->name(), InstanceName("Grower", 3));
    EXPECT_EQ(ObjectPool::CountSpawned(grower), 3);

    const Ref<Transform> oldest = SpawnAt(recycler);
    // The same instance comes back at the new place, and it hears a despawn before its second
    // spawn, so its receivers can clean up as usual.
    EXPECT_EQ(SpawnAt(recycler, Vector3(9, 9, 0)), oldest);
    EXPECT_EQ(RootLog(oldest).Names(), (Strings{"spawn", "despawn", "spawn"}));
    EXPECT_EQ(oldest->position(), Vector3(9, 9, 0));
    EXPECT_EQ(ObjectPool::CountSpawned(recycler), 1);

    ASSERT_NE(SpawnAt(capped), nullptr);
    EXPECT_EQ(SpawnAt(capped), nullptr) << "a capped pool at its limit refuses even when it may recycle";
    EXPECT_EQ(world.log().Count(LogType::Warning, "'Capped' is at its instance limit"), 1);

    ASSERT_NE(SpawnAt(fixed), nullptr);
    EXPECT_EQ(SpawnAt(fixed), nullptr);
    EXPECT_EQ(world.log().Count(LogType::Warning, "'Fixed' has no available instance"), 1);
}

// Covers the overloads taking angles as a vector and a scale. The only instance is out when the
// second spawn is asked for and growth is off, so that spawn returns null and has nothing to
// scale.
TEST(ObjectPoolSpawn, TheOverloadsTurnEulerAnglesAndScaleOnlyWhatTheyReturn) {
    TestWorld world;
    const Ref<Transform> prefab = MakePrefab("Leaf");
    PoolItem item = Item(prefab, 1);
    item.allowGrowth = false;
    BuildPool({item});
    // The name is given in lower case although the prefab is called "Leaf".
    const Ref<Transform> leaf =
        ObjectPool::SpawnByName("leaf", Vector3(1, 1, 0), Vector3(0, 0, 90), Vector3(2, 2, 2));
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(leaf->rotation(), Quaternion::Euler(0, 0, 90));
    EXPECT_EQ(ObjectPool::Spawn(prefab, Vector3(), Quaternion::identity(), Vector3(3, 3, 3)), nullptr);
    EXPECT_EQ(leaf->localScale(), Vector3(2, 2, 2)) << "a refused spawn scales nothing";
    EXPECT_EQ(world.log().Count(LogType::Warning, "'Leaf' has no available instance"), 1);
}

// The second call finds the instance no longer listed as spawned and only logs that. A second
// entry in the available list would let one instance be handed out twice.
TEST(ObjectPoolSpawn, DespawningTwiceIsReportedAndLeavesOneAvailableEntry) {
    TestWorld world;
    const Ref<Transform> prefab = MakePrefab("Coin");
    BuildPool({Item(prefab, 1)});
    const Ref<Transform> coin = SpawnAt(prefab);
    ObjectPool::Despawn(coin);
    ObjectPool::Despawn(coin);
    EXPECT_EQ(world.log().Count(LogType::Log, "'Coin' was not spawned by its pool"), 1);
    EXPECT_EQ(ObjectPool::CountDespawned(prefab), 1);
    EXPECT_EQ(RootLog(coin).Names(), (Strings{"spawn", "despawn"}));
}

TEST(ObjectPoolSpawn, KeysIgnoreLetterCaseWhileCategoriesDoNot) {
    TestWorld world;
    const Ref<Transform> prefab = MakePrefab("PrefabName");
    BuildPool({Item(prefab, 2, "Enemies")});
    const Ref<Transform> a = ObjectPool::SpawnByName("PREFABNAME", Vector3(1, 0, 0), Quaternion::identity());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->gameObject()->name(), InstanceName("PrefabName", 1));
    // The key is cut to "prefabname" before the lookup, so an instance's numbered name also leads
    // to its pool.
    EXPECT_EQ(ObjectPool::CountSpawned("prefabname [#7]"), 1) << "query keys are cut at the separator";

    // Differs from "Enemies" in one letter's case, so it matches no category and the instance
    // stays spawned.
    ObjectPool::DespawnCategory("enemies");
    EXPECT_EQ(ObjectPool::CountSpawned(prefab), 1);
    ObjectPool::DespawnCategory("");
    EXPECT_EQ(world.log().Count(LogType::Warning, "needs a category name"), 1);
    ObjectPool::DespawnCategory("Enemies");
    EXPECT_EQ(ObjectPool::CountSpawned(prefab), 0);
}

// Despawns an instance from within its own spawn notice and asks for another at the same moment.
// The despawn has to wait until the spawn is done; the second request must not get the instance
// still being spawned, so the pool grows to number 2.
TEST(ObjectPoolSpawn, ADespawnAskedForDuringTheSpawnIsCarriedOutOnceTheSpawnHasFinished) {
    TestWorld world;
    const Ref<Transform> prefab = MakePrefab("Dud");
    BuildPool({Item(prefab, 1)});
    Ref<Transform> inner;
    // The hook is set on the one preloaded instance and not on the prefab, so the nested spawn
    // does not call it again.
    RootLog(ObjectPool::FindPool("Dud")->despawned[0]).onSpawned = [&](PoolNoticeLog& log) {
        ObjectPool::Despawn(log.transform());
        inner = ObjectPool::SpawnByName("Dud", Vector3(), Quaternion::identity());
    };
    const Ref<Transform> dud = SpawnAt(prefab);
    ASSERT_NE(dud, nullptr);
    EXPECT_EQ(RootLog(dud).Names(), (Strings{"spawn", "despawn"}));
    EXPECT_FALSE(dud->gameObject()->activeSelf());
    ASSERT_NE(inner, nullptr);
    EXPECT_NE(inner, dud) << "an instance being spawned is not handed out again";
    EXPECT_EQ(inner->gameObject()->name(), InstanceName("Dud", 2));
    // In the end the nested instance is the only spawned one and the first is back among the
    // available ones.
    EXPECT_EQ(ObjectPool::FindPool("Dud")->spawned, (std::vector<Ref<Transform>>{inner}));
    EXPECT_EQ(ObjectPool::FindPool("Dud")->despawned, (std::vector<Ref<Transform>>{dud}));
}

// Instances placed under a scene's object die with that scene. The pool has to forget them, or a
// pool limited to 1 would count the dead one and refuse for good.
TEST(ObjectPoolSpawn, InstancesThatDiedWithTheirSceneAreDroppedAndTheCappedPoolGrowsAgain) {
    TestWorld world;
    Ref<Transform> holder;
    eng::SceneRegistry::Add("Level", [&](eng::Scene) { holder = GameObject::Create("Holder")->transform(); });
    eng::SceneRegistry::Add("Next", [](eng::Scene) {});
    const Ref<Transform> prefab = MakePrefab("Imp");
    PoolItem item = Item(prefab, 1);
    item.limitInstances = true;
    item.limitAmount = 1;
    BuildPool({item});
    world.LoadScene("Level");
    // The holder belongs to "Level", so parenting the instance to it ties their lifetimes
    // together.
    const Ref<Transform> imp = ObjectPool::Spawn(prefab, holder, Vector3(), Quaternion::identity());
    ASSERT_NE(imp, nullptr);
    world.LoadScene("Next");
    // A reference to a destroyed object compares equal to null, although it was not reset here.
    EXPECT_EQ(imp, nullptr);
    EXPECT_EQ(ObjectPool::CountSpawned(prefab), 0);
    const Ref<Transform> again = SpawnAt(prefab);
    ASSERT_NE(again, nullptr);
    // The replacement gets number 1 again, as the pool is empty when it is made.
    EXPECT_EQ(again->gameObject()->name(), InstanceName("Imp", 1));
}

// The first manager survives the scene change, so the one built by "Next" meets it and gives way,
// and its "Rat" item goes with it.
TEST(ObjectPoolManager, ASecondManagerRemovesItselfAndTheFirstKeepsItsPools) {
    TestWorld world;
    const Ref<Transform> prefab = MakePrefab("Bat");
    const Ref<ObjectPool> first = BuildPool({Item(prefab, 2)});
    Ref<ObjectPool> second;
    eng::SceneRegistry::Add("Next", [&](eng::Scene) { second = BuildPool({Item(MakePrefab("Rat"), 2)}); });
    world.LoadScene("Next");
    // Set and yet equal to null: the second manager did exist and has been destroyed, which
    // differs from never having been made.
    EXPECT_TRUE(second.IsSet());
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(ObjectPool::Instance(), first);
    EXPECT_EQ(ObjectPool::CountDespawned(prefab), 2);
    EXPECT_EQ(ObjectPool::FindPool("Rat"), nullptr) << "its items are not merged";
    EXPECT_NE(SpawnAt(prefab), nullptr);
}

// Spawning and despawning do not create a manager; both warn, which gives the two warnings, and
// the search at the end finds none.
TEST(ObjectPoolManager, BeforeAnyManagerSpawnsAreRefusedAndCreateNone) {
    TestWorld world;
    const Ref<Transform> prefab = MakePrefab("Bat");
    EXPECT_EQ(SpawnAt(prefab), nullptr);
    ObjectPool::Despawn(world.Spawn("Loose")->transform());
    EXPECT_EQ(world.log().Count(LogType::Warning, "not initialised yet"), 2);
    EXPECT_EQ(eng::Object::FindObjectOfType<ObjectPool>(), nullptr);
}

// Unlike a spawn, despawning a category creates the missing manager. It is ready at once, and it
// stays the same instance across a scene change.
TEST(ObjectPoolManager, TheCategoryDespawnsCreateTheManagerOnDemandAndItIsKept) {
    TestWorld world;
    eng::SceneRegistry::Add("Next", [](eng::Scene) {});
    ObjectPool::DespawnCategory("Enemies");
    const Ref<ObjectPool> made = eng::Object::FindObjectOfType<ObjectPool>();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject()->name(), std::string(game::pooltexts::kManagerNamePrefix) + "ObjectPool");
    EXPECT_FALSE(ObjectPool::IsBusy());
    world.LoadScene("Next");
    EXPECT_EQ(ObjectPool::Instance(), made);
}

// Both calls at the end run after the quit; DespawnCategory would otherwise create a manager on
// demand, so this shows that quitting turns that off.
TEST(ObjectPoolManager, AfterTheApplicationQuitsNoManagerIsCreatedAgain) {
    TestWorld world;
    BuildPool({Item(MakePrefab("Bat"), 1)});
    world.Step();
    eng::Application::Quit();
    world.Step();
    EXPECT_EQ(ObjectPool::Instance(), nullptr);
    ObjectPool::DespawnAllPools();
    ObjectPool::DespawnCategory("Enemies");
    EXPECT_EQ(eng::Object::FindObjectOfType<ObjectPool>(), nullptr);
}

}  // namespace
