/*
 * Builds the first level in code and adds that build function to the scene list under the level's
 * name. The build runs in a fixed order: managers and assets, then the player prefab, input and
 * display, then the map. The built map supplies the camera's start position, the exits to point at
 * the next level and the level manager's bounds, so those steps follow it.
 */
#include "demo/scenes/Level1Scene.h"

#include <optional>

#include "camera/Lensrig2D.h"
#include "character/Character.h"
#include "demo/assets/GameAssets.h"
#include "demo/levels/Level1Map.h"
#include "demo/levels/LevelBuilder.h"
#include "demo/prefabs/Hud.h"
#include "demo/prefabs/Managers.h"
#include "demo/prefabs/Player.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/scene/PrefabRegistry.h"
#include "engine/scene/SceneRegistry.h"
#include "flow/input/InputManager.h"
#include "flow/level/LevelManager.h"
#include "flow/zones/FinishLevel.h"

namespace demo {

namespace {

void AddCamera(const assets::GameAssets& assets, const eng::Vector3& spawn) {
    const eng::Ref<eng::GameObject> object = eng::GameObject::Create("Main Camera");
    // Kept inactive until all components are on it, so they wake with the tag, position and lens
    // settings already in place.
    object->SetActive(false);
    object->SetTag("MainCamera");
    // Where the player starts, so the first frames already show it.
    object->transform()->SetPosition(eng::Vector3(spawn.x, spawn.y, Level1Layout::kCameraDepth));
    const eng::Ref<eng::Camera> camera = object->AddComponent<eng::Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(Level1Layout::kOrthographicSize);
    camera->SetClearFlags(eng::CameraClearFlags::SolidColor);
    camera->SetBackgroundColor(assets.sky);
    object->AddComponent<eng::AudioListener>();
    // Its targets come from the player as it starts.
    object->AddComponent<camera::Lensrig2D>();
    object->SetActive(true);
}

}  // namespace

void BuildLevel1Scene(eng::Scene /*scene*/) {
    AddSceneManagers();
    const assets::GameAssets& assets = assets::RegisterAssets();
    // The level manager below looks this prefab up by name and uses the result directly, so the
    // registration has to come first.
    RegisterPlayerPrefab();

    eng::GameObject::Create("InputManager")->AddComponent<flow::InputManager>()->PlayerID =
        PlayerLayout::kPlayerID;
    BuildHud();

    const std::optional<levels::BuiltLevel> level =
        levels::BuildLevelFromText(levels::Level1MapText(), levels::kLevel1MapSource);
    AddCamera(assets, level ? level->spawn : eng::Vector3::zero());
    // The exits and bounds come from the map, so a failed build stops here, leaving the managers,
    // display and a camera at x 0, y 0.
    if (!level) return;
    for (const eng::Ref<eng::GameObject>& object : level->objects) {
        // Objects without the component give a null reference and are passed over; several exits
        // would all share one destination.
        if (const eng::Ref<flow::FinishLevel> exit = object->GetComponent<flow::FinishLevel>())
            exit->LevelName = Level1Layout::kExitDestination;
    }

    // Built inactive: its wake-up copies the player from the prefab list.
    const eng::Ref<eng::GameObject> managerObject = eng::GameObject::Create("LevelManager");
    managerObject->SetActive(false);
    const eng::Ref<flow::LevelManager> manager = managerObject->AddComponent<flow::LevelManager>();
    manager->PlayableCharacters = {
        eng::PrefabRegistry::Get(PlayerLayout::kPrefabName)->GetComponent<character::Character>()};
    manager->LevelBounds = level->bounds;
    managerObject->SetActive(true);
}

void RegisterLevel1Scene() {
    if (eng::SceneRegistry::IndexOf(Level1Layout::kSceneName) >= 0) return;
    eng::SceneRegistry::Add(Level1Layout::kSceneName, BuildLevel1Scene);
}

}  // namespace demo
