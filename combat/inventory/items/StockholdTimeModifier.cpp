/*
 * Using the item runs the base use and then raises two events in order: a request to close the
 * inventory, then a time scale change that carries TimeSpeed and Duration. Listeners to those
 * events do the actual work.
 */
#include "combat/inventory/items/StockholdTimeModifier.h"

#include "combat/inventory/InventoryEvent.h"
#include "foundation/EventManager.h"
#include "foundation/TimeEvents.h"

namespace combat {

namespace {

constexpr float kTimeScaleLerpSpeed = 5.0f;

}  // namespace

void StockholdTimeModifier::Use() {
    InventoryItem::Use();
    foundation::EventManager::TriggerEvent(
        SWInventoryEvent(InventoryEventType::InventoryCloseRequest, nullptr, name(), nullptr, 0, 0));
    foundation::EventManager::TriggerEvent(foundation::SWTimeScaleEvent(
        foundation::TimeScaleMethods::SetFor, TimeSpeed, Duration, true, kTimeScaleLerpSpeed, false));
}

}  // namespace combat
