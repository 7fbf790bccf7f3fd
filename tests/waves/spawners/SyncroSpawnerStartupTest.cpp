/*
 * Checks what a spawner settles when it starts, and what its records and spawned instances carry
 * from one use to the next. Apart from the plain settings test, each case builds a TestWorld, then
 * a SyncroScene with its levels, then adds spawners from records; a Step lets the start-up checks
 * run before validity is read. Expected errors are registered with the world's log before the
 * spawner is added. Waves are begun directly through the scene and items are handed back through
 * PoolManager, so offsets, trackers and counts can be watched as they change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Vector3.h"
#include "engine/testing/TestWorld.h"
#include "tests/waves/core/PoolFixture.h"
#include "tests/waves/core/VariableFixture.h"
#include "tests/waves/spawners/SyncroFixture.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/PoolManager.h"
#include "waves/core/WorldVariableModifier.h"
#include "waves/spawners/SyncroSpawnedTracker.h"
#include "waves/spawners/SyncroSpawner.h"
#include "waves/spawners/TriggeredSpawnedTracker.h"
#include "waves/spawners/WaveSettings.h"

namespace {

using eng::LogType;
using eng::Ref;
using eng::Transform;
using eng::Vector3;
using eng::test::TestWorld;
using waves::LevelWaveType;
using waves::PoolManager;
using waves::SyncroSpawner;
using waves::VariableSource;
using waves::WaveRepeatMode;
using waves::WaveSettings;
using waves::WorldVariableKind;
using waves::WorldVariableModifier;
using waves::test::Level;
using waves::test::Record;
using waves::test::SyncroScene;
using waves::test::Wave;

TEST(SyncroSpawnerStartup, DuplicateRecordsGiveOneErrorAndTheSpawnerDeclinesEveryWave) {
    TestWorld world;
    SyncroScene scene(world, {Level({Wave(LevelWaveType::Elimination), Wave(LevelWaveType::Elimination)})});
    world.log().Expect(LogType::Error, "'Twice': level 1, wave 2 is set up more than once", 1);
    // Record indices count from zero while the message counts from one, so the doubled Record(0,
    // 1, ...) is reported as level 1, wave 2.
    const Ref<SyncroSpawner> spawner = scene.AddSpawner(
        "Twice", {Record(0, 0, scene.enemy), Record(0, 1, scene.enemy), Record(0, 1, scene.enemy)});
    world.Step();
    EXPECT_FALSE(spawner->IsValid());
    // Wave 1 has just one record, yet it is refused as well: a single doubled wave makes the whole
    // spawner invalid.
    EXPECT_FALSE(scene.Begin(spawner, 0, 0));
    EXPECT_FALSE(scene.Begin(spawner, 0, 1));
    // Three more frames give a late spawn time to show up before the count is read.
    world.Step(3);
    EXPECT_EQ(scene.LiveEnemies(), 0);

    // Outside play the check answers the authoring tools instead of logging.
    world.SetPlaying(false);
    EXPECT_EQ(spawner->CheckDuplicateWaves(),
              "Level 1, wave 2 is set up more than once; remove one of them.");
}

// The first call adds the zero entry that it returns. Checking the size after each of the three
// calls shows that the entry is reused rather than added again.
TEST(SyncroSpawnerStartup, AnEmptyOffsetListGainsOneZeroEntryAndKeepsYieldingIt) {
    WaveSettings settings;
    settings.offsetChoice = waves::WaveOffsetChoice::InOrder;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(settings.GetNextWaveOffset(), Vector3::zero());
        ASSERT_EQ(settings.waveOffsets.size(), 1u);
    }
}

// Two items per run and three offsets make the runs break in the middle of the list: the first
// takes x = 1 and 2, the second takes 3 and wraps to 1. A cursor reset at each repeat would give
// 1, 2, 1, 2 instead.
TEST(SyncroSpawnerStartup, InOrderOffsetsContinueAcrossRepeats) {
    TestWorld world;
    SyncroScene scene(world, {Level({Wave(LevelWaveType::Elimination)})});
    WaveSettings record = Record(0, 0, scene.enemy, 2);
    record.offsetChoice = waves::WaveOffsetChoice::InOrder;
    record.waveOffsets = {Vector3(1, 0, 0), Vector3(2, 0, 0), Vector3(3, 0, 0)};
    record.repeatEnabled = true;
    record.repetitions.literalValue = 2;
    const Ref<SyncroSpawner> spawner = scene.AddSpawner("Spawner", {record});
    ASSERT_TRUE(scene.Begin(spawner));
    std::vector<float> xs;
    for (int run = 0; run < 2; ++run) {
        world.Step();
        // A copy, because each despawn below takes the item out of the spawner's own list.
        const std::vector<Ref<Transform>> items = spawner->SpawnedItems();
        ASSERT_EQ(items.size(), 2u) << "run " << run;
        for (const Ref<Transform>& item : items) {
            xs.push_back(item->position().x);
            // Returning both items clears the elimination wave, which is what lets it repeat.
            PoolManager::DespawnInstance(item);
        }
        world.Step();  // the repeat pause of 0 s passes
    }
    EXPECT_EQ(xs, (std::vector<float>{1, 2, 3, 1}));
    // The cursor names the next entry to use: over four items it goes 0, 1, 2, 0, 1. It is read
    // from the spawner's record, not from the local one.
    EXPECT_EQ(spawner->waveSpawns[0].offsetCursor, 1);
}

TEST(SyncroSpawnerStartup, StartReportsEachMissingVariableBehindTheRandomRotationLimits) {
    TestWorld world;
    SyncroScene scene(world, {Level({Wave(LevelWaveType::Elimination)})});
    WaveSettings record = Record(0, 0, scene.enemy);
    const char* labels[] = {"Random Rotation Min X", "Random Rotation Max X", "Random Rotation Min Y",
                            "Random Rotation Max Y", "Random Rotation Min Z", "Random Rotation Max Z"};
    // All six limits name the same absent variable, so only the label tells their errors apart.
    // They have to be changed before the record is handed to AddSpawner.
    for (waves::VariableFloat* limit :
         {&record.randomRotationMinX, &record.randomRotationMaxX, &record.randomRotationMinY,
          &record.randomRotationMaxY, &record.randomRotationMinZ, &record.randomRotationMaxZ}) {
        limit->variableSource = VariableSource::FromWorldVariable;
        limit->worldVariableName = "Missing";
    }
    for (const char* label : labels) {
        world.log().Expect(LogType::Error,
                           std::string("'") + label + "' of 'Spawner' names world variable 'Missing'", 1);
    }
    // The general message is expected once, although six limits name the variable.
    world.log().Expect(LogType::Error, "no world variable named 'Missing'", 1);
    const Ref<SyncroSpawner> spawner = scene.AddSpawner("Spawner", {record});
    world.Step();
    // Reads are only reported.
    EXPECT_TRUE(spawner->IsValid());
}

// Both cases share a condition whose integer amount names an absent variable, and differ only in
// kind. With Float that amount is not checked and the spawner stays valid; with Integer it is
// reported and the spawner becomes invalid.
TEST(SyncroSpawnerStartup, RepeatConditionsCheckOnlyTheAmountOfTheirKind) {
    struct Case {
        WorldVariableKind kind;
        bool valid;
    };
    for (const Case c : {Case{WorldVariableKind::Float, true}, Case{WorldVariableKind::Integer, false}}) {
        TestWorld world;
        waves::test::BuildTracker(world, {waves::test::FloatVariable("Score", 0.0f)});
        SyncroScene scene(world, {Level({Wave(LevelWaveType::Elimination)})});
        WaveSettings record = Record(0, 0, scene.enemy);
        record.repeatEnabled = true;
        record.repeatMode = WaveRepeatMode::UntilVariablesAtLeast;
        // 'Score' exists in the tracker, so only the amount can fail the check.
        WorldVariableModifier condition("Score", c.kind);
        condition.floatAmount.literalValue = 100.0f;
        condition.intAmount.variableSource = VariableSource::FromWorldVariable;
        condition.intAmount.worldVariableName = "Missing";
        record.repeatConditions.modifiers = {condition};
        if (!c.valid) {
            world.log().Expect(
                LogType::Error,
                "'Spawner': a repeat condition amount of level 1, wave 1 names world variable 'Missing'", 1);
        }
        const Ref<SyncroSpawner> spawner = scene.AddSpawner("Spawner", {record});
        world.Step();
        EXPECT_EQ(spawner->IsValid(), c.valid) << static_cast<int>(c.kind);
    }
}

// A missing name behind a rotation limit is only reported, but one in an active range makes the
// spawner invalid, and it then refuses to begin its wave.
TEST(SyncroSpawnerStartup, WhileAllInRangeWithAMissingVariableMarksTheSpawnerInvalid) {
    TestWorld world;
    SyncroScene scene(world, {Level({Wave(LevelWaveType::Elimination)})});
    world.log().Expect(LogType::Error, "'Spawner': an active range names world variable 'Nope'", 1);
    const Ref<SyncroSpawner> spawner =
        scene.AddSpawner("Spawner", {Record(0, 0, scene.enemy)}, [](SyncroSpawner& s) {
            // The active mode and its ranges belong to the spawner rather than to a wave record,
            // so the callback sets them there.
            s.activeMode = waves::SpawnerActiveMode::WhileAllInRange;
            s.activeRanges.ranges = {waves::WorldVariableRange("Nope", WorldVariableKind::Integer)};
        });
    world.Step();
    EXPECT_FALSE(spawner->IsValid());
    EXPECT_FALSE(scene.Begin(spawner));
}

TEST(SyncroSpawnerStartup, AReusedInstanceReportsItsDespawnToItsLastSpawnerOnce) {
    TestWorld world;
    SyncroScene scene(world, {Level({Wave(LevelWaveType::Elimination)})}, 1, false);
    const Ref<SyncroSpawner> a = scene.AddSpawner("A", {Record(0, 0, scene.enemy)});
    const Ref<SyncroSpawner> b = scene.AddSpawner("B", {Record(0, 0, scene.enemy)});
    ASSERT_TRUE(scene.Begin(a));
    world.Step();
    ASSERT_EQ(a->SpawnedItems().size(), 1u);
    const Ref<Transform> instance = a->SpawnedItems()[0];
    // Settles A's wave before B begins and puts the instance back in the pool, where B can pick it
    // up.
    PoolManager::DespawnInstance(instance);
    EXPECT_EQ(a->RemainingToEliminate(), 0);

    // A triggered spawner's tracker on the instance gives way to B's.
    instance->gameObject()->AddComponent<waves::TriggeredSpawnedTracker>();
    ASSERT_TRUE(scene.Begin(b));
    world.Step();
    ASSERT_EQ(b->SpawnedItems().size(), 1u);
    // The checks that follow depend on B getting the very same instance.
    ASSERT_EQ(b->SpawnedItems()[0], instance);
    EXPECT_EQ(instance->gameObject()->GetComponent<waves::TriggeredSpawnedTracker>(), nullptr);
    // Two spawners have now used the instance, but it must carry one tracker that points to B; a
    // leftover from A could report the next despawn to the wrong spawner.
    const auto trackers = instance->gameObject()->GetComponents<waves::SyncroSpawnedTracker>();
    ASSERT_EQ(trackers.size(), 1u);
    EXPECT_EQ(trackers[0]->Spawner(), b);
    EXPECT_EQ(waves::LevelSettings::LiveWaveSpawns().size(), 1u);

    PoolManager::DespawnInstance(instance);
    // The tracker lets go of its spawner once it has reported, so a repeated notice has nobody to
    // tell.
    EXPECT_EQ(trackers[0]->Spawner(), nullptr) << "one spawn is reported once";
    // The notice arriving a second time changes nothing.
    trackers[0]->OnDespawned();
    EXPECT_EQ(b->RemainingToEliminate(), 0);
    EXPECT_EQ(a->RemainingToEliminate(), 0);
    EXPECT_TRUE(b->SpawnedItems().empty());
    EXPECT_TRUE(waves::LevelSettings::LiveWaveSpawns().empty());
}

}  // namespace
