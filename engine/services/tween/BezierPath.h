#pragma once

#include <span>

#include "engine/math/Vector3.h"
#include "engine/services/tween/ArcLengthTable.h"

namespace eng {

/// A path of cubic bezier curves given in groups of four points: start, end control, start control,
/// end (p0, c1, c0, p1), so each curve leaves p0 toward c0 and reaches p1 from c1. Walked by arc length.
class BezierPath {
public:
    /// Samples taken on each curve for the arc-length table.
    static constexpr int kSamplesPerCurve = 64;

    /// Builds the path; a point count that is not a positive multiple of 4 logs an error and leaves
    /// the path empty (returns false).
    bool Build(std::span<const Vector3> points);

    bool empty() const { return _table.empty(); }
    float length() const { return _table.length(); }
    /// The point at `ratio` of the arc length (clamped); exactly the last point at 1.
    Vector3 point(float ratio) const { return _table.PointAt(ratio); }

    /// The point at parameter u of one curve.
    static Vector3 Evaluate(const Vector3& p0, const Vector3& c0, const Vector3& c1, const Vector3& p1,
                            float u);

private:
    ArcLengthTable _table;
};

}  // namespace eng
