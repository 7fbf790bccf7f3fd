#pragma once

#include "engine/physics3d/Collider.h"

namespace eng {

enum class CollisionFlags { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(CollisionFlags flags, CollisionFlags f) {
    return (static_cast<int>(flags) & static_cast<int>(f)) != 0;
}

/// A capsule (along y) moved by Move, sliding along what it meets; counts as a kinematic body for
/// triggers. Each contact of a Move sends OnControllerColliderHit to the controller's own object only.
class CharacterController : public Collider {
    ENG_OBJECT(CharacterController, Collider)
public:
    CharacterController() = default;

    float radius = 0.5f;
    float height = 2.0f;
    Vector3 center = Vector3::zero();
    float slopeLimit = 45.0f;
    float stepOffset = 0.3f;
    float skinWidth = 0.08f;

    /// Sweeps the capsule along `motion` against other solid colliders, sliding up to 3 times; never
    /// ends inside one.
    CollisionFlags Move(const Vector3& motion);
    bool isGrounded() const { return _grounded; }
    CollisionFlags collisionFlags() const { return _flags; }
    /// The last Move's displacement over the frame's delta time.
    Vector3 velocity() const { return _velocity; }
    void FillWorldShape(detail::Shape3D& out) const override;

protected:
    bool keepsShape() const override { return false; }

private:
    bool _grounded = false;
    CollisionFlags _flags = CollisionFlags::None;
    Vector3 _velocity = Vector3::zero();

public:
    ENG_FIELDS(radius, height, center, slopeLimit, stepOffset, skinWidth)
};

}  // namespace eng
