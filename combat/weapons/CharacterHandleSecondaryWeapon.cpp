/*
 * Feeds the secondary shoot button and axis into the shooting logic inherited from
 * CharacterHandleWeapon.
 */
#include "combat/weapons/CharacterHandleSecondaryWeapon.h"

#include "character/IInputManager.h"

namespace combat {

void CharacterHandleSecondaryWeapon::HandleInput() {
    HandleShootInput(_inputManager->SecondaryShootButtonState(), _inputManager->SecondaryShootAxisState());
}

}  // namespace combat
