#pragma once

#include "character/abilities/CharacterAbility.h"

namespace character {

/// Flies freely in both axes. Declared here with what the enemy AI calls; the ability itself completes
/// it.
class CharacterFly : public CharacterAbility {
    ENG_COMPONENT(CharacterFly, CharacterAbility)
public:
    /// Horizontal speed at full input.
    float FlySpeed = 6.0f;
    /// The horizontal move, -1 to 1.
    virtual void SetHorizontalMove(float value) { static_cast<void>(value); }
    /// The vertical move, -1 to 1.
    virtual void SetVerticalMove(float value) { static_cast<void>(value); }
};

}  // namespace character
