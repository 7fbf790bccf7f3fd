/*
 * Checks the wave record on its own and then the link between a first-generation spawner and its
 * listener. The record tests cover the defaults, how the next offset is chosen, and that
 * instantiated copies do not share their wave data. Offset choice depends on a cursor kept in the
 * record and on the global random stream, so those tests count reads and draws exactly. The
 * listener test relies on components waking in the order they were added.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/math/RandomGenerator.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Instantiate.h"
#include "engine/testing/TestWorld.h"
#include "tests/waves/spawners/TriggeredFixture.h"
#include "waves/spawners/TriggeredSpawner.h"
#include "waves/spawners/TriggeredSpawnerListener.h"
#include "waves/spawners/TriggeredWaveSettings.h"

namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector3;
using eng::test::TestWorld;
using waves::RetriggerLimitMode;
using waves::TriggeredEventType;
using waves::TriggeredSpawner;
using waves::TriggeredWaveSettings;
using waves::WaveOffsetChoice;
using namespace waves::test;

TEST(TriggeredWaveSettings, ANewRecordIsOffDrawsOneItemAtOnceAndNeverHoldsBackAFirstStart) {
    TestWorld world;
    TriggeredWaveSettings wave;
    EXPECT_FALSE(wave.IsEnabled());
    EXPECT_EQ(wave.minimumQuantity.Value(), 1);
    EXPECT_EQ(wave.maximumQuantity.Value(), 1);
    EXPECT_EQ(wave.spawnDuration.Value(), 0.0f);
    EXPECT_EQ(wave.startDelay.Value(), 0.0f);
    EXPECT_EQ(wave.repeatPause.Value(), -1.0f) << "reading caps only at the maximum";
    // Frame and time start far in the past: at frame 0 the distance to the last trigger already
    // reads 10000, so a first start does not look like a retrigger.
    EXPECT_EQ(wave.lastTriggerFrame, -10000);
    EXPECT_EQ(wave.lastTriggerTime, -10000.0f);
    EXPECT_EQ(wave.retriggerLimitMode, RetriggerLimitMode::None);
    EXPECT_EQ(wave.tagFilter, std::vector<std::string>{waves::texts::kDefaultTag});
    EXPECT_EQ(wave.layerFilter, std::vector<int>{0});
}

TEST(TriggeredWaveSettings, AnEmptyOffsetListGetsOneZeroOffsetAndKeepsReturningIt) {
    TriggeredWaveSettings wave;
    for (const WaveOffsetChoice choice : {WaveOffsetChoice::PickRandom, WaveOffsetChoice::InOrder}) {
        // Emptied for each choice, so the second pass also starts without an entry and has to
        // insert its own.
        wave.waveOffsets.clear();
        wave.offsetChoice = choice;
        EXPECT_EQ(wave.GetNextWaveOffset(), Vector3::zero());
        EXPECT_EQ(wave.GetNextWaveOffset(), Vector3::zero());
        // Two reads leave exactly one entry, so the second read found the inserted offset and did
        // not append another.
        EXPECT_EQ(wave.waveOffsets, std::vector<Vector3>{Vector3::zero()});
    }
}

TEST(TriggeredWaveSettings, InOrderWalksTheOffsetsAndWrapsAcrossItemsAndRuns) {
    TriggeredWaveSettings wave;
    wave.offsetChoice = WaveOffsetChoice::InOrder;
    wave.waveOffsets = {Vector3(1, 0, 0), Vector3(2, 0, 0), Vector3(3, 0, 0)};
    std::vector<float> xs;
    for (int i = 0; i < 5; ++i) xs.push_back(wave.GetNextWaveOffset().x);
    // Five reads over three entries wrap once, which leaves the cursor on the third entry for the
    // checks below.
    EXPECT_EQ(xs, (std::vector<float>{1, 2, 3, 1, 2}));
    // An unknown choice always takes the first entry and leaves the cursor alone.
    wave.offsetChoice = static_cast<WaveOffsetChoice>(7);
    EXPECT_EQ(wave.GetNextWaveOffset().x, 1.0f);
    wave.offsetChoice = WaveOffsetChoice::InOrder;
    // The cursor still stands where the five reads left it, so the third offset comes back; a
    // moved cursor would give 1 here.
    EXPECT_EQ(wave.GetNextWaveOffset().x, 3.0f);
}

TEST(TriggeredWaveSettings, PickRandomDrawsOneWordPerOffsetEvenFromASingleEntry) {
    TriggeredWaveSettings wave;
    // The loop below relies on this default, so a changed default stops the test here and does not
    // show up as mismatched offsets.
    ASSERT_EQ(wave.offsetChoice, WaveOffsetChoice::PickRandom);
    wave.waveOffsets = {Vector3(1, 0, 0), Vector3(2, 0, 0), Vector3(3, 0, 0)};
    // The global stream and the local generator share a seed, so they stay in step only while each
    // call takes exactly one draw. One draw more or less would shift the picks that follow.
    eng::Random::InitState(11);
    eng::RandomGenerator expected(11);
    for (int i = 0; i < 12; ++i) {
        const int index = expected.Range(0, 3);
        EXPECT_EQ(wave.GetNextWaveOffset(), wave.waveOffsets[static_cast<std::size_t>(index)]) << i;
    }
    // One entry still takes its draw, so the stream after it is the same as with more entries.
    wave.waveOffsets = {Vector3(4, 0, 0)};
    EXPECT_EQ(wave.GetNextWaveOffset(), Vector3(4, 0, 0));
    // Skips the word the single-entry pick consumed. The next words then agree only if that pick
    // really drew one.
    expected.NextUInt();
    EXPECT_EQ(eng::Random::NextUInt(), expected.NextUInt());
}

TEST(TriggeredWaveSettings, PooledCopiesOwnTheirRecords) {
    TestWorld world;
    const Ref<GameObject> original = GameObject::Create("Original");
    const Ref<TriggeredSpawner> spawner = original->AddComponent<TriggeredSpawner>();
    spawner->codeTriggered1Wave.waveOffsets = {Vector3(1, 2, 3)};
    spawner->customEventWaves.resize(1);
    spawner->customEventWaves[0].customEventName = "Boom";
    const Ref<TriggeredSpawner> copy = eng::Instantiate(original)->GetComponent<TriggeredSpawner>();
    // Both a vector element and a string inside a nested record are changed on the copy, so
    // storage shared at either depth would show in the original.
    copy->codeTriggered1Wave.waveOffsets[0] = Vector3::zero();
    copy->customEventWaves[0].customEventName = "Hit";
    EXPECT_EQ(spawner->codeTriggered1Wave.waveOffsets[0], Vector3(1, 2, 3));
    EXPECT_EQ(spawner->customEventWaves[0].customEventName, "Boom");
    // The error is expected twice, which matches the two first-generation spawners made here, the
    // original and its copy.
    world.log().Expect(eng::LogType::Error, kSupersededText, 2);
}

// ---- The listener's link ----

TEST(TriggeredSpawnerListener, LinksOnlyToAFirstGenerationSpawnerOnItsOwnObjectAndTheLastLinkWins) {
    TriggeredWorld w;
    const Ref<GameObject> lone = GameObject::Create("Lone");
    const Ref<RecordingTriggeredListener> silent = lone->AddComponent<RecordingTriggeredListener>();
    // There is no spawner on this object, so linking does nothing and the source name stays empty.
    silent->LinkToSpawner();
    EXPECT_EQ(silent->sourceSpawnerName, "");

    const Ref<GameObject> object = GameObject::Create("Spawner");
    // Kept inactive so that both listeners wake in the same activation, after the spawner and its
    // wave are ready.
    object->SetActive(false);
    const Ref<TriggeredSpawner> spawner = object->AddComponent<TriggeredSpawner>();
    Enable(spawner->codeTriggered1Wave, w.prefab);
    const Ref<RecordingTriggeredListener> first = object->AddComponent<RecordingTriggeredListener>();
    const Ref<RecordingTriggeredListener> second = object->AddComponent<RecordingTriggeredListener>();
    object->SetActive(true);  // each links when it wakes, the second one last
    EXPECT_EQ(second->sourceSpawnerName, "Spawner");

    spawner->HandleCodeTriggered1();
    // The spawner reports to one listener at a time: the second link replaced the first, which
    // therefore heard nothing.
    EXPECT_TRUE(first->heard.empty());
    EXPECT_EQ(second->Count("WaveStart CodeTriggered1"), 1);

    // Linking by hand takes the place back. The second listener's count stays at the 1 it had from
    // the earlier run.
    first->LinkToSpawner();
    spawner->HandleCodeTriggered1();
    EXPECT_EQ(first->Count("WaveStart CodeTriggered1"), 1);
    EXPECT_EQ(second->Count("WaveStart CodeTriggered1"), 1);
}

}  // namespace
