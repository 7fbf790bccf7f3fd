#pragma once

// A collider's outline into the solver's pieces; only the physics2d sources include it.
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/internal/Piece2D.h"

namespace eng::detail {

/// Turns an outline already in its body's frame (points mapped, circle radius scaled) into pieces: a
/// circle; the box cleaned of welded and collinear corners; each polygon outline split into convex parts
/// of at most kMaxPieceVertices2D vertices; the segments of an edge line at least the weld distance long.
/// Depends on nothing but its input; keeps its scratch, so rebuilding a box allocates nothing once warm.
class PieceBuilder2D {
public:
    /// The pieces of `shape` into `out` (replaced). Returns why a part of the shape is unusable (the
    /// usable parts are still given), or null.
    const char* Build(const LocalShape2D& shape, std::vector<Piece2D>& out);

private:
    const char* Circle(const LocalShape2D& shape, std::vector<Piece2D>& out) const;
    const char* Box(const std::vector<Vector2>& path, std::vector<Piece2D>& out);
    const char* Polygon(const std::vector<Vector2>& path, std::vector<Piece2D>& out);
    const char* Edge(const std::vector<Vector2>& line, std::vector<Piece2D>& out) const;

    std::vector<Vector2> _outline;
    std::vector<std::vector<Vector2>> _convex;
};

}  // namespace eng::detail
