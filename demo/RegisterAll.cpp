#include "demo/RegisterAll.h"

#include "camera/effects/CameraShaders.h"
#include "character/PlatformLayers.h"
#include "demo/assets/GameAssets.h"
#include "demo/prefabs/Hero.h"
#include "demo/prefabs/LevelObjects.h"
#include "demo/prefabs/Player.h"
#include "demo/scenes/Level1Scene.h"
#include "demo/scenes/Level2Scene.h"
#include "demo/scenes/LoadingScreenScene.h"
#include "demo/scenes/StartScreenScene.h"
#include "engine/core/LayerMask.h"
#include "engine/core/StaticState.h"
#include "engine/input/Input.h"
#include "engine/input/InputAxis.h"
#include "engine/input/InputAxisTable.h"
#include "engine/render/SortingLayer.h"
#include "flow/input/InputBindings.h"
#include "flow/services/FlowServices.h"
#include "game/components/LevelEndScreen.h"
#include "game/pools/ObjectPool.h"
#include "game/progress/GameSaveManager.h"
#include "game/social/SocialHelper.h"

namespace demo {

namespace {

// The players' defaults serve the hero as they are: shoot (left ctrl, mouse 0, X), aim and climb (the
// primary movement), crouch (down), reload (r), dash (c), jetpack (x), interact (e), swim (space, as
// the jump), glide (g). Escape is the pause button and quits the windowed game, so the hero has no
// pause ability. The inventory input reads its own keys: I (or Back) opens and closes the panel.
void RegisterInput() {
    eng::InputAxisTable& axes = eng::Input::axes();
    flow::InputBindings::RegisterDefaults(axes);
    // One entry takes two keys; a second entry of the same name adds the controller's first button.
    axes.Add(eng::InputAxis::Button(game::LevelEndScreen::ContinueButton, "return", "space"));
    axes.Add(eng::InputAxis::Button(game::LevelEndScreen::ContinueButton, "joystick button 0"));
}

}  // namespace

void RegisterLevelScenes() {
    RegisterPlayerPrefab();
    RegisterHeroPrefab();
    RegisterLevelObjectPrefabs();
    RegisterLevel1Scene();
    RegisterLevel2Scene();
}

void RegisterAll() {
    static eng::StaticState<bool> registered;
    if (*registered) return;
    *registered = true;

    assets::RegisterAssets();
    camera::RegisterCameraShaders();
    flow::FlowServices::Install();
    RegisterInput();
    character::PlatformLayers::DefineLayerNames();
    eng::LayerMask::SetLayerName(PlayerLayout::kLayer, PlayerLayout::kLayerName);
    eng::LayerMask::SetLayerName(LevelObjectLayout::kEnemyLayer, LevelObjectLayout::kEnemyLayerName);
    for (const char* name : SortingLayerNames::kAll) eng::SortingLayer::Add(name);
    game::GameSaveManager::InstallProgressStore();
    game::ObjectPool::InstallPoolService();
    game::SocialHelper::InstallLeaderboardReporter();

    RegisterStartScreenScene();
    RegisterLoadingScreenScene();
    RegisterLevelScenes();
}

}  // namespace demo
