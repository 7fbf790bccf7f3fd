/*
 * Measures placed pieces against each other: distance, touch, containment, equality and sweeps.
 * Distances come from Box2D's solver through one helper that starts afresh on each call, so no
 * state is carried between queries. Touching adds a separating-axis test for polygon pairs, and a
 * sweep takes Box2D's shape cast as a first estimate, then refines it with repeated distance
 * queries. Containment and equality work on the vertices directly.
 */
#include "engine/physics2d/internal/PieceGeometry2D.h"

#include <algorithm>
#include <cmath>

namespace eng::detail {
namespace {

// Only circles bring a radius, so polygons and edges are measured without the solver's skin. The
// proxy keeps a pointer to the piece's vertices, so the piece must outlive it.
void SetProxy(b2DistanceProxy& proxy, const Piece2D& piece) {
    proxy.Set(piece.v, piece.count, piece.kind == Piece2D::Kind::Circle ? piece.radius : 0.0f);
}

// Box2D's distance between two pieces, with or without their radii.
b2DistanceOutput Distance(const Piece2D& a, const b2Transform& xa, const Piece2D& b, const b2Transform& xb,
                          bool useRadii) {
    b2DistanceInput input;
    SetProxy(input.proxyA, a);
    SetProxy(input.proxyB, b);
    input.transformA = xa;
    input.transformB = xb;
    input.useRadii = useRadii;
    b2SimplexCache cache;
    // A count of 0 tells b2Distance that there is no earlier simplex to start from.
    cache.count = 0;
    b2DistanceOutput output;
    b2Distance(&output, &cache, &input);
    return output;
}

// The point on piece a nearest to b, on a's surface (core distances, then a's radius).
b2Vec2 ContactPoint(const Piece2D& a, const b2Transform& xa, const Piece2D& b, const b2Transform& xb) {
    const b2DistanceOutput output = Distance(a, xa, b, xb, false);
    const float ra = a.kind == Piece2D::Kind::Circle ? a.radius : 0.0f;
    // With the cores apart, the point moves from the centre towards b: radius 0.5 at the origin
    // and b at (2,0) give (0.5,0). With the cores together there is no direction, and the core
    // point itself is returned.
    if (ra > 0.0f && output.distance > b2_epsilon) {
        b2Vec2 n = output.pointB - output.pointA;
        n.Normalize();
        return output.pointA + ra * n;
    }
    return output.pointA;
}

bool PolygonContains(const Piece2D& piece, const b2Vec2& local) {
    for (int i = 0; i < piece.count; ++i) {
        const b2Vec2 a = piece.v[i];
        const b2Vec2 b = piece.v[(i + 1) % piece.count];
        const b2Vec2 edge = b - a;
        const float length = edge.Length();
        // The cross product is the edge length times the signed distance from the edge, negative
        // outside a counter-clockwise piece. Scaling the tolerance by the length admits points up
        // to kTouch2D outside without normalizing.
        if (b2Cross(edge, local - a) < -kTouch2D * length) return false;
    }
    return true;
}

// Whether an edge normal of `p` separates the two vertex sets by more than kTouch2D.
bool EdgeSeparates(const b2Vec2* p, int pn, const b2Vec2* q, int qn) {
    for (int i = 0; i < pn; ++i) {
        const b2Vec2 edge = p[(i + 1) % pn] - p[i];
        b2Vec2 normal(edge.y, -edge.x);
        // Normalize returns the old length, so an edge without length, which has no direction, is
        // skipped. The unit normal makes the projections below true distances.
        if (normal.Normalize() < b2_epsilon) continue;
        float pMin = b2_maxFloat, pMax = -b2_maxFloat, qMin = b2_maxFloat, qMax = -b2_maxFloat;
        for (int k = 0; k < pn; ++k) {
            const float d = b2Dot(normal, p[k]);
            pMin = std::min(pMin, d);
            pMax = std::max(pMax, d);
        }
        for (int k = 0; k < qn; ++k) {
            const float d = b2Dot(normal, q[k]);
            qMin = std::min(qMin, d);
            qMax = std::max(qMax, d);
        }
        if (qMin > pMax + kTouch2D || pMin > qMax + kTouch2D) return true;
    }
    return false;
}

// Separating axes for two convex polygons: exact where the distance solver is not. With edges lying
// on one line (a box standing on the floor of a zone whose bottom is that floor) the solver can
// stop on a degenerate simplex and report a deep overlap as a gap.
bool PolygonsOverlap(const Piece2D& a, const b2Transform& xa, const Piece2D& b, const b2Transform& xb) {
    b2Vec2 wa[kMaxPieceVertices2D];
    b2Vec2 wb[kMaxPieceVertices2D];
    for (int k = 0; k < a.count; ++k) wa[k] = b2Mul(xa, a.v[k]);
    for (int k = 0; k < b.count; ++k) wb[k] = b2Mul(xb, b.v[k]);
    // Two convex polygons are apart exactly when an edge normal of one of them separates them, so
    // both sets of normals have to be tried.
    return !EdgeSeparates(wa, a.count, wb, b.count) && !EdgeSeparates(wb, b.count, wa, a.count);
}

}  // namespace

float PieceDistance(const Piece2D& a, const b2Transform& xa, const Piece2D& b, const b2Transform& xb,
                    b2DistanceOutput* out) {
    const b2DistanceOutput output = Distance(a, xa, b, xb, true);
    if (out != nullptr) *out = output;
    return output.distance;
}

bool PiecesTouch(std::span<const Piece2D> a, const b2Transform& xa, std::span<const Piece2D> b,
                 const b2Transform& xb) {
    for (const Piece2D& pa : a) {
        for (const Piece2D& pb : b) {
            if (PieceDistance(pa, xa, pb, xb) <= kTouch2D) return true;
            // Reached only when the solver reports a gap, so the axis test can add a touch but not
            // take one away.
            if (pa.kind == Piece2D::Kind::Polygon && pb.kind == Piece2D::Kind::Polygon &&
                PolygonsOverlap(pa, xa, pb, xb))
                return true;
        }
    }
    return false;
}

bool PiecesContain(std::span<const Piece2D> pieces, const b2Transform& xf, const b2Vec2& point) {
    // Moving the point into the pieces' frame once saves transforming every vertex.
    const b2Vec2 local = b2MulT(xf, point);
    for (const Piece2D& piece : pieces) {
        // A segment has no inside.
        if (piece.kind == Piece2D::Kind::Edge) continue;
        if (piece.kind == Piece2D::Kind::Circle) {
            if (b2DistanceSquared(local, piece.v[0]) <= piece.radius * piece.radius + kTouch2D) return true;
            continue;
        }
        if (PolygonContains(piece, local)) return true;
    }
    return false;
}

// Pieces are compared by position in the list, vertex by vertex, so the same pieces in another
// order, or a polygon starting at another corner, count as different.
bool SamePieces(const std::vector<Piece2D>& a, const std::vector<Piece2D>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind || a[i].count != b[i].count ||
            std::fabs(a[i].radius - b[i].radius) > 1e-5f)
            return false;
        for (int k = 0; k < a[i].count; ++k) {
            if (std::fabs(a[i].v[k].x - b[i].v[k].x) > 1e-5f || std::fabs(a[i].v[k].y - b[i].v[k].y) > 1e-5f)
                return false;
        }
    }
    return true;
}

bool SweepPiece(const Piece2D& piece, const b2Transform& xf, const Piece2D& shape, const b2Vec2& translation,
                Sweep2D& out) {
    b2Transform identity;
    identity.SetIdentity();
    b2ShapeCastInput input;
    SetProxy(input.proxyA, piece);
    SetProxy(input.proxyB, shape);
    // `piece` stays where it is while `shape`, given in world coordinates, moves along
    // `translation`.
    input.transformA = xf;
    input.transformB = identity;
    input.translationB = translation;
    b2ShapeCastOutput output;
    if (!b2ShapeCast(&output, &input)) return false;
    float lambda = output.lambda;
    b2Vec2 normal = output.normal;
    b2Vec2 contact = output.point;
    // Each round places the shape at lambda and measures the gap left. If the rounds run out
    // before it closes, the contact point of the cast is kept.
    for (int iteration = 0; iteration < 8; ++iteration) {
        b2Transform moved = identity;
        moved.p = lambda * translation;
        b2DistanceOutput gap;
        const float d = PieceDistance(piece, xf, shape, moved, &gap);
        if (d <= 1e-6f) {
            contact = ContactPoint(piece, xf, shape, moved);
            break;
        }
        b2Vec2 towards = gap.pointA - gap.pointB;
        towards.Normalize();
        normal = -towards;
        const float closing = b2Dot(translation, towards);
        if (closing <= 1e-9f) return false;  // moving away: it never closes
        // Advances by the gap over the closing speed: a gap of 1 straight ahead with a translation
        // of (4,0) adds 1 / 4 = 0.25.
        lambda += d / closing;
    }
    // The refinement can push the hit past the end of the translation, which makes it a miss.
    if (lambda > 1.0f) return false;
    // The reported normal has to face against the motion, also when the first round closes the gap
    // and the cast's own normal is still in use.
    if (b2Dot(normal, translation) > 0.0f) normal = -normal;
    out.lambda = lambda;
    out.point = contact;
    out.normal = normal;
    return true;
}

}  // namespace eng::detail
