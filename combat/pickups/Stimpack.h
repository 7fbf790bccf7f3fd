#pragma once

#include "combat/pickups/PickableItem.h"

namespace combat {

/// Heals the picker (its Health, read unchecked) by HealthToGive, up to its maximum.
class Stimpack : public PickableItem {
    ENG_COMPONENT(Stimpack, PickableItem)
public:
    int HealthToGive = 0;
    ENG_FIELDS(PickEffect, ExpireEffect, BoostsCombo, Points, ShowPrimaryPointsPopup,
               ShowSecondaryPointsPopup, ExpireDelay, PickSound, DisableObjectOnPick, HealthToGive)

    void Pick() override;
};

}  // namespace combat
