#pragma once

#include "character/abilities/CharacterAbility.h"
#include "engine/core/Ref.h"

namespace combat {

class Inventory;

/// Links a character to the inventories it owns. Declared with what a weapon reads; finding the
/// inventories and switching weapons come with the ability itself.
class CharacterInventory : public character::CharacterAbility {
    ENG_COMPONENT(CharacterInventory, character::CharacterAbility)
public:
    /// The inventory whose first slot holds the equipped weapon; unset without one.
    eng::Ref<combat::Inventory> WeaponInventory() const { return _weaponInventory; }
    void SetWeaponInventory(eng::Ref<combat::Inventory> value) { _weaponInventory = value; }

private:
    eng::Ref<combat::Inventory> _weaponInventory;
};

}  // namespace combat
