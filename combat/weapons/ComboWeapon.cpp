/*
 * Steps through the weapons found on one object, using an index and a countdown shared by the
 * start and stop calls. A stop finds the handling ability through the current weapon, restarts the
 * countdown and moves the index on; a start cancels the countdown; the per-frame update lets it
 * run out and returns the index to 0. Both moves go through one switch that hands the ability its
 * new weapon.
 */
#include "combat/weapons/ComboWeapon.h"

#include <cstddef>

#include "combat/weapons/CharacterHandleWeapon.h"
#include "combat/weapons/Weapon.h"
#include "engine/core/Time.h"

namespace combat {

void ComboWeapon::Start() { Initialization(); }

void ComboWeapon::Initialization() {
    _weapons = GetComponents<Weapon>();
    InitializeUnusedWeapons();
}

void ComboWeapon::InitializeUnusedWeapons() {
    // Covers an object without weapons: index 0 is then already past the end.
    if (_currentWeaponIndex < 0 || static_cast<std::size_t>(_currentWeaponIndex) >= _weapons.size()) return;
    const eng::Ref<Weapon> current = _weapons[static_cast<std::size_t>(_currentWeaponIndex)];
    for (std::size_t i = 0; i < _weapons.size(); ++i) {
        if (static_cast<int>(i) == _currentWeaponIndex) continue;
        Weapon& weapon = *_weapons[i];
        weapon.SetOwner(current->Owner());
        // The combo is one item: every weapon answers to the id it was equipped under, so whichever
        // runs empty removes that item.
        if (weapon.WeaponID().empty()) weapon.SetWeaponID(current->WeaponID());
        // Runs after the owner is set, since an initialisation may read it, as MeleeWeapon's does
        // for its damage area.
        weapon.Initialization();
    }
}

void ComboWeapon::Update() { ResetCombo(); }

void ComboWeapon::ResetCombo() {
    if (_weapons.size() < 2 || !_countdownActive || !DroppableCombo) return;
    _timeSinceLastWeaponStopped += eng::Time::deltaTime();
    // Strictly greater: with a delay of 0.5, frames of 0.25 seconds reach 0.5 on the second and
    // drop the combo on the third.
    if (_timeSinceLastWeaponStopped > DropComboDelay) {
        _countdownActive = false;
        SwitchTo(0);
    }
}

void ComboWeapon::WeaponStarted(eng::Ref<Weapon> weaponThatStarted) {
    static_cast<void>(weaponThatStarted);
    _countdownActive = false;
}

void ComboWeapon::WeaponStopped(eng::Ref<Weapon> weaponThatStopped) {
    static_cast<void>(weaponThatStopped);
    if (_weapons.size() < 2 || static_cast<std::size_t>(_currentWeaponIndex) >= _weapons.size()) return;
    _characterHandleWeapon = _weapons[static_cast<std::size_t>(_currentWeaponIndex)]->CharacterHandleWeapon();
    if (_characterHandleWeapon == nullptr) return;
    // With three weapons the index runs 0, 1, 2 and back to 0.
    const int next =
        static_cast<std::size_t>(_currentWeaponIndex) + 1 >= _weapons.size() ? 0 : _currentWeaponIndex + 1;
    _countdownActive = true;
    _timeSinceLastWeaponStopped = 0.0f;
    SwitchTo(next);
}

void ComboWeapon::SwitchTo(int index) {
    _currentWeaponIndex = index;
    combat::CharacterHandleWeapon* handle = _characterHandleWeapon.Get();
    if (handle == nullptr) return;
    const eng::Ref<Weapon> weapon = _weapons[static_cast<std::size_t>(index)];
    // Set before the call because ChangeWeapon, told this is a combo, expects the new weapon to be
    // current already.
    handle->CurrentWeapon = weapon;
    handle->ChangeWeapon(weapon, weapon->WeaponID(), true);
}

void ComboWeapon::FlipUnusedWeapons() {
    for (std::size_t i = 0; i < _weapons.size(); ++i) {
        if (static_cast<int>(i) == _currentWeaponIndex) continue;
        _weapons[i]->SetFlipped(!_weapons[i]->Flipped());
    }
}

}  // namespace combat
