#pragma once

#include "combat/pickups/PickableItem.h"

namespace combat {

/// Adds its Points once as they are, on top of the base award (Points × multiplier): a coin is worth
/// Points × (1 + multiplier), which the score balance relies on.
class Coin : public PickableItem {
    ENG_COMPONENT(Coin, PickableItem)
public:
    void Pick() override;
};

}  // namespace combat
