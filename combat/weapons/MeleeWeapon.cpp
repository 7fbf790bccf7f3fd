/*
 * Carries out a melee attack by switching the collider of a child object on and off.
 * Initialisation builds the child once and leaves its collider disabled; a use starts a routine
 * that waits, enables the collider, waits again and disables it. A flag held for the length of the
 * routine keeps attacks from overlapping, and disabling the component resets both the flag and the
 * collider.
 */
#include "combat/weapons/MeleeWeapon.h"

#include <string>

#include "character/Character.h"
#include "combat/damage/DamageOnTouch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Gizmos.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "foundation/debug/DebugHelpers.h"

namespace combat {

void MeleeWeapon::Initialization() {
    Weapon::Initialization();
    if (_damageArea == nullptr) {
        CreateDamageArea();
        DisableDamageArea();
    }
    // Kept outside the one-time build so that a repeated initialisation refreshes the owner; with
    // no owner the reference is emptied.
    if (DamageOnTouch* damage = _damageOnTouch.Get()) {
        character::Character* owner = _owner.Get();
        damage->Owner = owner != nullptr ? owner->gameObject() : eng::Ref<eng::GameObject>();
    }
}

void MeleeWeapon::CreateDamageArea() {
    _damageArea = eng::GameObject::Create(gameObject()->name() + std::string(kDamageAreaSuffix));
    eng::Transform& area = *_damageArea->transform();
    const eng::Ref<eng::Transform> self = transform();
    area.SetPositionAndRotation(self->position(), self->rotation());
    area.SetParent(self);
    if (DamageAreaShape == MeleeDamageAreaShapes::Rectangle) {
        _boxCollider2D = _damageArea->AddComponent<eng::BoxCollider2D>();
        _boxCollider2D->SetOffset(AreaOffset);
        _boxCollider2D->SetSize(AreaSize);
        _damageAreaCollider = _boxCollider2D;
    } else {
        _circleCollider2D = _damageArea->AddComponent<eng::CircleCollider2D>();
        // The circle moves the whole object, where the box offsets only its collider. With
        // AreaOffset (1, 0) and the weapon turned 90 degrees counterclockwise, the centre lies one
        // unit above the weapon.
        area.SetPosition(self->position() +
                         self->rotation() * eng::Vector3(AreaOffset.x, AreaOffset.y, 0.0f));
        _circleCollider2D->SetRadius(AreaSize.x / 2.0f);
        _damageAreaCollider = _circleCollider2D;
    }
    _damageAreaCollider->SetIsTrigger(true);
    _damageArea->AddComponent<eng::Rigidbody2D>()->SetIsKinematic(true);
    _damageOnTouch = _damageArea->AddComponent<DamageOnTouch>();
    DamageOnTouch& damage = *_damageOnTouch;
    // These settings are copied once; changing the weapon's fields later does not reach an area
    // already built.
    damage.TargetLayerMask = TargetLayerMask;
    damage.DamageCaused = DamageCaused;
    damage.DamageCausedKnockbackType = Knockback;
    damage.DamageCausedKnockbackForce = KnockbackForce;
    damage.InvincibilityDuration = InvincibilityDuration;
}

void MeleeWeapon::WeaponUse() {
    Weapon::WeaponUse();
    StartCoroutine(MeleeWeaponAttack());
}

eng::Routine MeleeWeapon::MeleeWeaponAttack() {
    if (_attackInProgress) co_return;
    // Set before the first wait, so the delay counts as part of the attack: with InitialDelay 0.2
    // and ActiveDuration 1, new attacks are refused for about 1.2 seconds.
    _attackInProgress = true;
    co_yield eng::WaitForSeconds{InitialDelay};
    EnableDamageArea();
    co_yield eng::WaitForSeconds{ActiveDuration};
    DisableDamageArea();
    _attackInProgress = false;
}

void MeleeWeapon::EnableDamageArea() {
    if (eng::Collider2D* collider = _damageAreaCollider.Get()) collider->SetEnabled(true);
}

void MeleeWeapon::DisableDamageArea() {
    // The collider may be missing, as the component can be disabled before the area is built.
    if (eng::Collider2D* collider = _damageAreaCollider.Get()) collider->SetEnabled(false);
}

void MeleeWeapon::OnDisable() {
    _attackInProgress = false;
    DisableDamageArea();
}

void MeleeWeapon::OnDrawGizmosSelected() {
    character::Character* owner = _owner.Get();
    if (_damageArea == nullptr || owner == nullptr) return;
    // Only x is mirrored: an offset of (1, 0) is drawn at x - 1 for an owner facing left.
    _gizmoOffset = {owner->IsFacingRight() ? AreaOffset.x : -AreaOffset.x, AreaOffset.y, 0.0f};
    const eng::Vector3 at = transform()->position() + _gizmoOffset;
    if (DamageAreaShape == MeleeDamageAreaShapes::Circle) {
        eng::Gizmos::SetColor(eng::Color::white());
        eng::Gizmos::DrawWireSphere(at, AreaSize.x / 2.0f);
    } else {
        foundation::DebugHelpers::DrawGizmoRectangle({at.x, at.y}, AreaSize, eng::Color::red());
    }
}

}  // namespace combat
