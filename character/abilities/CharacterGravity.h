#pragma once

#include "character/abilities/CharacterAbility.h"

namespace character {

/// Gives a character its own gravity direction. Declared here with what the other abilities read:
/// whether their input is reversed while the character is upside down. The gravity angle, zones and
/// points come with the ability itself.
class CharacterGravity : public CharacterAbility {
    ENG_COMPONENT(CharacterGravity, CharacterAbility)
public:
    /// Negate the horizontal input when upside down; also the switch for any input reversal.
    bool ReverseHorizontalInputWhenUpsideDown = false;
    /// Also negate the vertical input (only together with the horizontal switch).
    bool ReverseVerticalInputWhenUpsideDown = false;
    ENG_FIELDS(AbilityStartSfx, AbilityInProgressSfx, AbilityStopSfx, AbilityPermitted,
               ReverseHorizontalInputWhenUpsideDown, ReverseVerticalInputWhenUpsideDown)

    /// Whether abilities read their input reversed this frame. False until the gravity angle exists.
    virtual bool ShouldReverseInput() { return false; }
    /// The angle in degrees the character is turned to by its gravity; 0 until the ability exists.
    virtual float GravityAngle() const { return 0.0f; }
};

}  // namespace character
