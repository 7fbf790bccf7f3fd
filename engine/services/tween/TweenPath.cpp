/*
 * Reads the placed points' world positions at the time of the call, so a spline made here does not
 * follow points that move later.
 */
#include "engine/services/tween/TweenPath.h"

#include "engine/core/Transform.h"

namespace eng {

std::vector<Vector3> TweenPath::Positions() const {
    std::vector<Vector3> result;
    result.reserve(points.size());
    for (const Ref<Transform>& point : points) {
        if (point) result.push_back(point->position());
    }
    return result;
}

TweenSpline TweenPath::Spline() const {
    const std::vector<Vector3> positions = Positions();
    return TweenSpline(positions);
}

}  // namespace eng
