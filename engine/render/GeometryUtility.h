#pragma once

#include <array>

#include "engine/math/GeometryUtility.h"
#include "engine/math/Plane.h"

namespace eng {

class Camera;

/// The six planes of the camera's view volume (left, right, bottom, top, near, far) with unit normals
/// pointing inward, from its worldToClipMatrix(), so a projection override is honoured. Test them
/// against boxes with GeometryUtility::TestPlanesAABB.
std::array<Plane, 6> CalculateFrustumPlanes(const Camera& camera);
void CalculateFrustumPlanes(const Camera& camera, std::array<Plane, 6>& planes);

}  // namespace eng
