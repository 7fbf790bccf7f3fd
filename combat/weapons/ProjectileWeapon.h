#pragma once

#include <string_view>

#include "combat/weapons/Weapon.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "foundation/pools/ObjectPooler.h"

namespace combat {

/// The weapon that fires: each use takes ProjectilesPerShot objects from the object pooler on the
/// weapon, places them at one spawn point in front of the weapon, spreads their directions and hands
/// them this weapon and its owner.
class ProjectileWeapon : public Weapon {
    ENG_COMPONENT(ProjectileWeapon, Weapon)
public:
    /// The warning of a weapon without a pooler: the weapon's name, then this.
    static constexpr std::string_view kNoPoolerWarning =
        " has no object pooler: its uses will spawn no projectile.";
    /// The error of a pooled object without a PoolableObject: the weapon's name, then this.
    static constexpr std::string_view kNotPoolableError =
        " spawns pooled objects that carry no PoolableObject component.";

    // Spawn.
    /// Spawn point relative to the weapon, in the weapon's rotation.
    eng::Vector3 ProjectileSpawnOffset = eng::Vector3::zero();
    int ProjectilesPerShot = 1;
    /// Largest spread angles in degrees about x, y and z.
    eng::Vector3 Spread = eng::Vector3::zero();
    /// Turn the weapon to the last projectile's spread rotation.
    bool RotateWeaponOnSpread = false;
    /// Random angles; otherwise the projectiles of one use are spread evenly.
    bool RandomSpread = true;
    /// The last spawn point computed.
    eng::Vector3 SpawnPosition = eng::Vector3::zero();
    ENG_FIELDS(ProjectileSpawnOffset, ProjectilesPerShot, Spread, RotateWeaponOnSpread, RandomSpread,
               SpawnPosition)

    eng::Ref<foundation::ObjectPooler> ObjectPooler() const { return _objectPooler; }
    void SetObjectPooler(eng::Ref<foundation::ObjectPooler> value) { _objectPooler = value; }

    /// The weapon's initialisation, then the pooler (a single-prefab pooler wins over a multiple one).
    void Initialization() override;
    /// The use's feedback, then every projectile of the shot from one spawn point.
    void WeaponUse() override;
    /// One pooled object placed, handed this weapon and its owner, activated and aimed; none from an
    /// empty pool. A pooled object without a PoolableObject is a script error naming the weapon.
    virtual eng::Ref<eng::GameObject> SpawnProjectile(eng::Vector3 spawnPosition, int projectileIndex,
                                                      int totalProjectiles,
                                                      bool triggerObjectActivation = true);
    /// SpawnPosition from the weapon's pose and the offset (mirrored when flipped).
    virtual void DetermineSpawnPosition();
    void OnDrawGizmosSelected() override;

protected:
    eng::Ref<foundation::ObjectPooler> _objectPooler;
    eng::Vector3 _flippedProjectileSpawnOffset = eng::Vector3::zero();
    eng::Vector3 _randomSpreadDirection = eng::Vector3::zero();
};

}  // namespace combat
