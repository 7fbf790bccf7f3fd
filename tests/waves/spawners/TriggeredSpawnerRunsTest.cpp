/*
 * Takes code-triggered waves from the event that starts them to their last item: first the gate
 * that accepts or refuses an event, then the spawn step with its timing, repeats and failures, and
 * last the placement of items. The trigger call starts a run and takes its first spawn step at
 * once; later steps come from stepping the world, one frame of 1/64 second at a time. The state of
 * a run is read through ProgressOf, which gives null when no run exists, and the listener records
 * what happened in order. Where frames matter, a test steps once before the first trigger.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "tests/waves/core/EventFixture.h"
#include "tests/waves/spawners/TriggeredFixture.h"
#include "waves/core/LevelCustomEvent.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/PoolManager.h"
#include "waves/core/PrefabPool.h"
#include "waves/core/WorldVariableTracker.h"
#include "waves/spawners/TriggeredSpawner.h"

namespace {

using eng::GameObject;
using eng::LogType;
using eng::Ref;
using eng::Transform;
using eng::Vector3;
using waves::LevelSettings;
using waves::PoolManager;
using waves::RetriggerLimitMode;
using waves::TriggeredEventType;
using waves::TriggeredSpawner;
using waves::TriggeredWaveProgress;
using waves::TriggeredWaveSettings;
using waves::WaveRepeatMode;
using waves::WaveSpawnSource;
using waves::WorldVariableTracker;
using namespace waves::test;
using Kind = TriggeredEventType;

// The lookup result is used unchecked, so this may be called only while a world that defines the
// variable exists.
int Score() { return WorldVariableTracker::FindWorldVariable("Score")->StoredInt(); }

// A code-triggered wave of `items` bats, set up further by `configure`.
Ref<TriggeredSpawner> CodeSpawner(TriggeredWorld& w, int items,
                                  const std::function<void(TriggeredWaveSettings&)>& configure = {}) {
    // The extra setup runs after Enable and can therefore override it, as the test that clears the
    // prefab does.
    return w.AddSpawner("Spawner", [&](TriggeredSpawner& s) {
        Enable(s.codeTriggered1Wave, w.prefab, items);
        if (configure) configure(s.codeTriggered1Wave);
    });
}

// ---- The gate ----

TEST(TriggeredSpawnerGate, ASecondsLimitRefusesAnEarlyEventButNotTheSpawnStepsRepeat) {
    // The first run ends inside the trigger call, so its repeat comes soon after 0.1 seconds, well
    // within the limit of 0.5. The event sent at 0.2 falls under the same limit and is refused. By
    // then the pause after the second run is not over, which is why exactly one repeat is counted.
    for (const bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "verbose" : "quiet");
        TriggeredWorld w;
        w.level->verboseLogging = verbose;
        const Ref<TriggeredSpawner> s = CodeSpawner(w, 1, [](TriggeredWaveSettings& wave) {
            wave.retriggerLimitMode = RetriggerLimitMode::Seconds;
            wave.retriggerMinSeconds.literalValue = 0.5f;
            wave.repeatEnabled = true;
            wave.repeatMode = WaveRepeatMode::Endless;
            wave.repeatPause.literalValue = 0.1f;
        });
        w.world.Step();
        s->HandleCodeTriggered1();
        w.world.StepSeconds(0.2);
        RecordingTriggeredListener& heard = TriggeredWorld::Heard(s);
        EXPECT_EQ(heard.Count("WaveRepeat CodeTriggered1"), 1) << "the repeat ignores the limit";
        s->HandleCodeTriggered1();
        EXPECT_EQ(heard.Count("WaveStart CodeTriggered1"), 1);
        // A refused event is logged only when the level is verbose; otherwise it is dropped
        // silently.
        EXPECT_EQ(w.world.log().Count(LogType::Error, "retrigger limit in seconds"), verbose ? 1 : 0);
        if (verbose) w.world.log().Expect(LogType::Error, "retrigger limit in seconds");
    }
}

TEST(TriggeredSpawnerGate, AFramesLimitRefusesTheNextTwoFramesAndAcceptsTheThird) {
    TriggeredWorld w;
    const Ref<TriggeredSpawner> s = CodeSpawner(w, 1, [](TriggeredWaveSettings& wave) {
        wave.retriggerLimitMode = RetriggerLimitMode::Frames;
        wave.retriggerMinFrames.literalValue = 3;
    });
    w.world.Step();
    std::vector<int> starts;
    // One event is sent per frame. The start in frame 0 blocks frames 1 and 2, and frame 3 is
    // accepted because three frames have passed. The distance is measured from the last accepted
    // start: counted from the last attempt, frame 3 would be refused as well.
    for (int frame = 0; frame < 4; ++frame) {
        s->HandleCodeTriggered1();
        starts.push_back(TriggeredWorld::Heard(s).Count("WaveStart CodeTriggered1"));
        w.world.Step();
    }
    EXPECT_EQ(starts, (std::vector<int>{1, 1, 1, 2}));
}

TEST(TriggeredSpawnerGate, BoundsSetTheWrongWayRoundStillDrawFromBothEnds) {
    TriggeredWorld w;
    const Ref<TriggeredSpawner> s = CodeSpawner(w, 1, [](TriggeredWaveSettings& wave) {
        wave.minimumQuantity.literalValue = 3;
        wave.maximumQuantity.literalValue = 1;
        wave.startDelay.literalValue = 100.0f;  // nothing spawns; only the draw is looked at
    });
    std::set<int> counts;
    // The draw is random, so it is repeated until a missing value is practically impossible: with
    // three equally likely counts, the chance that one of them stays out of 200 draws is below one
    // in 10^30.
    for (int i = 0; i < 200; ++i) {
        // Starting the wave directly leaves out the event handler, and each call replaces the
        // progress that is read on the next line.
        s->StartWave(s->codeTriggered1Wave, Kind::CodeTriggered1, 0, 0);
        counts.insert(s->ProgressOf(Kind::CodeTriggered1)->itemsToSpawn);
    }
    EXPECT_EQ(counts, (std::set<int>{1, 2, 3}));
}

TEST(TriggeredSpawnerGate, StartActionsRunAtStartsAndRepeatEventsFromTheSecondRun) {
    struct Case {
        const char* name;
        bool useStartActions;
        bool modifiersOnRepeats;
        int score;
        int startEvents;
    };
    // The flag for repeats governs the modifiers but not the start events. With it off, two runs
    // give a score of 1 and two "Boom" events; with it on, the score is 2. Turning start actions
    // off silences both.
    for (const Case& c : {Case{"first run only", true, false, 1, 2}, Case{"every run", true, true, 2, 2},
                          Case{"start actions off", false, true, 0, 0}}) {
        SCOPED_TRACE(c.name);
        TriggeredWorld w;
        w.level->customEvents.push_back(Definition("Again", waves::LevelEventReceiveMode::Always));
        const Ref<RecordingReceiver> boom = SpawnReceiver(w.world, "BoomEar", Vector3::zero(), {"Boom"});
        const Ref<RecordingReceiver> again = SpawnReceiver(w.world, "AgainEar", Vector3::zero(), {"Again"});
        const Ref<TriggeredSpawner> s = CodeSpawner(w, 1, [&](TriggeredWaveSettings& wave) {
            wave.repeatEnabled = true;  // two runs in all
            wave.useStartActions = c.useStartActions;
            wave.startModifiersOnRepeats = c.modifiersOnRepeats;
            waves::WorldVariableModifier plusOne("Score", waves::WorldVariableKind::Integer);
            plusOne.intAmount.literalValue = 1;
            wave.startModifiers.modifiers.push_back(plusOne);
            wave.fireStartCustomEvents = true;
            wave.startCustomEvents.push_back({"Boom"});
            wave.fireRepeatCustomEvents = true;
            wave.repeatCustomEvents.push_back({"Again"});
        });
        w.world.Step();
        s->HandleCodeTriggered1();
        // The first run has already finished in the trigger call. One step starts the repeat and
        // the next lets it spawn, so three steps cover both runs.
        w.world.Step(3);
        EXPECT_EQ(TriggeredWorld::Heard(s).Count("WaveFinishedSpawning CodeTriggered1"), 2);
        EXPECT_EQ(Score(), c.score);
        EXPECT_EQ(boom->heard.size(), static_cast<std::size_t>(c.startEvents));
        // Repeat events belong to the second run alone, and they fire even when start actions are
        // off.
        EXPECT_EQ(again->heard.size(), 1u);
    }
}

// A pool that cannot be found is caught at the gate: no start is announced and no progress is left
// behind. A missing specific prefab is found later, after the wave has begun.
TEST(TriggeredSpawnerGate, AMissingPrefabPoolNamesTheSpawnerAndTheKindAndStartsNothing) {
    TriggeredWorld w;
    const Ref<TriggeredSpawner> s = CodeSpawner(w, 1, [](TriggeredWaveSettings& wave) {
        wave.spawnSource = WaveSpawnSource::FromPrefabPool;
        wave.prefabPoolName = "Nowhere";
    });
    s->HandleCodeTriggered1();
    w.world.log().Expect(LogType::Error,
                         "'Spawner': the CodeTriggered1 wave draws from prefab pool 'Nowhere'");
    EXPECT_EQ(TriggeredWorld::Heard(s).CountPrefix("WaveStart"), 0);
    EXPECT_EQ(s->ProgressOf(Kind::CodeTriggered1), nullptr);
}

// ---- The spawn step ----

TEST(TriggeredSpawnerStep, AStartDelayAndADurationSpaceTheItemsByTheInterval) {
    // Four items over 4 seconds give an interval of 1 second. A wait ends one frame after its time
    // is up, and that frame is added again for each further item: the first comes at 2 + 1/64 =
    // 2.015625 seconds and the last at 2 + 3 * 1.015625 + 0.015625 = 5.0625. The 6.5 seconds
    // stepped below leave room for it.
    TriggeredWorld w;
    std::vector<float> times;
    const Ref<TriggeredSpawner> s = CodeSpawner(w, 4, [](TriggeredWaveSettings& wave) {
        wave.startDelay.literalValue = 2.0f;
        wave.spawnDuration.literalValue = 4.0f;
    });
    TriggeredWorld::Heard(s).onItemSpawned = [&](Ref<Transform>) { times.push_back(eng::Time::time()); };
    w.world.Step();
    // Taken right before the trigger, so that the recorded times can be compared as distances from
    // the start.
    const float t0 = eng::Time::time();
    s->HandleCodeTriggered1();
    w.world.StepSeconds(6.5);
    const float frame = 1.0f / 64.0f;
    ASSERT_EQ(times.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(times[static_cast<std::size_t>(i)] - t0,
                        2.0f + static_cast<float>(i) * (1.0f + frame) + frame)
            << "item " << i;
    }
}

TEST(TriggeredSpawnerStep, AnIntervalOfAQuarterFrameReleasesFourItemsPerFrame) {
    TriggeredWorld w;
    // Eight items in 0.03125 seconds are 1/256 second apart, a quarter of a 1/64 second frame. A
    // step therefore has to release four items at once; one item per frame would stretch the wave
    // to four times its duration or more.
    const Ref<TriggeredSpawner> s =
        CodeSpawner(w, 8, [](TriggeredWaveSettings& wave) { wave.spawnDuration.literalValue = 0.03125f; });
    w.world.Step();
    s->HandleCodeTriggered1();
    EXPECT_EQ(TriggeredWorld::SpawnedBats(), 4) << "the entry's own step";
    w.world.Step();
    EXPECT_EQ(TriggeredWorld::SpawnedBats(), 8);
    // An extra step after the last owed item, to show that the time still passing releases nothing
    // more.
    w.world.Step();
    EXPECT_EQ(TriggeredWorld::SpawnedBats(), 8) << "never more than the run owes";
    EXPECT_TRUE(s->ProgressOf(Kind::CodeTriggered1)->finished);
}

// Only the repeat switch is set, so the default number of repetitions applies, which makes two
// runs in all.
TEST(TriggeredSpawnerStep, NumberOfRepetitionsMakesThatManyRunsStartingRightAfterEachFinish) {
    TriggeredWorld w;
    const Ref<TriggeredSpawner> s =
        CodeSpawner(w, 1, [](TriggeredWaveSettings& wave) { wave.repeatEnabled = true; });
    w.world.Step();
    s->HandleCodeTriggered1();
    RecordingTriggeredListener& heard = TriggeredWorld::Heard(s);
    // The counter goes up when a run finishes, not when a repeat begins. It reads 1 after the
    // first run, stays 1 once the repeat has started, and becomes 2 when that run is done.
    EXPECT_EQ(s->ProgressOf(Kind::CodeTriggered1)->repeatCount, 1) << "the first run finished in the entry";
    w.world.Step();
    EXPECT_EQ(heard.Count("WaveRepeat CodeTriggered1"), 1) << "the default pause of -1 waits no frame";
    EXPECT_EQ(s->ProgressOf(Kind::CodeTriggered1)->repeatCount, 1) << "the repeat has not stepped yet";
    // More steps than the second run needs, so an unwanted third run would show up in the counts.
    w.world.Step(5);
    EXPECT_EQ(heard.Count("WaveFinishedSpawning CodeTriggered1"), 2);
    EXPECT_EQ(heard.Count("WaveRepeat CodeTriggered1"), 1);
    EXPECT_EQ(s->ProgressOf(Kind::CodeTriggered1)->repeatCount, 2);
    EXPECT_EQ(TriggeredWorld::SpawnedBats(), 2);
}

// The quantity grows from 3 to 8 and would then reach 13, above the maximum of 12. Clamping makes
// the third run 12 items, while the reset goes back to the 3 of the first run.
TEST(TriggeredSpawnerStep, EndlessQuantityStepsClampOrStartOverAtTheLimit) {
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "clamp");
        // Nothing is despawned between runs, so the pool must hold all of them together: up to 3 +
        // 8 + 12 = 23 bats. Too small a pool would leave items owed and hold up the repeats.
        TriggeredWorld w(true, 40);
        const Ref<TriggeredSpawner> s = CodeSpawner(w, 3, [&](TriggeredWaveSettings& wave) {
            wave.repeatEnabled = true;
            wave.repeatMode = WaveRepeatMode::Endless;
            wave.repeatQuantityChange.literalValue = 5;
            wave.repeatQuantityMaximum.literalValue = 12;
            wave.repeatQuantityResetAtLimit = reset;
        });
        w.world.Step();
        s->HandleCodeTriggered1();
        std::vector<int> runs{s->ProgressOf(Kind::CodeTriggered1)->itemsToSpawn};
        RecordingTriggeredListener& heard = TriggeredWorld::Heard(s);
        // The world moves one frame at a time and the quantity is read in the frame that announces
        // the repeat, before a later run can replace it.
        while (runs.size() < 3) {
            const int repeats = heard.Count("WaveRepeat CodeTriggered1");
            w.world.Step();
            if (heard.Count("WaveRepeat CodeTriggered1") > repeats) {
                runs.push_back(s->ProgressOf(Kind::CodeTriggered1)->itemsToSpawn);
            }
        }
        EXPECT_EQ(runs, reset ? (std::vector<int>{3, 8, 3}) : (std::vector<int>{3, 8, 12}));
    }
}

TEST(TriggeredSpawnerStep, ARunOfNoItemsFinishesAtItsFirstStepAndCanRepeat) {
    TriggeredWorld w;
    // With nothing to spawn there is no interval to wait for, so the duration of 3 seconds is
    // ignored: both runs are over within the trigger call and four frames, about 0.06 seconds.
    const Ref<TriggeredSpawner> s = CodeSpawner(w, 0, [](TriggeredWaveSettings& wave) {
        wave.repeatEnabled = true;
        wave.spawnDuration.literalValue = 3.0f;
    });
    w.world.Step();
    s->HandleCodeTriggered1();
    EXPECT_TRUE(s->ProgressOf(Kind::CodeTriggered1)->finished);
    w.world.Step(4);
    RecordingTriggeredListener& heard = TriggeredWorld::Heard(s);
    EXPECT_EQ(heard.Count("WaveFinishedSpawning CodeTriggered1"), 2);
    EXPECT_EQ(heard.Count("WaveRepeat CodeTriggered1"), 1);
    EXPECT_EQ(TriggeredWorld::SpawnedBats(), 0);
}

// Gives no prefab for the first `misses` items, then the wave's own.
class MissingPrefabSpawner : public TriggeredSpawner {
    ENG_COMPONENT(MissingPrefabSpawner, TriggeredSpawner)
public:
    int misses = 0;
    // Called once for each attempt to spawn an item, so `misses` counts attempts rather than
    // frames. An empty reference means that no prefab was available.
    Ref<Transform> ChooseWavePrefab(TriggeredWaveProgress& progress) override {
        if (misses > 0) {
            --misses;
            return {};
        }
        return progress.settings->prefab;
    }
};

TEST(TriggeredSpawnerStep, APoolThatGivesNoPrefabLeavesTheItemOwed) {
    TriggeredWorld w;
    // The level's pool holder with one pool, so the start finds it.
    const Ref<GameObject> holder = GameObject::Create(waves::texts::kPrefabPoolsHolderName);
    // The holder goes under the level and the pool under the holder, because the gate must find
    // the pool by name before it accepts the wave, even though the override never draws from it.
    holder->transform()->SetParent(w.level->transform(), false);
    const Ref<GameObject> poolObject = GameObject::Create("Flock");
    // Kept inactive until its items are filled in, so the pool component does not wake with an
    // empty list.
    poolObject->SetActive(false);
    poolObject->transform()->SetParent(holder->transform(), false);
    waves::PrefabPoolItem bat;
    bat.prefab = w.prefab;
    poolObject->AddComponent<waves::PrefabPool>()->poolItems.push_back(bat);
    poolObject->SetActive(true);

    // The spawner is put together by hand because this test needs the derived class. As with the
    // pool, the object stays inactive until its settings are complete.
    const Ref<GameObject> object = GameObject::Create("Spawner");
    object->SetActive(false);
    const Ref<MissingPrefabSpawner> s = object->AddComponent<MissingPrefabSpawner>();
    Enable(s->codeTriggered1Wave, w.prefab, 2);
    s->codeTriggered1Wave.spawnSource = WaveSpawnSource::FromPrefabPool;
    s->codeTriggered1Wave.prefabPoolName = "Flock";
    // With two items due in each step, three misses use up the first step and half of the second.
    // The second step then spawns one item and the third the other, so a miss delays an item but
    // does not use it up.
    s->misses = 3;
    object->SetActive(true);
    w.world.Step();

    s->HandleCodeTriggered1();  // two misses
    ASSERT_NE(s->ProgressOf(Kind::CodeTriggered1), nullptr);
    EXPECT_EQ(s->ProgressOf(Kind::CodeTriggered1)->spawnedCount, 0);
    w.world.Step();  // a miss, then an item
    EXPECT_EQ(s->ProgressOf(Kind::CodeTriggered1)->spawnedCount, 1);
    EXPECT_FALSE(s->ProgressOf(Kind::CodeTriggered1)->finished);
    w.world.Step();
    EXPECT_TRUE(s->ProgressOf(Kind::CodeTriggered1)->finished);
    EXPECT_EQ(TriggeredWorld::SpawnedBats(), 2);
}

TEST(TriggeredSpawnerStep, ASpecificPrefabWaveWithoutAPrefabEndsWithAnError) {
    TriggeredWorld w;
    const Ref<TriggeredSpawner> s = CodeSpawner(w, 2, [](TriggeredWaveSettings& wave) { wave.prefab = {}; });
    // The start is accepted, and the missing prefab ends the run in its first spawn step. Both
    // happen within this call, so the early end is heard and the progress is gone without any
    // world step.
    s->HandleCodeTriggered1();
    w.world.log().Expect(LogType::Error, "'Spawner': the CodeTriggered1 wave has no prefab to spawn");
    EXPECT_EQ(TriggeredWorld::Heard(s).Count("WaveEndedEarly CodeTriggered1"), 1);
    EXPECT_EQ(s->ProgressOf(Kind::CodeTriggered1), nullptr);
}

TEST(TriggeredSpawnerStep, AFailedPoolSpawnIsToldAndTriedAgainNextFrame) {
    // The pool holds a single bat, so the second item of the wave must fail while the first is
    // still out.
    TriggeredWorld w(true, 1);
    const Ref<TriggeredSpawner> s = CodeSpawner(w, 2);
    w.world.Step();
    s->HandleCodeTriggered1();
    RecordingTriggeredListener& heard = TriggeredWorld::Heard(s);
    EXPECT_EQ(heard.Count("ItemFailedToSpawn CodeTriggered1 Bat"), 1);
    EXPECT_EQ(s->ProgressOf(Kind::CodeTriggered1)->spawnedCount, 1) << "the failed item is still owed";
    ASSERT_EQ(heard.items.size(), 1u);
    // Returns the only instance to the pool. The retry in the next step then succeeds with it, and
    // the listener counts two spawns from one bat.
    PoolManager::DespawnInstance(heard.items[0]);
    w.world.Step();
    EXPECT_EQ(heard.Count("ItemSpawned CodeTriggered1"), 2);
    EXPECT_TRUE(s->ProgressOf(Kind::CodeTriggered1)->finished);
    // The number of log entries for the failure is left open; it must be at least one, and all of
    // them are then expected.
    const int errors = w.world.log().Count(LogType::Error, "gave no instance of 'Bat'");
    EXPECT_GE(errors, 1);
    w.world.log().Expect(LogType::Error, "gave no instance of 'Bat'", errors);
}

// ---- Placement ----

TEST(TriggeredSpawnerPlacement, CenteredIncrementsTurnTheItemsAroundTheBaseRotation) {
    // Centering shifts the whole fan back by half its width: five items at 10 degrees span 40, so
    // the first starts at -20 and the third keeps the base rotation.
    TriggeredWorld w;
    const Ref<TriggeredSpawner> s = CodeSpawner(w, 5, [](TriggeredWaveSettings& wave) {
        wave.incremental = true;
        wave.keepRotationCentered = true;
        wave.rotationIncrementY.literalValue = 10.0f;
    });
    w.world.Step();
    s->HandleCodeTriggered1();
    std::vector<float> angles;
    for (const Ref<Transform>& item : TriggeredWorld::Heard(s).items) {
        // A negative turn is read back as a large positive angle, for instance -20 as 340. Values
        // above 180 are brought below zero again, and rounding removes float noise before the
        // exact comparison.
        const float y = item->eulerAngles().y;
        angles.push_back(std::round(y > 180.0f ? y - 360.0f : y));
    }
    EXPECT_EQ(angles, (std::vector<float>{-20, -10, 0, 10, 20}));
}

TEST(TriggeredSpawnerPlacement, OffsetsFollowTheSpawnersOwnAxes) {
    TriggeredWorld w;
    const Ref<TriggeredSpawner> s =
        CodeSpawner(w, 1, [](TriggeredWaveSettings& wave) { wave.waveOffsets = {Vector3(1, 2, 3)}; });
    // The spawner is moved and turned after it was added, so its position and rotation must be
    // read when the wave runs, not when it wakes.
    s->transform()->SetPosition(Vector3(5, 0, 0));
    s->transform()->SetRotation(eng::Quaternion::Euler(0, 180, 0));
    s->HandleCodeTriggered1();
    ASSERT_EQ(TriggeredWorld::Heard(s).items.size(), 1u);
    const Vector3 at = TriggeredWorld::Heard(s).items[0]->position();
    // A half turn around y changes the offset (1, 2, 3) to (-1, 2, -3). Added to the spawner's
    // position (5, 0, 0), this gives (4, 2, -3); an offset along the world axes would give (6, 2,
    // 3).
    EXPECT_NEAR(at.x, 4.0f, 1e-4f);
    EXPECT_NEAR(at.y, 2.0f, 1e-4f);
    EXPECT_NEAR(at.z, -3.0f, 1e-4f);
}

}  // namespace
