#pragma once

#include <string>
#include <vector>

#include "character/abilities/CharacterAbility.h"
#include "combat/inventory/InventoryEvent.h"
#include "engine/core/Ref.h"
#include "foundation/IEventListener.h"

namespace combat {

class CharacterHandleWeapon;
class Inventory;

/// Links a character to its main, weapon and hotbar inventories, found by their objects' names: the
/// character owns them and items dropped from them land at it. The switch-weapon button cycles the
/// weapons of the main inventory and the equipped one in sorted id order, and the equipped weapon is
/// given back to the character when the weapon inventory has been loaded.
class CharacterInventory : public character::CharacterAbility,
                           public foundation::IEventListener<SWInventoryEvent> {
    ENG_COMPONENT(CharacterInventory, character::CharacterAbility)
public:
    std::string MainInventoryName;
    std::string WeaponInventoryName;
    std::string HotbarInventoryName;
    ENG_FIELDS(MainInventoryName, WeaponInventoryName, HotbarInventoryName)

    eng::Ref<combat::Inventory> MainInventory() const { return _mainInventory; }
    void SetMainInventory(eng::Ref<combat::Inventory> value) { _mainInventory = value; }
    /// The inventory whose first slot holds the equipped weapon; unset without one.
    eng::Ref<combat::Inventory> WeaponInventory() const { return _weaponInventory; }
    void SetWeaponInventory(eng::Ref<combat::Inventory> value) { _weaponInventory = value; }
    eng::Ref<combat::Inventory> HotbarInventory() const { return _hotbarInventory; }
    void SetHotbarInventory(eng::Ref<combat::Inventory> value) { _hotbarInventory = value; }

    void OnEvent(SWInventoryEvent record) override;

    /// The ids the switch cycles through, sorted; filled by FillAvailableWeaponsLists.
    const std::vector<std::string>& AvailableWeaponsIDs() const { return _availableWeaponsIDs; }

protected:
    void Initialization() override;
    void HandleInput() override;
    void OnEnable() override;
    void OnDisable() override;

    virtual void Setup();
    virtual void GrabInventories();
    virtual void FillAvailableWeaponsLists();
    virtual void DetermineNextWeaponName();
    /// Asks the main inventory to equip every slot holding that id.
    virtual void EquipWeapon(const std::string& weaponID);
    virtual void SwitchWeapon();

    eng::Ref<combat::Inventory> _mainInventory;
    eng::Ref<combat::Inventory> _weaponInventory;
    eng::Ref<combat::Inventory> _hotbarInventory;
    std::vector<int> _availableWeapons;
    std::vector<std::string> _availableWeaponsIDs;
    eng::Ref<combat::CharacterHandleWeapon> _characterHandleWeapon;
    std::string _nextWeaponID;
};

}  // namespace combat
