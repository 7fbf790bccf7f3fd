#pragma once

#include <vector>

#include "engine/physics2d/Collider2D.h"

namespace eng {

/// One or more closed outlines, each solid on its own; concave outlines are split into convex pieces.
class PolygonCollider2D : public Collider2D {
    ENG_OBJECT(PolygonCollider2D, Collider2D)
public:
    PolygonCollider2D();
    int pathCount() const { return static_cast<int>(_paths.size()); }
    void SetPathCount(int count);
    /// Our copy of the outline as given; empty out of range.
    std::vector<Vector2> GetPath(int index) const;
    /// Grows the path list when index is past its end; a negative index is refused.
    void SetPath(int index, std::vector<Vector2> points);
    /// Path 0.
    const std::vector<Vector2>& points() const;
    void SetPoints(std::vector<Vector2> points) { SetPath(0, std::move(points)); }
    detail::LocalShape2D LocalShape() const override;

private:
    std::vector<std::vector<Vector2>> _paths;

public:
    ENG_FIELDS(_paths)
};

}  // namespace eng
