/*
 * Triggers the last filled inventory slot by finding its button in the display's slot list and
 * calling the button's own Use or Equip, which raises a request event rather than touching the
 * item.
 */
#include "combat/inventory/display/InventoryHotbar.h"

#include <cstddef>

#include "combat/inventory/Inventory.h"
#include "combat/inventory/display/InventorySlot.h"
#include "engine/core/GameObject.h"

namespace combat {

void InventoryHotbar::Action() {
    const eng::Ref<Inventory> inventory = TargetInventory();
    if (inventory == nullptr) return;
    // Stays -1 when the inventory is empty. With items at 0 and 2 of four entries, the backward
    // search stops at 2.
    int last = -1;
    for (int i = static_cast<int>(inventory->Content.size()) - 1; i >= 0; --i) {
        if (!InventoryItem::IsNull(inventory->Content[static_cast<std::size_t>(i)])) {
            last = i;
            break;
        }
    }
    // Slot list positions stand for inventory indexes (all slots are drawn on a hotbar).
    if (last < 0 || last >= static_cast<int>(_slotContainer.size())) return;
    const eng::Ref<eng::GameObject> slotObject = _slotContainer[static_cast<std::size_t>(last)];
    const eng::Ref<InventorySlot> slot =
        slotObject != nullptr ? slotObject->GetComponent<InventorySlot>() : nullptr;
    if (slot == nullptr) return;
    if (HotbarAction == HotbarPossibleAction::Equip) {
        slot->Equip();
    } else {
        slot->Use();
    }
}

}  // namespace combat
