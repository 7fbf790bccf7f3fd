/*
 * Turns one use of the weapon into a volley of pooled projectiles. Initialisation finds the
 * pooler; a use computes one spawn position from the weapon's pose and launches the whole shot
 * from it, working out the spread per projectile. Within a launch, position, weapon and owner are
 * set before activation and the direction after it, since Projectile restores its facing and flip
 * when enabled.
 */
#include "combat/weapons/ProjectileWeapon.h"

#include <string>

#include "character/Character.h"
#include "combat/weapons/Projectile.h"
#include "combat/weapons/WeaponAim.h"
#include "engine/core/Debug.h"
#include "engine/core/Errors.h"
#include "engine/core/Gizmos.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "foundation/MathHelpers.h"
#include "foundation/pools/MultipleObjectPooler.h"
#include "foundation/pools/PoolableObject.h"
#include "foundation/pools/SimpleObjectPooler.h"

namespace combat {

void ProjectileWeapon::Initialization() {
    Weapon::Initialization();
    _weaponAim = GetComponent<WeaponAim>();
    if (const auto multiple = GetComponent<foundation::MultipleObjectPooler>()) _objectPooler = multiple;
    // Looked up second, so the simple pooler wins when the object has both kinds.
    if (const auto simple = GetComponent<foundation::SimpleObjectPooler>()) _objectPooler = simple;
    if (_objectPooler == nullptr) {
        eng::Debug::LogWarning(gameObject()->name() + std::string(kNoPoolerWarning), this);
        return;
    }
    if (FlipWeaponOnCharacterFlip) {
        // Only y changes sign, because DetermineSpawnPosition subtracts this offset: on an
        // unturned weapon (1, 0.5) is stored as (1, -0.5) and lands at (-1, 0.5), mirrored in x at
        // the same height.
        _flippedProjectileSpawnOffset = {ProjectileSpawnOffset.x, -ProjectileSpawnOffset.y,
                                         ProjectileSpawnOffset.z};
    }
}

void ProjectileWeapon::WeaponUse() {
    Weapon::WeaponUse();
    // Computed once per shot, so the projectiles share a starting point even when
    // RotateWeaponOnSpread turns the weapon between them.
    DetermineSpawnPosition();
    for (int i = 0; i < ProjectilesPerShot; ++i) SpawnProjectile(SpawnPosition, i, ProjectilesPerShot, true);
}

namespace {

// Evenly from -spread for the first projectile to +spread for the last. A single projectile flies
// straight: its range would be empty.
float EvenSpread(int index, int total, float spread) {
    if (total <= 1) return 0.0f;
    // Three projectiles with a spread of 10 get -10, 0 and 10.
    return foundation::MathHelpers::Remap(static_cast<float>(index), 0.0f, static_cast<float>(total - 1),
                                          -spread, spread);
}

}  // namespace

eng::Ref<eng::GameObject> ProjectileWeapon::SpawnProjectile(eng::Vector3 spawnPosition, int projectileIndex,
                                                            int totalProjectiles,
                                                            bool triggerObjectActivation) {
    foundation::ObjectPooler* pooler = _objectPooler.Get();
    if (pooler == nullptr) return nullptr;
    const eng::Ref<eng::GameObject> next = pooler->GetPooledGameObject();
    // When the pooler hands out nothing, this projectile is skipped and the loop in WeaponUse
    // still tries the rest.
    if (next == nullptr) return nullptr;
    const eng::Ref<foundation::PoolableObject> poolable = next->GetComponent<foundation::PoolableObject>();
    if (poolable == nullptr)
        throw eng::InvalidOperationError(gameObject()->name() + std::string(kNotPoolableError));
    next->transform()->SetPosition(spawnPosition);
    // A poolable object without a Projectile is still placed and activated; it just gets no
    // shooter or direction.
    const eng::Ref<Projectile> projectile = next->GetComponent<Projectile>();
    if (projectile != nullptr) {
        projectile->SetWeapon(eng::Ref<Weapon>(this));
        if (_owner != nullptr) projectile->SetOwner(_owner->gameObject());
    }
    next->SetActive(true);
    if (projectile != nullptr) {
        if (RandomSpread) {
            _randomSpreadDirection = {eng::Random::Range(-Spread.x, Spread.x),
                                      eng::Random::Range(-Spread.y, Spread.y),
                                      eng::Random::Range(-Spread.z, Spread.z)};
        } else {
            _randomSpreadDirection = {EvenSpread(projectileIndex, totalProjectiles, Spread.x),
                                      EvenSpread(projectileIndex, totalProjectiles, Spread.y),
                                      EvenSpread(projectileIndex, totalProjectiles, Spread.z)};
        }
        const eng::Quaternion spread = eng::Quaternion::Euler(_randomSpreadDirection);
        // The spread multiplies from the left, so it turns the weapon's right axis about the world
        // axes: a z spread of 10 on a weapon aimed at 30 degrees fires at 40.
        eng::Vector3 direction = spread * transform()->right();
        // A flipped weapon fires along its negative right axis, on the same side as the spawn
        // offset, which is subtracted when flipped.
        if (Flipped()) direction = -direction;
        // Without an owner the weapon fires as facing right.
        const bool facingRight = _owner == nullptr || _owner->IsFacingRight();
        projectile->SetDirection(direction, transform()->rotation(), facingRight);
        if (RotateWeaponOnSpread) transform()->SetRotation(spread);
    }
    // Comes last, so whatever it triggers finds the object placed, active and aimed.
    if (triggerObjectActivation) poolable->TriggerOnSpawnComplete();
    return next;
}

void ProjectileWeapon::DetermineSpawnPosition() {
    if (Flipped()) {
        const eng::Vector3 offset =
            FlipWeaponOnCharacterFlip ? _flippedProjectileSpawnOffset : ProjectileSpawnOffset;
        SpawnPosition = transform()->position() - transform()->rotation() * offset;
    } else {
        SpawnPosition = transform()->position() + transform()->rotation() * ProjectileSpawnOffset;
    }
}

void ProjectileWeapon::OnDrawGizmosSelected() {
    // Overwrites SpawnPosition with the current pose; a use recomputes it before firing.
    DetermineSpawnPosition();
    eng::Gizmos::SetColor(eng::Color::white());
    eng::Gizmos::DrawWireSphere(SpawnPosition, 0.2f);
}

}  // namespace combat
