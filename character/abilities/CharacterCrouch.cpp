/*
 * Keeps the movement state, speed, collider and camera in step with a held down input. HandleInput
 * calls Crouch in each input pass where down is beyond the threshold, and Crouch applies the
 * crouched setup again each time. ProcessAbility then chooses between crawling and crouching and,
 * once down is released or the ground is lost, undoes the setup if the full-size collider fits.
 * CheckExitCrouch has to reverse what Crouch applies, so a change to one usually needs its
 * counterpart in the other.
 */
#include "character/abilities/CharacterCrouch.h"

#include <cmath>

#include "character/Character.h"
#include "character/IInputManager.h"
#include "character/IPlatformerCamera.h"
#include "character/TalonfieldController.h"
#include "character/abilities/CharacterHorizontalMovement.h"
#include "engine/anim/AnimatorControllerParameter.h"
#include "engine/core/Time.h"
#include "foundation/animation/AnimatorHelpers.h"

namespace character {

namespace {

using Movements = CharacterStates::MovementStates;
using Conditions = CharacterStates::CharacterConditions;

bool IsCrouched(Movements state) { return state == Movements::Crouching || state == Movements::Crawling; }

}  // namespace

void CharacterCrouch::Initialization() {
    CharacterAbility::Initialization();
    _inATunnel = false;
}

void CharacterCrouch::HandleInput() {
    // Down is negative and the comparison is strict: with a threshold of 0.4, an input of -0.5
    // crouches and -0.4 does not.
    if (_verticalInput < -_inputManager->GetThreshold().y) Crouch();
}

void CharacterCrouch::ProcessAbility() {
    DetermineState();
    CheckExitCrouch();
}

void CharacterCrouch::Crouch() {
    if (!AbilityPermitted || _condition->CurrentState() != Conditions::Normal) return;
    TalonfieldController& controller = *_controller;
    if (!controller.State().IsGrounded()) return;
    MovementStateMachine& movement = *_movement;
    if (movement.CurrentState() == Movements::Gripping) return;

    // Tested before the state changes, so the sounds start only on entering the crouch and not
    // again on each frame that down is held.
    if (!IsCrouched(movement.CurrentState())) {
        PlayAbilityStartSfx();
        PlayAbilityUsedSfx();
    }
    movement.ChangeState(Movements::Crouching);
    if (_horizontalInput != 0.0f && CrawlAuthorized) movement.ChangeState(Movements::Crawling);

    if (ResizeColliderWhenCrouched) {
        controller.ResizeCollider(CrouchedBoxColliderSize);
        ScheduleRecalculateRays();
    }
    if (CharacterHorizontalMovement* horizontal = _characterHorizontalMovement.Get()) {
        horizontal->SetMovementSpeed(CrawlAuthorized ? CrawlSpeed : 0.0f);
    }
    if (IPlatformerCamera* camera = _sceneCamera.Get()) camera->LookDown();
}

void CharacterCrouch::DetermineState() {
    MovementStateMachine& movement = *_movement;
    // Only refines a crouch that Crouch began; it never starts one.
    if (!IsCrouched(movement.CurrentState())) return;
    // NaN compares unequal to 0 and would otherwise count as moving.
    const bool moving = _horizontalInput != 0.0f && !std::isnan(_horizontalInput);
    movement.ChangeState(moving && CrawlAuthorized ? Movements::Crawling : Movements::Crouching);
}

void CharacterCrouch::CheckExitCrouch() {
    if (!IsCrouched(_movement->CurrentState())) return;
    TalonfieldController& controller = *_controller;
    // A missing input manager counts as down released, so the character tries to stand up.
    if (const IInputManager* input = _inputManager.Get();
        input != nullptr && controller.State().IsGrounded() && _verticalInput < -input->GetThreshold().y) {
        return;
    }
    // While blocked, the method returns with the speed, camera and collider still crouched, and
    // the next main pass tries again. The flag is not updated on passes that return above.
    _inATunnel = !controller.CanGoBackToOriginalSize();
    if (_inATunnel) return;

    if (CharacterHorizontalMovement* horizontal = _characterHorizontalMovement.Get())
        horizontal->ResetHorizontalSpeed();
    if (IPlatformerCamera* camera = _sceneCamera.Get()) camera->ResetLookUpDown();
    StopAbilityUsedSfx();
    PlayAbilityStopSfx();
    _movement->ChangeState(Movements::Idle);
    // Done whatever ResizeColliderWhenCrouched says, so turning that option off during a crouch
    // still gets the collider back to full size.
    controller.ResetColliderSize();
    ScheduleRecalculateRays();
}

// Invoke finds this method by its name as a string, so the string, the ENG_MESSAGES entry and the
// method must be renamed together.
void CharacterCrouch::RecalculateRays() { _character->RecalculateRays(); }

// The delay is in seconds, estimated from the current frame: at 0.02 s per frame it is 0.2 s,
// which slower frames afterwards cover in fewer than ten.
void CharacterCrouch::ScheduleRecalculateRays() {
    // Every call adds one more pending call: while down is held with resizing on, one per frame.
    Invoke("RecalculateRays", kRecalculateRaysDelayFrames * eng::Time::deltaTime());
}

void CharacterCrouch::InitializeAnimatorParameters() {
    using Type = eng::AnimatorControllerParameterType;
    RegisterAnimatorParameter(kCrouchingParameter, Type::Bool);
    RegisterAnimatorParameter(kCrawlingParameter, Type::Bool);
}

void CharacterCrouch::UpdateAnimator() {
    const foundation::AnimatorParameterList* parameters = &_character->_animatorParameters();
    // One reading serves both parameters, so at most one of them is true.
    const Movements state = _movement->CurrentState();
    foundation::AnimatorHelpers::UpdateAnimatorBool(_animator, kCrouchingParameter,
                                                    state == Movements::Crouching, parameters);
    foundation::AnimatorHelpers::UpdateAnimatorBool(_animator, kCrawlingParameter,
                                                    state == Movements::Crawling, parameters);
}

}  // namespace character
