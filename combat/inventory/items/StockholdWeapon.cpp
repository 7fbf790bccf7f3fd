/*
 * Equip and UnEquip both go through EquipWeapon, which finds the weapon handler on the target
 * inventory's owner and gives it either WeaponToEquip or no weapon.
 */
#include "combat/inventory/items/StockholdWeapon.h"

#include "combat/inventory/Inventory.h"
#include "combat/weapons/CharacterHandleWeapon.h"
#include "combat/weapons/Weapon.h"
#include "engine/core/GameObject.h"

namespace combat {

void StockholdWeapon::Equip() { EquipWeapon(WeaponToEquip); }

void StockholdWeapon::UnEquip() {
    Inventory* equipment = _targetEquipmentInventory.Get();
    if (equipment == nullptr || equipment->IndexesOf(ItemID).empty()) return;
    EquipWeapon(nullptr);
}

void StockholdWeapon::EquipWeapon(eng::Ref<combat::Weapon> newWeapon) {
    // Tests the field, not the argument: an item with no weapon set changes nothing, so its
    // UnEquip cannot clear a weapon the owner got elsewhere.
    if (WeaponToEquip == nullptr) return;
    Inventory* target = TargetInventory().Get();
    if (target == nullptr || target->Owner() == nullptr) return;
    if (const eng::Ref<CharacterHandleWeapon> handle =
            target->Owner()->GetComponent<CharacterHandleWeapon>()) {
        handle->ChangeWeapon(newWeapon, ItemID, false);
    }
}

}  // namespace combat
