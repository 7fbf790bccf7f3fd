#pragma once

#include "combat/pickups/PickableItem.h"

namespace combat {

/// A level star: picking it tells the world-map progress (StarEvent with the active scene's name).
class Star : public PickableItem {
    ENG_COMPONENT(Star, PickableItem)
public:
    /// The star's index among its level's stars.
    int StarID = 0;
    ENG_FIELDS(PickEffect, ExpireEffect, BoostsCombo, Points, ShowPrimaryPointsPopup,
               ShowSecondaryPointsPopup, ExpireDelay, PickSound, DisableObjectOnPick, StarID)

    void Pick() override;
};

}  // namespace combat
