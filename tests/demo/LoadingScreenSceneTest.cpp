#include <gtest/gtest.h>

#include <string>

#include "demo/scenes/LoadingScreenScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "foundation/LoadingSceneManager.h"

namespace {

using eng::GameObject;
using eng::Ref;
using eng::SceneManager;
using foundation::LoadingSceneManager;

// The demo's loading scene carries a level change from start to finish, the fader uncovering the
// screen at its start and covering it before the destination appears.
TEST(LoadingScreenScene, ChangesSceneBehindItsFader) {
    eng::test::TestWorld world;
    eng::SceneRegistry::Add("Start", [](eng::Scene) {});
    demo::RegisterLoadingScreenScene();
    demo::RegisterLoadingScreenScene();  // harmless
    eng::SceneRegistry::Add("Level", [](eng::Scene) { GameObject::Create("LevelObject"); });
    world.LoadScene("Start");

    LoadingSceneManager::LoadScene("Level");
    world.Step();
    ASSERT_EQ(SceneManager::GetActiveScene().name(), LoadingSceneManager::kDefaultLoadingSceneName);
    const Ref<eng::CanvasGroup> fader = GameObject::Find("Fader")->GetComponent<eng::CanvasGroup>();
    const Ref<eng::Image> flash = GameObject::Find("ScreenFlash")->GetComponent<eng::Image>();
    ASSERT_NE(flash->material(), nullptr);  // its own, so a flash tints nothing else

    float lastLoadingAlpha = -1.0f;
    bool uncovered = false;
    while (SceneManager::GetActiveScene().name() != "Level") {
        ASSERT_LT(eng::Time::frameCount(), 300);
        lastLoadingAlpha = fader->alpha();
        if (lastLoadingAlpha == 0.0f) uncovered = true;
        world.Step();
    }
    EXPECT_TRUE(uncovered);
    // The exit wait and the fade both last 0.2 s, so the fade is all but done at the switch.
    EXPECT_GT(lastLoadingAlpha, 0.999f);
    EXPECT_NE(GameObject::Find("LevelObject"), nullptr);
    EXPECT_EQ(GameObject::Find("LoadingSceneManager"), nullptr);
}

}  // namespace
