// The wave sequence with real synchronised spawners.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/testing/TestWorld.h"
#include "tests/waves/spawners/SyncroFixture.h"
#include "waves/core/Enumerations.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/LevelWave.h"
#include "waves/spawners/SyncroSpawner.h"
#include "waves/spawners/WaveSettings.h"

namespace {

using eng::Ref;
using eng::Transform;
using eng::test::TestWorld;
using waves::LevelSettings;
using waves::LevelWave;
using waves::LevelWaveType;
using waves::SyncroSpawner;
using waves::WaveSettings;
using waves::test::Level;
using waves::test::Record;
using waves::test::SpawnerSetup;
using waves::test::SyncroScene;
using waves::test::Wave;

// The wave would last 30 s, so a completion within a few frames of the kills can only come from
// ending early. The spawner counts as done when its items are dead, not when they have been
// spawned.
TEST(SyncroSpawnerSequence, ATimedWaveCountsDownAndEndsEarlyOnceItsSpawnerIsDone) {
    TestWorld world;
    LevelWave wave = Wave(LevelWaveType::Timed, 30);
    wave.endEarlyWhenSpawnersDone = true;
    SyncroScene scene(world, {Level({wave})}, {SpawnerSetup{"Spawner", {Record(0, 0, {}, 2)}}});
    const Ref<SyncroSpawner> spawner = scene.spawners[0];
    // The enemy prefab exists only once the scene is built, so the record starts with a null
    // prefab. It must be filled in before the wave sequence launches the spawner.
    spawner->waveSpawns[0].prefab = scene.enemy;
    ASSERT_TRUE(scene.StepToFirstPoll());
    EXPECT_EQ(LevelSettings::WaveSecondsRemaining(), 30);
    world.StepSeconds(1.25);
    // 30 less 1.25 leaves 28.75, and the whole-second count reads 28.
    EXPECT_EQ(LevelSettings::WaveSecondsRemaining(), 28);
    ASSERT_EQ(spawner->SpawnedItems().size(), 2u);
    // Both items are out by now, yet the spawner still counts as running because they are alive.
    EXPECT_EQ(LevelSettings::RunningSpawnerCount(), 1);

    scene.KillRun(spawner);
    EXPECT_EQ(LevelSettings::RunningSpawnerCount(), 0);
    EXPECT_EQ(LevelSettings::LiveWaveSpawnCount(), 0);
    ASSERT_TRUE(world.StepUntil([&] { return scene.LevelHeard().Count("completed") == 1; }, 8));
    EXPECT_EQ(SyncroScene::Heard(spawner).Count("eliminated"), 0) << "a timed wave is not eliminated";
}

// Two conditions hold the wave open: the spawners' live items and the triggered wave requirement.
// The test clears them one after the other to show that the first alone does not complete the
// wave.
TEST(SyncroSpawnerSequence, AnEliminationWaveWaitsForItsTriggeredWaveAfterTheSpawnersFinish) {
    TestWorld world;
    const Ref<eng::MonoBehaviour> triggered =
        world
            .Spawn("Triggered",
                   [](eng::GameObject& go) { go.AddComponent<waves::test::RecordingSyncroListener>(); })
            ->GetComponent<waves::test::RecordingSyncroListener>();
    LevelWave wave = Wave(LevelWaveType::Elimination);
    wave.waitForTriggeredWaves = true;
    wave.triggeredWaveRequirements->push_back({triggered, waves::TriggeredEventType::CustomEvent, "Boss"});
    SyncroScene scene(world, {Level({wave})},
                      {SpawnerSetup{"A", {Record(0, 0, {}, 1)}}, SpawnerSetup{"B", {Record(0, 0, {}, 2)}}});
    for (const Ref<SyncroSpawner>& spawner : scene.spawners) spawner->waveSpawns[0].prefab = scene.enemy;
    ASSERT_TRUE(scene.StepToFirstPoll());
    // Two frames let both spawners release their items, 1 from A and 2 from B, which makes the 3
    // live spawns below.
    world.Step(2);
    EXPECT_EQ(LevelSettings::RunningSpawnerCount(), 2);
    EXPECT_EQ(LevelSettings::LiveWaveSpawnCount(), 3);
    scene.KillRun(scene.spawners[0]);
    EXPECT_EQ(LevelSettings::RunningSpawnerCount(), 1);
    scene.KillRun(scene.spawners[1]);
    EXPECT_EQ(LevelSettings::RunningSpawnerCount(), 0);
    // Completion comes within 8 frames once nothing holds it back, so half a second (32 frames)
    // without it shows a real wait.
    world.StepSeconds(0.5);
    EXPECT_EQ(scene.LevelHeard().Count("completed"), 0) << "the triggered wave is still awaited";
    // The removal names the same event type, component and event name that the requirement was
    // added with, and returns true when it took one away.
    ASSERT_TRUE(LevelSettings::RemoveTriggeredWaveRequirement(waves::TriggeredEventType::CustomEvent,
                                                              triggered, "Boss"));
    ASSERT_TRUE(world.StepUntil([&] { return scene.LevelHeard().Count("completed") == 1; }, 8));
}

// The pool holds 4 enemies, enough for two runs of 2. The second run can then use other instances,
// which matters because the first two are expected to stay inactive.
TEST(SyncroSpawnerSequence, RestartingTheWaveKillsItsSpawnsAndRunsTheSpawnersAgain) {
    TestWorld world;
    SyncroScene scene(world, {Level({Wave(LevelWaveType::Elimination)})},
                      {SpawnerSetup{"Spawner", {Record(0, 0, {}, 2)}}}, 4);
    const Ref<SyncroSpawner> spawner = scene.spawners[0];
    spawner->waveSpawns[0].prefab = scene.enemy;
    scene.settings->waveRestartMode = waves::WaveRestartMode::KillSpawns;
    ASSERT_TRUE(scene.StepToFirstPoll());
    world.Step(2);
    // This is a copy, since the restart changes the spawner's own list and the first run's items
    // are checked afterwards.
    const std::vector<Ref<Transform>> first = spawner->SpawnedItems();
    ASSERT_EQ(first.size(), 2u);
    LevelSettings::RestartCurrentWave();
    // No frame is stepped in between, so the second start is heard during the restart call itself.
    EXPECT_EQ(SyncroScene::Heard(spawner).Count("start"), 2);
    world.Step(3);
    for (const Ref<Transform>& item : first) EXPECT_FALSE(item->gameObject()->activeSelf());
    EXPECT_EQ(spawner->SpawnedItems().size(), 2u);
    EXPECT_EQ(LevelSettings::RunningSpawnerCount(), 1);
    // The count is 2 and not 4, so the killed items have left the level's tally.
    EXPECT_EQ(LevelSettings::LiveWaveSpawnCount(), 2);
}

// Three items over 3 s come about one second apart. Stopping after the first frame therefore
// leaves 1 item if the spawner obeys, and 3 if it keeps running.
TEST(SyncroSpawnerSequence, GameOverAndDisabledSpawnersStopOnlyTheSpawnersSetToStop) {
    struct Case {
        const char* name;
        bool gameOver;  // else the spawners are disabled
        int behavior;
        int expectedWhileStopped;
    };
    const std::vector<Case> cases = {
        {"game over, stop", true, 1, 1},
        {"game over, keep running", true, 0, 3},
        {"disabled, stop", false, 1, 1},
        {"disabled, keep running", false, 0, 3},
    };
    for (const Case& c : cases) {
        TestWorld world;
        SyncroScene scene(world, {Level({Wave(LevelWaveType::Elimination)})});
        WaveSettings record = Record(0, 0, scene.enemy, 3);
        record.spawnDuration.literalValue = 3.0f;
        // Both behaviours get the case's value, but a case triggers only one of the two stops.
        const Ref<SyncroSpawner> spawner = scene.AddSpawner("Spawner", {record}, [&](SyncroSpawner& s) {
            s.gameOverBehavior = c.behavior;
            s.spawnersDisabledBehavior = c.behavior;
        });
        ASSERT_TRUE(scene.Begin(spawner)) << c.name;
        world.Step();
        ASSERT_EQ(spawner->SpawnedItems().size(), 1u) << c.name;
        if (c.gameOver) {
            LevelSettings::SetGameHasEnded(true);
        } else {
            LevelSettings::DisableSpawners();
        }
        world.StepSeconds(3.0);
        EXPECT_EQ(static_cast<int>(spawner->SpawnedItems().size()), c.expectedWhileStopped) << c.name;
        if (c.gameOver) {
            LevelSettings::SetGameHasEnded(false);
        } else {
            LevelSettings::EnableSpawners();
        }
        // Lifting the stop resumes the same run without another Begin, and 3 s is enough for the
        // two items still owed.
        world.StepSeconds(3.0);
        EXPECT_EQ(spawner->SpawnedItems().size(), 3u) << c.name << ": the run goes on";
    }
}

}  // namespace
