#pragma once

namespace camera {

/// A rig step that may replace the view size (a half height in world units) after the size deltas.
class ISizeOverrideStep {
public:
    virtual ~ISizeOverrideStep() = default;
    /// Returns the half view height to use, given the one so far.
    virtual float OverrideSize(float deltaTime, float size) = 0;
    /// Lower runs earlier; equal orders keep registration order.
    virtual int SizeOverrideOrder() const = 0;
};

}  // namespace camera
