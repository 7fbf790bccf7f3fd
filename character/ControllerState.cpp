/*
 * Clears the values a controller gathers anew in each frame and formats the collision flags as
 * text.
 */
#include "character/ControllerState.h"

#include "engine/core/runtime/Format.h"

namespace character {

void ControllerState::Reset() {
    IsCollidingLeft = false;
    IsCollidingRight = false;
    IsCollidingAbove = false;
    // No real distance is negative, so -1 tells a missing side hit from a touch at 0.
    DistanceToLeftCollider = -1.0f;
    DistanceToRightCollider = -1.0f;
    LateralSlopeAngle = 0.0f;
    IsFalling = true;
    IsJumping = false;
    JustGotGrounded = false;
}

std::string ControllerState::ToString() const {
    return eng::Format("(controller: right {0}, left {1}, above {2}, below {3}, lateral slope angle {4})",
                       IsCollidingRight, IsCollidingLeft, IsCollidingAbove, IsCollidingBelow,
                       LateralSlopeAngle);
}

}  // namespace character
