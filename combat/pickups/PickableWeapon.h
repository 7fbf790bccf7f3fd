#pragma once

#include "combat/pickups/PickableItem.h"

namespace combat {

class CharacterHandleWeapon;
class Weapon;

/// Hands its weapon to a player character able to hold one.
class PickableWeapon : public PickableItem {
    ENG_COMPONENT(PickableWeapon, PickableItem)
public:
    /// The weapon prefab given.
    eng::Ref<Weapon> WeaponToGive;
    ENG_FIELDS(PickEffect, ExpireEffect, BoostsCombo, Points, ShowPrimaryPointsPopup,
               ShowSecondaryPointsPopup, ExpireDelay, PickSound, DisableObjectOnPick, WeaponToGive)

    /// A player character with the weapon-handling ability.
    bool CheckIfPickable() override;
    void Pick() override;

protected:
    eng::Ref<CharacterHandleWeapon> _characterHandleWeapon;
};

}  // namespace combat
