#pragma once

#include <string>

#include "character/abilities/CharacterAbility.h"
#include "engine/core/Ref.h"

namespace combat {

class Weapon;

/// The ability that lets a character hold one weapon.
class CharacterHandleWeapon : public character::CharacterAbility {
    ENG_COMPONENT(CharacterHandleWeapon, character::CharacterAbility)
public:
    /// Replaces the held weapon with a copy of `newWeapon` (none: holds nothing), tagged `weaponID`.
    /// A combo weapon has already made the new weapon current.
    virtual void ChangeWeapon(eng::Ref<Weapon> newWeapon, std::string weaponID, bool combo = false);
};

}  // namespace combat
