#pragma once

#include "character/abilities/CharacterAbility.h"

namespace character {

/// Holds a character still while the game is paused. Declared here with what the level manager calls
/// when the game pauses and unpauses; the pause button's handling comes with the ability itself.
class CharacterPause : public CharacterAbility {
    ENG_COMPONENT(CharacterPause, CharacterAbility)
public:
    /// The character's condition becomes Paused.
    virtual void PauseCharacter();
    /// The condition goes back to what it was before the pause.
    virtual void UnPauseCharacter();
};

}  // namespace character
