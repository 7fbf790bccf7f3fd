#pragma once

#include "combat/weapons/CharacterHandleWeapon.h"

namespace combat {

/// The weapon-handling ability on the secondary shoot button and axis, so a character can hold two
/// weapons; the reload button works for both.
class CharacterHandleSecondaryWeapon : public CharacterHandleWeapon {
    ENG_COMPONENT(CharacterHandleSecondaryWeapon, CharacterHandleWeapon)
public:
    void HandleInput() override;
};

}  // namespace combat
