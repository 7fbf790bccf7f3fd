/*
 * Switches a walking character to Running from the run button, sets the speed in the horizontal
 * movement ability, and ends the run when its conditions fail. HandleInput calls RunStart while
 * the button is down or held and RunStop on release; ProcessAbility catches runs that end by
 * themselves. Those exits change state and sounds but leave the speed alone, which RunStop resets.
 */
#include "character/abilities/CharacterRun.h"

#include <cmath>

#include "character/ButtonStates.h"
#include "character/Character.h"
#include "character/IInputManager.h"
#include "character/TalonfieldController.h"
#include "character/abilities/CharacterHorizontalMovement.h"
#include "foundation/animation/AnimatorHelpers.h"

namespace character {

namespace {
using Movements = CharacterStates::MovementStates;
using Conditions = CharacterStates::CharacterConditions;
}  // namespace

void CharacterRun::HandleInput() {
    const ButtonStates run = _inputManager->RunButtonState();
    // Held counts as well as just pressed, so a button pressed while standing or in the air starts
    // the run once the character walks on the ground.
    if (run == ButtonStates::ButtonDown || run == ButtonStates::ButtonPressed) RunStart();
    if (run == ButtonStates::ButtonUp) RunStop();
}

void CharacterRun::ProcessAbility() { HandleRunningExit(); }

void CharacterRun::HandleRunningExit() {
    if (_controller == nullptr || _movement == nullptr) return;
    const bool grounded = _controller->State().IsGrounded();
    if (!grounded && _movement->CurrentState() == Movements::Running) {
        _movement->ChangeState(Movements::Falling);
        StopFeedbacks();
    }
    // The step's speed, not Speed(): a horizontal movement placed before the run has already written
    // this frame's walking force there, which would keep a run going against a wall.
    if (std::abs(_controller->StepSpeed().x) < RunSpeed / 10.0f &&
        _movement->CurrentState() == Movements::Running) {
        // With RunSpeed at 16 the limit is 1.6, so a step speed of 1.5 ends the run. A run that
        // has just become Falling above no longer matches, so it does not end up Idle.
        _movement->ChangeState(Movements::Idle);
        StopFeedbacks();
    }
    // Covers a run ended elsewhere, for example by another ability changing the movement state:
    // neither test above matches then, but the in-progress sound is still held.
    if (_abilityInProgressSfx.has_value()) {
        if (!grounded) StopFeedbacks();
        // Checked again because the stop just above may have emptied the optional; without this an
        // airborne character would get the stop sound twice.
        if (_abilityInProgressSfx.has_value() && _movement->CurrentState() != Movements::Running)
            StopFeedbacks();
    }
}

void CharacterRun::RunStart() {
    if (!AbilityPermitted || _controller == nullptr || _movement == nullptr || _condition == nullptr) return;
    if (!_controller->State().IsGrounded() || _condition->CurrentState() != Conditions::Normal) return;
    // A standing character does not start running; it starts once it walks.
    if (_movement->CurrentState() != Movements::Walking) return;
    // Without a horizontal movement ability the state and sounds still change, but no speed is
    // set.
    if (CharacterHorizontalMovement* horizontal = _characterHorizontalMovement.Get())
        horizontal->SetMovementSpeed(RunSpeed);
    if (_movement->CurrentState() != Movements::Running) {
        PlayAbilityStartSfx();
        PlayAbilityUsedSfx();
    }
    _movement->ChangeState(Movements::Running);
}

void CharacterRun::RunStop() {
    // Done whatever the current state is, because a run that already ended as Falling or Idle has
    // left RunSpeed in place.
    if (CharacterHorizontalMovement* horizontal = _characterHorizontalMovement.Get())
        horizontal->ResetHorizontalSpeed();
    if (_movement != nullptr && _movement->CurrentState() == Movements::Running)
        _movement->ChangeState(Movements::Idle);
    StopFeedbacks();
}

void CharacterRun::StopFeedbacks() {
    StopAbilityUsedSfx();
    PlayAbilityStopSfx();
}

void CharacterRun::InitializeAnimatorParameters() {
    RegisterAnimatorParameter(kRunningParameter, eng::AnimatorControllerParameterType::Bool);
}

void CharacterRun::UpdateAnimator() {
    foundation::AnimatorHelpers::UpdateAnimatorBool(_animator, kRunningParameter,
                                                    _movement->CurrentState() == Movements::Running,
                                                    &_character->_animatorParameters());
}

}  // namespace character
