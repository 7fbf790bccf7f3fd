#pragma once

#include "character/abilities/CharacterAbility.h"

namespace character {

/// Flies up on a jetpack. Declared here with what the enemy AI calls; the ability itself completes it.
class CharacterJetpack : public CharacterAbility {
    ENG_COMPONENT(CharacterJetpack, CharacterAbility)
public:
    virtual void JetpackStart() {}
    virtual void JetpackStop() {}
};

}  // namespace character
