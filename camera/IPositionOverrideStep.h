#pragma once

#include "engine/math/Vector3.h"

namespace camera {

/// A rig step that may replace the camera's new local position after the movement steps.
class IPositionOverrideStep {
public:
    virtual ~IPositionOverrideStep() = default;
    /// Returns the local position to move to, given the one so far; its depth is ignored.
    virtual eng::Vector3 OverridePosition(float deltaTime, eng::Vector3 position) = 0;
    /// Lower runs earlier; equal orders keep registration order.
    virtual int PositionOverrideOrder() const = 0;
};

}  // namespace camera
