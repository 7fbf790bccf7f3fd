/*
 * Turns the rig's proposed movement into the distance by which the followed point lies outside a
 * window around the camera. Each enabled step rebuilds the window from the camera's local position
 * and the view size, then measures the two axes separately. The extension registers with the rig
 * in Awake and leaves it in OnDestroy.
 */
#include "camera/extensions/CameraWindow.h"

#include "camera/CameraTexts.h"
#include "camera/Lensrig2D.h"

namespace camera {

const char* CameraWindow::DisplayName() { return texts::kCameraWindowDisplayName; }

void CameraWindow::Awake() {
    ExtensionBase::Awake();
    Rig()->AddPositionDeltaStep(eng::Ref<IPositionDeltaStep>(this));
}

void CameraWindow::OnDestroy() {
    ExtensionBase::OnDestroy();
    if (const eng::Ref<Lensrig2D> rig = Rig(); rig != nullptr) {
        rig->RemovePositionDeltaStep(eng::Ref<IPositionDeltaStep>(this));
    }
}

eng::Vector3 CameraWindow::AdjustPositionDelta(float, eng::Vector3 delta) {
    if (!enabled()) return delta;
    const Lensrig2D& rig = *RigPointer();
    const eng::Vector2 view = rig.ScreenSizeInWorld();
    const float sx = relativeWindowSize ? view.x : 1.0f;
    const float sy = relativeWindowSize ? view.y : 1.0f;
    const float width = cameraWindowRect.width * sx;
    const float height = cameraWindowRect.height * sy;
    const eng::Vector3 camera = rig.LocalPosition();
    // A view 20 wide and a rect width of 0.3 give a window 6 wide; with the camera at 10 and x = 0
    // it runs from 7 to 13. A point at 14 then gives dH = 1, and one at 5 gives dH = -2.
    const float left = horizontalOf(camera) - width * 0.5f + cameraWindowRect.x * sx;
    const float bottom = verticalOf(camera) - height * 0.5f + cameraWindowRect.y * sy;
    _windowRect = eng::Rect(left, bottom, width, height);

    const eng::Vector2 followed = rig.SmoothedPosition();
    float dH = 0.0f;
    if (followed.x >= left + width) {
        dH = followed.x - (left + width);
    } else if (followed.x <= left) {
        dH = followed.x - left;
    }
    float dV = 0.0f;
    if (followed.y >= bottom + height) {
        dV = followed.y - (bottom + height);
    } else if (followed.y <= bottom) {
        dV = followed.y - bottom;
    }
    return fromHV(dH, dV);
}

}  // namespace camera
