/*
 * Turns button events into jumps in two passes. The input pass checks every condition and launches
 * at once, while a release only sets flags; the main pass then restores the jump count on landing,
 * records when the character was last grounded and carries out any pending cut of the ascent. Both
 * passes share the jump counter, the press time and the pressed and released flags. The launch
 * resets the flags through MarkJumpStart, so a release left from an earlier jump can't shorten the
 * new one.
 */
#include "character/abilities/CharacterJump.h"

#include <cmath>

#include "character/Character.h"
#include "character/IInputManager.h"
#include "character/SWCharacterEvent.h"
#include "character/TalonfieldController.h"
#include "character/abilities/CharacterHorizontalMovement.h"
#include "character/abilities/JumpSiblings.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerParameter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Numeric.h"
#include "foundation/EventManager.h"
#include "foundation/animation/AnimatorHelpers.h"

namespace character {

namespace {

using Movements = CharacterStates::MovementStates;
using Conditions = CharacterStates::CharacterConditions;

bool IsJumpingState(Movements state) {
    return state == Movements::Jumping || state == Movements::DoubleJumping ||
           state == Movements::WallJumping;
}

// Whether the object lies on a layer of either mask.
bool OnLayerOf(const eng::Ref<eng::GameObject>& object, int first, int second) {
    // A character standing on nothing has a null object here, which counts as being on neither
    // layer.
    const eng::GameObject* go = object.Get();
    return go != nullptr && (eng::InMask(first, go->layer()) || eng::InMask(second, go->layer()));
}

}  // namespace

bool CharacterJump::JumpAuthorized() {
    if (InCoyoteTime()) return true;
    const Movements state = _movement->CurrentState();
    if (state == Movements::SwimmingIdle) return false;
    switch (JumpRestrictions) {
        case JumpRestriction::OnGround:
            return _controller->State().IsGrounded() || _numberOfJumpsLeft > 0;
        case JumpRestriction::OnGroundAndLadders:
            // With NumberOfJumps at 3, an airborne character with 3 left is refused, while one
            // with 2 left has already jumped and passes. CanStartJump still checks separately that
            // a jump remains.
            return _controller->State().IsGrounded() || state == Movements::LadderClimbing ||
                   _numberOfJumpsLeft < NumberOfJumps;
        case JumpRestriction::Anywhere:
        case JumpRestriction::AnywhereUnlimited:
            return true;
        case JumpRestriction::Never:
            return false;
    }
    return false;
}

void CharacterJump::Initialization() {
    CharacterAbility::Initialization();
    ResetNumberOfJumps();
    // Siblings are optional: a lookup that finds none leaves the reference null, and each use
    // below tests for that and skips the matching rule.
    _characterWallJump = GetComponent<IJumpWallJumpSibling>();
    _characterCrouch = GetComponent<IJumpCrouchSibling>();
    _characterButtonActivation = GetComponent<IJumpButtonActivationSibling>();
    _characterLadder = GetComponent<IJumpLadderSibling>();
}

void CharacterJump::HandleInput() {
    const ButtonStates jumpButton = _inputManager->JumpButtonState();
    if (jumpButton == ButtonStates::ButtonDown) JumpStart();
    if (jumpButton == ButtonStates::ButtonUp) JumpStop();
}

bool CharacterJump::InCoyoteTime() {
    // Just after takeoff the last grounded time is still recent, so without this test the window
    // would authorize another jump as if from the ground.
    if (IsJumpingState(_movement->CurrentState())) return false;
    return CoyoteTime >= eng::Time::time() - _lastTimeGrounded;
}

// Not a pure query: its last steps can move the character or detach it from a platform, so call it
// only when a jump is really wanted. Those steps come after all the refusals, so a refused jump
// leaves the platform contact alone.
bool CharacterJump::CanStartJump() {
    if (!AbilityPermitted) return false;
    if (!JumpAuthorized()) return false;
    TalonfieldController& controller = *_controller;
    // JumpStart restores the full collider size, so there must be room for it.
    if (!controller.CanGoBackToOriginalSize()) return false;
    const Conditions condition = _condition->CurrentState();
    if (condition != Conditions::Normal && condition != Conditions::ControlledMovement) return false;
    const Movements state = _movement->CurrentState();
    if (state == Movements::Jetpacking || state == Movements::Dashing) return false;
    // Clinging to a wall leaves the press to the wall jump ability; without that sibling the
    // remaining tests decide.
    if (state == Movements::WallClinging && _characterWallJump != nullptr) return false;
    // A wall jump earlier in this frame's input pass already used the press.
    if (const IJumpWallJumpSibling* wallJump = _characterWallJump.Get();
        wallJump != nullptr && wallJump->WallJumpHappenedThisFrame()) {
        return false;
    }
    if (controller.State().IsCollidingAbove) return false;
    if (const IJumpButtonActivationSibling* activation = _characterButtonActivation.Get();
        activation != nullptr && activation->ButtonActivationPermitted() &&
        activation->PreventsJumpInButtonActivatedZone() && activation->InButtonActivatedZone()) {
        return false;
    }
    if (state == Movements::Crouching || state == Movements::Crawling) {
        if (const IJumpCrouchSibling* crouch = _characterCrouch.Get();
            crouch != nullptr && crouch->InATunnel())
            return false;
    }
    const bool grounded = controller.State().IsGrounded();
    // Out of jumps matters only in the air: the ground, the coyote window, a ladder and the
    // unlimited mode each let the jump through with a count of zero or less.
    if (!grounded && !InCoyoteTime() && state != Movements::LadderClimbing &&
        JumpRestrictions != JumpRestriction::AnywhereUnlimited && _numberOfJumpsLeft < 1) {
        return false;
    }
    // The threshold comes from the input manager, so a character without one jumps with no
    // platform handling.
    if (_inputManager == nullptr) return true;
    const float threshold = _inputManager->GetThreshold().y;
    // With a threshold of 0.4, a vertical input of -0.5 asks for a drop. A successful drop refuses
    // the jump, so no launch speed is applied; on other ground the jump goes on.
    if (_verticalInput < -threshold && grounded) {
        if (DropThroughOneWayPlatform()) return false;
    }
    if (_verticalInput >= -threshold && grounded) LeaveMovingPlatform();
    return true;
}

void CharacterJump::JumpStart() {
    if (!CanStartJump()) return;
    const Movements state = _movement->CurrentState();
    if (state == Movements::Crawling || state == Movements::Crouching || state == Movements::LadderClimbing) {
        if (CharacterHorizontalMovement* movement = _characterHorizontalMovement.Get())
            movement->ResetHorizontalSpeed();
    }
    // Must run before the change to Jumping: CharacterLadder's GetOffTheLadder sets the state to
    // Idle and would overwrite it.
    if (state == Movements::LadderClimbing) {
        if (IJumpLadderSibling* ladder = _characterLadder.Get()) ladder->GetOffTheLadder();
    }
    TalonfieldController& controller = *_controller;
    controller.ResetColliderSize();
    _movement->ChangeState(Movements::Jumping);
    foundation::EventManager::TriggerEvent(SWCharacterEvent(_character, SWCharacterEvent::Jump));
    PlayAbilityStartSfx();
    // Compared before the decrement. With 3 jumps, the first finds 3 left and isn't a double jump;
    // the second finds 2 and is. Under AnywhereUnlimited the count can fall below zero.
    if (_numberOfJumpsLeft != NumberOfJumps) _doubleJumping = true;
    --_numberOfJumpsLeft;
    _condition->ChangeState(Conditions::Normal);
    controller.GravityActive(true);
    controller.CollisionsOn();
    MarkJumpStart();
    // Launch speed from v = sqrt(2gh). With JumpHeight 3.025 and a gravity of -20, that is
    // sqrt(121) = 11 units per second; the absolute value allows for gravity of either sign.
    controller.SetVerticalForce(std::sqrt(2.0f * JumpHeight * std::abs(controller.Parameters().Gravity)));
    _jumpStartedThisFrame = true;
}

bool CharacterJump::DropThroughOneWayPlatform() {
    TalonfieldController& controller = *_controller;
    if (!OnLayerOf(controller.StandingOn, controller.OneWayPlatformMask, controller.MovingOneWayPlatformMask))
        return false;
    const eng::Ref<eng::Transform> moved = controller.transform();
    const eng::Vector3 position = moved->position();
    // Moves the character below the surface at once, for example from y 2.0 to 1.9, and sets z to
    // 0. The collision pause that follows keeps the platform from catching it again.
    moved->SetPosition({position.x, position.y - kDropThroughDistance, 0.0f});
    StartCoroutine(controller.DisableCollisionsWithOneWayPlatforms(OneWayPlatformIgnoreDuration));
    controller.DetachFromMovingPlatform();
    return true;
}

void CharacterJump::LeaveMovingPlatform() {
    TalonfieldController& controller = *_controller;
    if (!OnLayerOf(controller.StandingOn, controller.MovingPlatformMask, controller.MovingOneWayPlatformMask))
        return;
    StartCoroutine(controller.DisableCollisionsWithMovingPlatforms(MovingPlatformIgnoreDuration));
    controller.DetachFromMovingPlatform();
}

void CharacterJump::ProcessAbility() {
    // Cleared before the permission test, so the flag doesn't stay set when the ability is
    // switched off.
    _jumpStartedThisFrame = false;
    if (!AbilityPermitted) return;
    TalonfieldController& controller = *_controller;
    const ControllerState& state = controller.State();
    if (state.JustGotGrounded) {
        _numberOfJumpsLeft = NumberOfJumps;
        _doubleJumping = false;
    }
    const float now = eng::Time::time();
    if (state.IsGrounded()) _lastTimeGrounded = now;

    const float speedY = controller.Speed().y;
    // A release waits here until the minimum air time has passed: let go at 0.05 s with a minimum
    // of 0.1 s, the cut comes on the first pass at 0.1 s or later. Near the top or while falling
    // the speed is under the limit, about 4.47 for a gravity of 20, and nothing is cut.
    if (_jumpButtonPressTime != 0.0f && now - _jumpButtonPressTime >= JumpMinimumAirTime &&
        speedY > std::sqrt(std::abs(controller.Parameters().Gravity)) && _jumpButtonReleased &&
        (!_jumpButtonPressed || _movement->CurrentState() == Movements::Jetpacking)) {
        _jumpButtonReleased = false;
        if (ProportionalJump) {
            // Zero marks the cut as done and blocks further ones until MarkJumpStart sets a new
            // time.
            _jumpButtonPressTime = 0.0f;
            if (ReleaseSpeedDivisor != 0.0f) {
                // At a speed of 11 with a divisor of 2, this adds -5.5.
                controller.AddVerticalForce(-(speedY / ReleaseSpeedDivisor));
            } else {
                controller.SetVerticalForce(0.0f);
            }
        }
    }
    UpdateControllerJumpFlag();
}

// Only records the release; ProcessAbility decides when, and whether, it shortens the jump.
void CharacterJump::JumpStop() {
    _jumpButtonPressed = false;
    _jumpButtonReleased = true;
}

void CharacterJump::ResetNumberOfJumps() { _numberOfJumpsLeft = NumberOfJumps; }

void CharacterJump::ResetAbility() { _numberOfJumpsLeft = NumberOfJumps; }

void CharacterJump::MarkJumpStart() {
    _jumpButtonPressTime = eng::Time::time();
    _jumpButtonPressed = true;
    _jumpButtonReleased = false;
}

// Covers double and wall jumps too, unlike the Jumping animator parameter, which is true for the
// Jumping state alone.
void CharacterJump::UpdateControllerJumpFlag() {
    _controller->State().IsJumping = IsJumpingState(_movement->CurrentState());
}

// Stored without a range check. A value other than NumberOfJumps makes the next jump count as a
// double jump.
void CharacterJump::SetNumberOfJumpsLeft(int numberOfJumps) { _numberOfJumpsLeft = numberOfJumps; }

// Drops a release that hasn't been acted on yet, so the current ascent isn't cut by it.
void CharacterJump::ResetJumpButtonReleased() { _jumpButtonReleased = false; }

void CharacterJump::InitializeAnimatorParameters() {
    using Type = eng::AnimatorControllerParameterType;
    RegisterAnimatorParameter(kJumpingParameter, Type::Bool);
    RegisterAnimatorParameter(kDoubleJumpingParameter, Type::Bool);
    RegisterAnimatorParameter(kHitTheGroundParameter, Type::Bool);
}

void CharacterJump::UpdateAnimator() {
    const foundation::AnimatorParameterList* parameters = &_character->_animatorParameters();
    foundation::AnimatorHelpers::UpdateAnimatorBool(
        _animator, kJumpingParameter, _movement->CurrentState() == Movements::Jumping, parameters);
    // Taken from the flag and not from the movement state, because JumpStart enters Jumping for
    // every jump it makes, the later ones included.
    foundation::AnimatorHelpers::UpdateAnimatorBool(_animator, kDoubleJumpingParameter, _doubleJumping,
                                                    parameters);
    foundation::AnimatorHelpers::UpdateAnimatorBool(_animator, kHitTheGroundParameter,
                                                    _controller->State().JustGotGrounded, parameters);
}

}  // namespace character
