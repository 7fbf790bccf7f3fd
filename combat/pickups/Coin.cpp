/*
 * Sends the coin's flat award before the base class sends the multiplied one: Points 10 at
 * multiplier 3 gives 10 + 30 = 40.
 */
#include "combat/pickups/Coin.h"

#include "character/PointsEvent.h"
#include "foundation/EventManager.h"

namespace combat {

void Coin::Pick() {
    foundation::EventManager::TriggerEvent(character::PointsEvent(character::PointsMethods::Add, Points));
}

}  // namespace combat
