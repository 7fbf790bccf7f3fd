#pragma once

#include <string>

#include "combat/weapons/ProjectileWeapon.h"
#include "engine/core/Declare.h"
#include "game/health/GameHealth.h"

namespace game {

/// The kit's projectile weapon that also shakes the camera with a preset on every use (the scene
/// needs the shake extension).
class ShakingProjectileWeapon : public combat::ProjectileWeapon {
    ENG_COMPONENT(ShakingProjectileWeapon, combat::ProjectileWeapon)
public:
    std::string shakePreset = GameHealth::DefaultShakePreset;
    ENG_FIELDS(shakePreset)

    /// Spawns the projectiles, then shakes.
    void WeaponUse() override;
};

}  // namespace game
