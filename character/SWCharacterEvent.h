#pragma once

#include "engine/core/Ref.h"

namespace character {

class Character;

/// Raised through the event manager when a character acts: the button-activation ability when it
/// activates a zone, the jump ability at each jump start. Listeners get it by value.
struct SWCharacterEvent {
    /// The fixed event type numbers.
    static constexpr int ButtonActivation = 0;
    static constexpr int Jump = 1;

    eng::Ref<Character> TargetCharacter;
    int EventType = ButtonActivation;

    SWCharacterEvent() = default;
    SWCharacterEvent(eng::Ref<Character> character, int eventType)
        : TargetCharacter(character), EventType(eventType) {}
};

}  // namespace character
