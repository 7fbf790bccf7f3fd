/*
 * Holds a character at a grip for as long as the movement state is Gripping. StartGripping stores
 * the target and changes the state, and from then on ProcessAbility pins the character there on
 * each pass. The state machine is the only link to the abilities that end the grip: once one of
 * them changes the state, the pinning stops by itself. Detach then records the time that CanGrip
 * measures the buffer from.
 */
#include "character/abilities/CharacterGrip.h"

#include "character/Character.h"
#include "character/IGrip.h"
#include "character/TalonfieldController.h"
#include "character/abilities/CharacterJump.h"
#include "engine/anim/AnimatorControllerParameter.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "foundation/animation/AnimatorHelpers.h"

namespace character {

namespace {

using Movements = CharacterStates::MovementStates;

}  // namespace

bool CharacterGrip::CanGrip() const {
    // The comparison is strict. With a buffer of 0.3 and a stamp of 10.0, a touch at 10.2 is
    // refused and one at 10.4 is accepted.
    return BufferDurationAfterGrab < eng::Time::time() - _lastGripTimestamp;
}

void CharacterGrip::Initialization() {
    CharacterAbility::Initialization();
    _characterJump = GetComponent<CharacterJump>();
}

void CharacterGrip::ProcessAbility() {
    HoldOnGrip();
    // Runs after HoldOnGrip so that a fall caused by a vanished grip is stamped in the same pass.
    Detach();
}

void CharacterGrip::StartGripping(eng::Ref<IGrip> gripTarget) {
    // A touch before the first initialisation has no state machine to change.
    if (_movement == nullptr || !CanGrip()) return;
    _gripTarget = gripTarget;
    _movement->ChangeState(Movements::Gripping);
}

void CharacterGrip::HoldOnGrip() {
    if (_movement->CurrentState() != Movements::Gripping) return;
    TalonfieldController& controller = *_controller;
    const IGrip* grip = _gripTarget.Get();
    if (grip == nullptr) {
        // Nothing left to hold: the character falls, as after letting go.
        controller.GravityActive(true);
        _movement->ChangeState(Movements::Falling);
        return;
    }
    controller.SetForce(eng::Vector2::zero());
    controller.GravityActive(false);
    if (CharacterJump* jump = _characterJump.Get()) jump->ResetNumberOfJumps();
    controller.transform()->SetPosition(grip->GripPoint());
}

void CharacterGrip::Detach() {
    if (_movement->CurrentState() == Movements::Gripping) return;
    // The test holds for as long as Gripping is the previous state, so the buffer really counts
    // from the next state change after that.
    if (_movement->PreviousState() == Movements::Gripping) _lastGripTimestamp = eng::Time::time();
}

void CharacterGrip::InitializeAnimatorParameters() {
    RegisterAnimatorParameter(kGrippingParameter, eng::AnimatorControllerParameterType::Bool);
}

void CharacterGrip::UpdateAnimator() {
    foundation::AnimatorHelpers::UpdateAnimatorBool(_animator, kGrippingParameter,
                                                    _movement->CurrentState() == Movements::Gripping,
                                                    &_character->_animatorParameters());
}

}  // namespace character
