#pragma once

#include "combat/weapons/Projectile.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/physics2d/Rigidbody2D.h"

namespace combat {

/// A projectile that is not moved along its direction but thrown once by a physics force: as soon as it
/// has a direction in an activation, Direction x Speed goes to its body as one force, and physics and
/// gravity carry it from there.
class ThrownObject : public Projectile {
    ENG_COMPONENT(ThrownObject, Projectile)
public:
    /// The projectile's initialisation, then the body.
    void Initialization() override;
    void OnEnable() override;
    /// The throw, once per activation; Acceleration is not used.
    void Movement() override;

protected:
    eng::Ref<eng::Rigidbody2D> _rigidBody2D;
    eng::Vector2 _throwingForce = eng::Vector2::zero();
    bool _forceApplied = false;
};

}  // namespace combat
