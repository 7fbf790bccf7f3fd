/*
 * Drives a pooled object's automatic return to its pool and checks when the return happens, what
 * sets it off and what is raised on the way. Most tests declare a TestWorld first and then a
 * DespawnerScene, which configures a prefab, builds a pool from it and hands out spawned copies.
 * Time passes only through StepSeconds, so the timer tests step to just before the expected end
 * and then just past it. The event tests call collision and trigger handlers by hand instead of
 * running physics. The proxy matrix test uses no pool and counts onDespawn calls instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Collision2D.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Colliders.h"
#include "engine/physics3d/Physics.h"
#include "engine/scene/Prefab.h"
#include "engine/testing/TestWorld.h"
#include "game/pools/DespawnEventProxies.h"
#include "game/pools/ObjectPool.h"
#include "game/pools/PoolDespawner.h"
#include "tests/game/pools/PoolFixture.h"

namespace {

using eng::GameObject;
using eng::LogType;
using eng::Ref;
using eng::Transform;
using eng::test::TestWorld;
using game::DespawnMode;
using game::ObjectPool;
using game::PoolDespawner;
using namespace gametest;

// A pool of one prefab whose root carries a despawner set up by `configure`; counts its onDespawn calls
// and whether the object was still active then.
struct DespawnerScene {
    Ref<Transform> prefab;
    // One entry per onDespawn call heard on objects handed out by Spawn(), so its size counts the
    // calls and each value tells whether the object was active at that moment.
    std::vector<bool> despawnSawActive;

    // `configure` edits the prefab itself, before the pool exists, so the pool's copies start with
    // those settings. The default preload of 2 is the number that later CountDespawned checks
    // expect once everything is back.
    explicit DespawnerScene(const std::function<void(GameObject&, PoolDespawner&)>& configure,
                            int preload = 2) {
        const Ref<GameObject> root = eng::CreatePrefabAsset("Shot");
        const Ref<PoolDespawner> despawner = root->AddComponent<PoolDespawner>();
        configure(*root, *despawner);
        prefab = root->transform();
        // This must come last: BuildPool activates the manager, whose Awake reads the item list,
        // so later changes to the prefab would miss copies already made.
        BuildPool({Item(prefab, preload)});
    }
    // Attaches the counting listener only after the pool has returned the object. A despawn that
    // happens inside the spawn itself is therefore not recorded, and tests expecting one call
    // SpawnAt directly.
    Ref<Transform> Spawn() {
        const Ref<Transform> shot = SpawnAt(prefab);
        if (shot != nullptr) {
            const Ref<PoolDespawner> d = Despawner(shot);
            // Pooled objects are reused, so a listener from an earlier spawn may still be
            // attached; without this a single despawn would add two entries. The new listener
            // holds a pointer to this scene, which must stay in place while its objects can still
            // despawn.
            d->onDespawn.RemoveAllListeners();
            d->onDespawn.AddListener(
                [this, shot] { despawnSawActive.push_back(shot->gameObject()->activeSelf()); });
        }
        return shot;
    }
    static Ref<PoolDespawner> Despawner(const Ref<Transform>& t) {
        return t->gameObject()->GetComponent<PoolDespawner>();
    }
    // Reads the object's own active flag, not that of its parents, which is how these tests tell a
    // spawned object from a returned one.
    static bool Live(const Ref<Transform>& t) { return t->gameObject()->activeSelf(); }
};

TEST(PoolDespawnerTimer, DefaultTimerEndsEachSpawnFiveScaledSecondsLaterRaisingOnDespawnFirst) {
    TestWorld world;
    DespawnerScene scene([](GameObject&, PoolDespawner&) {});
    // The second round shows that the timer starts afresh with each spawn and is not used up by
    // the first. Steps of 4.9 and then 0.2 put the checks at 4.9 s and 5.1 s, on either side of
    // the 5 s default.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const Ref<Transform> shot = scene.Spawn();
        ASSERT_NE(shot, nullptr);
        world.StepSeconds(4.9);
        EXPECT_TRUE(DespawnerScene::Live(shot));
        world.StepSeconds(0.2);
        EXPECT_FALSE(DespawnerScene::Live(shot));
        EXPECT_EQ(ObjectPool::CountSpawned(scene.prefab), 0);
        // Comparing with a one-element vector checks two things at once: exactly one call, and the
        // object still active during it. The clear below lets the next round make the same
        // comparison.
        EXPECT_EQ(scene.despawnSawActive, std::vector<bool>{true}) << "onDespawn runs before the hand-over";
        scene.despawnSawActive.clear();
    }
}

TEST(PoolDespawnerTimer, ScaledAndUnscaledTimersFollowTheirClock) {
    struct Row {
        bool unscaled;
        double liveAt;  // unscaled seconds
        double goneAt;
    };
    // At half speed, 5 scaled seconds take 5 / 0.5 = 10 unscaled ones, hence 9.9 and 10.1. The
    // unscaled timer ignores the time scale and ends at 5.
    const Row rows[] = {{false, 9.9, 10.1}, {true, 4.9, 5.1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.unscaled);
        TestWorld world;
        DespawnerScene scene([&](GameObject&, PoolDespawner& d) { d.useUnscaledTime = row.unscaled; });
        // Set before the spawn so that the whole timer runs at half speed; a later change would
        // shift the expected end.
        world.SetTimeScale(0.5f);
        const Ref<Transform> shot = scene.Spawn();
        world.StepSeconds(row.liveAt);
        EXPECT_TRUE(DespawnerScene::Live(shot));
        world.StepSeconds(row.goneAt - row.liveAt);
        EXPECT_FALSE(DespawnerScene::Live(shot));
    }
}

TEST(PoolDespawnerTimer, ManualTimerWaitsForTheDespawnCalls) {
    TestWorld world;
    DespawnerScene scene([](GameObject&, PoolDespawner& d) { d.manualTimer = true; });
    const Ref<Transform> shot = scene.Spawn();
    // Four times the default delay, so a timer started in spite of manualTimer would have ended by
    // now.
    world.StepSeconds(20);
    EXPECT_TRUE(DespawnerScene::Live(shot));
    DespawnerScene::Despawner(shot)->DespawnNow();
    EXPECT_FALSE(DespawnerScene::Live(shot));
    EXPECT_EQ(scene.despawnSawActive.size(), 1u);
    // Both preloaded copies are stored again, so the manual call really handed the object to the
    // pool and did not merely deactivate it.
    EXPECT_EQ(ObjectPool::CountDespawned(scene.prefab), 2);
}

TEST(PoolDespawnerTimer, RandomDespawnAtOnceForEmptyOrReversedBoundsElseWithinThem) {
    struct Row {
        float min, max;
    };
    // One reversed range and two whose upper bound is zero. No time is stepped before the check,
    // so the object has to be gone when the call returns.
    for (const Row row : {Row{2, 1}, Row{-1, 0}, Row{0, 0}}) {
        SCOPED_TRACE(testing::Message() << row.min << ".." << row.max);
        TestWorld world;
        DespawnerScene scene([](GameObject&, PoolDespawner& d) { d.manualTimer = true; });
        const Ref<Transform> shot = scene.Spawn();
        DespawnerScene::Despawner(shot)->DespawnAfterRandom(row.min, row.max);
        EXPECT_FALSE(DespawnerScene::Live(shot));
    }
    for (int seed = 0; seed < 5; ++seed) {
        TestWorld world;
        DespawnerScene scene([](GameObject&, PoolDespawner& d) { d.manualTimer = true; });
        const Ref<Transform> shot = scene.Spawn();
        // Seeded right before the draw, after the world and pool are built, so each seed gives a
        // repeatable delay whatever setup may have drawn.
        eng::Random::InitState(seed);
        DespawnerScene::Despawner(shot)->DespawnAfterRandom(1, 3);
        // Stays just under the lower bound of 1 s. The next step brings the total to 0.98 + 2.1 =
        // 3.08 s, past the upper bound of 3, so the check holds for whichever delay was drawn.
        world.StepSeconds(0.98);
        EXPECT_TRUE(DespawnerScene::Live(shot));
        world.StepSeconds(2.1);
        EXPECT_FALSE(DespawnerScene::Live(shot));
    }
}

TEST(PoolDespawnerTimer, ANewTimerReplacesTheRunningOne) {
    TestWorld world;
    DespawnerScene scene([](GameObject&, PoolDespawner&) {});
    const Ref<Transform> shot = scene.Spawn();
    world.StepSeconds(4);
    // The new timer counts from now and ends at 4 + 3 = 7 s. The check at 6 s lies past the first
    // timer's end at 5 s, and the one at 7.1 s past the new end.
    DespawnerScene::Despawner(shot)->StartDespawnTimer(3);
    world.StepSeconds(2);
    EXPECT_TRUE(DespawnerScene::Live(shot)) << "the first 5 s timer was stopped";
    world.StepSeconds(1.1);
    EXPECT_FALSE(DespawnerScene::Live(shot));
    // A single call shows that the replaced timer did not raise the event as well.
    EXPECT_EQ(scene.despawnSawActive.size(), 1u);
}

TEST(PoolDespawnerTimer, ZeroDelayReturnsTheObjectRightAfterItsSpawn) {
    TestWorld world;
    DespawnerScene scene([](GameObject&, PoolDespawner& d) { d.delay = 0; });
    // Calls SpawnAt because the object is already back in the pool when the call returns. The
    // reference is still non-null, so callers can receive an object that is inactive.
    const Ref<Transform> shot = SpawnAt(scene.prefab);
    ASSERT_NE(shot, nullptr);
    EXPECT_FALSE(DespawnerScene::Live(shot));
    EXPECT_EQ(ObjectPool::CountSpawned(scene.prefab), 0);
    EXPECT_EQ(ObjectPool::CountDespawned(scene.prefab), 2);
    // Without this line in the log, the pool had already counted the object as spawned when the
    // zero delay handed it back.
    EXPECT_EQ(world.log().Count(LogType::Log, "was not spawned"), 0);
}

// ---- events ----

eng::Collision2D CollisionWith(TestWorld& world, const std::string& tag) {
    const Ref<GameObject> other = world.Spawn("Other", [&](GameObject& o) {
        o.SetTag(tag);
        o.AddComponent<eng::BoxCollider2D>();
    });
    eng::Collision2D collision;
    collision.collider = other->GetComponent<eng::BoxCollider2D>();
    return collision;
}

TEST(PoolDespawnerEvents, TaggedCollision2DDespawnsAtOnceOthersWaitForTheFallback) {
    TestWorld world;
    DespawnerScene scene([](GameObject&, PoolDespawner& d) {
        d.despawnMode = DespawnMode::Collision2D;
        d.collisionEnter2D = true;
        d.useTagFilter = true;
        d.tagFilter = "Enemy";
    });
    const Ref<Transform> shot = scene.Spawn();
    const GameObject& object = *shot->gameObject();
    // The test adds no proxy itself; the one found here follows from the mode and the single flag
    // set on the prefab. Events left off get no proxy.
    EXPECT_NE(object.GetComponent<game::CollisionEnter2DProxy>(), nullptr);
    EXPECT_EQ(object.GetComponent<game::CollisionStay2DProxy>(), nullptr);
    EXPECT_EQ(object.GetComponent<game::CollisionEnterProxy>(), nullptr);
    EXPECT_EQ(object.GetComponents<eng::MonoBehaviour>().size(), 2u) << "the despawner and one proxy";

    const Ref<game::CollisionEnter2DProxy> proxy = object.GetComponent<game::CollisionEnter2DProxy>();
    proxy->OnCollisionEnter2D(CollisionWith(world, "Untagged"));
    proxy->OnCollisionEnter2D(CollisionWith(world, "enemy"));
    EXPECT_TRUE(DespawnerScene::Live(shot)) << "tags compare with letter case";
    proxy->OnCollisionEnter2D(CollisionWith(world, "Enemy"));
    EXPECT_FALSE(DespawnerScene::Live(shot));

    // No collision is delivered to this object, so only the default 5 s timer can end it, even
    // though the mode is Collision2D.
    const Ref<Transform> second = scene.Spawn();
    world.StepSeconds(4.9);
    EXPECT_TRUE(DespawnerScene::Live(second));
    world.StepSeconds(0.2);
    EXPECT_FALSE(DespawnerScene::Live(second)) << "the fallback timer";
}

TEST(PoolDespawnerEvents, MismatchedModeOffFlagOrMissingDespawnerIgnoreTheEvent) {
    TestWorld world;
    DespawnerScene scene([](GameObject&, PoolDespawner& d) {
        d.despawnMode = DespawnMode::Collision2D;
        d.collisionEnter2D = true;
    });
    const Ref<Transform> shot = scene.Spawn();
    const Ref<PoolDespawner> despawner = DespawnerScene::Despawner(shot);
    const eng::Collision2D collision = CollisionWith(world, "Untagged");

    // Calls the handler directly, since no stay proxy exists while that flag is off.
    despawner->HandleCollisionStay2D(collision);  // flag off
    // Changed after the proxy was set up, which shows that the mode is checked when the event
    // arrives and not only at setup.
    despawner->despawnMode = DespawnMode::Trigger2D;
    despawner->HandleCollisionEnter2D(collision);  // mode no longer matches
    const Ref<game::CollisionEnter2DProxy> proxy =
        shot->gameObject()->GetComponent<game::CollisionEnter2DProxy>();
    // Restores the matching mode so that the missing despawner is the only thing left to block the
    // next event.
    despawner->despawnMode = DespawnMode::Collision2D;
    proxy->despawner = nullptr;
    proxy->OnCollisionEnter2D(collision);
    EXPECT_TRUE(DespawnerScene::Live(shot));
    // The same proxy and collision now end the object, proving that the earlier calls were ignored
    // for their own reasons and not because of a faulty setup. An "Untagged" collider is enough
    // because no tag filter was switched on.
    proxy->despawner = despawner;
    proxy->OnCollisionEnter2D(collision);
    EXPECT_FALSE(DespawnerScene::Live(shot));
}

// Every proxy, fed every message, forwards its own only: one despawner per proxy listens to all twelve
// events in the proxy's mode and the test checks which messages end its object.
TEST(PoolDespawnerEvents, EachProxyForwardsItsOwnEventAndNoOther) {
    TestWorld world;
    const Ref<GameObject> other2D =
        world.Spawn("Other2D", [](GameObject& o) { o.AddComponent<eng::BoxCollider2D>(); });
    const Ref<GameObject> other3D =
        world.Spawn("Other3D", [](GameObject& o) { o.AddComponent<eng::BoxCollider>(); });
    eng::Collision2D c2;
    c2.collider = other2D->GetComponent<eng::BoxCollider2D>();
    eng::Collision c3;
    c3.collider = other3D->GetComponent<eng::BoxCollider>();
    const Ref<eng::Collider2D> t2 = other2D->GetComponent<eng::BoxCollider2D>();
    const Ref<eng::Collider> t3 = other3D->GetComponent<eng::BoxCollider>();

    // Delivers message `m` (0..11, the proxies' order) to every component of the object.
    const auto deliver = [&](GameObject& object, int m) {
        // Goes through every behaviour, the despawner included, so a message reacted to by the
        // wrong component would show up as an extra call.
        for (const Ref<eng::MonoBehaviour>& b : object.GetComponents<eng::MonoBehaviour>()) {
            switch (m) {
                case 0:
                    b->OnCollisionEnter(c3);
                    break;
                case 1:
                    b->OnCollisionStay(c3);
                    break;
                case 2:
                    b->OnCollisionExit(c3);
                    break;
                case 3:
                    b->OnTriggerEnter(t3);
                    break;
                case 4:
                    b->OnTriggerStay(t3);
                    break;
                case 5:
                    b->OnTriggerExit(t3);
                    break;
                case 6:
                    b->OnCollisionEnter2D(c2);
                    break;
                case 7:
                    b->OnCollisionStay2D(c2);
                    break;
                case 8:
                    b->OnCollisionExit2D(c2);
                    break;
                case 9:
                    b->OnTriggerEnter2D(t2);
                    break;
                case 10:
                    b->OnTriggerStay2D(t2);
                    break;
                default:
                    b->OnTriggerExit2D(t2);
                    break;
            }
        }
    };
    // Each mode covers three consecutive proxies, so proxy / 3 selects it: proxy 7 gives index 2,
    // Collision2D, and flags[7] is collisionStay2D, matching case 7 in `deliver`. These three
    // orders must be changed together.
    const DespawnMode modes[] = {DespawnMode::Collision, DespawnMode::Trigger, DespawnMode::Collision2D,
                                 DespawnMode::Trigger2D};
    for (int proxy = 0; proxy < 12; ++proxy) {
        for (int message = 0; message < 12; ++message) {
            SCOPED_TRACE(testing::Message() << "proxy " << proxy << " message " << message);
            const Ref<GameObject> object = world.Spawn("Shot", [&](GameObject& o) {
                const Ref<PoolDespawner> d = o.AddComponent<PoolDespawner>();
                d->despawnMode = modes[proxy / 3];
                bool* flags[] = {&d->collisionEnter,   &d->collisionStay,   &d->collisionExit,
                                 &d->triggerEnter,     &d->triggerStay,     &d->triggerExit,
                                 &d->collisionEnter2D, &d->collisionStay2D, &d->collisionExit2D,
                                 &d->triggerEnter2D,   &d->triggerStay2D,   &d->triggerExit2D};
                *flags[proxy] = true;
            });
            int heard = 0;
            object->GetComponent<PoolDespawner>()->onDespawn.AddListener([&] { ++heard; });
            deliver(*object, message);
            // Of the 144 pairs, only the 12 where both numbers agree may raise the event, and then
            // exactly once.
            EXPECT_EQ(heard, message == proxy ? 1 : 0);
            world.log().Clear();  // the object is not pooled: the pool's refusal line is not under test
            object->SetActive(false);
        }
    }
}

// ---- audio and particles ----

TEST(PoolDespawnerEffects, ParticlesEndWaitsForDurationLargestDelayLargestLifetimeAndExtraTime) {
    TestWorld world;
    DespawnerScene scene([](GameObject& root, PoolDespawner& d) {
        d.despawnMode = DespawnMode::ParticlesEnd;
        d.extraTime = 0.25f;
        const Ref<eng::ParticleSystem> effect = root.AddComponent<eng::ParticleSystem>();
        effect->main().duration = 1.0f;
        effect->main().startDelay = 0.5f;
        // A range of lifetimes, of which the upper end counts: 1.0 + 0.5 + 3.0 + 0.25 = 4.75 s.
        // Using the lower end would give 3.75 and fail the check below.
        effect->main().startLifetime = eng::MinMaxCurve(2.0f, 3.0f);
    });
    for (int round = 0; round < 2; ++round) {
        const Ref<Transform> shot = scene.Spawn();
        EXPECT_FLOAT_EQ(DespawnerScene::Despawner(shot)->ParticleTime(), 4.75f);
        // Checked in both rounds, so the effect has to play again on a later spawn and not just
        // the first time.
        EXPECT_TRUE(shot->gameObject()->GetComponent<eng::ParticleSystem>()->isPlaying());
        world.StepSeconds(4.7);
        EXPECT_TRUE(DespawnerScene::Live(shot));
        world.StepSeconds(0.1);
        EXPECT_FALSE(DespawnerScene::Live(shot));
    }
}

TEST(PoolDespawnerEffects, AudioEndWaitsForTheClipsLength) {
    TestWorld world;
    // 88200 samples at 44100 per second last 2 s, which the checks at 1.95 s and 2.05 s enclose.
    const Ref<eng::AudioClip> clip = eng::AudioClip::Create("Boom", 44100 * 2, 1, 44100);
    DespawnerScene scene([&](GameObject& root, PoolDespawner& d) {
        d.despawnMode = DespawnMode::AudioEnd;
        root.AddComponent<eng::AudioSource>()->SetClip(clip);
    });
    const Ref<Transform> shot = scene.Spawn();
    EXPECT_TRUE(shot->gameObject()->GetComponent<eng::AudioSource>()->isPlaying());
    world.StepSeconds(1.95);
    EXPECT_TRUE(DespawnerScene::Live(shot));
    world.StepSeconds(0.1);
    EXPECT_FALSE(DespawnerScene::Live(shot));
}

TEST(PoolDespawnerEffects, MissingEffectWarnsAtAwakeAndReturnsEachSpawnAtOnce) {
    struct Row {
        DespawnMode mode;
        bool sourceWithoutClip;
        const char* warning;
    };
    // The first two rows share a mode but differ in whether a source exists, so each must produce
    // its own warning text.
    const Row rows[] = {{DespawnMode::AudioEnd, false, "has no audio source"},
                        {DespawnMode::AudioEnd, true, "has no clip"},
                        {DespawnMode::ParticlesEnd, false, "has no particle system"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.warning);
        TestWorld world;
        DespawnerScene scene(
            [&](GameObject& root, PoolDespawner& d) {
                d.despawnMode = row.mode;
                if (row.sourceWithoutClip) root.AddComponent<eng::AudioSource>();
            },
            1);
        // The preload's copy wakes (and, made active, is enabled once) before it is stored.
        const int atPreload = world.log().Count(LogType::Warning, row.warning);
        EXPECT_GE(atPreload, 1) << "the warning at Awake";
        const Ref<Transform> shot = SpawnAt(scene.prefab);
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(world.log().Count(LogType::Warning, row.warning), atPreload + 1);
        EXPECT_FALSE(DespawnerScene::Live(shot));
        // The only preloaded copy is stored again, so the early return went through the pool.
        EXPECT_EQ(ObjectPool::CountDespawned(scene.prefab), 1);
    }
}

}  // namespace
