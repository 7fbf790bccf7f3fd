#pragma once

namespace camera {

/// A rig step that adds to the change of the view size (a half height in world units).
class ISizeDeltaStep {
public:
    virtual ~ISizeDeltaStep() = default;
    /// Returns the change of the half view height, given the change so far.
    virtual float AdjustSizeDelta(float deltaTime, float sizeDelta) = 0;
    /// Lower runs earlier; equal orders keep registration order.
    virtual int SizeDeltaOrder() const = 0;
};

}  // namespace camera
