/*
 * Converts the proposed move to a speed, clamps it on each axis and converts it back to a
 * distance. The step is registered in Awake and removed in OnDestroy; while disabled it returns
 * the move unchanged.
 */
#include "camera/extensions/LimitSpeed.h"

#include "camera/CameraTexts.h"
#include "camera/Lensrig2D.h"
#include "engine/math/Mathf.h"

namespace camera {

const char* LimitSpeed::DisplayName() { return texts::kLimitSpeedDisplayName; }

void LimitSpeed::Awake() {
    ExtensionBase::Awake();
    Rig()->AddPositionDeltaStep(eng::Ref<IPositionDeltaStep>(this));
}

void LimitSpeed::OnDestroy() {
    ExtensionBase::OnDestroy();
    if (const eng::Ref<Lensrig2D> rig = Rig(); rig != nullptr) {
        rig->RemovePositionDeltaStep(eng::Ref<IPositionDeltaStep>(this));
    }
}

eng::Vector3 LimitSpeed::AdjustPositionDelta(float deltaTime, eng::Vector3 delta) {
    if (!enabled()) return delta;
    // The rig skips moves shorter than 0.0001 s, so the step never divides by zero.
    float speedH = horizontalOf(delta) * (1.0f / deltaTime);
    // A move of 0.1 in 0.02 s is a speed of 5; a cap of 2 leaves 0.04. The axes are capped
    // separately, so a diagonal move can exceed either cap.
    if (limitHorizontalSpeed) speedH = eng::Mathf::Clamp(speedH, -maxHorizontalSpeed, maxHorizontalSpeed);
    float speedV = verticalOf(delta) * (1.0f / deltaTime);
    if (limitVerticalSpeed) speedV = eng::Mathf::Clamp(speedV, -maxVerticalSpeed, maxVerticalSpeed);
    return fromHV(speedH * deltaTime, speedV * deltaTime);
}

}  // namespace camera
