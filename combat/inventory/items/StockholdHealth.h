#pragma once

#include "combat/inventory/InventoryItem.h"

namespace combat {

/// Heals the owner of its target inventory when used.
class StockholdHealth : public InventoryItem {
    ENG_ASSET(StockholdHealth, InventoryItem)
public:
    /// Health gained on use.
    int HealthBonus = 0;
    ENG_FIELDS(HealthBonus)

    void Use() override;
};

}  // namespace combat
