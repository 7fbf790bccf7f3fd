/*
 * Turns overlaps with this object's trigger into damage and knockback for the other side, and into
 * a cost for this one. Both trigger messages lead to HandleContact, which filters the contact and
 * picks HitDamageable or HitNonDamageable; both of these end in ApplySelfDamage. Update keeps
 * _velocity current, and the speed-based knockback and the self knockback add it to the other
 * controller's speed. HitDamageable leaves that controller in _colliderController, where
 * ApplySelfDamage finds it.
 */
#include "combat/damage/DamageOnTouch.h"

#include <algorithm>

#include "character/Health.h"
#include "character/TalonfieldController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Gizmos.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Bounds.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Collider2D.h"
#include "foundation/EventManager.h"
#include "foundation/ExtensionHelpers.h"
#include "foundation/TimeEvents.h"

namespace combat {

using character::Health;
using character::TalonfieldController;
using eng::Mathf;
using eng::Ref;
using eng::Vector2;
using foundation::ExtensionHelpers;

// A component the object lacks leaves its reference null, and each use further down tests for
// that, so plain spikes need neither a health nor a controller.
void DamageOnTouch::Awake() {
    _health = GetComponent<Health>();
    _controller = GetComponent<TalonfieldController>();
    _boxCollider2D = GetComponent<eng::BoxCollider2D>();
    _circleCollider2D = GetComponent<eng::CircleCollider2D>();
    _gizmosColor = eng::Color(1.0f, 0.0f, 0.0f, 0.25f);
    // Measured from where the object wakes: from the origin, the first frame would report the whole
    // distance to it as a single frame's movement.
    _lastPosition = Vector2(transform()->position());
}

void DamageOnTouch::OnEnable() { _enabledTime = eng::Time::time(); }

void DamageOnTouch::Update() { ComputeVelocity(); }

void DamageOnTouch::IgnoreObject(Ref<eng::GameObject> newIgnoredGameObject) {
    // Projectiles add their owner at every firing.
    if (IsIgnoring(newIgnoredGameObject)) return;
    _ignoredGameObjects.push_back(newIgnoredGameObject);
}

void DamageOnTouch::StopIgnoringObject(Ref<eng::GameObject> ignoredGameObject) {
    // Stopping at the first match is enough because IgnoreObject never stores an object twice; an
    // object that is not listed leaves the list as it was.
    const auto found =
        std::find_if(_ignoredGameObjects.begin(), _ignoredGameObjects.end(),
                     [&](const Ref<eng::GameObject>& entry) { return entry.SameObject(ignoredGameObject); });
    if (found != _ignoredGameObjects.end()) _ignoredGameObjects.erase(found);
}

void DamageOnTouch::ClearIgnoreList() { _ignoredGameObjects.clear(); }

bool DamageOnTouch::IsIgnoring(const Ref<eng::GameObject>& gameObject) const {
    // By identity: ids are never reused, so a destroyed entry never stands for another object.
    return std::any_of(_ignoredGameObjects.begin(), _ignoredGameObjects.end(),
                       [&](const Ref<eng::GameObject>& entry) { return entry.SameObject(gameObject); });
}

void DamageOnTouch::ComputeVelocity() {
    const Vector2 position(transform()->position());
    // A move of 0.1 units in a frame of 0.02 s gives 5 units per second, the same scale as the
    // controller speeds it is added to.
    _velocity = (position - _lastPosition) / eng::Time::deltaTime();
    // Stored only after the subtraction; the other way round the velocity would always be zero.
    _lastPosition = position;
}

// Repeats the contact for as long as the overlap lasts, so a target that stays inside is hit again
// once its invincibility has run out.
void DamageOnTouch::OnTriggerStay2D(Ref<eng::Collider2D> collider) { HandleContact(collider); }

void DamageOnTouch::OnTriggerEnter2D(Ref<eng::Collider2D> collider) { HandleContact(collider); }

void DamageOnTouch::HandleContact(Ref<eng::Collider2D> collider) {
    // Trigger messages reach disabled components too.
    if (!isActiveAndEnabled()) return;
    const Ref<eng::GameObject> other = collider->gameObject();
    if (IsIgnoring(other)) return;
    if (!ExtensionHelpers::LayerInLayerMask(other->layer(), TargetLayerMask)) return;

    _colliderHealth = ExtensionHelpers::GetFirstComponent<Health>(other);
    Health* health = _colliderHealth.Get();
    if (health == nullptr) {
        HitNonDamageable();
        return;
    }
    // A dead object is neither damaged nor counted as a wall.
    if (health->CurrentHealth >= 1) HitDamageable(_colliderHealth);
}

void DamageOnTouch::HitDamageable(Ref<Health> health) {
    // Overwritten even when nothing is found: a target without a controller clears the previous
    // one, and ApplySelfDamage then gives no self knockback for this hit.
    _colliderController = ExtensionHelpers::GetFirstComponent<TalonfieldController>(health->gameObject());
    TalonfieldController* target = _colliderController.Get();

    // Has to be decided before the Damage call below. That call is what gives the target its
    // invincibility, and testing Invulnerable afterwards could refuse the push for the very hit
    // that caused it.
    if (target != nullptr && DamageCausedKnockbackForce != Vector2::zero() && !health->Invulnerable &&
        !health->ImmuneToKnockback) {
        _knockbackForce.x = DamageCausedKnockbackForce.x;
        if (DamageCausedKnockbackDirection == KnockbackDirection::BasedOnSpeed) {
            // Pushed against the combined motion.
            const Vector2 totalVelocity = target->Speed() + _velocity;
            // With a target speed of 3, an own velocity of -8 and a force of 10, the sum is -5 and
            // the result is +10: the target is thrown right, against the leftward motion.
            _knockbackForce.x = -(DamageCausedKnockbackForce.x * Mathf::Sign(totalVelocity.x));
        } else {
            // Pushed away from the owner.
            if (Owner == nullptr) Owner = gameObject();
            // Points from the owner to the target. A target at x = 4 with its owner at x = 6 gives
            // -2, so a force of 10 becomes -10 and pushes it further left.
            const eng::Vector3 offset = target->transform()->position() - Owner->transform()->position();
            _knockbackForce.x = DamageCausedKnockbackForce.x * Mathf::Sign(offset.x);
        }
        _knockbackForce.y = DamageCausedKnockbackForce.y;
        ApplyKnockback(*target, DamageCausedKnockbackType, _knockbackForce);
    }

    if (FreezeFramesOnHitDuration > 0.0f) {
        foundation::EventManager::TriggerEvent(foundation::SWFreezeFrameEvent(FreezeFramesOnHitDuration));
    }
    // The same duration for the flicker and the invincibility.
    health->Damage(DamageCaused, gameObject(), InvincibilityDuration, InvincibilityDuration);
    // The two costs add up: 1 for every contact and 2 for a damageable one take 3 from this
    // object's own health.
    ApplySelfDamage(DamageTakenEveryTime + DamageTakenDamageable);
}

void DamageOnTouch::HitNonDamageable() { ApplySelfDamage(DamageTakenEveryTime + DamageTakenNonDamageable); }

void DamageOnTouch::ApplySelfDamage(int damage) {
    // A missing health skips only the damage; the self knockback below depends on the two
    // controllers alone.
    if (Health* own = _health.Get())
        own->Damage(damage, gameObject(), 0.0f, DamageTakenInvincibilityDuration);

    TalonfieldController* own = _controller.Get();
    const TalonfieldController* last = _colliderController.Get();
    if (own == nullptr || last == nullptr) return;
    // With a last speed of (0, -4) and an own velocity of (5, 1) the sum is (5, -3), so a self
    // knockback of (6, 2) is applied as (-6, 2).
    const Vector2 totalVelocity = last->Speed() + _velocity;
    // Both axes signed, unlike the knockback given to the target.
    const Vector2 selfForce(-(Mathf::Sign(totalVelocity.x) * DamageTakenKnockbackForce.x),
                            -(Mathf::Sign(totalVelocity.y) * DamageTakenKnockbackForce.y));
    ApplyKnockback(*own, DamageTakenKnockbackType, selfForce);
}

// Shared by the push on the target and the one on this object, so both read the type in the same
// way; NoKnockback leaves the controller's present force untouched.
void DamageOnTouch::ApplyKnockback(TalonfieldController& controller, KnockbackType type, Vector2 force) {
    switch (type) {
        case KnockbackType::SetForce:
            controller.SetForce(force);
            break;
        case KnockbackType::AddForce:
            controller.AddForce(force);
            break;
        case KnockbackType::NoKnockback:
            break;
    }
}

void DamageOnTouch::OnDrawGizmos() {
    eng::Gizmos::SetColor(_gizmosColor);
    // The collider references are filled in Awake, so no shape is drawn before that, and a
    // disabled collider draws none either.
    if (const eng::BoxCollider2D* box = _boxCollider2D.Get(); box != nullptr && box->enabled()) {
        const eng::Bounds bounds = box->bounds();
        eng::Gizmos::DrawCube(bounds.center(), eng::Vector3(bounds.size().x, bounds.size().y, 1.0f));
    }
    if (const eng::CircleCollider2D* circle = _circleCollider2D.Get();
        circle != nullptr && circle->enabled()) {
        const Vector2 center = Vector2(transform()->position()) + circle->offset();
        eng::Gizmos::DrawSphere(eng::Vector3(center.x, center.y, 0.0f), circle->radius());
    }
}

}  // namespace combat
