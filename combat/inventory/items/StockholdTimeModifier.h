#pragma once

#include "combat/inventory/InventoryItem.h"

namespace combat {

/// Closes the open inventory and changes the time scale for a while when used.
class StockholdTimeModifier : public InventoryItem {
    ENG_ASSET(StockholdTimeModifier, InventoryItem)
public:
    /// The time scale while the effect lasts.
    float TimeSpeed = 0.5f;
    /// Seconds the effect lasts.
    float Duration = 1.0f;
    ENG_FIELDS(TimeSpeed, Duration)

    void Use() override;
};

}  // namespace combat
