#pragma once

#include "character/ISlopeAim.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/math/Vector3.h"

namespace combat {

/// Turns a weapon towards where its owner aims. Declared with what the weapon and the weapon-handling
/// ability read; the aiming itself comes with the inventory and aim components.
class WeaponAim : public eng::MonoBehaviour, public character::IAdditionalAimAngle {
    ENG_COMPONENT(WeaponAim, eng::MonoBehaviour)
public:
    /// The aim angle in degrees.
    virtual float CurrentAngle() const { return _currentAngle; }
    /// The aim angle as seen from the owner's facing.
    virtual float CurrentAngleRelative() const { return _currentAngleRelative; }
    /// The direction to aim at, set by scripted aiming such as the enemy AI.
    virtual void SetCurrentAim(eng::Vector3 newAim) { _currentAim = newAim; }
    eng::Vector3 CurrentAim() const { return _currentAim; }
    /// Turns the aim by this many degrees for the current frame.
    void AddAdditionalAngle(float addedAngle) override { _additionalAngle += addedAngle; }
    float AdditionalAngle() const { return _additionalAngle; }

protected:
    float _currentAngle = 0.0f;
    float _currentAngleRelative = 0.0f;
    eng::Vector3 _currentAim = eng::Vector3::zero();
    float _additionalAngle = 0.0f;
};

}  // namespace combat
