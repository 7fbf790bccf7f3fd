/*
 * Cuts a polygon outline into convex counter-clockwise pieces with few enough vertices for the
 * solver. The outline is checked for non-finite points, welded and straightened, wound
 * counter-clockwise, ear-clipped into triangles, and the triangles are then merged greedily.
 * Triangulate and Merge pass vertex indices into the one cleaned outline, so a shared diagonal is
 * found by comparing integers; coordinates return only when CleanConvexPiece checks each result.
 * Winding has to be settled before triangulation, because only left turns count as ears.
 */
#include "engine/physics2d/internal/Decompose2D.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace eng::detail {
namespace {

// Twice the signed area of the triangle o, a, b: positive for a left turn, as (0,0), (1,0), (0,1)
// gives 1. Widening to double before subtracting keeps float rounding out of nearly collinear
// cases.
double Cross(const Vector2& o, const Vector2& a, const Vector2& b) {
    return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.y) - o.y) -
           (static_cast<double>(a.y) - o.y) * (static_cast<double>(b.x) - o.x);
}

// Shoelace sum, positive for counter-clockwise: the unit square gives (0 + 1 + 1 + 0) * 0.5 = 1,
// and -1 when reversed.
double SignedArea(const std::vector<Vector2>& points) {
    double area = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vector2& a = points[i];
        const Vector2& b = points[(i + 1) % points.size()];
        area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return area * 0.5;
}

bool Close(const Vector2& a, const Vector2& b) { return Vector2::Distance(a, b) < kWeldDistance2D; }

// Drops repeated and collinear vertices of a closed ring.
void Simplify(std::vector<Vector2>& ring) {
    // Dropping a vertex changes the corners beside it, so the scan starts over after each erase.
    // It can stop with 2 vertices left, so callers check the size afterwards.
    bool changed = true;
    while (changed && ring.size() >= 3) {
        changed = false;
        for (std::size_t i = 0; i < ring.size() && ring.size() >= 3; ++i) {
            const std::size_t n = ring.size();
            const Vector2& prev = ring[(i + n - 1) % n];
            const Vector2& cur = ring[i];
            const Vector2& next = ring[(i + 1) % n];
            const double edge = std::max(Vector2::Distance(prev, cur), Vector2::Distance(cur, next));
            // The cross product grows with the edges, so the tolerance follows the longer one:
            // 2e-7 for 2 units, and at least 1e-10. A spike that doubles straight back has no turn
            // either and is dropped.
            if (Close(prev, cur) || std::fabs(Cross(prev, cur, next)) <= 1e-7 * std::max(edge, 1e-3)) {
                ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
                break;
            }
        }
    }
}

// Strict: a straight corner fails too, so Simplify has to run first.
bool IsConvexCcw(const std::vector<Vector2>& ring) {
    const std::size_t n = ring.size();
    if (n < 3) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (Cross(ring[i], ring[(i + 1) % n], ring[(i + 2) % n]) <= 0.0) return false;
    }
    return true;
}

bool InTriangle(const Vector2& p, const Vector2& a, const Vector2& b, const Vector2& c) {
    // Inclusive of the boundary, except at the corners (a vertex visited twice sits on one).
    if (Close(p, a) || Close(p, b) || Close(p, c)) return false;
    // The signs work only for a counter-clockwise triangle; Triangulate asks only after a positive
    // turn.
    return Cross(a, b, p) >= 0.0 && Cross(b, c, p) >= 0.0 && Cross(c, a, p) >= 0.0;
}

// Ear clipping of a counter-clockwise ring into triangles of indices.
bool Triangulate(const std::vector<Vector2>& ring, std::vector<std::vector<int>>& triangles) {
    std::vector<int> remaining(ring.size());
    for (std::size_t i = 0; i < ring.size(); ++i) remaining[i] = static_cast<int>(i);
    int guard = 0;
    while (remaining.size() > 3) {
        const std::size_t n = remaining.size();
        bool clipped = false;
        for (std::size_t i = 0; i < n; ++i) {
            const int ia = remaining[(i + n - 1) % n];
            const int ib = remaining[i];
            const int ic = remaining[(i + 1) % n];
            const Vector2& a = ring[static_cast<std::size_t>(ia)];
            const Vector2& b = ring[static_cast<std::size_t>(ib)];
            const Vector2& c = ring[static_cast<std::size_t>(ic)];
            const double turn = Cross(a, b, c);
            if (turn <= 0.0) {
                if (std::fabs(turn) < 1e-12) {
                    // A flat corner adds nothing: drop it.
                    remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(i));
                    clipped = true;
                    break;
                }
                // A reflex corner is no ear now, but may become one once its neighbours are
                // clipped.
                continue;
            }
            bool ear = true;
            // A remaining vertex inside the triangle means that the cut from a to c would not stay
            // within the outline.
            for (const int k : remaining) {
                if (k == ia || k == ib || k == ic) continue;
                if (InTriangle(ring[static_cast<std::size_t>(k)], a, b, c)) {
                    ear = false;
                    break;
                }
            }
            if (!ear) continue;
            triangles.push_back({ia, ib, ic});
            remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        if (!clipped) {
            // Not simple: clip the best convex corner anyway so that something sensible comes out.
            if (++guard > static_cast<int>(ring.size())) return false;
            // The first left turn in ring order is taken; n stands for none, and then the outline
            // is given up.
            std::size_t best = n;
            for (std::size_t i = 0; i < n; ++i) {
                const Vector2& a = ring[static_cast<std::size_t>(remaining[(i + n - 1) % n])];
                const Vector2& b = ring[static_cast<std::size_t>(remaining[i])];
                const Vector2& c = ring[static_cast<std::size_t>(remaining[(i + 1) % n])];
                if (Cross(a, b, c) > 0.0) {
                    best = i;
                    break;
                }
            }
            if (best == n) return false;
            triangles.push_back({remaining[(best + n - 1) % n], remaining[best], remaining[(best + 1) % n]});
            remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(best));
        }
    }
    // The last three vertices form the final triangle, unless they are flat or turn right. A
    // square thus gives one ear and this one.
    if (remaining.size() == 3 &&
        Cross(ring[static_cast<std::size_t>(remaining[0])], ring[static_cast<std::size_t>(remaining[1])],
              ring[static_cast<std::size_t>(remaining[2])]) > 0.0) {
        triangles.push_back(remaining);
    }
    return !triangles.empty();
}

// Unlike IsConvexCcw this lets straight corners pass: a join may create one, and CleanConvexPiece
// drops it later.
bool IsConvexIndexed(const std::vector<Vector2>& ring, const std::vector<int>& poly) {
    const std::size_t n = poly.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2& a = ring[static_cast<std::size_t>(poly[i])];
        const Vector2& b = ring[static_cast<std::size_t>(poly[(i + 1) % n])];
        const Vector2& c = ring[static_cast<std::size_t>(poly[(i + 2) % n])];
        if (Cross(a, b, c) < 0.0) return false;
    }
    return true;
}

// Merges neighbouring pieces across shared diagonals while the union stays convex and small enough.
void Merge(const std::vector<Vector2>& ring, std::vector<std::vector<int>>& polys) {
    // Each join shifts the list, so the search restarts from the first pair. It ends because every
    // round but the last removes one polygon.
    bool merged = true;
    while (merged) {
        merged = false;
        for (std::size_t p = 0; p < polys.size() && !merged; ++p) {
            for (std::size_t q = p + 1; q < polys.size() && !merged; ++q) {
                std::vector<int>& a = polys[p];
                const std::vector<int>& b = polys[q];
                // Both polygons hold u and v, so the union has two fewer vertices: two triangles
                // make 3 + 3 - 2 = 4.
                if (a.size() + b.size() - 2 > static_cast<std::size_t>(kMaxPieceVertices2D)) continue;
                for (std::size_t i = 0; i < a.size() && !merged; ++i) {
                    const int u = a[i];
                    const int v = a[(i + 1) % a.size()];
                    for (std::size_t j = 0; j < b.size(); ++j) {
                        // Both polygons wind the same way, so a shared diagonal runs u to v in one
                        // and v to u in the other.
                        if (b[j] != v || b[(j + 1) % b.size()] != u) continue;
                        // a: ... u v ...; b: ... v u ...; splice b's other vertices between u and v.
                        std::vector<int> joined;
                        // For a = {3, 0, 1} and b = {1, 2, 3} the shared diagonal is u = 1, v = 3,
                        // with i = 2 and j = 2: all of a is copied, then b[(2 + 2) % 3] = 2,
                        // giving {3, 0, 1, 2}.
                        for (std::size_t k = 0; k <= i; ++k) joined.push_back(a[k]);
                        for (std::size_t k = 2; k < b.size(); ++k) joined.push_back(b[(j + k) % b.size()]);
                        for (std::size_t k = i + 1; k < a.size(); ++k) joined.push_back(a[k]);
                        if (!IsConvexIndexed(ring, joined)) break;
                        a = std::move(joined);
                        polys.erase(polys.begin() + static_cast<std::ptrdiff_t>(q));
                        merged = true;
                        break;
                    }
                }
            }
        }
    }
}

}  // namespace

bool CleanConvexPiece(std::vector<Vector2>& piece) {
    // This has to come first: comparisons with NaN are false, so such a point would pass each of
    // the later tests.
    for (const Vector2& p : piece) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    }
    if (SignedArea(piece) < 0.0) std::reverse(piece.begin(), piece.end());
    Simplify(piece);
    if (piece.size() < 3 || piece.size() > static_cast<std::size_t>(kMaxPieceVertices2D)) return false;
    if (SignedArea(piece) <= 1e-9) return false;
    return IsConvexCcw(piece);
}

bool DecomposePolygon(std::vector<Vector2> outline, std::vector<std::vector<Vector2>>& pieces) {
    pieces.clear();
    for (const Vector2& p : outline) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    }
    while (outline.size() > 1 && Close(outline.front(), outline.back())) outline.pop_back();
    Simplify(outline);
    if (outline.size() < 3) return false;
    if (SignedArea(outline) < 0.0) std::reverse(outline.begin(), outline.end());
    // Lobes of opposite winding cancel out: the bow tie (0,0), (1,1), (1,0), (0,1) sums to 0 and
    // is refused here.
    if (std::fabs(SignedArea(outline)) <= 1e-9) return false;

    std::vector<std::vector<int>> polys;
    if (!Triangulate(outline, polys)) return false;
    Merge(outline, polys);
    for (const std::vector<int>& poly : polys) {
        std::vector<Vector2> piece;
        piece.reserve(poly.size());
        for (const int index : poly) piece.push_back(outline[static_cast<std::size_t>(index)]);
        // A sliver that fails the cleaning is left out without failing the call; only an empty
        // result does.
        if (CleanConvexPiece(piece)) pieces.push_back(std::move(piece));
    }
    return !pieces.empty();
}

}  // namespace eng::detail
