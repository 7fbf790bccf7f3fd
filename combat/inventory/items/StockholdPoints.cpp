/*
 * Picking runs the base pick first, then raises a PointsEvent that adds the flat Points value.
 */
#include "combat/inventory/items/StockholdPoints.h"

#include "character/PointsEvent.h"
#include "foundation/EventManager.h"

namespace combat {

void StockholdPoints::Pick() {
    InventoryItem::Pick();
    foundation::EventManager::TriggerEvent(character::PointsEvent(character::PointsMethods::Add, Points));
}

}  // namespace combat
