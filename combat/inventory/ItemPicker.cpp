/*
 * Moves an item from a scene object into an inventory, either when a collider with the player tag
 * enters or when Pick is called. Each pick looks the inventory up afresh, checks that the pick may
 * go ahead and works out the amount before handing the item over. The quantity left is lowered
 * before the success hook and the depletion check run, so both see the new value.
 */
#include "combat/inventory/ItemPicker.h"

#include <algorithm>

#include "combat/inventory/Inventory.h"
#include "combat/inventory/InventoryEvent.h"
#include "engine/core/Application.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/physics2d/Collider2D.h"
#include "foundation/EventManager.h"

namespace combat {

void ItemPicker::Start() { Initialization(); }

void ItemPicker::Initialization() {
    if (Item != nullptr) FindTargetInventory(Item->TargetInventoryName);
}

void ItemPicker::OnTriggerEnter2D(eng::Ref<eng::Collider2D> collider) {
    if (!collider->CompareTag(kPlayerTag) || Item == nullptr) return;
    Pick(Item->TargetInventoryName);
}

void ItemPicker::Pick() {
    if (Item != nullptr) Pick(Item->TargetInventoryName);
}

void ItemPicker::Pick(const std::string& targetInventoryName) {
    FindTargetInventory(targetInventoryName);
    if (_targetInventory == nullptr || Item == nullptr) return;
    if (!Pickable()) {
        PickFail();
        return;
    }
    // The result is kept in _pickedQuantity, which the event and the subtraction below both read:
    // with 5 here and room for 3, the event carries 3 and 2 stay.
    DetermineMaxQuantity();
    if (eng::Application::isPlaying()) {
        foundation::EventManager::TriggerEvent(SWInventoryEvent(
            InventoryEventType::Pick, nullptr, Item->TargetInventoryName, Item, _pickedQuantity, 0));
    } else {
        _targetInventory->AddItem(Item, 1);
    }
    Item->Pick();
    Quantity -= _pickedQuantity;
    PickSuccess();
    DisableObjectIfNeeded();
}

bool ItemPicker::Pickable() {
    // The flag only waives the free slot; the amount is still clipped to the remaining capacity
    // afterwards.
    if (PickableIfInventoryIsFull) return true;
    // Without an inventory nothing can take the item.
    return _targetInventory != nullptr && _targetInventory->FreeSlotCount() > 0;
}

void ItemPicker::DisableObjectIfNeeded() {
    if (DisableObjectWhenDepleted && Quantity <= 0) gameObject()->SetActive(false);
}

void ItemPicker::DetermineMaxQuantity() {
    _pickedQuantity =
        std::min(Quantity, _targetInventory->RemainingCapacityFor(Item->ItemID, Item->MaximumStackSize()));
}

void ItemPicker::FindTargetInventory(const std::string& targetInventoryName) {
    // Cleared first, so a failed search leaves no inventory instead of the one from the previous
    // pick.
    _targetInventory = nullptr;
    if (targetInventoryName.empty()) return;
    for (const eng::Ref<Inventory>& inventory : eng::Object::FindObjectsOfType<Inventory>()) {
        if (inventory->name() == targetInventoryName) _targetInventory = inventory;
    }
}

}  // namespace combat
