#pragma once

#include "combat/pickups/PickableItem.h"

namespace combat {

/// Gives the game manager lives: new ones within the current containers, more containers, or all
/// containers filled.
class PickableOneUp : public PickableItem {
    ENG_COMPONENT(PickableOneUp, PickableItem)
public:
    static constexpr const char* HelpText =
        "Add this component to an object with a Collider2D set as trigger, and it'll become pickable by "
        "Player Characters. When picked, it'll increase the amount of lives as specified. You can decide "
        "here to have only new lives added, within the limit of current lives containers, expand this "
        "limit, fill it accordingly, or fill all containers.";

    // Normal one ups.
    /// Lives added, up to the game manager's MaximumLives.
    int NormalLivesToAdd = 0;
    // Containers.
    /// Added to MaximumLives.
    int ContainersToAdd = 0;
    /// The new containers come filled.
    bool IncreaseCurrentLives = false;
    /// Fills every container after the rest.
    bool FillAllContainers = false;
    ENG_FIELDS(PickEffect, ExpireEffect, BoostsCombo, Points, ShowPrimaryPointsPopup,
               ShowSecondaryPointsPopup, ExpireDelay, PickSound, DisableObjectOnPick, NormalLivesToAdd,
               ContainersToAdd, IncreaseCurrentLives, FillAllContainers)

    void Pick() override;
};

}  // namespace combat
