#pragma once

#include "camera/ExtensionBase.h"
#include "camera/IPositionDeltaStep.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"

namespace camera {

/// A dead zone: the camera stays still while the rig's smoothed followed point is inside a window of
/// the view and moves just enough to hold it on the window's edge when it leaves. The movement the
/// rig proposed is replaced entirely. A position-delta step, order 0.
class CameraWindow : public ExtensionBase, public IPositionDeltaStep {
    ENG_COMPONENT(CameraWindow, ExtensionBase)
public:
    static const char* DisplayName();

    /// x, y: offset of the window's centre from the view's centre; width, height: its size. Fractions
    /// of the view's width (x, width) and height (y, height) with relativeWindowSize, else world units.
    eng::Rect cameraWindowRect{0.0f, 0.0f, 0.3f, 0.3f};
    bool relativeWindowSize = true;
    ENG_FIELDS(cameraWindowRect, relativeWindowSize)

    /// The window placed around the camera at the last step (rig-plane coordinates).
    eng::Rect WindowRect() const { return _windowRect; }

    eng::Vector3 AdjustPositionDelta(float deltaTime, eng::Vector3 delta) override;
    int PositionDeltaOrder() const override { return _positionDeltaOrder; }
    void SetPositionDeltaOrder(int order) { _positionDeltaOrder = order; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    eng::Rect _windowRect;
    int _positionDeltaOrder = 0;
};

}  // namespace camera
