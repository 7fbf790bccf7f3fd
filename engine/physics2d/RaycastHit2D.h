#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace eng {

class Collider2D;
class Rigidbody2D;
class Transform;

/// One query hit. A miss has no collider, point and normal (0, 0) and distance 0, and reads as false.
struct RaycastHit2D {
    Ref<Collider2D> collider;
    Vector2 point = Vector2::zero();
    Vector2 normal = Vector2::zero();
    /// Centre of the cast shape at the hit (shape casts); the point for rays.
    Vector2 centroid = Vector2::zero();
    float distance = 0.0f;
    /// distance / requested distance; 0 for an unbounded query.
    float fraction = 0.0f;

    Ref<Rigidbody2D> rigidbody() const;
    Ref<Transform> transform() const;
    explicit operator bool() const { return collider.IsSet(); }
};

}  // namespace eng
