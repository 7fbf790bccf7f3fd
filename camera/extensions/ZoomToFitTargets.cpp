/*
 * Works out the camera's half height at each size step from the box around the rig's targets.
 * OverrideSize starts from the view as it is now, lets UpdateTargetCameraSize move
 * targetCameraSize, and returns one smooth-damped step toward it. targetCameraSize and
 * zoomVelocity last between steps, so a zoom once begun carries on even while the box lies between
 * the two borders. Awake registers the step only when there is a rig, and the sizing methods rely
 * on that rig.
 */
#include "camera/extensions/ZoomToFitTargets.h"

#include <limits>

#include "camera/CameraTexts.h"
#include "camera/Lensrig2D.h"
#include "engine/math/Mathf.h"

namespace camera {

const char* ZoomToFitTargets::DisplayName() { return texts::kZoomToFitTargetsDisplayName; }

void ZoomToFitTargets::Awake() {
    ExtensionBase::Awake();
    Lensrig2D* rig = RigPointer();
    if (rig == nullptr) return;
    targetCameraSize = targetCameraSizeSmoothed = StartSize();
    rig->AddSizeOverrideStep(eng::Ref<ISizeOverrideStep>(this));
}

void ZoomToFitTargets::OnDestroy() {
    ExtensionBase::OnDestroy();
    if (const eng::Ref<Lensrig2D> rig = Rig(); rig != nullptr)
        rig->RemoveSizeOverrideStep(eng::Ref<ISizeOverrideStep>(this));
}

void ZoomToFitTargets::OnRigReset() {
    zoomVelocity = 0.0f;
    previousCameraSize = targetCameraSize = targetCameraSizeSmoothed = StartSize();
}

float ZoomToFitTargets::StartSize() { return RigPointer()->StartScreenSizeInWorld().y * 0.5f; }

float ZoomToFitTargets::OverrideSize(float deltaTime, float size) {
    if (!enabled()) return size;
    Lensrig2D& rig = *RigPointer();
    const float viewHeight = rig.ScreenSizeInWorld().y;
    targetCameraSizeSmoothed = viewHeight * 0.5f;
    if (disableWhenOneTarget && rig.CameraTargets.size() < 2) {
        targetCameraSize = StartSize();
    } else {
        // An unchanged view height means no zoom is under way: the target becomes the current
        // size, so a box between the borders asks for no change. While the height still changes,
        // the earlier target is kept.
        if (previousCameraSize == viewHeight) {
            targetCameraSize = targetCameraSizeSmoothed = viewHeight * 0.5f;
            zoomVelocity = 0.0f;
        }
        UpdateTargetCameraSize();
    }
    previousCameraSize = viewHeight;
    const float smoothness =
        targetCameraSize < targetCameraSizeSmoothed ? zoomInSmoothness : zoomOutSmoothness;
    targetCameraSizeSmoothed =
        eng::Mathf::SmoothDamp(targetCameraSizeSmoothed, targetCameraSize, zoomVelocity, smoothness,
                               std::numeric_limits<float>::max(), deltaTime);
    return targetCameraSizeSmoothed;
}

void ZoomToFitTargets::UpdateTargetCameraSize() {
    Lensrig2D& rig = *RigPointer();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    float minH = kInfinity;
    float maxH = -kInfinity;
    float minV = kInfinity;
    float maxV = -kInfinity;
    for (const std::shared_ptr<CameraTarget>& target : rig.CameraTargets) {
        if (target == nullptr) continue;
        const eng::Vector3 p = target->Position();
        const float h = horizontalOf(p) + target->Offset.x;
        const float v = verticalOf(p) + target->Offset.y;
        minH = eng::Mathf::Min(minH, h);
        maxH = eng::Mathf::Max(maxH, h);
        minV = eng::Mathf::Min(minV, v);
        maxV = eng::Mathf::Max(maxV, v);
    }
    float extentH = eng::Mathf::Abs(maxH - minH);
    float extentV = eng::Mathf::Abs(maxV - minV);
    if (compensateForCameraPosition) {
        const eng::Vector3 center = rig.TargetsCenter();
        const eng::Vector3 local = rig.LocalPosition();
        // The view grows evenly around the camera, so an off-centre box needs the offset on both
        // sides: an extent of 8 centred 1 away from the camera counts as 10.
        extentH += 2.0f * eng::Mathf::Abs(horizontalOf(center) - horizontalOf(local));
        extentV += 2.0f * eng::Mathf::Abs(verticalOf(center) - verticalOf(local));
    }
    const float halfH = extentH * 0.5f;
    const float halfV = extentV * 0.5f;
    const eng::Vector2 view = rig.ScreenSizeInWorld();
    const float aspect = rig.TargetCamera()->aspect();
    // The axis that fills more of the view decides, and a horizontal extent is turned into a
    // height by the aspect. With a 16 by 9 view, halfH 6, halfV 2 and border 0.6, 6/16 beats 2/9
    // and the size is 6 / (16/9) / 0.6 = 5.625; that view is 20 wide and the box's 12 fills 60% of
    // it.
    const auto fit = [&](float border) {
        targetCameraSize = halfH / view.x >= halfV / view.y ? halfH / aspect / border : halfV / border;
    };
    if (halfH > view.x * zoomOutBorder * 0.5f || halfV > view.y * zoomOutBorder * 0.5f) {
        fit(zoomOutBorder);
    } else if (halfH < view.x * zoomInBorder * 0.5f && halfV < view.y * zoomInBorder * 0.5f) {
        fit(zoomInBorder);
    }
    const float start = StartSize();
    minCameraSize = start / maxZoomInAmount;
    maxCameraSize = maxZoomOutAmount * start;
    targetCameraSize = eng::Mathf::Clamp(targetCameraSize, minCameraSize, maxCameraSize);
}

}  // namespace camera
