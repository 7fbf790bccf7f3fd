#pragma once

#include <string>
#include <string_view>

#include "character/abilities/CharacterAbility.h"

namespace character {

/// The pause button raises the engine's pause event; the level manager then pauses and unpauses the
/// character through PauseCharacter and UnPauseCharacter.
class CharacterPause : public CharacterAbility {
    ENG_COMPONENT(CharacterPause, CharacterAbility)
public:
    static constexpr std::string_view kHelpText =
        "Allows this character (and the player controlling it) to press the pause button to pause the game.";

    std::string HelpBoxText() override { return std::string(kHelpText); }
    void HandleInput() override;

    /// Raises the pause event, unless the ability is forbidden while the character is Normal or Paused.
    virtual void TriggerPause();
    /// The character's condition becomes Paused.
    virtual void PauseCharacter();
    /// The condition goes back to what it was before the pause.
    virtual void UnPauseCharacter();
};

}  // namespace character
