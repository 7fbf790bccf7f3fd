#pragma once

#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace combat {

class CharacterHandleWeapon;
class Weapon;

/// Chains the weapons on one object into a combo: each time one stops, the owner's weapon-handling
/// ability switches to the next (after the last, the first); when DroppableCombo is set and nothing
/// starts for DropComboDelay seconds after a stop, the combo falls back to the first weapon.
class ComboWeapon : public eng::MonoBehaviour {
    ENG_COMPONENT(ComboWeapon, eng::MonoBehaviour)
public:
    bool DroppableCombo = true;
    /// Seconds after a stop before the combo falls back to the first weapon.
    float DropComboDelay = 0.5f;
    ENG_FIELDS(DroppableCombo, DropComboDelay)

    /// Collects the weapons of the object (component order) and sets up all but the current one.
    virtual void Initialization();
    /// Stops the fall-back countdown.
    virtual void WeaponStarted(eng::Ref<Weapon> weaponThatStarted);
    /// Makes the next weapon current and starts the fall-back countdown.
    virtual void WeaponStopped(eng::Ref<Weapon> weaponThatStopped);
    /// The weapons not in use follow the owner's turn.
    virtual void FlipUnusedWeapons();

    const std::vector<eng::Ref<Weapon>>& Weapons() const { return _weapons; }
    int CurrentWeaponIndex() const { return _currentWeaponIndex; }

protected:
    void Start() override;
    void Update() override;
    virtual void ResetCombo();
    /// Every weapon but the current one gets the current one's owner and its set-up.
    virtual void InitializeUnusedWeapons();
    /// Makes weapons[index] the owner's current weapon.
    void SwitchTo(int index);

    std::vector<eng::Ref<Weapon>> _weapons;
    eng::Ref<combat::CharacterHandleWeapon> _characterHandleWeapon;
    float _timeSinceLastWeaponStopped = 0.0f;
    int _currentWeaponIndex = 0;
    bool _countdownActive = false;
};

}  // namespace combat
