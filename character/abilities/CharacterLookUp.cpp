/*
 * Holds the looking-up state while up is pressed on the ground with little horizontal input. The
 * input pass enters the state and tilts the camera, and the main pass checks the same limits again
 * to leave it and reset the camera.
 */
#include "character/abilities/CharacterLookUp.h"

#include <cmath>

#include "character/Character.h"
#include "character/IInputManager.h"
#include "character/IPlatformerCamera.h"
#include "character/TalonfieldController.h"
#include "foundation/animation/AnimatorHelpers.h"

namespace character {

namespace {
using Movements = CharacterStates::MovementStates;
}  // namespace

// Reads the threshold directly, so it needs an input manager.
void CharacterLookUp::HandleInput() {
    if (_verticalInput > _inputManager->GetThreshold().y) LookUpStart();
}

void CharacterLookUp::ProcessAbility() { ExitLookUp(); }

void CharacterLookUp::LookUpStart() {
    if (!AbilityPermitted || !_controller->State().IsGrounded()) return;
    switch (_movement->CurrentState()) {
        case Movements::Jumping:
        case Movements::WallJumping:
        case Movements::LadderClimbing:
        case Movements::Crawling:
        case Movements::Crouching:
        case Movements::Dashing:
            return;
        // LookingUp itself passes, so the state and the camera request are renewed on each frame
        // up is held.
        default:
            break;
    }
    if (std::abs(_horizontalInput) > MaximumHorizontalInputToLookUp) return;
    _movement->ChangeState(Movements::LookingUp);
    if (IPlatformerCamera* camera = _sceneCamera.Get()) camera->LookUp();
}

void CharacterLookUp::ExitLookUp() {
    // If another ability has already changed the state, its choice stands.
    if (_movement->CurrentState() != Movements::LookingUp) return;
    const float threshold = _inputManager != nullptr ? _inputManager->GetThreshold().y : 0.0f;
    // The horizontal limit is inclusive here and in LookUpStart, so an input exactly at it doesn't
    // flicker between the two states.
    if (_verticalInput > threshold && _controller->State().IsGrounded() &&
        std::abs(_horizontalInput) <= MaximumHorizontalInputToLookUp) {
        return;
    }
    if (IPlatformerCamera* camera = _sceneCamera.Get()) camera->ResetLookUpDown();
    _movement->ChangeState(Movements::Idle);
}

void CharacterLookUp::InitializeAnimatorParameters() {
    RegisterAnimatorParameter(kLookingUpParameter, eng::AnimatorControllerParameterType::Bool);
}

void CharacterLookUp::UpdateAnimator() {
    foundation::AnimatorHelpers::UpdateAnimatorBool(_animator, kLookingUpParameter,
                                                    _movement->CurrentState() == Movements::LookingUp,
                                                    &_character->_animatorParameters());
}

}  // namespace character
