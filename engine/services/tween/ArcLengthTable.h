#pragma once

#include <vector>

#include "engine/math/Vector3.h"

namespace eng {

/// A curve sampled into a polyline with cumulative lengths, for walking it at constant speed.
class ArcLengthTable {
public:
    /// Appends the next sample; a sample equal to the last one is kept but adds no length.
    void Add(const Vector3& point);
    void Clear();

    bool empty() const { return _points.empty(); }
    /// The total length of the polyline.
    float length() const { return static_cast<float>(_total); }
    /// The point at `ratio` (clamped to [0, 1]) of the length; the last sample exactly at 1.
    Vector3 PointAt(float ratio) const;
    /// The unit direction of the piece of polyline at `ratio`; zero for a table without length.
    Vector3 DirectionAt(float ratio) const;

private:
    // The index of the piece [i, i + 1] holding that distance, and the fraction along it.
    std::size_t Locate(double distance, double& fraction) const;

    std::vector<Vector3> _points;
    std::vector<double> _lengths;  // cumulative, from 0
    double _total = 0.0;
};

}  // namespace eng
