/*
 * Turns a collider outline into solver pieces, with one routine for each kind of shape. Build
 * empties the output and picks the routine, which appends its pieces and returns null or a string
 * literal that nobody has to free. The scratch vectors are overwritten by box and polygon builds,
 * so one builder must not serve two threads at once.
 */
#include "engine/physics2d/internal/PieceBuilder2D.h"

#include <cmath>

#include "engine/physics2d/internal/Decompose2D.h"

namespace eng::detail {
namespace {

bool Finite(const Vector2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

const char* PieceBuilder2D::Build(const LocalShape2D& shape, std::vector<Piece2D>& out) {
    out.clear();
    const char* problem = nullptr;
    switch (shape.kind) {
        case LocalShape2D::Kind::None:
            break;
        case LocalShape2D::Kind::Circle:
            problem = Circle(shape, out);
            break;
        case LocalShape2D::Kind::Box:
        case LocalShape2D::Kind::Polygon:
            // A bad path does not stop the others: their pieces stay in `out`, and the message of
            // the last bad path is returned.
            for (const std::vector<Vector2>& path : shape.paths) {
                const char* bad = shape.kind == LocalShape2D::Kind::Box ? Box(path, out) : Polygon(path, out);
                if (bad != nullptr) problem = bad;
            }
            break;
        case LocalShape2D::Kind::Edge:
            // Only the first path is read; with no path the result is empty and no problem is
            // reported.
            if (!shape.paths.empty()) problem = Edge(shape.paths.front(), out);
            break;
    }
    return problem;
}

const char* PieceBuilder2D::Circle(const LocalShape2D& shape, std::vector<Piece2D>& out) const {
    if (!std::isfinite(shape.radius) || !Finite(shape.center)) return "has a non-finite size or position";
    if (shape.radius <= 0.0f) return "has radius 0";
    Piece2D piece;
    piece.kind = Piece2D::Kind::Circle;
    piece.v[0] = b2Vec2(shape.center.x, shape.center.y);
    piece.count = 1;
    piece.radius = shape.radius;
    out.push_back(piece);
    return nullptr;
}

const char* PieceBuilder2D::Box(const std::vector<Vector2>& path, std::vector<Piece2D>& out) {
    // CleanConvexPiece edits in place, so it works on a copy; assign reuses the capacity of
    // earlier builds.
    _outline.assign(path.begin(), path.end());
    Piece2D piece;
    if (!CleanConvexPiece(_outline) || !piece.SetVertices(_outline)) return "has size 0 or a non-finite size";
    out.push_back(piece);
    return nullptr;
}

const char* PieceBuilder2D::Polygon(const std::vector<Vector2>& path, std::vector<Piece2D>& out) {
    if (!DecomposePolygon(path, _convex))
        return "has an outline with fewer than 3 usable points, non-finite points or no area";
    const char* problem = nullptr;
    for (const std::vector<Vector2>& convex : _convex) {
        Piece2D piece;
        if (piece.SetVertices(convex)) {
            out.push_back(piece);
        } else {
            problem = "has an outline the solver cannot take";
        }
    }
    return problem;
}

const char* PieceBuilder2D::Edge(const std::vector<Vector2>& line, std::vector<Piece2D>& out) const {
    const char* problem = nullptr;
    const std::size_t first = out.size();
    // Written as i + 1 < size because size() - 1 would wrap around for an empty line.
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const b2Vec2 a(line[i].x, line[i].y);
        const b2Vec2 b(line[i + 1].x, line[i + 1].y);
        if (!Finite(line[i]) || !Finite(line[i + 1])) {
            problem = "has non-finite points";
            continue;
        }
        // A short segment is skipped without a message. The next one still starts at its own
        // point, so a gap below the weld distance can remain.
        if (b2Distance(a, b) < kWeldDistance2D) continue;
        Piece2D piece;
        piece.kind = Piece2D::Kind::Edge;
        piece.v[0] = a;
        piece.v[1] = b;
        piece.count = 2;
        out.push_back(piece);
    }
    // Skipped segments become a problem only when none was added and no other problem was found.
    if (out.size() == first && problem == nullptr) problem = "has no segment of usable length";
    return problem;
}

}  // namespace eng::detail
