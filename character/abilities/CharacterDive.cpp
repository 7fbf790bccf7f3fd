/*
 * Watches for the dash button pressed together with a downward input past the threshold, then runs
 * one coroutine that carries the whole dive. InitiateDive makes its checks once, before the
 * coroutine starts; from there the loop ends only when the controller reports ground. The Diving
 * movement state set by the coroutine is what UpdateAnimator passes on to the animator, until
 * landing puts the state back to Idle.
 */
#include "character/abilities/CharacterDive.h"

#include <cmath>

#include "character/ButtonStates.h"
#include "character/Character.h"
#include "character/IInputManager.h"
#include "character/IPlatformerCamera.h"
#include "character/TalonfieldController.h"
#include "foundation/animation/AnimatorHelpers.h"

namespace character {

namespace {
using Movements = CharacterStates::MovementStates;
using Conditions = CharacterStates::CharacterConditions;
}  // namespace

void CharacterDive::HandleInput() {
    if (_inputManager->DashButtonState() == ButtonStates::ButtonDown &&
        _verticalInput < -_inputManager->GetThreshold().y) {
        InitiateDive();
    }
}

void CharacterDive::InitiateDive() {
    if (!AbilityPermitted || _controller->State().IsGrounded() ||
        _movement->CurrentState() == Movements::Gripping ||
        _condition->CurrentState() != Conditions::Normal) {
        return;
    }
    // A dive under way does not prevent another: both run to the same landing.
    StartCoroutine(Dive());
}

eng::Routine CharacterDive::Dive() {
    PlayAbilityStartSfx();
    PlayAbilityUsedSfx();
    TalonfieldController& controller = *_controller;
    controller.CollisionsOn();
    _movement->ChangeState(Movements::Diving);
    while (!controller.State().IsGrounded()) {
        // Set again each frame to hold the fall speed. The absolute value makes the sign of
        // Gravity irrelevant: with -30 or 30 and a factor of 2 the vertical force is -60.
        controller.SetVerticalForce(-std::abs(controller.Parameters().Gravity) * DiveSpeedFactor);
        co_yield nullptr;
    }
    if (IPlatformerCamera* camera = _sceneCamera.Get()) camera->Shake(ShakeParameters);
    StopAbilityUsedSfx();
    PlayAbilityStopSfx();
    _movement->ChangeState(Movements::Idle);
}

void CharacterDive::InitializeAnimatorParameters() {
    RegisterAnimatorParameter(kDivingParameter, eng::AnimatorControllerParameterType::Bool);
}

void CharacterDive::UpdateAnimator() {
    foundation::AnimatorHelpers::UpdateAnimatorBool(_animator, kDivingParameter,
                                                    _movement->CurrentState() == Movements::Diving,
                                                    &_character->_animatorParameters());
}

}  // namespace character
