/*
 * Adds a camera shake to the weapon's use, after the base class's work.
 */
#include "game/weapons/ShakingProjectileWeapon.h"

#include "camera/extensions/Shake.h"

namespace game {

void ShakingProjectileWeapon::WeaponUse() {
    ProjectileWeapon::WeaponUse();
    camera::Shake::Instance()->ShakeWithPreset(shakePreset);
}

}  // namespace game
