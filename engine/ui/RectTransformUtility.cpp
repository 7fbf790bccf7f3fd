/*
 * Converts screen points to points on a rect's plane, each query building on the one before:
 * containment uses the local point, which is the world hit moved into the rect's space. A missed
 * plane returns false all the way up and leaves the output argument untouched.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/core/RectTransform.h"
#include "engine/ui/CanvasCamera.h"

namespace eng {

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                              const Vector2& screenPoint,
                                                              const CanvasCamera* camera,
                                                              Vector3& worldPoint) {
    rect.RefreshChain();
    const Vector3 planePoint = rect.position();
    const Vector3 normal = rect.rotation() * Vector3::back();
    // Without a camera, screen x and y are already world x and y, so the ray runs straight along
    // the forward axis.
    Ray ray(Vector3(screenPoint.x, screenPoint.y, -100.0f), Vector3::forward());
    if (camera != nullptr) ray = camera->ScreenPointToRay(screenPoint);
    const float denominator = Vector3::Dot(normal, ray.direction());
    // A ray parallel to the plane has no single hit, and the division below would blow up.
    if (std::fabs(denominator) < 1e-8f) return false;
    const float distance = Vector3::Dot(planePoint - ray.origin(), normal) / denominator;
    // A plane behind the camera is no hit. The overlay ray's start is arbitrary, so a distance of
    // -50 is accepted there.
    if (camera != nullptr && distance < 0.0f) return false;
    worldPoint = ray.GetPoint(distance);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                              const Vector2& screenPoint,
                                                              const CanvasCamera* camera,
                                                              Vector2& localPoint) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
    // The plane has no bounds, so this point may lie outside the rect.
    localPoint = Vector2(rect.InverseTransformPoint(world));
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screenPoint,
                                                        const CanvasCamera* camera) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
    const Rect r = rect.rect();
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

Vector2 RectTransformUtility::WorldToScreenPoint(const CanvasCamera* camera, const Vector3& worldPoint) {
    if (camera == nullptr) return Vector2(worldPoint);
    return Vector2(camera->WorldToScreenPoint(worldPoint));
}

}  // namespace eng
