/*
 * Turns a series of samples into a polyline that can be walked by distance. Adding a point fills
 * two parallel arrays, the points and the running length at each. Both lookups turn a ratio into a
 * distance and binary-search the lengths for the piece that holds it, which works because no piece
 * adds a negative length.
 */
#include "engine/services/tween/ArcLengthTable.h"

#include <algorithm>
#include <cmath>

namespace eng {

void ArcLengthTable::Add(const Vector3& point) {
    if (!_points.empty()) {
        const Vector3& last = _points.back();
        const double dx = static_cast<double>(point.x) - last.x;
        const double dy = static_cast<double>(point.y) - last.y;
        const double dz = static_cast<double>(point.z) - last.z;
        _total += std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    _points.push_back(point);
    _lengths.push_back(_total);
}

void ArcLengthTable::Clear() {
    _points.clear();
    _lengths.clear();
    _total = 0.0;
}

// Needs at least two samples, which both callers ensure. With lengths 0, 3, 3, 7 and distance 5,
// the search stops at index 3, so the result is piece 2 with fraction (5 - 3) / 4 = 0.5.
std::size_t ArcLengthTable::Locate(double distance, double& fraction) const {
    // The first sample at or beyond the distance ends the piece.
    const auto it = std::lower_bound(_lengths.begin() + 1, _lengths.end(), distance);
    const std::size_t end =
        it == _lengths.end() ? _lengths.size() - 1 : static_cast<std::size_t>(it - _lengths.begin());
    const std::size_t start = end - 1;
    const double piece = _lengths[end] - _lengths[start];
    // A piece without length counts as fully walked, which avoids dividing by zero.
    fraction = piece > 0.0 ? std::clamp((distance - _lengths[start]) / piece, 0.0, 1.0) : 1.0;
    return start;
}

Vector3 ArcLengthTable::PointAt(float ratio) const {
    if (_points.empty()) return Vector3::zero();
    // The negated comparison also sends NaN to the first sample.
    if (_points.size() == 1 || !(ratio > 0.0f)) return _points.front();
    if (ratio >= 1.0f) return _points.back();
    double fraction = 0.0;
    const std::size_t i = Locate(_total * ratio, fraction);
    const Vector3& a = _points[i];
    const Vector3& b = _points[i + 1];
    const auto lerp = [fraction](float from, float to) {
        return static_cast<float>(from + (static_cast<double>(to) - from) * fraction);
    };
    return {lerp(a.x, b.x), lerp(a.y, b.y), lerp(a.z, b.z)};
}

Vector3 ArcLengthTable::DirectionAt(float ratio) const {
    if (_points.size() < 2 || _total <= 0.0) return Vector3::zero();
    double fraction = 0.0;
    const float clamped = std::clamp(ratio, 0.0f, 1.0f);
    std::size_t i = Locate(_total * (std::isnan(ratio) ? 0.0f : clamped), fraction);
    // Skip pieces of no length so the direction is defined.
    while (i + 1 < _points.size() && _lengths[i + 1] == _lengths[i]) ++i;
    if (i + 1 >= _points.size()) {
        i = _points.size() - 2;
        while (i > 0 && _lengths[i + 1] == _lengths[i]) --i;
    }
    return Vector3::Normalize(_points[i + 1] - _points[i]);
}

}  // namespace eng
