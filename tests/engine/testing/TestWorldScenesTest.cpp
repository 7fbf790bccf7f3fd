/*
 * Drives scene loads and stored preferences through a simulated world. A scene is registered under
 * a name with a callback that fills it, then loaded in one call or watched frame by frame. The
 * last test saves preferences, restarts the world and reads them back from the same data root.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/persist/PlayerPrefs.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/testing/TestWorld.h"

namespace eng::test {
namespace {

TEST(TestWorldScenes, LoadSceneStepsUntilTheSceneIsActive) {
    TestWorld world;
    SceneRegistry::Add("Level", [](Scene) { GameObject::Create("Ground"); });
    world.LoadScene("Level");
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Level");
    EXPECT_TRUE(GameObject::Find("Ground"));
}

TEST(TestWorldScenes, ScriptedProgressIsReportedFrameByFrame) {
    TestWorld world;
    SceneRegistry::Add("Level", [](Scene) {});
    // One scripted value is reported per step: 0.5 after the first, 0.9 after the second.
    world.ScriptSceneLoad("Level", {0.5f, 0.9f});
    auto operation = SceneManager::LoadSceneAsync("Level");
    // Activation is held back while progress is watched; once it is allowed, one more step
    // completes the load.
    operation->SetAllowSceneActivation(false);
    world.Step();
    EXPECT_FLOAT_EQ(operation->progress(), 0.5f);
    world.Step();
    EXPECT_FLOAT_EQ(operation->progress(), 0.9f);
    operation->SetAllowSceneActivation(true);
    world.Step();
    EXPECT_TRUE(operation->isDone());
}

TEST(TestWorldScenes, ARestartKeepsTheStoredPreferencesExactly) {
    TestWorld world;
    const std::string tabKey = "tab\tkey", lineKey = "line\nkey", wideKey = "clé ünïcode";
    PlayerPrefs::SetInt(tabKey, -16776961);
    // 0.1 has no exact binary form, so the exact comparison below fails if storing it loses
    // digits.
    PlayerPrefs::SetFloat(lineKey, 0.1f);
    PlayerPrefs::SetString(wideKey, "tab\tnew\nline\\");
    PlayerPrefs::Save();
    const std::string root = world.dataRoot();
    world.Restart();
    EXPECT_EQ(world.dataRoot(), root);
    EXPECT_EQ(PlayerPrefs::GetInt(tabKey), -16776961);
    EXPECT_EQ(PlayerPrefs::GetFloat(lineKey), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetString(wideKey), "tab\tnew\nline\\");
    EXPECT_EQ(PlayerPrefs::GetInt(lineKey, 7), 7);  // a float key read as an int gives the default
    EXPECT_FALSE(PlayerPrefs::HasKey("never stored"));
}

}  // namespace
}  // namespace eng::test
