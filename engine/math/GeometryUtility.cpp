#include "engine/math/GeometryUtility.h"

#include <cmath>

namespace eng {

namespace {

// Plane row + sign * other of the clip inequality -w <= x, y, z <= w, normalised.
Plane ClipPlane(const Vector4& w, const Vector4& axis, float sign) {
    const Vector4 p = w + axis * sign;
    const Vector3 n(p.x, p.y, p.z);
    const float len = n.magnitude();
    Plane plane;
    if (len > 0.0f) {
        plane.normal = n / len;
        plane.distance = p.w / len;
    }
    return plane;
}

}  // namespace

void GeometryUtility::CalculateFrustumPlanes(const Matrix4x4& m, std::array<Plane, 6>& planes) {
    const Vector4 rowX = m.GetRow(0);
    const Vector4 rowY = m.GetRow(1);
    const Vector4 rowZ = m.GetRow(2);
    const Vector4 rowW = m.GetRow(3);
    planes[0] = ClipPlane(rowW, rowX, 1.0f);   // left:   x >= -w
    planes[1] = ClipPlane(rowW, rowX, -1.0f);  // right:  x <= w
    planes[2] = ClipPlane(rowW, rowY, 1.0f);   // bottom: y >= -w
    planes[3] = ClipPlane(rowW, rowY, -1.0f);  // top:    y <= w
    planes[4] = ClipPlane(rowW, rowZ, 1.0f);   // near:   z >= -w
    planes[5] = ClipPlane(rowW, rowZ, -1.0f);  // far:    z <= w
}

bool GeometryUtility::TestPlanesAABB(std::span<const Plane> planes, const Bounds& bounds) {
    const Vector3& c = bounds.center();
    const Vector3& e = bounds.extents();
    for (const Plane& plane : planes) {
        const Vector3& n = plane.normal;
        // Distance of the box corner farthest along the normal.
        const float reach = e.x * std::fabs(n.x) + e.y * std::fabs(n.y) + e.z * std::fabs(n.z);
        if (plane.GetDistanceToPoint(c) + reach < 0.0f) return false;
    }
    return true;
}

}  // namespace eng
