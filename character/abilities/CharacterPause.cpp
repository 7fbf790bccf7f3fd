/*
 * Turns a press of the pause button into a broadcast pause event and, separately, lets outside
 * code set and restore the character's condition. TriggerPause leaves the condition alone;
 * PauseCharacter and UnPauseCharacter change it.
 */
#include "character/abilities/CharacterPause.h"

#include "character/ButtonStates.h"
#include "character/EngineEvent.h"
#include "character/IInputManager.h"
#include "foundation/EventManager.h"

namespace character {

namespace {
using Conditions = CharacterStates::CharacterConditions;
}  // namespace

void CharacterPause::HandleInput() {
    if (_inputManager->PauseButtonState() == ButtonStates::ButtonDown) TriggerPause();
}

void CharacterPause::TriggerPause() {
    // A withheld permission blocks only in Normal and Paused. In another condition, or while there
    // is no condition machine, the event is raised even with AbilityPermitted false.
    if (!AbilityPermitted && _condition != nullptr &&
        (_condition->CurrentState() == Conditions::Normal ||
         _condition->CurrentState() == Conditions::Paused)) {
        return;
    }
    foundation::EventManager::TriggerEvent(EngineEvent(EngineEventTypes::Pause));
}

// The condition machine is copied from the character at initialisation; before that there is none.
void CharacterPause::PauseCharacter() {
    if (_condition != nullptr) _condition->ChangeState(CharacterStates::CharacterConditions::Paused);
}

void CharacterPause::UnPauseCharacter() {
    if (_condition != nullptr) _condition->RestorePreviousState();
}

}  // namespace character
