#pragma once

#include "camera/ExtensionBase.h"
#include "camera/ISizeOverrideStep.h"

namespace camera {

/// Changes the view size so every camera target stays on screen: zooms out when the targets' box
/// fills more than zoomOutBorder of the view on either axis, in when it fills less than zoomInBorder
/// on both, within limits relative to the start size. A size-override step, order 0; it returns its
/// own smoothed size, whatever was proposed. Sizes are half view heights.
class ZoomToFitTargets : public ExtensionBase, public ISizeOverrideStep {
    ENG_COMPONENT(ZoomToFitTargets, ExtensionBase)
public:
    static const char* DisplayName();

    float zoomOutBorder = 0.6f;
    float zoomInBorder = 0.4f;
    /// Smoothing times in seconds while the size shrinks and while it grows.
    float zoomInSmoothness = 2.0f;
    float zoomOutSmoothness = 1.0f;
    /// The size stays within start size / maxZoomInAmount and start size × maxZoomOutAmount.
    float maxZoomInAmount = 2.0f;
    float maxZoomOutAmount = 4.0f;
    /// With fewer than two targets, aim at the start size.
    bool disableWhenOneTarget = true;
    /// Widen the extents by twice the distance between the targets' centre and the camera, per axis.
    bool compensateForCameraPosition = false;
    ENG_FIELDS(zoomOutBorder, zoomInBorder, zoomInSmoothness, zoomOutSmoothness, maxZoomInAmount,
               maxZoomOutAmount, disableWhenOneTarget, compensateForCameraPosition)

    float zoomVelocity = 0.0f;
    /// Full view height seen at the previous step.
    float previousCameraSize = 0.0f;
    float targetCameraSize = 0.0f;
    float targetCameraSizeSmoothed = 0.0f;
    float minCameraSize = 0.0f;
    float maxCameraSize = 0.0f;

    float OverrideSize(float deltaTime, float size) override;
    int SizeOverrideOrder() const override { return _sizeOverrideOrder; }
    void SetSizeOverrideOrder(int order) { _sizeOverrideOrder = order; }

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnRigReset() override;

private:
    void UpdateTargetCameraSize();
    float StartSize();

    int _sizeOverrideOrder = 0;
};

}  // namespace camera
