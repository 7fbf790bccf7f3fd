/*
 * Throws the object with a single force: OnEnable rearms the throw for each activation, and
 * Movement spends it on the first call that finds a non-zero Direction.
 */
#include "combat/weapons/ThrownObject.h"

namespace combat {

void ThrownObject::Initialization() {
    Projectile::Initialization();
    _rigidBody2D = GetComponent<eng::Rigidbody2D>();
}

void ThrownObject::OnEnable() {
    Projectile::OnEnable();
    _forceApplied = false;
}

void ThrownObject::Movement() {
    if (_forceApplied || Direction == eng::Vector3::zero()) return;
    _throwingForce = eng::Vector2(Direction.x, Direction.y) * Speed;
    if (eng::Rigidbody2D* body = _rigidBody2D.Get()) body->AddForce(_throwingForce);
    _forceApplied = true;
}

}  // namespace combat
