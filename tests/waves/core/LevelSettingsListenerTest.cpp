/*
 * Checks what the level settings tell their listener, and the class-wide state behind it: the
 * ended and won flags, the summed spawner pauses, the list of live wave spawns and the link to the
 * listener. Most cases spawn a level with a linked recorder, step the world once, call static
 * LevelSettings functions and compare what was heard, in order. Because that state belongs to the
 * class and not to an object, every game that is played through gets a TestWorld of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/testing/TestWorld.h"
#include "tests/waves/core/LevelFixture.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/LevelSettingsListener.h"

namespace {

using eng::GameObject;
using eng::Ref;
using eng::test::TestWorld;
using waves::LevelSettings;
using waves::LevelSettingsListener;

/// Logs the flow hooks it hears: "game over true", "lost", "won", "count 2".
class FlowRecorder : public LevelSettingsListener {
    ENG_COMPONENT(FlowRecorder, LevelSettingsListener)
public:
    // Hooks append here and nothing clears the list, so a test compares the whole history, and an
    // extra or misplaced call fails it.
    std::vector<std::string> heard;
    void LiveWaveSpawnCountChanged(int count) override { heard.push_back("count " + std::to_string(count)); }
    void GameWon() override { heard.push_back("won"); }
    void GameLost() override { heard.push_back("lost"); }
    void GameOver(bool playerWon) override {
        heard.push_back(playerWon ? "game over true" : "game over false");
    }
};

// Builds a level whose recorder is linked before the object wakes. Waves are off because no levels
// are set up, which start-up would otherwise report as an error.
Ref<FlowRecorder> SpawnLevelWithRecorder(TestWorld& world) {
    Ref<FlowRecorder> recorder;
    world.Spawn("Level", [&](GameObject& go) {
        waves::test::AddLevelSettings(go)->useWaves = false;
        recorder = go.AddComponent<FlowRecorder>();
        // The link is made by hand, and the settings must already be on this object, since linking
        // looks for them there.
        recorder->LinkToLevelSettings();
    });
    world.Step();
    return recorder;
}

// The second block needs a fresh world: it expects a game over to be told again although the first
// block has already ended a game.
TEST(LevelSettingsFlow, AGameOverIsToldOnceAndIsALossUnlessWon) {
    {
        TestWorld world;
        const Ref<FlowRecorder> recorder = SpawnLevelWithRecorder(world);
        LevelSettings::SetGameHasEnded(true);
        LevelSettings::SetGameHasEnded(true);
        EXPECT_EQ(recorder->heard, (std::vector<std::string>{"game over false", "lost"}));
    }
    {
        TestWorld world;
        const Ref<FlowRecorder> recorder = SpawnLevelWithRecorder(world);
        // Winning is told at once, ahead of the game over. The later game over then carries true
        // and no "lost" follows it.
        LevelSettings::SetGameWon(true);
        LevelSettings::SetGameHasEnded(true);
        // Taking the ended flag back tells the listener nothing and leaves the win standing.
        LevelSettings::SetGameHasEnded(false);
        EXPECT_TRUE(LevelSettings::GameWon());
        EXPECT_EQ(recorder->heard, (std::vector<std::string>{"won", "game over true"}));
    }
}

// Only disabled time counts: 3 s, then 1 s enabled that is left out, then 2 s, which makes 5 s. A
// pause is added when the spawners are enabled again.
TEST(LevelSettingsFlow, PausesOfTheSpawnersAddUp) {
    TestWorld world;
    SpawnLevelWithRecorder(world);
    LevelSettings::EnableSpawners();
    EXPECT_EQ(LevelSettings::WavePauseSeconds(), 0.0f) << "not disabled";
    LevelSettings::DisableSpawners();
    world.AdvanceRealTime(3.0);
    LevelSettings::DisableSpawners();  // already disabled: the first time counts
    LevelSettings::EnableSpawners();
    world.AdvanceRealTime(1.0);
    LevelSettings::DisableSpawners();
    world.AdvanceRealTime(2.0);
    LevelSettings::EnableSpawners();
    EXPECT_FALSE(LevelSettings::SpawnersDisabled());
    EXPECT_NEAR(LevelSettings::WavePauseSeconds(), 5.0f, 1e-4f);
}

// Only real changes are told: adding a gives 1, its repeat nothing, b gives 2, removing a gives 1,
// and removing it again nothing. Five calls leave three entries.
TEST(LevelSettingsFlow, LiveWaveSpawnsAreHeldOnceAndTheirCountIsTold) {
    TestWorld world;
    const Ref<FlowRecorder> recorder = SpawnLevelWithRecorder(world);
    const Ref<eng::Transform> a = world.Spawn("A")->transform();
    const Ref<eng::Transform> b = world.Spawn("B")->transform();
    LevelSettings::AddWaveSpawnedObject(a);
    LevelSettings::AddWaveSpawnedObject(a);
    LevelSettings::AddWaveSpawnedObject(b);
    LevelSettings::RemoveWaveSpawnedObject(a);
    LevelSettings::RemoveWaveSpawnedObject(a);
    EXPECT_EQ(recorder->heard, (std::vector<std::string>{"count 1", "count 2", "count 1"}));
    EXPECT_EQ(LevelSettings::LiveWaveSpawns(), std::vector<Ref<eng::Transform>>{b});
}

TEST(LevelSettingsListener, LinksToTheLevelSettingsOnItsOwnObjectAndTheLastToLinkWins) {
    TestWorld world;
    Ref<LevelSettings> settings;
    Ref<LevelSettingsListener> first, second;
    world.Spawn("Level", [&](GameObject& go) {
        settings = waves::test::AddLevelSettings(go);
        settings->useWaves = false;
        first = go.AddComponent<LevelSettingsListener>();
        second = go.AddComponent<LevelSettingsListener>();
    });
    Ref<LevelSettingsListener> elsewhere;
    world.Spawn("Hud", [&](GameObject& go) { elsewhere = go.AddComponent<LevelSettingsListener>(); });
    world.Step();
    EXPECT_EQ(LevelSettings::Listener(), nullptr) << "nothing links by itself";

    elsewhere->LinkToLevelSettings();
    EXPECT_EQ(LevelSettings::Listener(), nullptr) << "a listener on another object stays unlinked";
    EXPECT_TRUE(elsewhere->sourceLevelSettingsName.empty());
    // The links are made in the reverse of the order in which the components were added, so the
    // result shows that the last call decides and not the place on the object.
    second->LinkToLevelSettings();
    first->LinkToLevelSettings();
    EXPECT_EQ(LevelSettings::Listener(), first);
    EXPECT_EQ(first->sourceLevelSettingsName, "Level");
}

TEST(LevelSettingsListener, WhileQuittingTheCountAndGameOverPathGivesNoListener) {
    TestWorld world;
    Ref<LevelSettingsListener> listener;
    world.Spawn("Level", [&](GameObject& go) {
        waves::test::AddLevelSettings(go)->useWaves = false;
        listener = go.AddComponent<LevelSettingsListener>();
        listener->LinkToLevelSettings();
    });
    world.Step();
    // Proves the link worked before the quit; without it, the null at the end could just mean that
    // no listener was ever linked.
    ASSERT_EQ(LevelSettings::Listener(), listener);
    eng::Application::Quit();
    world.Step();
    ASSERT_TRUE(LevelSettings::IsQuitting());
    EXPECT_EQ(LevelSettings::Listener(), nullptr);
}

}  // namespace
