/*
 * Checks in each main pass whether a grounded character still has ground just ahead, and records
 * the answer in the shared movement state. ProcessAbility first ends a dangle that has lost its
 * ground, then leaves alone the states it must not replace, and only then casts its ray.
 * UpdateAnimator mirrors the resulting state.
 */
#include "character/abilities/CharacterDangling.h"

#include "character/Character.h"
#include "character/TalonfieldController.h"
#include "engine/anim/AnimatorControllerParameter.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/physics2d/RaycastHit2D.h"
#include "foundation/animation/AnimatorHelpers.h"
#include "foundation/debug/DebugHelpers.h"

namespace character {

namespace {

using Movements = CharacterStates::MovementStates;

}  // namespace

void CharacterDangling::ProcessAbility() {
    TalonfieldController& controller = *_controller;
    MovementStateMachine& movement = *_movement;
    const bool grounded = controller.State().IsGrounded();
    // Comes before the AbilityPermitted test, so a dangle still turns into a fall after the
    // ability has been withdrawn.
    if (!grounded && movement.CurrentState() == Movements::Dangling) movement.ChangeState(Movements::Falling);

    const Movements state = movement.CurrentState();
    if (!AbilityPermitted || state == Movements::Crawling || state == Movements::Crouching ||
        state == Movements::LookingUp || state == Movements::Jumping || !grounded) {
        return;
    }

    // In the character's own axes, so the test follows the gravity ability's rotation.
    const eng::Transform& body = *transform();
    const eng::Vector3 forward = _character->IsFacingRight() ? body.right() : -body.right();
    const eng::Vector3 up = body.up();
    // With the default offset, an unrotated character at (10, 5) casts from (10.7, 4.75) facing
    // right and from (9.3, 4.75) facing left; the default length of 2 reaches down to y 2.75.
    const eng::Vector3 origin =
        body.position() + forward * DanglingRaycastOrigin.x + up * DanglingRaycastOrigin.y;
    // One-way platforms count as ground too; without their masks a character standing in the
    // middle of one would dangle.
    const int mask =
        controller.PlatformMask | controller.OneWayPlatformMask | controller.MovingOneWayPlatformMask;
    const eng::RaycastHit2D hit = foundation::DebugHelpers::RayCast(
        eng::Vector2(origin), -eng::Vector2(up), DanglingRaycastLength, mask, eng::Color::gray(),
        controller.Parameters().DrawRaycastsGizmos);

    // A miss sets Dangling from whichever state passed the tests above, while a hit changes only
    // Dangling, so other grounded states are left alone.
    if (!hit) {
        movement.ChangeState(Movements::Dangling);
    } else if (movement.CurrentState() == Movements::Dangling) {
        movement.ChangeState(Movements::Idle);
    }
}

void CharacterDangling::InitializeAnimatorParameters() {
    RegisterAnimatorParameter(kDanglingParameter, eng::AnimatorControllerParameterType::Bool);
}

void CharacterDangling::UpdateAnimator() {
    foundation::AnimatorHelpers::UpdateAnimatorBool(_animator, kDanglingParameter,
                                                    _movement->CurrentState() == Movements::Dangling,
                                                    &_character->_animatorParameters());
}

}  // namespace character
