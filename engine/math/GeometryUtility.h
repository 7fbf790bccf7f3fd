#pragma once

#include <array>
#include <concepts>
#include <span>

#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Plane.h"

namespace eng {

struct GeometryUtility {
    GeometryUtility() = delete;

    // The six planes of the clip volume of a world-to-clip matrix (projection * view), in the order
    // left, right, bottom, top, near, far, with unit normals pointing into the volume.
    static void CalculateFrustumPlanes(const Matrix4x4& worldToClip, std::array<Plane, 6>& planes);
    static std::array<Plane, 6> CalculateFrustumPlanes(const Matrix4x4& worldToClip) {
        std::array<Plane, 6> planes;
        CalculateFrustumPlanes(worldToClip, planes);
        return planes;
    }
    // Any view with a world-to-clip matrix, such as a camera.
    template <class View>
    requires requires(const View& v) {
        { v.worldToClipMatrix() } -> std::convertible_to<Matrix4x4>;
    }
    static std::array<Plane, 6> CalculateFrustumPlanes(const View& view) {
        return CalculateFrustumPlanes(view.worldToClipMatrix());
    }

    // True when the box is inside or crosses every plane, i.e. no plane has the whole box on its
    // negative side. Conservative near frustum corners, as usual for this test.
    static bool TestPlanesAABB(std::span<const Plane> planes, const Bounds& bounds);
};

}  // namespace eng
