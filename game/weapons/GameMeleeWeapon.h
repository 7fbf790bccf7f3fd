#pragma once

#include <cstdint>

#include "combat/damage/Knockback.h"
#include "combat/weapons/Weapon.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Declare.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector2.h"

namespace eng {
class Collider2D;
class GameObject;
}  // namespace eng

namespace character {
class TalonfieldController;
}

namespace combat {
class DamageOnTouch;
}

namespace game {

/// A melee weapon that builds its own damage area (a child trigger with a kinematic body and a
/// DamageOnTouch owned by the weapon's owner) and switches it on for `hitDuration` seconds after
/// `windUp` on each use, optionally pushing its owner forward. One attack runs at a time; a use
/// during an attack changes nothing. Deactivated mid-attack, it disarms the area and attacks again
/// on its next use.
class GameMeleeWeapon : public combat::Weapon {
    ENG_COMPONENT(GameMeleeWeapon, combat::Weapon)
public:
    enum class MeleeDamageAreaShapes : std::int32_t { Rectangle = 0, Circle = 1 };
    static constexpr const char* AreaNameSuffix = "HitArea";

    // Damage area.
    MeleeDamageAreaShapes hitAreaShape = MeleeDamageAreaShapes::Rectangle;
    /// Rectangle size; a circle's radius is half of x.
    eng::Vector2 hitAreaSize = eng::Vector2(1.0f, 1.0f);
    eng::Vector2 hitAreaOffset = eng::Vector2(1.0f, 0.0f);
    // Damage area timing.
    float windUp = 0.0f;
    float hitDuration = 1.0f;
    // Damage caused.
    eng::LayerMask hitLayers;
    int hitDamage = 10;
    combat::KnockbackType knockbackStyle = combat::KnockbackType::NoKnockback;
    eng::Vector2 knockbackPush = eng::Vector2(10.0f, 2.0f);
    float targetInvincibility = 0.5f;
    /// Sets the owner's horizontal force to lungeForce (facing) as the area switches on.
    bool lungeOnAttack = false;
    float lungeForce = 0.0f;
    ENG_FIELDS(hitAreaShape, hitAreaSize, hitAreaOffset, windUp, hitDuration, hitLayers, hitDamage,
               knockbackStyle, knockbackPush, targetInvincibility, lungeOnAttack, lungeForce)

    void Initialization() override;
    /// The base use (recoil, feedback), then the attack.
    void WeaponUse() override;
    virtual void BuildHitArea();
    virtual void ArmHitArea();
    virtual void DisarmHitArea();
    /// Pushes the owner forward (needs the owner's controller).
    virtual void Lunge();

    eng::Ref<eng::GameObject> DamageArea() const { return _damageArea; }
    eng::Ref<eng::Collider2D> DamageAreaCollider() const { return _damageAreaCollider; }
    eng::Ref<combat::DamageOnTouch> DamageAreaDamageOnTouch() const { return _damageOnTouch; }

protected:
    void OnDisable() override;
    void OnDrawGizmosSelected() override;
    virtual eng::Routine MeleeWeaponAttack();

private:
    eng::Ref<character::TalonfieldController> _ownerController;
    eng::Ref<eng::GameObject> _damageArea;
    eng::Ref<eng::Collider2D> _damageAreaCollider;
    eng::Ref<combat::DamageOnTouch> _damageOnTouch;
    eng::Coroutine _attack;
    bool _attackInProgress = false;
};

}  // namespace game
