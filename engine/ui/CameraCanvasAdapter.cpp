/*
 * Forwards each canvas conversion to a scene camera through a reference that is resolved anew on
 * every call, so a camera destroyed between calls switches the result to the overlay mapping
 * instead of leaving a dangling pointer.
 */
#include "engine/ui/CameraCanvasAdapter.h"

#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace eng {

Rect CameraCanvasAdapter::pixelRect() const {
    if (const Camera* camera = _camera.Get()) return camera->pixelRect();
    return {0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

Vector3 CameraCanvasAdapter::ScreenToWorldPoint(const Vector3& screenPoint) const {
    if (const Camera* camera = _camera.Get()) return camera->ScreenToWorldPoint(screenPoint);
    // The depth is dropped because the overlay plane lies at z 0: (400, 300, 10) maps to (400,
    // 300, 0).
    return {screenPoint.x, screenPoint.y, 0.0f};
}

Vector3 CameraCanvasAdapter::WorldToScreenPoint(const Vector3& worldPoint) const {
    if (const Camera* camera = _camera.Get()) return camera->WorldToScreenPoint(worldPoint);
    return worldPoint;
}

Ray CameraCanvasAdapter::ScreenPointToRay(const Vector2& screenPoint) const {
    if (const Camera* camera = _camera.Get()) return camera->ScreenPointToRay(screenPoint);
    // As the interface casts on an overlay: from in front of the screen plane, straight in.
    return Ray(Vector3(screenPoint.x, screenPoint.y, -100.0f), Vector3::forward());
}

Quaternion CameraCanvasAdapter::rotation() const {
    if (const Camera* camera = _camera.Get()) return camera->transform()->rotation();
    return Quaternion::identity();
}

int CameraCanvasAdapter::cameraId() const { return _camera.Get() != nullptr ? _camera.id() : 0; }

std::shared_ptr<CanvasCamera> CanvasCameraOf(Ref<Camera> camera) {
    // Returning null rather than an adapter matters to Canvas, which treats camera mode without a
    // CanvasCamera as an overlay.
    if (camera == nullptr) return nullptr;
    return std::make_shared<CameraCanvasAdapter>(camera);
}

}  // namespace eng
