/*
 * Plays level sequences in a TestWorld and checks which hooks a listener hears, in what order and
 * when. Load puts LevelSettings, recording spawners and a WaveRecorder on one object and returns
 * them as a Sequence. A test then calls NextPoll to step up to the next burst of hooks and
 * compares the texts. The recording spawners do not finish a wave by themselves here: the test
 * reports that through SpawnerWaveFinished. LevelSettings is steered through static calls, so Load
 * has to come before them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/math/Vector3.h"
#include "engine/testing/TestWorld.h"
#include "tests/waves/core/EventFixture.h"
#include "tests/waves/core/KillableFixture.h"
#include "tests/waves/core/LevelFixture.h"
#include "tests/waves/core/PoolFixture.h"
#include "tests/waves/core/VariableFixture.h"
#include "waves/core/ForwardCalls.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/LevelSettingsListener.h"
#include "waves/core/LevelWave.h"
#include "waves/core/PoolManager.h"
#include "waves/core/WorldVariableTracker.h"

namespace {

using eng::GameObject;
using eng::LogType;
using eng::Ref;
using eng::Transform;
using eng::Vector3;
using eng::test::TestWorld;
using waves::LevelDefinition;
using waves::LevelSettings;
using waves::LevelWave;
using waves::LevelWaveType;
using waves::test::RecordingSyncroSpawner;

// A null wave and the end placeholder get fixed words, so the expected lists can name them
// whatever their waveName holds.
std::string NameOf(const LevelWave* wave) {
    if (wave == nullptr) return "none";
    return wave->isEndPlaceholder ? "end" : wave->waveName;
}

/// Logs every hook it hears with its argument ("started L1W1", "seconds 4", "game over true") and
/// the real time of each.
class WaveRecorder : public waves::LevelSettingsListener {
    ENG_COMPONENT(WaveRecorder, waves::LevelSettingsListener)
public:
    // Both vectors grow together in Add, so index i is the same hook in each. Whoever empties one
    // must empty the other, as Sequence::Clear does.
    std::vector<std::string> heard;
    std::vector<float> at;

    void LiveWaveSpawnCountChanged(int count) override { Add("count " + std::to_string(count)); }
    void WaveSecondsRemainingChanged(int seconds) override { Add("seconds " + std::to_string(seconds)); }
    void GameWon() override { Add("won"); }
    void GameLost() override { Add("lost"); }
    void GameOver(bool playerWon) override { Add(playerWon ? "game over true" : "game over false"); }
    void LevelStarted(int levelIndex) override { Add("level started " + std::to_string(levelIndex)); }
    void LevelChanged(int newLevelIndex) override { Add("level changed " + std::to_string(newLevelIndex)); }
    void WaveStarted(const LevelWave* wave) override { Add("started " + NameOf(wave)); }
    void WaveCompleted(const LevelWave* wave) override { Add("completed " + NameOf(wave)); }
    void WaveRestarted(const LevelWave* wave) override { Add("restarted " + NameOf(wave)); }
    void WaveCompletionModifiersApplying(
        const std::vector<waves::WorldVariableModifier>& modifiers) override {
        Add("modifiers " + std::to_string(modifiers.size()));
    }
    void WaveEndedEarly(const LevelWave* wave) override { Add("ended early " + NameOf(wave)); }
    void WaveSkipped(const LevelWave* wave) override { Add("skipped " + NameOf(wave)); }

    /// The real time of the first hook with this text; -1 when not heard.
    float TimeOf(const std::string& text) const {
        for (std::size_t i = 0; i < heard.size(); ++i)
            if (heard[i] == text) return at[i];
        // Real time does not go below 0, so -1 cannot be mistaken for a hook's time. The tests
        // loop while the result is below 0 to wait for a hook.
        return -1.0f;
    }

private:
    void Add(std::string text) {
        heard.push_back(std::move(text));
        at.push_back(eng::Time::realtimeSinceStartup());
    }
};

LevelWave Wave(const std::string& name, LevelWaveType type, int duration = 5) {
    LevelWave wave;
    wave.waveName = name;
    wave.waveType = type;
    wave.duration->literalValue = duration;
    return wave;
}

// Only the real waves are listed here. The running sequence puts an end placeholder after them,
// which is why a level with a single wave later reports "started end".
LevelDefinition Level(std::vector<LevelWave> waves) {
    LevelDefinition level;
    level.waves = std::move(waves);
    return level;
}

/// Level settings with the given levels, `spawnerCount` recording spawners and a linked recorder,
/// beside a pool manager (so the pools are ready); music settings off. The first frame is stepped.
struct Sequence {
    Ref<LevelSettings> settings;
    Ref<WaveRecorder> recorder;
    std::vector<Ref<RecordingSyncroSpawner>> spawners;
    Ref<waves::PoolManager> pools;

    /// Steps frames until the recorder hears something (one poll's hooks all arrive in one frame)
    /// and returns what it heard then; empty when nothing comes within `seconds` of game time.
    std::vector<std::string> NextPoll(TestWorld& world, float seconds = 2.0f) const {
        // The start is remembered as an index because the vector may reallocate while hooks are
        // added, which would make an iterator invalid.
        const std::size_t before = recorder->heard.size();
        // The limit counts game time, so the time scale must be above 0 when this is called. With
        // game time standing still and no hook arriving, the loop would not end.
        const float until = eng::Time::time() + seconds;
        while (recorder->heard.size() == before && eng::Time::time() < until) world.Step();
        return {recorder->heard.begin() + static_cast<std::ptrdiff_t>(before), recorder->heard.end()};
    }
    void Clear() const {
        recorder->heard.clear();
        recorder->at.clear();
    }
};

Sequence Load(TestWorld& world, std::vector<LevelDefinition> levels, int spawnerCount = 1,
              const std::function<void(LevelSettings&)>& configure = {},
              std::vector<waves::PoolItem> items = {}) {
    Sequence sequence;
    // The pools are built before the level object, so they exist by the time the level settings
    // start.
    sequence.pools = waves::test::BuildManager(std::move(items));
    // Levels, spawners and recorder are all put in place inside the callback, before the object
    // wakes, so the settings never start on a half-built level.
    world.Spawn("Level", [&](GameObject& go) {
        sequence.settings = waves::test::AddLevelSettings(go);
        sequence.settings->levels = std::move(levels);
        sequence.settings->useMusicSettings = false;
        for (int i = 0; i < spawnerCount; ++i)
            sequence.spawners.push_back(
                waves::test::AddRecordingSpawner(go, "Spawner " + std::to_string(i + 1)));
        // Runs after the defaults above, so a test can override them, for example to turn the
        // music settings back on.
        if (configure) configure(*sequence.settings);
        sequence.recorder = go.AddComponent<WaveRecorder>();
        sequence.recorder->LinkToLevelSettings();
    });
    // One frame is shorter than the 0.1 s before the first poll, so the launch hooks are still to
    // come and the first NextPoll returns them.
    world.Step();
    return sequence;
}

using Heard = std::vector<std::string>;

TEST(WaveSequenceTimed, ShowsTheWholeSecondsLeftAndCompletesAfterItsDurationInRealTime) {
    TestWorld world;
    const Sequence s = Load(world, {Level({Wave("W1", LevelWaveType::Timed, 5)})});
    EXPECT_EQ(s.NextPoll(world), (Heard{"count 0", "seconds 5", "level started 0", "started W1"}));
    const float launch = s.recorder->TimeOf("started W1");
    EXPECT_GE(launch, 0.1f) << "the first poll comes 0.1 s after the start";
    EXPECT_LT(launch, 0.14f);
    EXPECT_EQ(s.spawners[0]->begins, std::vector<bool>{false});

    // Dropping the launch hooks leaves just the countdown, so the list can be compared from its
    // first entry.
    s.Clear();
    while (s.recorder->TimeOf("completed W1") < 0.0f && eng::Time::time() < 7.0f) world.Step();
    // About 0.1 s after the launch 4.9 s are left, which shows as 4. In the same way "seconds 0"
    // appears while part of the last second still remains, before the completion.
    const std::vector<std::string> expected = {"seconds 4", "seconds 3", "seconds 2", "seconds 1",
                                               "seconds 0"};
    // Stops the test when fewer hooks arrived, because the range of five below would otherwise run
    // past the end of the vector.
    ASSERT_GE(s.recorder->heard.size(), expected.size());
    EXPECT_EQ(Heard(s.recorder->heard.begin(), s.recorder->heard.begin() + 5), expected);
    EXPECT_LT(s.recorder->TimeOf("seconds 4") - launch, 0.12f)
        << "4 at the first poll, truncated toward zero";
    const float completed = s.recorder->TimeOf("completed W1") - launch;
    EXPECT_GE(completed, 5.0f);
    // Completion is noticed only by a poll, and these come every 0.1 s, so it may be late by about
    // that much but not early.
    EXPECT_LT(completed, 5.11f) << "at the first poll with 5 s passed";
}

TEST(WaveSequenceTimed, PausesAddUpAndTheTimeScaleStopsOnlyThePolls) {
    struct Case {
        const char* name;
        std::function<void(TestWorld&)> during;  // runs right after the launch
        float completesAfter;
    };
    const std::vector<Case> cases = {
        {"no pause", [](TestWorld&) {}, 5.0f},
        {"one pause of 3 s",
         [](TestWorld& w) {
             // One second of play comes before the pause, so the wave needs 5 s of play plus 3 s
             // of pause and completes 8 s after its launch.
             w.AdvanceRealTime(1.0);
             LevelSettings::DisableSpawners();
             w.AdvanceRealTime(3.0);
             LevelSettings::EnableSpawners();
         },
         8.0f},
        {"pauses of 3 s and 2 s",
         [](TestWorld& w) {
             // The second pause follows the first directly. Completion at 5 + 3 + 2 = 10 s shows
             // that the lengths are summed and that the later pause does not replace the earlier
             // one.
             LevelSettings::DisableSpawners();
             w.AdvanceRealTime(3.0);
             LevelSettings::EnableSpawners();
             LevelSettings::DisableSpawners();
             w.AdvanceRealTime(2.0);
             LevelSettings::EnableSpawners();
         },
         10.0f},
        {"time scale 0",
         [](TestWorld& w) {
             // Real time runs on at scale 0: 0.3125 s of frames and 6 s more make 6.3125 s. The
             // wave's 5 s are over by then, so it completes at the first poll after the scale
             // returns to 1.
             w.SetTimeScale(0.0f);
             for (int i = 0; i < 20; ++i) w.Step();  // 20 frames of real time: 0.3125 s
             w.AdvanceRealTime(6.0);
             w.SetTimeScale(1.0f);
         },
         6.3125f},
    };
    for (const Case& c : cases) {
        TestWorld world;
        const Sequence s = Load(world, {Level({Wave("W1", LevelWaveType::Timed, 5)})});
        // Called only to reach the launch; the hooks it returns are covered by the test above.
        s.NextPoll(world);
        const float launch = s.recorder->TimeOf("started W1");
        s.Clear();
        c.during(world);
        if (std::string(c.name) == "time scale 0") {
            EXPECT_TRUE(s.recorder->heard.empty()) << "no poll at time scale 0";
        }
        while (s.recorder->TimeOf("completed W1") < 0.0f && eng::Time::time() < 12.0f) world.Step();
        const float completed = s.recorder->TimeOf("completed W1") - launch;
        EXPECT_GE(completed, c.completesAfter) << c.name;
        // The margin covers one poll interval and the frame in which the poll falls.
        EXPECT_LT(completed, c.completesAfter + 0.12f) << c.name;
    }
}

TEST(WaveSequenceTimed, EndsEarlyOnceNoSpawnerRunsIt) {
    TestWorld world;
    // With 30 s on the timer and NextPoll giving up after 2 s of game time, the completion below
    // can come only from the early end.
    LevelWave wave = Wave("W1", LevelWaveType::Timed, 30);
    wave.endEarlyWhenSpawnersDone = true;
    const Sequence s = Load(world, {Level({wave})});
    s.NextPoll(world);
    EXPECT_EQ(LevelSettings::RunningSpawnerCount(), 1);
    s.Clear();
    LevelSettings::SpawnerWaveFinished(s.spawners[0]->GetInstanceID(), nullptr);
    const Heard next = s.NextPoll(world);
    // Searches for the two hooks instead of comparing the whole list, since a countdown hook may
    // arrive in the same poll.
    EXPECT_NE(std::find(next.begin(), next.end(), "completed W1"), next.end());
    EXPECT_NE(std::find(next.begin(), next.end(), "started end"), next.end());
}

TEST(WaveSequenceElimination, WithoutSpawnersCompletesAtTheNextPollAndTheLastLevelWins) {
    TestWorld world;
    const Sequence s = Load(world, {Level({Wave("W1", LevelWaveType::Elimination)})}, 0);
    EXPECT_EQ(s.NextPoll(world), (Heard{"count 0", "level started 0", "started W1"}));
    // A single poll completes W1, starts the placeholder and ends the game. Level index 1 lies
    // past the only level, 0, and running out of levels here means a win.
    EXPECT_EQ(s.NextPoll(world),
              (Heard{"completed W1", "count 0", "started end", "level changed 1", "won", "game over true"}));
    EXPECT_TRUE(LevelSettings::GameWon());
    EXPECT_TRUE(LevelSettings::GameHasEnded());
    EXPECT_TRUE(s.NextPoll(world).empty()) << "a game over begins nothing";
}

TEST(WaveSequenceElimination, WaitsForItsSpawnersAndEachTriggeredWaveOnce) {
    TestWorld world;
    // This spawner sits on an object of its own, outside the level, so it does not add to the
    // running count of 2 checked below.
    const Ref<eng::MonoBehaviour> triggeredSpawner =
        world.Spawn("Triggered", [](GameObject& go) { go.AddComponent<RecordingSyncroSpawner>(); })
            ->GetComponent<RecordingSyncroSpawner>();
    LevelWave wave = Wave("W1", LevelWaveType::Elimination);
    wave.waitForTriggeredWaves = true;
    wave.triggeredWaveRequirements->push_back(
        {triggeredSpawner, waves::TriggeredEventType::CustomEvent, "Boss"});
    const Sequence s = Load(world, {Level({wave})}, 2);
    s.NextPoll(world);
    ASSERT_EQ(LevelSettings::PendingTriggeredWaves().size(), 1u) << "added once per launch";
    EXPECT_EQ(LevelSettings::RunningSpawnerCount(), 2);

    // Both level spawners are done after these calls, so the triggered wave is the one thing that
    // can still hold W1 open.
    LevelSettings::SpawnerWaveFinished(s.spawners[0]->GetInstanceID(), nullptr);
    LevelSettings::SpawnerWaveFinished(s.spawners[1]->GetInstanceID(), nullptr);
    s.Clear();
    // Half a second covers several polls, so the silence is not just the gap between two of them.
    EXPECT_TRUE(s.NextPoll(world, 0.5f).empty()) << "the triggered wave is still awaited";

    // A requirement is matched by event type, spawner and event name together. The wrong name here
    // and the wrong spawner in the next call each remove nothing and return false.
    EXPECT_FALSE(LevelSettings::RemoveTriggeredWaveRequirement(waves::TriggeredEventType::CustomEvent,
                                                               triggeredSpawner, "Other"));
    EXPECT_FALSE(LevelSettings::RemoveTriggeredWaveRequirement(
        waves::TriggeredEventType::CustomEvent, Ref<eng::MonoBehaviour>(s.spawners[0]), "Boss"));
    EXPECT_TRUE(LevelSettings::RemoveTriggeredWaveRequirement(waves::TriggeredEventType::CustomEvent,
                                                              triggeredSpawner, "Boss"));
    const Heard next = s.NextPoll(world);
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(next.front(), "completed W1");
}

TEST(WaveSequenceElimination, TheLastFinishingSpawnerSpawnsTheCompletionBonus) {
    struct Case {
        int chance;
        bool withPosition;
        int expected;
    };
    // Chances of 100 and 0 leave nothing to luck, so the expected counts hold without a fixed
    // random seed.
    for (const Case& c : {Case{100, true, 2}, Case{100, false, 2}, Case{0, true, 0}}) {
        TestWorld world;
        const Ref<Transform> bonus = waves::test::MakePrefab("Bonus");
        LevelWave wave = Wave("W1", LevelWaveType::Elimination);
        wave.spawnCompletionBonus = true;
        wave.bonusPrefab = bonus;
        wave.bonusChancePercent->literalValue = c.chance;
        wave.bonusQuantity->literalValue = 2;
        const Sequence s = Load(world, {Level({wave})}, 2, {}, {waves::test::Item(bonus, 2)});
        // Moves the spawner that will finish last away from the origin, so its position can be
        // told apart from the drop point when no position is passed.
        s.spawners[1]->transform()->SetPosition(Vector3(7, 0, 0));
        s.NextPoll(world);
        const Ref<Transform> at = world.Spawn("Drop")->transform();
        at->SetPosition(Vector3(3, 4, 0));
        // A position is passed here too, but the bonus waits for the last spawner, so this one has
        // no effect.
        LevelSettings::SpawnerWaveFinished(s.spawners[0]->GetInstanceID(), at);
        EXPECT_TRUE(waves::test::Spawned("Bonus").empty()) << "a spawner still runs";
        // This call brings the running count to 0 and decides the place: the given point (3, 4,
        // 0), or the finishing spawner's own (7, 0, 0) when none is given.
        LevelSettings::SpawnerWaveFinished(s.spawners[1]->GetInstanceID(), c.withPosition ? at : nullptr);
        const std::vector<Ref<Transform>> spawned = waves::test::Spawned("Bonus");
        ASSERT_EQ(static_cast<int>(spawned.size()), c.expected) << c.chance;
        const Vector3 expected = c.withPosition ? Vector3(3, 4, 0) : Vector3(7, 0, 0);
        for (const Ref<Transform>& item : spawned) {
            EXPECT_EQ(item->position(), expected);
            EXPECT_EQ(item->rotation(), eng::Quaternion::identity());
        }
        EXPECT_EQ(LevelSettings::RunningSpawnerCount(), 0);
    }
}

TEST(WaveSequenceFlow, JumpsShowTheirNumbersAtOnceAndBeginAtTheNextPoll) {
    TestWorld world;
    const Sequence s =
        Load(world, {Level({Wave("L1W1", LevelWaveType::Timed, 30)}),
                     Level({Wave("L2W1", LevelWaveType::Timed), Wave("L2W2", LevelWaveType::Timed),
                            Wave("L2W3", LevelWaveType::Timed)})});
    s.NextPoll(world);
    s.Clear();
    // Level and wave are numbered from 1 here, so this means level index 1 and wave index 2.
    LevelSettings::GoToLevelAndWave(2, 3);
    EXPECT_EQ(LevelSettings::DisplayLevelNumber(), 2);
    EXPECT_EQ(LevelSettings::DisplayWaveNumber(), 3);
    const Heard next = s.NextPoll(world);
    ASSERT_FALSE(next.empty());
    // Only the ends of the list are checked: the interrupted wave is reported first and the start
    // of the new one last.
    EXPECT_EQ(next.front(), "ended early L1W1");
    EXPECT_EQ(next.back(), "started L2W3");
    EXPECT_EQ(NameOf(LevelSettings::ActiveWave()), "L2W3");
    // Once a wave has launched, the counters point at the one after it. L2W3 has index 2, so index
    // 3 is the placeholder behind the level's three waves.
    EXPECT_EQ(LevelSettings::CurrentWaveIndex(), 3) << "the counters name the placeholder next";

    world.log().Expect(LogType::Error, "cannot go to level 0, wave 1", 1);
    world.log().Expect(LogType::Error, "cannot go to level 3, wave 1", 1);
    world.log().Expect(LogType::Error, "cannot go to level 2, wave 4", 1);
    // The three refused jumps cover a level below the range, a level above it and a wave past the
    // last real one. Each must leave the display numbers and counters untouched.
    LevelSettings::GoToLevelAndWave(0, 1);
    LevelSettings::GoToLevelAndWave(3, 1);
    LevelSettings::GoToLevelAndWave(2, 4);  // the placeholder is no wave to jump to
    EXPECT_EQ(LevelSettings::DisplayLevelNumber(), 2);
    EXPECT_EQ(LevelSettings::CurrentLevelIndex(), 1);
    EXPECT_EQ(LevelSettings::CurrentWaveIndex(), 3);
    // Long enough for several polls, so a jump that had been accepted by mistake would show, and
    // short enough that L2W3 with its 5 s is still running.
    world.StepSeconds(0.5);
    EXPECT_EQ(NameOf(LevelSettings::ActiveWave()), "L2W3") << "no jump was requested";
}

TEST(WaveSequenceFlow, RestartAfterAWinClearsItAndBeginsLevelOneAgain) {
    TestWorld world;
    const Sequence s = Load(world, {Level({Wave("W1", LevelWaveType::Elimination)})}, 0);
    // The first poll launches W1. The second completes it, and as it ends the only level, the game
    // is won.
    s.NextPoll(world);
    s.NextPoll(world);
    ASSERT_TRUE(LevelSettings::GameWon());
    world.log().Expect(LogType::Error, "the game was won; it cannot be continued", 1);
    LevelSettings::ContinueGame();
    EXPECT_TRUE(LevelSettings::GameHasEnded());

    s.Clear();
    LevelSettings::RestartGame();
    EXPECT_FALSE(LevelSettings::GameWon());
    // After the win the placeholder is still the active wave, so it is the one reported as ended
    // early before W1 starts again.
    EXPECT_EQ(s.NextPoll(world), (Heard{"ended early end", "count 0", "level started 0", "started W1"}));
    EXPECT_FALSE(LevelSettings::GameHasEnded());

    s.Clear();
    // The hooks arrive within the call, without a poll. The restart cleared the win, so the same
    // game over now counts as lost.
    LevelSettings::SetGameHasEnded(true);
    EXPECT_EQ(s.recorder->heard, (Heard{"game over false", "lost"})) << "a later game over is a loss";
}

TEST(WaveSequenceFlow, RestartingTheWaveKillsOrDespawnsItsSpawnsAndRelaunches) {
    TestWorld world;
    const Ref<Transform> plain = waves::test::MakePrefab("Plain");
    const Sequence s =
        Load(world, {Level({Wave("W1", LevelWaveType::Timed, 30), Wave("W2", LevelWaveType::Timed)})}, 1,
             [](LevelSettings& settings) { settings.waveRestartMode = waves::WaveRestartMode::KillSpawns; },
             {waves::test::Item(plain, 1)});
    s.NextPoll(world);
    // The enemy has a killable component and the crate has none, so the restart must ask the first
    // to die and hand the second back to its pool.
    const Ref<waves::test::RecordingKillable> enemy =
        world.Spawn("Enemy", [](GameObject& go) { go.AddComponent<waves::test::RecordingKillable>(); })
            ->GetComponent<waves::test::RecordingKillable>();
    const Ref<Transform> crate =
        waves::PoolManager::SpawnPrefabUnderPool(plain, Vector3(1, 0, 0), eng::Quaternion::identity());
    ASSERT_NE(crate, nullptr);
    LevelSettings::AddWaveSpawnedObject(enemy->transform());
    LevelSettings::AddWaveSpawnedObject(crate);
    // Uses up 10 of the 30 s. A timer that was not reset would then show about 20 instead of
    // starting over.
    world.AdvanceRealTime(10.0);
    s.Clear();

    LevelSettings::RestartCurrentWave();
    EXPECT_EQ(enemy->deathRequests, std::vector<std::string>{waves::texts::kDefaultScenario});
    EXPECT_FALSE(crate->gameObject()->activeSelf()) << "despawned";
    // The flag passed to a spawner tells a first launch (false) from a restart (true).
    EXPECT_EQ(s.spawners[0]->begins, (std::vector<bool>{false, true}));
    // The hooks come during the call itself, without a poll. The counters already point at W2 by
    // now, so the wave named must come from the active one.
    EXPECT_EQ(s.recorder->heard,
              (Heard{"count 0", "seconds 30", "level started 0", "started W1", "restarted W1"}))
        << "the restarted wave is reported, not the one at the counters";
    s.Clear();
    const Heard next = s.NextPoll(world, 0.5f);
    // With the timer reset, about 29.9 s are left at the next poll, which shows as 29.
    EXPECT_TRUE(next.empty() || next.front() == "seconds 29") << "the timer restarted";
}

TEST(WaveSequenceSkips, ASkippedWaveMovesTheCountersAndACustomStartSkipsQuietly) {
    {
        TestWorld world;
        LevelWave skipped = Wave("W1", LevelWaveType::Timed);
        skipped.skipMode = waves::WaveSkipMode::Always;
        // No tracker is built in this world, so "Anything" is not a registered variable. The
        // Always mode skips the wave all the same.
        skipped.skipConditions->modifiers.emplace_back("Anything", waves::WorldVariableKind::Integer);
        const Sequence s = Load(world, {Level({skipped, Wave("W2", LevelWaveType::Timed)})});
        // The skip and the start of W2 fall in the same poll. There is no "level started", because
        // W2 is not the level's first wave.
        EXPECT_EQ(s.NextPoll(world), (Heard{"skipped W1", "count 0", "seconds 5", "started W2"}));
        EXPECT_EQ(NameOf(LevelSettings::ActiveWave()), "W2");
        EXPECT_EQ(s.spawners[0]->begins.size(), 1u);
    }
    {
        TestWorld world;
        const Sequence s =
            Load(world, {Level({Wave("W1", LevelWaveType::Timed), Wave("W2", LevelWaveType::Timed)})}, 1,
                 [](LevelSettings& settings) {
                     settings.useCustomStart = true;
                     // The start wave is numbered from 1, so 2 is W2. W1 is passed over without a
                     // "skipped" hook, unlike in the block above.
                     settings.customStartWave.literalValue = 2;
                 });
        EXPECT_EQ(s.NextPoll(world), (Heard{"count 0", "seconds 5", "started W2"}));
        EXPECT_FALSE(s.settings->useCustomStart) << "the start point is reached";
    }
}

TEST(WaveSequenceSkips, ConditionsCompareStoredValuesWithTheirThresholds) {
    struct Case {
        waves::WaveSkipMode mode;
        int threshold;
        bool skipped;
    };
    // Gold is 5. A threshold of 5 satisfies both comparisons, while 6 fails "at least" and 4 fails
    // "at most". The last row shows that Never does not skip, whatever the value.
    const std::vector<Case> cases = {
        {waves::WaveSkipMode::IfAllAtLeast, 5, true}, {waves::WaveSkipMode::IfAllAtLeast, 6, false},
        {waves::WaveSkipMode::IfAllAtMost, 5, true},  {waves::WaveSkipMode::IfAllAtMost, 4, false},
        {waves::WaveSkipMode::Never, 0, false},
    };
    for (const Case& c : cases) {
        TestWorld world;
        waves::test::BuildTracker(world, {waves::test::IntVariable("Gold", 5)});
        LevelWave first = Wave("W1", LevelWaveType::Timed);
        first.skipMode = c.mode;
        first.skipConditions->modifiers.emplace_back("Gold", waves::WorldVariableKind::Integer);
        // A modifier's amount serves as the threshold here; it is compared with Gold and not added
        // to it.
        first.skipConditions->modifiers.back().intAmount.literalValue = c.threshold;
        const Sequence s = Load(world, {Level({first, Wave("W2", LevelWaveType::Timed)})});
        s.NextPoll(world);
        EXPECT_EQ(NameOf(LevelSettings::ActiveWave()), c.skipped ? "W2" : "W1")
            << static_cast<int>(c.mode) << " " << c.threshold;
    }
}

TEST(WaveSequenceLevels, ARandomLevelStartsAtItsFirstListedWaveAndRepeatsAfterThePlaceholder) {
    TestWorld world;
    // A fixed seed makes the shuffle the same on every run. The checks avoid naming the order of
    // A, B and C, so they do not depend on what this seed gives.
    eng::Random::InitState(7);
    LevelDefinition level =
        Level({Wave("A", LevelWaveType::Elimination), Wave("B", LevelWaveType::Elimination),
               Wave("C", LevelWaveType::Elimination)});
    level.waveOrder = waves::LevelWaveOrder::Random;
    const Sequence s = Load(world, {level}, 0, [](LevelSettings& settings) {
        settings.afterLastLevel = waves::LastLevelAction::RepeatAllLevels;
    });
    int levelStarts = 0;
    std::vector<std::string> order;
    // Without spawners an elimination wave completes at the next poll, so each poll starts one
    // wave: the three real ones first, then the placeholder in the fourth.
    for (int poll = 0; poll < 4; ++poll) {
        for (const std::string& text : s.NextPoll(world)) {
            if (text == "level started 0") ++levelStarts;
            // Matches only texts that begin with "started ", so "level started 0" is left out. The
            // prefix is 8 characters long, and what follows it is the wave's name.
            if (text.rfind("started ", 0) == 0) order.push_back(text.substr(8));
        }
    }
    EXPECT_EQ(levelStarts, 1) << "only the wave at the list's first position starts the level";
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[3], "end");
    EXPECT_FALSE(LevelSettings::GameHasEnded());
    EXPECT_EQ(LevelSettings::CurrentLevelIndex(), 0)
        << "the jump back is consumed by the placeholder's start";
    EXPECT_EQ(LevelSettings::CurrentWaveIndex(), 0);
    EXPECT_TRUE(LevelSettings::CurrentLevelWaves().back().isEndPlaceholder) << "the reshuffle keeps it last";

    const Heard afterEnd = s.NextPoll(world);  // the placeholder's second
    // The level starts a second time once the placeholder is done, which shows that the repeat
    // goes on by itself.
    EXPECT_NE(std::find(afterEnd.begin(), afterEnd.end(), "level started 0"), afterEnd.end());
}

TEST(WaveSequenceLevels, WithoutSyncroSpawnersWavesAdvanceOnTheirOwn) {
    TestWorld world;
    const Sequence s =
        Load(world, {Level({Wave("W1", LevelWaveType::Elimination), Wave("W2", LevelWaveType::Timed, 2)})}, 1,
             [](LevelSettings& settings) { settings.disableSyncroSpawners = true; });
    // Waiting 0.15 s of game time spans one poll at 0.1 s but not a second one, so each call here
    // watches a single step of the sequence.
    EXPECT_TRUE(s.NextPoll(world, 0.15f).empty()) << "no launch, no hook";
    EXPECT_EQ(NameOf(LevelSettings::ActiveWave()), "W1");
    // The completion is still reported, but W2 becomes active without a "started" hook, just as W1
    // did.
    EXPECT_EQ(s.NextPoll(world, 0.15f), Heard{"completed W1"});
    EXPECT_EQ(NameOf(LevelSettings::ActiveWave()), "W2");
    EXPECT_TRUE(s.spawners[0]->begins.empty());
}

TEST(WaveSequenceCompletion, AppliesModifiersFiresEventsAndMayDisableTheSpawners) {
    TestWorld world;
    waves::test::BuildTracker(world, {waves::test::IntVariable("Score", 10)});
    LevelWave wave = Wave("W1", LevelWaveType::Elimination);
    wave.useCompletionModifiers = true;
    wave.completionModifiers->modifiers.emplace_back("Score", waves::WorldVariableKind::Integer);
    // The score starts at 10, so the completion must leave 15 in the tracker.
    wave.completionModifiers->modifiers.back().intAmount.literalValue = 5;
    wave.disableSpawnersWhenCompleted = true;
    const Sequence s = Load(world, {Level({wave, Wave("W2", LevelWaveType::Timed)})});
    s.NextPoll(world);
    // The only spawner is done after this, so the wave completes at the next poll.
    LevelSettings::SpawnerWaveFinished(s.spawners[0]->GetInstanceID(), nullptr);
    // The next wave still begins in the completing poll; the pause then holds its timer.
    EXPECT_EQ(s.NextPoll(world), (Heard{"modifiers 1", "completed W1", "count 0", "started W2"}));
    EXPECT_EQ(waves::WorldVariableTracker::FindWorldVariable("Score")->StoredInt(), 15);
    EXPECT_TRUE(LevelSettings::SpawnersDisabled());
    EXPECT_TRUE(s.NextPoll(world, 0.5f).empty()) << "paused: W2 is not evaluated";
    LevelSettings::EnableSpawners();
    // The paused half second does not count against W2. Of its 5 s a little has been played, so 4
    // is shown.
    EXPECT_EQ(s.NextPoll(world), Heard{"seconds 4"});
}

/// Runs `onQuit` from its own quit notice, after the level settings' (which run first).
class QuitProbe : public eng::MonoBehaviour {
    ENG_COMPONENT(QuitProbe, eng::MonoBehaviour)
public:
    std::function<void()> onQuit;

protected:
    void OnApplicationQuit() override {
        if (onQuit) onQuit();
    }
};

TEST(WaveSequenceEvents, StartEventsFireOnceWithThePoolsReadyAndCompletionEventsAtTheCompletion) {
    TestWorld world;
    LevelWave wave = Wave("W1", LevelWaveType::Elimination);
    wave.fireCompletionEvents = true;
    wave.completionEvents->push_back({"Cleared"});
    // With no spawners W1 completes at the second poll, which keeps the start event and the
    // completion event in separate polls.
    const Sequence s = Load(world, {Level({wave})}, 0, [](LevelSettings& settings) {
        settings.customEvents.push_back(
            waves::test::Definition("Begin", waves::LevelEventReceiveMode::Always));
        settings.customEvents.push_back(
            waves::test::Definition("Cleared", waves::LevelEventReceiveMode::Always));
        settings.fireStartCustomEvents = true;
        settings.startCustomEvents.push_back({"Begin"});
    });
    // The receiver is spawned after Load and still hears "Begin", so the start events must not
    // fire before the first poll.
    const Ref<waves::test::RecordingReceiver> hud =
        waves::test::SpawnReceiver(world, "Hud", Vector3(0, 0, 0), {"Begin", "Cleared"});
    s.NextPoll(world);
    ASSERT_EQ(hud->heard.size(), 1u);
    EXPECT_EQ(hud->heard[0].name, "Begin");
    s.NextPoll(world);
    ASSERT_EQ(hud->heard.size(), 2u) << "the start events fire once";
    EXPECT_EQ(hud->heard[1].name, "Cleared");
}

TEST(WaveSequenceListener, WhileQuittingTheWaveHooksStillArriveButNotTheCounts) {
    TestWorld world;
    const Sequence s = Load(world, {Level({Wave("W1", LevelWaveType::Timed, 5)})});
    s.NextPoll(world);
    s.Clear();
    bool quitting = false;
    Heard heard;  // the objects are gone after the quitting frame
    world.Spawn("Probe", [&](GameObject& go) {
        // The settings have had their quit notice by now, so IsQuitting already answers true and
        // the restart runs in the quitting state.
        go.AddComponent<QuitProbe>()->onQuit = [&] {
            quitting = LevelSettings::IsQuitting();
            LevelSettings::RestartCurrentWave();
            // Taken inside the callback as a copy, so the check after the step does not touch the
            // recorder.
            heard = s.recorder->heard;
        };
    });
    eng::Application::Quit();
    world.Step();
    ASSERT_TRUE(quitting);
    // Outside of quitting, a restart also reports the spawn count and the seconds left before
    // these hooks.
    EXPECT_EQ(heard, (Heard{"level started 0", "started W1", "restarted W1"}));
}

TEST(WaveSequenceMusic, WaveStartsAndTheGameOverHandTheirSettingsToTheMusicHook) {
    TestWorld world;
    std::vector<waves::WaveMusicMode> played;
    waves::ForwardCalls::Get().startWaveMusic = [&](const waves::WaveMusicSettings& settings) {
        played.push_back(settings.musicMode);
    };
    const Sequence s =
        Load(world, {Level({Wave("W1", LevelWaveType::Elimination)})}, 0, [](LevelSettings& settings) {
            // Load turns the music settings off, and this callback runs after that, so the hook is
            // called for this level.
            settings.useMusicSettings = true;
            settings.gameOverMusic.musicMode = waves::WaveMusicMode::FadeOut;
        });
    // The first poll starts W1 with the music mode that Wave leaves at its default. The second
    // completes it and wins the game.
    s.NextPoll(world);
    s.NextPoll(world);
    // W1's clip; at the placeholder's start the game is won: the game-over music twice (the win
    // picks it, and so does the game's end).
    EXPECT_EQ(played, (std::vector<waves::WaveMusicMode>{waves::WaveMusicMode::PlayClip,
                                                         waves::WaveMusicMode::FadeOut,
                                                         waves::WaveMusicMode::FadeOut}));
}

}  // namespace
