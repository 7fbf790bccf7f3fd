#include "demo/scenes/Level2Scene.h"

#include <optional>
#include <vector>

#include "character/Character.h"
#include "demo/levels/Level2Map.h"
#include "demo/levels/LevelBuilder.h"
#include "demo/prefabs/Hud.h"
#include "demo/prefabs/Managers.h"
#include "demo/prefabs/Player.h"
#include "demo/scenes/Level2Setup.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Bounds.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/scene/PrefabRegistry.h"
#include "engine/scene/SceneRegistry.h"
#include "flow/input/InputManager.h"
#include "flow/level/LevelManager.h"
#include "flow/zones/FinishLevel.h"

namespace demo {

namespace {

std::vector<eng::Rect> CaveRooms() {
    std::vector<eng::Rect> rooms;
    for (int i = 0; i < 2; ++i) {
        rooms.emplace_back(Level2Layout::kCaveLeft + static_cast<float>(i) * Level2Layout::kRoomWidth,
                           Level2Layout::kCaveFloor, Level2Layout::kRoomWidth, Level2Layout::kRoomHeight);
    }
    return rooms;
}

}  // namespace

void BuildLevel2Scene(eng::Scene /*scene*/) {
    AddSceneManagers();
    // Before anything starts: the level's voices exist from its first frame.
    AddLevel2Sounds({}, {});
    RegisterPlayerPrefab();

    eng::GameObject::Create("InputManager")->AddComponent<flow::InputManager>()->PlayerID =
        PlayerLayout::kPlayerID;
    BuildHud();

    const std::optional<levels::BuiltLevel> level =
        levels::BuildLevelFromText(levels::Level2MapText(), levels::kLevel2MapSource);
    AddLevel2Camera(level ? level->spawn : eng::Vector3::zero(),
                    level ? level->bounds : eng::Bounds(eng::Vector3::zero(), eng::Vector3::zero()),
                    CaveRooms());
    AddLevel2TransitionStarter();
    if (!level) return;
    for (const eng::Ref<eng::GameObject>& object : level->objects) {
        if (const eng::Ref<flow::FinishLevel> exit = object->GetComponent<flow::FinishLevel>())
            exit->LevelName = Level2Layout::kExitDestination;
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

void RegisterLevel2Scene() {
    if (eng::SceneRegistry::IndexOf(Level2Layout::kSceneName) >= 0) return;
    eng::SceneRegistry::Add(Level2Layout::kSceneName, BuildLevel2Scene);
}

}  // namespace demo
