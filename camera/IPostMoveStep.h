#pragma once

namespace camera {

/// A rig step run after the camera has been moved.
class IPostMoveStep {
public:
    virtual ~IPostMoveStep() = default;
    virtual void PostMove(float deltaTime) = 0;
    /// Lower runs earlier; equal orders keep registration order.
    virtual int PostMoveOrder() const = 0;
};

}  // namespace camera
