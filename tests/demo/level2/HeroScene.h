#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "camera/Lensrig2D.h"
#include "camera/extensions/Shake.h"
#include "camera/extensions/ShakePreset.h"
#include "character/Character.h"
#include "character/CharacterStates.h"
#include "demo/assets/GameSounds.h"
#include "demo/levels/LevelBuilder.h"
#include "demo/prefabs/Hero.h"
#include "demo/prefabs/Hud.h"
#include "demo/prefabs/Level2Items.h"
#include "demo/prefabs/Managers.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/ScriptableObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/scene/PrefabRegistry.h"
#include "engine/scene/SceneRegistry.h"
#include "flow/input/InputManager.h"
#include "flow/level/LevelManager.h"
#include "tests/demo/DemoFixture.h"
#include "tests/demo/level2/Level2SoundGroups.h"

namespace demo::test {

/// A small level for the hero: flat ground (its top at y 1) with the spawn at x 3.5, a block at
/// y 2..3 over x 10..15 (a tunnel one cell high), a wall at x 24..26 from y 1 to 10, a pit open to the
/// bottom over x 30..34 and the exit at x 38.
inline constexpr std::string_view kHeroMap = R"(name HeroTest
size 40x12
tileSize 16
music Music
legend # ground
legend S prefab Checkpoint spawn
legend E prefab LevelExit exit
map:
........................................
........................................
........................##..............
........................##..............
........................##..............
........................##..............
........................##..............
........................##..............
........................##..............
..........#####.........##..............
...S....................##............E.
##############################....######
)";

/// The main camera with the rig and its shake, with the hero's "Hit" and the blaster's "Recoil".
inline void AddShakingCamera() {
    const eng::Ref<eng::GameObject> object = eng::GameObject::Create("Main Camera");
    object->SetActive(false);
    object->SetTag("MainCamera");
    object->transform()->SetPosition(eng::Vector3(5.0f, 3.0f, -10.0f));
    const eng::Ref<eng::Camera> camera = object->AddComponent<eng::Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(5.625f);
    object->AddComponent<camera::Lensrig2D>();
    const eng::Ref<camera::ShakePreset> hit = eng::ScriptableObject::CreateInstance<camera::ShakePreset>();
    hit->SetName(HeroLayout::kDamageShakePreset);
    const eng::Ref<camera::ShakePreset> recoil = eng::ScriptableObject::CreateInstance<camera::ShakePreset>();
    recoil->SetName(Level2ItemLayout::kRecoilPreset);
    object->AddComponent<camera::Shake>()->shakePresets = {hit, recoil};
    object->SetActive(true);
}

/// The map the next hero scene is built on: kHeroMap unless a test loads another.
inline std::string_view& HeroSceneMap() {
    static std::string_view map = kHeroMap;
    return map;
}

/// The second level's set-up around the hero, on HeroSceneMap(): the scene managers, a group per clip of the
/// level and its playlist (through a run-time creator), the input manager, the
/// upgrade values, the inventories, the second level's display, a camera rig that shakes and a level
/// manager spawning the hero.
inline void BuildHeroScene(eng::Scene /*scene*/) {
    AddSceneManagers();
    AddClipGroups(assets::Level2ClipNames(), {Level2Playlist()});
    RegisterHeroPrefab();
    RegisterLevel2Items();
    eng::GameObject::Create("InputManager")->AddComponent<flow::InputManager>()->PlayerID =
        HeroLayout::kPlayerID;
    AddUpgradeStats();
    AddHeroInventories();
    BuildLevel2Hud();
    AddShakingCamera();
    const std::optional<levels::BuiltLevel> level = levels::BuildLevelFromText(HeroSceneMap(), "hero-test");
    if (!level) return;
    const eng::Ref<eng::GameObject> managerObject = eng::GameObject::Create("LevelManager");
    managerObject->SetActive(false);
    const eng::Ref<flow::LevelManager> manager = managerObject->AddComponent<flow::LevelManager>();
    manager->PlayableCharacters = {
        eng::PrefabRegistry::Get(HeroLayout::kPrefabName)->GetComponent<character::Character>()};
    manager->LevelBounds = level->bounds;
    managerObject->SetActive(true);
}

class HeroScene : public DemoFixture {
protected:
    static constexpr const char* kSceneName = "HeroTest";
    using Movements = character::CharacterStates::MovementStates;

    /// Loads the scene afresh on `map` and lets the level manager spawn the hero.
    void Load(std::string_view map = kHeroMap) {
        HeroSceneMap() = map;
        if (eng::SceneRegistry::IndexOf(kSceneName) < 0) eng::SceneRegistry::Add(kSceneName, BuildHeroScene);
        world().LoadScene(kSceneName);
        world().Step(2);
        const eng::Ref<flow::LevelManager> manager = eng::Object::FindObjectOfType<flow::LevelManager>();
        ASSERT_NE(manager, nullptr);
        ASSERT_EQ(manager->Players().size(), 1u);
        hero = manager->Players().front();
    }

    Movements State() const { return hero->MovementState->CurrentState(); }
    eng::Vector3 Position() const { return hero->transform()->position(); }
    void PlaceAt(float x, float y) const { hero->transform()->SetPosition(eng::Vector3(x, y, 0.0f)); }

    eng::Ref<character::Character> hero;
};

}  // namespace demo::test
