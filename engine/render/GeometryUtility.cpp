/*
 * Extracts frustum planes for a camera by passing its world-to-clip matrix to the math library, by
 * value or into a caller's array.
 */
#include "engine/render/GeometryUtility.h"

#include "engine/render/Camera.h"

namespace eng {

std::array<Plane, 6> CalculateFrustumPlanes(const Camera& camera) {
    return GeometryUtility::CalculateFrustumPlanes(camera.worldToClipMatrix());
}

void CalculateFrustumPlanes(const Camera& camera, std::array<Plane, 6>& planes) {
    GeometryUtility::CalculateFrustumPlanes(camera.worldToClipMatrix(), planes);
}

}  // namespace eng
