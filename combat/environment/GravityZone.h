#pragma once

#include "character/IGravityZone.h"
#include "combat/environment/ControllerPhysicsVolume2D.h"
#include "engine/math/Vector2.h"

namespace combat {

/// An area with its own gravity direction: a character with the gravity ability entering its trigger
/// is turned to it. It is also a parameter volume, so a controller inside uses the zone's parameters.
class GravityZone : public ControllerPhysicsVolume2D, public character::IGravityZone {
    ENG_COMPONENT(GravityZone, ControllerPhysicsVolume2D)
public:
    /// Rotation of the zone's gravity from straight down, degrees counter-clockwise.
    float GravityDirectionAngle = 180.0f;
    ENG_FIELDS(ControllerParameters, ResetsForcesOnEntry, MultipliesForcesOnEntry, ForceMultiplierOnEntry,
               GravityDirectionAngle)

    float ZoneGravityAngle() const override { return GravityDirectionAngle; }
    /// Down, (0, -1), rotated by GravityDirectionAngle.
    eng::Vector2 GetGravityDirection() const override;

protected:
    void OnDrawGizmos() override;
};

}  // namespace combat
