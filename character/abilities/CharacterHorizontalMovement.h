#pragma once

#include "character/abilities/CharacterAbility.h"

namespace character {

/// Turns the horizontal input into a horizontal force on the controller. Declared here so that every
/// ability can find it; walking itself comes with the ability's own settings and passes.
class CharacterHorizontalMovement : public CharacterAbility {
    ENG_COMPONENT(CharacterHorizontalMovement, CharacterAbility)
};

}  // namespace character
