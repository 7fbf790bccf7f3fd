/*
 * Feeds the push settings to the controller and moves the character in and out of Pushing.
 * Initialization copies both settings once; ProcessAbility then rewrites the force, casts a short
 * ray ahead for a Pushable, and decides the state from ground contact, that hit and the horizontal
 * speed. The force does not depend on the Pushing state, which here drives only sounds and
 * animation.
 */
#include "character/abilities/CharacterPush.h"

#include <cmath>

#include "character/Character.h"
#include "character/Pushable.h"
#include "character/TalonfieldController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/physics2d/Collider2D.h"
#include "foundation/animation/AnimatorHelpers.h"
#include "foundation/debug/DebugHelpers.h"

namespace character {

namespace {
using Movements = CharacterStates::MovementStates;
}  // namespace

void CharacterPush::Initialization() {
    CharacterAbility::Initialization();
    if (_controller == nullptr) return;
    _controller->Parameters().Physics2DInteraction = Physics2DInteraction;
    _controller->Parameters().Physics2DPushForce = Physics2DPushForce;
}

void CharacterPush::ProcessAbility() {
    if (!Physics2DInteraction || !AbilityPermitted) return;
    TalonfieldController& controller = *_controller;
    const bool grounded = controller.State().IsGrounded();
    if (PushOnlyWhenGrounded && !grounded) {
        // The force lives in the controller between runs, so it has to be zeroed here and written
        // back below once the character is grounded again.
        controller.Parameters().Physics2DPushForce = 0.0f;
        return;
    }
    controller.Parameters().Physics2DPushForce = Physics2DPushForce;
    _collidingWithPushable = false;

    _direction = _character->IsFacingRight() ? transform()->right() : -transform()->right();
    // Moves the origin from the centre to the front edge. With a width of 1 and the default ray
    // length of 0.2, the ray covers 0.5 to 0.7 ahead of the centre.
    _raycastOrigin = controller.ColliderCenterPosition() + _direction * (controller.BoundsWidth() / 2.0f);
    const eng::RaycastHit2D hit = foundation::DebugHelpers::RayCast(
        eng::Vector2(_raycastOrigin), eng::Vector2(_direction), DetectionRaycastLength,
        controller.PlatformMask, eng::Color::green(), controller.Parameters().DrawRaycastsGizmos);
    if (eng::Collider2D* collider = hit.collider.Get();
        collider != nullptr && collider->gameObject()->GetComponent<Pushable>() != nullptr) {
        _collidingWithPushable = true;
    }

    const float speed = std::abs(controller.Speed().x);
    // Excluding Pushing keeps the start sounds from replaying on each run, and excluding Jumping
    // keeps a jump begun against a block from turning into a push.
    if (grounded && _collidingWithPushable && speed > MinimumPushSpeed &&
        _movement->CurrentState() != Movements::Pushing && _movement->CurrentState() != Movements::Jumping) {
        PlayAbilityStartSfx();
        PlayAbilityUsedSfx();
        _movement->ChangeState(Movements::Pushing);
    }
    // Cannot undo a push started just above, because the hit and speed tests are exact opposites.
    // At the default limit, a speed of exactly 0.05 counts as stopped in both.
    if (_movement->CurrentState() == Movements::Pushing &&
        (!_collidingWithPushable || speed <= MinimumPushSpeed)) {
        _movement->ChangeState(Movements::Idle);
        PlayAbilityStopSfx();
        StopAbilityUsedSfx();
    }
}

void CharacterPush::InitializeAnimatorParameters() {
    RegisterAnimatorParameter(kPushingParameter, eng::AnimatorControllerParameterType::Bool);
}

void CharacterPush::UpdateAnimator() {
    foundation::AnimatorHelpers::UpdateAnimatorBool(_animator, kPushingParameter,
                                                    _movement->CurrentState() == Movements::Pushing,
                                                    &_character->_animatorParameters());
}

}  // namespace character
