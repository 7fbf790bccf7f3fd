/*
 * Stateless tests and helpers that let different walkers share the same rules for turning,
 * stopping and coming back to life. Callers keep their own direction, start position and scale and
 * pass them in; the tests only report, and turning round is left to the caller. Collision and
 * grounded flags come from the controller, while the hole test adds one ray cast of its own.
 */
#include "combat/ai/GroundPatrol.h"

#include <cmath>

#include "character/Character.h"
#include "character/TalonfieldController.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "foundation/debug/DebugHelpers.h"

namespace combat {

using character::CharacterStates;

// Contact counts only on the side being walked towards, so a walker that has just turned away from
// a wall it still touches does not turn back. A direction with x 0 faces no wall.
bool GroundPatrol::FacesWall(const character::TalonfieldController& controller, eng::Vector2 direction) {
    const character::ControllerState& state = controller.State();
    return (direction.x < 0.0f && state.IsCollidingLeft) || (direction.x > 0.0f && state.IsCollidingRight);
}

bool GroundPatrol::FindsHole(const eng::Transform& transform,
                             const character::TalonfieldController& controller,
                             const eng::Ref<eng::BoxCollider2D>& box, eng::Vector2 direction,
                             eng::Vector3 holeDetectionOffset, float holeDetectionRaycastLength) {
    // In the air there is usually no floor within reach, so without this test a jumping or falling
    // walker would keep reversing.
    if (!controller.State().IsGrounded()) return false;
    const eng::Vector3 position = transform.position();
    // Without a box the probe starts from the object's centre line, moved only by the offset.
    const float halfWidth = box ? std::fabs(box->bounds().size().x) * 0.5f : 0.0f;
    // The offset and half width are multiplied by the direction, which puts the probe ahead on
    // either side: at x 10 with a box 2 wide and an offset of 0.5 it starts at 11.5 going right
    // and 8.5 going left. The height comes from half the local y scale, not from the box.
    const eng::Vector2 origin(position.x + direction.x * (holeDetectionOffset.x + halfWidth),
                              position.y + holeDetectionOffset.y - transform.localScale().y * 0.5f);
    // One-way and moving platforms count as floor too; leaving a layer out would make walkers turn
    // back at its edge.
    const int mask = controller.PlatformMask | controller.MovingPlatformMask | controller.OneWayPlatformMask |
                     controller.MovingOneWayPlatformMask;
    const eng::RaycastHit2D hit = foundation::DebugHelpers::RayCast(
        origin, -eng::Vector2(transform.up()), holeDetectionRaycastLength, mask, eng::Color::gray(),
        controller.Parameters().DrawRaycastsGizmos);
    return !hit;
}

eng::Vector2 GroundPatrol::FacingDirection(const character::Character& character) {
    return character.IsFacingRight() ? eng::Vector2(1.0f, 0.0f) : eng::Vector2(-1.0f, 0.0f);
}

bool GroundPatrol::Stopped(const character::Character& character) {
    // A character without a condition state is treated as free to act.
    if (!character.ConditionState) return false;
    const CharacterStates::CharacterConditions condition = character.ConditionState->CurrentState();
    return condition == CharacterStates::CharacterConditions::Dead ||
           condition == CharacterStates::CharacterConditions::Frozen;
}

void GroundPatrol::ResetOnRevive(eng::Transform& transform, eng::Vector2 startPosition,
                                 eng::Vector3 initialScale) {
    // Restoring the scale also undoes any flip made by changing its sign since the start.
    transform.SetLocalScale(initialScale);
    transform.SetPosition(eng::Vector3(startPosition.x, startPosition.y, 0.0f));
}

bool GroundPatrol::DrawsRays(const eng::Ref<character::TalonfieldController>& controller) {
    return controller && controller->Parameters().DrawRaycastsGizmos;
}

}  // namespace combat
