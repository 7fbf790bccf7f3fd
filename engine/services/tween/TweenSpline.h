#pragma once

#include <span>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/services/tween/ArcLengthTable.h"

namespace eng {

class Transform;

/// A Catmull-Rom spline through the inner points of a list of at least 4 (the first and last points
/// only shape the ends), walked by arc-length ratio.
class TweenSpline {
public:
    /// Samples taken on each piece between two inner points.
    static constexpr int kSamplesPerPiece = 64;

    TweenSpline() = default;
    /// Fewer than 4 points logs an error and gives an empty spline (distance 0).
    explicit TweenSpline(std::span<const Vector3> points);

    bool empty() const { return _table.empty(); }
    /// The arc length from the second point to the one before last.
    float distance() const { return _table.length(); }
    /// The point at `ratio` (clamped to [0, 1]) of the arc length.
    Vector3 point(float ratio) const { return _table.PointAt(ratio); }
    /// The unit direction of travel at `ratio`.
    Vector3 tangent(float ratio) const { return _table.DirectionAt(ratio); }
    /// Moves the transform to point(ratio), facing along the spline with `worldUp` as up.
    void place(Transform& transform, float ratio, const Vector3& worldUp = Vector3::up()) const;
    void place(const Ref<Transform>& transform, float ratio, const Vector3& worldUp = Vector3::up()) const;

    /// The point at parameter t of the piece from p1 to p2.
    static Vector3 Evaluate(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                            float t);

private:
    ArcLengthTable _table;
};

}  // namespace eng
