/*
 * Exercises the life of a triggered wave: which events may start it, how its items are timed,
 * placed and tracked, when it repeats or completes, and how starts and ends reach child spawners.
 * Most tests configure a spawner in its setup callback, step the world once and raise an event by
 * calling the spawner. The first spawn step runs inside that call, so a wave without duration or
 * delay has its items out at once. Checks read the listener's notices and items, the count of live
 * bats, and the progress record of the active run. Elimination tests despawn items through
 * PoolManager, whose reports travel back by the tracker on each item.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics3d/Colliders.h"
#include "engine/ui/Button.h"
#include "tests/waves/spawners/TriggeredV2Fixture.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/PoolManager.h"
#include "waves/spawners/SyncroSpawnedTracker.h"
#include "waves/spawners/TriggeredSpawnedTracker.h"
#include "waves/spawners/TriggeredSpawnerV2.h"

namespace {

using eng::Ref;
using eng::Transform;
using eng::Vector3;
using waves::EventSourceMode;
using waves::InterfaceEventMode;
using waves::LevelSettings;
using waves::PoolManager;
using waves::TriggeredEventType;
using waves::TriggeredSpawnerV2;
using waves::TriggeredWaveSettings;
using waves::WaveRepeatMode;
using namespace waves::test;
using Kind = TriggeredEventType;

// A code-triggered wave of `items` bats, set up further by `configure`.
Ref<TriggeredSpawnerV2> CodeSpawner(TriggeredWorld& w, int items,
                                    const std::function<void(TriggeredWaveSettings&)>& configure = {}) {
    return AddSpawnerV2("Spawner", [&](TriggeredSpawnerV2& s) {
        TriggeredWaveSettings& wave = AddWave(s.codeTriggered1Waves, w.prefab, items);
        // Calling an empty std::function throws, so the default argument has to be skipped.
        if (configure) configure(wave);
    });
}

// ---- Event lists and entries ----

TEST(TriggeredSpawnerV2Entries, OnlyTheFirstEntryRunsAndRemovingItPromotesTheSecond) {
    TriggeredWorld w;
    const Ref<TriggeredSpawnerV2> s = AddSpawnerV2("Spawner", [&](TriggeredSpawnerV2& sp) {
        AddWave(sp.codeTriggered1Waves, w.prefab, 1);
        AddWave(sp.codeTriggered1Waves, w.prefab, 3);
    });
    w.world.Step();
    s->HandleCodeTriggered1();
    // The first entry asks for 1 item and the second for 3, so the quantity tells which entry is
    // running.
    EXPECT_EQ(s->GetActiveProgress(Kind::CodeTriggered1, "")->itemsToSpawn, 1);
    // Ending the run first means that the progress read below can come from the second start
    // alone.
    s->EndWave(Kind::CodeTriggered1, "");
    // Erasing moves the three-item entry to the front, and the next start reads the list afresh.
    s->codeTriggered1Waves.erase(s->codeTriggered1Waves.begin());
    s->HandleCodeTriggered1();
    EXPECT_EQ(s->GetActiveProgress(Kind::CodeTriggered1, "")->itemsToSpawn, 3);
}

// Two gates apply in turn: the event source mode decides whose events count, and the interface
// mode decides between relay kinds and legacy mouse kinds. Each case fills the list of the one
// kind it raises, so a refusal cannot come from a missing wave.
TEST(TriggeredSpawnerV2Entries, EventSourceAndInterfaceModesGateTheKinds) {
    struct Case {
        const char* name;
        EventSourceMode source;
        InterfaceEventMode ui;
        Kind kind;
        // True when the spawner receives the event itself, false when a parent passes it on.
        // Parent-only refuses relay kinds and the button even when this is false.
        bool own;
        bool starts;
    };
    const Case cases[] = {
        {"parent-only ignores its own enter", EventSourceMode::FromParentOnly,
         InterfaceEventMode::EventSystem, Kind::TriggerEnter2D, true, false},
        {"parent-only takes a passed-on enter", EventSourceMode::FromParentOnly,
         InterfaceEventMode::EventSystem, Kind::TriggerEnter2D, false, true},
        {"parent-only takes code", EventSourceMode::FromParentOnly, InterfaceEventMode::EventSystem,
         Kind::CodeTriggered1, false, true},
        {"parent-only never takes a relay kind", EventSourceMode::FromParentOnly,
         InterfaceEventMode::EventSystem, Kind::PointerDown, false, false},
        {"parent-only never takes the button", EventSourceMode::FromParentOnly,
         InterfaceEventMode::EventSystem, Kind::ButtonClicked, false, false},
        {"parent-only takes a passed-on slider", EventSourceMode::FromParentOnly,
         InterfaceEventMode::EventSystem, Kind::SliderChanged, false, true},
        {"no events takes no code", EventSourceMode::NoEvents, InterfaceEventMode::EventSystem,
         Kind::CodeTriggered1, false, false},
        {"legacy ignores relay kinds", EventSourceMode::OwnEvents, InterfaceEventMode::Legacy, Kind::Drag,
         true, false},
        {"event system ignores mouse over", EventSourceMode::OwnEvents, InterfaceEventMode::EventSystem,
         Kind::MouseOver, true, false},
        {"legacy takes mouse over", EventSourceMode::OwnEvents, InterfaceEventMode::Legacy, Kind::MouseOver,
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TriggeredWorld w;
        const Ref<TriggeredSpawnerV2> s = AddSpawnerV2("Spawner", [&](TriggeredSpawnerV2& sp) {
            sp.eventSourceMode = c.source;
            sp.interfaceEventMode = c.ui;
            AddWave(*sp.WavesOf(c.kind), w.prefab, 1);
        });
        w.world.Step();
        s->HandleEvent(c.kind, c.own);
        EXPECT_EQ(s->IsWaveActive(c.kind, ""), c.starts);
    }
}

// The modern spawner has one enabled interface wave and gets that kind's relay alone, bound to
// itself; the legacy spawner has the same wave and gets none.
TEST(TriggeredSpawnerV2Entries, LegacyAddsNoRelayAndTheEventSystemAddsOnePerEnabledKind) {
    TriggeredWorld w;
    const Ref<TriggeredSpawnerV2> modern =
        AddSpawnerV2("Modern", [&](TriggeredSpawnerV2& sp) { AddWave(sp.pointerDownWaves, w.prefab); });
    const Ref<TriggeredSpawnerV2> legacy = AddSpawnerV2("Legacy", [&](TriggeredSpawnerV2& sp) {
        sp.interfaceEventMode = InterfaceEventMode::Legacy;
        AddWave(sp.pointerDownWaves, w.prefab);
    });
    const auto relay = modern->gameObject()->GetComponent<waves::SpawnerV2PointerDownRelay>();
    ASSERT_TRUE(relay);
    // Without this link the relay would stay silent, as it forwards to the spawner it holds.
    EXPECT_EQ(relay->spawner, modern);
    EXPECT_FALSE(modern->gameObject()->GetComponent<waves::SpawnerV2DragRelay>());
    EXPECT_FALSE(legacy->gameObject()->GetComponent<waves::SpawnerV2PointerDownRelay>());
}

TEST(TriggeredSpawnerV2Entries, EndingAKindWithoutAWaveSendsNoNoticeAndOddKindsAreReported) {
    TriggeredWorld w;
    const Ref<TriggeredSpawnerV2> s = CodeSpawner(w, 1);
    w.world.Step();
    // The kind has a configured wave but no run yet, and ending nothing must not look like an
    // early end to the listener.
    s->EndWave(Kind::CodeTriggered1, "");
    EXPECT_EQ(HeardV2(s).CountPrefix("WaveEndedEarly"), 0);
    EXPECT_FALSE(s->IsWaveActive(Kind::CustomEvent, "Boom"));
    // TimeLimit has no wave list. Asking about it is answered with false and a plain log line,
    // while trying to end it is logged as an error.
    EXPECT_FALSE(s->IsWaveActive(Kind::TimeLimit, ""));
    w.world.log().Expect(eng::LogType::Log, "has no waves; none is active");
    s->EndWave(Kind::TimeLimit, "");
    w.world.log().Expect(eng::LogType::Error, "cannot end a wave of the event kind");
    s->HandleCodeTriggered1();
    // The run is ended in the frame it started, with no step between, and still counts as active,
    // so this time a notice is sent.
    s->EndWave(Kind::CodeTriggered1, "");
    EXPECT_EQ(HeardV2(s).Count("WaveEndedEarly CodeTriggered1"), 1);
}

// ---- Catch-up and repeats ----

TEST(TriggeredSpawnerV2Runs, TheCatchUpReleasesWhatTheFramesOwe) {
    TriggeredWorld w;
    // A frame lasts about 0.033 s and ten items over 0.1 s fall due every 0.01 s, so a frame owes
    // more than three items. The counts show four released at the start, four in the next frame
    // and the remaining two in the third.
    w.world.SetDeltaTime(1.0 / 30.0);
    const Ref<TriggeredSpawnerV2> s =
        CodeSpawner(w, 10, [](TriggeredWaveSettings& wave) { wave.spawnDuration.literalValue = 0.1f; });
    w.world.Step();
    s->HandleCodeTriggered1();
    EXPECT_EQ(TriggeredWorld::SpawnedBats(), 4);
    w.world.Step();
    EXPECT_EQ(TriggeredWorld::SpawnedBats(), 8);
    w.world.Step();
    EXPECT_EQ(TriggeredWorld::SpawnedBats(), 10);
    // Further frames must neither add items beyond the ten nor send the finish notice again.
    w.world.Step(3);
    EXPECT_EQ(TriggeredWorld::SpawnedBats(), 10);
    EXPECT_EQ(HeardV2(s).Count("WaveFinishedSpawning CodeTriggered1"), 1);
}

// A start delay of 2 s holds back the first run in both passes; delayBeforeRepeats decides whether
// the second run waits for it as well.
TEST(TriggeredSpawnerV2Runs, ARepeatSkipsTheStartDelayUnlessAskedTo) {
    for (const bool delayRepeats : {false, true}) {
        SCOPED_TRACE(delayRepeats ? "delayed repeats" : "immediate repeats");
        TriggeredWorld w;
        const Ref<TriggeredSpawnerV2> s = CodeSpawner(w, 1, [&](TriggeredWaveSettings& wave) {
            wave.startDelay.literalValue = 2.0f;
            wave.delayBeforeRepeats = delayRepeats;
            wave.repeatEnabled = true;
            wave.repeatMode = WaveRepeatMode::NumberOfRepetitions;
            // The number counts runs, not extra repeats: 2 gives the first run and one more.
            wave.repetitions.literalValue = 2;
        });
        w.world.Step();
        s->HandleCodeTriggered1();
        // Nothing after 127 steps but an item after 129 brackets the 2 s delay, at about 64 steps
        // a second.
        w.world.Step(127);
        EXPECT_EQ(TriggeredWorld::SpawnedBats(), 0) << "the first item waits 2 s";
        w.world.Step(2);
        EXPECT_EQ(TriggeredWorld::SpawnedBats(), 1);
        w.world.Step(3);
        // Without the repeated delay the second run's item is out within three steps; with it, two
        // more seconds are needed.
        EXPECT_EQ(TriggeredWorld::SpawnedBats(), delayRepeats ? 1 : 2);
        // Around three seconds, long enough for the delayed second run and for a third run to show
        // up if one were wrongly started.
        w.world.Step(200);
        EXPECT_EQ(TriggeredWorld::SpawnedBats(), 2) << "two runs";
    }
}

// ---- Items ----

TEST(TriggeredSpawnerV2Items, ATurnedSpawnerMirrorsItsOffsets) {
    TriggeredWorld w;
    const Ref<TriggeredSpawnerV2> s = CodeSpawner(
        w, 1, [](TriggeredWaveSettings& wave) { wave.waveOffsets = {Vector3(1.0f, 2.0f, 3.0f)}; });
    s->transform()->SetPosition(Vector3(10.0f, 0.0f, 0.0f));
    // A half turn about y changes the offset (1, 2, 3) to (-1, 2, -3); added to the position (10,
    // 0, 0) this gives (9, 2, -3).
    s->transform()->SetRotation(eng::Quaternion::Euler(0.0f, 180.0f, 0.0f));
    w.world.Step();
    s->HandleCodeTriggered1();
    ASSERT_EQ(HeardV2(s).items.size(), 1u);
    const Vector3 at = HeardV2(s).items[0]->position();
    EXPECT_NEAR(at.x, 9.0f, 1e-4f);
    EXPECT_NEAR(at.y, 2.0f, 1e-4f);
    EXPECT_NEAR(at.z, -3.0f, 1e-4f);
}

TEST(TriggeredSpawnerV2Items, AnItemASyncroSpawnerHadReportsToThisSpawnerOnly) {
    // With a single copy in the pool, the wave must reuse the very object prepared below.
    TriggeredWorld w(true, 1);
    const Ref<TriggeredSpawnerV2> s =
        CodeSpawner(w, 1, [](TriggeredWaveSettings& wave) { wave.completeByElimination = true; });
    w.world.Step();
    // Spawn and return the only copy once, as a syncro spawner's item.
    const Ref<Transform> copy =
        PoolManager::SpawnPrefabUnderPool(w.prefab, Vector3::zero(), eng::Quaternion::identity());
    // Leaves the other spawner's tracker on the pooled copy, as a real earlier use would.
    copy->gameObject()->AddComponent<waves::SyncroSpawnedTracker>();
    PoolManager::DespawnInstance(copy);
    s->HandleCodeTriggered1();
    ASSERT_EQ(HeardV2(s).items.size(), 1u);
    const Ref<Transform> item = HeardV2(s).items[0];
    EXPECT_EQ(item, copy);
    // Spawning removes the old tracker; if it stayed, the item's despawn could also be reported to
    // a syncro spawner.
    EXPECT_FALSE(item->gameObject()->GetComponent<waves::SyncroSpawnedTracker>());
    ASSERT_TRUE(item->gameObject()->GetComponent<waves::TriggeredSpawnedTracker>());
    PoolManager::DespawnInstance(item);
    EXPECT_EQ(HeardV2(s).Count("EliminationWaveCompleted CodeTriggered1"), 1);
}

// ---- Tracking and elimination ----

TEST(TriggeredSpawnerV2Tracking, AnEliminationRunRepeatsOnlyOnceItsLastItemIsGone) {
    TriggeredWorld w;
    // Elimination holds back the repeat: the pause starts when the last item goes, not when
    // spawning ends.
    const Ref<TriggeredSpawnerV2> s = CodeSpawner(w, 3, [&](TriggeredWaveSettings& wave) {
        wave.completeByElimination = true;
        wave.repeatEnabled = true;
        wave.repeatMode = WaveRepeatMode::NumberOfRepetitions;
        wave.repetitions.literalValue = 2;
        wave.repeatPause.literalValue = 0.5f;
        wave.bonusEnabled = true;
        wave.bonusPrefab = w.prefab;
        wave.bonusQuantity.literalValue = 3;
    });
    RecordingTriggeredListener& heard = HeardV2(s);
    w.world.Step();
    s->HandleCodeTriggered1();
    ASSERT_EQ(heard.items.size(), 3u);
    // A copy, so the three items of the first run stay at hand however the listener's list grows
    // later.
    const std::vector<Ref<Transform>> run = heard.items;
    // Moves the item that will go last, so the bonus position can show whether it is taken from
    // that item or from the spawner.
    run[2]->SetPosition(Vector3(4.0f, 5.0f, 0.0f));
    PoolManager::DespawnInstance(run[0]);
    PoolManager::DespawnInstance(run[1]);
    // About one second, twice the repeat pause, so a pause wrongly counted from the end of
    // spawning would have led to a repeat by now.
    w.world.Step(64);
    EXPECT_EQ(heard.CountPrefix("WaveRepeat"), 0) << "an item is left";
    EXPECT_EQ(heard.CountPrefix("EliminationWaveCompleted"), 0);
    PoolManager::DespawnInstance(run[2]);
    EXPECT_EQ(heard.Count("EliminationWaveCompleted CodeTriggered1"), 1);
    // All three wave items are despawned, so the three live bats can only be the bonus.
    EXPECT_EQ(TriggeredWorld::SpawnedBats(), 3) << "the bonus";
    EXPECT_EQ(heard.items.size(), 3u) << "the bonus items are not the wave's";
    for (const Ref<Transform>& bat : PoolManager::GetItemState("Bat")->spawned) {
        EXPECT_NEAR((bat->position() - Vector3(4.0f, 5.0f, 0.0f)).magnitude(), 0.0f, 1e-4f);
        // Bonus items may be reused copies that still carry a tracker, so an empty tracker is
        // accepted; one linked to a spawner is not, as it would count them in a run.
        EXPECT_FALSE(bat->gameObject()->GetComponent<waves::TriggeredSpawnedTracker>() &&
                     bat->gameObject()->GetComponent<waves::TriggeredSpawnedTracker>()->Spawner());
    }
    // 30 steps are about 0.47 s and the four below bring it to about 0.53 s, on either side of the
    // 0.5 s pause.
    w.world.Step(30);
    EXPECT_EQ(heard.CountPrefix("WaveRepeat"), 0) << "the pause counts from the last despawn";
    w.world.Step(4);
    EXPECT_EQ(heard.Count("WaveRepeat CodeTriggered1"), 1);
}

TEST(TriggeredSpawnerV2Tracking, AnEarlyEmptyListCompletesNothingAndTheRunCompletesOnce) {
    TriggeredWorld w;
    // Four items over 4 s leave about a second between them, so the first can be despawned while
    // it is the sole item of the run.
    w.world.SetDeltaTime(1.0 / 30.0);
    const Ref<TriggeredSpawnerV2> s = CodeSpawner(w, 4, [](TriggeredWaveSettings& wave) {
        wave.completeByElimination = true;
        wave.spawnDuration.literalValue = 4.0f;
    });
    RecordingTriggeredListener& heard = HeardV2(s);
    w.world.Step();
    s->HandleCodeTriggered1();
    while (heard.items.empty()) w.world.Step();
    // Empties the run's item list with three items still to come. An empty list completes a run
    // only after its spawning has finished.
    PoolManager::DespawnInstance(heard.items[0]);
    EXPECT_EQ(heard.CountPrefix("EliminationWaveCompleted"), 0) << "the run is still spawning";
    while (heard.items.size() < 4) w.world.Step();
    for (std::size_t i = 1; i < 4; ++i) PoolManager::DespawnInstance(heard.items[i]);
    EXPECT_EQ(heard.Count("EliminationWaveCompleted CodeTriggered1"), 1);
    // This object has already been despawned, so a second despawn must not complete the run again.
    PoolManager::DespawnInstance(heard.items[0]);
    EXPECT_EQ(heard.CountPrefix("EliminationWaveCompleted"), 1) << "a stale report changes nothing";
}

// An item outlives the run that spawned it when the run is ended or a new start replaces it. Its
// later report must not complete anything or leave a mark on the replacement.
TEST(TriggeredSpawnerV2Tracking, ReportsOfAnEndedOrReplacedRunChangeNothing) {
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replaced" : "ended");
        TriggeredWorld w;
        const Ref<TriggeredSpawnerV2> s = CodeSpawner(w, 1, [](TriggeredWaveSettings& wave) {
            wave.completeByElimination = true;
            // The long duration keeps the run unfinished while its item is out and, in the second
            // pass, keeps the new run from spawning before the old item goes.
            wave.spawnDuration.literalValue = 10.0f;
        });
        RecordingTriggeredListener& heard = HeardV2(s);
        w.world.Step();
        s->HandleCodeTriggered1();
        while (heard.items.empty()) w.world.Step();
        if (replace) {
            // Quantities are changed between the starts, so the replacement needs two items and
            // has not spawned them when the old report arrives.
            s->codeTriggered1Waves[0].minimumQuantity.literalValue = 2;
            s->codeTriggered1Waves[0].maximumQuantity.literalValue = 2;
            s->HandleCodeTriggered1();
        } else {
            s->EndWave(Kind::CodeTriggered1, "");
        }
        PoolManager::DespawnInstance(heard.items[0]);
        EXPECT_EQ(heard.CountPrefix("EliminationWaveCompleted"), 0);
        if (replace) {
            // lastDespawned would give the bonus its position, so an old item recorded here could
            // misplace the new run's bonus.
            EXPECT_FALSE(s->GetActiveProgress(Kind::CodeTriggered1, "")->lastDespawned);
        }
    }
}

// A code-triggered spawner of one item per run, completing by elimination, after its first frame.
Ref<TriggeredSpawnerV2> OneItemEliminationSpawner(TriggeredWorld& w) {
    // The step is part of the setup, so callers can raise the event straight away.
    const Ref<TriggeredSpawnerV2> s =
        CodeSpawner(w, 1, [](TriggeredWaveSettings& wave) { wave.completeByElimination = true; });
    w.world.Step();
    return s;
}

// The next run often takes the ended run's memory, so a tracker's run address alone does not tell
// them apart: only the new run's item list does.
TEST(TriggeredSpawnerV2Tracking, AnEndedRunsItemDoesNotCountForTheRunStartedAfterIt) {
    TriggeredWorld w;
    const Ref<TriggeredSpawnerV2> s = OneItemEliminationSpawner(w);
    RecordingTriggeredListener& heard = HeardV2(s);
    s->HandleCodeTriggered1();
    ASSERT_EQ(heard.items.size(), 1u);
    s->EndWave(Kind::CodeTriggered1, "");
    s->HandleCodeTriggered1();
    ASSERT_EQ(heard.items.size(), 2u);
    // If the pool had handed out the same object twice, despawning it would hit the new run's item
    // and the test would prove nothing.
    ASSERT_NE(heard.items[0], heard.items[1]);
    PoolManager::DespawnInstance(heard.items[0]);
    EXPECT_EQ(heard.CountPrefix("EliminationWaveCompleted"), 0) << "the old run's item";
    const waves::TriggeredWaveProgress* progress = s->GetActiveProgress(Kind::CodeTriggered1, "");
    ASSERT_NE(progress, nullptr);
    // The new run still lists its own item and holds no last despawned one, so the old report
    // touched neither.
    EXPECT_EQ(progress->spawnedItems.size(), 1u);
    EXPECT_FALSE(progress->lastDespawned);
    PoolManager::DespawnInstance(heard.items[1]);
    EXPECT_EQ(heard.Count("EliminationWaveCompleted CodeTriggered1"), 1);
}

// A start after the previous run's last item went fills the kind's record again: nothing of the
// old run may carry over into the new one.
TEST(TriggeredSpawnerV2Tracking, EachRunAfterTheLastItemWentCompletesAfresh) {
    TriggeredWorld w;
    const Ref<TriggeredSpawnerV2> s = OneItemEliminationSpawner(w);
    RecordingTriggeredListener& heard = HeardV2(s);
    // Three rounds, because leftovers of a completed run would show from the second start on.
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        s->HandleCodeTriggered1();
        ASSERT_EQ(heard.items.size(), static_cast<std::size_t>(run));
        const waves::TriggeredWaveProgress* progress = s->GetActiveProgress(Kind::CodeTriggered1, "");
        ASSERT_NE(progress, nullptr);
        // Finished means that all items have been spawned, not that they are gone; with one item
        // and no duration it is true straight after the start.
        EXPECT_TRUE(progress->finished);
        EXPECT_EQ(progress->spawnedCount, 1);
        EXPECT_EQ(progress->spawnedItems.size(), 1u);
        // Back to negative even though the run before set it, otherwise the new run would look
        // eliminated from the beginning.
        EXPECT_LT(progress->eliminatedTime, 0.0f);
        EXPECT_FALSE(progress->lastDespawned);
        // The new start must not complete by itself, so the count is still that of the earlier
        // rounds: 0, 1, 2.
        EXPECT_EQ(heard.Count("EliminationWaveCompleted CodeTriggered1"), run - 1);
        w.world.Step();
        PoolManager::DespawnInstance(heard.items.back());
        EXPECT_EQ(heard.Count("EliminationWaveCompleted CodeTriggered1"), run);
        // The record can still be read after completion, now with the elimination time set.
        EXPECT_GE(s->GetActiveProgress(Kind::CodeTriggered1, "")->eliminatedTime, 0.0f);
    }
}

TEST(TriggeredSpawnerV2Tracking, ARunOfNoItemsCompletesAtOnceWithItsBonusAtTheSpawner) {
    // With nothing to spawn there will be no despawn report to complete the run, so the start
    // itself has to do it.
    TriggeredWorld w;
    const Ref<TriggeredSpawnerV2> s = CodeSpawner(w, 0, [&](TriggeredWaveSettings& wave) {
        wave.completeByElimination = true;
        wave.bonusEnabled = true;
        wave.bonusPrefab = w.prefab;
    });
    // No last despawned item exists to give a place, so the bonus falls back to the spawner's
    // position, here x = 7.
    s->transform()->SetPosition(Vector3(7.0f, 1.0f, 0.0f));
    w.world.Step();
    s->HandleCodeTriggered1();
    EXPECT_EQ(HeardV2(s).Count("EliminationWaveCompleted CodeTriggered1"), 1);
    ASSERT_EQ(TriggeredWorld::SpawnedBats(), 1);
    EXPECT_NEAR(PoolManager::GetItemState("Bat")->spawned.front()->position().x, 7.0f, 1e-4f);
}

}  // namespace

namespace {

// ---- Stay events, activity and listeners ----

TEST(TriggeredSpawnerV2Stay, StaysStartAfterTheDelayAndTheRetriggerLimitSpacesThem) {
    TriggeredWorld w;
    // Ties physics to frames so that stay events come at a steady rate and the start times below
    // do not drift.
    w.world.LockPhysicsToFrames(true);
    const Ref<TriggeredSpawnerV2> s = AddSpawnerV2("Spawner", [&](TriggeredSpawnerV2& sp) {
        // No items are needed, since the test counts start notices.
        TriggeredWaveSettings& wave = AddWave(sp.triggerStay2DWaves, w.prefab, 0);
        wave.stayDelay = 2.0f;
        wave.retriggerLimitMode = waves::RetriggerLimitMode::Seconds;
        wave.retriggerMinSeconds.literalValue = 0.5f;
    });
    w.world.Spawn("Visitor", [](eng::GameObject& go) {
        go.AddComponent<eng::BoxCollider2D>();
        // Without gravity the visitor stays in contact with the spawner for the whole test.
        go.AddComponent<eng::Rigidbody2D>()->SetGravityScale(0.0f);
    });
    RecordingTriggeredListener& heard = HeardV2(s);
    // The checks fall at about 1.9 s and 2.1 s, on either side of the 2 s stay delay.
    w.world.StepSeconds(1.9);
    EXPECT_EQ(heard.CountPrefix("WaveStart"), 0) << "the stay delay holds";
    w.world.StepSeconds(0.2);
    EXPECT_EQ(heard.Count("WaveStart TriggerStay2D"), 1);
    w.world.StepSeconds(1.0);
    // At about 3.1 s in all there have been starts near 2.0, 2.5 and 3.0 s.
    EXPECT_EQ(heard.Count("WaveStart TriggerStay2D"), 3) << "one start each half second";
}

// An empty set of ranges does not count as all in range: the spawner is treated as inactive and
// its event starts nothing.
TEST(TriggeredSpawnerV2Stay, WhileAllInRangeWithoutRangesNeverStarts) {
    TriggeredWorld w;
    const Ref<TriggeredSpawnerV2> s = CodeSpawner(w, 1);
    // Set after creation, so the mode has to be read when the event arrives.
    s->activeMode = waves::SpawnerActiveMode::WhileAllInRange;
    w.world.Step();
    s->HandleCodeTriggered1();
    EXPECT_FALSE(s->IsWaveActive(Kind::CodeTriggered1, ""));
}

TEST(TriggeredSpawnerV2Stay, EnabledTwiceTheSpawnerAnswersAClickOnce) {
    TriggeredWorld w;
    Ref<eng::Button> button;
    const Ref<TriggeredSpawnerV2> s = AddSpawnerV2("Spawner", [&](TriggeredSpawnerV2& sp) {
        // The button is added in the setup callback, so it is on the object when the spawner
        // begins to listen for clicks.
        button = sp.gameObject()->AddComponent<eng::Button>();
        AddWave(sp.buttonClickedWaves, w.prefab, 1);
    });
    w.world.Step();
    // Disabling has to take the click listener off again, or enabling would leave two and one
    // click would start the wave twice.
    s->SetEnabled(false);
    s->SetEnabled(true);
    button->onClick.Invoke();
    EXPECT_EQ(HeardV2(s).Count("WaveStart ButtonClicked"), 1);
}

// The spawner goes after the first step that releases something, not after the start and not after
// the whole wave.
TEST(TriggeredSpawnerV2Runs, DespawnAfterStepDespawnsTheSpawnerAfterItsFirstDueStep) {
    TriggeredWorld w;
    const Ref<TriggeredSpawnerV2> s = CodeSpawner(w, 3, [](TriggeredWaveSettings& wave) {
        wave.despawnSpawnerAfterStep = true;
        // Three items over 60 s leave 20 s before the first is due, so the start itself releases
        // nothing.
        wave.spawnDuration.literalValue = 60.0f;
    });
    w.world.Step();
    s->HandleCodeTriggered1();
    EXPECT_EQ(HeardV2(s).Count("SpawnerDespawning Spawner"), 0) << "nothing was due yet";
    // The bound is 64 * 25 steps, about 25 s: past the first item at 20 s and short of the second
    // at 40 s.
    ASSERT_TRUE(w.world.StepUntil([&] { return HeardV2(s).items.size() == 1; }, 64 * 25));
    EXPECT_EQ(HeardV2(s).Count("SpawnerDespawning Spawner"), 1);
    // This spawner is not pooled, so the pool manager refuses it.
    w.world.log().Expect(eng::LogType::Error, "is in no pool");
}

}  // namespace

namespace {

TEST(TriggeredSpawnerV2Runs, EndlessRunsStartOverAtTheQuantityLimit) {
    // Nothing is despawned here and the five runs need 3 + 5 + 3 + 5 + 3 = 19 items, so the pool
    // is made large enough to hold them.
    TriggeredWorld w(true, 40);
    const Ref<TriggeredSpawnerV2> s = CodeSpawner(w, 3, [](TriggeredWaveSettings& wave) {
        wave.repeatEnabled = true;
        wave.repeatMode = WaveRepeatMode::Endless;
        wave.repeatQuantityChange.literalValue = 2;
        wave.repeatQuantityMinimum.literalValue = 1;
        wave.repeatQuantityMaximum.literalValue = 6;
        // The quantity grows by 2 per repeat. From 5 it would reach 7, above the maximum of 6, so
        // the run starts over at 3 instead of staying at 6.
        wave.repeatQuantityResetAtLimit = true;
    });
    w.world.Step();
    s->HandleCodeTriggered1();
    std::vector<int> runs{s->GetActiveProgress(Kind::CodeTriggered1, "")->itemsToSpawn};
    RecordingTriggeredListener& heard = HeardV2(s);
    // The frame limit ends the loop if the repeats stop coming; the comparison below then fails on
    // a short list.
    for (int frame = 0; frame < 64 && runs.size() < 5; ++frame) {
        const int repeats = heard.Count("WaveRepeat CodeTriggered1");
        w.world.Step();
        if (heard.Count("WaveRepeat CodeTriggered1") > repeats) {
            // Read in the same frame as the repeat notice, before a further repeat can replace the
            // quantity.
            runs.push_back(s->GetActiveProgress(Kind::CodeTriggered1, "")->itemsToSpawn);
        }
    }
    EXPECT_EQ(runs, (std::vector<int>{3, 5, 3, 5, 3}));
}

// The switch wins over an endless repeat: one run, then the wave is off.
TEST(TriggeredSpawnerV2Runs, DisableAfterFirstRunGivesOneRunAndSwitchesTheWaveOff) {
    TriggeredWorld w;
    const Ref<TriggeredSpawnerV2> s = CodeSpawner(w, 1, [](TriggeredWaveSettings& wave) {
        wave.repeatEnabled = true;
        wave.repeatMode = WaveRepeatMode::Endless;
        wave.disableAfterFirstRun = true;
    });
    w.world.Step();
    s->HandleCodeTriggered1();
    w.world.Step(10);
    EXPECT_EQ(TriggeredWorld::SpawnedBats(), 1);
    // The flag is changed in the wave's own settings, so later events find it disabled until
    // something enables it again.
    EXPECT_FALSE(s->codeTriggered1Waves[0].isEnabled);
}

// The global switch holds back spawning, not starting: a wave begun while it is set stays active
// and releases its item once it is cleared.
TEST(TriggeredSpawnerV2Runs, WhileSpawnersAreOffEventsStartWavesThatSpawnOnlyOnceTheyAreOn) {
    TriggeredWorld w;
    const Ref<TriggeredSpawnerV2> s = CodeSpawner(w, 1);
    w.world.Step();
    LevelSettings::SetSpawnersDisabled(true);
    s->HandleCodeTriggered1();
    EXPECT_TRUE(s->IsWaveActive(Kind::CodeTriggered1, ""));
    // Three frames with the wave active show that the switch is asked in the updates too, not just
    // at the start.
    w.world.Step(3);
    EXPECT_EQ(TriggeredWorld::SpawnedBats(), 0);
    LevelSettings::SetSpawnersDisabled(false);
    w.world.Step(2);
    EXPECT_EQ(TriggeredWorld::SpawnedBats(), 1);
}

// Ending the opposite wave does not depend on a wave of the arriving kind being able to start: the
// Invisible wave is disabled, yet its event stops the Visible one.
TEST(TriggeredSpawnerV2Entries, InvisibleEndsTheVisibleWaveEvenWhenItsOwnGateRefuses) {
    TriggeredWorld w;
    const Ref<TriggeredSpawnerV2> s = AddSpawnerV2("Spawner", [&](TriggeredSpawnerV2& sp) {
        TriggeredWaveSettings& visible = AddWave(sp.visibleWaves, w.prefab, 2);
        // Two items over a minute keep the wave running, so there is something to end.
        visible.spawnDuration.literalValue = 60.0f;
        visible.stopOnOppositeEvent = true;
        AddWave(sp.invisibleWaves, w.prefab, 1).isEnabled = false;
    });
    w.world.Step();
    s->HandleEvent(Kind::Visible, true);
    ASSERT_TRUE(s->IsWaveActive(Kind::Visible, ""));
    s->HandleEvent(Kind::Invisible, true);
    EXPECT_FALSE(s->IsWaveActive(Kind::Visible, ""));
    // The visibility state follows the event as well, although the Invisible wave itself did not
    // start.
    EXPECT_FALSE(s->IsVisible());
    EXPECT_EQ(HeardV2(s).Count("WaveEndedEarly Visible"), 1);
}

}  // namespace

namespace {

// ---- Placement of the items ----

// The item's turn about y from the base rotation, in (-180, 180], whole degrees.
float TurnY(const Ref<Transform>& item) {
    // Angles above 180 become negative, so 350 reads as -10 while 180 stays 180.
    const float y = item->eulerAngles().y;
    // Rounding removes the small errors of the quaternion conversion, so callers can compare the
    // floats exactly.
    return std::round(y > 180.0f ? y - 360.0f : y);
}

// Position and rotation count differently: item i is moved by i increments, but with centring it
// is turned by (i - 2) * 10 degrees for five items, which gives -20 to 20.
TEST(TriggeredSpawnerV2Items, IncrementsGrowWithTheItemNumberAndCenteredTurnsSpreadAroundTheBase) {
    TriggeredWorld w;
    const Ref<TriggeredSpawnerV2> s = CodeSpawner(w, 5, [](TriggeredWaveSettings& wave) {
        wave.incremental = true;
        wave.keepRotationCentered = true;
        wave.rotationIncrementY.literalValue = 10.0f;
        wave.positionIncrementX.literalValue = 1.0f;
        wave.positionIncrementY.literalValue = -2.0f;
    });
    s->transform()->SetPosition(Vector3(3.0f, 0.0f, 0.0f));
    w.world.Step();
    s->HandleCodeTriggered1();
    const std::vector<Ref<Transform>>& items = HeardV2(s).items;
    ASSERT_EQ(items.size(), 5u);
    std::vector<float> turns;
    for (const Ref<Transform>& item : items) turns.push_back(TurnY(item));
    EXPECT_EQ(turns, (std::vector<float>{-20, -10, 0, 10, 20}));
    EXPECT_NEAR((items[0]->position() - Vector3(3.0f, 0.0f, 0.0f)).magnitude(), 0.0f, 1e-4f)
        << "the first item gets no increment";
    // From the spawner at (3, 0, 0), two increments of (1, -2) lead to (5, -4, 0).
    EXPECT_NEAR((items[2]->position() - Vector3(5.0f, -4.0f, 0.0f)).magnitude(), 0.0f, 1e-4f)
        << "the third gets twice the increments";
}

// A code-triggered wave has no event origin, so this rotation mode is refused for it, yet the
// items are still spawned.
TEST(TriggeredSpawnerV2Items, FacingTheEventOriginOutsideACustomEventWaveIsAnErrorPerItem) {
    TriggeredWorld w;
    const Ref<TriggeredSpawnerV2> s = CodeSpawner(w, 3, [](TriggeredWaveSettings& wave) {
        wave.rotationMode = waves::TriggeredRotationMode::FaceEventOrigin;
        wave.eventOriginEuler = Vector3(0.0f, 90.0f, 0.0f);
    });
    // Neither this 45 degree turn nor the 90 degrees stored on the wave may show up in the items,
    // which stay at 0.
    s->transform()->SetRotation(eng::Quaternion::Euler(0.0f, 45.0f, 0.0f));
    w.world.Step();
    s->HandleCodeTriggered1();
    ASSERT_EQ(HeardV2(s).items.size(), 3u);
    for (const Ref<Transform>& item : HeardV2(s).items) EXPECT_EQ(TurnY(item), 0.0f);
    // The error is logged for each of the three items, not once for the wave.
    w.world.log().Expect(eng::LogType::Error, "only a custom-event wave can face the event origin", 3);
}

TEST(TriggeredSpawnerV2Items, ItemsSpawnedOutsideThePoolHaveNoParentAndAreTracked) {
    TriggeredWorld w;
    const Ref<TriggeredSpawnerV2> s =
        CodeSpawner(w, 2, [](TriggeredWaveSettings& wave) { wave.completeByElimination = true; });
    // Set after setup, so it must be read when the items are spawned.
    s->spawnOutsidePool = true;
    w.world.Step();
    s->HandleCodeTriggered1();
    RecordingTriggeredListener& heard = HeardV2(s);
    ASSERT_EQ(heard.items.size(), 2u);
    EXPECT_NE(heard.items[0], heard.items[1]);
    for (const Ref<Transform>& item : heard.items) {
        // Outside the pool the items hang under no object at all, not under the spawner either.
        EXPECT_FALSE(item->parent());
        const auto tracker = item->gameObject()->GetComponent<waves::TriggeredSpawnedTracker>();
        ASSERT_TRUE(tracker);
        EXPECT_EQ(tracker->Spawner(), s);
    }
    // These items are despawned through PoolManager like pooled ones, and their reports still
    // complete the run after the second.
    PoolManager::DespawnInstance(heard.items[0]);
    EXPECT_EQ(heard.CountPrefix("EliminationWaveCompleted"), 0);
    PoolManager::DespawnInstance(heard.items[1]);
    EXPECT_EQ(heard.Count("EliminationWaveCompleted CodeTriggered1"), 1);
}

// ---- Trigger enter times ----

TEST(TriggeredSpawnerV2Stay, AnExitEmptiesOnlyItsOwnEnterTime) {
    struct Case {
        const char* name;
        bool exit3D;
        bool exit2D;
        float stayDelay;
        bool starts;
    };
    // Real time moves on by 1.5 s between enter and stay. That satisfies the 1 s delay if the 2D
    // enter time is kept; once a 2D exit has emptied it the elapsed time is 0, which passes a
    // delay of 0 but not one of 1.
    const Case cases[] = {
        {"no exit: the delay has passed", false, false, 1.0f, true},
        {"a 3D exit leaves the 2D enter time", true, false, 1.0f, true},
        {"after the 2D exit nothing has elapsed", false, true, 1.0f, false},
        {"after the 2D exit a stay without delay still starts", false, true, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TriggeredWorld w;
        const Ref<TriggeredSpawnerV2> s = AddSpawnerV2("Spawner", [&](TriggeredSpawnerV2& sp) {
            AddWave(sp.triggerStay2DWaves, w.prefab, 0).stayDelay = c.stayDelay;
        });
        // Far away: only the calls below reach the spawner.
        const auto away = [](eng::GameObject& go) {
            // Keeps the colliders clear of the spawner, so physics raises no trigger calls of its
            // own.
            go.transform()->SetPosition(Vector3(100.0f, 0.0f, 0.0f));
        };
        const Ref<eng::Collider2D> visitor2D =
            w.world.Spawn("Visitor2D", away)->AddComponent<eng::BoxCollider2D>();
        const Ref<eng::Collider> visitor3D =
            w.world.Spawn("Visitor3D", away)->AddComponent<eng::BoxCollider>();
        w.world.Step();
        // The trigger messages are called by hand through the MonoBehaviour base, in place of the
        // physics.
        eng::MonoBehaviour& receiver = *s;
        receiver.OnTriggerEnter2D(visitor2D);
        // Real time moves without a frame being run, so the stay delay is measured against the
        // real clock.
        w.world.AdvanceRealTime(1.5);
        // 2D and 3D contacts keep separate enter times, so a 3D exit must not empty the one set
        // above.
        if (c.exit3D) receiver.OnTriggerExit(visitor3D);
        if (c.exit2D) receiver.OnTriggerExit2D(visitor2D);
        receiver.OnTriggerStay2D(visitor2D);
        EXPECT_EQ(HeardV2(s).Count("WaveStart TriggerStay2D"), c.starts ? 1 : 0);
    }
}

// ---- Tracking ----

TEST(TriggeredSpawnerV2Tracking, AReportAfterAResetChangesNothing) {
    TriggeredWorld w;
    const Ref<TriggeredSpawnerV2> s = CodeSpawner(w, 1, [&](TriggeredWaveSettings& wave) {
        wave.completeByElimination = true;
        wave.bonusEnabled = true;
        wave.bonusPrefab = w.prefab;
    });
    w.world.Step();
    s->HandleCodeTriggered1();
    ASSERT_EQ(HeardV2(s).items.size(), 1u);
    // The reset drops the run while its item is still out, so the despawn below reports to a
    // spawner that no longer knows the run.
    s->ResetRunState();
    PoolManager::DespawnInstance(HeardV2(s).items[0]);
    EXPECT_EQ(HeardV2(s).CountPrefix("EliminationWaveCompleted"), 0);
    // The wave's item has gone back, so a bonus given by mistake would show here as a live bat.
    EXPECT_EQ(TriggeredWorld::SpawnedBats(), 0) << "no bonus";
}

// ---- Events passed on to child spawners ----

TEST(TriggeredSpawnerV2Children, AChildTakesWhatItsModesAllowFromItsParent) {
    struct Case {
        const char* name;
        Kind kind;
        InterfaceEventMode parentUi;
        EventSourceMode childSource;
        InterfaceEventMode childUi;
        bool childStarts;
    };
    // Parent and child have a wave of the same kind, and the parent's interface mode is chosen so
    // that it accepts the event. The result therefore depends on the child's modes alone.
    const Case cases[] = {
        {"a trigger enter", Kind::TriggerEnter2D, InterfaceEventMode::EventSystem,
         EventSourceMode::FromParentOnly, InterfaceEventMode::EventSystem, true},
        {"code", Kind::CodeTriggered1, InterfaceEventMode::EventSystem, EventSourceMode::FromParentOnly,
         InterfaceEventMode::EventSystem, true},
        {"the slider", Kind::SliderChanged, InterfaceEventMode::EventSystem, EventSourceMode::FromParentOnly,
         InterfaceEventMode::EventSystem, true},
        {"the button counts as the child's own", Kind::ButtonClicked, InterfaceEventMode::EventSystem,
         EventSourceMode::FromParentOnly, InterfaceEventMode::EventSystem, false},
        {"a relay kind counts as the child's own", Kind::Submit, InterfaceEventMode::EventSystem,
         EventSourceMode::FromParentOnly, InterfaceEventMode::EventSystem, false},
        {"a legacy child ignores relay kinds", Kind::PointerUp, InterfaceEventMode::EventSystem,
         EventSourceMode::FromParentOnly, InterfaceEventMode::Legacy, false},
        {"an event-system child ignores mouse over", Kind::MouseOver, InterfaceEventMode::Legacy,
         EventSourceMode::FromParentOnly, InterfaceEventMode::EventSystem, false},
        {"a legacy child takes mouse over", Kind::MouseOver, InterfaceEventMode::Legacy,
         EventSourceMode::FromParentOnly, InterfaceEventMode::Legacy, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TriggeredWorld w;
        const Ref<TriggeredSpawnerV2> parent = AddSpawnerV2("Parent", [&](TriggeredSpawnerV2& sp) {
            sp.interfaceEventMode = c.parentUi;
            AddWave(*sp.WavesOf(c.kind), w.prefab, 1);
        });
        const Ref<TriggeredSpawnerV2> child = AddSpawnerV2(
            "Child",
            [&](TriggeredSpawnerV2& sp) {
                sp.eventSourceMode = c.childSource;
                sp.interfaceEventMode = c.childUi;
                AddWave(*sp.WavesOf(c.kind), w.prefab, 1);
            },
            parent->transform());
        // The parent collects its listening children in the reset. The child was added after the
        // parent's setup, so it would be missed without this call.
        parent->ResetRunState();
        w.world.Step();
        parent->HandleEvent(c.kind, true);
        ASSERT_TRUE(parent->IsWaveActive(c.kind, "")) << "the parent starts and passes the event on";
        // The child is told about every passed-on event, even in the cases where its modes then
        // refuse to start a wave.
        EXPECT_EQ(HeardV2(child).Count("PropagatedEventReceived " + waves::ToString(c.kind) + " Parent"), 1);
        EXPECT_EQ(child->IsWaveActive(c.kind, ""), c.childStarts);
    }
}

// Three spawners must show that children are picked by mode at the time of the reset, one level
// deep, and that passing on can be switched off.
TEST(TriggeredSpawnerV2Children, OnlyDirectParentOnlyChildrenAtTheResetHearTheParent) {
    TriggeredWorld w;
    const Ref<TriggeredSpawnerV2> parent =
        AddSpawnerV2("Parent", [&](TriggeredSpawnerV2& sp) { AddWave(sp.codeTriggered1Waves, w.prefab); });
    const auto add = [&](const char* name, Ref<Transform> under, EventSourceMode mode) {
        return AddSpawnerV2(
            name,
            [&](TriggeredSpawnerV2& sp) {
                sp.eventSourceMode = mode;
                AddWave(sp.codeTriggered1Waves, w.prefab);
            },
            under);
    };
    // Of the parent's two direct children, this one is parent-only when the reset runs and is
    // therefore collected.
    const Ref<TriggeredSpawnerV2> child = add("Child", parent->transform(), EventSourceMode::FromParentOnly);
    const Ref<TriggeredSpawnerV2> own = add("Own", parent->transform(), EventSourceMode::OwnEvents);
    const Ref<TriggeredSpawnerV2> grandchild =
        add("Grandchild", child->transform(), EventSourceMode::FromParentOnly);
    // The child still answers its parent but does not hand the event down, so the grandchild stays
    // idle.
    child->propagateToChildren = false;
    parent->ResetRunState();
    own->eventSourceMode = EventSourceMode::FromParentOnly;  // after the reset: not collected
    w.world.Step();
    parent->HandleCodeTriggered1();
    EXPECT_TRUE(child->IsWaveActive(Kind::CodeTriggered1, ""));
    EXPECT_FALSE(own->IsWaveActive(Kind::CodeTriggered1, ""));
    EXPECT_FALSE(grandchild->IsWaveActive(Kind::CodeTriggered1, ""));
    // The closing 1 in the notice matches the one collected child; "Own" and the grandchild are
    // not counted.
    EXPECT_EQ(HeardV2(parent).Count("PropagatingEventToChildren CodeTriggered1 Parent 1"), 1);
}

}  // namespace

namespace {

// Ending is passed down even if the parent has no run of its own: the parent sends no early-end
// notice but still tells its children.
TEST(TriggeredSpawnerV2Children, EndingAWaveTheParentDoesNotRunStillEndsTheChildrens) {
    TriggeredWorld w;
    const Ref<TriggeredSpawnerV2> parent =
        AddSpawnerV2("Parent", [&](TriggeredSpawnerV2& sp) { AddWave(sp.codeTriggered1Waves, w.prefab); });
    const Ref<TriggeredSpawnerV2> child = AddSpawnerV2(
        "Child",
        [&](TriggeredSpawnerV2& sp) {
            sp.eventSourceMode = EventSourceMode::FromParentOnly;
            // Two items over a minute keep the child's wave unfinished, so that the parent's call
            // has something to end.
            AddWave(sp.codeTriggered1Waves, w.prefab).spawnDuration.literalValue = 60.0f;
            sp.codeTriggered1Waves[0].minimumQuantity.literalValue = 2;
            sp.codeTriggered1Waves[0].maximumQuantity.literalValue = 2;
        },
        parent->transform());
    parent->ResetRunState();
    w.world.Step();
    // Starts the child alone. Its parent-only mode accepts a direct code trigger, so the parent
    // stays without a run.
    child->HandleCodeTriggered1();
    ASSERT_TRUE(child->IsWaveActive(Kind::CodeTriggered1, ""));
    parent->EndWave(Kind::CodeTriggered1, "");
    EXPECT_EQ(HeardV2(parent).CountPrefix("WaveEndedEarly"), 0);
    // The empty quotes hold the event name, which is empty for a code-triggered wave.
    EXPECT_EQ(HeardV2(parent).Count("PropagatingWaveEndToChildren CodeTriggered1 '' Parent 1"), 1);
    EXPECT_FALSE(child->IsWaveActive(Kind::CodeTriggered1, ""));
    EXPECT_EQ(HeardV2(child).Count("WaveEndedEarly CodeTriggered1"), 1);
}

// In each pair the first kind, on starting, ends the wave of the second. The relation is not
// symmetric: Spawned ends Invisible, and Despawned ends Visible.
TEST(TriggeredSpawnerV2Entries, AStartingKindEndsItsOppositesWave) {
    const std::pair<Kind, Kind> cases[] = {
        {Kind::Enabled, Kind::Disabled},  {Kind::Disabled, Kind::Enabled},  {Kind::Visible, Kind::Invisible},
        {Kind::Spawned, Kind::Invisible}, {Kind::Despawned, Kind::Visible},
    };
    for (const auto& [kind, ended] : cases) {
        SCOPED_TRACE(waves::ToString(kind));
        TriggeredWorld w;
        const Ref<TriggeredSpawnerV2> s = AddSpawnerV2("Spawner", [&](TriggeredSpawnerV2& sp) {
            AddWave(*sp.WavesOf(kind), w.prefab);
            // The wave to be ended is kept busy with two items over a minute, so its end counts as
            // an early one.
            AddWave(*sp.WavesOf(ended), w.prefab).spawnDuration.literalValue = 60.0f;
            sp.WavesOf(ended)->front().minimumQuantity.literalValue = 2;
            sp.WavesOf(ended)->front().maximumQuantity.literalValue = 2;
        });
        w.world.Step();
        s->HandleEvent(ended, true);
        ASSERT_TRUE(s->IsWaveActive(ended, ""));
        s->HandleEvent(kind, true);
        EXPECT_TRUE(s->IsWaveActive(kind, ""));
        EXPECT_FALSE(s->IsWaveActive(ended, ""));
        EXPECT_EQ(HeardV2(s).Count("WaveEndedEarly " + waves::ToString(ended)), 1);
    }
}

// When the arriving enter or exit has no wave of its own, no filter of its own can judge the
// visitor. The tag filter of the running opposite wave decides instead whether that wave ends.
TEST(TriggeredSpawnerV2Stay, AnEnterOrExitWithoutItsOwnWaveUsesThePairedWavesFilter) {
    struct Case {
        const char* name;
        bool enterEndsExit;  // else the exit ends the enter wave
        const char* visitorTag;
        bool ends;
    };
    const Case cases[] = {
        {"an enter by a matching object ends the exit wave", true, "Player", true},
        {"an enter by another object does not", true, "Untagged", false},
        {"an exit by a matching object ends the enter wave", false, "Player", true},
        {"an exit by another object does not", false, "Untagged", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TriggeredWorld w;
        // This is the sole wave the spawner gets, so the event raised below always arrives without
        // a wave of its own kind.
        const Kind running = c.enterEndsExit ? Kind::TriggerExit2D : Kind::TriggerEnter2D;
        const Ref<TriggeredSpawnerV2> s = AddSpawnerV2("Spawner", [&](TriggeredSpawnerV2& sp) {
            TriggeredWaveSettings& wave = AddWave(*sp.WavesOf(running), w.prefab, 2);
            wave.spawnDuration.literalValue = 60.0f;
            wave.stopOnOppositeEvent = true;
            wave.useTagFilter = true;
            wave.tagFilter = {"Player"};
        });
        const Ref<eng::GameObject> visitor = w.world.Spawn(
            "Visitor", [](eng::GameObject& go) { go.transform()->SetPosition(Vector3(100.0f, 0.0f, 0.0f)); });
        visitor->SetTag(c.visitorTag);
        const Ref<eng::Collider2D> collider = visitor->AddComponent<eng::BoxCollider2D>();
        w.world.Step();
        // Started directly with no collider, so the tag filter plays no part until the visitor's
        // event.
        s->HandleEvent(running, true);
        ASSERT_TRUE(s->IsWaveActive(running, ""));
        eng::MonoBehaviour& receiver = *s;
        if (c.enterEndsExit) {
            receiver.OnTriggerEnter2D(collider);
        } else {
            receiver.OnTriggerExit2D(collider);
        }
        // The wave must still run after an object with another tag, and be gone after one tagged
        // "Player".
        EXPECT_EQ(s->IsWaveActive(running, ""), !c.ends);
    }
}

}  // namespace
