#pragma once

#include "combat/inventory/InventoryItem.h"

namespace combat {

/// A key: it only has to be held.
class StockholdKey : public InventoryItem {
    ENG_ASSET(StockholdKey, InventoryItem)
public:
    void Use() override { InventoryItem::Use(); }
};

}  // namespace combat
