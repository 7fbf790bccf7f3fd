/*
 * Steers the camera's half view height with two coroutines that share one aim, one smoothed value
 * and one velocity. Entering claims the rig's zoom id and starts the inside routine, which
 * recomputes the aim from the targets' depth in the zone, waits a rig step and eases toward it.
 * With a reset on exit, leaving aims at the start size and starts the outside routine. Both loops
 * end once another zoom trigger has put its own id on the rig.
 */
#include "camera/triggers/TriggerZoom.h"

#include <limits>

#include "camera/CameraTexts.h"
#include "camera/Lensrig2D.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"

namespace camera {

namespace {

constexpr float kSizeTolerance = 0.0001f;

}  // namespace

const char* TriggerZoom::DisplayName() { return texts::kTriggerZoomDisplayName; }

float TriggerZoom::CurrentSize() { return RigPointer()->ScreenSizeInWorld().y * 0.5f; }

bool TriggerZoom::IsCurrentZoomTrigger() { return RigPointer()->CurrentZoomTriggerId() == instanceId; }

void TriggerZoom::Start() {
    Lensrig2D* rig = RigPointer();
    if (rig == nullptr) return;
    startCameraSize = initialCameraSize = targetCameraSize = targetCameraSizeSmoothed = CurrentSize();
    initialCameraDepth = depthOf(rig->LocalPosition());
}

void TriggerZoom::EnteredTrigger() {
    TriggerBase::EnteredTrigger();
    // Must precede the routine, whose loop condition checks this id and would end at once if
    // another trigger still held it.
    RigPointer()->SetCurrentZoomTriggerId(instanceId);
    const float size = CurrentSize();
    // With a reset the blend starts from the size seen in Start, so re-entering while the camera
    // is still easing back does not shift it.
    initialCameraSize = resetSizeOnExit ? startCameraSize : size;
    targetCameraSize = targetCameraSizeSmoothed = size;
    // One routine at a time: a routine still running would apply the size twice a step.
    StopCoroutine(_outsideRoutine);
    StopCoroutine(_insideRoutine);
    _insideRoutine = StartCoroutine(InsideTriggerRoutine());
}

void TriggerZoom::ExitedTrigger() {
    TriggerBase::ExitedTrigger();
    if (!resetSizeOnExit) return;
    targetCameraSize = startCameraSize;
    StopCoroutine(_insideRoutine);
    StopCoroutine(_outsideRoutine);
    _outsideRoutine = StartCoroutine(OutsideTriggerRoutine());
}

void TriggerZoom::ApplySmoothedSize(float smoothness) {
    Lensrig2D& rig = *RigPointer();
    // zoomVelocity carries over from call to call, which keeps the easing continuous when the aim
    // changes between steps.
    targetCameraSizeSmoothed =
        eng::Mathf::SmoothDamp(targetCameraSizeSmoothed, targetCameraSize, zoomVelocity, smoothness,
                               std::numeric_limits<float>::max(), rig.DeltaTime());
    rig.SetSize(targetCameraSizeSmoothed, 0.0f, EaseType::EaseInOut);
}

eng::Routine TriggerZoom::InsideTriggerRoutine() {
    while (isInside && IsCurrentZoomTrigger()) {
        Lensrig2D& rig = *RigPointer();
        fullEffectFraction = exclusiveInfluencePercentage;
        const eng::Vector3 center = rig.TargetsCenter();
        const float fraction = GetDistanceToCenterFraction({horizontalOf(center), verticalOf(center)});
        float finalSize = targetZoom;
        if (setSizeAsMultiplier) {
            // A start size of 6 and a targetZoom of 1.5 give 4, so values above 1 zoom in.
            finalSize = startCameraSize / targetZoom;
        } else if (!rig.TargetCamera()->orthographic()) {
            // Half the view height at the start depth: a depth of -10 and 60 degrees give 10 *
            // tan(30 degrees), about 5.77.
            finalSize =
                eng::Mathf::Abs(initialCameraDepth) * eng::Mathf::Tan(targetZoom * 0.5f * 0.017453292f);
        }
        // A fraction of 1 keeps the initial size and 0 gives the final one: from 6 to 4 at 0.5 the
        // aim is 5.
        const float next = initialCameraSize * fraction + finalSize * (1.0f - fraction);
        const float size = CurrentSize();
        // Without a reset on exit the aim only moves toward the final size: walking back toward the
        // zone's edge keeps the zoom.
        if ((finalSize > size && next > targetCameraSize) || (finalSize < size && next < targetCameraSize) ||
            resetSizeOnExit) {
            targetCameraSize = next;
        }
        previousCameraSize = rig.ScreenSizeInWorld().y;
        co_yield rig.GetStepWait();
        if (eng::Mathf::Abs(CurrentSize() - targetCameraSize) > kSizeTolerance)
            ApplySmoothedSize(resetSizeOnExit ? resetSizeSmoothness : zoomSmoothness);
        // Compares full heights on both sides. If the step left the view unchanged, aim and
        // smoothed value restart from the real size and the velocity is dropped, so no stale
        // motion builds up.
        if (previousCameraSize == RigPointer()->ScreenSizeInWorld().y) {
            targetCameraSize = targetCameraSizeSmoothed = CurrentSize();
            zoomVelocity = 0.0f;
        }
    }
}

eng::Routine TriggerZoom::OutsideTriggerRoutine() {
    while (!isInside && IsCurrentZoomTrigger() &&
           eng::Mathf::Abs(CurrentSize() - targetCameraSize) > kSizeTolerance) {
        ApplySmoothedSize(resetSizeSmoothness);
        co_yield RigPointer()->GetStepWait();
    }
    zoomVelocity = 0.0f;
}

}  // namespace camera
