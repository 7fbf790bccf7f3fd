#pragma once

#include <vector>

#include "engine/math/Vector2.h"

namespace eng::detail {

// Vertices closer than this are one vertex to the solver.
constexpr float kWeldDistance2D = 0.0025f;
constexpr int kMaxPieceVertices2D = 8;

/// Welds close vertices, drops collinear ones and makes the winding counter-clockwise; false when fewer
/// than 3 vertices or no area remain, or when the result is not convex.
bool CleanConvexPiece(std::vector<Vector2>& piece);

/// Splits a closed outline (either winding, concave, weakly simple, may repeat its first point) into
/// convex counter-clockwise pieces of at most 8 vertices. False when nothing usable remains.
bool DecomposePolygon(std::vector<Vector2> outline, std::vector<std::vector<Vector2>>& pieces);

}  // namespace eng::detail
