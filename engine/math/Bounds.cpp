#include "engine/math/Bounds.h"

#include <algorithm>

namespace eng {

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    distance = 0.0f;
    const Vector3 lo = min();
    const Vector3 hi = max();
    const Vector3& o = ray.origin();
    const Vector3& d = ray.direction();
    float tNear = 0.0f;
    float tFar = Mathf::Infinity;
    // Slab test per axis; an axis the ray runs parallel to only needs the origin within the slab,
    // which also avoids 0 * inf.
    for (int axis = 0; axis < 3; ++axis) {
        if (d[axis] == 0.0f) {
            if (o[axis] < lo[axis] || o[axis] > hi[axis]) return false;
            continue;
        }
        float t1 = (lo[axis] - o[axis]) / d[axis];
        float t2 = (hi[axis] - o[axis]) / d[axis];
        if (t1 > t2) std::swap(t1, t2);
        tNear = std::max(tNear, t1);
        tFar = std::min(tFar, t2);
        if (tNear > tFar) return false;
    }
    distance = tNear;
    return true;
}

}  // namespace eng
