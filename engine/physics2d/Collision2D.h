#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace eng {

class Collider2D;
class GameObject;
class Rigidbody2D;
class Transform;

struct ContactPoint2D {
    Vector2 point = Vector2::zero();
    /// Points from the other collider towards this side's.
    Vector2 normal = Vector2::zero();
    float separation = 0.0f;
};

/// A solid contact as one side sees it: `collider` is the other side, `otherCollider` this side's.
class Collision2D {
public:
    Ref<Collider2D> collider;
    Ref<Collider2D> otherCollider;
    Ref<Rigidbody2D> rigidbody;
    Ref<Rigidbody2D> otherRigidbody;
    /// This body's velocity minus the other's.
    Vector2 relativeVelocity = Vector2::zero();
    std::vector<ContactPoint2D> contacts;

    /// The other body's object when it has a body, else the other collider's object.
    Ref<GameObject> gameObject() const;
    Ref<Transform> transform() const;
    int contactCount() const { return static_cast<int>(contacts.size()); }
};

}  // namespace eng
