#pragma once

#include "character/abilities/CharacterAbility.h"

namespace character {

/// Runs faster than walking. Declared here with what the enemy AI calls; the ability itself completes it.
class CharacterRun : public CharacterAbility {
    ENG_COMPONENT(CharacterRun, CharacterAbility)
public:
    virtual void RunStart() {}
    virtual void RunStop() {}
};

}  // namespace character
