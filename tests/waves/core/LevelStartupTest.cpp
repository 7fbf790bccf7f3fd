#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/testing/TestWorld.h"
#include "tests/waves/core/LevelFixture.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/LevelWave.h"

namespace {

using eng::GameObject;
using eng::LogType;
using eng::Ref;
using eng::test::TestWorld;
using waves::LevelDefinition;
using waves::LevelSettings;
using waves::LevelWave;
using waves::LevelWaveType;

LevelWave Wave(LevelWaveType type, int duration) {
    LevelWave wave;
    wave.waveType = type;
    wave.duration->literalValue = duration;
    return wave;
}

LevelDefinition Level(std::vector<LevelWave> waves) {
    LevelDefinition level;
    level.waves = std::move(waves);
    return level;
}

// Level settings made by a scene builder, so every object exists before any wakes.
Ref<LevelSettings> LoadLevel(TestWorld& world, const std::function<void(LevelSettings&)>& configure,
                             int count = 1) {
    Ref<LevelSettings> first;
    eng::SceneRegistry::Add("Level", [&](eng::Scene) {
        for (int i = 0; i < count; ++i) {
            const Ref<LevelSettings> settings =
                waves::test::AddLevelSettings(*GameObject::Create("Settings " + std::to_string(i + 1)));
            configure(*settings);
            if (i == 0) first = settings;
        }
    });
    world.LoadScene("Level");
    world.Step();
    return first;
}

TEST(LevelStartup, TwoLevelSettingsEachReportAndNeitherStarts) {
    TestWorld world;
    const int before = LevelSettings::WaveRoutineStarts();
    world.log().Expect(LogType::Error, "'Settings 1': there is more than one", 1);
    world.log().Expect(LogType::Error, "'Settings 2': there is more than one", 1);
    LoadLevel(
        world, [](LevelSettings& s) { s.levels = {Level({Wave(LevelWaveType::Timed, 5)})}; }, 2);
    EXPECT_EQ(LevelSettings::WaveRoutineStarts(), before);
}

TEST(LevelStartup, AShortWaveStopsStartUpAfterTheEliminationLiteralWasSet) {
    TestWorld world;
    const int before = LevelSettings::WaveRoutineStarts();
    world.log().Expect(LogType::Error, "level 1, wave 2 lasts less than 1 second", 1);
    const Ref<LevelSettings> settings = LoadLevel(world, [](LevelSettings& s) {
        s.levels = {Level({Wave(LevelWaveType::Elimination, 5), Wave(LevelWaveType::Timed, 0)})};
    });
    EXPECT_EQ(LevelSettings::LevelCount(), 0);
    EXPECT_EQ(LevelSettings::WaveRoutineStarts(), before);
    EXPECT_EQ(settings->levels[0].waves[0].duration->Value(), 500);
}

TEST(LevelStartup, MissingLevelsAndBadCustomStartsStopTheRoutine) {
    struct Case {
        const char* name;
        std::function<void(LevelSettings&)> configure;
        const char* error;  // none: the routine starts
    };
    const std::vector<Case> cases = {
        {"no levels", [](LevelSettings&) {}, "no level is set up"},
        {"first level empty", [](LevelSettings& s) { s.levels = {Level({})}; }, "level 1 has no waves"},
        {"waves off without levels", [](LevelSettings& s) { s.useWaves = false; }, nullptr},
        {"custom level beyond",
         [](LevelSettings& s) {
             s.levels = {Level({Wave(LevelWaveType::Timed, 5)}), Level({Wave(LevelWaveType::Timed, 5)})};
             s.useCustomStart = true;
             s.customStartLevel.literalValue = 3;
         },
         "custom start level 3 is beyond the 2 levels"},
        {"custom wave beyond the last level's real waves",
         [](LevelSettings& s) {
             s.levels = {Level({Wave(LevelWaveType::Timed, 5)})};
             s.useCustomStart = true;
             s.customStartWave.literalValue = 2;
         },
         "custom start wave 2 is beyond level 1's 1 waves"},
    };
    for (const Case& c : cases) {
        TestWorld world;
        const int before = LevelSettings::WaveRoutineStarts();
        if (c.error != nullptr) world.log().Expect(LogType::Error, c.error, 1);
        LoadLevel(world, c.configure);
        EXPECT_EQ(LevelSettings::WaveRoutineStarts(), before + (c.error == nullptr ? 1 : 0)) << c.name;
    }
}

TEST(LevelStartup, RunTimeListsCopyTheWavesAndEndWithThePlaceholder) {
    TestWorld world;
    const Ref<LevelSettings> settings = LoadLevel(world, [](LevelSettings& s) {
        s.levels = {Level({Wave(LevelWaveType::Timed, 5), Wave(LevelWaveType::Elimination, 5)}),
                    Level({Wave(LevelWaveType::Timed, 3)})};
    });
    ASSERT_EQ(LevelSettings::LevelCount(), 2);
    EXPECT_EQ(settings->levels[0].waves[1].duration->Value(), 500);
    const std::vector<LevelWave>& first = LevelSettings::CurrentLevelWaves();
    ASSERT_EQ(first.size(), 2u) << "no placeholder before the last level";
    EXPECT_EQ(first[1].legacyDuration, 500);
    EXPECT_EQ(first[1].duration, settings->levels[0].waves[1].duration) << "shared";

    LevelSettings::SetWaveCountersForTest(0, 1);
    EXPECT_EQ(LevelSettings::WaveSecondsRemaining(), -1) << "an Elimination wave has no timer";
    EXPECT_TRUE(LevelSettings::HasMoreWaves());

    LevelSettings::SetWaveCountersForTest(1, 0);
    const std::vector<LevelWave>& last = LevelSettings::CurrentLevelWaves();
    ASSERT_EQ(last.size(), 2u);
    const LevelWave& end = last[1];
    EXPECT_TRUE(end.isEndPlaceholder);
    EXPECT_EQ(end.waveType, LevelWaveType::Timed);
    EXPECT_EQ(end.duration->Value(), 1);
    EXPECT_EQ(end.legacyDuration, 1);
    EXPECT_EQ(end.musicSettings.musicMode, waves::WaveMusicMode::KeepPlaying);
    EXPECT_FALSE(end.musicSettings.hasClip);
    EXPECT_EQ(end.sequenceNumber, 1);
    EXPECT_TRUE(LevelSettings::HasMoreWaves()) << "the placeholder counts";
    LevelSettings::SetWaveCountersForTest(1, 1);
    EXPECT_FALSE(LevelSettings::HasMoreWaves());
    EXPECT_EQ(LevelSettings::WaveSecondsRemaining(), 0);

    world.log().Expect(LogType::Error, "no wave at the wave counter", 1);
    LevelSettings::SetWaveCountersForTest(1, 5);
    EXPECT_EQ(LevelSettings::GetCurrentWaveFromList(), nullptr) << "never reads past the list";
}

TEST(LevelStartup, ARandomLevelIsAPermutationFixedByTheSeedWithThePlaceholderLast) {
    const auto order = [](int seed) {
        TestWorld world;
        eng::Random::InitState(seed);
        LoadLevel(world, [](LevelSettings& s) {
            s.levels = {Level({Wave(LevelWaveType::Timed, 1), Wave(LevelWaveType::Timed, 2),
                               Wave(LevelWaveType::Timed, 3), Wave(LevelWaveType::Timed, 4)})};
            s.levels[0].waveOrder = waves::LevelWaveOrder::Random;
        });
        std::vector<int> numbers;
        for (const LevelWave& wave : LevelSettings::CurrentLevelWaves())
            numbers.push_back(wave.sequenceNumber);
        return numbers;
    };
    const std::vector<int> a = order(7);
    ASSERT_EQ(a.size(), 5u);
    EXPECT_EQ(a.back(), 4) << "the placeholder stays last";
    std::vector<int> sorted(a.begin(), a.end() - 1);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(order(7), a);
}

}  // namespace
