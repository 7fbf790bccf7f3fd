#pragma once

#include <vector>

#include "character/CharacterLinkedBehaviours.h"
#include "combat/damage/Knockback.h"
#include "engine/core/LayerMask.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace eng {
class BoxCollider2D;
class CircleCollider2D;
class Collider2D;
class GameObject;
}  // namespace eng

namespace character {
class Health;
class TalonfieldController;
}  // namespace character

namespace combat {

/// Turns the trigger colliders of its object into a source of damage (spikes, enemy bodies, projectiles,
/// melee areas, blasts). Every physics step in which a collider on a target layer overlaps the trigger,
/// that object's health is damaged, its controller is knocked back, a freeze frame may be requested, and
/// this object may hurt itself in return. Repeated damage while overlapping is stopped only by the
/// target's invincibility; self damage is applied on every contact.
///
/// A character carrying one disables it when it dies and enables it again when it is revived.
class DamageOnTouch : public eng::MonoBehaviour, public character::IDamageOnTouch {
    ENG_COMPONENT(DamageOnTouch, eng::MonoBehaviour)
public:
    // Targets.
    /// Layers whose colliders are damaged.
    eng::LayerMask TargetLayerMask;
    // Damage caused.
    /// Damage given to a target's health.
    int DamageCaused = 10;
    KnockbackType DamageCausedKnockbackType = KnockbackType::SetForce;
    KnockbackDirection DamageCausedKnockbackDirection = KnockbackDirection::BasedOnOwnerPosition;
    /// Knockback given to the target; x is signed by the direction rule, y never. (0, 0) gives none.
    eng::Vector2 DamageCausedKnockbackForce = eng::Vector2(10.0f, 2.0f);
    /// Seconds of invincibility, and of flicker, given to a damaged target.
    float InvincibilityDuration = 0.5f;
    // Damage taken.
    /// Self damage on every damaging or blocked contact.
    int DamageTakenEveryTime = 0;
    /// Extra self damage when the touched object has a health.
    int DamageTakenDamageable = 0;
    /// Extra self damage when the touched object has none (a wall).
    int DamageTakenNonDamageable = 0;
    /// How the self knockback reaches this object's own controller.
    KnockbackType DamageTakenKnockbackType = KnockbackType::NoKnockback;
    /// Stored only: the self knockback always goes against the combined motion.
    KnockbackDirection DamageTakenKnockbackDirection = KnockbackDirection::BasedOnOwnerPosition;
    /// Self knockback; both axes are signed.
    eng::Vector2 DamageTakenKnockbackForce = eng::Vector2::zero();
    /// Invincibility given to this object's own health when it hurts itself.
    float DamageTakenInvincibilityDuration = 0.5f;
    // Feedback.
    /// When above 0, a freeze frame of this many seconds is requested on every damaging contact.
    float FreezeFramesOnHitDuration = 0.0f;
    /// The object on whose behalf damage is dealt (a projectile's shooter, a weapon's holder), written by
    /// the components that spawn or hold this one. When unset at an owner-based knockback it becomes this
    /// object.
    eng::Ref<eng::GameObject> Owner;
    ENG_FIELDS(TargetLayerMask, DamageCaused, DamageCausedKnockbackType, DamageCausedKnockbackDirection,
               DamageCausedKnockbackForce, InvincibilityDuration, DamageTakenEveryTime, DamageTakenDamageable,
               DamageTakenNonDamageable, DamageTakenKnockbackType, DamageTakenKnockbackDirection,
               DamageTakenKnockbackForce, DamageTakenInvincibilityDuration, FreezeFramesOnHitDuration, Owner)

    /// Looks up this object's own health, controller and colliders, and starts measuring the velocity
    /// from the current position.
    void Awake() override;
    /// Notes the time of enabling.
    void OnEnable() override;
    /// Measures this object's own velocity.
    void Update() override;

    /// Keeps the object out of reach; an object already ignored is not added again.
    virtual void IgnoreObject(eng::Ref<eng::GameObject> newIgnoredGameObject);
    /// Makes the object reachable again.
    virtual void StopIgnoringObject(eng::Ref<eng::GameObject> ignoredGameObject);
    virtual void ClearIgnoreList();
    /// Whether the object is on the ignore list.
    bool IsIgnoring(const eng::Ref<eng::GameObject>& gameObject) const;

    /// Own velocity = movement since the last frame / the frame's delta time (not finite at time scale 0,
    /// when no contact is processed).
    virtual void ComputeVelocity();
    void OnTriggerStay2D(eng::Ref<eng::Collider2D> collider) override;
    void OnTriggerEnter2D(eng::Ref<eng::Collider2D> collider) override;
    /// One contact: skipped while this component is not active and enabled, for an ignored object and
    /// for a layer outside the mask; a health at 1 or more is hit, an object without health counts as a
    /// wall, a dead one (health below 1) is left alone.
    virtual void HandleContact(eng::Ref<eng::Collider2D> collider);
    /// Knockback (when the target has a controller, the force is not zero and its health is neither
    /// invulnerable nor immune to knockback), the freeze frame, the damage, then the self damage. An
    /// invulnerable target still gets the damage call, which its health ignores.
    virtual void HitDamageable(eng::Ref<character::Health> health);
    virtual void HitNonDamageable();
    /// Damages this object's own health (even by 0) and knocks its own controller back against the
    /// combined motion of itself and the last damaged controller.
    virtual void ApplySelfDamage(int damage);
    void OnDrawGizmos() override;

    // Read-outs of the run-time state.
    eng::Vector2 Velocity() const { return _velocity; }
    const std::vector<eng::Ref<eng::GameObject>>& IgnoredGameObjects() const { return _ignoredGameObjects; }

protected:
    eng::Vector2 _lastPosition = eng::Vector2::zero();
    eng::Vector2 _velocity = eng::Vector2::zero();
    eng::Vector2 _knockbackForce = eng::Vector2::zero();
    float _enabledTime = 0.0f;
    eng::Ref<character::Health> _colliderHealth;
    eng::Ref<character::TalonfieldController> _controller;
    eng::Ref<character::Health> _health;
    eng::Ref<character::TalonfieldController> _colliderController;
    /// Each object at most once.
    std::vector<eng::Ref<eng::GameObject>> _ignoredGameObjects;
    eng::Color _gizmosColor = eng::Color(1.0f, 0.0f, 0.0f, 0.25f);
    eng::Ref<eng::BoxCollider2D> _boxCollider2D;
    eng::Ref<eng::CircleCollider2D> _circleCollider2D;

private:
    void ApplyKnockback(character::TalonfieldController& controller, KnockbackType type, eng::Vector2 force);
};

}  // namespace combat
