/*
 * Corrects the rig's proposed move so that the followed point stays within a set reach of the
 * view's centre. Awake registers the step with the rig and OnDestroy removes it.
 * AdjustPositionDelta tests where the proposed move would put the camera, replaces the movement on
 * an axis that breaks its limit, and writes the same correction into the rig's smoothed position.
 */
#include "camera/extensions/LimitDistance.h"

#include "camera/CameraTexts.h"
#include "camera/Lensrig2D.h"

namespace camera {

const char* LimitDistance::DisplayName() { return texts::kLimitDistanceDisplayName; }

void LimitDistance::Awake() {
    ExtensionBase::Awake();
    Rig()->AddPositionDeltaStep(eng::Ref<IPositionDeltaStep>(this));
}

void LimitDistance::OnDestroy() {
    ExtensionBase::OnDestroy();
    if (const eng::Ref<Lensrig2D> rig = Rig(); rig != nullptr) {
        rig->RemovePositionDeltaStep(eng::Ref<IPositionDeltaStep>(this));
    }
}

eng::Vector3 LimitDistance::AdjustPositionDelta(float, eng::Vector3 delta) {
    if (!enabled()) return delta;
    Lensrig2D& rig = *RigPointer();
    const float proposedH = horizontalOf(delta);
    const float proposedV = verticalOf(delta);
    float dH = proposedH;
    float dV = proposedV;
    const eng::Vector3 camera = rig.LocalPosition();
    const float cH = horizontalOf(camera);
    const float cV = verticalOf(camera);
    const eng::Vector2 view = rig.ScreenSizeInWorld();
    const float halfW = view.x * 0.5f;
    const float halfH = view.y * 0.5f;
    const eng::Vector3 followed = useTargetsMidPoint ? rig.TargetsCenter() : rig.DesiredPosition();
    const float tH = horizontalOf(followed);
    const float tV = verticalOf(followed);

    bool limitedH = false;
    bool limitedV = false;
    // With half a view height of 5 and a fraction of 0.8 the reach is 4: a camera at 0 with no
    // movement and a point at 6 gets dV = 2, which leaves the point exactly 4 above the centre.
    if (limitTop && cV + dV + halfH * maxDistanceTop < tV) {
        dV = tV - (cV + halfH * maxDistanceTop);
        limitedV = true;
    }
    if (limitBottom && cV + dV - halfH * maxDistanceBottom > tV) {
        dV = tV - (cV - halfH * maxDistanceBottom);
        limitedV = true;
    }
    if (limitLeft && cH + dH - halfW * maxDistanceLeft > tH) {
        dH = tH - (cH - halfW * maxDistanceLeft);
        limitedH = true;
    }
    if (limitRight && cH + dH + halfW * maxDistanceRight < tH) {
        dH = tH - (cH + halfW * maxDistanceRight);
        limitedH = true;
    }

    // The smoothing would pull the camera back toward where it wanted to be in the next move.
    eng::Vector2 smoothed = rig.SmoothedPosition();
    // Only the correction is added, not the whole movement, so an axis within its limits keeps its
    // smoothing state.
    if (limitedH) smoothed.x += dH - proposedH;
    if (limitedV) smoothed.y += dV - proposedV;
    if (limitedH || limitedV) rig.SetSmoothedPosition(smoothed);
    return fromHV(dH, dV);
}

}  // namespace camera
