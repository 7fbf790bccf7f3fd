#pragma once

#include <memory>

#include "engine/core/Ref.h"
#include "engine/ui/CanvasCamera.h"

namespace eng {

class Camera;

/// The canvas view of a scene camera: forwards every conversion to the camera while it lives. Once
/// the camera is destroyed the view maps like the screen of an overlay canvas (screen pixels are world
/// units at z 0, full-screen pixel rect, no rotation) and cameraId() reads 0.
class CameraCanvasAdapter final : public CanvasCamera {
public:
    explicit CameraCanvasAdapter(Ref<Camera> camera) : _camera(camera) {}

    Ref<Camera> camera() const { return _camera; }

    Rect pixelRect() const override;
    Vector3 ScreenToWorldPoint(const Vector3& screenPoint) const override;
    Vector3 WorldToScreenPoint(const Vector3& worldPoint) const override;
    Ray ScreenPointToRay(const Vector2& screenPoint) const override;
    Quaternion rotation() const override;
    int cameraId() const override;

private:
    Ref<Camera> _camera;
};

/// An adapter over the camera; null for an unset or destroyed camera.
std::shared_ptr<CanvasCamera> CanvasCameraOf(Ref<Camera> camera);

}  // namespace eng
