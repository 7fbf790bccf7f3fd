#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace eng {

/// The conversions a camera or world canvas needs from the camera that shows it. Screen points are
/// pixels with the origin at the bottom-left; a screen z is the distance along the camera's forward.
/// The renderer provides an adapter over its cameras; tests use a fake.
class CanvasCamera {
public:
    virtual ~CanvasCamera() = default;

    /// The camera's viewport in screen pixels.
    virtual Rect pixelRect() const = 0;
    virtual Vector3 ScreenToWorldPoint(const Vector3& screenPoint) const = 0;
    virtual Vector3 WorldToScreenPoint(const Vector3& worldPoint) const = 0;
    virtual Ray ScreenPointToRay(const Vector2& screenPoint) const = 0;
    virtual Quaternion rotation() const = 0;
    /// Instance id of the camera object behind this view (0 when there is none).
    virtual int cameraId() const { return 0; }
};

}  // namespace eng
