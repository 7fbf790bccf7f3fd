#pragma once

#include "engine/core/Ref.h"

namespace eng {
class GameObject;
}

namespace character {

class Character;

/// Raised through the event manager by health on every hit. Listeners get it by value.
struct SWDamageTakenEvent {
    /// The damaged object's character, or null for a plain object.
    eng::Ref<Character> AffectedCharacter;
    /// What caused the damage.
    eng::Ref<eng::GameObject> Instigator;
    /// Health after the damage, already clamped to 0.
    float CurrentHealth = 0.0f;
    float DamageCaused = 0.0f;
    float PreviousHealth = 0.0f;

    SWDamageTakenEvent() = default;
    SWDamageTakenEvent(eng::Ref<Character> affectedCharacter, eng::Ref<eng::GameObject> instigator,
                       float currentHealth, float damageCaused, float previousHealth)
        : AffectedCharacter(affectedCharacter),
          Instigator(instigator),
          CurrentHealth(currentHealth),
          DamageCaused(damageCaused),
          PreviousHealth(previousHealth) {}
};

}  // namespace character
