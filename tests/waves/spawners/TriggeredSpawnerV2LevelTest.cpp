/*
 * Checks that a level wave of the elimination type stays open while a triggered wave it requires
 * still has items. The level's syncro spawner is cleared first, then the triggered wave is started
 * and its two items are killed one by one. The requirement leaves LevelSettings' pending list with
 * the last kill, and the level wave completes on a later step.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/testing/TestWorld.h"
#include "tests/waves/spawners/SyncroFixture.h"
#include "tests/waves/spawners/TriggeredV2Fixture.h"
#include "waves/core/Enumerations.h"
#include "waves/core/Killable.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/LevelWave.h"
#include "waves/spawners/SyncroSpawner.h"
#include "waves/spawners/TriggeredSpawnerV2.h"

namespace {

using eng::Ref;
using eng::test::TestWorld;
using waves::LevelSettings;
using waves::LevelWave;
using waves::LevelWaveType;
using waves::TriggeredSpawnerV2;
using waves::TriggeredWaveSettings;
using waves::test::Level;
using waves::test::Record;
using waves::test::SpawnerSetup;
using waves::test::SyncroScene;
using waves::test::Wave;
using Kind = waves::TriggeredEventType;

TEST(TriggeredSpawnerV2Level, AnEliminationLevelWaveCompletesOnceTheTriggeredWaveIsEliminated) {
    TestWorld world;
    const Ref<TriggeredSpawnerV2> triggered =
        waves::test::AddSpawnerV2("Triggered", [](TriggeredSpawnerV2& s) {
            // The wave goes in without a prefab because the scene that supplies the enemy is built
            // later, and that scene in turn needs this spawner for its level requirement.
            s.codeTriggered1Waves.emplace_back();
            TriggeredWaveSettings& wave = s.codeTriggered1Waves.back();
            wave.isEnabled = true;
            wave.completeByElimination = true;
        });
    LevelWave wave = Wave(LevelWaveType::Elimination);
    wave.waitForTriggeredWaves = true;
    // The requirement names the spawner, the event kind and an event name, which is empty for
    // kinds other than custom events.
    wave.triggeredWaveRequirements->push_back({Ref<eng::MonoBehaviour>(triggered), Kind::CodeTriggered1, ""});
    SyncroScene scene(world, {Level({wave})}, {SpawnerSetup{"A", {Record(0, 0, {}, 1)}}});
    scene.spawners[0]->waveSpawns[0].prefab = scene.enemy;
    // Finishes the wave left incomplete above, before any event starts it.
    TriggeredWaveSettings& settings = triggered->codeTriggered1Waves[0];
    settings.prefab = scene.enemy;
    settings.minimumQuantity.literalValue = 2;
    settings.maximumQuantity.literalValue = 2;
    ASSERT_TRUE(scene.StepToFirstPoll());
    world.Step(2);
    // With the syncro spawner's own enemy dead, the triggered wave is all that holds the level
    // wave open.
    ASSERT_TRUE(scene.KillRun(scene.spawners[0]));

    triggered->HandleCodeTriggered1();
    ASSERT_EQ(waves::test::HeardV2(triggered).items.size(), 2u);
    world.Step(2);
    ASSERT_TRUE(scene.Kill(waves::test::HeardV2(triggered).items[0]));
    // Gives the level half a second to complete wrongly; a check straight after the kill could
    // pass just because nothing had looked yet.
    world.StepSeconds(0.5);
    EXPECT_EQ(scene.LevelHeard().Count("completed"), 0) << "an item of the triggered wave is left";
    EXPECT_EQ(LevelSettings::PendingTriggeredWaves().size(), 1u);
    ASSERT_TRUE(scene.Kill(waves::test::HeardV2(triggered).items[1]));
    // The pending entry goes during the kill itself, while the level wave's completion needs
    // further steps.
    EXPECT_TRUE(LevelSettings::PendingTriggeredWaves().empty());
    ASSERT_TRUE(world.StepUntil([&] { return scene.LevelHeard().Count("completed") == 1; }, 8));
}

}  // namespace
