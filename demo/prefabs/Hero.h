#pragma once

#include <memory>
#include <string_view>

#include "demo/prefabs/Player.h"
#include "engine/core/Ref.h"

namespace eng {
class AnimatorController;
}  // namespace eng

namespace game {
class UpgradeStats;
}  // namespace game

namespace demo {

/// The hero's prefab name, its sizes and the settings that differ from the components' defaults. It is
/// the player from the second level on: the same id, layer, walk and jump as the first level's player.
struct HeroLayout {
    static constexpr const char* kPrefabName = "Hero";
    static constexpr const char* kPlayerID = PlayerLayout::kPlayerID;
    static constexpr const char* kTag = "Player";
    static constexpr int kLayer = PlayerLayout::kLayer;
    static constexpr int kHealth = 5;
    /// The shake preset of the camera rig a hit plays.
    static constexpr const char* kDamageShakePreset = "Hit";
    /// The box: a cell and a half high, one cell while crouched, so it crawls through one-cell tunnels.
    static constexpr float kWidth = 0.75f;
    static constexpr float kHeight = 1.5f;
    static constexpr float kCrouchedHeight = 1.0f;
    /// The player's sprites, drawn this much larger on the hero's model (its child) to fit the box.
    static constexpr float kModelScale = 1.5f;
    static constexpr const char* kModelName = "Model";
    static constexpr const char* kWeaponAttachmentName = "WeaponAttachment";
    /// The jetpack's exhaust: a particle system below the hero's back, blowing down while it flies.
    static constexpr const char* kExhaustName = "Exhaust";
    static constexpr unsigned kExhaustSeed = 0x7E7;
    /// Where the weapon is held, from the hero's centre (facing right).
    static constexpr float kWeaponAttachmentX = 0.3f;
    static constexpr float kWeaponAttachmentY = -0.05f;
    /// The inventories' objects, which the inventory link finds by name.
    static constexpr const char* kMainInventoryName = "MainInventory";
    static constexpr const char* kWeaponInventoryName = "WeaponInventory";
    static constexpr const char* kHotbarInventoryName = "Hotbar";
    static constexpr int kMainInventorySize = 8;
    static constexpr int kHotbarSize = 4;
    /// The animator's states; the walk state plays the "Step" group twice a stride.
    static constexpr std::string_view kIdleState = "Idle";
    static constexpr std::string_view kWalkState = "Walk";
    static constexpr std::string_view kJumpState = "Jump";
    static constexpr std::string_view kFallState = "Fall";
    /// Crouching and crawling: a lower picture whose feet stay where the standing one's are.
    static constexpr std::string_view kCrouchState = "Crouch";
    static constexpr std::string_view kStepGroup = "Step";
    /// Frames a second of the walk's flipbook (four frames a stride).
    static constexpr float kWalkFrameRate = 8.0f;
    static constexpr float kIdleFrameRate = 2.0f;
};

/// The hero's animator controller: idle, walk, jump, fall and crouch states driven by the character's
/// and its abilities' parameters ("Grounded", "ySpeed", "Walking", "Crouching", "Crawling"), the
/// player's sprites as flipbooks (the crouch its own), and on
/// the walk state a sound behaviour playing the "Step" group at each footfall of every stride. One
/// controller per call.
std::shared_ptr<eng::AnimatorController> HeroAnimatorController();

/// Registers the hero's prefab under HeroLayout::kPrefabName (once; later calls do nothing): the first
/// level's player (raycast controller, kinematic body, horizontal movement, jump, camera registration)
/// with, instead of its plain health, the game's health (5 of 5, damage shake "Hit"); tag "Player"; the
/// crouch (resizing the box to one cell), ladder climbing, button activation, the game's wall clinging
/// and wall jump, dash, jetpack, gravity, swim, glide (locked until an upgrade unlocks it), level bounds
/// (killed below the level, held inside elsewhere), weapon handling (its attachment a child of the
/// hero) and the inventory link to "MainInventory", "WeaponInventory" and "Hotbar". The sprite and the
/// animator sit on the child "Model", the jetpack's exhaust particles on the child "Exhaust" (its own
/// fixed seed, so runs repeat). The inventories are not part of the hero: the scene adds them
/// (AddHeroInventories), so a respawn keeps them.
void RegisterHeroPrefab();

/// Adds the three inventories the hero links to as scene objects: "MainInventory" (8 slots),
/// "WeaponInventory" (an equipment inventory of 1 slot) and "Hotbar" (4 slots), none persistent, so a
/// second run with the same data folder plays the same. BuildLevel2Hud adds them when the scene has no
/// "MainInventory" yet, so a scene calls this only without that display, or before building it.
void AddHeroInventories();

/// Adds the level's upgrade values (all at their defaults, the glide locked) on a scene object of
/// their own, "UpgradeStats"; the game's health and the glide read them.
eng::Ref<game::UpgradeStats> AddUpgradeStats();

}  // namespace demo
