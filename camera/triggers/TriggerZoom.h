#pragma once

#include "camera/TriggerBase.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Routine.h"

namespace camera {

/// A trigger zone that changes the camera size while the targets are inside, more the deeper they
/// are, and with resetSizeOnExit eases it back to the start size after they leave. The zoom trigger
/// entered last owns the size (the rig's CurrentZoomTriggerId); the others stop acting. Sizes are
/// half view heights.
class TriggerZoom : public TriggerBase {
    ENG_COMPONENT(TriggerZoom, TriggerBase)
public:
    static const char* DisplayName();

    /// targetZoom divides the start size; else it is the size itself (orthographic camera) or a field
    /// of view in degrees (perspective camera).
    bool setSizeAsMultiplier = true;
    float targetZoom = 1.5f;
    /// Smoothing time in seconds of the size change.
    float zoomSmoothness = 1.0f;
    /// Editor range 0 to 1: the base's fullEffectFraction.
    float exclusiveInfluencePercentage = 0.25f;
    bool resetSizeOnExit = false;
    /// Used instead of zoomSmoothness, inside and outside, whenever resetSizeOnExit is set.
    float resetSizeSmoothness = 1.0f;
    ENG_FIELDS(setSizeAsMultiplier, targetZoom, zoomSmoothness, exclusiveInfluencePercentage, resetSizeOnExit,
               resetSizeSmoothness)

    float startCameraSize = 0.0f;
    /// The size the interpolation starts from.
    float initialCameraSize = 0.0f;
    float targetCameraSize = 0.0f;
    float targetCameraSizeSmoothed = 0.0f;
    /// The full view height seen at the previous inside step.
    float previousCameraSize = 0.0f;
    float zoomVelocity = 0.0f;
    float initialCameraDepth = 0.0f;

    /// Smooths toward targetCameraSize over the rig's step and applies the result at once.
    void ApplySmoothedSize(float smoothness);

protected:
    void Start() override;
    void EnteredTrigger() override;
    void ExitedTrigger() override;

private:
    eng::Routine InsideTriggerRoutine();
    eng::Routine OutsideTriggerRoutine();
    float CurrentSize();
    bool IsCurrentZoomTrigger();

    eng::Coroutine _insideRoutine;
    eng::Coroutine _outsideRoutine;
};

}  // namespace camera
