/*
 * Limits the pickup to player characters that have a weapon handler, then swaps that handler's
 * weapon for WeaponToGive. CheckIfPickable must succeed before Pick, which uses the handler cached
 * there.
 */
#include "combat/pickups/PickableWeapon.h"

#include "character/Character.h"
#include "combat/weapons/CharacterHandleWeapon.h"
#include "combat/weapons/Weapon.h"
#include "engine/physics2d/Collider2D.h"

namespace combat {

bool PickableWeapon::CheckIfPickable() {
    _character = _collider->GetComponent<character::Character>();
    _characterHandleWeapon = _collider->GetComponent<CharacterHandleWeapon>();
    return _character != nullptr && _character->CharacterType == character::CharacterTypes::Player &&
           _characterHandleWeapon != nullptr;
}

void PickableWeapon::Pick() { _characterHandleWeapon->ChangeWeapon(WeaponToGive, std::string(), false); }

}  // namespace combat
