/*
 * Plays the explosion as a named sound group at the bomb's transform.
 */
#include "game/weapons/GameBomb.h"

#include "combat/weapons/WeaponSounds.h"

namespace game {

void GameBomb::PlayExplosionSound() {
    combat::WeaponSounds::PlaySoundAtTransform(explosionSoundGroup, transform());
}

}  // namespace game
