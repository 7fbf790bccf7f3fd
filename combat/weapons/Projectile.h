#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "foundation/pools/PoolableObject.h"

namespace eng {
class BoxCollider2D;
class SpriteRenderer;
}  // namespace eng

namespace combat {

class DamageOnTouch;
class Weapon;

/// What a projectile weapon fires: a pooled object flying in a straight line at a speed that may
/// accelerate, facing and flipping with its shooter, whose DamageOnTouch keeps the shooter out of reach.
/// It is never destroyed: its lifetime or its own health deactivates it, and the pool hands it out
/// again with its initial speed, facing, flip and scale (its direction stays the last one given).
class Projectile : public foundation::PoolableObject {
    ENG_COMPONENT(Projectile, foundation::PoolableObject)
public:
    // Movement.
    /// Turn to the rotation the spawner gives.
    bool FaceDirection = true;
    /// Travel speed: Speed / 10 world units per second along Direction.
    float Speed = 0.0f;
    /// Added to Speed per second.
    float Acceleration = 0.0f;
    eng::Vector3 Direction{-1.0f, 0.0f, 0.0f};
    /// The spawner's direction replaces Direction.
    bool DirectionCanBeChangedBySpawner = true;
    /// Multiplied into the local scale to flip a projectile without a sprite renderer.
    eng::Vector3 FlipValue{-1.0f, 1.0f, 1.0f};
    /// Which way the projectile's art faces.
    bool ProjectileIsFacingRight = true;
    // Spawn.
    /// Seconds after activation during which the shooter stays out of reach even with DamageOwner.
    float InitialInvulnerabilityDuration = 0.0f;
    /// The projectile may hurt its shooter (after the initial delay).
    bool DamageOwner = false;
    ENG_FIELDS(FaceDirection, Speed, Acceleration, Direction, DirectionCanBeChangedBySpawner, FlipValue,
               ProjectileIsFacingRight, InitialInvulnerabilityDuration, DamageOwner)

    /// Ignores the shooter for InitialInvulnerabilityDuration, then, with DamageOwner, no longer.
    virtual eng::Routine InitialInvulnerability();
    /// Speed, facing, flip and scale back to what they were at wake-up.
    virtual void Initialization();
    /// Flies along Direction, then accelerates.
    virtual void Movement();
    virtual void SetDirection(eng::Vector3 newDirection, eng::Quaternion newRotation,
                              bool spawnerIsFacingRight = true);
    virtual void Flip();
    virtual void SetWeapon(eng::Ref<Weapon> newWeapon);
    /// The shooter: the damage's owner, and out of reach unless DamageOwner.
    virtual void SetOwner(eng::Ref<eng::GameObject> newOwner);

    void Awake() override;
    /// Lifetime, Initialization, then the initial invulnerability.
    void OnEnable() override;
    void Update() override;

    eng::Ref<Weapon> weapon() const { return _weapon; }
    eng::Ref<eng::GameObject> owner() const { return _owner; }

protected:
    eng::Ref<Weapon> _weapon;
    eng::Ref<eng::GameObject> _owner;
    eng::Vector3 _movement = eng::Vector3::zero();
    float _initialSpeed = 0.0f;
    bool _initialFacingRight = true;
    bool _initialFlipX = false;
    eng::Vector3 _initialLocalScale = eng::Vector3::one();
    eng::Ref<eng::SpriteRenderer> _spriteRenderer;
    eng::Ref<DamageOnTouch> _damageOnTouch;
    eng::Ref<eng::BoxCollider2D> _collider;
};

}  // namespace combat
