/*
 * Tests for the components that send pooled objects back to their pool: after a time, on an engine
 * event such as a contact, a click or loss of visibility, or once a particle system is done. Most
 * tests put the despawner on a prefab, let BuildManager fill the pool from it, spawn an instance
 * and ask the pool whether it is still out. Prefabs must be fully configured before BuildManager
 * runs, because the pool's copies take their settings from them. Time moves only when the test
 * world steps, while contact, mouse and visibility messages are sent by hand.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/testing/TestWorld.h"
#include "tests/waves/core/EventFixture.h"
#include "tests/waves/core/PoolFixture.h"
#include "waves/core/Despawners.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/PoolManager.h"

namespace {

using eng::GameObject;
using eng::LogType;
using eng::Quaternion;
using eng::Ref;
using eng::Transform;
using eng::Vector3;
using eng::test::TestWorld;
using waves::PoolManager;
using waves::TriggeredEventType;
using namespace waves::test;
using waves::test::SpawnLevelSettings;

// A power of two, so frame times add up without rounding and whole seconds are whole frames: 5 s
// is exactly 320 steps. The timing tests rely on this when they check two frames before a
// deadline.
constexpr double kFrame = 1.0 / 64.0;

// Asks the pool at the moment of the call whether the instance still counts as spawned. The tests
// expect "despawning", so a call made after the return to the pool would fail them as
// "despawning(late)".
class TimedRecorder : public waves::TimedDespawnerListener {
    ENG_COMPONENT(TimedRecorder, waves::TimedDespawnerListener)
public:
    void Despawning(Ref<Transform> instance) override {
        heard.push_back(PoolManager::IsSpawned(instance->gameObject()) ? "despawning" : "despawning(late)");
    }
    std::vector<std::string> heard;
};

// Nothing clears the list, so it runs on through the lives of one pooled instance; a test of a
// second life has to look at the last entry.
class TriggeredRecorder : public waves::TriggeredDespawnerListener {
    ENG_COMPONENT(TriggeredRecorder, waves::TriggeredDespawnerListener)
public:
    void Despawning(TriggeredEventType kind, Ref<Transform> /*instance*/) override { kinds.push_back(kind); }
    std::vector<TriggeredEventType> kinds;
};

Ref<Transform> Spawn(std::string_view item) {
    return PoolManager::SpawnItemUnderPool(item, Vector3::zero(), Quaternion::identity());
}

// Asks the pool, not the object's active state. The instance is dereferenced, so a null result of
// a failed spawn must not be passed in.
bool IsOut(const Ref<Transform>& instance) { return PoolManager::IsSpawned(instance->gameObject()); }

// ---- TimedDespawner ----

struct TimedFixture {
    // Declared before the prefab, so the world is already up when MakePrefab runs in the next
    // initialiser, and it is destroyed last.
    TestWorld world;
    Ref<Transform> prefab = MakePrefab("Spark");

    // Without an argument the function is empty and the despawner keeps its defaults, which are an
    // automatic start and a life of 5 s.
    explicit TimedFixture(const std::function<void(waves::TimedDespawner&)>& configure = {}) {
        world.SetDeltaTime(kFrame);
        auto despawner = prefab->gameObject()->AddComponent<waves::TimedDespawner>();
        if (configure) configure(*despawner);
        // Linked on the prefab, after the despawner it links to was added. The tests read the
        // recorder of each spawned instance, not this one.
        prefab->gameObject()->AddComponent<TimedRecorder>()->LinkToDespawner();
        BuildManager({Item(prefab, 3)});
    }
};

TEST(TimedDespawner, EachSpawnReturnsFiveSecondsOfGameTimeLaterAfterTellingTheListener) {
    TimedFixture f;
    f.world.Step();
    EXPECT_EQ(Despawned("Spark").size(), 3u);
    // Longer than the 5 s life, so a timer running in an unspawned copy would have ended by now.
    f.world.StepSeconds(6.0);
    EXPECT_EQ(Despawned("Spark").size(), 3u) << "the pool's copies never despawn on their own";

    const Ref<Transform> first = Spawn("Spark");
    f.world.StepSeconds(2.0);
    const Ref<Transform> second = Spawn("Spark");
    // The first instance is now 318 frames old, two short of its 320. The three steps below take
    // it to 321, while the second is only at 193.
    f.world.StepSeconds(3.0 - 2 * kFrame);
    EXPECT_TRUE(IsOut(first));
    f.world.Step(3);
    EXPECT_FALSE(IsOut(first)) << "5 s after its spawn";
    EXPECT_TRUE(IsOut(second));
    // Adds 130 frames to the second instance's 193, which makes 323 and so passes its own 320.
    f.world.StepSeconds(2.0 + 2 * kFrame);
    EXPECT_FALSE(IsOut(second));
    EXPECT_EQ(first->GetComponent<TimedRecorder>()->heard, std::vector<std::string>{"despawning"});
    EXPECT_EQ(second->GetComponent<TimedRecorder>()->heard, std::vector<std::string>{"despawning"});

    // A second life times again from its own spawn.
    EXPECT_NE(Spawn("Spark"), nullptr);
    f.world.StepSeconds(5.0 + 2 * kFrame);
    EXPECT_EQ(Despawned("Spark").size(), 3u);
}

TEST(TimedDespawner, ManualTimersRunOnlyWhenStartedAndTheFirstToEndDespawnsOnce) {
    TimedFixture f([](waves::TimedDespawner& d) { d.startTimerAutomatically = false; });
    const Ref<Transform> instance = Spawn("Spark");
    f.world.StepSeconds(10.0);
    ASSERT_TRUE(IsOut(instance)) << "nothing happens before StartTimer";

    const auto despawner = instance->GetComponent<waves::TimedDespawner>();
    despawner->StartTimer();
    f.world.StepSeconds(1.0);
    // Starts a second timer beside the first instead of replacing it. The wait below ends 5 s and
    // two frames after the first start but only 4 s and two frames after this one, so it is the
    // first timer that despawns the object.
    despawner->StartTimer();
    f.world.StepSeconds(4.0 + 2 * kFrame);
    EXPECT_FALSE(IsOut(instance));
    // Carries the second timer past its own 5 s, where a timer still alive would tell the listener
    // again.
    f.world.StepSeconds(2.0);
    EXPECT_EQ(instance->GetComponent<TimedRecorder>()->heard.size(), 1u)
        << "the later timer ended with the object";
}

TEST(TimedDespawner, SetTimerSecondsShortensLaterTimersButKeepsTheAuthoredLife) {
    TimedFixture f([](waves::TimedDespawner& d) { d.startTimerAutomatically = false; });
    const Ref<Transform> instance = Spawn("Spark");
    const auto despawner = instance->GetComponent<waves::TimedDespawner>();
    // Has to come before StartTimer to affect that timer. The authored lifeSeconds stays 5, yet
    // the object is still out after 126 frames and gone after 129, around the 128 frames of 2 s.
    despawner->SetTimerSeconds(2.0f);
    EXPECT_FLOAT_EQ(despawner->lifeSeconds, 5.0f);
    despawner->StartTimer();
    f.world.StepSeconds(2.0 - 2 * kFrame);
    EXPECT_TRUE(IsOut(instance));
    f.world.Step(3);
    EXPECT_FALSE(IsOut(instance));
}

// ---- TriggeredDespawner ----

struct TriggeredFixture {
    TestWorld world;
    Ref<Transform> prefab = MakePrefab("Drop");
    Ref<Transform> instance;

    // The function is called unchecked, so an empty one would throw; each test has to enable the
    // events it needs.
    explicit TriggeredFixture(const std::function<void(waves::TriggeredDespawner&)>& configure) {
        world.SetDeltaTime(kFrame);
        auto despawner = prefab->gameObject()->AddComponent<waves::TriggeredDespawner>();
        configure(*despawner);
        prefab->gameObject()->AddComponent<TriggeredRecorder>()->LinkToDespawner();
        // A pool of one copy, so a spawn after a despawn hands out the same instance again, which
        // the re-arming test depends on.
        BuildManager({Item(prefab, 1)});
        instance = Spawn("Drop");
    }
    waves::TriggeredDespawner& despawner() { return *instance->GetComponent<waves::TriggeredDespawner>(); }
    std::vector<TriggeredEventType>& heard() { return instance->GetComponent<TriggeredRecorder>()->kinds; }
};

// Makes a collider only to be passed to a contact message by hand. Layer and tag sit on its
// object, which is where the filters look for them.
Ref<eng::Collider2D> Other(int layer, const std::string& tag) {
    const Ref<GameObject> object = GameObject::Create("Other");
    object->SetLayer(layer);
    object->SetTag(tag);
    return object->AddComponent<eng::BoxCollider2D>();
}

// An enabled filter must pass, and with both enabled both must. A disabled one is not consulted:
// the last case despawns with layer 3 and tag "Enemy" although the lists still hold 8 and
// "Player".
TEST(TriggeredDespawner, ContactFiltersDecideWhichOtherObjectsCount) {
    struct Case {
        const char* name;
        bool useLayer, useTag;
        int layer;
        const char* tag;
        bool despawns;
    };
    const Case cases[] = {
        {"layer listed", true, false, 8, "Untagged", true},
        {"layer not listed", true, false, 0, "Untagged", false},
        {"both pass", true, true, 8, "Player", true},
        {"tag fails", true, true, 8, "Enemy", false},
        {"layer fails", true, true, 0, "Player", false},
        {"no filters", false, false, 3, "Enemy", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TriggeredFixture f([&](waves::TriggeredDespawner& d) {
            d.triggerEnter2DEvent.enabled = true;
            d.triggerEnter2DEvent.useLayerFilter = c.useLayer;
            d.triggerEnter2DEvent.layers = {8};
            d.triggerEnter2DEvent.useTagFilter = c.useTag;
            d.triggerEnter2DEvent.tags = {"Player"};
        });
        // The message is called through the base class; virtual dispatch still reaches the
        // despawner's own handler.
        static_cast<eng::MonoBehaviour&>(f.despawner()).OnTriggerEnter2D(Other(c.layer, c.tag));
        EXPECT_EQ(!IsOut(f.instance), c.despawns);
        EXPECT_EQ(f.heard().size(), c.despawns ? 1u : 0u);
    }
}

TEST(TriggeredDespawner, DespawnsOncePerLifeIgnoresDisabledEventsAndIsReArmedBySpawn) {
    TriggeredFixture f([](waves::TriggeredDespawner& d) {
        d.clickEvent.enabled = true;
        d.mouseClickEvent.enabled = true;
    });
    static_cast<eng::MonoBehaviour&>(f.despawner()).OnMouseEnter();  // mouse-over is not enabled
    ASSERT_TRUE(IsOut(f.instance));

    // Two enabled events arrive in one life. The click despawns the object, so the mouse press
    // after it must leave no second entry.
    f.instance->gameObject()->SendMessage(waves::texts::kClickMessage);
    static_cast<eng::MonoBehaviour&>(f.despawner()).OnMouseDown();
    EXPECT_FALSE(IsOut(f.instance));
    EXPECT_EQ(f.heard(), std::vector<TriggeredEventType>{TriggeredEventType::Click});

    ASSERT_EQ(Spawn("Drop"), f.instance);
    // The spawn has cleared the flag that blocks further despawns; without that the next mouse
    // press would be ignored.
    EXPECT_FALSE(f.despawner().isDespawning);
    static_cast<eng::MonoBehaviour&>(f.despawner()).OnMouseDown();
    EXPECT_FALSE(IsOut(f.instance));
    EXPECT_EQ(f.heard().back(), TriggeredEventType::MouseClick);
}

TEST(TriggeredDespawner, AnObjectOutsideThePoolIsRefusedOnlyOncePerLife) {
    TestWorld world;
    BuildManager({});
    const Ref<GameObject> loose = GameObject::Create("Loose");
    auto despawner = loose->AddComponent<waves::TriggeredDespawner>();
    despawner->invisibleEvent.enabled = true;
    auto recorder = loose->AddComponent<TriggeredRecorder>();
    recorder->LinkToDespawner();
    // Two messages follow but one error is expected. The listener hears the attempt even though
    // the pool then refuses it, hence the one entry in kinds.
    world.log().Expect(LogType::Error, "'Loose' is in no pool");
    static_cast<eng::MonoBehaviour&>(*despawner).OnBecameInvisible();
    static_cast<eng::MonoBehaviour&>(*despawner).OnBecameInvisible();
    EXPECT_EQ(recorder->kinds.size(), 1u) << "a refused despawn is not tried again in the same life";
}

TEST(TriggeredDespawner, NothingDespawnsWhileQuitting) {
    TriggeredFixture f([](waves::TriggeredDespawner& d) { d.invisibleEvent.enabled = true; });
    // Quitting is asked through a static function, so this one settings object puts the despawner
    // in the quitting state too. The listener must then stay untold as well.
    static_cast<eng::MonoBehaviour&>(*SpawnLevelSettings(f.world)).OnApplicationQuit();
    ASSERT_TRUE(waves::LevelSettings::IsQuitting());
    static_cast<eng::MonoBehaviour&>(f.despawner()).OnBecameInvisible();
    EXPECT_TRUE(IsOut(f.instance));
    EXPECT_TRUE(f.heard().empty());
}

// ---- ParticleDespawner ----

TEST(ParticleDespawner, ReturnsInTheFirstFrameTheSystemIsDoneAndNeverWithALoopingOne) {
    for (const bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "one shot");
        TestWorld world;
        world.SetDeltaTime(kFrame);
        const Ref<Transform> prefab = MakePrefab("Puff");
        auto system = prefab->gameObject()->AddComponent<eng::ParticleSystem>();
        system->main().loop = loop;
        // Emission for 0.5 s plus a particle life of 0.25 s ends the one-shot system after about
        // 48 frames, far inside the 256 steps allowed below. The looping one must outlast all 256,
        // which is 4 s.
        system->main().duration = 0.5f;
        system->main().startLifetime = 0.25f;
        prefab->gameObject()->AddComponent<waves::ParticleDespawner>();
        BuildManager({Item(prefab, 1)});
        const Ref<Transform> instance = Spawn("Puff");
        const Ref<eng::ParticleSystem> own = instance->GetComponent<eng::ParticleSystem>();
        own->Play();
        // The system ends in the particle phase, after the scripts' updates, so the despawn
        // comes in the next frame's update.
        if (loop) {
            world.Step(256);
            EXPECT_TRUE(IsOut(instance));
            continue;
        }
        ASSERT_TRUE(world.StepUntil([&] { return !own->IsAlive(true); }, 256));
        EXPECT_TRUE(IsOut(instance)) << "not before the system is done";
        world.Step();
        EXPECT_FALSE(IsOut(instance));
    }
}

TEST(ParticleDespawner, WithoutAParticleSystemReportsOnceAndStaysIdle) {
    TestWorld world;
    const Ref<Transform> prefab = MakePrefab("Bare");
    prefab->gameObject()->AddComponent<waves::ParticleDespawner>();
    // The message names the pool's copy, not the prefab, so it can come as soon as BuildManager
    // makes that copy; the expectation must be in place before.
    world.log().Expect(LogType::Error, "'Bare(Clone)': the object has no particle system");
    BuildManager({Item(prefab, 1)});
    const Ref<Transform> instance = Spawn("Bare");
    world.Step(10);
    EXPECT_TRUE(IsOut(instance));
}

}  // namespace
