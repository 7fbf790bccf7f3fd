/*
 * Checks what start-up makes of the authored levels: which faults it reports, which of them keep
 * the wave routine from starting, and what the run-time wave lists and the spawner list contain.
 * Nearly every test goes through LoadLevel, which configures the settings inside a scene builder,
 * loads the scene and steps once, so start-up is over when it returns. Results are then read from
 * static LevelSettings functions. The count of routine starts is class-wide, so tests compare it
 * with the value taken before loading and not with zero.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/testing/TestWorld.h"
#include "tests/waves/core/LevelFixture.h"
#include "waves/core/FrameworkTexts.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/LevelWave.h"
#include "waves/core/WorldVariable.h"
#include "waves/core/WorldVariableTracker.h"

namespace {

using eng::GameObject;
using eng::LogType;
using eng::Ref;
using eng::test::TestWorld;
using waves::LevelDefinition;
using waves::LevelSettings;
using waves::LevelWave;
using waves::LevelWaveType;

// The duration is held through a pointer, so copies of the returned wave refer to the same number.
// The tests on run-time lists and on copied settings rely on that sharing; call this once for each
// wave that needs its own duration.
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
    // Objects are named "Settings 1", "Settings 2" and so on, which the expected error texts
    // quote; the first is returned. The builder refers to this function's arguments and locals, so
    // the scene "Level" must not be loaded again after the return.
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
    // Callers read the results at once, so this step must come before the return.
    world.Step();
    return first;
}

// Both objects get a valid level, so the duplicate is the only thing that can keep the routine
// from starting.
TEST(LevelStartup, TwoLevelSettingsEachReportAndNeitherStarts) {
    TestWorld world;
    const int before = LevelSettings::WaveRoutineStarts();
    world.log().Expect(LogType::Error, "'Settings 1': there is more than one", 1);
    world.log().Expect(LogType::Error, "'Settings 2': there is more than one", 1);
    LoadLevel(
        world, [](LevelSettings& s) { s.levels = {Level({Wave(LevelWaveType::Timed, 5)})}; }, 2);
    EXPECT_EQ(LevelSettings::WaveRoutineStarts(), before);
}

// Waves are handled in order: the Elimination wave's 5 becomes 500 first, then the second wave's 0
// seconds ends start-up. The change to the first wave stays, while the run-time levels and
// spawners are never filled.
TEST(LevelStartup, AShortWaveStopsStartUpAfterTheEliminationLiteralWasSet) {
    TestWorld world;
    const int before = LevelSettings::WaveRoutineStarts();
    world.log().Expect(LogType::Error, "level 1, wave 2 lasts less than 1 second", 1);
    const Ref<LevelSettings> settings = LoadLevel(world, [](LevelSettings& s) {
        s.levels = {Level({Wave(LevelWaveType::Elimination, 5), Wave(LevelWaveType::Timed, 0)})};
        // Gives start-up a spawner to find, so that an empty list afterwards means it never got
        // that far.
        waves::test::AddRecordingSpawner(*s.gameObject(), "Spawner");
    });
    EXPECT_EQ(LevelSettings::LevelCount(), 0);
    EXPECT_TRUE(LevelSettings::SyncroSpawners().empty()) << "start-up stopped before the spawners";
    EXPECT_EQ(LevelSettings::WaveRoutineStarts(), before);
    EXPECT_EQ(settings->levels[0].waves[0].duration->Value(), 500);
}

TEST(LevelStartup, MissingLevelsAndBadCustomStartsStopTheRoutine) {
    struct Case {
        const char* name;
        std::function<void(LevelSettings&)> configure;
        const char* error;  // none: the routine starts
    };
    // Custom start numbers count from 1. Each faulty row breaks one thing and leaves the rest
    // valid, so the single expected error names the cause; the row without an error must start the
    // routine.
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
             // With the placeholder, this level's run-time list would have two entries, but wave 2
             // is still refused: the limit is the one real wave.
             s.customStartWave.literalValue = 2;
         },
         "custom start wave 2 is beyond level 1's 1 waves"},
        {"custom level read below 1 (the minimum is not applied to a read)",
         [](LevelSettings& s) {
             s.levels = {Level({Wave(LevelWaveType::Timed, 5)})};
             s.useCustomStart = true;
             // Only the level is out of range; the wave keeps its default of 1, as the message
             // shows.
             s.customStartLevel.literalValue = 0;
         },
         "custom start level 0, wave 1 is below 1"},
    };
    for (const Case& c : cases) {
        TestWorld world;
        const int before = LevelSettings::WaveRoutineStarts();
        if (c.error != nullptr) world.log().Expect(LogType::Error, c.error, 1);
        LoadLevel(world, c.configure);
        // Exactly one start for a valid setup and none for a faulty one, so a routine started
        // twice fails too.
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
    // The 5 set above has become 500 in the authored settings as well, because the run-time copy
    // holds the same duration object.
    EXPECT_EQ(settings->levels[0].waves[1].duration->Value(), 500);
    const std::vector<LevelWave>& first = LevelSettings::CurrentLevelWaves();
    ASSERT_EQ(first.size(), 2u) << "no placeholder before the last level";
    // This is a plain number copied into the run-time wave, and it has to be taken after the
    // Elimination duration was set, or it would still be 5.
    EXPECT_EQ(first[1].legacyDuration, 500);
    EXPECT_EQ(first[1].duration, settings->levels[0].waves[1].duration) << "shared";

    // The arguments are the level and then the wave, both counted from 0, unlike the custom start
    // numbers. This is the second wave of the first level.
    LevelSettings::SetWaveCountersForTest(0, 1);
    EXPECT_EQ(LevelSettings::WaveSecondsRemaining(), -1) << "an Elimination wave has no timer";
    // No wave is left in this level, but another level follows, and that is enough.
    EXPECT_TRUE(LevelSettings::HasMoreWaves());

    LevelSettings::SetWaveCountersForTest(1, 0);
    // Level 2 has one real wave, so its list has two entries: the wave at 0 and the placeholder at
    // 1.
    const std::vector<LevelWave>& last = LevelSettings::CurrentLevelWaves();
    ASSERT_EQ(last.size(), 2u);
    const LevelWave& end = last[1];
    EXPECT_TRUE(end.isEndPlaceholder);
    EXPECT_EQ(end.waveType, LevelWaveType::Timed);
    EXPECT_EQ(end.duration->Value(), 1);
    EXPECT_EQ(end.legacyDuration, 1);
    EXPECT_EQ(end.musicSettings.musicMode, waves::WaveMusicMode::KeepPlaying);
    EXPECT_FALSE(end.musicSettings.hasClip);
    // Sequence numbers count from 0, so the placeholder's number equals the number of real waves,
    // here 1.
    EXPECT_EQ(end.sequenceNumber, 1);
    EXPECT_TRUE(LevelSettings::HasMoreWaves()) << "the placeholder counts";
    // The counters now stand on the placeholder, after which nothing follows. It is a Timed wave,
    // so the remaining time is 0 and not the -1 of a wave without a timer.
    LevelSettings::SetWaveCountersForTest(1, 1);
    EXPECT_FALSE(LevelSettings::HasMoreWaves());
    EXPECT_EQ(LevelSettings::WaveSecondsRemaining(), 0);

    world.log().Expect(LogType::Error, "no wave at the wave counter", 1);
    // Index 5 lies beyond the two entries; the lookup has to report that once and return null.
    LevelSettings::SetWaveCountersForTest(1, 5);
    EXPECT_EQ(LevelSettings::GetCurrentWaveFromList(), nullptr) << "never reads past the list";
}

TEST(LevelStartup, ARandomLevelIsAPermutationFixedByTheSeedWithThePlaceholderLast) {
    const auto order = [](int seed) {
        TestWorld world;
        // The order is drawn while the level loads, so the seed must be set before LoadLevel.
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
    // Four waves and the placeholder. The size has to be sure before back() and end() - 1 are
    // used.
    ASSERT_EQ(a.size(), 5u);
    EXPECT_EQ(a.back(), 4) << "the placeholder stays last";
    // The placeholder is left out and the rest sorted, so this checks that each of 0 to 3 occurs
    // exactly once. It does not ask for an order different from the authored one, which a shuffle
    // may also give.
    std::vector<int> sorted(a.begin(), a.end() - 1);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3}));
    // A second run in a new world with the same seed must give the same order.
    EXPECT_EQ(order(7), a);
}

TEST(LevelStartup, SpawnersAreTheHolderChildrenWithASpawnerInChildOrder) {
    TestWorld world;
    std::vector<Ref<waves::test::RecordingSyncroSpawner>> made;
    LoadLevel(world, [&](LevelSettings& s) {
        s.levels = {Level({Wave(LevelWaveType::Timed, 5)})};
        // B is made before A, so sorting by name would give a different list from child order.
        made.push_back(waves::test::AddRecordingSpawner(*s.gameObject(), "B"));
        const Ref<GameObject> bare = GameObject::Create("Bare");
        // Places the child without a spawner in the same holder, between the other two. It counts
        // among the three transforms but not among the two spawners.
        bare->transform()->SetParent(made.back()->transform()->parent(), false);
        made.push_back(waves::test::AddRecordingSpawner(*s.gameObject(), "A"));
    });
    const std::vector<Ref<waves::ISyncroSpawner>>& spawners = LevelSettings::SyncroSpawners();
    ASSERT_EQ(spawners.size(), 2u);
    // The list holds interface references and made holds the concrete type, so identity of the
    // object is compared.
    EXPECT_TRUE(spawners[0].SameObject(made[0]));
    EXPECT_TRUE(spawners[1].SameObject(made[1]));
    EXPECT_EQ(LevelSettings::GetSyncroSpawnerTransforms().size(), 3u) << "every child";
    EXPECT_EQ(LevelSettings::GetSyncroSpawnerComponents().size(), 2u);
    eng::Random::InitState(3);
    const Ref<waves::ISyncroSpawner> drawn = LevelSettings::GetRandomSyncroSpawner();
    // Either spawner is accepted; the test does not fix which one this seed draws.
    EXPECT_TRUE(drawn.SameObject(made[0]) || drawn.SameObject(made[1]));
}

TEST(LevelStartup, AMissingSpawnerHolderIsReportedByStartUpAndTheLookups) {
    TestWorld world;
    // One report comes from start-up and one from the lookups after the wait. Those lookups run at
    // the same moment, so the throttle would hold back a second report of the same text.
    world.log().Expect(LogType::Error, "the child 'Wave Spawners' of the level settings is missing", 2);
    eng::SceneRegistry::Add("Bare", [](eng::Scene) {
        // Built without AddLevelSettings, which would create the missing holder. Waves are off so
        // that the lack of levels adds no error of its own.
        GameObject::Create("Level")->AddComponent<LevelSettings>()->useWaves = false;
    });
    world.LoadScene("Bare");
    world.Step();
    EXPECT_TRUE(LevelSettings::SyncroSpawners().empty());
    world.AdvanceRealTime(2.0);  // past the throttle
    EXPECT_TRUE(LevelSettings::GetSyncroSpawnerTransforms().empty());
    EXPECT_EQ(LevelSettings::GetRandomSyncroSpawner(), nullptr);
}

TEST(LevelStartup, SkipConditionsAndCompletionModifiersAreChecked) {
    struct Case {
        const char* name;
        std::function<void(LevelWave&)> configure;
        const char* error;
        // Separate from the error, because not every report makes the settings invalid: the
        // unknown kind and the bonus quantity are logged, yet the routine still starts.
        bool staysValid;
    };
    // Sets a mode under which conditions are checked and appends one condition. A case that wants
    // another mode must set it after this call.
    const auto condition = [](LevelWave& w, const std::string& name, waves::WorldVariableKind kind) {
        w.skipMode = waves::WaveSkipMode::IfAllAtLeast;
        w.skipConditions->modifiers.emplace_back(name, kind);
    };
    const std::vector<Case> cases = {
        {"placeholder name",
         [&](LevelWave& w) { condition(w, waves::texts::kNoneName, waves::WorldVariableKind::Integer); },
         "level 1, wave 1: a skip condition names no world variable", false},
        {"unregistered name", [&](LevelWave& w) { condition(w, "Mana", waves::WorldVariableKind::Integer); },
         "level 1, wave 1: the skip condition names world variable 'Mana'", false},
        {"unregistered amount",
         [&](LevelWave& w) {
             // "Gold" is registered below, so the condition itself is in order and only the source
             // of its amount is at fault.
             condition(w, "Gold", waves::WorldVariableKind::Float);
             w.skipConditions->modifiers.back().floatAmount.variableSource =
                 waves::VariableSource::FromWorldVariable;
             w.skipConditions->modifiers.back().floatAmount.worldVariableName = "Mana";
         },
         "the skip condition on 'Gold' reads its amount from world variable 'Mana'", false},
        {"kind 7", [&](LevelWave& w) { condition(w, "Gold", static_cast<waves::WorldVariableKind>(7)); },
         "a skip condition has the unknown kind 7", true},
        {"skip mode Always is not checked",
         [&](LevelWave& w) {
             condition(w, "Mana", waves::WorldVariableKind::Integer);
             // Overrides the mode set by the helper. The condition still names the unregistered
             // "Mana", so silence shows that it was not looked at.
             w.skipMode = waves::WaveSkipMode::Always;
         },
         nullptr, true},
        {"completion modifier",
         [](LevelWave& w) {
             w.useCompletionModifiers = true;
             w.completionModifiers->modifiers.emplace_back("Mana", waves::WorldVariableKind::Integer);
         },
         "the completion modifier names world variable 'Mana'", false},
        {"elimination bonus numbers",
         [](LevelWave& w) {
             w.waveType = LevelWaveType::Elimination;
             w.useCompletionModifiers = true;
             w.bonusQuantity->variableSource = waves::VariableSource::FromWorldVariable;
         },
         "Completion bonus quantity", true},
    };
    for (const Case& c : cases) {
        TestWorld world;
        if (c.error != nullptr) world.log().Expect(LogType::Error, c.error, 1);
        const int before = LevelSettings::WaveRoutineStarts();
        // The tracker and its variable are made inside the builder together with the settings, so
        // they are there when start-up checks the names.
        const Ref<LevelSettings> settings = LoadLevel(world, [&](LevelSettings& s) {
            // The tracker lives in the loaded scene, with one variable.
            const Ref<GameObject> tracker = GameObject::Create("Variables");
            tracker->AddComponent<waves::WorldVariableTracker>();
            const Ref<GameObject> gold = GameObject::Create("Gold");
            // Being a child of the tracker is what makes "Gold" a known variable; "Mana" is never
            // created.
            gold->transform()->SetParent(tracker->transform(), false);
            gold->AddComponent<waves::WorldVariable>()->startIntValue = 1;
            LevelWave wave = Wave(LevelWaveType::Timed, 5);
            c.configure(wave);
            s.levels = {Level({wave})};
        });
        EXPECT_EQ(settings->isValid, c.staysValid) << c.name;
        EXPECT_EQ(LevelSettings::WaveRoutineStarts(), before + (c.staysValid ? 1 : 0)) << c.name;
    }
}

TEST(LevelStartup, ACopyOfTheLevelSettingsKeepsItsLevelsAndSharesTheirNumbers) {
    TestWorld world;
    const Ref<LevelSettings> settings = LoadLevel(world, [](LevelSettings& s) {
        s.levels = {Level({Wave(LevelWaveType::Timed, 7)})};
        s.levels[0].levelName = "Caves";
    });
    // Switched off before copying, since two level settings active together are reported as an
    // error.
    settings->gameObject()->SetActive(false);
    const Ref<GameObject> copy = eng::Instantiate(settings->gameObject());
    const Ref<LevelSettings> copied = copy->GetComponent<LevelSettings>();
    ASSERT_EQ(copied->levels.size(), 1u);
    EXPECT_EQ(copied->levels[0].levelName, "Caves");
    ASSERT_EQ(copied->levels[0].waves.size(), 1u);
    // Compares the references and not the values: both objects use one duration, so changing it
    // through either shows in the other. The list of levels itself is copied.
    EXPECT_EQ(copied->levels[0].waves[0].duration, settings->levels[0].waves[0].duration);
}

}  // namespace
