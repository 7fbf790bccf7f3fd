#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace eng {

class CanvasCamera;
class RectTransform;

/// Screen-point conversions for rect transforms. A null camera means an overlay canvas, whose world
/// space is screen pixels.
class RectTransformUtility {
public:
    /// The world point where the screen point meets the rect's plane; false when the view ray misses it.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, const Vector2& screenPoint,
                                                   const CanvasCamera* camera, Vector3& worldPoint);
    /// The same point in the rect's own space (where rect() lives).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vector2& screenPoint,
                                                   const CanvasCamera* camera, Vector2& localPoint);
    /// Inclusive of every edge.
    static bool RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screenPoint,
                                             const CanvasCamera* camera);
    static Vector2 WorldToScreenPoint(const CanvasCamera* camera, const Vector3& worldPoint);
};

}  // namespace eng
