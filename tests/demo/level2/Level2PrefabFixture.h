#pragma once

// A small level for the second level's prefabs: the game registered (dt 1/64, seed 1, physics locked to
// frames), the scene managers and the HUD (its combo manager), a camera rig with the shake extension and the
// audio listener, a level manager holding its bounds and the stand-in player, a floor whose top is y = 0 from
// x = -20 to 40, recording weapon sounds, and recorders of the weapon states, inventory, points and damage
// events. The stand-in player is the Hero's body and abilities as far as the prefabs need them: tag "Player",
// the player's layer, a 0.75 x 1 box on a kinematic body, the controller on the platform layers,
// walking, gravity, swimming, button activation, weapon handling, GameHealth 5 and the inventory link to
// "MainInventory" (12 slots), "WeaponInventory" (1) and "Hotbar" (4), none persistent; its input is a
// scripted input manager for "Player1".

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "camera/Lensrig2D.h"
#include "camera/extensions/Shake.h"
#include "character/Character.h"
#include "character/PlatformLayers.h"
#include "character/PointsEvent.h"
#include "character/SWDamageTakenEvent.h"
#include "character/TalonfieldController.h"
#include "character/abilities/CharacterButtonActivation.h"
#include "character/abilities/CharacterGravity.h"
#include "character/abilities/CharacterHorizontalMovement.h"
#include "character/abilities/CharacterSwim.h"
#include "combat/inventory/CharacterInventory.h"
#include "combat/inventory/Inventory.h"
#include "combat/inventory/InventoryEvent.h"
#include "combat/weapons/CharacterHandleWeapon.h"
#include "combat/weapons/Weapon.h"
#include "combat/weapons/WeaponSounds.h"
#include "demo/prefabs/Hud.h"
#include "demo/prefabs/Level2Items.h"
#include "demo/prefabs/Level2Objects.h"
#include "demo/prefabs/Managers.h"
#include "demo/prefabs/Player.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/PrefabRegistry.h"
#include "flow/level/LevelManager.h"
#include "foundation/EventManager.h"
#include "foundation/IEventListener.h"
#include "foundation/SWStateChangeEvent.h"
#include "game/health/GameHealth.h"
#include "tests/combat/weapons/WeaponFixture.h"
#include "tests/demo/DemoFixture.h"

namespace demo::test {

using WeaponStates = combat::Weapon::WeaponStates;

/// Holds its bounds and the players it is given; records the players it is asked to kill.
class StandInLevelManager : public flow::LevelManager {
    ENG_COMPONENT(StandInLevelManager, flow::LevelManager)
public:
    std::vector<eng::Ref<character::Character>> killed;
    void KillPlayer(eng::Ref<character::Character> player) override { killed.push_back(player); }

protected:
    void InstantiatePlayableCharacters() override {}
    void Start() override {}
};

/// Every event the prefabs raise that the tests read, with the frame it came in.
class Level2Events : public foundation::IEventListener<foundation::SWStateChangeEvent<WeaponStates>>,
                     public foundation::IEventListener<combat::SWInventoryEvent>,
                     public foundation::IEventListener<character::PointsEvent>,
                     public foundation::IEventListener<character::SWDamageTakenEvent> {
public:
    struct WeaponChange {
        eng::Ref<eng::GameObject> weapon;
        WeaponStates state;
        int frame;
    };
    std::vector<WeaponChange> weaponStates;
    std::vector<combat::SWInventoryEvent> inventory;
    std::vector<int> pointsAdded;
    std::vector<character::SWDamageTakenEvent> damage;

    Level2Events() {
        foundation::EventManager::AddListener<foundation::SWStateChangeEvent<WeaponStates>>(*this);
        foundation::EventManager::AddListener<combat::SWInventoryEvent>(*this);
        foundation::EventManager::AddListener<character::PointsEvent>(*this);
        foundation::EventManager::AddListener<character::SWDamageTakenEvent>(*this);
    }
    ~Level2Events() override {
        foundation::EventManager::RemoveListener<foundation::SWStateChangeEvent<WeaponStates>>(*this);
        foundation::EventManager::RemoveListener<combat::SWInventoryEvent>(*this);
        foundation::EventManager::RemoveListener<character::PointsEvent>(*this);
        foundation::EventManager::RemoveListener<character::SWDamageTakenEvent>(*this);
    }
    Level2Events(const Level2Events&) = delete;
    Level2Events& operator=(const Level2Events&) = delete;

    void OnEvent(foundation::SWStateChangeEvent<WeaponStates> record) override {
        weaponStates.push_back({record.Target, record.NewState, eng::Time::frameCount()});
    }
    void OnEvent(combat::SWInventoryEvent record) override { inventory.push_back(record); }
    void OnEvent(character::PointsEvent record) override {
        if (record.PointsMethod == character::PointsMethods::Add && record.Points != 0) {
            pointsAdded.push_back(record.Points);
        }
    }
    void OnEvent(character::SWDamageTakenEvent record) override { damage.push_back(record); }

    /// The frames in which `weapon` entered `state`.
    std::vector<int> Entries(const eng::Ref<eng::GameObject>& weapon, WeaponStates state) const {
        std::vector<int> frames;
        for (const WeaponChange& change : weaponStates) {
            if (change.weapon == weapon && change.state == state) frames.push_back(change.frame);
        }
        return frames;
    }
};

class Level2PrefabTest : public DemoFixture {
protected:
    static constexpr float kFloorLeft = -20.0f;
    static constexpr float kFloorRight = 40.0f;

    Level2PrefabTest() {
        world().LockPhysicsToFrames(true);
        RegisterLevel2Prefabs();
        combat::WeaponSounds::SetBackend(sounds);
        AddSceneManagers();
        hud = BuildHud();
        world().Spawn("Rig", [](eng::GameObject& go) {
            go.transform()->SetPosition({0.0f, 0.0f, -10.0f});
            go.AddComponent<eng::Camera>()->SetOrthographicSize(5.625f);
            go.AddComponent<camera::Lensrig2D>();
            go.AddComponent<camera::Shake>();
            go.AddComponent<eng::AudioListener>();
        });
        level = world()
                    .Spawn("LevelManager",
                           [](eng::GameObject& go) {
                               go.AddComponent<StandInLevelManager>()->LevelBounds = eng::Bounds(
                                   eng::Vector3(10.0f, 5.0f, 0.0f), eng::Vector3(60.0f, 30.0f, 10.0f));
                           })
                    ->GetComponent<StandInLevelManager>();
        input = world()
                    .Spawn("Input", [](eng::GameObject& go) { go.AddComponent<combat::test::WeaponInput>(); })
                    ->GetComponent<combat::test::WeaponInput>();
        Floor(kFloorLeft, kFloorRight, 0.0f);
    }

    ~Level2PrefabTest() override { combat::WeaponSounds::SetBackend(nullptr); }

    /// A static box on the platform layer from x `left` to `right` whose top is `top`, 1 high.
    eng::Ref<eng::GameObject> Floor(float left, float right, float top) {
        return Block("Floor", {left, top - 1.0f}, {right, top});
    }
    /// A static box on the platform layer between two corners.
    eng::Ref<eng::GameObject> Block(const std::string& name, eng::Vector2 min, eng::Vector2 max) {
        return world().Spawn(name, [&](eng::GameObject& go) {
            go.SetLayer(character::PlatformLayers::Platforms);
            go.transform()->SetPosition({(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f, 0.0f});
            go.AddComponent<eng::BoxCollider2D>()->SetSize(max - min);
        });
    }

    /// The stand-in player standing with its centre at `at`, after its first frame.
    eng::Ref<character::Character> SpawnPlayer(eng::Vector3 at) {
        for (const auto& [name, size, type] :
             {std::tuple{Level2ItemLayout::kMainInventory, 12, combat::InventoryType::Main},
              std::tuple{Level2ItemLayout::kWeaponInventory, 1, combat::InventoryType::Equipment},
              std::tuple{Level2ItemLayout::kHotbarInventory, 4, combat::InventoryType::Main}}) {
            world().Spawn(name, [&](eng::GameObject& go) {
                const auto inventory = go.AddComponent<combat::Inventory>();
                inventory->Content.resize(static_cast<std::size_t>(size));
                inventory->InventoryType = type;
                inventory->Persistent = false;
            });
        }
        const eng::Ref<eng::GameObject> go = world().Spawn("Hero", [&](eng::GameObject& object) {
            object.SetTag("Player");
            object.SetLayer(PlayerLayout::kLayer);
            object.transform()->SetPosition(at);
            object.AddComponent<eng::BoxCollider2D>()->SetSize({PlayerLayout::kWidth, PlayerLayout::kHeight});
            eng::AddKinematicBody2D(object);
            const auto controller = object.AddComponent<character::TalonfieldController>();
            controller->PlatformMask = 1 << character::PlatformLayers::Platforms;
            controller->OneWayPlatformMask = 1 << character::PlatformLayers::OneWayPlatforms;
            controller->MovingPlatformMask = 1 << character::PlatformLayers::MovingPlatforms;
            controller->DefaultParameters.DrawRaycastsGizmos = false;
            object.AddComponent<character::CharacterHorizontalMovement>();
            object.AddComponent<character::CharacterGravity>();
            object.AddComponent<character::CharacterSwim>();
            object.AddComponent<character::CharacterButtonActivation>();
            object.AddComponent<combat::CharacterHandleWeapon>();
            const auto link = object.AddComponent<combat::CharacterInventory>();
            link->MainInventoryName = Level2ItemLayout::kMainInventory;
            link->WeaponInventoryName = Level2ItemLayout::kWeaponInventory;
            link->HotbarInventoryName = Level2ItemLayout::kHotbarInventory;
            const auto health = object.AddComponent<game::GameHealth>();
            health->InitialHealth = 5;
            health->MaximumHealth = 5;
            health->DestroyOnDeath = false;
            const auto character = object.AddComponent<character::Character>();
            character->CharacterType = character::CharacterTypes::Player;
            character->PlayerID = PlayerLayout::kPlayerID;
        });
        player = go->GetComponent<character::Character>();
        level->SetPlayers({player});
        world().Step();
        return player;
    }

    /// A copy of the named prefab at `at`, after its first frame.
    eng::Ref<eng::GameObject> Place(const char* prefab, eng::Vector3 at, bool step = true) {
        const eng::Ref<eng::GameObject> copy =
            eng::Instantiate(eng::PrefabRegistry::Get(prefab), at, eng::Quaternion::identity());
        if (step) world().Step();
        return copy;
    }

    /// Puts `rounds` rounds in the main inventory and the blaster in the player's hand, as equipping
    /// its item does; returns the weapon's object after a frame.
    eng::Ref<eng::GameObject> ArmBlaster(int rounds) {
        if (rounds > 0) Main().AddItem(Level2Item(Level2ItemLayout::kRoundsItem), rounds);
        const eng::Ref<combat::CharacterHandleWeapon> handle =
            player->GetComponent<combat::CharacterHandleWeapon>();
        handle->ChangeWeapon(
            eng::PrefabRegistry::Get(Level2ItemLayout::kBlaster)->GetComponent<combat::Weapon>(),
            Level2ItemLayout::kBlasterItem);
        world().Step();
        return handle->CurrentWeapon->gameObject();
    }
    /// One press of a button of the scripted input, held for `frames` frames, then up for a frame. A
    /// weapon asks for its use in the late update of the press's frame and uses in the next one, so a
    /// release in the frame after the press turns it off unused: shots are held at least 2 frames.
    void Tap(character::ButtonStates& button, int frames = 3) {
        button = character::ButtonStates::ButtonDown;
        world().Step(frames);
        button = character::ButtonStates::ButtonUp;
        world().Step();
    }

    eng::Vector3 PlayerPosition() const { return player->transform()->position(); }
    void MovePlayer(eng::Vector3 to) const { player->transform()->SetPosition(to); }
    combat::Inventory& Main() const {
        return *player->GetComponent<combat::CharacterInventory>()->MainInventory();
    }

    std::shared_ptr<combat::test::RecordingWeaponSounds> sounds =
        std::make_shared<combat::test::RecordingWeaponSounds>();
    Level2Events events;
    Hud hud;
    eng::Ref<StandInLevelManager> level;
    eng::Ref<combat::test::WeaponInput> input;
    eng::Ref<character::Character> player;
};

}  // namespace demo::test
