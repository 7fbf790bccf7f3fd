/*
 * Flattens a chain of cubic curves into an arc-length table, so lookups by ratio move at even
 * speed whatever the spacing of the control points. Building clears the table first, so a rejected
 * list also discards the path built before.
 */
#include "engine/services/tween/BezierPath.h"

#include <string>

#include "engine/core/Debug.h"

namespace eng {

// The four weights sum to 1; at u = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
Vector3 BezierPath::Evaluate(const Vector3& p0, const Vector3& c0, const Vector3& c1, const Vector3& p1,
                             float u) {
    const float v = 1.0f - u;
    const float a = v * v * v;
    const float b = 3.0f * v * v * u;
    const float c = 3.0f * v * u * u;
    const float d = u * u * u;
    return {a * p0.x + b * c0.x + c * c1.x + d * p1.x, a * p0.y + b * c0.y + c * c1.y + d * p1.y,
            a * p0.z + b * c0.z + c * c1.z + d * p1.z};
}

bool BezierPath::Build(std::span<const Vector3> points) {
    _table.Clear();
    if (points.empty() || points.size() % 4 != 0) {
        Debug::LogError(
            "BezierPath: the points must come in groups of four (start, end control, start "
            "control, end); got " +
            std::to_string(points.size()));
        return false;
    }
    for (std::size_t g = 0; g < points.size(); g += 4) {
        const Vector3& p0 = points[g];
        const Vector3& c1 = points[g + 1];
        const Vector3& c0 = points[g + 2];
        const Vector3& p1 = points[g + 3];
        // A group's start joins the previous group's end; both are kept so a gap is walked too.
        _table.Add(p0);
        for (int i = 1; i < kSamplesPerCurve; ++i) {
            _table.Add(Evaluate(p0, c0, c1, p1, static_cast<float>(i) / kSamplesPerCurve));
        }
        // The end is added as given, not evaluated, so no rounding moves it; each group adds 65
        // samples.
        _table.Add(p1);
    }
    return true;
}

}  // namespace eng
