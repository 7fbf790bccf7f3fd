#pragma once

#include <cstdint>
#include <string_view>

#include "combat/damage/Knockback.h"
#include "combat/weapons/Weapon.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace eng {
class BoxCollider2D;
class CircleCollider2D;
class Collider2D;
class GameObject;
}  // namespace eng

namespace combat {

class DamageOnTouch;

enum class MeleeDamageAreaShapes : std::int32_t {
    Rectangle = 0,
    Circle = 1,
};

/// A close-range weapon: each use opens a damage area in front of the weapon, after InitialDelay and for
/// ActiveDuration. The area is a child object built at the first initialisation (a trigger collider, a
/// kinematic body and a DamageOnTouch carrying the damage settings below), disabled between attacks.
class MeleeWeapon : public Weapon {
    ENG_COMPONENT(MeleeWeapon, Weapon)
public:
    /// Appended to the weapon's name to name its damage area.
    static constexpr std::string_view kDamageAreaSuffix = "DamageArea";

    // Damage area.
    MeleeDamageAreaShapes DamageAreaShape = MeleeDamageAreaShapes::Rectangle;
    /// The box's size; a circle's radius is half of x.
    eng::Vector2 AreaSize{1.0f, 1.0f};
    /// The area's offset from the weapon, in the weapon's rotation.
    eng::Vector2 AreaOffset{1.0f, 0.0f};
    // Damage area timing.
    /// Seconds after the use before the area opens.
    float InitialDelay = 0.0f;
    /// Seconds the area stays open.
    float ActiveDuration = 1.0f;
    // Damage caused.
    eng::LayerMask TargetLayerMask;
    int DamageCaused = 10;
    KnockbackType Knockback = KnockbackType::NoKnockback;
    eng::Vector2 KnockbackForce{10.0f, 2.0f};
    float InvincibilityDuration = 0.5f;
    ENG_FIELDS(DamageAreaShape, AreaSize, AreaOffset, InitialDelay, ActiveDuration, TargetLayerMask,
               DamageCaused, Knockback, KnockbackForce, InvincibilityDuration)

    /// Builds the damage area once (closed) and gives its DamageOnTouch the owner's object.
    void Initialization() override;
    /// The use's feedback, then the attack.
    void WeaponUse() override;

    eng::Ref<eng::GameObject> DamageArea() const { return _damageArea; }
    eng::Ref<eng::Collider2D> DamageAreaCollider() const { return _damageAreaCollider; }
    eng::Ref<combat::DamageOnTouch> AreaDamageOnTouch() const { return _damageOnTouch; }
    bool AttackInProgress() const { return _attackInProgress; }

protected:
    virtual void CreateDamageArea();
    /// Waits InitialDelay, opens the area for ActiveDuration; a use during an attack does nothing.
    virtual eng::Routine MeleeWeaponAttack();
    virtual void EnableDamageArea();
    virtual void DisableDamageArea();
    /// The attack routine dies with a deactivated object; this lets the next use attack again.
    void OnDisable() override;
    void OnDrawGizmosSelected() override;

    eng::Ref<eng::GameObject> _damageArea;
    eng::Ref<eng::BoxCollider2D> _boxCollider2D;
    eng::Ref<eng::CircleCollider2D> _circleCollider2D;
    eng::Ref<eng::Collider2D> _damageAreaCollider;
    eng::Ref<combat::DamageOnTouch> _damageOnTouch;
    eng::Vector3 _gizmoOffset = eng::Vector3::zero();
    bool _attackInProgress = false;
};

}  // namespace combat
