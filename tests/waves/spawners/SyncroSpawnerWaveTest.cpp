/*
 * Plays waves through the level settings' own polling and checks how a spawner's part ends,
 * repeats and pays its bonus. Each test hands the SyncroScene a record without a prefab; the
 * prefab comes from that scene, so it is filled in on the spawner afterwards, before
 * StepToFirstPoll. From there, stepping spawns the items and the tests kill them or leave them
 * alive. Results are read from the events heard from the spawner and the level and from the
 * LevelSettings counts; the level's completion may need some frames after the last kill.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/testing/TestWorld.h"
#include "tests/waves/core/PoolFixture.h"
#include "tests/waves/core/VariableFixture.h"
#include "tests/waves/spawners/SyncroFixture.h"
#include "waves/core/Killable.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/PoolManager.h"
#include "waves/core/RuntimeWorldVariable.h"
#include "waves/core/WorldVariableTracker.h"
#include "waves/spawners/SyncroSpawner.h"
#include "waves/spawners/WaveSettings.h"

namespace {

using eng::Quaternion;
using eng::Ref;
using eng::Transform;
using eng::Vector3;
using eng::test::TestWorld;
using waves::Killable;
using waves::LevelSettings;
using waves::LevelWaveType;
using waves::PoolManager;
using waves::SyncroSpawner;
using waves::WaveRepeatMode;
using waves::WaveSettings;
using waves::test::Level;
using waves::test::Record;
using waves::test::SpawnerSetup;
using waves::test::SyncroScene;
using waves::test::Wave;

/// Settings for level 1, wave 1 that repeat: `quantity` items at once, then `change` more per repeat.
WaveSettings Repeating(Ref<Transform> prefab, int quantity, int change, WaveRepeatMode mode) {
    WaveSettings record = Record(0, 0, prefab, quantity);
    record.repeatEnabled = true;
    record.repeatMode = mode;
    // The change may be negative: a quantity of 3 with a change of 2 gives runs of 3 and 5, while
    // a change of -3 makes the second run empty if the minimum allows it.
    record.repeatQuantityChange.literalValue = change;
    return record;
}

/// The sizes of the runs the spawner spawns while each run is killed, for at most `runs` runs.
std::vector<int> KillRuns(SyncroScene& scene, const Ref<SyncroSpawner>& spawner, int runs) {
    std::vector<int> sizes;
    // Stops early once no spawner is running, so the result can be shorter than `runs`. A spawner
    // with repeats left still counts as running.
    for (int run = 0; run < runs && LevelSettings::RunningSpawnerCount() > 0; ++run) {
        // The limit of 64 frames keeps a stuck run from hanging the test. The return value is not
        // checked, so the sizes are what would reveal a run that did not finish.
        scene.world.StepUntil([&] { return spawner->FinishedSpawning(); }, 64);
        scene.world.Step();  // the items start
        // The size has to be read before the kill, which takes the items out of the spawner's
        // list.
        sizes.push_back(static_cast<int>(spawner->SpawnedItems().size()));
        scene.KillRun(spawner);
        scene.world.Step();  // the repeat pause of 0 s passes
    }
    return sizes;
}

TEST(SyncroSpawnerWave, TheRoadOfOneEliminationWave) {
    TestWorld world;
    SyncroScene scene(world, {Level({Wave(LevelWaveType::Elimination)})},
                      {SpawnerSetup{"Spawner", {Record(0, 0, {}, 3)}}}, 3, false);
    const Ref<SyncroSpawner> spawner = scene.spawners[0];
    spawner->waveSpawns[0].prefab = scene.enemy;
    ASSERT_TRUE(scene.StepToFirstPoll());
    world.Step();
    ASSERT_EQ(scene.LiveEnemies(), 3);
    EXPECT_EQ(LevelSettings::LiveWaveSpawnCount(), 3);
    EXPECT_EQ(LevelSettings::RunningSpawnerCount(), 1);
    world.Step();  // the items start

    // A copy, so that the indices stay valid while the kills shorten the spawner's own list.
    const std::vector<Ref<Transform>> items = spawner->SpawnedItems();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(scene.Kill(items[static_cast<std::size_t>(i)]));
        // The live count falls at once with each kill, from 3 to 2, 1 and 0, while the spawner
        // counts as running until the third.
        EXPECT_EQ(LevelSettings::LiveWaveSpawnCount(), 2 - i) << "kill " << i;
        EXPECT_EQ(LevelSettings::RunningSpawnerCount(), i < 2 ? 1 : 0) << "kill " << i;
    }
    // The last kill finishes the spawner's part but does not itself complete the level's wave;
    // that is heard only after further frames, at most 8 here.
    EXPECT_EQ(scene.LevelHeard().Count("completed"), 0);
    ASSERT_TRUE(world.StepUntil([&] { return scene.LevelHeard().Count("completed") == 1; }, 8));
    EXPECT_EQ(waves::test::Despawned("Enemy").size(), 3u);
    EXPECT_EQ(SyncroScene::Heard(spawner).Count("eliminated"), 1);
}

TEST(SyncroSpawnerWave, AnEliminationShareFinishesThePartWithItemsAlive) {
    TestWorld world;
    WaveSettings record = Record(0, 0, {}, 4);
    // Half of 4 items is 2, so two kills finish the part although four items were spawned.
    record.eliminationPercent = 50;
    SyncroScene scene(world, {Level({Wave(LevelWaveType::Elimination)})}, {SpawnerSetup{"Spawner", {record}}},
                      4);
    const Ref<SyncroSpawner> spawner = scene.spawners[0];
    spawner->waveSpawns[0].prefab = scene.enemy;
    ASSERT_TRUE(scene.StepToFirstPoll());
    world.Step();
    ASSERT_EQ(spawner->SpawnedItems().size(), 4u);
    // This counts the kills still needed, not the items alive.
    EXPECT_EQ(spawner->RemainingToEliminate(), 2);
    world.Step();
    const std::vector<Ref<Transform>> items = spawner->SpawnedItems();
    ASSERT_TRUE(scene.Kill(items[0]));
    EXPECT_EQ(LevelSettings::RunningSpawnerCount(), 1);
    ASSERT_TRUE(scene.Kill(items[1]));
    EXPECT_EQ(LevelSettings::RunningSpawnerCount(), 0);
    // The two survivors stay in the level settings' count, and the completion does not wait for
    // them.
    EXPECT_EQ(LevelSettings::LiveWaveSpawnCount(), 2);
    ASSERT_TRUE(world.StepUntil([&] { return scene.LevelHeard().Count("completed") == 1; }, 8));
}

TEST(SyncroSpawnerRepeats, NumberOfRepetitionsRunsGrowAndFinishOnce) {
    TestWorld world;
    WaveSettings record = Repeating({}, 3, 2, WaveRepeatMode::NumberOfRepetitions);
    // The first run is included in this number: 2 repetitions mean two runs with one repeat
    // between them.
    record.repetitions.literalValue = 2;
    SyncroScene scene(world, {Level({Wave(LevelWaveType::Elimination)})},
                      {SpawnerSetup{"Spawner", {record}}});
    const Ref<SyncroSpawner> spawner = scene.spawners[0];
    spawner->waveSpawns[0].prefab = scene.enemy;
    ASSERT_TRUE(scene.StepToFirstPoll());
    // Five runs are asked for, but the part is over after runs of 3 and 3 + 2 = 5 items, which
    // ends the helper's loop.
    EXPECT_EQ(KillRuns(scene, spawner, 5), (std::vector<int>{3, 5}));
    EXPECT_EQ(SyncroScene::Heard(spawner).Count("eliminated"), 2);
    EXPECT_EQ(SyncroScene::Heard(spawner).Count("repeat"), 1);
    EXPECT_EQ(SyncroScene::Heard(spawner).Count("finished spawning"), 2);
    ASSERT_TRUE(world.StepUntil([&] { return scene.LevelHeard().Count("completed") == 1; }, 8));
    // Ten idle frames show that neither the completion nor the last elimination is announced
    // again.
    world.Step(10);
    EXPECT_EQ(scene.LevelHeard().Count("completed"), 1);
    EXPECT_EQ(SyncroScene::Heard(spawner).Count("eliminated"), 2);
}

TEST(SyncroSpawnerRepeats, EndlessRunsResetAtTheLimitAndKeepTheWaveWaiting) {
    TestWorld world;
    WaveSettings record = Repeating({}, 3, 2, WaveRepeatMode::Endless);
    // A third run would have 5 + 2 = 7 items, which is above 6, so the quantity goes back to its
    // starting 3 and grows again from there.
    record.repeatQuantityMaximum.literalValue = 6;
    record.repeatQuantityResetAtLimit = true;
    SyncroScene scene(world, {Level({Wave(LevelWaveType::Elimination)})},
                      {SpawnerSetup{"Spawner", {record}}});
    const Ref<SyncroSpawner> spawner = scene.spawners[0];
    spawner->waveSpawns[0].prefab = scene.enemy;
    ASSERT_TRUE(scene.StepToFirstPoll());
    EXPECT_EQ(KillRuns(scene, spawner, 4), (std::vector<int>{3, 5, 3, 5}));
    // Nothing is killed from here on, and an endless spawner has no last run, so it keeps counting
    // as running and holds the completion back.
    world.Step(20);
    EXPECT_EQ(LevelSettings::RunningSpawnerCount(), 1);
    EXPECT_EQ(scene.LevelHeard().Count("completed"), 0);
}

TEST(SyncroSpawnerRepeats, UntilVariablesAtLeastRepeatsUntilAClearedRunFindsTheScore) {
    TestWorld world;
    waves::test::BuildTracker(world, {waves::test::IntVariable("Score", 0)});
    // A change of 0 keeps each run at one item, so the sizes simply show how many runs took place.
    WaveSettings record = Repeating({}, 1, 0, WaveRepeatMode::UntilVariablesAtLeast);
    waves::WorldVariableModifier condition("Score", waves::WorldVariableKind::Integer);
    condition.intAmount.literalValue = 100;
    record.repeatConditions.modifiers = {condition};
    record.bonusEnabled = true;
    record.repeatBonusMode = waves::RepeatBonusMode::FinalOnly;
    SyncroScene scene(world, {Level({Wave(LevelWaveType::Elimination)})},
                      {SpawnerSetup{"Spawner", {record}}});
    const Ref<SyncroSpawner> spawner = scene.spawners[0];
    spawner->waveSpawns[0].prefab = scene.enemy;
    spawner->waveSpawns[0].bonusPrefab = scene.coin;
    ASSERT_TRUE(scene.StepToFirstPoll());
    // Each cleared run finds the score at 0, below 100, and leads to another run; the final bonus
    // is held back meanwhile.
    EXPECT_EQ(KillRuns(scene, spawner, 3), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(LevelSettings::RunningSpawnerCount(), 1);
    EXPECT_EQ(scene.LiveCoins(), 0);

    // The score rises between two clearings, and it takes one more cleared run to notice it. Four
    // runs therefore give three repeats and a single coin.
    waves::WorldVariableTracker::FindWorldVariable("Score")->SetIntValue(100);
    KillRuns(scene, spawner, 1);
    EXPECT_EQ(LevelSettings::RunningSpawnerCount(), 0);
    EXPECT_EQ(scene.LiveCoins(), 1);
    EXPECT_EQ(SyncroScene::Heard(spawner).Count("repeat"), 3);
}

// Each case plays two runs of one item with a bonus of 2 coins. "Final only" pays 0 and then 2,
// "each repeat" pays 2 both times for 4 in all, and a chance of 0 pays nothing even in the
// each-repeat mode.
TEST(SyncroSpawnerRepeats, TheCompletionBonusByChanceAndRepeatMode) {
    struct Case {
        const char* name;
        int chance;
        waves::RepeatBonusMode mode;
        int coinsBeforeTheRepeat, coinsAtTheEnd;
    };
    const std::vector<Case> cases = {
        {"final only", 100, waves::RepeatBonusMode::FinalOnly, 0, 2},
        {"each repeat", 100, waves::RepeatBonusMode::EachRepeat, 2, 4},
        {"chance 0", 0, waves::RepeatBonusMode::EachRepeat, 0, 0},
    };
    for (const Case& c : cases) {
        TestWorld world;
        WaveSettings record = Repeating({}, 1, 0, WaveRepeatMode::NumberOfRepetitions);
        record.repetitions.literalValue = 2;
        record.bonusEnabled = true;
        record.bonusChance.literalValue = c.chance;
        record.bonusQuantity.literalValue = 2;
        record.repeatBonusMode = c.mode;
        SyncroScene scene(world, {Level({Wave(LevelWaveType::Elimination)})},
                          {SpawnerSetup{"Spawner", {record}, {}, Vector3(-5, 0, 0)}});
        const Ref<SyncroSpawner> spawner = scene.spawners[0];
        spawner->waveSpawns[0].prefab = scene.enemy;
        spawner->waveSpawns[0].bonusPrefab = scene.coin;
        ASSERT_TRUE(scene.StepToFirstPoll()) << c.name;
        world.Step(2);
        // The only item of each run is moved to a spot of its own before it dies, and neither spot
        // matches the vector in the spawner's setup. Coins at (1, 2, 3) can then be traced to the
        // final kill.
        spawner->SpawnedItems()[0]->SetPosition(Vector3(7, 0, 3));
        scene.KillRun(spawner);
        world.Step();
        // Read after the first run is cleared and before the second is killed, so it holds the
        // first run's coins alone.
        EXPECT_EQ(scene.LiveCoins(), c.coinsBeforeTheRepeat) << c.name;
        world.Step(2);
        ASSERT_EQ(spawner->SpawnedItems().size(), 1u) << c.name;
        spawner->SpawnedItems()[0]->SetPosition(Vector3(1, 2, 3));
        scene.KillRun(spawner);
        EXPECT_EQ(LevelSettings::RunningSpawnerCount(), 0) << c.name;
        // No frame passes between the kill and this read, so the final bonus has to appear while
        // the kill itself is handled.
        const std::vector<Ref<Transform>> coins = waves::test::Spawned("Coin");
        ASSERT_EQ(static_cast<int>(coins.size()), c.coinsAtTheEnd) << c.name;
        // Looks at the last two coins, those expected from the second run: with 4 coins it starts
        // at index 2. With none it starts at the size and the body is skipped, because the
        // unsigned 0 - 2 would wrap to a huge index.
        for (std::size_t i = coins.size() >= 2 ? coins.size() - 2 : coins.size(); i < coins.size(); ++i) {
            EXPECT_EQ(coins[i]->position(), Vector3(1, 2, 3)) << c.name;
            EXPECT_EQ(coins[i]->rotation(), Quaternion::identity()) << c.name;
            EXPECT_EQ(coins[i]->parent(), scene.pool->transform()) << c.name;
        }
    }
}

TEST(SyncroSpawnerRepeats, ATimedWaveRepeatsOnItsClockWithItemsAliveAndWithoutABonus) {
    TestWorld world;
    WaveSettings record = Repeating({}, 1, 0, WaveRepeatMode::NumberOfRepetitions);
    // Equal limits leave nothing to chance, so the pause is exactly 1 s.
    record.repeatPauseMinimum.literalValue = 1.0f;
    record.repeatPauseMaximum.literalValue = 1.0f;
    record.bonusEnabled = true;
    SyncroScene scene(world, {Level({Wave(LevelWaveType::Timed, 20)})}, {SpawnerSetup{"Spawner", {record}}});
    const Ref<SyncroSpawner> spawner = scene.spawners[0];
    spawner->waveSpawns[0].prefab = scene.enemy;
    spawner->waveSpawns[0].bonusPrefab = scene.coin;
    ASSERT_TRUE(scene.StepToFirstPoll());
    // With frames of 1/64 s the repeat comes 1.03125 s after the first spawn and another would
    // need about 2.06 s, so 1.5 s has room for exactly one.
    world.StepSeconds(1.5);
    const std::vector<float>& times = SyncroScene::Heard(spawner).spawnTimes;
    ASSERT_EQ(times.size(), 2u);
    // The pause starts at the first progress check after the run finished: one frame after the spawn.
    EXPECT_FLOAT_EQ(times[1] - times[0], 1.0f + 2.0f / 64.0f);
    // The first item is still alive, as a timed wave repeats without waiting for kills. No run is
    // eliminated, so no coin is paid although the bonus is enabled.
    EXPECT_EQ(scene.LiveEnemies(), 2);
    EXPECT_EQ(SyncroScene::Heard(spawner).Count("repeat"), 1);
    EXPECT_EQ(SyncroScene::Heard(spawner).Count("eliminated"), 0);
    EXPECT_EQ(scene.LiveCoins(), 0);

    // The first run's item is no longer followed: its despawn counts neither for the spawner nor for
    // the level settings' list.
    const Ref<Transform> old = SyncroScene::Heard(spawner).spawned[0];
    ASSERT_EQ(spawner->SpawnedItems().size(), 1u);
    ASSERT_NE(spawner->SpawnedItems()[0], old);
    // Both runs' items are in this count. When the old one despawns the count stays at 2, one more
    // than the items then alive.
    EXPECT_EQ(LevelSettings::LiveWaveSpawnCount(), 2);
    PoolManager::DespawnInstance(old);
    EXPECT_EQ(spawner->SpawnedItems().size(), 1u);
    EXPECT_EQ(spawner->RemainingToEliminate(), 1);
    EXPECT_EQ(LevelSettings::LiveWaveSpawnCount(), 2);
}

TEST(SyncroSpawnerRepeats, ARepeatedRunOfNoItemsFinishesAtOnceAndTheRepeatsGoOn) {
    TestWorld world;
    WaveSettings record = Repeating({}, 3, -3, WaveRepeatMode::NumberOfRepetitions);
    record.repetitions.literalValue = 3;
    // With the minimum at 0 the second run may have 3 - 3 = 0 items, and the third stays at 0
    // instead of falling to -3.
    record.repeatQuantityMinimum.literalValue = 0;
    SyncroScene scene(world, {Level({Wave(LevelWaveType::Elimination)})},
                      {SpawnerSetup{"Spawner", {record}}});
    const Ref<SyncroSpawner> spawner = scene.spawners[0];
    spawner->waveSpawns[0].prefab = scene.enemy;
    ASSERT_TRUE(scene.StepToFirstPoll());
    world.Step(2);
    ASSERT_EQ(spawner->SpawnedItems().size(), 3u);
    // Only the first run has anything to kill; the two empty runs finish by themselves within the
    // next four frames.
    scene.KillRun(spawner);
    world.Step(4);
    // Empty runs are announced like any other: three runs give three finishes and three
    // eliminations, with two repeats between them.
    EXPECT_EQ(SyncroScene::Heard(spawner).Count("repeat"), 2);
    EXPECT_EQ(SyncroScene::Heard(spawner).Count("finished spawning"), 3);
    EXPECT_EQ(SyncroScene::Heard(spawner).Count("eliminated"), 3);
    EXPECT_EQ(LevelSettings::RunningSpawnerCount(), 0);
    ASSERT_TRUE(world.StepUntil([&] { return scene.LevelHeard().Count("completed") == 1; }, 8));
}

}  // namespace
