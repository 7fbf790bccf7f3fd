/*
 * Restricts the pick to players with an IBoostReceiver. PickItem runs this check before Pick, so
 * Pick can use the stored receiver without a null test; calling Pick alone would break that.
 */
#include "combat/pickups/PickableBooster.h"

#include "character/Character.h"
#include "combat/services/IBoostReceiver.h"
#include "engine/physics2d/Collider2D.h"

namespace combat {

bool PickableBooster::CheckIfPickable() {
    _character = _collider->GetComponent<character::Character>();
    _boostReceiver = _collider->GetComponent<IBoostReceiver>();
    return _character != nullptr && _character->CharacterType == character::CharacterTypes::Player &&
           _boostReceiver != nullptr;
}

void PickableBooster::Pick() { _boostReceiver->Boost(BoostStrength); }

}  // namespace combat
