#pragma once

// Exact tests between pieces, for triggers and the queries; only the physics2d sources include it.
#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <span>
#include <vector>

#include "engine/physics2d/internal/Piece2D.h"

namespace eng::detail {

/// Pieces this close touch: overlaps and triggers ignore the solver's polygon skin.
constexpr float kTouch2D = 1e-5f;

/// The distance between two placed pieces, radii included (0 when they overlap); the solver's closest
/// points go to `out` when given.
float PieceDistance(const Piece2D& a, const b2Transform& xa, const Piece2D& b, const b2Transform& xb,
                    b2DistanceOutput* out = nullptr);
/// Whether some piece of `a` touches some piece of `b` (within kTouch2D).
bool PiecesTouch(std::span<const Piece2D> a, const b2Transform& xa, std::span<const Piece2D> b,
                 const b2Transform& xb);
/// Whether the world point lies in (or within kTouch2D of) a circle or polygon of the pieces; edges
/// hold no points.
bool PiecesContain(std::span<const Piece2D> pieces, const b2Transform& xf, const b2Vec2& point);
/// The same shape to within 1e-5 per vertex and radius, so an unchanged collider keeps its fixtures.
bool SamePieces(const std::vector<Piece2D>& a, const std::vector<Piece2D>& b);

/// The first contact of `shape`, moved from where it is by `translation`, with `piece` at `xf`.
struct Sweep2D {
    float lambda = 2.0f;  // the part of the translation travelled, 0-1
    b2Vec2 point{0.0f, 0.0f};
    b2Vec2 normal{0.0f, 0.0f};  // against the motion, not normalised
};
/// False when the moving shape never touches the piece within the translation. The solver's cast stops
/// a little short of contact; the gap left is closed along the motion, so distances are exact.
bool SweepPiece(const Piece2D& piece, const b2Transform& xf, const Piece2D& shape, const b2Vec2& translation,
                Sweep2D& out);

}  // namespace eng::detail
