#pragma once

#include <string>

#include "combat/inventory/display/InventoryDisplay.h"

namespace combat {

enum class HotbarPossibleAction : int {
    Use = 0,
    Equip = 1,
};

/// A display whose keys use or equip its last item without opening the inventory (the inventory
/// input reads the keys while the inventory is closed).
class InventoryHotbar : public InventoryDisplay {
    ENG_COMPONENT(InventoryHotbar, InventoryDisplay)
public:
    std::string HotbarKey;
    std::string HotbarAltKey;
    HotbarPossibleAction HotbarAction = HotbarPossibleAction::Use;
    ENG_FIELDS(HotbarKey, HotbarAltKey, HotbarAction)

    /// Uses or equips the item in the last filled slot; nothing when all are empty.
    virtual void Action();
};

}  // namespace combat
