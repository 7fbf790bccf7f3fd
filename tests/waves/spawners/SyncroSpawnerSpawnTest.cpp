/*
 * Drives single spawners by hand and checks whether they take part in a wave, when and how many
 * items they release, and where, how turned and on which layer and tag the items appear. Most
 * tests walk a table, and each case builds a fresh world and scene. The usual order is to fill in
 * a record, add the spawner, begin the wave, step frames and then read the spawned items or the
 * recording listener. A record is copied when the spawner is added, so later edits must go through
 * the spawner's own waveSpawns. Begin only starts the run, and items appear from the next frame
 * on. Timing checks count in default frames of 1/64 s.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/testing/TestWorld.h"
#include "tests/waves/core/PoolFixture.h"
#include "tests/waves/core/VariableFixture.h"
#include "tests/waves/spawners/SyncroFixture.h"
#include "waves/core/Killable.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/PoolManager.h"
#include "waves/spawners/SyncroSpawnedTracker.h"
#include "waves/spawners/SyncroSpawner.h"
#include "waves/spawners/WaveSettings.h"

namespace {

using eng::GameObject;
using eng::LogType;
using eng::Quaternion;
using eng::Ref;
using eng::Transform;
using eng::Vector3;
using eng::test::TestWorld;
using waves::LevelSettings;
using waves::LevelWaveType;
using waves::PoolManager;
using waves::SyncroSpawner;
using waves::WaveSettings;
using waves::test::Level;
using waves::test::Record;
using waves::test::SyncroScene;
using waves::test::Wave;

// Each case spoils an otherwise good record, one enemy at once in a timed wave of 5 s, or the
// spawner's active mode. Begin must then return false, no hook may be heard and no enemy may
// appear. An error text is given only where the settings contradict each other or the wave.
TEST(SyncroSpawnerTakingPart, EachOfTheseKeepsTheSpawnerOut) {
    struct Case {
        const char* name;
        std::function<void(SyncroSpawner&, WaveSettings&)> configure;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"disabled settings", [](SyncroSpawner&, WaveSettings& s) { s.isEnabled = false; }, nullptr},
        {"no settings for the wave", [](SyncroSpawner&, WaveSettings& s) { s.waveIndex = 1; }, nullptr},
        {"never active",
         [](SyncroSpawner& sp, WaveSettings&) { sp.activeMode = waves::SpawnerActiveMode::Never; }, nullptr},
        {"in range of no ranges",
         [](SyncroSpawner& sp, WaveSettings&) { sp.activeMode = waves::SpawnerActiveMode::WhileAllInRange; },
         nullptr},
        {"quantity 0",
         [](SyncroSpawner&, WaveSettings& s) {
             // A minimum of 0 is enough to keep the spawner out, even though the maximum is 3.
             s.minimumQuantity.literalValue = 0;
             s.maximumQuantity.literalValue = 3;
         },
         nullptr},
        {"delay and duration fill the timed wave",
         [](SyncroSpawner&, WaveSettings& s) {
             // 2 s of delay plus 3 s of spawning equals the wave's 5 s, so merely reaching the
             // wave's length already counts as too long.
             s.startDelay.literalValue = 2.0f;
             s.spawnDuration.literalValue = 3.0f;
         },
         "'Spawner': its start delay and spawn duration last as long as timed wave 1 of level 1"},
        {"maximum below minimum",
         [](SyncroSpawner&, WaveSettings& s) {
             // The smallest contradiction is used, 3 against 2. Equal values are allowed and give
             // exactly that quantity.
             s.minimumQuantity.literalValue = 3;
             s.maximumQuantity.literalValue = 2;
         },
         "'Spawner': the maximum quantity of wave 1, level 1 is below the minimum"},
        {"repeat pause minimum above maximum",
         [](SyncroSpawner&, WaveSettings& s) {
             s.repeatEnabled = true;
             s.repeatPauseMinimum.literalValue = 2.0f;
             s.repeatPauseMaximum.literalValue = 1.0f;
         },
         "'Spawner': the repeat pause minimum of wave 1, level 1 is above the maximum"},
    };
    for (const Case& c : cases) {
        TestWorld world;
        SyncroScene scene(world, {Level({Wave(LevelWaveType::Timed, 5)})});
        // The expectation is registered before the spawner is added, so it covers errors logged on
        // waking as well as in Begin.
        if (c.error != nullptr) world.log().Expect(LogType::Error, c.error, 1);
        const Ref<SyncroSpawner> spawner =
            scene.AddSpawner("Spawner", {Record(0, 0, scene.enemy)},
                             [&](SyncroSpawner& s) { c.configure(s, s.waveSpawns[0]); });
        world.Step();
        EXPECT_FALSE(scene.Begin(spawner)) << c.name;
        // Extra frames would reveal a run that started despite the false result.
        world.Step(3);
        EXPECT_EQ(scene.LiveEnemies(), 0) << c.name;
        EXPECT_TRUE(SyncroScene::Heard(spawner).heard.empty()) << c.name;
        // Staying out of one wave leaves the spawner valid, even when an error was logged. A
        // missing prefab pool is different and makes it invalid.
        EXPECT_TRUE(spawner->IsValid()) << c.name;
    }
}

// Rank is 5 throughout and the ranges move around it. In 5-10 the value sits on the lower end and
// counts as inside. For the outside mode, 1-5 puts it on the upper end, which is inside too, so
// the spawner stays out. The reversed range 10-1 is refused with an error.
TEST(SyncroSpawnerTakingPart, ActiveRangesCompareTheStoredValueWithBothEndsIncluded) {
    struct Case {
        waves::SpawnerActiveMode mode;
        int minimum, maximum;
        bool takesPart;
        const char* error;
    };
    using waves::SpawnerActiveMode;
    const std::vector<Case> cases = {
        {SpawnerActiveMode::WhileAllInRange, 5, 10, true, nullptr},
        {SpawnerActiveMode::WhileAllInRange, 6, 10, false, nullptr},
        {SpawnerActiveMode::WhileAllOutsideRange, 6, 10, true, nullptr},
        {SpawnerActiveMode::WhileAllOutsideRange, 1, 5, false, nullptr},
        {SpawnerActiveMode::WhileAllInRange, 10, 1, false,
         "'Spawner': an active range has its minimum above"},
    };
    for (const Case& c : cases) {
        TestWorld world;
        // The variable must exist with its value before Begin compares it with the range.
        waves::test::BuildTracker(world, {waves::test::IntVariable("Rank", 5)});
        SyncroScene scene(world, {Level({Wave(LevelWaveType::Elimination)})});
        if (c.error != nullptr) world.log().Expect(LogType::Error, c.error, 1);
        const Ref<SyncroSpawner> spawner =
            scene.AddSpawner("Spawner", {Record(0, 0, scene.enemy)}, [&](SyncroSpawner& s) {
                s.activeMode = c.mode;
                waves::WorldVariableRange range("Rank", waves::WorldVariableKind::Integer);
                range.intMinimum = c.minimum;
                range.intMaximum = c.maximum;
                // One range is set, because the in-range mode with an empty list keeps a spawner
                // out whatever the values are.
                s.activeRanges.ranges = {range};
            });
        world.Step();
        EXPECT_EQ(scene.Begin(spawner), c.takesPart)
            << static_cast<int>(c.mode) << " " << c.minimum << "-" << c.maximum;
    }
}

// The record for the second wave is sound, so its refusal can only come from the spawner having
// been marked invalid by the first.
TEST(SyncroSpawnerTakingPart, AMissingPrefabPoolStopsTheSpawnerForGood) {
    TestWorld world;
    SyncroScene scene(world, {Level({Wave(LevelWaveType::Elimination), Wave(LevelWaveType::Elimination)})});
    WaveSettings first = Record(0, 0, {});
    // With the pool as source, the null prefab in this record plays no part; the unknown pool name
    // is what fails.
    first.spawnSource = waves::WaveSpawnSource::FromPrefabPool;
    first.prefabPoolName = "Nowhere";
    // One error is expected for both Begin calls, so the later attempt must not report the missing
    // pool again.
    world.log().Expect(LogType::Error, "'Spawner': the prefab pool of wave 1, level 1 does not exist", 1);
    const Ref<SyncroSpawner> spawner = scene.AddSpawner("Spawner", {first, Record(0, 1, scene.enemy)});
    EXPECT_FALSE(scene.Begin(spawner, 0, 0));
    EXPECT_FALSE(spawner->IsValid());
    // Wave index 1 has a usable enemy record, yet the spawner no longer takes part.
    EXPECT_FALSE(scene.Begin(spawner, 0, 1));
    world.Step(3);
    EXPECT_EQ(scene.LiveEnemies(), 0);
}

// A restart reuses the settings matched by the previous Begin without checking again whether they
// are enabled. A spawner that had no settings for the wave has nothing to reuse and stays out.
TEST(SyncroSpawnerTakingPart, ARestartRunsTheUnchangedSettingsOfTheSpawnersThatMatched) {
    TestWorld world;
    SyncroScene scene(world, {Level({Wave(LevelWaveType::Elimination)})});
    WaveSettings disabled = Record(0, 0, scene.enemy, 2);
    disabled.isEnabled = false;
    const Ref<SyncroSpawner> matched = scene.AddSpawner("Matched", {disabled});
    // Wave index 3 does not match the wave being begun, so no record is found, whereas the other
    // spawner finds one that is disabled.
    const Ref<SyncroSpawner> unmatched = scene.AddSpawner("Unmatched", {Record(0, 3, scene.enemy)});
    EXPECT_FALSE(scene.Begin(matched));
    EXPECT_FALSE(scene.Begin(unmatched));
    world.Step();
    EXPECT_EQ(scene.LiveEnemies(), 0);

    // The ordinary Begin calls above must come first, since they are what matches the record this
    // restart runs.
    EXPECT_TRUE(scene.Begin(matched, 0, 0, true));
    EXPECT_FALSE(scene.Begin(unmatched, 0, 0, true));
    world.Step();
    EXPECT_EQ(matched->SpawnedItems().size(), 2u);
    EXPECT_TRUE(unmatched->SpawnedItems().empty());
    // Running the record on a restart must not switch it on in the spawner's own list.
    EXPECT_FALSE(matched->waveSpawns[0].isEnabled);
}

// For 1-2 the maximum is left out of the draw, so 1 is the only possible result. For 3-3 that rule
// would leave nothing to draw, so the quantity is 3.
TEST(SyncroSpawnerSpawning, TheQuantityIsDrawnWithTheMaximumExcludedUnlessItEqualsTheMinimum) {
    struct Case {
        int minimum, maximum, expected;
    };
    for (const Case c : {Case{1, 2, 1}, Case{3, 3, 3}}) {
        TestWorld world;
        SyncroScene scene(world, {Level({Wave(LevelWaveType::Elimination)})});
        WaveSettings record = Record(0, 0, scene.enemy);
        record.minimumQuantity.literalValue = c.minimum;
        record.maximumQuantity.literalValue = c.maximum;
        const Ref<SyncroSpawner> spawner = scene.AddSpawner("Spawner", {record});
        // One run could give 1 by luck if 2 were also drawable; five runs make such a mistake much
        // more likely to show.
        for (int run = 0; run < 5; ++run) {
            ASSERT_TRUE(scene.Begin(spawner));
            world.Step(2);
            EXPECT_EQ(static_cast<int>(spawner->SpawnedItems().size()), c.expected)
                << c.minimum << "-" << c.maximum;
            // The loop walks a copy, because despawning may change the spawner's list while it is
            // being read. Clearing the items also lets the next run's count start from none.
            for (const Ref<Transform>& item : std::vector<Ref<Transform>>(spawner->SpawnedItems())) {
                PoolManager::DespawnInstance(item);
            }
        }
    }
}

// A delay of 0.5 s is 32 frames of 1/64 s. Nothing may appear after 31, and the whole quantity
// comes in the 32nd. The delay is over when it is reached, unlike the interval between items,
// which must be exceeded.
TEST(SyncroSpawnerSpawning, DurationZeroSpawnsTheWholeQuantityInTheFirstFrameAfterTheDelay) {
    TestWorld world;
    SyncroScene scene(world, {Level({Wave(LevelWaveType::Elimination)})});
    WaveSettings record = Record(0, 0, scene.enemy, 4);
    record.startDelay.literalValue = 0.5f;
    const Ref<SyncroSpawner> spawner = scene.AddSpawner("Spawner", {record});
    const float begun = eng::Time::time();
    ASSERT_TRUE(scene.Begin(spawner));
    world.Step(31);
    EXPECT_TRUE(spawner->SpawnedItems().empty());
    world.Step();
    EXPECT_FLOAT_EQ(eng::Time::time() - begun, 0.5f);
    EXPECT_EQ(spawner->SpawnedItems().size(), 4u);
    EXPECT_EQ(SyncroScene::Heard(spawner).Count("finished spawning"), 1);
}

// 3 s shared by 3 items gives an interval of 1 s. The first item comes one frame after Begin.
// Exactly 1 s later is not enough, so the second waits one more frame and comes at 1 s plus 2
// frames. The third repeats this and comes at 2 s plus 3 frames.
TEST(SyncroSpawnerSpawning, EachItemComesOnceMoreThanTheIntervalHasPassed) {
    TestWorld world;
    SyncroScene scene(world, {Level({Wave(LevelWaveType::Elimination)})});
    WaveSettings record = Record(0, 0, scene.enemy, 3);
    record.spawnDuration.literalValue = 3.0f;
    const Ref<SyncroSpawner> spawner = scene.AddSpawner("Spawner", {record});
    const float t0 = eng::Time::time();
    ASSERT_TRUE(scene.Begin(spawner));
    // One second more than the spawn duration leaves room for the extra frames and would show a
    // surplus item.
    world.StepSeconds(4.0);
    const std::vector<float>& times = SyncroScene::Heard(spawner).spawnTimes;
    ASSERT_EQ(times.size(), 3u);
    const float frame = 1.0f / 64.0f;
    EXPECT_FLOAT_EQ(times[0] - t0, frame);
    EXPECT_FLOAT_EQ(times[1] - t0, 1.0f + 2 * frame);
    EXPECT_FLOAT_EQ(times[2] - t0, 2.0f + 3 * frame);
    EXPECT_EQ(SyncroScene::Heard(spawner).Count("finished spawning"), 1);
}

// 8 items in 1 s gives an interval of 0.125 s. A frame of 0.3125 s covers two whole intervals,
// which with the item due at once makes 3 in a single step.
TEST(SyncroSpawnerSpawning, ALongFrameCatchesUpButNeverPassesTheQuantity) {
    TestWorld world;
    SyncroScene scene(world, {Level({Wave(LevelWaveType::Elimination)})});
    WaveSettings record = Record(0, 0, scene.enemy, 8);
    record.spawnDuration.literalValue = 1.0f;
    const Ref<SyncroSpawner> spawner = scene.AddSpawner("Spawner", {record});
    ASSERT_TRUE(scene.Begin(spawner));
    world.Step(1, 0.3125);
    EXPECT_EQ(spawner->SpawnedItems().size(), 3u);
    // Ten more long frames cover 25 intervals while only 5 items are owed, so the quantity has to
    // be what ends the run.
    world.Step(10, 0.3125);
    EXPECT_EQ(spawner->SpawnedItems().size(), 8u);
    EXPECT_EQ(spawner->SpawnedCount(), 8);
    EXPECT_EQ(SyncroScene::Heard(spawner).Count("finished spawning"), 1);
}

// 2 items over 2 s gives an interval of 1 s. The second is due at 1 s plus 2 frames but is
// refused, because the first still stands at the spawn point. The refusal uses up that step, so
// the next try comes more than a whole interval later.
TEST(SyncroSpawnerSpawning, ANearLiveItemMakesAStepSpawnNothingAndWaitAWholeInterval) {
    TestWorld world;
    SyncroScene scene(world, {Level({Wave(LevelWaveType::Elimination)})});
    WaveSettings record = Record(0, 0, scene.enemy, 2);
    record.spawnDuration.literalValue = 2.0f;
    record.enforceSpacing = true;
    record.spacingVariance.literalValue = 0.0f;
    const Ref<SyncroSpawner> spawner = scene.AddSpawner("Spawner", {record});
    const float t0 = eng::Time::time();
    ASSERT_TRUE(scene.Begin(spawner));
    world.StepSeconds(1.0 + 2.0 / 64.0);  // the second step is due and refused
    ASSERT_EQ(spawner->SpawnedItems().size(), 1u);
    // Moving the item away right after the refusal clears the spot. A spawner that retried in each
    // frame would now spawn at once, which the next check rules out.
    spawner->SpawnedItems()[0]->SetPosition(Vector3(50, 0, 0));
    // Exactly one interval has now passed since the refused step, which is not yet more than the
    // interval.
    world.StepSeconds(1.0);
    EXPECT_EQ(spawner->SpawnedItems().size(), 1u);
    world.Step();
    ASSERT_EQ(spawner->SpawnedItems().size(), 2u);
    // The refused step was at 1 s plus 2 frames; one interval and one frame later is 2 s plus 3
    // frames.
    EXPECT_FLOAT_EQ(SyncroScene::Heard(spawner).spawnTimes[1] - t0, 2.0f + 3.0f / 64.0f);
}

// The pool holds 2 enemies and may not grow, so the third of 3 items gets no instance. That
// refusal must be reported as failed and left out of the count, while the two real items are fully
// registered.
TEST(SyncroSpawnerSpawning, EachItemIsRecordedTrackedAndListedAndARefusedSpawnIsNotCounted) {
    TestWorld world;
    SyncroScene scene(world, {Level({Wave(LevelWaveType::Elimination)})}, 2, false);
    world.log().Expect(LogType::Error, "gave no instance of 'Enemy'", 1);
    const Ref<SyncroSpawner> spawner = scene.AddSpawner("Spawner", {Record(0, 0, scene.enemy, 3)});
    ASSERT_TRUE(scene.Begin(spawner));
    world.Step();
    ASSERT_EQ(spawner->SpawnedItems().size(), 2u);
    EXPECT_EQ(spawner->SpawnedCount(), 2);
    // With 2 of 3 items counted the run is still open, so a refused spawn does not pass for a
    // finished one.
    EXPECT_FALSE(spawner->FinishedSpawning());
    // The refused item is tried once in the frame and not over and over until the pool gives way.
    EXPECT_EQ(SyncroScene::Heard(spawner).Count("failed"), 1);
    for (const Ref<Transform>& item : spawner->SpawnedItems()) {
        const Ref<waves::Killable> killable = item->GetComponent<waves::Killable>();
        EXPECT_EQ(killable->SpawnedFrom(), spawner->gameObject());
        EXPECT_TRUE(killable->spawnedBySpawner);
        EXPECT_EQ(item->GetComponent<waves::SyncroSpawnedTracker>()->Spawner(), spawner);
    }
    // The level's list of live spawns must hold the same items as the spawner's, since the wave's
    // live count relies on it.
    EXPECT_EQ(LevelSettings::LiveWaveSpawns(), spawner->SpawnedItems());
}

// An item asked for directly ignores the quantity of 1 and the finished run, but it is still
// listed, counted and reported to the level like the others.
TEST(SyncroSpawnerSpawning, SpawnOneNowSpawnsPastTheQuantity) {
    TestWorld world;
    SyncroScene scene(world, {Level({Wave(LevelWaveType::Elimination)})});
    const Ref<SyncroSpawner> spawner = scene.AddSpawner("Spawner", {Record(0, 0, scene.enemy, 1)});
    // Before a wave has begun there are no settings to spawn from, so the result is null.
    EXPECT_EQ(spawner->SpawnOneNow(), nullptr);  // no wave yet
    ASSERT_TRUE(scene.Begin(spawner));
    world.Step();
    ASSERT_TRUE(spawner->FinishedSpawning());
    EXPECT_NE(spawner->SpawnOneNow(), nullptr);
    EXPECT_EQ(spawner->SpawnedItems().size(), 2u);
    EXPECT_EQ(spawner->SpawnedCount(), 2);
    EXPECT_EQ(LevelSettings::LiveWaveSpawns().size(), 2u);
}

// Two items are spawned per case, so that values which change from item to item show up. The
// spawner's three coordinates differ, which exposes mixed-up axes.
TEST(SyncroSpawnerPlacement, PositionsComeFromTheAxisModesPlusOffsetsRandomnessAndIncrements) {
    struct Case {
        const char* name;
        std::function<void(WaveSettings&, Ref<Transform> other)> configure;
        std::vector<Vector3> expected;  // per item; empty when only bounds are checked
    };
    const Vector3 spawnerAt(10, 20, 30);
    const std::vector<Case> cases = {
        {"spawner position",
         [](WaveSettings&, Ref<Transform>) {},
         {Vector3(10, 20, 30), Vector3(10, 20, 30)}},
        {"custom, other object and spawner per axis",
         [](WaveSettings& s, Ref<Transform> other) {
             // X takes the custom 5, Y takes the other object's 7, and Z falls back to the
             // spawner's 30 because no object is set for it.
             s.positionModeX = waves::WavePositionMode::CustomValue;
             s.customPositionX.literalValue = 5;
             s.positionModeY = waves::WavePositionMode::OtherObjectPosition;
             s.positionObjectY = other;
             s.positionModeZ = waves::WavePositionMode::OtherObjectPosition;  // no object: the spawner's
         },
         {Vector3(5, 7, 30), Vector3(5, 7, 30)}},
        {"offset",
         [](WaveSettings& s, Ref<Transform>) {
             // Offsets are handed out by item: the first adds (1, 1, 1) and gives (11, 21, 31),
             // the second adds (0, 0, -1) and gives (10, 20, 29).
             s.offsetChoice = waves::WaveOffsetChoice::InOrder;
             s.waveOffsets = {Vector3(1, 1, 1), Vector3(0, 0, -1)};
         },
         {Vector3(11, 21, 31), Vector3(10, 20, 29)}},
        {"increments from item 1 on",
         [](WaveSettings& s, Ref<Transform>) {
             // The increment is multiplied by the item's index. Item 0 stays put, and item 1 moves
             // by 1.5 on X and -1 on Z to (11.5, 20, 29).
             s.incremental = true;
             s.positionIncrementX.literalValue = 1.5f;
             s.positionIncrementZ.literalValue = -1.0f;
         },
         {Vector3(10, 20, 30), Vector3(11.5f, 20, 29)}},
    };
    for (const Case& c : cases) {
        TestWorld world;
        SyncroScene scene(world, {Level({Wave(LevelWaveType::Elimination)})});
        const Ref<Transform> other = world.Spawn("Other")->transform();
        other->SetPosition(Vector3(-3, 7, -9));
        WaveSettings record = Record(0, 0, scene.enemy, 2);
        // The case must edit the record before AddSpawner copies it.
        c.configure(record, other);
        const Ref<SyncroSpawner> spawner = scene.AddSpawner("Spawner", {record}, {}, spawnerAt);
        ASSERT_TRUE(scene.Begin(spawner)) << c.name;
        world.Step();
        ASSERT_EQ(spawner->SpawnedItems().size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(spawner->SpawnedItems()[i]->position(), c.expected[i]) << c.name << " item " << i;
        }
    }
}

// X may stray by 2 either way, so from 8 to 12, and Z by 0.5. Y has no distance set and must stay
// at exactly 20.
TEST(SyncroSpawnerPlacement, RandomOffsetsStayWithinTheirDistance) {
    TestWorld world;
    SyncroScene scene(world, {Level({Wave(LevelWaveType::Elimination)})});
    WaveSettings record = Record(0, 0, scene.enemy, 20);
    record.randomize = true;
    record.randomDistanceX.literalValue = 2.0f;
    record.randomDistanceZ.literalValue = 0.5f;
    const Ref<SyncroSpawner> spawner = scene.AddSpawner("Spawner", {record}, {}, Vector3(10, 20, 30));
    ASSERT_TRUE(scene.Begin(spawner));
    world.Step();
    ASSERT_EQ(spawner->SpawnedItems().size(), 20u);
    // The starting values lie well outside 8 to 12, so the first item replaces both.
    float lowest = 100, highest = -100;
    for (const Ref<Transform>& item : spawner->SpawnedItems()) {
        const Vector3 p = item->position();
        EXPECT_LE(std::abs(p.x - 10), 2.0f);
        EXPECT_FLOAT_EQ(p.y, 20);
        EXPECT_LE(std::abs(p.z - 30), 0.5f);
        lowest = std::min(lowest, p.x);
        highest = std::max(highest, p.x);
    }
    EXPECT_GT(highest - lowest, 1.0f);  // spread, not one value
}

// The prefab, the spawner and the custom setting each have their own rotation in every case, so a
// result shows which source was used. A mode value outside the three named ones gives no rotation,
// not the prefab's.
TEST(SyncroSpawnerPlacement, RotationsComeFromTheRotationMode) {
    struct Case {
        const char* name;
        waves::WaveRotationMode mode;
        Vector3 expected;
    };
    const std::vector<Case> cases = {
        {"prefab", waves::WaveRotationMode::PrefabRotation, Vector3(0, 45, 0)},
        {"spawner", waves::WaveRotationMode::SpawnerRotation, Vector3(0, 0, 30)},
        {"custom", waves::WaveRotationMode::CustomEuler, Vector3(10, 20, 30)},
        {"other value", static_cast<waves::WaveRotationMode>(7), Vector3(0, 0, 0)},
    };
    for (const Case& c : cases) {
        TestWorld world;
        SyncroScene scene(world, {Level({Wave(LevelWaveType::Elimination)})});
        scene.enemy->SetRotation(Quaternion::Euler(0, 45, 0));
        WaveSettings record = Record(0, 0, scene.enemy);
        record.rotationMode = c.mode;
        record.customRotationEuler = Vector3(10, 20, 30);
        const Ref<SyncroSpawner> spawner = scene.AddSpawner("Spawner", {record}, [](SyncroSpawner& s) {
            s.transform()->SetRotation(Quaternion::Euler(0, 0, 30));
        });
        ASSERT_TRUE(scene.Begin(spawner)) << c.name;
        world.Step();
        ASSERT_EQ(spawner->SpawnedItems().size(), 1u) << c.name;
        EXPECT_EQ(spawner->SpawnedItems()[0]->rotation(), Quaternion::Euler(c.expected)) << c.name;
    }
}

// With 4 items at 10 degrees the total is 40, and half of it, 20, is taken off from item 1 on.
// Item 1 gets 10 - 20 = -10, read as 350, item 2 gets 0 and item 3 gets 10. Item 0 has neither
// increment nor shift and stays at 0.
TEST(SyncroSpawnerPlacement, CenteredRotationIncrementsShiftItemsFromOneOnByHalfTheRunsTotal) {
    TestWorld world;
    SyncroScene scene(world, {Level({Wave(LevelWaveType::Elimination)})});
    WaveSettings record = Record(0, 0, scene.enemy, 4);
    record.rotationMode = waves::WaveRotationMode::CustomEuler;
    record.incremental = true;
    record.keepRotationCentered = true;
    record.rotationIncrementZ.literalValue = 10.0f;
    const Ref<SyncroSpawner> spawner = scene.AddSpawner("Spawner", {record});
    ASSERT_TRUE(scene.Begin(spawner));
    world.Step();
    ASSERT_EQ(spawner->SpawnedItems().size(), 4u);
    const float expected[] = {0, 350, 0, 10};
    for (int i = 0; i < 4; ++i) {
        const float z = spawner->SpawnedItems()[static_cast<std::size_t>(i)]->eulerAngles().z;
        // Angles are compared by their shortest difference, because a result of 359.9999 is as
        // good as 0 here.
        EXPECT_NEAR(eng::Mathf::DeltaAngle(z, expected[i]), 0.0f, 1e-3f) << "item " << i << ": " << z;
    }
}

// Turned 90 degrees about Y, the item's forward points along +X and its right along -Z. From (10,
// 20, 30), 1 forward gives X 11, 2 right gives Z 28 and 3 down gives Y 17. Nudging along the
// world's axes would end elsewhere.
TEST(SyncroSpawnerPlacement, TheNudgeMovesAnItemAlongItsOwnAxes) {
    TestWorld world;
    SyncroScene scene(world, {Level({Wave(LevelWaveType::Elimination)})});
    WaveSettings record = Record(0, 0, scene.enemy);
    record.rotationMode = waves::WaveRotationMode::CustomEuler;
    record.customRotationEuler = Vector3(0, 90, 0);
    record.nudgeEnabled = true;
    record.nudgeForward.literalValue = 1;
    record.nudgeRight.literalValue = 2;
    record.nudgeDown.literalValue = 3;
    const Ref<SyncroSpawner> spawner = scene.AddSpawner("Spawner", {record}, {}, Vector3(10, 20, 30));
    ASSERT_TRUE(scene.Begin(spawner));
    world.Step();
    ASSERT_EQ(spawner->SpawnedItems().size(), 1u);
    EXPECT_EQ(spawner->SpawnedItems()[0]->position(), Vector3(11, 17, 28));
}

// The spawner's own layer and tag and the custom ones are set in each case, so only the modes
// decide which are used. The first case also asks for recursion, which must change nothing while
// the prefab's layer is kept.
TEST(SyncroSpawnerPlacement, LayerAndTagFollowTheirModes) {
    struct Case {
        waves::SpawnLayerTagMode layerMode, tagMode;
        bool recursive;
        int rootLayer, childLayer;
        const char* tag;
    };
    using M = waves::SpawnLayerTagMode;
    const std::vector<Case> cases = {
        {M::KeepPrefabSetting, M::KeepPrefabSetting, true, 0, 0, "Untagged"},
        {M::UseSpawnerSetting, M::UseSpawnerSetting, false, 9, 0, "Spawners"},
        {M::Custom, M::Custom, false, 12, 0, "Enemies"},
        {M::Custom, M::Custom, true, 12, 12, "Enemies"},
    };
    for (const Case& c : cases) {
        TestWorld world;
        SyncroScene scene(world, {Level({Wave(LevelWaveType::Elimination)})});
        const Ref<SyncroSpawner> spawner =
            scene.AddSpawner("Spawner", {Record(0, 0, scene.enemy)}, [&](SyncroSpawner& s) {
                s.gameObject()->SetLayer(9);
                s.gameObject()->SetTag("Spawners");
                s.spawnLayerMode = c.layerMode;
                s.spawnTagMode = c.tagMode;
                s.spawnCustomLayer = 12;
                s.spawnCustomTag = "Enemies";
                s.applyLayerRecursively = c.recursive;
            });
        ASSERT_TRUE(scene.Begin(spawner));
        world.Step();
        ASSERT_EQ(spawner->SpawnedItems().size(), 1u);
        const Ref<Transform> item = spawner->SpawnedItems()[0];
        EXPECT_EQ(item->gameObject()->layer(), c.rootLayer);
        // The enemy prefab has one child, and its layer follows the root's only with the recursive
        // setting; otherwise it keeps 0.
        EXPECT_EQ(item->GetChild(0)->gameObject()->layer(), c.childLayer);
        EXPECT_EQ(item->gameObject()->tag(), c.tag);
    }
}

}  // namespace
