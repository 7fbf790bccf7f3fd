// What the game layer relies on of the foundation tools, clause by clause, against the tools as built.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/testing/TestWorld.h"
#include "foundation/EventManager.h"
#include "foundation/EventRecords.h"
#include "foundation/ExtensionHelpers.h"
#include "foundation/LatestPersistentSingleton.h"
#include "foundation/PersistentSingleton.h"
#include "foundation/SaveLoadManager.h"
#include "foundation/Singleton.h"
#include "foundation/TimeEvents.h"
#include "foundation/TimeManager.h"
#include "foundation/debug/DebugHelpers.h"
#include "foundation/pools/PoolableObject.h"

namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector2;
using eng::Vector3;
using eng::test::TestWorld;
using namespace foundation;

class SaveManagerProbe : public Singleton<SaveManagerProbe> {
    ENG_COMPONENT(SaveManagerProbe, Singleton<SaveManagerProbe>)
};

class SoundProbe : public PersistentSingleton<SoundProbe> {
    ENG_COMPONENT(SoundProbe, PersistentSingleton<SoundProbe>)
};

class MusicProbe : public LatestPersistentSingleton<MusicProbe> {
    ENG_COMPONENT(MusicProbe, LatestPersistentSingleton<MusicProbe>)
};

TEST(GameLayerContract, TheThreeSingletonBases) {
    TestWorld world;
    eng::SceneRegistry::Add("Next", [](eng::Scene) {});

    // Scene singleton: the woken instance, else a found one, else a new one; never null.
    EXPECT_NE(SaveManagerProbe::Instance(), nullptr);
    const Ref<SaveManagerProbe> placed = world.Spawn("Save")->AddComponent<SaveManagerProbe>();
    EXPECT_EQ(SaveManagerProbe::Instance(), placed);

    // Persistent: the first is kept across loads; a later one's object goes.
    const Ref<SoundProbe> sound = world.Spawn("Sound")->AddComponent<SoundProbe>();
    const Ref<GameObject> secondSound = world.Spawn("Sound2");
    secondSound->AddComponent<SoundProbe>();

    // Newest wins: the newer instance replaces the older and is kept.
    const Ref<MusicProbe> oldMusic = world.Spawn("Music")->AddComponent<MusicProbe>();
    world.Step();  // one that wakes in the same frame would survive
    const Ref<MusicProbe> newMusic = world.Spawn("Music2")->AddComponent<MusicProbe>();

    world.LoadScene("Next");
    EXPECT_EQ(SoundProbe::Instance(), sound);
    EXPECT_EQ(secondSound, nullptr);
    EXPECT_EQ(placed, nullptr);  // a scene singleton goes with its scene
    EXPECT_EQ(oldMusic, nullptr);
    EXPECT_EQ(MusicProbe::Instance(), newMusic);
}

TEST(GameLayerContract, LoadOfAMissingFileIsNone) {
    TestWorld world;
    EXPECT_FALSE(SaveLoadManager::Load("progress", "Game").has_value());
}

TEST(GameLayerContract, TimeManagersCurrentTimeScaleFollowsTheEngineAtFrameEnd) {
    TestWorld world;
    const Ref<TimeManager> manager = world.Spawn("Time")->AddComponent<TimeManager>();
    world.Step();
    EventManager::TriggerEvent(SWTimeScaleEvent(TimeScaleMethods::SetFor, 0.5f, 10.0f, false, 0.0f, false));
    world.Step(2);
    EXPECT_EQ(manager->CurrentTimescale, 0.5f);
    EXPECT_EQ(manager->CurrentTimescale, eng::Time::timeScale());
}

TEST(GameLayerContract, PoolableLifeTimeZeroMeansNoReturnAndDestroyDeactivates) {
    TestWorld world;
    const Ref<PoolableObject> explosive =
        world
            .Spawn("Explosive",
                   [](GameObject& go) {
                       go.AddComponent<eng::BoxCollider2D>();
                       const Ref<PoolableObject> poolable = go.AddComponent<PoolableObject>();
                       poolable->Reset();
                       poolable->LifeTime = 0.0f;  // the timed explosive's setting
                   })
            ->GetComponent<PoolableObject>();
    world.Step(400);
    EXPECT_TRUE(explosive->gameObject()->activeSelf());
    explosive->Destroy();
    EXPECT_FALSE(explosive->gameObject()->activeSelf());
}

TEST(GameLayerContract, RayCastWithAnIntegerMaskAndFirstComponentLookup) {
    TestWorld world;
    const Ref<GameObject> wall = world.Spawn("Wall", [](GameObject& go) {
        go.transform()->SetPosition(Vector3(0, -2, 0));
        go.AddComponent<eng::BoxCollider2D>();
    });
    const int groundMask = 1 << wall->layer();
    const eng::RaycastHit2D hit =
        DebugHelpers::RayCast(Vector2(0, 0), Vector2(0, -1), 5.0f, groundMask, eng::Color::green(), true);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject(), wall);
    EXPECT_FALSE(DebugHelpers::RayCast(Vector2(0, 0), Vector2(0, -1), 5.0f, groundMask << 1,
                                       eng::Color::green(), true));
    EXPECT_EQ(ExtensionHelpers::GetFirstComponent<eng::BoxCollider2D>(wall), hit.collider);
}

// The layer-in-mask helper of the input manager's package is tested here once it exists.

}  // namespace
