#pragma once

#include <vector>

#include "engine/physics2d/Collider2D.h"

namespace eng {

/// An open polyline, solid from both sides.
class EdgeCollider2D : public Collider2D {
    ENG_OBJECT(EdgeCollider2D, Collider2D)
public:
    EdgeCollider2D() = default;
    const std::vector<Vector2>& points() const { return _points; }
    /// Fewer than 2 points is refused with a warning (returns false).
    bool SetPoints(std::vector<Vector2> points);
    int pointCount() const { return static_cast<int>(_points.size()); }
    detail::LocalShape2D LocalShape() const override;

private:
    std::vector<Vector2> _points{{-0.5f, 0.0f}, {0.5f, 0.0f}};

public:
    ENG_FIELDS(_points)
};

}  // namespace eng
