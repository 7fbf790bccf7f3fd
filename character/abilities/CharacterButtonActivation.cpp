/*
 * Turns a press of the interact button into a use of the current zone. A zone is described by a
 * flag and a reference that have separate setters, and ButtonActivation needs both. A use that
 * passes its tests sets _activating, ProcessAbility clears it, and UpdateAnimator copies whatever
 * the flag holds when it runs.
 */
#include "character/abilities/CharacterButtonActivation.h"

#include "character/Character.h"
#include "character/IInputManager.h"
#include "character/SWCharacterEvent.h"
#include "character/TalonfieldController.h"
#include "engine/anim/AnimatorControllerParameter.h"
#include "foundation/EventManager.h"
#include "foundation/animation/AnimatorHelpers.h"

namespace character {

namespace {

using Movements = CharacterStates::MovementStates;
using Conditions = CharacterStates::CharacterConditions;

}  // namespace

void CharacterButtonActivation::SetButtonActivatedZone(eng::Ref<IButtonActivatedZone> value) {
    _buttonActivatedZone = value;
}

void CharacterButtonActivation::Initialization() {
    CharacterAbility::Initialization();
    // Initialising again also forgets a zone the character is standing in, until the setters are
    // called again.
    _inButtonActivatedZone = false;
    _buttonActivatedZone = nullptr;
}

void CharacterButtonActivation::HandleInput() {
    if (_inputManager->InteractButtonState() == ButtonStates::ButtonDown) ButtonActivation();
}

void CharacterButtonActivation::ProcessAbility() { _activating = false; }

void CharacterButtonActivation::ButtonActivation() {
    // Either half can be missing, since they are set separately, and the reference is dereferenced
    // below.
    if (!_inButtonActivatedZone || _buttonActivatedZone == nullptr) return;
    const Conditions condition = _condition->CurrentState();
    if (condition != Conditions::Normal && condition != Conditions::Frozen) return;
    if (_movement->CurrentState() == Movements::Dashing) return;
    // Only a zone that asks for ground is refused in mid-air; the others can be used while
    // falling.
    if (_buttonActivatedZone->ZoneRequiresGrounded() && !_controller->State().IsGrounded()) return;
    foundation::EventManager::TriggerEvent(SWCharacterEvent(_character, SWCharacterEvent::ButtonActivation));
    _buttonActivatedZone->TriggerButtonAction();
    // Reached only after all the tests above, so a refused press leaves the flag as it was.
    _activating = true;
}

void CharacterButtonActivation::InitializeAnimatorParameters() {
    RegisterAnimatorParameter(kActivatingParameter, eng::AnimatorControllerParameterType::Bool);
}

void CharacterButtonActivation::UpdateAnimator() {
    foundation::AnimatorHelpers::UpdateAnimatorBool(_animator, kActivatingParameter, _activating,
                                                    &_character->_animatorParameters());
}

}  // namespace character
