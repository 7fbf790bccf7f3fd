/*
 * Moves a pooled projectile each frame and returns it to its starting state whenever it is
 * activated. Waking records speed, facing, flip and scale; enabling restores them, so acceleration
 * and flips do not carry over to the next shot. A spawner has to set the weapon before activation,
 * because the invulnerability routine reads it on starting, and the direction after it, because
 * the restore would undo the flip.
 */
#include "combat/weapons/Projectile.h"

#include "character/Character.h"
#include "combat/damage/DamageOnTouch.h"
#include "combat/weapons/Weapon.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"

namespace combat {

void Projectile::Awake() {
    _initialSpeed = Speed;
    _initialFacingRight = ProjectileIsFacingRight;
    _collider = GetComponent<eng::BoxCollider2D>();
    _spriteRenderer = GetComponent<eng::SpriteRenderer>();
    _damageOnTouch = GetComponent<DamageOnTouch>();
    if (const eng::SpriteRenderer* sprite = _spriteRenderer.Get()) _initialFlipX = sprite->flipX();
    _initialLocalScale = transform()->localScale();
}

void Projectile::OnEnable() {
    PoolableObject::OnEnable();
    Initialization();
    if (InitialInvulnerabilityDuration > 0.0f) StartCoroutine(InitialInvulnerability());
}

eng::Routine Projectile::InitialInvulnerability() {
    const Weapon* weapon = _weapon.Get();
    if (_damageOnTouch == nullptr || weapon == nullptr || weapon->Owner() == nullptr) co_return;
    // Kept in a local so that the object released after the wait is the one ignored before it,
    // even if the weapon changes owner meanwhile.
    const eng::Ref<eng::GameObject> shooter = weapon->Owner()->gameObject();
    _damageOnTouch->IgnoreObject(shooter);
    co_yield eng::WaitForSeconds{InitialInvulnerabilityDuration};
    if (DamageOwner && _damageOnTouch != nullptr) _damageOnTouch->StopIgnoringObject(shooter);
}

void Projectile::Initialization() {
    Speed = _initialSpeed;
    ProjectileIsFacingRight = _initialFacingRight;
    if (eng::SpriteRenderer* sprite = _spriteRenderer.Get()) sprite->SetFlipX(_initialFlipX);
    transform()->SetLocalScale(_initialLocalScale);
}

void Projectile::Update() {
    PoolableObject::Update();
    Movement();
}

void Projectile::Movement() {
    const float deltaTime = eng::Time::deltaTime();
    // With a unit Direction and Speed 100, a frame of 0.02 seconds moves 100 / 10 * 0.02 = 0.2
    // units. The step uses the speed from before this frame's acceleration.
    _movement = Direction * (Speed / 10.0f) * deltaTime;
    transform()->Translate(_movement, eng::Space::World);
    Speed += Acceleration * deltaTime;
}

void Projectile::SetDirection(eng::Vector3 newDirection, eng::Quaternion newRotation,
                              bool spawnerIsFacingRight) {
    if (DirectionCanBeChangedBySpawner) Direction = newDirection;
    // Flip leaves ProjectileIsFacingRight unchanged, so this expects one call per activation; a
    // second with the same facing would flip again.
    if (ProjectileIsFacingRight != spawnerIsFacingRight) Flip();
    if (FaceDirection) transform()->SetRotation(newRotation);
}

void Projectile::Flip() {
    if (eng::SpriteRenderer* sprite = _spriteRenderer.Get()) {
        sprite->SetFlipX(!sprite->flipX());
        // Stops here because mirroring the scale as well would cancel the sprite's flip.
        return;
    }
    transform()->SetLocalScale(eng::Vector3::Scale(transform()->localScale(), FlipValue));
}

void Projectile::SetWeapon(eng::Ref<Weapon> newWeapon) { _weapon = newWeapon; }

void Projectile::SetOwner(eng::Ref<eng::GameObject> newOwner) {
    _owner = newOwner;
    DamageOnTouch* damage = _damageOnTouch.Get();
    if (damage == nullptr) return;
    damage->Owner = newOwner;
    if (!DamageOwner) damage->IgnoreObject(newOwner);
}

}  // namespace combat
