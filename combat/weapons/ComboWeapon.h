#pragma once

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace combat {

class Weapon;

/// Chains the weapons on one object into a combo. Declared with what the weapon calls; the combo
/// itself comes with the melee weapons.
class ComboWeapon : public eng::MonoBehaviour {
    ENG_COMPONENT(ComboWeapon, eng::MonoBehaviour)
public:
    /// Set-up, run when the weapon's combo weapons are initialised.
    virtual void Initialization() {}
    /// The weapon was turned on.
    virtual void WeaponStarted(eng::Ref<Weapon> weaponThatStarted) { static_cast<void>(weaponThatStarted); }
    /// The weapon was turned off.
    virtual void WeaponStopped(eng::Ref<Weapon> weaponThatStopped) { static_cast<void>(weaponThatStopped); }
    /// The weapons not in use follow the owner's turn.
    virtual void FlipUnusedWeapons() {}
};

}  // namespace combat
