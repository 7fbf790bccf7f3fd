#pragma once

#include "engine/math/Vector3.h"

namespace camera {

/// A rig step that adjusts this Move's movement of the camera.
class IPositionDeltaStep {
public:
    virtual ~IPositionDeltaStep() = default;
    /// Returns the movement to make, given the one so far (camera local space).
    virtual eng::Vector3 AdjustPositionDelta(float deltaTime, eng::Vector3 delta) = 0;
    /// Lower runs earlier; equal orders keep registration order.
    virtual int PositionDeltaOrder() const = 0;
};

}  // namespace camera
