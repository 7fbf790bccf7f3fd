#include "character/abilities/CharacterPause.h"

namespace character {

// The condition machine is copied from the character at initialisation; before that there is none.
void CharacterPause::PauseCharacter() {
    if (_condition != nullptr) _condition->ChangeState(CharacterStates::CharacterConditions::Paused);
}

void CharacterPause::UnPauseCharacter() {
    if (_condition != nullptr) _condition->RestorePreviousState();
}

}  // namespace character
