#pragma once

#include "combat/inventory/InventoryItem.h"
#include "combat/weapons/Weapon.h"
#include "engine/core/Ref.h"

namespace combat {

/// Gives the owner of its target inventory a weapon while equipped.
class StockholdWeapon : public InventoryItem {
    ENG_ASSET(StockholdWeapon, InventoryItem)
public:
    eng::Ref<combat::Weapon> WeaponToEquip;
    ENG_FIELDS(WeaponToEquip)

    void Equip() override;
    /// Takes the weapon away while the equipment inventory still lists this item.
    void UnEquip() override;
    /// Hands `newWeapon` (none: no weapon) to the owner's weapon handling, under this item's id.
    virtual void EquipWeapon(eng::Ref<combat::Weapon> newWeapon);
};

}  // namespace combat
