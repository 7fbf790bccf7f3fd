/*
 * Gives upward strokes on button presses while _inWater is set, and handles the change of state,
 * the force and the effects at the water's edge. EnterWater and ExitWater set the flag themselves
 * and are called from outside this class. Swim starts _swimTimer, ProcessAbility counts it down,
 * and UpdateAnimator alone reads it, so it times the animation and does not limit strokes.
 */
#include "character/abilities/CharacterSwim.h"

#include <cmath>

#include "character/ButtonStates.h"
#include "character/Character.h"
#include "character/IInputManager.h"
#include "character/TalonfieldController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/Instantiate.h"
#include "foundation/animation/AnimatorHelpers.h"

namespace character {

using Movements = CharacterStates::MovementStates;

void CharacterSwim::HandleInput() {
    if (_inWater && _inputManager != nullptr &&
        _inputManager->SwimButtonState() == ButtonStates::ButtonDown) {
        Swim();
    }
}

void CharacterSwim::ProcessAbility() {
    CharacterAbility::ProcessAbility();
    // Runs on below zero without harm, since the only test is for a value above zero and Swim sets
    // it afresh.
    _swimTimer -= eng::Time::deltaTime();
}

void CharacterSwim::Swim() {
    _movement->ChangeState(Movements::SwimmingIdle);
    if (_controller != nullptr) {
        // Launch speed that rises SwimHeight against constant gravity, v = sqrt(2gh). With a
        // height of 3.025 and a gravity of -20 it is sqrt(121) = 11. The absolute value is needed
        // because a negative gravity would put a negative number under the root.
        _controller->SetVerticalForce(
            std::sqrt(2.0f * SwimHeight * std::abs(_controller->Parameters().Gravity)));
    }
    // A new stroke restarts the full duration and does not add to what is left.
    _swimTimer = SwimDuration;
}

void CharacterSwim::EnterWater() {
    _inWater = true;
    _movement->ChangeState(Movements::SwimmingIdle);
    if (EnterWaterEffect != nullptr) {
        eng::Instantiate(EnterWaterEffect, transform()->position(), eng::Quaternion::identity());
    }
}

void CharacterSwim::ExitWater() {
    _inWater = false;
    _movement->ChangeState(Movements::Idle);
    if (_controller != nullptr) _controller->SetForce(ExitWaterForce);
    if (ExitWaterEffect != nullptr) {
        eng::Instantiate(ExitWaterEffect, transform()->position(), eng::Quaternion::identity());
    }
}

void CharacterSwim::InitializeAnimatorParameters() {
    RegisterAnimatorParameter(kSwimmingAnimationParameterName, eng::AnimatorControllerParameterType::Bool);
    RegisterAnimatorParameter(kSwimmingIdleAnimationParameterName,
                              eng::AnimatorControllerParameterType::Bool);
}

void CharacterSwim::UpdateAnimator() {
    // Both bools are on right after a stroke, as Swim also sets SwimmingIdle. If the state holds,
    // only the idle one remains after SwimDuration.
    foundation::AnimatorHelpers::UpdateAnimatorBool(_animator, kSwimmingAnimationParameterName,
                                                    _swimTimer > 0.0f, &_character->_animatorParameters());
    foundation::AnimatorHelpers::UpdateAnimatorBool(_animator, kSwimmingIdleAnimationParameterName,
                                                    _movement->CurrentState() == Movements::SwimmingIdle,
                                                    &_character->_animatorParameters());
}

}  // namespace character
