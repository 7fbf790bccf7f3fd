#pragma once

#include "engine/core/MonoBehaviour.h"

namespace combat {

/// Draws a weapon's ammunition from an inventory. Declared with what the weapon and the weapon-handling
/// ability read; the inventory link comes with the inventory components.
class WeaponAmmo : public eng::MonoBehaviour {
    ENG_COMPONENT(WeaponAmmo, eng::MonoBehaviour)
public:
    /// The maximum the ammunition display shows.
    int MaxAmmo = 100;
    ENG_FIELDS(MaxAmmo)

    /// The ammunition left in the inventory.
    int CurrentAmmoAvailable = 0;

    /// Whether the next use may fire. False while there is no inventory to draw from.
    virtual bool EnoughAmmoToFire() { return false; }
};

}  // namespace combat
