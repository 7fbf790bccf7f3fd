/*
 * Runs a dash as a coroutine that pushes the character horizontally until it has covered
 * DashDistance, touches a side or leaves the Dashing state. Control passes from HandleInput
 * through the tests in StartDash to InitiateDash, which sets the state and cooldown and starts
 * Dash; StopDash cleans up at the end. The maximum slope angle is 0 meanwhile, and
 * _holdsSavedSlope marks that the real angle is owed back. RestoreSlopeAngle pays it back on
 * whichever exit comes first.
 */
#include "character/abilities/CharacterDash.h"

#include "character/ButtonStates.h"
#include "character/Character.h"
#include "character/ControllerParameters.h"
#include "character/IInputManager.h"
#include "character/TalonfieldController.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "foundation/animation/AnimatorHelpers.h"

namespace character {

namespace {
using Movements = CharacterStates::MovementStates;
using Conditions = CharacterStates::CharacterConditions;
}  // namespace

void CharacterDash::HandleInput() {
    if (_inputManager->DashButtonState() == ButtonStates::ButtonDown) StartDash();
}

void CharacterDash::StartDash() {
    if (!AbilityPermitted || _condition->CurrentState() != Conditions::Normal ||
        _movement->CurrentState() == Movements::Gripping) {
        return;
    }
    // Holding down refuses the dash: with a threshold of 0.4, a vertical input of -0.4 or lower
    // does not pass.
    if (_verticalInput > -_inputManager->GetThreshold().y && _cooldownTimeStamp <= eng::Time::time())
        InitiateDash();
}

void CharacterDash::InitiateDash() {
    // Set before the coroutine starts, because the loop in Dash ends as soon as it finds another
    // state.
    _movement->ChangeState(Movements::Dashing);
    PlayAbilityStartSfx();
    PlayAbilityUsedSfx();
    // The cooldown runs from the start of the dash, not its end: a dash at 10 s with a
    // DashCooldown of 1 allows the next from 11 s.
    _cooldownTimeStamp = eng::Time::time() + DashCooldown;
    _dashCoroutine = StartCoroutine(Dash());
}

eng::Routine CharacterDash::Dash() {
    if (!AbilityPermitted || _condition->CurrentState() != Conditions::Normal) co_return;
    TalonfieldController& controller = *_controller;
    _dashEndedNaturally = false;
    _initialPosition = transform()->position();
    _distanceTraveled = 0.0f;
    _shouldKeepDashing = true;
    // Fixed for the whole dash: a DashForce of 40 gives 40 facing right and -40 facing left, and a
    // later turn does not change it.
    _dashDirection = _character->IsFacingRight() ? 1.0f : -1.0f;
    _computedDashForce = DashForce * _dashDirection;
    // A dash started while another holds the saved angle must not save the 0 it set.
    if (!_holdsSavedSlope) {
        _holdsSavedSlope = true;
        // Remembers which parameter set the angle came from, so the restore writes to that set
        // even if the controller's override changes during the dash.
        _slopeRecordIsDefault = controller.OverrideParameters() == nullptr;
        _slopeOverrideRecord = controller.OverrideParameters();
        _slopeAngleSave = controller.Parameters().MaximumSlopeAngle;
    }
    controller.Parameters().MaximumSlopeAngle = 0.0f;

    // The distance is measured before each frame's force, so the dash ends in the first frame that
    // finds it covered rather than pushing once more.
    for (;;) {
        _distanceTraveled = eng::Vector3::Distance(_initialPosition, transform()->position());
        if (_distanceTraveled >= DashDistance || !_shouldKeepDashing ||
            _movement->CurrentState() != Movements::Dashing) {
            break;
        }
        if (!controller.State().IsCollidingLeft && !controller.State().IsCollidingRight) {
            controller.GravityActive(false);
            controller.SetVerticalForce(0.0f);
            controller.SetHorizontalForce(_computedDashForce);
        } else {
            // Contact on either side counts, not only in front. The cleared flag ends the loop at
            // its next check, after the yield.
            _shouldKeepDashing = false;
            controller.SetForce({0.0f, 0.0f});
        }
        co_yield nullptr;
    }
    StopDash();
}

void CharacterDash::RestoreSlopeAngle() {
    // Several exits lead here; the first restores the angle and later calls do nothing, so they
    // cannot overwrite an angle set since.
    if (!_holdsSavedSlope) return;
    _holdsSavedSlope = false;
    if (_slopeRecordIsDefault) {
        if (_controller != nullptr) _controller->DefaultParameters.MaximumSlopeAngle = _slopeAngleSave;
    } else if (const std::shared_ptr<ControllerParameters> record = _slopeOverrideRecord.lock()) {
        record->MaximumSlopeAngle = _slopeAngleSave;
    }
    _slopeOverrideRecord.reset();
}

void CharacterDash::StopDash() {
    if (_dashCoroutine) StopCoroutine(_dashCoroutine);
    _dashCoroutine = {};
    RestoreSlopeAngle();
    _controller->GravityActive(true);
    // Tells ProcessAbility that this dash has already been wound up.
    _dashEndedNaturally = true;
    StopAbilityUsedSfx();
    PlayAbilityStopSfx();
    // If something else has already replaced Dashing, its state must stand, so the previous one is
    // not brought back.
    if (_movement->CurrentState() == Movements::Dashing) _movement->RestorePreviousState();
}

void CharacterDash::ProcessAbility() {
    // Repeats the coroutine's settings in the main pass, so a vertical force set since its last
    // step does not bend the dash.
    if (_movement->CurrentState() == Movements::Dashing) {
        _controller->GravityActive(false);
        _controller->SetVerticalForce(0.0f);
    }
    // Catches a dash whose state was replaced from elsewhere before the coroutine noticed, and
    // returns the slope angle in this pass.
    if (!_dashEndedNaturally && _movement->CurrentState() != Movements::Dashing) {
        _dashEndedNaturally = true;
        RestoreSlopeAngle();
    }
}

void CharacterDash::ResetAbility() { RestoreSlopeAngle(); }

void CharacterDash::OnDisable() {
    CharacterAbility::OnDisable();
    // The dash may get no further step once disabled, and the controller would then keep a maximum
    // slope angle of 0.
    RestoreSlopeAngle();
}

void CharacterDash::InitializeAnimatorParameters() {
    RegisterAnimatorParameter(kDashingParameter, eng::AnimatorControllerParameterType::Bool);
}

void CharacterDash::UpdateAnimator() {
    foundation::AnimatorHelpers::UpdateAnimatorBool(_animator, kDashingParameter,
                                                    _movement->CurrentState() == Movements::Dashing,
                                                    &_character->_animatorParameters());
}

}  // namespace character
