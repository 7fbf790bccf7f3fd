/*
 * Checks what a triggered spawner does with an event after it arrives: filtering visitors, passing
 * starts and ends to children, answering custom events and ending runs. Most tests set up a
 * TriggeredWorld, give a wave a long spawn duration so that its run stays open, raise events and
 * then look at the run and the recorded lines. Runs are kept per event kind, while custom event
 * runs form a list told apart by name. The last tests cover the pool and wave queries and the
 * preview that places copies in the editor.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vector3.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics3d/Colliders.h"
#include "tests/waves/spawners/TriggeredFixture.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/PoolManager.h"
#include "waves/core/SpawnerPreviewMarker.h"
#include "waves/spawners/TriggeredSpawner.h"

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
using waves::TriggeredSpawner;
using waves::TriggeredWaveSettings;
using waves::WaveSpawnSource;
using namespace waves::test;
using Kind = TriggeredEventType;

// ---- The physics filter ----

// A dynamic body with a solid box that drifts nowhere, on `layer`, overlapping the spawner.
Ref<GameObject> Visitor(TriggeredWorld& w, const std::string& name, int layer) {
    return w.world.Spawn(name, [&](GameObject& go) {
        go.SetLayer(layer);
        go.AddComponent<eng::BoxCollider2D>();
        go.AddComponent<eng::Rigidbody2D>()->SetGravityScale(0.0f);
    });
}

TEST(TriggeredSpawnerFilters, ADisabledEnterWaveUsesTheStoppingExitWavesFilter) {
    TriggeredWorld w;
    const Ref<TriggeredSpawner> s = w.AddSpawner("Spawner", [&](TriggeredSpawner& spawner) {
        // The enter wave stays off and the exit wave is the one set up. An entering object is then
        // judged by the exit wave's filter, because entering is what would stop that wave.
        Enable(spawner.triggerExit2DWave, w.prefab, 2);
        // Far longer than the six steps of this test, which last about 0.09 seconds, so the run
        // cannot finish by itself.
        spawner.triggerExit2DWave.spawnDuration.literalValue = 60.0f;
        spawner.triggerExit2DWave.stopOnOppositeEvent = true;
        spawner.triggerExit2DWave.useLayerFilter = true;
        spawner.triggerExit2DWave.layerFilter = {8};
    });
    // Starts the exit run directly, without an object that has to enter and leave first.
    s->HandleEvent(Kind::TriggerExit2D, true);
    ASSERT_NE(s->ProgressOf(Kind::TriggerExit2D), nullptr);

    Visitor(w, "Outsider", 0);
    // Gives the physics a few steps to notice the overlap and report the entry.
    w.world.Step(3);
    EXPECT_NE(s->ProgressOf(Kind::TriggerExit2D), nullptr) << "layer 0 is not in the filter";

    // The Outsider is still in place, so the only new thing is an object on the listed layer 8.
    Visitor(w, "Insider", 8);
    w.world.Step(3);
    EXPECT_EQ(s->ProgressOf(Kind::TriggerExit2D), nullptr);
    EXPECT_EQ(TriggeredWorld::Heard(s).Count("WaveEndedEarly TriggerExit2D"), 1);
}

TEST(TriggeredSpawnerFilters, TagAndLayerFiltersBothHaveToPass) {
    eng::test::TestWorld world;
    TriggeredWaveSettings wave;
    const Ref<GameObject> other = GameObject::Create("Other");
    other->SetLayer(3);
    other->SetTag("Enemy");
    EXPECT_TRUE(TriggeredSpawner::PassesPhysicsFilter(wave, other)) << "no filters on";
    wave.useLayerFilter = true;
    wave.layerFilter = {3};
    wave.useTagFilter = true;
    // Layer 3 passes here, so the refusal comes from the tag alone: "Enemy" is not in the default
    // list.
    EXPECT_FALSE(TriggeredSpawner::PassesPhysicsFilter(wave, other)) << "the default tag filter is Untagged";
    // One matching entry is enough; "Player" does not match and does no harm.
    wave.tagFilter = {"Player", "Enemy"};
    EXPECT_TRUE(TriggeredSpawner::PassesPhysicsFilter(wave, other));
    // Now the tag still passes and the layer fails, the reverse of the earlier refusal. Neither
    // filter can make up for the other.
    wave.layerFilter = {0};
    EXPECT_FALSE(TriggeredSpawner::PassesPhysicsFilter(wave, other));
}

// ---- Passing on ----

TEST(TriggeredSpawnerPropagation, EventsAndEndsReachOnlyFromParentChildrenUntilTheNextReset) {
    TriggeredWorld w;
    const Ref<TriggeredSpawner> parent = w.AddSpawner("Parent", [&](TriggeredSpawner& s) {
        Enable(s.codeTriggered2Wave, w.prefab, 3);
        // Three items over sixty seconds keep the runs open, so that ending the parent's wave
        // finds something to end in the child as well.
        s.codeTriggered2Wave.spawnDuration.literalValue = 60.0f;
    });
    const auto child = [&](const std::string& name, EventSourceMode mode) {
        return w.AddSpawner(
            name,
            [&](TriggeredSpawner& s) {
                s.eventSourceMode = mode;
                Enable(s.codeTriggered2Wave, w.prefab, 3);
                s.codeTriggered2Wave.spawnDuration.literalValue = 60.0f;
            },
            parent->transform());
    };
    const Ref<TriggeredSpawner> follower = child("Follower", EventSourceMode::FromParentOnly);
    const Ref<TriggeredSpawner> independent = child("Independent", EventSourceMode::OwnEvents);
    parent->ResetRunState();  // collects the children made after it woke

    parent->HandleCodeTriggered2();
    // The count is 1 although there are two children, since Independent listens to its own events
    // and was not collected.
    EXPECT_EQ(TriggeredWorld::Heard(parent).Count("PropagatingEventToChildren CodeTriggered2 Parent 1"), 1);
    EXPECT_EQ(TriggeredWorld::Heard(follower).Count("PropagatedEventReceived CodeTriggered2 Parent"), 1);
    ASSERT_NE(follower->ProgressOf(Kind::CodeTriggered2), nullptr);
    EXPECT_EQ(TriggeredWorld::Heard(independent).CountPrefix("PropagatedEventReceived"), 0);

    // The name is empty because it serves to pick a custom event run; the kind is enough to find
    // this one. Ending the parent's run also ends the follower's.
    parent->EndWave(Kind::CodeTriggered2, "");
    EXPECT_EQ(TriggeredWorld::Heard(parent).Count("PropagatingWaveEndToChildren CodeTriggered2 '' Parent 1"),
              1);
    EXPECT_EQ(TriggeredWorld::Heard(follower).Count("WaveEndedEarly CodeTriggered2"), 1);
    EXPECT_EQ(follower->ProgressOf(Kind::CodeTriggered2), nullptr);

    // Changes the mode after the collection, so the parent's stored list no longer matches the
    // modes of its children.
    independent->eventSourceMode = EventSourceMode::FromParentOnly;
    parent->HandleCodeTriggered2();
    EXPECT_EQ(TriggeredWorld::Heard(independent).CountPrefix("PropagatedEventReceived"), 0)
        << "the children were collected at the last reset";
    // The spawned notice resets the run state just as ResetRunState does, and with it the list of
    // children. Now both children qualify and the number passed on rises from 1 to 2.
    parent->gameObject()->SendMessage(PoolManager::SpawnedMessage);
    parent->HandleCodeTriggered2();
    EXPECT_EQ(TriggeredWorld::Heard(independent).Count("PropagatedEventReceived CodeTriggered2 Parent"), 1);
    EXPECT_EQ(TriggeredWorld::Heard(parent).Count("PropagatingEventToChildren CodeTriggered2 Parent 2"), 1);
}

// ---- Custom events ----

TEST(TriggeredSpawnerCustomEvents, AnEventTurnsTheWaveTowardItsOriginAndStartsItForTheNextUpdate) {
    for (const bool keepFacing : {false, true}) {
        SCOPED_TRACE(keepFacing ? "keeps facing" : "turns back");
        TriggeredWorld w;
        const Ref<TriggeredSpawner> s = w.AddSpawner("Spawner", [&](TriggeredSpawner& spawner) {
            TriggeredWaveSettings wave;
            Enable(wave, w.prefab);
            wave.isCustomEventWave = true;
            wave.listenToCustomEvent = true;
            wave.customEventName = "Boom";
            // The origin is at (10, 5, 0) and the spawner at zero. Without its height the
            // direction is (10, 0, 0), straight along x, which is a turn of 90 degrees about y.
            // With the height kept, x would show a tilt of about 26.6 degrees as well.
            wave.ignoreOriginY = true;
            wave.keepFacingEventOrigin = keepFacing;
            wave.rotationMode = TriggeredRotationMode::FaceEventOrigin;
            // Stored as a copy, so later changes are read from the spawner's customEventWaves and
            // not from this local.
            spawner.customEventWaves.push_back(wave);
        });
        w.world.Step();
        const Ref<GameObject> origin =
            w.world.Spawn("Origin", [](GameObject& go) { go.transform()->SetPosition(Vector3(10, 5, 0)); });
        // Goes through the level settings, so the spawner has to be registered as a receiver of
        // "Boom" by now.
        LevelSettings::FireNamedCustomEvent("Boom", origin->transform());
        RecordingTriggeredListener& heard = TriggeredWorld::Heard(s);
        EXPECT_EQ(heard.Count("CustomEventReceived Boom (10, 5, 0)"), 1);
        const Vector3 euler = s->customEventWaves[0].eventOriginEuler;
        EXPECT_NEAR(euler.x, 0.0f, 1e-3f);
        EXPECT_NEAR(euler.y, 90.0f, 1e-3f);
        EXPECT_NEAR(euler.z, 0.0f, 1e-3f);
        // The spawner itself keeps the turn only if the wave asks for it; otherwise it is back at
        // 0 by the time the delivery returns.
        EXPECT_NEAR(s->transform()->eulerAngles().y, keepFacing ? 90.0f : 0.0f, 1e-3f);
        ASSERT_EQ(s->CustomEventProgress().size(), 1u);
        EXPECT_TRUE(heard.items.empty()) << "no step in the delivery";
        w.world.Step();
        ASSERT_EQ(heard.items.size(), 1u);
        // The item faces the origin in both cases, even after the spawner has turned back. The
        // direction therefore has to come from the stored eventOriginEuler and not from the
        // spawner's rotation at spawn time.
        EXPECT_NEAR(heard.items[0]->eulerAngles().y, 90.0f, 1e-3f);

        // Handed straight to the spawner, past the registration, so the name comparison alone
        // decides. The count stays at 1 from the earlier event.
        s->ReceiveEvent("boom", Vector3::zero());
        EXPECT_EQ(heard.CountPrefix("CustomEventReceived"), 1) << "names match exactly";
    }
}

TEST(TriggeredSpawnerCustomEvents, RegistrationAndTheStartCheckOnlyConcernCustomEventWaves) {
    TriggeredWorld w;
    const Ref<TriggeredSpawner> plain =
        w.AddSpawner("Plain", [&](TriggeredSpawner& s) { Enable(s.codeTriggered1Wave, w.prefab); });
    const Ref<TriggeredSpawner> listening = w.AddSpawner("Listening", [&](TriggeredSpawner& s) {
        // "Boom" is defined in the fixture's level settings and "Nope" is not, so one spawner
        // shows both the registration and the complaint about an unknown name.
        for (const char* name : {"Boom", "Nope"}) {
            TriggeredWaveSettings wave;
            wave.listenToCustomEvent = true;
            wave.customEventName = name;
            s.customEventWaves.push_back(wave);
        }
    });
    w.world.Step(2);
    const std::vector<Ref<Transform>> receivers = LevelSettings::GetReceiverTransforms("Boom");
    // Plain has an enabled wave too, but none that listens to a custom event, so it does not
    // appear among the receivers.
    ASSERT_EQ(receivers.size(), 1u);
    EXPECT_EQ(receivers[0].Get(), listening->transform().Get());
    w.world.log().Expect(LogType::Error,
                         "'Listening': a wave listens to custom event 'Nope', which is not defined");
    (void)plain;
}

TEST(TriggeredSpawnerCustomEvents, EndingACustomEventWaveRemovesOnlyTheFirstRunWithThatName) {
    TriggeredWorld w;
    const Ref<TriggeredSpawner> s = w.AddSpawner("Spawner", [&](TriggeredSpawner& spawner) {
        for (const char* name : {"Boom", "Hit"}) {
            TriggeredWaveSettings wave;
            Enable(wave, w.prefab, 2);
            wave.spawnDuration.literalValue = 60.0f;
            wave.listenToCustomEvent = true;
            wave.isCustomEventWave = true;
            wave.customEventName = name;
            spawner.customEventWaves.push_back(wave);
        }
    });
    s->ReceiveEvent("Boom", Vector3::zero());
    s->ReceiveEvent("Hit", Vector3::zero());
    s->ReceiveEvent("Boom", Vector3::zero());  // replaces the running Boom run
    // Three events leave two runs: the second "Boom" takes the place of the first and does not add
    // to the list.
    ASSERT_EQ(s->CustomEventProgress().size(), 2u);
    s->EndWave(Kind::CustomEvent, "Boom");
    ASSERT_EQ(s->CustomEventProgress().size(), 1u);
    // Matching by kind alone could have removed either run, as both are CustomEvent; the name
    // decides.
    EXPECT_EQ(s->CustomEventProgress()[0]->settings->customEventName, "Hit");
    // Just the EndWave call counts. Replacing the first "Boom" run reported no early end, or this
    // would be 2.
    EXPECT_EQ(TriggeredWorld::Heard(s).Count("WaveEndedEarly CustomEvent"), 1);
}

TEST(TriggeredSpawnerEnding, KindsWithoutARunSlotStartAndEndNothing) {
    TriggeredWorld w;
    const Ref<TriggeredSpawner> s = w.AddSpawner(
        "Spawner", [&](TriggeredSpawner& spawner) { Enable(spawner.codeTriggered1Wave, w.prefab); });
    // Asking about a kind without a run slot is answered with false, while ending or starting one
    // logs an error as well.
    EXPECT_FALSE(s->IsWaveActive(Kind::Died, ""));
    s->EndWave(Kind::Died, "");
    w.world.log().Expect(LogType::Error, "cannot end a wave of the event kind Died");
    // The wave itself is enabled and valid, so the refusal rests on the kind it is started for.
    EXPECT_FALSE(s->StartWave(s->codeTriggered1Wave, Kind::TimeLimit, 0, 0));
    w.world.log().Expect(LogType::Error, "'Spawner': no wave runs for the event kind TimeLimit");
    s->ReceivePropagatedEvent(Kind::ParentDestroyed, s->transform(), true);
    // Passed-on and own events of such kinds are dropped without starting a run, which the two
    // checks below confirm.
    s->HandleEvent(Kind::TriggerStay2D, true);
    EXPECT_FALSE(s->AnyWaveRunning());
    EXPECT_EQ(TriggeredWorld::SpawnedBats(), 0);
}

// ---- Queries ----

TEST(TriggeredSpawnerQueries, UsesPrefabPoolCountsEnabledWavesOnly) {
    TriggeredWorld w;
    const Ref<TriggeredSpawner> s = w.AddSpawner("Spawner", [&](TriggeredSpawner& spawner) {
        spawner.clickWave.spawnSource = WaveSpawnSource::FromPrefabPool;
        spawner.clickWave.prefabPoolName = "Flock";
    });
    const Ref<GameObject> flock = GameObject::Create("Flock");
    // The pool name already matches, but the wave is still off.
    EXPECT_FALSE(s->UsesPrefabPool(flock->transform()));
    s->clickWave.isEnabled = true;
    EXPECT_TRUE(s->UsesPrefabPool(flock->transform()));
    // With the wave on, the name still decides: "Other" is not "Flock".
    EXPECT_FALSE(s->UsesPrefabPool(GameObject::Create("Other")->transform()));
}

TEST(TriggeredSpawnerQueries, GetAllWavesListsEachWaveOnceInFieldOrderAndIsKept) {
    TriggeredWorld w;
    // The two custom waves are made before GetAllWaves is called. The list holds pointers into
    // customEventWaves, and growing that vector later could move its elements and leave those
    // pointers dangling.
    const Ref<TriggeredSpawner> s =
        w.AddSpawner("Spawner", [&](TriggeredSpawner& spawner) { spawner.customEventWaves.resize(2); });
    const std::vector<TriggeredWaveSettings*>& all = s->GetAllWaves();
    // 17 fields from enabledWave to triggerExit2DWave (0 to 16), the 2 custom waves (17 and 18),
    // then 18 fields from buttonClickedWave to cancelWave (19 to 36).
    ASSERT_EQ(all.size(), 37u);
    EXPECT_EQ(all[0], &s->enabledWave);
    EXPECT_EQ(all[8], &s->triggerExitWave);
    EXPECT_EQ(all[13], &s->clickWave);
    EXPECT_EQ(all[16], &s->triggerExit2DWave);
    EXPECT_EQ(all[17], &s->customEventWaves[0]);
    EXPECT_EQ(all[18], &s->customEventWaves[1]);
    EXPECT_EQ(all[19], &s->buttonClickedWave);
    EXPECT_EQ(all[36], &s->cancelWave);
    // A set drops duplicates, so equal sizes mean that no wave is listed twice.
    EXPECT_EQ(std::set<TriggeredWaveSettings*>(all.begin(), all.end()).size(), all.size());
    // Compares addresses: the second call returns the same vector and not a fresh one.
    EXPECT_EQ(&s->GetAllWaves(), &all);
}

// ---- Editing preview ----

TEST(TriggeredSpawnerPreview, PlacesMarkedSpheresWhenNoPrefabIsSetAndOnlyWhileEditing) {
    TriggeredWorld w;
    const Ref<TriggeredSpawner> s = w.AddSpawner("Spawner", [](TriggeredSpawner&) {});
    TriggeredWaveSettings wave;
    // No prefab is set on this wave, which is why spheres appear. The minimum quantity decides how
    // many copies the preview makes.
    wave.minimumQuantity.literalValue = 3;
    wave.incremental = true;
    wave.positionIncrementX.literalValue = 2.0f;
    s->PreviewWave(wave);
    EXPECT_EQ(s->transform()->childCount(), 0) << "not while playing";

    w.world.SetPlaying(false);
    s->PreviewWave(wave);
    // Switched back before the first ASSERT, because a failing ASSERT leaves the test at once and
    // would skip a later restore.
    w.world.SetPlaying(true);
    ASSERT_EQ(s->transform()->childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const Ref<Transform> copy = s->transform()->GetChild(i);
        EXPECT_EQ(copy->gameObject()->name(), "Sphere");
        EXPECT_NE(copy->GetComponent<waves::SpawnerPreviewMarker>(), nullptr);
        const Ref<eng::SphereCollider> sphere = copy->GetComponent<eng::SphereCollider>();
        ASSERT_NE(sphere, nullptr);
        EXPECT_EQ(sphere->radius(), 0.5f);
        // Each copy moves on by the increment of 2, the first one by nothing: x is 0, 2 and 4.
        EXPECT_NEAR(copy->position().x, 2.0f * static_cast<float>(i), 1e-4f);
    }
}

}  // namespace
