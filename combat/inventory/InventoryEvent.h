#pragma once

#include <string>
#include <utility>

#include "engine/core/Ref.h"

namespace combat {

class InventoryItem;
class InventorySlot;

/// What an inventory event tells or asks. The numbers are fixed: saved scenes and scripts use them.
enum class InventoryEventType : int {
    Pick = 0,
    Select = 1,
    Click = 2,
    Move = 3,
    UseRequest = 4,
    ItemUsed = 5,
    EquipRequest = 6,
    ItemEquipped = 7,
    UnEquipRequest = 8,
    ItemUnEquipped = 9,
    Drop = 10,
    Destroy = 11,
    Error = 12,
    Redraw = 13,
    ContentChanged = 14,
    InventoryOpens = 15,
    InventoryCloseRequest = 16,
    InventoryCloses = 17,
    InventoryLoaded = 18,
};

/// A request to, or a notice from, the inventory whose object is named TargetInventoryName.
struct SWInventoryEvent {
    combat::InventoryEventType InventoryEventType = combat::InventoryEventType::Pick;
    /// The interface slot involved, or none.
    eng::Ref<InventorySlot> Slot;
    std::string TargetInventoryName;
    /// The item involved, or none.
    eng::Ref<InventoryItem> EventItem;
    int Quantity = 0;
    int Index = 0;

    SWInventoryEvent() = default;
    SWInventoryEvent(combat::InventoryEventType eventType, eng::Ref<InventorySlot> slot,
                     std::string targetInventoryName, eng::Ref<InventoryItem> eventItem, int quantity,
                     int index)
        : InventoryEventType(eventType),
          Slot(slot),
          TargetInventoryName(std::move(targetInventoryName)),
          EventItem(eventItem),
          Quantity(quantity),
          Index(index) {}
};

}  // namespace combat
