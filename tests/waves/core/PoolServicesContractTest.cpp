#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/testing/TestWorld.h"
#include "tests/waves/core/PoolFixture.h"
#include "waves/core/PoolManager.h"

// What the audio kit's event sounds and the game layer rely on: the spawn entry point under the pool
// and the two notices, whose names the other kits' receivers and the game's own pool share.
namespace {

using eng::LogType;
using eng::Quaternion;
using eng::Ref;
using eng::Transform;
using eng::Vector3;
using eng::test::TestWorld;
using waves::PoolManager;
using namespace waves::test;
using Strings = std::vector<std::string>;

// A receiver written against the shared names, as the event sounds and the game's pooled objects are.
class SharedNameReceiver : public eng::MonoBehaviour {
    ENG_COMPONENT(SharedNameReceiver, eng::MonoBehaviour)
public:
    ENG_MESSAGES(OnSpawned, OnDespawned);
    void OnSpawned() { heard.push_back("OnSpawned"); }
    void OnDespawned() { heard.push_back("OnDespawned"); }
    Strings heard;
};

Ref<Transform> MakeNestedPrefab() {
    const Ref<Transform> prefab = MakePrefab("Drop");
    // A disabled receiver on a grandchild still hears both notices.
    const Ref<eng::GameObject> grandchild = eng::GameObject::Create("Grandchild");
    grandchild->transform()->SetParent(prefab->GetChild(0), false);
    grandchild->AddComponent<SharedNameReceiver>()->SetEnabled(false);
    return prefab;
}

TEST(GameLayerContract, SpawnItemUnderPoolPlacesActivatesReturnsAndNotifiesEveryDescendant) {
    TestWorld world;
    const Ref<PoolManager> manager = BuildManager({Item(MakeNestedPrefab(), 1)});
    const Vector3 position(3.0f, -1.0f, 0.0f);
    const Quaternion rotation = Quaternion::Euler(0.0f, 0.0f, 45.0f);

    const Ref<Transform> drop = PoolManager::SpawnItemUnderPool("Drop", position, rotation);
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->parent(), manager->transform());
    EXPECT_EQ(drop->position(), position);
    EXPECT_EQ(drop->rotation(), rotation);
    EXPECT_TRUE(drop->gameObject()->activeInHierarchy());
    EXPECT_EQ(RootHeard(drop), (Strings{"spawned"})) << "placed and active when told";
    EXPECT_EQ(ChildHeard(drop), (Strings{"spawned"}));
    const Ref<SharedNameReceiver> deep =
        drop->GetChild(0)->GetChild(0)->gameObject()->GetComponent<SharedNameReceiver>();
    EXPECT_EQ(deep->heard, (Strings{"OnSpawned"}));

    // The pool can give no instance: a message and nothing returned.
    world.log().Expect(LogType::Warning, "'Drop'");
    EXPECT_EQ(PoolManager::SpawnItemUnderPool("Drop", position, rotation), nullptr);
}

TEST(EventSoundsContract, DespawnNoticeComesBeforeTheDeactivationUnderTheSharedNames) {
    TestWorld world;
    BuildManager({Item(MakeNestedPrefab(), 1)});
    const Ref<Transform> drop =
        PoolManager::SpawnItemUnderPool("Drop", Vector3::zero(), Quaternion::identity());
    ASSERT_TRUE(PoolManager::DespawnInstance(drop));
    EXPECT_EQ(RootHeard(drop), (Strings{"spawned", "despawned"})) << "still active when told";
    EXPECT_EQ(ChildHeard(drop), (Strings{"spawned", "despawned"}));
    EXPECT_FALSE(drop->gameObject()->activeSelf());
    const Ref<SharedNameReceiver> deep =
        drop->GetChild(0)->GetChild(0)->gameObject()->GetComponent<SharedNameReceiver>();
    EXPECT_EQ(deep->heard, (Strings{"OnSpawned", "OnDespawned"}));
    EXPECT_EQ(std::string(PoolManager::SpawnedMessage), "OnSpawned");
    EXPECT_EQ(std::string(PoolManager::DespawnedMessage), "OnDespawned");
}

}  // namespace
