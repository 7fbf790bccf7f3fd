/*
 * Checks the spawner's lookups over its wave lists and its two editing tools, the preview and the
 * reset. Lookups treat the kinds differently: of a single-wave kind just the first entry counts,
 * while custom-event waves all count, since each may listen to another name. Results of the
 * lookups refer to the spawner's own settings, so changing the lists affects what was returned.
 * Preview and reset act while the world is not playing and do nothing otherwise.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "tests/waves/spawners/TriggeredV2Fixture.h"
#include "waves/core/SpawnerPreviewMarker.h"
#include "waves/spawners/TriggeredSpawnerV2.h"

namespace {

using eng::GameObject;
using eng::Ref;
using waves::TriggeredEventType;
using waves::TriggeredSpawnerV2;
using waves::TriggeredWaveSettings;
using waves::WaveSpawnSource;
using namespace waves::test;
using Kind = TriggeredEventType;

// Both fields are needed: the source makes the wave draw from a pool and the name says which one.
void FromPool(TriggeredWaveSettings& wave, const char* pool) {
    wave.spawnSource = WaveSpawnSource::FromPrefabPool;
    wave.prefabPoolName = pool;
}

// The cases follow what can run: a pool named by a disabled wave, or by a second wave of a
// single-wave kind, does not count as used.
TEST(TriggeredSpawnerV2Queries, UsesPrefabPoolLooksAtFirstWavesAndEveryCustomEventWave) {
    struct Case {
        const char* name;
        // Works on a spawner that already exists, so the query has to read the lists as they are
        // now and not as they were at creation.
        std::function<void(TriggeredSpawnerV2&, Ref<eng::Transform>)> configure;
        bool uses;
    };
    const Case cases[] = {
        {"the first wave of a kind",
         [](TriggeredSpawnerV2& s, Ref<eng::Transform> prefab) {
             FromPool(AddWave(s.dragWaves, prefab), "Bats");
         },
         true},
        {"a disabled wave",
         [](TriggeredSpawnerV2& s, Ref<eng::Transform> prefab) {
             TriggeredWaveSettings& wave = AddWave(s.codeTriggered1Waves, prefab);
             FromPool(wave, "Bats");
             wave.isEnabled = false;
         },
         false},
        {"a second wave of a kind",
         [](TriggeredSpawnerV2& s, Ref<eng::Transform> prefab) {
             AddWave(s.codeTriggered1Waves, prefab);
             FromPool(AddWave(s.codeTriggered1Waves, prefab), "Bats");
         },
         false},
        {"a later custom-event wave",
         [](TriggeredSpawnerV2& s, Ref<eng::Transform> prefab) {
             AddWave(s.customEventWaves, prefab);
             FromPool(AddWave(s.customEventWaves, prefab), "Bats");
         },
         true},
        {"another pool",
         [](TriggeredSpawnerV2& s, Ref<eng::Transform> prefab) {
             FromPool(AddWave(s.enabledWaves, prefab), "Rats");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TriggeredWorld w;
        const Ref<TriggeredSpawnerV2> s = AddSpawnerV2("Spawner", {});
        c.configure(*s, w.prefab);
        // A bare object named "Bats" is enough to stand for the pool, as the wave refers to its
        // pool by name; the "Rats" wave therefore does not match.
        const Ref<GameObject> pool = w.world.Spawn("Bats");
        EXPECT_EQ(s->UsesPrefabPool(pool->transform()), c.uses);
    }
}

// The map follows the order of the event kinds, not the order of adding: Cancel is filled first
// here and comes out last.
TEST(TriggeredSpawnerV2Queries, GetWavesByEventRebuildsOneMapWhoseCustomEventListIsTheSpawnersOwn) {
    TriggeredWorld w;
    const Ref<TriggeredSpawnerV2> s = AddSpawnerV2("Spawner", {});
    AddWave(s->cancelWaves, w.prefab);
    AddWave(s->triggerExit2DWaves, w.prefab);
    // A second entry of a single-wave kind is left out, which is why the list checked below has
    // size 1.
    AddWave(s->triggerExit2DWaves, w.prefab, 3);
    AddWave(s->customEventWaves, w.prefab);
    AddWave(s->customEventWaves, w.prefab);

    const TriggeredSpawnerV2::WavesByEvent& first = s->GetWavesByEvent();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].first, Kind::TriggerExit2D);
    ASSERT_EQ(first[0].second.size(), 1u);
    // Equal addresses show that the map refers to the spawner's settings and does not copy them.
    EXPECT_EQ(&first[0].second[0], &s->triggerExit2DWaves[0]);
    EXPECT_EQ(first[1].first, Kind::CustomEvent);
    EXPECT_EQ(first[1].second.data(), s->customEventWaves.data());
    EXPECT_EQ(first[1].second.size(), 2u);
    EXPECT_EQ(first[2].first, Kind::Cancel);

    // Clearing the list makes the custom-event entry held through `first` stale, so the map has to
    // be fetched again before use.
    s->customEventWaves.clear();
    AddWave(s->enabledWaves, w.prefab);
    const TriggeredSpawnerV2::WavesByEvent& second = s->GetWavesByEvent();
    // Both calls return the same object, so a later call overwrites what an earlier reference
    // showed. Copy the map to compare two states.
    EXPECT_EQ(&second, &first);
    // Still three kinds: Enabled came in and the now empty CustomEvent dropped out.
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(second[0].first, Kind::Enabled);
    EXPECT_EQ(second[1].first, Kind::TriggerExit2D);
    EXPECT_EQ(second[2].first, Kind::Cancel);
}

// Of the seven waves just two qualify: the first Visible wave and the second custom-event wave.
// The others are disabled, not by elimination, or stand second in a single-wave kind.
TEST(TriggeredSpawnerV2Queries, GetEliminationWavesListsTheEnabledEliminationWavesWithTheirKinds) {
    TriggeredWorld w;
    const Ref<TriggeredSpawnerV2> s = AddSpawnerV2("Spawner", {});
    AddWave(s->visibleWaves, w.prefab).completeByElimination = true;
    AddWave(s->spawnedWaves, w.prefab);  // not by elimination
    TriggeredWaveSettings& off = AddWave(s->dropWaves, w.prefab);
    off.completeByElimination = true;
    off.isEnabled = false;
    AddWave(s->codeTriggered2Waves, w.prefab);
    AddWave(s->codeTriggered2Waves, w.prefab).completeByElimination = true;  // never runs
    AddWave(s->customEventWaves, w.prefab);
    AddWave(s->customEventWaves, w.prefab).completeByElimination = true;

    const std::vector<waves::TriggeredWaveEntry> entries = s->GetEliminationWaves();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].eventType, Kind::Visible);
    // Entries point at the settings inside the spawner's vectors, so they last only until those
    // vectors change.
    EXPECT_EQ(entries[0].settings, &s->visibleWaves[0]);
    EXPECT_EQ(entries[1].eventType, Kind::CustomEvent);
    EXPECT_EQ(entries[1].settings, &s->customEventWaves[1]);
}

// ---- Editing preview and reset ----

TEST(TriggeredSpawnerV2Preview, PlacesAtMostAHundredMarkedCopiesAndOnlyWhileEditing) {
    TriggeredWorld w;
    const Ref<TriggeredSpawnerV2> s = AddSpawnerV2("Spawner", {});
    TriggeredWaveSettings wave;
    // The wave asks for 250 items, well above the preview's cap of 100.
    Enable(wave, w.prefab, 250);
    s->PreviewWave(wave);
    EXPECT_EQ(s->transform()->childCount(), 0) << "not while playing";

    w.world.SetPlaying(false);
    s->PreviewWave(wave);
    w.world.SetPlaying(true);
    // Asserted rather than expected, because the loop below reads children 0 to 99.
    ASSERT_EQ(s->transform()->childCount(), 100);
    for (int i = 0; i < 100; ++i)
        EXPECT_NE(s->transform()->GetChild(i)->GetComponent<waves::SpawnerPreviewMarker>(), nullptr);
}

TEST(TriggeredSpawnerV2Preview, CentresFromTheSecondItemAndKeepsTheOffsetUnturned) {
    TriggeredWorld w;
    const Ref<TriggeredSpawnerV2> s = AddSpawnerV2("Spawner", {});
    // A half turn would change both the rotation and the offset of the copies if the preview used
    // the spawner's rotation.
    s->transform()->SetRotation(eng::Quaternion::Euler(0, 180, 0));
    TriggeredWaveSettings wave;
    Enable(wave, w.prefab, 4);
    wave.rotationMode = waves::TriggeredRotationMode::FaceEventOrigin;
    wave.eventOriginEuler = eng::Vector3(0, 45, 0);  // ignored by the preview
    wave.incremental = true;
    wave.keepRotationCentered = true;
    wave.rotationIncrementY.literalValue = 10.0f;
    wave.waveOffsets = {eng::Vector3(1, 2, 3)};

    w.world.SetPlaying(false);
    s->PreviewWave(wave);
    w.world.SetPlaying(true);
    ASSERT_EQ(s->transform()->childCount(), 4);
    // Centring turns item i by (i - 2) * 10 degrees for four items: -10 reads as 350, then 0 and
    // 10. The first item would get -20 but is left at 0, as the preview centres from the second
    // item on.
    const float expected[] = {0.0f, 350.0f, 0.0f, 10.0f};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Ref<eng::Transform> copy = s->transform()->GetChild(i);
        EXPECT_NEAR(copy->eulerAngles().y, expected[i], 1e-2f);
        const eng::Vector3 p = copy->position();
        // The offset (1, 2, 3) is added as it stands. Turned with the spawner, it would be (-1, 2,
        // -3).
        EXPECT_NEAR(p.x, 1.0f, 1e-4f);
        EXPECT_NEAR(p.y, 2.0f, 1e-4f);
        EXPECT_NEAR(p.z, 3.0f, 1e-4f);
    }
}

TEST(TriggeredSpawnerV2Reset, EmptiesEveryWaveListWhileEditingAndNothingWhilePlaying) {
    TriggeredWorld w;
    const Ref<TriggeredSpawnerV2> s = AddSpawnerV2("Spawner", {});
    const auto fill = [&] {
        // Custom events are not among the single-wave kinds, so their list is filled separately.
        for (const Kind kind : TriggeredSpawnerV2::SingleWaveKinds()) AddWave(*s->WavesOf(kind), w.prefab);
        AddWave(s->customEventWaves, w.prefab);
    };
    const auto filled = [&] {
        int lists = 0;
        for (const Kind kind : TriggeredSpawnerV2::SingleWaveKinds()) lists += !s->WavesOf(kind)->empty();
        // Each non-empty list adds 1, the custom-event list included.
        return lists + !s->customEventWaves.empty();
    };
    fill();
    // 37 single-wave kinds and the custom-event list. Adding or removing an event kind changes
    // this number and the one below.
    ASSERT_EQ(filled(), 38);
    s->Reset();
    EXPECT_EQ(filled(), 38) << "not while playing";

    w.world.SetPlaying(false);
    s->Reset();
    w.world.SetPlaying(true);
    EXPECT_EQ(filled(), 0);
}

}  // namespace
