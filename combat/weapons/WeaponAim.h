#pragma once

#include "engine/core/MonoBehaviour.h"

namespace combat {

/// Turns a weapon towards where its owner aims. Declared with what the weapon and the weapon-handling
/// ability read; the aiming itself comes with the inventory and aim components.
class WeaponAim : public eng::MonoBehaviour {
    ENG_COMPONENT(WeaponAim, eng::MonoBehaviour)
public:
    /// The aim angle in degrees.
    virtual float CurrentAngle() const { return _currentAngle; }
    /// The aim angle as seen from the owner's facing.
    virtual float CurrentAngleRelative() const { return _currentAngleRelative; }

protected:
    float _currentAngle = 0.0f;
    float _currentAngleRelative = 0.0f;
};

}  // namespace combat
