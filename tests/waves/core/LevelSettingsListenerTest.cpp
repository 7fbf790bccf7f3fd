#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/LevelSettingsListener.h"

namespace {

using eng::GameObject;
using eng::Ref;
using eng::test::TestWorld;
using waves::LevelSettings;
using waves::LevelSettingsListener;

TEST(LevelSettingsListener, LinksToTheLevelSettingsOnItsOwnObjectAndTheLastToLinkWins) {
    TestWorld world;
    Ref<LevelSettings> settings;
    Ref<LevelSettingsListener> first, second;
    world.Spawn("Level", [&](GameObject& go) {
        settings = go.AddComponent<LevelSettings>();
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
    second->LinkToLevelSettings();
    first->LinkToLevelSettings();
    EXPECT_EQ(LevelSettings::Listener(), first);
    EXPECT_EQ(first->sourceLevelSettingsName, "Level");
}

TEST(LevelSettingsListener, WhileQuittingTheCountAndGameOverPathGivesNoListener) {
    TestWorld world;
    Ref<LevelSettingsListener> listener;
    world.Spawn("Level", [&](GameObject& go) {
        go.AddComponent<LevelSettings>();
        listener = go.AddComponent<LevelSettingsListener>();
        listener->LinkToLevelSettings();
    });
    world.Step();
    ASSERT_EQ(LevelSettings::Listener(), listener);
    eng::Application::Quit();
    world.Step();
    ASSERT_TRUE(LevelSettings::IsQuitting());
    EXPECT_EQ(LevelSettings::Listener(), nullptr);
}

}  // namespace
