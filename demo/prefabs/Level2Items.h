#pragma once

#include <string_view>

#include "engine/core/Ref.h"

namespace combat {
class InventoryItem;
}

namespace demo {

/// The second level's weapons (prefab names), their pooled shots, and the inventory items (item ids,
/// also their resource names under "Items/") with the settings that differ from the components'
/// defaults.
struct Level2ItemLayout {
    // Weapons and what they fire.
    static constexpr const char* kBlaster = "Blaster";
    static constexpr const char* kGuardGun = "GuardGun";
    static constexpr const char* kBlasterShot = "BlasterShot";
    static constexpr const char* kGuardShot = "GuardShot";

    // Item ids.
    static constexpr const char* kBlasterItem = "BlasterItem";
    static constexpr const char* kRoundsItem = "Rounds";
    static constexpr const char* kKeyItem = "Key";
    static constexpr const char* kGemItem = "Gem";

    // The character inventory link's three inventories (object names).
    static constexpr const char* kMainInventory = "MainInventory";
    static constexpr const char* kWeaponInventory = "WeaponInventory";
    static constexpr const char* kHotbarInventory = "Hotbar";

    /// The recoil preset of the rig's shake.
    static constexpr const char* kRecoilPreset = "Recoil";
    /// Sound groups the blaster plays.
    static constexpr const char* kShotSound = "Shot";
    static constexpr const char* kReloadSound = "Reload";

    static constexpr int kBlasterMagazine = 6;
    static constexpr float kBlasterTimeBetweenUses = 0.25f;
    static constexpr float kBlasterReloadTime = 1.0f;
    /// The guard's gun: one shot a second while its trigger is held.
    static constexpr float kGuardGunTimeBetweenUses = 1.0f;
    /// Projectile speed as the projectile counts it (a tenth of a unit per second).
    static constexpr float kShotSpeed = 120.0f;
    static constexpr float kShotLifeTime = 1.5f;
    static constexpr int kShotDamage = 1;
    /// Rounds one inventory slot holds.
    static constexpr int kRoundsStack = 99;
    static constexpr int kGemPoints = 10;
};

/// Registers the weapon prefabs (the blaster and the guard gun, each with a pool of its shots) and the
/// items under "Items/<id>", once per run (later calls do nothing until the static state is reset).
/// RegisterLevel2Prefabs calls it.
void RegisterLevel2Items();

/// The item asset of that id (loaded from "Items/<id>"); null for an unknown id.
eng::Ref<combat::InventoryItem> Level2Item(std::string_view itemId);

}  // namespace demo
