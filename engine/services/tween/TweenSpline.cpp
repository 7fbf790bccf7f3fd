/*
 * Samples a Catmull-Rom curve into an arc-length table at construction; position and direction are
 * then read from that table. Placing a transform combines both lookups at the same ratio.
 */
#include "engine/services/tween/TweenSpline.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"

namespace eng {

// At t = 0 the sum reduces to p1 and at t = 1 to p2, so neighbouring pieces meet.
Vector3 TweenSpline::Evaluate(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                              float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    const auto axis = [t, t2, t3](float a, float b, float c, float d) {
        return 0.5f * (2.0f * b + (c - a) * t + (2.0f * a - 5.0f * b + 4.0f * c - d) * t2 +
                       (3.0f * b - a - 3.0f * c + d) * t3);
    };
    return {axis(p0.x, p1.x, p2.x, p3.x), axis(p0.y, p1.y, p2.y, p3.y), axis(p0.z, p1.z, p2.z, p3.z)};
}

TweenSpline::TweenSpline(std::span<const Vector3> points) {
    if (points.size() < 4) {
        Debug::LogError("TweenSpline: a spline needs at least 4 points; got " +
                        std::to_string(points.size()));
        return;
    }
    // Each piece reads one neighbour beyond either end. With 5 points, i takes 1 and 2, giving 2 *
    // 64 + 1 = 129 samples, the last one added after the loop.
    for (std::size_t i = 1; i + 2 < points.size(); ++i) {
        _table.Add(points[i]);
        for (int s = 1; s < kSamplesPerPiece; ++s) {
            _table.Add(Evaluate(points[i - 1], points[i], points[i + 1], points[i + 2],
                                static_cast<float>(s) / kSamplesPerPiece));
        }
    }
    _table.Add(points[points.size() - 2]);
}

void TweenSpline::place(Transform& transform, float ratio, const Vector3& worldUp) const {
    const Vector3 direction = tangent(ratio);
    // Without a direction there is nothing to face, so the rotation stays as it was.
    if (direction.sqrMagnitude() == 0.0f) {
        transform.SetPosition(point(ratio));
        return;
    }
    transform.SetPositionAndRotation(point(ratio), Quaternion::LookRotation(direction, worldUp));
}

void TweenSpline::place(const Ref<Transform>& transform, float ratio, const Vector3& worldUp) const {
    place(*transform, ratio, worldUp);
}

}  // namespace eng
