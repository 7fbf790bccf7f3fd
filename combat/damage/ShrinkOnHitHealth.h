#pragma once

#include "character/Health.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace eng {
class GameObject;
}  // namespace eng

namespace combat {

/// A player's health whose size is its life: a hit on an enlarged character shrinks it and protects it
/// for 0.5 s; a hit at normal size has the level manager kill it, and its death is a hop up out of the
/// level with collisions off.
class ShrinkOnHitHealth : public character::Health {
    ENG_COMPONENT(ShrinkOnHitHealth, character::Health)
public:
    void Initialization() override;
    /// Ignores the amount, the instigator and the durations; does nothing while invulnerable.
    void Damage(int damage, eng::Ref<eng::GameObject> instigator, float flickerDuration,
                float invincibilityDuration) override;
    void Kill() override;

    virtual void Grow(float factor);
    virtual void Shrink(float factor);
    virtual void ResetScale();

protected:
    eng::Vector3 _initialScale = eng::Vector3::one();
};

}  // namespace combat
