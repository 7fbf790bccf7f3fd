#pragma once

#include "engine/math/Vector2.h"

namespace character {

/// What the gravity ability reads of a gravity zone, a trigger area with its own gravity direction.
/// The level's zone object implements it.
class IGravityZone {
public:
    virtual ~IGravityZone() = default;
    /// The zone's gravity angle in degrees from straight down (counter-clockwise).
    virtual float ZoneGravityAngle() const = 0;
    /// Down, (0, -1), rotated by that angle.
    virtual eng::Vector2 GetGravityDirection() const = 0;
};

}  // namespace character
