#pragma once

#include "engine/math/Vector3.h"

namespace character {

/// What the gravity ability reads of a gravity point, an attractor that turns a character's gravity
/// towards itself within its range. The level's point object implements it.
class IGravityPoint {
public:
    virtual ~IGravityPoint() = default;
    /// The point's world position.
    virtual eng::Vector3 GravityPointPosition() const = 0;
    /// Radius within which the point attracts; 0 never attracts.
    virtual float RangeOfEffect() const = 0;
};

}  // namespace character
