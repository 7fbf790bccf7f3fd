#include "character/abilities/CharacterButtonActivation.h"

namespace character {

void CharacterButtonActivation::SetButtonActivatedZone(eng::Ref<IButtonActivatedZone> value) {
    _buttonActivatedZone = value;
}

}  // namespace character
