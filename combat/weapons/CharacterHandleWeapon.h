#pragma once

#include <optional>
#include <string>

#include "character/ButtonStates.h"
#include "character/ISlopeAim.h"
#include "character/abilities/CharacterAbility.h"
#include "combat/weapons/Weapon.h"
#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace combat {

class WeaponAim;
class WeaponIK;

/// Lets a character hold one weapon: it makes and attaches a copy of the weapon, hands it the shoot and
/// reload input, stops it when the button is released, flips it with the character, drives the
/// character's animator from the weapon's state and fills the heads-up ammunition display.
class CharacterHandleWeapon : public character::CharacterAbility, public character::ICurrentWeaponAim {
    ENG_COMPONENT(CharacterHandleWeapon, character::CharacterAbility)
public:
    /// Equipped at initialisation.
    eng::Ref<Weapon> InitialWeapon;
    /// Where the weapon is parented and placed; the character's own transform when unset.
    eng::Ref<eng::Transform> WeaponAttachment;
    /// The weapon held; a combo weapon sets it directly.
    eng::Ref<Weapon> CurrentWeapon;
    /// With an Auto weapon, holding the button keeps asking it to shoot.
    bool ContinuousPress = false;
    /// The weapon drives this ability's CharacterAnimator too.
    bool BindWeaponToCharacterAnimator = true;
    /// Being hit interrupts the weapon.
    bool GettingHitInterruptsAttack = false;
    ENG_FIELDS(InitialWeapon, WeaponAttachment, CurrentWeapon, ContinuousPress, BindWeaponToCharacterAnimator,
               GettingHitInterruptsAttack)

    /// The animator the weapon drives; the ability's animator after set-up.
    eng::Ref<eng::Animator> CharacterAnimator() const { return _characterAnimator; }
    void SetCharacterAnimator(eng::Ref<eng::Animator> value) { _characterAnimator = value; }

    void Initialization() override;
    /// Attachment, hand placement, the initial weapon and the animator the weapon drives.
    virtual void Setup();
    void HandleInput() override;
    /// Turns the weapon on unless the ability is forbidden, nothing is held, the character is not in its
    /// normal condition or it climbs a ladder.
    virtual void ShootStart();
    /// Turns the weapon off, except while it reloads, while climbing with an idle weapon, and during a
    /// delay that its release-interruption settings protect.
    virtual void ShootStop();
    virtual void Reload();
    /// Replaces the held weapon with a copy of `newWeapon` (none: holds nothing), tagged `weaponID`.
    /// A combo weapon has already made the new weapon current.
    virtual void ChangeWeapon(eng::Ref<Weapon> newWeapon, std::string weaponID, bool combo = false);
    void Flip() override;
    virtual void FlipWeapon();
    /// For a player character, when an interface manager exists (none is created): shows or hides the
    /// ammunition displays of the player and fills them.
    virtual void UpdateAmmoDisplay();
    /// Refreshes the ammunition displays (UpdateAmmoDisplay) in the first frame and whenever what they
    /// show changed since: the held weapon, its magazine, its inventory ammunition. Nothing else refreshes
    /// them, and a steady frame changes nothing.
    void ProcessAbility() override;
    /// The held weapon's aim; null without a weapon or an aim.
    eng::Ref<character::IAdditionalAimAngle> CurrentWeaponAim() const override;
    void InitializeAnimatorParameters() override;
    void UpdateAnimator() override;
    void OnHit() override;
    void OnDeath() override;

protected:
    /// The shoot input of one button and its axis, then reload and release.
    void HandleShootInput(character::ButtonStates button, character::ButtonStates axis);

    /// What the ammunition displays were last refreshed with.
    struct ShownAmmo {
        int weaponID = 0;
        bool magazineBased = false;
        int loaded = 0;
        int magazineSize = 0;
        bool counted = false;
        int available = 0;
        int maximum = 0;
        bool operator==(const ShownAmmo&) const = default;
    };
    ShownAmmo CurrentAmmo() const;

    eng::Ref<eng::Animator> _characterAnimator;
    std::optional<ShownAmmo> _shownAmmo;
    eng::Ref<WeaponAim> _weaponAim;
    eng::Ref<WeaponIK> _weaponIK;
};

}  // namespace combat
