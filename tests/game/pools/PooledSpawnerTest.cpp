/*
 * Tests a spawner that takes instances from ObjectPool in a timed sequence, together with the
 * settings object of the pool tools. SpawnerScene builds the pools, hooks the pooled copies and
 * the spawner's events, and leaves two ordered records, spawns and events, that the tests compare.
 * The sequence tests step the world and check timing, pause, stop and reuse. Many of the choice
 * and place tests use Manual mode instead and call SpawnNext or TrySpawnNext directly, so that one
 * call gives one result. The world has to exist before the scene, which creates prefabs and pools
 * as it is constructed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/testing/TestWorld.h"
#include "game/pools/ObjectPool.h"
#include "game/pools/PoolToolSettings.h"
#include "game/pools/PooledSpawner.h"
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
using game::PooledSpawner;
using game::SpawnerStartMode;
using game::SpawnSelection;
using namespace gametest;
using Strings = std::vector<std::string>;

// Pools of A and B, a spawner built with `configure`, and a record of its events and of every spawn
// (by prefab key) in order.
struct SpawnerScene {
    TestWorld& world;
    // Both prefabs come from member initializers, which run before the constructor body, so
    // BuildPool can already use them there.
    Ref<Transform> a = MakePrefab("A");
    Ref<Transform> b = MakePrefab("B");
    Ref<PooledSpawner> spawner;
    Strings events;
    Strings spawns;

    SpawnerScene(TestWorld& w, const std::function<void(PooledSpawner&)>& configure) : world(w) {
        BuildPool({Item(a, 4), Item(b, 4)});
        for (const Ref<Transform>& prefab : {a, b}) {
            const auto pool = ObjectPool::FindPool(prefab->gameObject()->name());
            // Hooks the copies that exist now, four of each prefab. Tests that read spawns
            // therefore keep at most four instances of a prefab live, or despawn between spawns.
            for (const Ref<Transform>& copy : pool->despawned) {
                // The callback holds this, so the scene must stay at one address while the world
                // runs.
                RootLog(copy).onSpawned = [this](PoolNoticeLog& log) {
                    // The instance's name is turned into its pool key, which lets the tests
                    // compare with plain "A" and "B".
                    spawns.emplace_back(ObjectPool::KeyOf(log.gameObject()->name()));
                };
            }
        }
        world.Spawn("Spawner", [&](GameObject& o) {
            o.transform()->SetPosition({5, 6, 0});
            spawner = o.AddComponent<PooledSpawner>();
            // One entry for A is the default. It is set before configure runs, so a test can
            // replace or clear it.
            spawner->prefabs = {{a}};
            configure(*spawner);
            // Listening starts inside the spawn callback, before any step, so the first start
            // event is recorded too.
            Listen(*spawner);
        });
    }
    void Listen(PooledSpawner& s) {
        // The frame number goes into the text so that a test can check in which frame the sequence
        // began.
        s.onStarted.AddListener(
            [this] { events.push_back("started@" + std::to_string(eng::Time::frameCount())); });
        s.onStopped.AddListener([this] { events.push_back("stopped"); });
        s.onPaused.AddListener([this] { events.push_back("paused"); });
        s.onResumed.AddListener([this] { events.push_back("resumed"); });
        s.onFinished.AddListener([this] { events.push_back("finished"); });
    }
};

TEST(PooledSpawnerSequence, DefaultsStartNextFrameSpawnOnceAtSelfAndFinishASecondLater) {
    TestWorld world;
    SpawnerScene scene(world, [](PooledSpawner&) {});
    world.Step();  // Start runs in this frame
    // Taken after the step that runs Start; the start event is expected exactly one frame later.
    const int startFrame = eng::Time::frameCount();
    EXPECT_TRUE(scene.events.empty());
    EXPECT_TRUE(scene.spawner->IsSpawning());
    world.Step();
    EXPECT_EQ(scene.events, (Strings{"started@" + std::to_string(startFrame + 1)}));
    ASSERT_EQ(scene.spawns, (Strings{"A"}));
    EXPECT_EQ(ObjectPool::CountSpawned(scene.a), 1);
    // Together with the next 0.1 seconds this brackets the finish: nothing new after 0.95 seconds,
    // finished after 1.05.
    world.StepSeconds(0.95);
    EXPECT_EQ(scene.events.size(), 1u);
    world.StepSeconds(0.1);
    EXPECT_EQ(scene.events.back(), "finished");
    EXPECT_FALSE(scene.spawner->IsSpawning());
    EXPECT_EQ(scene.spawner->spawnedCount, 1);
}

TEST(PooledSpawnerSequence, BadConfigurationsWarnAndRunNothing) {
    struct Row {
        const char* what;
        std::function<void(PooledSpawner&)> configure;
        const char* warning;
    };
    // Each row spoils one setting and leaves the rest at the scene's defaults, so the warning can
    // be tied to that setting.
    const Row rows[] = {
        {"no entries", [](PooledSpawner& s) { s.prefabs.clear(); }, "no prefab entries"},
        {"amount 0", [](PooledSpawner& s) { s.spawnAmount = 0; }, "spawn amount of 0"},
        {"no points",
         [](PooledSpawner& s) {
             // With the spawner's own place switched off and no transforms listed, there is
             // nowhere left to spawn.
             s.pointSource = game::SpawnPointSource::Transforms;
             s.spawnAtSelf = false;
         },
         "no spawn points"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TestWorld world;
        SpawnerScene scene(world, row.configure);
        world.Step(3);
        // Three frames have passed, yet the warning appears once: the check is not repeated each
        // frame.
        EXPECT_EQ(world.log().Count(LogType::Warning, row.warning), 1);
        EXPECT_FALSE(scene.spawner->IsSpawning());
        EXPECT_TRUE(scene.events.empty());
        EXPECT_TRUE(scene.spawns.empty());
    }
    TestWorld world;
    SpawnerScene manual(world, [](PooledSpawner& s) {
        s.startMode = SpawnerStartMode::Manual;
        s.spawnAmount = 0;
    });
    EXPECT_TRUE(manual.spawner->CanStart()) << "Manual allows an amount of 0";
}

TEST(PooledSpawnerSequence, SequentialOrderCyclesThroughTheEntries) {
    TestWorld world;
    SpawnerScene scene(world, [&](PooledSpawner& s) {
        s.spawnAmount = 3;
        s.interval = 0.25f;
    });
    // Set once the scene is built and its prefabs can be reached, but before the first step, so
    // the sequence starts with both entries.
    scene.spawner->prefabs = {{scene.a}, {scene.b}};
    // Three spawns 0.25 seconds apart fit easily into one second. The third wraps round to the
    // first entry, which gives A, B, A.
    world.StepSeconds(1);
    EXPECT_EQ(scene.spawns, (Strings{"A", "B", "A"}));
}

TEST(PooledSpawnerSequence, PauseKeepsCountResumeContinuesStopAlwaysReportsDisableFinishes) {
    TestWorld world;
    SpawnerScene scene(world, [&](PooledSpawner& s) {
        s.spawnAmount = 4;
        s.interval = 1.0f;
    });
    scene.spawner->prefabs = {{scene.a}, {scene.b}};
    world.StepSeconds(1.5);  // A at ~0, B at ~1
    ASSERT_EQ(scene.spawns, (Strings{"A", "B"}));
    scene.spawner->PauseSpawning();
    // Three seconds would be time enough for the two remaining spawns if the pause did not hold
    // them back.
    world.StepSeconds(3);
    EXPECT_EQ(scene.spawns.size(), 2u);
    EXPECT_EQ(scene.spawner->spawnedCount, 2);
    scene.events.clear();
    scene.spawner->ResumeSpawning();
    // Two frames are far less than the one-second interval, so the next spawn after a resume does
    // not wait for a full interval.
    world.Step(2);
    EXPECT_EQ(scene.events, (Strings{"resumed"})) << "no onStarted on resume";
    EXPECT_EQ(scene.spawns, (Strings{"A", "B", "A"})) << "the cursor went on";
    EXPECT_EQ(scene.spawner->spawnedCount, 3);

    scene.events.clear();
    // Disabling the object in mid-sequence reports finished but not stopped, and it clears the
    // count and puts the cursor back to -1.
    scene.spawner->gameObject()->SetActive(false);
    EXPECT_EQ(scene.events, (Strings{"finished"}));
    EXPECT_EQ(scene.spawner->spawnedCount, 0);
    EXPECT_EQ(scene.spawner->prefabCursor, -1);
    scene.spawner->StopSpawning(true, true);
    EXPECT_EQ(scene.events, (Strings{"finished", "stopped"})) << "stopped even with nothing running";
}

TEST(PooledSpawnerSequence, AWhenEnabledSpawnerFromThePoolRunsAtEachSpawnAndReturnsItself) {
    TestWorld world;
    const Ref<Transform> bullet = MakePrefab("Bullet");
    const Ref<GameObject> root = eng::CreatePrefabAsset("Emitter");
    // The spawner sits on the prefab itself, so the pooled copy carries one with these settings.
    const Ref<PooledSpawner> template_ = root->AddComponent<PooledSpawner>();
    // Taking the emitter from the pool enables it, and that alone starts a new sequence; nothing
    // here calls the spawner directly.
    template_->startMode = SpawnerStartMode::WhenEnabled;
    template_->spawnAmount = 2;
    template_->interval = 0.5f;
    template_->prefabs = {{bullet}};
    // Four bullets are exactly what two rounds of two need, as the bullets are not returned. The
    // single emitter has to serve both rounds.
    BuildPool({Item(bullet, 4), Item(root->transform(), 1)});
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const Ref<Transform> emitter = SpawnAt(root->transform());
        ASSERT_NE(emitter, nullptr);
        // Falls between the two shots, which are 0.5 seconds apart. Round 2 therefore counts 2 * 2
        // - 1 = 3: two bullets from round 1 and one new.
        world.StepSeconds(0.3);
        EXPECT_EQ(ObjectPool::CountSpawned(bullet), 2 * round - 1);
        EXPECT_TRUE(emitter->gameObject()->activeSelf());
        world.StepSeconds(1.0);
        EXPECT_EQ(ObjectPool::CountSpawned(bullet), 2 * round);
        EXPECT_FALSE(emitter->gameObject()->activeSelf()) << "despawned itself when finished";
        // One despawned emitter after round 2 as well means that the same copy was used again; a
        // second copy would make this 2.
        EXPECT_EQ(ObjectPool::CountDespawned(root->transform()), 1);
    }
}

TEST(PooledSpawnerSequence, EndlessWithoutIntervalSpawnsOncePerFrame) {
    struct Row {
        bool random;
    };
    // Zero waiting time can come from the fixed interval or from random bounds that are both 0.
    // Either way the endless sequence must give up the frame after one spawn.
    for (const Row row : {Row{false}, Row{true}}) {
        SCOPED_TRACE(row.random);
        TestWorld world;
        SpawnerScene scene(world, [&](PooledSpawner& s) {
            s.spawnForever = true;
            s.interval = 0;
            s.randomInterval = row.random;
            s.minInterval = 0;
            s.maxInterval = 0;
        });
        world.Step(2);  // Start, then the first spawn
        ASSERT_EQ(scene.spawns.size(), 1u);
        world.Step(3);
        // One spawn from before and three from these steps, which is also the number of hooked
        // copies of A.
        EXPECT_EQ(scene.spawns.size(), 4u);
        EXPECT_EQ(scene.spawner->spawnedCount, 4);
    }
}

// ---- choice and place ----

TEST(PooledSpawnerChoice, ADrawPicksTheFirstEntryWhoseRunningTotalIsAbove) {
    struct Row {
        std::vector<int> weights;
        int draw;
        int expected;
    };
    // Weights 50 and 50 give the running totals 50 and 100. A draw of 49 is below 50 and picks
    // entry 0; a draw of 50 is not, so it picks entry 1. An entry of weight 0 adds nothing to the
    // total and cannot be picked, and with no total above the draw the result is -1.
    const Row rows[] = {
        {{50, 50}, 0, 0},  {{50, 50}, 49, 0},  {{50, 50}, 50, 1}, {{50, 50}, 99, 1}, {{0, 100}, 0, 1},
        {{0, 100}, 99, 1}, {{100, 1}, 100, 1}, {{0, 0}, 0, -1},   {{}, 0, -1},
    };
    // Shared by all rows on purpose: totals left from {100, 1} would give {0, 0} a pick instead of
    // -1, so RunningTotals must start afresh on each call.
    std::vector<int> scratch;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.weights) + " draw " + std::to_string(row.draw));
        std::vector<game::SpawnPrefabEntry> entries;
        // The prefabs are left empty because the draw depends on the weights alone.
        for (int w : row.weights) entries.emplace_back(Ref<Transform>(), w);
        PooledSpawner::RunningTotals(entries, scratch);
        EXPECT_EQ(PooledSpawner::PickFromDraw(scratch, row.draw), row.expected);
    }
}

TEST(PooledSpawnerChoice, WeightedDrawsStayInTheirEntriesAndAllZeroFailsButCounts) {
    TestWorld world;
    SpawnerScene scene(world, [&](PooledSpawner& s) {
        s.startMode = SpawnerStartMode::Manual;
        s.prefabSelection = SpawnSelection::WeightedRandom;
        s.spawnForever = true;
    });
    scene.spawner->prefabs = {{scene.a, 0}, {scene.b, 100}};
    for (int i = 0; i < 20; ++i) {
        const Ref<Transform> shot = scene.spawner->TrySpawnNext();
        ASSERT_NE(shot, nullptr);
        // Returning each shot keeps the spawns on the four hooked copies of B; otherwise the
        // record could not reach twenty.
        ObjectPool::Despawn(shot);
    }
    EXPECT_EQ(scene.spawns, Strings(20, "B"));
    // The totals are now 0 and 0, so no draw finds an entry and the attempt yields null with a
    // warning.
    scene.spawner->prefabs = {{scene.a, 0}, {scene.b, 0}};
    EXPECT_EQ(scene.spawner->TrySpawnNext(), nullptr);
    EXPECT_EQ(world.log().Count(LogType::Warning, "could not choose a prefab"), 1);
    // Twenty shots plus the failed attempt: a turn is counted even when nothing comes out of it.
    EXPECT_EQ(scene.spawner->spawnedCount, 21);
}

TEST(PooledSpawnerChoice, RandomIntervalRaisesNegativeBoundsAndDrawsWithinThem) {
    TestWorld world;
    SpawnerScene scene(world, [&](PooledSpawner& s) {
        s.randomInterval = true;
        s.minInterval = -2;
        s.maxInterval = 3;
        s.spawnForever = true;
    });
    scene.spawner->prefabs = {{scene.a}};
    world.Step(2);
    // The lower bound itself is rewritten from -2 to 0, not just the drawn value.
    EXPECT_EQ(scene.spawner->minInterval, 0.0f);
    for (int i = 0; i < 10; ++i) {
        // One spawn was made before the loop, so pass i waits for number i + 2. The limit of 64 *
        // 4 steps is four seconds, longer than the largest interval of three.
        world.StepUntil([&] { return scene.spawns.size() >= static_cast<std::size_t>(i + 2); }, 64 * 4);
        EXPECT_GE(scene.spawner->interval, 0.0f);
        EXPECT_LE(scene.spawner->interval, 3.0f);
        for (const Ref<Transform>& t : ObjectPool::FindPool("A")->spawned) ObjectPool::Despawn(t);
    }
    scene.spawner->minInterval = scene.spawner->maxInterval = 1;
    // A wait drawn from the old bounds can last up to three seconds. After 3.5 seconds it has run
    // out and a new interval has been drawn from 1 to 1.
    world.StepSeconds(3.5);
    EXPECT_EQ(scene.spawner->interval, 1.0f);
}

TEST(PooledSpawnerPlace, PointsGiveRotationScaleAndParentWhenAskedPositionsOnlyPlace) {
    TestWorld world;
    const Ref<GameObject> point = world.Spawn("Point", [](GameObject& o) {
        o.transform()->SetPosition({1, 2, 3});
        o.transform()->SetRotation(Quaternion::Euler({0, 0, 90}));
        o.transform()->SetLocalScale({2, 2, 2});
    });
    SpawnerScene scene(world, [&](PooledSpawner& s) {
        s.startMode = SpawnerStartMode::Manual;
        s.spawnForever = true;
        // With the spawner's own place off, a result at (5, 6, 0) would show that the point was
        // ignored.
        s.spawnAtSelf = false;
        s.pointSource = game::SpawnPointSource::Transforms;
        s.spawnPoints = {{point->transform()}};
        s.copyRotation = s.copyScale = s.parentToPoint = true;
    });
    const Ref<Transform> atPoint = scene.spawner->SpawnNext();
    ASSERT_NE(atPoint, nullptr);
    EXPECT_EQ(atPoint->parent(), point->transform());
    // Compared with a tolerance because the world position of a child is computed through its
    // parent's rotation and scale.
    EXPECT_LT(Vector3::Distance(atPoint->position(), {1, 2, 3}), 1e-4f);
    EXPECT_LT(Quaternion::Angle(atPoint->rotation(), Quaternion::Euler({0, 0, 90})), 0.01f);
    EXPECT_EQ(atPoint->localScale(), Vector3(2, 2, 2));
}

TEST(PooledSpawnerPlace, PositionsOnlyPlaceTheInstance) {
    TestWorld other;
    SpawnerScene positions(other, [&](PooledSpawner& s) {
        s.startMode = SpawnerStartMode::Manual;
        s.spawnAtSelf = false;
        s.positions = {game::SpawnPositionEntry(100, 7, 8, 9)};
        // The same three switches as in the test with a point, but a bare position has no
        // rotation, scale or transform to hand on, so they change nothing.
        s.copyRotation = s.copyScale = s.parentToPoint = true;
    });
    const Ref<Transform> placed = positions.spawner->SpawnNext();
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->position(), Vector3(7, 8, 9));
    EXPECT_EQ(placed->rotation(), Quaternion::identity());
    EXPECT_EQ(placed->localScale(), Vector3::one());
    EXPECT_EQ(placed->parent(), ObjectPool::FindPool("A")->categoryParent)
        << "no parent given: stays under its category";
}

TEST(PooledSpawnerPlace, AMissingPrefabFailsItsTurnAndTheNextTakesTheFollowingEntry) {
    TestWorld world;
    SpawnerScene scene(world, [&](PooledSpawner& s) { s.startMode = SpawnerStartMode::Manual; });
    // The middle entry has no prefab. Its turn fails with a warning but still moves the cursor on,
    // so the third call gives B and does not try the gap again.
    scene.spawner->prefabs = {{scene.a}, {Ref<Transform>()}, {scene.b}};
    EXPECT_NE(scene.spawner->SpawnNext(), nullptr);
    EXPECT_EQ(scene.spawner->SpawnNext(), nullptr);
    EXPECT_EQ(world.log().Count(LogType::Warning, "could not choose a prefab"), 1);
    EXPECT_NE(scene.spawner->SpawnNext(), nullptr);
    EXPECT_EQ(scene.spawns, (Strings{"A", "B"}));
}

TEST(PooledSpawnerLists, AddPrefabClampsWeightsAndIgnoresDuplicates) {
    TestWorld world;
    SpawnerScene scene(world, [&](PooledSpawner& s) {
        s.startMode = SpawnerStartMode::Manual;
        // Removes the scene's default entry for A, which would otherwise make the first AddPrefab
        // below a duplicate.
        s.prefabs.clear();
    });
    PooledSpawner& s = *scene.spawner;
    // Weights are held between 0 and 100, so 250 becomes 100 and -5 becomes 0. The second add of A
    // leaves its weight at 100, and an empty prefab adds no entry.
    s.AddPrefab(scene.a, 250);
    s.AddPrefab(scene.b, -5);
    s.AddPrefab(scene.a, 10);
    s.AddPrefab({}, 10);
    ASSERT_EQ(s.prefabs.size(), 2u);
    EXPECT_EQ(s.prefabs[0].weight, 100);
    EXPECT_EQ(s.prefabs[1].weight, 0);
    EXPECT_EQ(s.IndexOfPrefab(scene.b), 1);
    EXPECT_EQ(game::SpawnPositionEntry().position, Vector3(0, 1, 0));
}

}  // namespace

namespace {

TEST(PoolToolSettings, ResetsRestoreTheirGroupsAndTheOrangeComesFromItsChannels) {
    TestWorld world;
    const Ref<game::PoolToolSettings> settings =
        eng::ScriptableObject::CreateInstance<game::PoolToolSettings>();
    EXPECT_EQ(game::PoolToolSettings::DefaultColor(),
              eng::Color(1.0f, 147.0f / 255.0f, 30.0f / 255.0f, 1.0f));
    // Each value is moved away from its default first, so that a reset which did nothing would be
    // noticed.
    settings->showCounts = false;
    settings->previewCount = 7;
    settings->gizmoSize = 1.0f;
    settings->gizmoColor = eng::Color(0, 0, 0, 0);
    settings->ResetDisplay();
    settings->ResetPreview();
    settings->ResetGizmo();
    EXPECT_TRUE(settings->showCounts);
    EXPECT_EQ(settings->previewCount, 1);
    EXPECT_EQ(settings->gizmoSize, 4.0f);
    EXPECT_EQ(settings->gizmoColor, game::PoolToolSettings::DefaultColor());
}

}  // namespace
