/*
 * Exercises turning single waves of a syncro spawner on and off by level and wave number. Both
 * tests build a world and a scene, give a spawner hand-made records, call the static switches and
 * read the result back as one flag for each record. The first follows the numbering through four
 * records, the second the error texts for a missing spawner or wave. Callers count from one while
 * the records count from zero, so the two sets of numbers in a test differ by one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "tests/waves/spawners/SyncroFixture.h"
#include "waves/spawners/SyncroSpawner.h"
#include "waves/spawners/SyncroWaveSwitches.h"
#include "waves/spawners/WaveSettings.h"

namespace {

using eng::LogType;
using eng::Ref;
using eng::test::TestWorld;
using waves::LevelWaveType;
using waves::SyncroSpawner;
using waves::SyncroWaveSwitches;
using waves::test::Level;
using waves::test::Record;
using waves::test::SyncroScene;
using waves::test::Wave;

// Keeps the order of waveSpawns, so position i of the result belongs to record i given to
// AddSpawner.
std::vector<bool> Enabled(const Ref<SyncroSpawner>& spawner) {
    std::vector<bool> flags;
    for (const waves::WaveSettings& settings : spawner->waveSpawns) flags.push_back(settings.isEnabled);
    return flags;
}

TEST(SyncroWaveSwitches, LevelAndWaveNumbersCountFromOne) {
    TestWorld world;
    SyncroScene scene(world, {Level({Wave(LevelWaveType::Elimination)})});
    std::vector<waves::WaveSettings> records = {Record(1, 2, scene.enemy), Record(2, 1, scene.enemy),
                                                Record(1, 1, scene.enemy), Record(0, 2, scene.enemy)};
    // With all four off at the start, a true seen later can come only from EnableWave.
    for (waves::WaveSettings& record : records) record.isEnabled = false;
    const Ref<SyncroSpawner> spawner = scene.AddSpawner("Spawner", records);

    // Level 2, wave 3 is the record (1, 2), the first in the list. The record (2, 1) would answer
    // if the two numbers were swapped.
    SyncroWaveSwitches::EnableWave(spawner, 2, 3);
    EXPECT_EQ(Enabled(spawner), (std::vector<bool>{true, false, false, false}));
    // Through any component of the spawner's object.
    const Ref<eng::Component> other = SyncroScene::Heard(spawner).transform();
    SyncroWaveSwitches::EnableWave(other, 3, 2);
    EXPECT_EQ(Enabled(spawner), (std::vector<bool>{true, true, false, false}));
    SyncroWaveSwitches::DisableWave(other, 2, 3);
    SyncroWaveSwitches::DisableWave(spawner, 3, 2);
    EXPECT_EQ(Enabled(spawner), (std::vector<bool>{false, false, false, false}));
}

TEST(SyncroWaveSwitches, AMissingSpawnerOrWaveIsReportedAndChangesNothing) {
    TestWorld world;
    SyncroScene scene(world, {Level({Wave(LevelWaveType::Elimination)})});
    const Ref<SyncroSpawner> spawner = scene.AddSpawner("Spawner", {Record(0, 0, scene.enemy)});
    const Ref<eng::Component> lonely = world.Spawn("Lonely")->transform();
    world.log().Expect(LogType::Error, "Cannot enable wave 1 of level 1: there is no syncro spawner", 1);
    world.log().Expect(LogType::Error, "Cannot disable wave 4 of level 2: there is no syncro spawner", 1);
    world.log().Expect(LogType::Error, "'Spawner' has no settings for wave 2 of level 1", 1);
    SyncroWaveSwitches::EnableWave(Ref<SyncroSpawner>(), 1, 1);
    SyncroWaveSwitches::DisableWave(lonely, 2, 4);
    SyncroWaveSwitches::DisableWave(spawner, 1, 2);
    // Numbers far outside the records find nothing and overflow nothing.
    world.log().Expect(LogType::Error, "of level -2147483648", 1);
    world.log().Expect(LogType::Error, "no settings for wave 2147483647 of level 1", 1);
    // Written as a subtraction because 2147483648 does not fit an int and so cannot simply be
    // negated. Taking one from this lowest value to get a zero-based level would overflow.
    SyncroWaveSwitches::DisableWave(spawner, -2147483647 - 1, 1);
    SyncroWaveSwitches::DisableWave(spawner, 1, 2147483647);
    EXPECT_EQ(Enabled(spawner), (std::vector<bool>{true}));
}

}  // namespace
