/*
 * Checks a pooler that fills itself with inactive copies of a prefab as its object is spawned and
 * then hands out the first inactive one. A shared helper sets the pooler's fields inside the spawn
 * callback, because the filling is over by the time Spawn returns. Being active is the sole mark
 * of a copy in use, so the tests claim and release copies just by switching them on and off.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/PrefabRegistry.h"
#include "engine/testing/TestWorld.h"
#include "foundation/pools/SimpleObjectPooler.h"

namespace {

using eng::GameObject;
using eng::PrefabRegistry;
using eng::Ref;
using eng::test::TestWorld;
using foundation::SimpleObjectPooler;

Ref<SimpleObjectPooler> SpawnPooler(TestWorld& world, bool canExpand, bool withPrefab = true, int size = 20) {
    // The Contains check lets the helper run more than once in a process, as the looped test does,
    // without registering the prefab twice.
    if (withPrefab && !PrefabRegistry::Contains("Bullet")) PrefabRegistry::Add("Bullet", [](GameObject&) {});
    return world
        .Spawn("Gun",
               [&](GameObject& go) {
                   const Ref<SimpleObjectPooler> pooler = go.AddComponent<SimpleObjectPooler>();
                   if (withPrefab) pooler->GameObjectToPool = PrefabRegistry::Get("Bullet");
                   pooler->PoolCanExpand = canExpand;
                   pooler->PoolSize = size;
               })
        ->GetComponent<SimpleObjectPooler>();
}

TEST(SimpleObjectPooler, FillsNumberedInactiveCopiesUnderItsContainer) {
    TestWorld world;
    const Ref<SimpleObjectPooler> pooler = SpawnPooler(world, true);
    ASSERT_EQ(pooler->pooledGameObjects().size(), 20u);
    for (int i = 0; i < 20; ++i) {
        const Ref<GameObject>& copy = pooler->pooledGameObjects()[static_cast<std::size_t>(i)];
        EXPECT_EQ(copy->name(), "Bullet-" + std::to_string(i));
        EXPECT_FALSE(copy->activeSelf());
        EXPECT_EQ(copy->transform()->parent(), pooler->waitingPool()->transform());
    }
    EXPECT_EQ(pooler->waitingPool()->name(), "[SimpleObjectPooler] Gun");
}

TEST(SimpleObjectPooler, HandsOutTheFirstFreeCopyAndGrowsOnlyWhenAllowed) {
    for (const bool canExpand : {true, false}) {
        SCOPED_TRACE(canExpand);
        TestWorld world;
        const Ref<SimpleObjectPooler> pooler = SpawnPooler(world, canExpand);
        EXPECT_EQ(pooler->GetPooledGameObject(), pooler->pooledGameObjects()[0]);
        EXPECT_EQ(pooler->GetPooledGameObject(), pooler->pooledGameObjects()[0]);  // not marked: same again
        // With all copies active and only index 7 released, the search has to pass 0 to 6 and stop
        // at 7.
        for (const Ref<GameObject>& copy : pooler->pooledGameObjects()) copy->SetActive(true);
        pooler->pooledGameObjects()[7]->SetActive(false);
        EXPECT_EQ(pooler->GetPooledGameObject(), pooler->pooledGameObjects()[7]);
        pooler->pooledGameObjects()[7]->SetActive(true);

        // All twenty are in use again, so the pooler either grows or answers null. A grown copy
        // takes the next number, 20, and comes inactive like the others.
        const Ref<GameObject> extra = pooler->GetPooledGameObject();
        if (canExpand) {
            ASSERT_NE(extra, nullptr);
            EXPECT_EQ(extra->name(), "Bullet-20");
            EXPECT_FALSE(extra->activeSelf());
            EXPECT_EQ(pooler->pooledGameObjects().size(), 21u);
        } else {
            EXPECT_EQ(extra, nullptr);
            EXPECT_EQ(pooler->pooledGameObjects().size(), 20u);
        }
    }
}

TEST(SimpleObjectPooler, MissingPrefabWarnsOncePerCopyAndAnswersNull) {
    TestWorld world;
    const Ref<SimpleObjectPooler> pooler = SpawnPooler(world, true, false, 3);
    // Each of the 3 wanted copies logs its own warning. The request below finds nothing, tries to
    // grow and so logs the fourth.
    EXPECT_EQ(world.log().Count(eng::LogType::Warning, "Gun"), 3);
    EXPECT_TRUE(pooler->pooledGameObjects().empty());
    EXPECT_EQ(pooler->GetPooledGameObject(), nullptr);
    EXPECT_EQ(world.log().Count(eng::LogType::Warning, "Gun"), 4);
}

}  // namespace
