#pragma once

#include <string>

namespace character {

/// What a controller found in its last frame step. The step copies the previous frame's flags, then
/// resets the per-frame ones (see Reset) before its ray passes set them again.
class ControllerState {
public:
    bool IsCollidingRight = false;
    bool IsCollidingLeft = false;
    bool IsCollidingAbove = false;
    /// Not reset: the downward pass sets it every frame.
    bool IsCollidingBelow = false;
    float DistanceToLeftCollider = -1.0f;
    float DistanceToRightCollider = -1.0f;
    /// Angle between the side hit's normal and up, for rays cast in the movement direction.
    float LateralSlopeAngle = 0.0f;
    /// Signed angle of the ground below; not reset.
    float BelowSlopeAngle = 0.0f;
    /// Carried by a moving platform; not reset.
    bool OnAMovingPlatform = false;
    bool IsFalling = true;
    /// Set by the jump ability.
    bool IsJumping = false;
    bool WasGroundedLastFrame = false;
    bool WasTouchingTheCeilingLastFrame = false;
    bool JustGotGrounded = false;
    /// The box collider is not at its initial size; not reset.
    bool ColliderResized = false;

    bool IsGrounded() const { return IsCollidingBelow; }
    bool HasCollisions() const {
        return IsCollidingRight || IsCollidingLeft || IsCollidingAbove || IsCollidingBelow;
    }

    /// Clears the per-frame values: side and ceiling flags, both distances (-1), the lateral angle,
    /// falling (true), jumping and just-grounded. Ground, slope below, moving platform and resize stay.
    void Reset();

    /// The four colliding flags and the lateral slope angle.
    std::string ToString() const;
};

}  // namespace character
