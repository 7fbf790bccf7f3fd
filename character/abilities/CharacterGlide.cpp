/*
 * Overrides the vertical speed with a fixed value for as long as a glide lasts. A button press
 * goes through the checks in StartGlide, which sets the Gliding state and _gliding; ProcessAbility
 * then writes the force each frame. A glide ends on button release, on touching ground or when
 * another state replaces Gliding, and each of these goes through StopGlide. The jump, wall jump
 * and swim abilities are looked up at initialisation and may be absent.
 */
#include "character/abilities/CharacterGlide.h"

#include "character/Character.h"
#include "character/CharacterStates.h"
#include "character/IInputManager.h"
#include "character/TalonfieldController.h"
#include "character/abilities/CharacterJump.h"
#include "character/abilities/CharacterSwim.h"
#include "character/abilities/CharacterWalljump.h"
#include "character/services/UpgradeValues.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerParameter.h"
#include "foundation/animation/AnimatorHelpers.h"

namespace character {

namespace {
using Movements = CharacterStates::MovementStates;
using Conditions = CharacterStates::CharacterConditions;
}  // namespace

void CharacterGlide::Initialization() {
    CharacterAbility::Initialization();
    _characterJump = GetComponent<CharacterJump>();
    _characterWallJump = GetComponent<CharacterWalljump>();
    _characterSwim = GetComponent<CharacterSwim>();
}

bool CharacterGlide::InWater() const {
    const CharacterSwim* swim = _characterSwim.Get();
    return swim != nullptr && swim->InWater();
}

void CharacterGlide::HandleInput() {
    const ButtonStates button = _inputManager->GlideButtonState();
    if (button == ButtonStates::ButtonDown) StartGlide();
    // StopGlide sets Idle whatever the current state, so without the _gliding test a release after
    // a refused start would break off a jump or another movement.
    if (button == ButtonStates::ButtonUp && _gliding) StopGlide();
}

void CharacterGlide::StartGlide() {
    if (!AbilityPermitted || _movement == nullptr || !UpgradeValues::GlideUnlocked()) return;
    if (_controller->State().IsGrounded()) return;
    const Movements state = _movement->CurrentState();
    if (state == Movements::Dashing || state == Movements::WallClinging || state == Movements::Gripping)
        return;
    if (_condition->CurrentState() != Conditions::Normal) return;
    if (InWater()) return;
    // A glide starting in the very frame of a wall jump would replace WallJumping at once.
    if (const CharacterWalljump* wallJump = _characterWallJump.Get();
        wallJump != nullptr && state == Movements::WallJumping && wallJump->WallJumpHappenedThisFrame()) {
        return;
    }
    if (const CharacterJump* jump = _characterJump.Get(); GlideOnlyWithoutJumpsLeft && jump != nullptr) {
        // Having no jumps left is not enough: the last jump can bring the count to 0 in this same
        // frame, and a glide would then cut its rise short.
        if (jump->NumberOfJumpsLeft() > 0 || jump->JumpStartedThisFrame()) return;
    }
    if (state != Movements::Gliding) {
        PlayAbilityStartSfx();
        PlayAbilityUsedSfx();
        _gliding = true;
    }
    _movement->ChangeState(Movements::Gliding);
}

void CharacterGlide::StopGlide() {
    if (_movement->CurrentState() == Movements::Gliding) {
        StopAbilityUsedSfx();
        PlayAbilityStopSfx();
    }
    _movement->ChangeState(Movements::Idle);
    _gliding = false;
}

void CharacterGlide::ProcessAbility() {
    if (_movement->CurrentState() != Movements::Gliding && _gliding) StopGlide();
    if (_controller->State().IsCollidingBelow && _gliding) StopGlide();
    StopRiseAtCeilingOutside(Movements::Gliding);
    // Comes after both stop checks, so a glide that ended this frame no longer sets the speed.
    if (_gliding) _controller->SetVerticalForce(GlideVerticalSpeed);
}

void CharacterGlide::InitializeAnimatorParameters() {
    RegisterAnimatorParameter(kGlidingParameter, eng::AnimatorControllerParameterType::Bool);
}

void CharacterGlide::UpdateAnimator() {
    foundation::AnimatorHelpers::UpdateAnimatorBool(_animator, kGlidingParameter,
                                                    _movement->CurrentState() == Movements::Gliding,
                                                    &_character->_animatorParameters());
}

}  // namespace character
