#pragma once

#include "character/IButtonActivatedZone.h"
#include "character/abilities/CharacterAbility.h"
#include "engine/core/Ref.h"

namespace character {

/// Lets the character use the button-activated zone it stands in. The zone writes both properties on
/// enter and exit: the last zone entered wins, and leaving any zone clears it.
class CharacterButtonActivation : public CharacterAbility {
    ENG_COMPONENT(CharacterButtonActivation, CharacterAbility)
public:
    bool InButtonActivatedZone() const { return _inButtonActivatedZone; }
    void SetInButtonActivatedZone(bool value) { _inButtonActivatedZone = value; }
    /// The zone the character stands in, or none.
    eng::Ref<IButtonActivatedZone> ButtonActivatedZone() const { return _buttonActivatedZone; }
    void SetButtonActivatedZone(eng::Ref<IButtonActivatedZone> value);

protected:
    bool _inButtonActivatedZone = false;
    eng::Ref<IButtonActivatedZone> _buttonActivatedZone;
};

}  // namespace character
