// The rig's animated size changes: set size, zoom, restore and the dolly zoom.
#include "camera/CameraTexts.h"
#include "camera/CameraUtils.h"
#include "camera/Lensrig2D.h"
#include "engine/core/Debug.h"
#include "engine/math/Mathf.h"

namespace camera {

void Lensrig2D::SetSize(float size, float duration, EaseType easeType) {
    if (!enabled()) return;
    // Each size routine applies its own size every step, so an older one left running would fight
    // the new size. A stopped routine never reaches its ResizeFinished.
    StopCoroutine(zoomRoutine);
    zoomRoutine = {};
    if (duration <= 0.0f) {
        ApplyScreenSize(size);
        return;
    }
    // The routine yields at least once before it clears zoomRoutine, so this assignment cannot
    // overwrite the cleared handle with a finished one.
    zoomRoutine = StartCoroutine(SizeRoutine(size, duration, easeType));
}

void Lensrig2D::ZoomBy(float amount, float duration, EaseType easeType) {
    // With a view 10 units tall, an amount of 1 goes from a half height of 5 to 6. During a
    // running change the amount counts from the size reached so far.
    SetSize(_screenSizeInWorld.y * 0.5f + amount, duration, easeType);
}

void Lensrig2D::RestoreStartSize() { ApplyScreenSize(_startScreenSizeInWorld.y * 0.5f); }

void Lensrig2D::DollyZoomTo(float fieldOfView, float duration, EaseType easeType) {
    if (!enabled()) return;
    if (_targetCamera->orthographic()) {
        eng::Debug::LogWarning(texts::kDollyNeedsPerspective, this);
        return;
    }
    StopCoroutine(dollyZoomRoutine);
    dollyZoomRoutine = {};
    // At 0 degrees the distance formula would divide by a tangent of 0, and towards 180 the
    // distance shrinks to nothing.
    const float goal = eng::Mathf::Clamp(fieldOfView, 0.1f, 179.9f);
    if (duration > 0.0f) {
        dollyZoomRoutine = StartCoroutine(DollyZoomRoutine(goal, duration, easeType));
        return;
    }
    _targetCamera->SetFieldOfView(goal);
    const eng::Vector3 local = LocalPosition();
    SetLocalPosition(fromHVD(horizontalOf(local), verticalOf(local),
                             CameraDistanceForFieldOfView(goal, _screenSizeInWorld.y) * _depthSign));
}

float Lensrig2D::CameraDistanceForFieldOfView(float fieldOfView, float height) {
    // Half the height over the tangent of half the angle: a height of 10 at 90 degrees gives 10 /
    // (2 * 1) = 5.
    return height / (2.0f * eng::Mathf::Tan(fieldOfView * 0.5f * eng::Mathf::Deg2Rad));
}

eng::Routine Lensrig2D::SizeRoutine(float goal, float duration, EaseType easeType) {
    const float from = _screenSizeInWorld.y * 0.5f;
    float current = from;
    float t = 0.0f;
    do {
        t += _deltaTime / duration;
        current = CameraUtils::EaseFromTo(easeType, from, goal, t);
        ApplyScreenSize(current);
        co_yield GetStepWait();
    } while (t <= 1.0f);
    // Cleared before the event, so a handler that calls SetSize keeps the handle of the routine it
    // starts.
    zoomRoutine = {};
    ResizeFinished(current);
}

eng::Routine Lensrig2D::DollyZoomRoutine(float goal, float duration, EaseType easeType) {
    const float from = _targetCamera->fieldOfView();
    float fieldOfView = from;
    float t = 0.0f;
    do {
        t += _deltaTime / duration;
        fieldOfView = CameraUtils::EaseFromTo(easeType, from, goal, t);
        _targetCamera->SetFieldOfView(fieldOfView);
        // Read again each step, so horizontal and vertical movement made between steps is kept and
        // only the depth is replaced.
        const eng::Vector3 local = LocalPosition();
        SetLocalPosition(
            fromHVD(horizontalOf(local), verticalOf(local),
                    CameraDistanceForFieldOfView(fieldOfView, _screenSizeInWorld.y) * _depthSign));
        co_yield GetStepWait();
    } while (t <= 1.0f);
    dollyZoomRoutine = {};
    DollyZoomFinished(fieldOfView);
    ResizeFinished(_screenSizeInWorld.y * 0.5f);
}

}  // namespace camera
