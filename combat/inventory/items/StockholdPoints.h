#pragma once

#include "combat/inventory/InventoryItem.h"

namespace combat {

/// Adds points when picked, once per pick whatever the quantity.
class StockholdPoints : public InventoryItem {
    ENG_ASSET(StockholdPoints, InventoryItem)
public:
    int Points = 10;
    ENG_FIELDS(Points)

    void Pick() override;
};

}  // namespace combat
