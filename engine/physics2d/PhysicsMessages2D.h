#pragma once

#include "engine/core/Ref.h"

namespace eng {

class Collider2D;
class Collision2D;

enum class PhysicsMessage2D {
    TriggerEnter,
    TriggerStay,
    TriggerExit,
    CollisionEnter,
    CollisionStay,
    CollisionExit
};

/// Delivers one 2D physics message to the receivers of `self` (its object's components and its body's
/// object's, with the usual rules: disabled components included, pending destruction and inactive objects
/// left out), through the same dispatch as a step. Lets tests drive reactions without geometry.
/// Trigger kinds pass `other`; collision kinds pass `collision` (as `self` sees it). Needs Physics2D
/// installed on the current engine; does nothing otherwise.
void InjectTriggerMessage2D(PhysicsMessage2D kind, Ref<Collider2D> self, Ref<Collider2D> other);
void InjectCollisionMessage2D(PhysicsMessage2D kind, Ref<Collider2D> self, const Collision2D& collision);

}  // namespace eng
