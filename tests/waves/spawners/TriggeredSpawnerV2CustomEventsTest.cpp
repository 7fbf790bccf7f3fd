/*
 * Checks how a TriggeredSpawnerV2 answers named custom events, whether fired through LevelSettings
 * to the registered receivers or handed straight to ReceiveEvent. A matching event records the
 * turn toward its origin on the wave, then starts a run kept under the event's name if the
 * spawner's gate allows it, and items appear in a later world step. The listener from HeardV2 logs
 * notices as text and collects spawned items, so the tests compare strings, counts and item order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "tests/waves/spawners/TriggeredV2Fixture.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/PoolManager.h"
#include "waves/spawners/TriggeredSpawnedTracker.h"
#include "waves/spawners/TriggeredSpawnerV2.h"

namespace {

using eng::GameObject;
using eng::LogType;
using eng::Ref;
using eng::Transform;
using eng::Vector3;
using waves::EventSourceMode;
using waves::LevelSettings;
using waves::PoolManager;
using waves::TriggeredEventType;
using waves::TriggeredRotationMode;
using waves::TriggeredSpawnerV2;
using waves::TriggeredWaveSettings;
using namespace waves::test;
using Kind = TriggeredEventType;

// The returned reference points into the customEventWaves vector, so finish with it before adding
// another wave, which may move the elements.
TriggeredWaveSettings& AddEventWave(TriggeredWorld& w, TriggeredSpawnerV2& s, const char* name) {
    TriggeredWaveSettings& wave = AddWave(s.customEventWaves, w.prefab);
    wave.isCustomEventWave = true;
    wave.listenToCustomEvent = true;
    wave.customEventName = name;
    // With the height ignored the recorded turn is a pure yaw: an origin at (10, 5, 0) gives (0,
    // 90, 0), with no upward tilt.
    wave.ignoreOriginY = true;
    wave.rotationMode = TriggeredRotationMode::FaceEventOrigin;
    return wave;
}

Ref<GameObject> OriginAt(TriggeredWorld& w, const Vector3& position) {
    return w.world.Spawn("Origin", [&](GameObject& go) { go.transform()->SetPosition(position); });
}

// Both waves listen to the same name, so one event reaches each of them. The loop covers a spawner
// that stays turned toward the origin and one that turns back.
TEST(TriggeredSpawnerV2CustomEvents, EveryListeningWaveTurnsTowardTheOriginAndStartsForTheNextUpdate) {
    for (const bool keepFacing : {false, true}) {
        SCOPED_TRACE(keepFacing ? "keeps facing" : "turns back");
        TriggeredWorld w;
        const Ref<TriggeredSpawnerV2> s = AddSpawnerV2("Spawner", [&](TriggeredSpawnerV2& sp) {
            for (int i = 0; i < 2; ++i) AddEventWave(w, sp, "Boom").keepFacingEventOrigin = keepFacing;
        });
        w.world.Step();
        // Seen from the unmoved spawner the origin lies along +x, which is a yaw of 90 degrees.
        LevelSettings::FireNamedCustomEvent("Boom", OriginAt(w, Vector3(10, 5, 0))->transform());

        RecordingTriggeredListener& heard = HeardV2(s);
        EXPECT_EQ(heard.Count("CustomEventReceived Boom (10, 5, 0)"), 2);
        for (const TriggeredWaveSettings& wave : s->customEventWaves) {
            EXPECT_NEAR(wave.eventOriginEuler.x, 0.0f, 1e-3f);
            EXPECT_NEAR(wave.eventOriginEuler.y, 90.0f, 1e-3f);
            EXPECT_NEAR(wave.eventOriginEuler.z, 0.0f, 1e-3f);
        }
        // Just the spawner's own rotation depends on keepFacingEventOrigin; the angle stored on
        // the waves is 90 in both passes.
        EXPECT_NEAR(s->transform()->eulerAngles().y, keepFacing ? 90.0f : 0.0f, 1e-3f);
        EXPECT_TRUE(s->IsWaveActive(Kind::CustomEvent, "Boom"));
        EXPECT_EQ(heard.CountPrefix("WaveStart"), 0) << "custom-event waves send no start notice";
        EXPECT_TRUE(heard.items.empty()) << "no spawn step in the delivery";

        w.world.Step();
        // One run per event name: the second wave's start replaced the first one's.
        ASSERT_EQ(heard.items.size(), 1u);
        // Items face the origin even when the spawner has turned back to 0, because their rotation
        // comes from the wave's recorded angle.
        for (const Ref<Transform>& item : heard.items) EXPECT_NEAR(item->eulerAngles().y, 90.0f, 1e-3f);

        // The count stays at the two notices from "Boom", so a name that differs in case reaches
        // no wave.
        s->ReceiveEvent("boom", Vector3::zero());
        EXPECT_EQ(heard.CountPrefix("CustomEventReceived"), 2) << "names match exactly";
        EXPECT_TRUE(s->ListensToEvent("Boom"));
        EXPECT_FALSE(s->ListensToEvent("boom"));
    }
}

// Runs of different event names live side by side: "Hit" spawns one item and "Boom" two, and an
// item's report has to find its own run by that name.
TEST(TriggeredSpawnerV2CustomEvents, ItemsReportToTheirEventRunWhichCompletesByEliminationOnce) {
    TriggeredWorld w;
    const Ref<TriggeredSpawnerV2> s = AddSpawnerV2("Spawner", [&](TriggeredSpawnerV2& sp) {
        TriggeredWaveSettings& boom = AddEventWave(w, sp, "Boom");
        // Equal minimum and maximum make the quantity exactly 2.
        boom.minimumQuantity.literalValue = 2;
        boom.maximumQuantity.literalValue = 2;
        boom.completeByElimination = true;
        AddEventWave(w, sp, "Hit").completeByElimination = true;
    });
    w.world.Step();
    s->ReceiveEvent("Hit", Vector3::zero());
    s->ReceiveEvent("Boom", Vector3::zero());
    w.world.Step();
    RecordingTriggeredListener& heard = HeardV2(s);
    ASSERT_EQ(heard.items.size(), 3u);
    // The "Hit" run spawned first; the "Boom" run's two items carry its name back in their reports.
    PoolManager::DespawnInstance(heard.items[1]);
    EXPECT_EQ(heard.CountPrefix("EliminationWaveCompleted"), 0) << "an item of the run is left";
    PoolManager::DespawnInstance(heard.items[2]);
    EXPECT_EQ(heard.Count("EliminationWaveCompleted CustomEvent"), 1);
    // A negative eliminatedTime marks a run that is not eliminated yet; completion sets it to zero
    // or more. Here "Boom" is done and "Hit" still waits for items[0].
    EXPECT_GE(s->GetActiveProgress(Kind::CustomEvent, "Boom")->eliminatedTime, 0.0f);
    EXPECT_LT(s->GetActiveProgress(Kind::CustomEvent, "Hit")->eliminatedTime, 0.0f);
    for (const Ref<Transform>& item : heard.items) {
        const Ref<waves::TriggeredSpawnedTracker> tracker =
            item->gameObject()->GetComponent<waves::TriggeredSpawnedTracker>();
        ASSERT_TRUE(tracker);
        // Items 1 and 2 have been despawned, so their trackers hold no spawner, while item 0 is
        // still out and keeps its link.
        EXPECT_EQ(static_cast<bool>(tracker->Spawner()), item == heard.items[0])
            << "a report clears the tracker";
    }
    PoolManager::DespawnInstance(heard.items[0]);
    EXPECT_EQ(heard.Count("EliminationWaveCompleted CustomEvent"), 2) << "the \"Hit\" run";
}

// The turn toward the origin is handled before the gate is asked, so a spawner set to NoEvents
// still updates eventOriginEuler.
TEST(TriggeredSpawnerV2CustomEvents, ARefusingGateStillRecordsTheOriginButStartsNothing) {
    TriggeredWorld w;
    const Ref<TriggeredSpawnerV2> s = AddSpawnerV2("Spawner", [&](TriggeredSpawnerV2& sp) {
        sp.eventSourceMode = EventSourceMode::NoEvents;
        AddEventWave(w, sp, "Boom");
    });
    w.world.Step();
    s->ReceiveEvent("Boom", Vector3(10, 5, 0));
    EXPECT_NEAR(s->customEventWaves[0].eventOriginEuler.y, 90.0f, 1e-3f);
    EXPECT_FALSE(s->IsWaveActive(Kind::CustomEvent, "Boom"));
    // The step matters because a started run would spawn here and not during the delivery; without
    // it the zero count would prove nothing.
    w.world.Step();
    EXPECT_EQ(TriggeredWorld::SpawnedBats(), 0);
}

// Having an enabled spawner is not enough to be a receiver: "Plain" has a code-triggered wave and
// must stay out of the list.
TEST(TriggeredSpawnerV2CustomEvents, RegistrationFollowsEnablingAndOnlyConcernsCustomEventWaves) {
    TriggeredWorld w;
    const Ref<TriggeredSpawnerV2> plain =
        AddSpawnerV2("Plain", [&](TriggeredSpawnerV2& sp) { AddWave(sp.codeTriggered1Waves, w.prefab); });
    const Ref<TriggeredSpawnerV2> listening = AddSpawnerV2("Listening", [&](TriggeredSpawnerV2& sp) {
        AddEventWave(w, sp, "Boom");
        AddEventWave(w, sp, "Nope");
    });
    w.world.Step(2);
    std::vector<Ref<Transform>> receivers = LevelSettings::GetReceiverTransforms("Boom");
    ASSERT_EQ(receivers.size(), 1u);
    EXPECT_EQ(receivers[0].Get(), listening->transform().Get());
    // The undefined name is reported once although two frames have run, and it does not stop the
    // same spawner from registering for "Boom".
    w.world.log().Expect(LogType::Error,
                         "'Listening': a wave listens to custom event 'Nope', which is not defined", 1);

    // Deactivating removes the receiver at once, with no step in between, so the event fired next
    // has nobody to reach.
    listening->gameObject()->SetActive(false);
    EXPECT_TRUE(LevelSettings::GetReceiverTransforms("Boom").empty());
    LevelSettings::FireNamedCustomEvent("Boom", plain->transform());
    EXPECT_EQ(HeardV2(listening).CountPrefix("CustomEventReceived"), 0);

    listening->gameObject()->SetActive(true);
    w.world.Step();
    receivers = LevelSettings::GetReceiverTransforms("Boom");
    ASSERT_EQ(receivers.size(), 1u);
    LevelSettings::FireNamedCustomEvent("Boom", plain->transform());
    // A count of 1 shows that the event fired while inactive was not kept for later and that
    // enabling again did not register the spawner twice.
    EXPECT_EQ(HeardV2(listening).CountPrefix("CustomEventReceived"), 1);
}

}  // namespace
