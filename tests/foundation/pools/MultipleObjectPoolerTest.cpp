/*
 * Tests a pooler that fills itself with inactive prefab copies and hands them out by one of
 * several methods. The fixture registers three empty prefabs and spawns poolers from short
 * recipes; tests then request copies and activate them to mark them as taken. The original-order
 * tests follow an index through the filled list, while the random ones make repeated requests and
 * check what holds for any draw. Further tests cover empty pools, growth, lookup by name and where
 * the waiting copies sit in the hierarchy.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/PrefabRegistry.h"
#include "engine/testing/TestWorld.h"
#include "foundation/pools/MultipleObjectPooler.h"

namespace {

using eng::GameObject;
using eng::PrefabRegistry;
using eng::Ref;
using eng::test::TestWorld;
using foundation::MultipleObjectPooler;
using foundation::MultipleObjectPoolerObject;
using foundation::PoolingMethods;

// One pool entry in short form: the prefab's registered name, the number of copies to fill, and
// whether the pool may grow past that number.
struct EntryRecipe {
    const char* prefab;
    int size;
    bool canExpand = true;
};

class MultipleObjectPoolerTest : public ::testing::Test {
protected:
    // The builders add nothing, so a copy's name is what tells the tests which prefab it came
    // from.
    MultipleObjectPoolerTest() {
        for (const char* name : {"A", "B", "C"}) PrefabRegistry::Add(name, [](GameObject&) {});
    }

    // The entries are set inside the spawn callback, and the pool is already filled when this
    // returns: tests read its copies without stepping the world.
    Ref<MultipleObjectPooler> SpawnPooler(PoolingMethods method, std::vector<EntryRecipe> entries) {
        return world
            .Spawn("Pooler",
                   [&](GameObject& go) {
                       const Ref<MultipleObjectPooler> pooler = go.AddComponent<MultipleObjectPooler>();
                       pooler->PoolingMethod = method;
                       for (const EntryRecipe& wanted : entries) {
                           MultipleObjectPoolerObject entry;
                           entry.GameObjectToPool = PrefabRegistry::Get(wanted.prefab);
                           entry.PoolSize = wanted.size;
                           entry.PoolCanExpand = wanted.canExpand;
                           pooler->Pool.push_back(entry);
                       }
                   })
            ->GetComponent<MultipleObjectPooler>();
    }

    static std::vector<std::string> Names(const std::vector<Ref<GameObject>>& objects) {
        std::vector<std::string> out;
        for (const Ref<GameObject>& object : objects) out.push_back(object->name());
        return out;
    }

    // Asks once and activates the answer, as a spawner does.
    static Ref<GameObject> Take(MultipleObjectPooler& pooler) {
        const Ref<GameObject> object = pooler.GetPooledGameObject();
        // Being active is what marks a copy as in use, so a caller that skips this can be given
        // the same copy again.
        if (object != nullptr) object->SetActive(true);
        return object;
    }

    TestWorld world;
};

TEST_F(MultipleObjectPoolerTest, FillsInactiveExactlyNamedCopiesInTheMethodsOrder) {
    struct Row {
        PoolingMethods method;
        std::vector<std::string> names;
    };
    // With sizes 3, 1 and 2, the original order fills in rounds: A B C, then A C once B is used
    // up, then A. The other two methods finish one entry before starting the next.
    for (const Row& row : {Row{PoolingMethods::OriginalOrder, {"A", "B", "C", "A", "C", "A"}},
                           Row{PoolingMethods::OriginalOrderSequential, {"A", "A", "A", "B", "C", "C"}},
                           Row{PoolingMethods::PoolSizeBased, {"A", "A", "A", "B", "C", "C"}}}) {
        SCOPED_TRACE(static_cast<int>(row.method));
        const Ref<MultipleObjectPooler> pooler = SpawnPooler(row.method, {{"A", 3}, {"B", 1}, {"C", 2}});
        EXPECT_EQ(Names(pooler->pooledGameObjects()), row.names);
        for (const Ref<GameObject>& copy : pooler->pooledGameObjects()) {
            EXPECT_FALSE(copy->activeSelf());
            EXPECT_EQ(copy->transform()->parent(), pooler->waitingPool()->transform());
        }
        EXPECT_EQ(pooler->waitingPool()->name(), "[MultipleObjectPooler] Pooler");
    }
}

TEST_F(MultipleObjectPoolerTest, OriginalOrderWalksTheFillThenGrowsWhenTheIndexWraps) {
    const Ref<MultipleObjectPooler> pooler =
        SpawnPooler(PoolingMethods::OriginalOrder, {{"A", 3}, {"B", 1}, {"C", 2}});
    // A copy of the list as first filled, so later growth of the pool does not change it and grown
    // objects can be told apart.
    const std::vector<Ref<GameObject>> filled = pooler->pooledGameObjects();
    for (std::size_t i = 0; i < filled.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Take(*pooler), filled[i]);  // A1, B1, C1, A2, C2, A3
    }
    // Wrapped to A1, which is active, with no inactive A: a new A, then a new B.
    for (const char* name : {"A", "B"}) {
        const Ref<GameObject> grown = pooler->GetPooledGameObject();
        ASSERT_NE(grown, nullptr);
        EXPECT_EQ(grown->name(), name);
        EXPECT_FALSE(grown->activeSelf());
        EXPECT_EQ(std::count(filled.begin(), filled.end(), grown), 0);
        grown->SetActive(true);
    }
    // Six filled copies plus the two grown ones.
    EXPECT_EQ(pooler->pooledGameObjects().size(), 8u);
}

TEST_F(MultipleObjectPoolerTest, OriginalOrderWaitsAtAnEntryThatMayNotGrow) {
    const Ref<MultipleObjectPooler> pooler =
        SpawnPooler(PoolingMethods::OriginalOrder, {{"A", 3}, {"B", 1, false}, {"C", 2}});
    const std::vector<Ref<GameObject>> filled = pooler->pooledGameObjects();
    // Six requests use up the fill; the seventh wraps to the start, grows an A and leaves the
    // index on B1.
    for (int i = 0; i < 7; ++i) Take(*pooler);          // the 7th grows an A
    EXPECT_EQ(pooler->GetPooledGameObject(), nullptr);  // B1 active, no growth: stays at B
    EXPECT_EQ(pooler->GetPooledGameObject(), nullptr);
    // A null for want of a free copy does not advance the index, so the pooler keeps asking for B
    // until one comes back.
    EXPECT_EQ(pooler->currentIndex(), 1);

    // Freeing B1 is enough to unblock the pooler: the next request returns that very copy and
    // moves on to index 2.
    filled[1]->SetActive(false);
    EXPECT_EQ(pooler->GetPooledGameObject(), filled[1]);
    EXPECT_EQ(pooler->currentIndex(), 2);
}

TEST_F(MultipleObjectPoolerTest, OriginalOrderPassesADisabledEntryOnceAndTakesFreeCopiesElsewhere) {
    const Ref<MultipleObjectPooler> pooler =
        SpawnPooler(PoolingMethods::OriginalOrder, {{"A", 3}, {"B", 1}, {"C", 2}});
    const std::vector<Ref<GameObject>> filled = pooler->pooledGameObjects();
    pooler->EnableObjects("C", false);
    EXPECT_EQ(Take(*pooler), filled[0]);
    EXPECT_EQ(Take(*pooler), filled[1]);
    // Unlike an exhausted entry, a disabled one does advance the index. It goes from 2 to 3, so
    // the next request gets the second A, filled[3].
    EXPECT_EQ(pooler->GetPooledGameObject(), nullptr);  // C's position: null once, then on
    EXPECT_EQ(Take(*pooler), filled[3]);
    // Enabling is set by name but can be asked about through a single copy.
    EXPECT_FALSE(pooler->PoolObjectEnabled(filled[2]));

    // An active candidate with a free copy of its name elsewhere hands that copy out and advances.
    pooler->EnableObjects("C", true);
    pooler->ResetCurrentIndex();
    filled[0]->SetActive(true);
    filled[3]->SetActive(true);
    EXPECT_EQ(pooler->GetPooledGameObject(), filled[5]);  // A1 taken: the free A3
    // The index moves one step on from where it stood, 0, and not past the copy that was handed
    // out, which sits at 5.
    EXPECT_EQ(pooler->currentIndex(), 1);
}

TEST_F(MultipleObjectPoolerTest, EmptyPoolsAnswerNullForEveryMethod) {
    for (PoolingMethods method : {PoolingMethods::OriginalOrder, PoolingMethods::OriginalOrderSequential,
                                  PoolingMethods::RandomBetweenObjects, PoolingMethods::PoolSizeBased}) {
        SCOPED_TRACE(static_cast<int>(method));
        // These entries may grow, since canExpand defaults to true, but with no copy in the list
        // there is nothing to draw and so nothing grows.
        const Ref<MultipleObjectPooler> noCopies = SpawnPooler(method, {{"A", 0}, {"B", 0}});
        const Ref<MultipleObjectPooler> noEntries = SpawnPooler(method, {});
        // Repeated requests check that a null answer leaves the pooler in a state that still
        // answers null.
        for (int request = 0; request < 3; ++request) {
            EXPECT_EQ(noCopies->GetPooledGameObject(), nullptr);
            EXPECT_EQ(noEntries->GetPooledGameObject(), nullptr);
        }
        EXPECT_TRUE(noCopies->pooledGameObjects().empty());
    }
}

TEST_F(MultipleObjectPoolerTest, OfTypeGrowsAnExactlyNamedNestedCopyThatLookupsFind) {
    const Ref<MultipleObjectPooler> pooler =
        SpawnPooler(PoolingMethods::PoolSizeBased, {{"A", 2}, {"B", 1, false}});
    // With all copies in use, a request by name has to grow the pool or return null.
    for (const Ref<GameObject>& copy : pooler->pooledGameObjects()) copy->SetActive(true);

    const Ref<GameObject> grown = pooler->GetPooledGameObjectOfType("A");
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown->name(), "A");
    EXPECT_FALSE(grown->activeSelf());
    EXPECT_EQ(grown->transform()->parent(), pooler->waitingPool()->transform());
    // The grown copy was never activated, so it is still free and a second request finds it.
    EXPECT_EQ(pooler->GetPooledGameObjectOfType("A"), grown);  // found, not grown again
    // Three filled copies plus one grown; the second request added nothing.
    EXPECT_EQ(pooler->pooledGameObjects().size(), 4u);

    EXPECT_EQ(pooler->GetPooledGameObjectOfType("B"), nullptr);  // may not grow
    EXPECT_EQ(pooler->GetPooledGameObjectOfType("Z"), nullptr);  // no such copy
}

TEST_F(MultipleObjectPoolerTest, RandomMethodsHandOutEnabledPrefabsOnly) {
    for (PoolingMethods method : {PoolingMethods::RandomBetweenObjects, PoolingMethods::PoolSizeBased}) {
        SCOPED_TRACE(static_cast<int>(method));
        const Ref<MultipleObjectPooler> pooler = SpawnPooler(method, {{"A", 2}, {"B", 2}, {"C", 2}});
        pooler->EnableObjects("A", false);
        pooler->EnableObjects("C", false);
        // The copies are never activated, so two B's are enough for twelve requests. Several
        // requests are needed because one draw could land on B by luck even if disabled prefabs
        // were still allowed.
        for (int request = 0; request < 12; ++request) {
            const Ref<GameObject> object = pooler->GetPooledGameObject();
            ASSERT_NE(object, nullptr);
            EXPECT_EQ(object->name(), "B");
        }
        pooler->EnableObjects("B", false);
        // With all three prefabs disabled there is nothing left to draw, so the answer is null
        // rather than an endless search.
        EXPECT_EQ(pooler->GetPooledGameObject(), nullptr);
    }
}

TEST_F(MultipleObjectPoolerTest, RandomMethodsAlternateWhenTheSamePrefabMayNotComeTwice) {
    for (PoolingMethods method : {PoolingMethods::RandomBetweenObjects, PoolingMethods::PoolSizeBased}) {
        SCOPED_TRACE(static_cast<int>(method));
        const Ref<MultipleObjectPooler> pooler =
            world
                .Spawn("Pooler",
                       [&](GameObject& go) {
                           const Ref<MultipleObjectPooler> p = go.AddComponent<MultipleObjectPooler>();
                           p->PoolingMethod = method;
                           p->CanPoolSameObjectTwice = false;
                           p->Pool = {{PrefabRegistry::Get("A"), 8, true, true},
                                      {PrefabRegistry::Get("B"), 8, true, true}};
                       })
                ->GetComponent<MultipleObjectPooler>();
        std::string previous;
        int repeats = 0;
        // Nothing is activated here, so neither prefab runs out and a repeat could come only from
        // the draw itself.
        for (int request = 0; request < 40; ++request) {
            const Ref<GameObject> object = pooler->GetPooledGameObject();
            ASSERT_NE(object, nullptr);
            if (object->name() == previous) ++repeats;
            previous = object->name();
        }
        // A repeat needs 16 redraws in a row of the same prefab.
        EXPECT_EQ(repeats, 0);
    }
}

TEST_F(MultipleObjectPoolerTest, PoolSizeBasedGrowsFromTheDrawnCopysEntry) {
    // One copy of each, and B may not grow, so the two entries behave differently as soon as both
    // copies are out.
    const Ref<MultipleObjectPooler> pooler =
        SpawnPooler(PoolingMethods::PoolSizeBased, {{"A", 1}, {"B", 1, false}});
    const std::vector<Ref<GameObject>> filled = pooler->pooledGameObjects();
    // Every answer is taken at once: once B is out, drawing B gives null and drawing A grows an A.
    int grown = 0;
    int nulls = 0;
    for (int request = 0; request < 30; ++request) {
        const Ref<GameObject> object = Take(*pooler);
        if (object == nullptr) {
            ++nulls;
        } else if (std::find(filled.begin(), filled.end(), object) == filled.end()) {
            EXPECT_EQ(object->name(), "A");
            ++grown;
        }
    }
    EXPECT_GT(nulls, 0);
    EXPECT_GT(grown, 0);
    // Growth is the sole way the list gets longer: null answers add nothing, so five grown copies
    // would make it seven.
    EXPECT_EQ(pooler->pooledGameObjects().size(), 2u + static_cast<std::size_t>(grown));
}

TEST_F(MultipleObjectPoolerTest, MutualizedPoolersShareOneContainer) {
    // Both poolers sit on objects of the same name, and each brings one copy of A.
    auto spawn = [&] {
        return world
            .Spawn("Shared",
                   [](GameObject& go) {
                       const Ref<MultipleObjectPooler> p = go.AddComponent<MultipleObjectPooler>();
                       p->MutualizeWaitingPools = true;
                       p->Pool = {{PrefabRegistry::Get("A"), 1, true, true}};
                   })
            ->GetComponent<MultipleObjectPooler>();
    };
    const Ref<MultipleObjectPooler> first = spawn();
    const Ref<MultipleObjectPooler> second = spawn();
    EXPECT_EQ(first->waitingPool(), second->waitingPool());
    // One child from each pooler: the second reuses the container but still fills its own copy.
    EXPECT_EQ(first->waitingPool()->transform()->childCount(), 2);
}

TEST_F(MultipleObjectPoolerTest, WithoutNestingCopiesStayRootsAndNoContainerIsMade) {
    const Ref<MultipleObjectPooler> pooler =
        world
            .Spawn("Loose",
                   [](GameObject& go) {
                       const Ref<MultipleObjectPooler> p = go.AddComponent<MultipleObjectPooler>();
                       // With nesting off, copies are not placed under a container, so the pooler
                       // has no waiting pool to report.
                       p->NestWaitingPool = false;
                       p->Pool = {{PrefabRegistry::Get("A"), 2, true, true}};
                   })
            ->GetComponent<MultipleObjectPooler>();
    EXPECT_EQ(pooler->waitingPool(), nullptr);
    // Searches for the name a container would have had, so one that was made but not stored on the
    // pooler is also caught.
    EXPECT_EQ(eng::GameObject::Find("[MultipleObjectPooler] Loose"), nullptr);
    for (const Ref<GameObject>& copy : pooler->pooledGameObjects())
        EXPECT_EQ(copy->transform()->parent(), nullptr);
}

}  // namespace
