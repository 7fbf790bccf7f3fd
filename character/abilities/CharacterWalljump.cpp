/*
 * Turns a jump press during a wall cling into one push up and away from the wall. Walljump leaves
 * the clinging state, spends a jump, then restores gravity and ends the slow fall before adding
 * the force. A flag records the wall jump until the next input pass.
 */
#include "character/abilities/CharacterWalljump.h"

#include <cmath>

#include "character/ButtonStates.h"
#include "character/Character.h"
#include "character/IInputManager.h"
#include "character/TalonfieldController.h"
#include "character/abilities/CharacterJump.h"
#include "foundation/animation/AnimatorHelpers.h"

namespace character {

namespace {
using Movements = CharacterStates::MovementStates;
using Conditions = CharacterStates::CharacterConditions;
}  // namespace

void CharacterWalljump::Initialization() {
    CharacterAbility::Initialization();
    _characterJump = GetComponent<CharacterJump>();
}

void CharacterWalljump::HandleInput() {
    _wallJumpHappenedThisFrame = false;
    if (_inputManager->JumpButtonState() == ButtonStates::ButtonDown) Walljump();
}

void CharacterWalljump::Walljump() {
    if (!AbilityPermitted || _condition->CurrentState() != Conditions::Normal ||
        _movement->CurrentState() != Movements::WallClinging) {
        return;
    }
    _movement->ChangeState(Movements::WallJumping);
    // Without a jump ability the push still happens, but no jump is counted and no start sound
    // plays.
    if (CharacterJump* jump = _characterJump.Get()) {
        jump->SetNumberOfJumpsLeft(jump->NumberOfJumpsLeft() - 1);
        jump->MarkJumpStart();
        PlayAbilityStartSfx();
    }
    _condition->ChangeState(Conditions::Normal);
    TalonfieldController& controller = *_controller;
    controller.GravityActive(true);
    controller.SlowFall(0.0f);
    // By default a wall on the right gives -10; otherwise the push is 10 to the right.
    const float x = controller.State().IsCollidingRight ? -WallJumpForce.x : WallJumpForce.x;
    // Launch speed for a wanted height, v = sqrt(2gh): height 4 under gravity -30 gives sqrt(240),
    // about 15.5. The absolute value keeps the root real for negative gravity.
    const float y = std::sqrt(2.0f * WallJumpForce.y * std::abs(controller.Parameters().Gravity));
    controller.AddForce({x, y});
    _wallJumpHappenedThisFrame = true;
}

void CharacterWalljump::InitializeAnimatorParameters() {
    RegisterAnimatorParameter(kWallJumpingParameter, eng::AnimatorControllerParameterType::Bool);
}

void CharacterWalljump::UpdateAnimator() {
    foundation::AnimatorHelpers::UpdateAnimatorBool(_animator, kWallJumpingParameter,
                                                    _movement->CurrentState() == Movements::WallJumping,
                                                    &_character->_animatorParameters());
}

}  // namespace character
