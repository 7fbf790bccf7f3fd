/*
 * Implements a melee attack with a trigger area that exists all the time but is switched on only
 * for the hit. Initialization builds the area once as a child object and leaves it disarmed.
 * WeaponUse starts a routine that waits out the wind-up, arms the area, lunges if asked to, and
 * disarms it after the hit duration. `_attackInProgress` keeps attacks from overlapping, and
 * OnDisable clears it and disarms the area.
 */
#include "game/weapons/GameMeleeWeapon.h"

#include "character/Character.h"
#include "character/TalonfieldController.h"
#include "combat/damage/DamageOnTouch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Gizmos.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Rigidbody2D.h"

namespace game {

void GameMeleeWeapon::Initialization() {
    Weapon::Initialization();
    _ownerController = _owner != nullptr ? _owner->GetComponent<character::TalonfieldController>()
                                         : eng::Ref<character::TalonfieldController>();
    // Built only the first time; the controller above and the damage owner below are set on every
    // call, so a new owner is picked up without a second area.
    if (_damageArea == nullptr) {
        BuildHitArea();
        DisarmHitArea();
    }
    if (_damageOnTouch != nullptr && _owner != nullptr) _damageOnTouch->Owner = _owner->gameObject();
}

void GameMeleeWeapon::BuildHitArea() {
    _damageArea = eng::GameObject::Create(gameObject()->name() + AreaNameSuffix);
    const eng::Ref<eng::Transform> area = _damageArea->transform();
    area->SetPositionAndRotation(transform()->position(), transform()->rotation());
    area->SetParent(transform(), true);

    if (hitAreaShape == MeleeDamageAreaShapes::Rectangle) {
        const eng::Ref<eng::BoxCollider2D> box = _damageArea->AddComponent<eng::BoxCollider2D>();
        box->SetOffset(hitAreaOffset);
        box->SetSize(hitAreaSize);
        _damageAreaCollider = box;
    } else {
        const eng::Ref<eng::CircleCollider2D> circle = _damageArea->AddComponent<eng::CircleCollider2D>();
        // The circle's offset moves the whole area object, turned by the weapon's rotation: an
        // offset of (1, 0) on a weapon rotated 90 degrees lands one unit above it. The box keeps
        // its offset in the collider.
        area->SetPosition(transform()->position() + transform()->rotation() * eng::Vector3(hitAreaOffset));
        // The x size is the diameter, so a size of (2, 1) gives a radius of 1 and y has no effect.
        circle->SetRadius(hitAreaSize.x / 2.0f);
        _damageAreaCollider = circle;
    }
    _damageAreaCollider->SetIsTrigger(true);
    // Kinematic, so gravity and forces do not pull the area away from the weapon it follows.
    _damageArea->AddComponent<eng::Rigidbody2D>()->SetBodyType(eng::RigidbodyType2D::Kinematic);

    _damageOnTouch = _damageArea->AddComponent<combat::DamageOnTouch>();
    // The damage settings are copied here once; changing the weapon's fields later does not reach
    // an area already built.
    _damageOnTouch->TargetLayerMask = hitLayers;
    _damageOnTouch->DamageCaused = hitDamage;
    _damageOnTouch->DamageCausedKnockbackType = knockbackStyle;
    _damageOnTouch->DamageCausedKnockbackForce = knockbackPush;
    _damageOnTouch->InvincibilityDuration = targetInvincibility;
}

void GameMeleeWeapon::ArmHitArea() {
    if (eng::Collider2D* collider = _damageAreaCollider.Get()) collider->SetEnabled(true);
}

void GameMeleeWeapon::DisarmHitArea() {
    // The collider can be missing, since OnDisable may call this before Initialization has built
    // the area.
    if (eng::Collider2D* collider = _damageAreaCollider.Get()) collider->SetEnabled(false);
}

// Needs an owner with a TalonfieldController. The sign gives the direction: a force of 5 is passed
// as -5 when the owner faces left.
void GameMeleeWeapon::Lunge() {
    _ownerController->SetHorizontalForce(_owner->IsFacingRight() ? lungeForce : -lungeForce);
}

void GameMeleeWeapon::WeaponUse() {
    Weapon::WeaponUse();
    _attack = StartCoroutine(MeleeWeaponAttack());
}

eng::Routine GameMeleeWeapon::MeleeWeaponAttack() {
    // A use during a running attack ends here. With a wind-up of 0.1 s and a hit duration of 0.2
    // s, the area is on from about 0.1 s to 0.3 s, and the next attack is accepted after that.
    if (_attackInProgress) co_return;
    _attackInProgress = true;
    co_yield eng::WaitForSeconds{windUp};
    ArmHitArea();
    if (lungeOnAttack) Lunge();
    co_yield eng::WaitForSeconds{hitDuration};
    DisarmHitArea();
    _attackInProgress = false;
}

void GameMeleeWeapon::OnDisable() {
    // A deactivated object's routines are already stopped; a disabled component's are not.
    if (_attack.IsSet()) StopCoroutine(_attack);
    _attack = {};
    // A stopped routine never reaches its own reset, and with the flag left set every later attack
    // would return at once.
    _attackInProgress = false;
    DisarmHitArea();
}

void GameMeleeWeapon::OnDrawGizmosSelected() {
    eng::Vector3 offset(hitAreaOffset);
    // Mirrored for an owner facing left: (1, 0.5) is drawn at (-1, 0.5). Without an owner the
    // offset is drawn as entered.
    if (_owner != nullptr && !_owner->IsFacingRight()) offset.x = -offset.x;
    const eng::Vector3 center = transform()->position() + offset;
    if (hitAreaShape == MeleeDamageAreaShapes::Circle) {
        eng::Gizmos::SetColor(eng::Color::white());
        eng::Gizmos::DrawWireSphere(center, hitAreaSize.x / 2.0f);
    } else {
        eng::Gizmos::SetColor(eng::Color::red());
        eng::Gizmos::DrawWireCube(center, eng::Vector3(hitAreaSize));
    }
}

}  // namespace game
