/*
 * Answers geometry queries on spheres, boxes, capsules and triangle meshes: bounds, containment,
 * closest point, ray hit, sphere push-out and overlap. No state is kept between calls. The overlap
 * test leans on the others: a sphere, or a capsule reduced to one sphere on its segment, goes
 * through the penetration query, and the remaining pairs use box axes or bounds. Points are turned
 * into a box's own frame, but capsule ends and mesh corners are used as they stand, so they must
 * share the query's space. Ray directions must have unit length.
 */
#include "engine/physics3d/internal/Shape3D.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng::detail {
namespace {

// Slack in world units: shapes that merely touch do not count as overlapping, and a point this
// little outside a box or convex mesh still counts as inside.
constexpr float kTouch = 1e-5f;

Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
Vector3 Axis(int i) { return i == 0 ? Vector3::right() : (i == 1 ? Vector3::up() : Vector3::forward()); }
// Undoes the shape's offset and turn, so the result can be compared with the half sizes axis by
// axis. Lengths do not change.
Vector3 ToLocal(const Shape3D& s, const Vector3& p) {
    return Quaternion::Inverse(s.rotation) * (p - s.center);
}

// The closest point of triangle abc to p.
Vector3 ClosestOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
    // Rules out the corner and edge regions one after another, leaving the face for last. Each d
    // value is an offset from a corner projected on ab or ac, and the later tests rely on the
    // earlier ones having failed.
    const Vector3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = Vector3::Dot(ab, ap), d2 = Vector3::Dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f) return a;
    const Vector3 bp = p - b;
    const float d3 = Vector3::Dot(ab, bp), d4 = Vector3::Dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3) return b;
    // vc is the unscaled weight of corner c; at zero or below, p lies on or beyond edge ab. With a
    // (0,0,0), b (4,0,0), c (0,4,0) and p (1,-2,0), d1 is 4, d3 is -12 and vc is -128, so the
    // result is a + ab * 4/16 = (1,0,0).
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return a + ab * (d1 / (d1 - d3));
    const Vector3 cp = p - c;
    const float d5 = Vector3::Dot(ab, cp), d6 = Vector3::Dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // p projects inside the face here, so dividing by the sum turns vb and vc into weights for b
    // and c.
    const float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

Vector3 MeshCentroid(const std::vector<Vector3>& tris) {
    // A corner shared by several triangles counts several times. The average still lies within a
    // convex mesh, which is what the normal test needs. An empty list gives zero.
    Vector3 sum = Vector3::zero();
    for (const Vector3& v : tris) sum += v;
    return tris.empty() ? sum : sum / static_cast<float>(tris.size());
}

// The outward normal of triangle i of a convex mesh (faces turned away from the centroid).
Vector3 OutwardNormal(const std::vector<Vector3>& tris, std::size_t i, const Vector3& centroid) {
    const Vector3& a = tris[i];
    Vector3 n = Vector3::Cross(tris[i + 1] - a, tris[i + 2] - a).normalized();
    // The winding of the triangles is not relied on: a normal that looks toward the centroid is
    // flipped.
    if (Vector3::Dot(n, centroid - a) > 0.0f) n = -n;
    return n;
}

// Solves |m + d * t| = r with the factor of t squared taken as 1, hence the unit direction. Five
// units from the centre, aimed at it, with radius 2: b = -5, cc = 21, disc = 4, t = 3.
bool SphereRay(const Vector3& c, float r, const Vector3& o, const Vector3& d, float& t) {
    const Vector3 m = o - c;
    const float b = Vector3::Dot(m, d);
    const float cc = Vector3::Dot(m, m) - r * r;
    // The start is outside and the ray heads away, so both roots would lie behind it.
    if (cc > 0.0f && b > 0.0f) return false;
    const float disc = b * b - cc;
    if (disc < 0.0f) return false;
    // A start inside the sphere has its first root behind it, which becomes distance 0.
    t = std::max(0.0f, -b - std::sqrt(disc));
    return true;
}

// The normal points from the first sphere to the second, and moving the second by normal * depth
// brings them to just touching. Coincident centres have no direction, so up is used.
bool SphereVsSphere(const Vector3& c0, float r0, const Vector3& c, float r, Vector3& normal, float& depth) {
    const Vector3 d = c - c0;
    const float dist = d.magnitude();
    if (dist >= r0 + r) return false;
    normal = dist > 1e-6f ? d / dist : Vector3::up();
    depth = r0 + r - dist;
    return true;
}

// Tries the face directions of both boxes and the cross products of their edges as separating
// axes; the first one that separates ends the search.
bool BoxesOverlap(const Shape3D& a, const Shape3D& b) {
    Vector3 axesA[3], axesB[3];
    for (int i = 0; i < 3; ++i) {
        axesA[i] = a.rotation * Axis(i);
        axesB[i] = b.rotation * Axis(i);
    }
    const Vector3 t = b.center - a.center;
    auto separated = [&](const Vector3& l) {
        // Parallel edges give a cross product near zero, which is no direction. Without this line
        // a zero axis would compare 0 >= 0 below and report the boxes as apart.
        if (l.sqrMagnitude() < 1e-10f) return false;
        float ra = 0.0f, rb = 0.0f;
        for (int i = 0; i < 3; ++i) {
            ra += a.half[i] * std::fabs(Vector3::Dot(axesA[i], l));
            rb += b.half[i] * std::fabs(Vector3::Dot(axesB[i], l));
        }
        return std::fabs(Vector3::Dot(t, l)) >= (ra + rb) * l.magnitude() - kTouch * l.magnitude();
    };
    for (int i = 0; i < 3; ++i) {
        if (separated(axesA[i]) || separated(axesB[i])) return false;
        for (int j = 0; j < 3; ++j) {
            if (separated(Vector3::Cross(axesA[i], axesB[j]))) return false;
        }
    }
    return true;
}

// Reduces the capsule to a sphere of its radius, placed at the point of the segment found nearest
// to the other shape.
bool CapsuleOverlaps(const Shape3D& capsule, const Shape3D& other) {
    // Alternating projections between the segment and the (convex) other shape reach their closest pair.
    Vector3 p = (capsule.p0 + capsule.p1) * 0.5f;
    for (int i = 0; i < 16; ++i) {
        const Vector3 q = ShapeClosest(other, p);
        const Vector3 next = ClosestOnSegment(capsule.p0, capsule.p1, q);
        // A point inside the other shape is its own closest point, so the search settles at once.
        // Otherwise it stops when a round moves the point less than a millionth of a unit, or
        // after 16 rounds.
        const bool settled = (next - p).sqrMagnitude() < 1e-12f;
        p = next;
        if (settled) break;
    }
    Vector3 n;
    float depth = 0.0f;
    return SpherePenetration(other, p, capsule.radius, n, depth) && depth > kTouch;
}

}  // namespace

Vector3 ClosestOnSegment(const Vector3& a, const Vector3& b, const Vector3& p) {
    const Vector3 ab = b - a;
    const float len2 = Vector3::Dot(ab, ab);
    // A segment without length would divide by zero; its first end is the answer, so a capsule
    // with equal ends acts as a sphere.
    if (len2 < 1e-12f) return a;
    // The clamp keeps the point between the ends: on a segment from x = 0 to x = 10, a point at x
    // = 12 gives 1.2, cut to 1, the far end.
    const float t = std::clamp(Vector3::Dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

Bounds ShapeBounds(const Shape3D& s) {
    switch (s.kind) {
        case Shape3D::Kind::Sphere:
            return Bounds(s.center, Vector3::one() * (2.0f * s.radius));
        case Shape3D::Kind::Box: {
            Vector3 e = Vector3::zero();
            // Adds the reach of each turned half axis along the world axes. Half sizes (1, 2, 3)
            // turned a quarter about z give (2, 1, 3).
            for (int i = 0; i < 3; ++i) e += Abs(s.rotation * Axis(i)) * s.half[i];
            return Bounds(s.center, e * 2.0f);
        }
        case Shape3D::Kind::Capsule: {
            const Vector3 r = Vector3::one() * s.radius;
            const Vector3 lo = Vector3::Min(s.p0, s.p1) - r, hi = Vector3::Max(s.p0, s.p1) + r;
            return Bounds((lo + hi) * 0.5f, hi - lo);
        }
        case Shape3D::Kind::Mesh: {
            if (s.triangles == nullptr || s.triangles->empty()) return Bounds(s.center, Vector3::zero());
            // Starts at a real corner, since a default start at the origin could widen the bounds.
            Bounds b((*s.triangles)[0], Vector3::zero());
            for (const Vector3& v : *s.triangles) b.Encapsulate(v);
            return b;
        }
    }
    return {};
}

bool ShapeContains(const Shape3D& s, const Vector3& p) {
    switch (s.kind) {
        case Shape3D::Kind::Sphere:
            return (p - s.center).sqrMagnitude() <= s.radius * s.radius;
        case Shape3D::Kind::Box: {
            const Vector3 l = ToLocal(s, p);
            for (int i = 0; i < 3; ++i) {
                if (std::fabs(l[i]) > s.half[i] + kTouch) return false;
            }
            return true;
        }
        case Shape3D::Kind::Capsule:
            return (p - ClosestOnSegment(s.p0, s.p1, p)).sqrMagnitude() <= s.radius * s.radius;
        case Shape3D::Kind::Mesh: {
            // Only a convex mesh has an inside here. Twelve corners make four triangles, the
            // fewest that can close a solid, so smaller meshes contain nothing.
            if (!s.convex || s.triangles == nullptr || s.triangles->size() < 12) return false;
            const std::vector<Vector3>& tris = *s.triangles;
            const Vector3 centroid = MeshCentroid(tris);
            for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
                // Being in front of a single face plane is enough to be outside a convex solid.
                if (Vector3::Dot(OutwardNormal(tris, i, centroid), p - tris[i]) > kTouch) return false;
            }
            return true;
        }
    }
    return false;
}

// A point inside a solid shape comes back unchanged rather than moved to the surface.
Vector3 ShapeClosest(const Shape3D& s, const Vector3& p) {
    switch (s.kind) {
        case Shape3D::Kind::Sphere: {
            const Vector3 d = p - s.center;
            if (d.sqrMagnitude() <= s.radius * s.radius) return p;
            return s.center + d.normalized() * s.radius;
        }
        case Shape3D::Kind::Box: {
            Vector3 l = ToLocal(s, p);
            bool inside = true;
            for (int i = 0; i < 3; ++i) {
                if (std::fabs(l[i]) > s.half[i]) {
                    inside = false;
                    // Clamping in the box's frame lands on the nearest face, edge or corner: half
                    // sizes of 1 turn (3, 0.5, 0) into (1, 0.5, 0).
                    l[i] = std::clamp(l[i], -s.half[i], s.half[i]);
                }
            }
            return inside ? p : s.center + s.rotation * l;
        }
        case Shape3D::Kind::Capsule: {
            const Vector3 q = ClosestOnSegment(s.p0, s.p1, p);
            const Vector3 d = p - q;
            if (d.sqrMagnitude() <= s.radius * s.radius) return p;
            return q + d.normalized() * s.radius;
        }
        case Shape3D::Kind::Mesh: {
            if (s.triangles == nullptr || s.triangles->empty()) return s.center;
            // Without this check an inner point of a convex mesh would be pulled out to its
            // nearest triangle.
            if (ShapeContains(s, p)) return p;
            const std::vector<Vector3>& tris = *s.triangles;
            Vector3 best = tris[0];
            float bestD = std::numeric_limits<float>::infinity();
            for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
                const Vector3 q = ClosestOnTriangle(p, tris[i], tris[i + 1], tris[i + 2]);
                const float d = (q - p).sqrMagnitude();
                if (d < bestD) {
                    bestD = d;
                    best = q;
                }
            }
            return best;
        }
    }
    return p;
}

// Distances are measured in lengths of d. The normal may be overwritten even when the result is
// false.
bool ShapeRay(const Shape3D& s, const Vector3& o, const Vector3& d, float maxDistance, float& t,
              Vector3& normal) {
    // A ray that starts inside a shape does not hit it, so the cases below can look for entry
    // points alone.
    if (ShapeContains(s, o)) return false;
    float best = std::numeric_limits<float>::infinity();
    switch (s.kind) {
        case Shape3D::Kind::Sphere: {
            if (!SphereRay(s.center, s.radius, o, d, best)) return false;
            normal = (o + d * best - s.center).normalized();
            break;
        }
        case Shape3D::Kind::Box: {
            const Vector3 lo = ToLocal(s, o);
            // Turning the direction keeps its length, so distances found in the box's frame hold
            // in world space too.
            const Vector3 ld = Quaternion::Inverse(s.rotation) * d;
            float tmin = -std::numeric_limits<float>::infinity();
            float tmax = std::numeric_limits<float>::infinity();
            Vector3 n = Vector3::zero();
            for (int i = 0; i < 3; ++i) {
                // The ray runs along this pair of faces and never crosses them: it is either
                // between them all the way or misses the box. This also avoids dividing by zero.
                if (std::fabs(ld[i]) < 1e-9f) {
                    if (std::fabs(lo[i]) > s.half[i]) return false;
                    continue;
                }
                float t1 = (-s.half[i] - lo[i]) / ld[i];
                float t2 = (s.half[i] - lo[i]) / ld[i];
                if (t1 > t2) std::swap(t1, t2);
                // The box is entered when the last pair of faces is entered, and that face gives
                // the normal. From (-3, 0.5, 0) along +x with half sizes of 1, x gives 2 and 4, so
                // the hit is at 2 with normal (-1, 0, 0).
                if (t1 > tmin) {
                    tmin = t1;
                    n = Axis(i) * (ld[i] > 0.0f ? -1.0f : 1.0f);
                }
                tmax = std::min(tmax, t2);
                // The ray leaves one pair of faces before it enters another, so it passes the box
                // by.
                if (tmax < tmin) return false;
            }
            // With the start outside, a negative entry means the box lies behind the ray.
            if (tmin < 0.0f) return false;
            best = tmin;
            normal = s.rotation * n;
            break;
        }
        case Shape3D::Kind::Capsule: {
            float tc = 0.0f;
            // Both ends are tested as full spheres. Their inner halves need no exclusion, since a
            // ray from outside meets the capsule's surface before it reaches them.
            for (const Vector3& c : {s.p0, s.p1}) {
                if (SphereRay(c, s.radius, o, d, tc) && tc < best) {
                    best = tc;
                    normal = (o + d * tc - c).normalized();
                }
            }
            const Vector3 ab = s.p1 - s.p0;
            const float len = ab.magnitude();
            if (len > 1e-6f) {
                const Vector3 u = ab / len;
                // Dropping the part along the axis turns the side wall into a circle in a plane.
                // The shortened direction is no longer of unit length, so the quadratic keeps its
                // factor a.
                const Vector3 dp = d - u * Vector3::Dot(d, u);
                const Vector3 m = o - s.p0;
                const Vector3 mp = m - u * Vector3::Dot(m, u);
                const float a = Vector3::Dot(dp, dp);
                const float b = Vector3::Dot(mp, dp);
                const float c = Vector3::Dot(mp, mp) - s.radius * s.radius;
                const float disc = b * b - a * c;
                // A ray parallel to the axis leaves a at zero and can only meet the round ends.
                if (a > 1e-12f && disc >= 0.0f) {
                    const float tcyl = (-b - std::sqrt(disc)) / a;
                    const float along = Vector3::Dot(m + d * tcyl, u);
                    // The wall ends where the segment does. For ends (0,0,0) and (0,4,0), radius 1
                    // and a ray from (5,2,0) along -x: a = 1, b = -5, c = 24, so tcyl = 4 and
                    // along = 2, within the wall.
                    if (tcyl >= 0.0f && along >= 0.0f && along <= len && tcyl < best) {
                        best = tcyl;
                        normal = (mp + dp * tcyl).normalized();
                    }
                }
            }
            break;
        }
        case Shape3D::Kind::Mesh: {
            if (s.triangles == nullptr) return false;
            const std::vector<Vector3>& tris = *s.triangles;
            for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
                const Vector3 e1 = tris[i + 1] - tris[i], e2 = tris[i + 2] - tris[i];
                const Vector3 pv = Vector3::Cross(d, e2);
                const float det = Vector3::Dot(e1, pv);
                // A determinant near zero means the ray runs parallel to the triangle or the
                // triangle has no area.
                if (std::fabs(det) < 1e-12f) continue;
                const float inv = 1.0f / det;
                const Vector3 tv = o - tris[i];
                const float u = Vector3::Dot(tv, pv) * inv;
                if (u < 0.0f || u > 1.0f) continue;
                const Vector3 qv = Vector3::Cross(tv, e1);
                const float v = Vector3::Dot(d, qv) * inv;
                // u and v are the hit's weights for the second and third corner; outside 0 to 1,
                // or with a sum above 1, the ray crosses the plane beside the triangle.
                if (v < 0.0f || u + v > 1.0f) continue;
                const float tt = Vector3::Dot(e2, qv) * inv;
                if (tt >= 0.0f && tt < best) {
                    best = tt;
                    normal = Vector3::Cross(e1, e2).normalized();
                    // Triangles are hit from both sides, so the normal is turned to face the ray.
                    if (Vector3::Dot(normal, d) > 0.0f) normal = -normal;
                }
            }
            break;
        }
    }
    if (!(best <= maxDistance)) return false;
    t = best;
    return true;
}

// The normal points from the shape toward the sphere, and depth is how far to move the sphere
// along it to clear the surface found nearest.
bool SpherePenetration(const Shape3D& s, const Vector3& c, float r, Vector3& normal, float& depth) {
    switch (s.kind) {
        case Shape3D::Kind::Sphere:
            return SphereVsSphere(s.center, s.radius, c, r, normal, depth);
        case Shape3D::Kind::Capsule:
            return SphereVsSphere(ClosestOnSegment(s.p0, s.p1, c), s.radius, c, r, normal, depth);
        case Shape3D::Kind::Box: {
            const Vector3 l = ToLocal(s, c);
            Vector3 q = l;
            bool inside = true;
            for (int i = 0; i < 3; ++i) {
                if (std::fabs(l[i]) > s.half[i]) {
                    inside = false;
                    q[i] = std::clamp(l[i], -s.half[i], s.half[i]);
                }
            }
            if (!inside) {
                const Vector3 diff = l - q;
                const float dist = diff.magnitude();
                if (dist >= r) return false;
                normal = s.rotation * (diff / dist);
                depth = r - dist;
                return true;
            }
            int axis = 0;
            float least = std::numeric_limits<float>::infinity();
            for (int i = 0; i < 3; ++i) {
                // With the centre inside, the nearest face is the way out. Half sizes (2, 1, 3)
                // and a centre at (1.5, 0, 0) leave gaps of 0.5, 1 and 3, so the push is along +x
                // by r + 0.5.
                const float gap = s.half[i] - std::fabs(l[i]);
                if (gap < least) {
                    least = gap;
                    axis = i;
                }
            }
            normal = s.rotation * (Axis(axis) * (l[axis] >= 0.0f ? 1.0f : -1.0f));
            depth = r + least;
            return true;
        }
        case Shape3D::Kind::Mesh: {
            if (s.triangles == nullptr || s.triangles->empty()) return false;
            const std::vector<Vector3>& tris = *s.triangles;
            if (ShapeContains(s, c)) {
                const Vector3 centroid = MeshCentroid(tris);
                float least = std::numeric_limits<float>::infinity();
                for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
                    const Vector3 n = OutwardNormal(tris, i, centroid);
                    // The centre is behind each face plane, so the product is negative and its
                    // negation is the distance to that plane.
                    const float gap = -Vector3::Dot(n, c - tris[i]);
                    if (gap < least) {
                        least = gap;
                        normal = n;
                    }
                }
                depth = r + least;
                return true;
            }
            const Vector3 q = ShapeClosest(s, c);
            const Vector3 diff = c - q;
            const float dist = diff.magnitude();
            if (dist >= r) return false;
            // A centre lying on the surface gives no direction to divide out, so up is used.
            normal = dist > 1e-6f ? diff / dist : Vector3::up();
            depth = r - dist;
            return true;
        }
    }
    return false;
}

bool ShapesOverlap(const Shape3D& a, const Shape3D& b) {
    Vector3 n;
    float depth = 0.0f;
    // Spheres come first because one penetration query handles them against any kind; the later
    // branches can then assume neither shape is a sphere.
    if (a.kind == Shape3D::Kind::Sphere)
        return SpherePenetration(b, a.center, a.radius, n, depth) && depth > kTouch;
    if (b.kind == Shape3D::Kind::Sphere)
        return SpherePenetration(a, b.center, b.radius, n, depth) && depth > kTouch;
    if (a.kind == Shape3D::Kind::Capsule) return CapsuleOverlaps(a, b);
    if (b.kind == Shape3D::Kind::Capsule) return CapsuleOverlaps(b, a);
    if (a.kind == Shape3D::Kind::Box && b.kind == Shape3D::Kind::Box) return BoxesOverlap(a, b);
    // A mesh against a box or mesh: their boxes decide.
    const Bounds ba = ShapeBounds(a), bb = ShapeBounds(b);
    for (int i = 0; i < 3; ++i) {
        // A gap on one axis is enough to keep them apart. Centres 2 apart with extents of 1 each
        // only touch, and count as apart.
        if (std::fabs(ba.center()[i] - bb.center()[i]) >= ba.extents()[i] + bb.extents()[i] - kTouch)
            return false;
    }
    return true;
}

}  // namespace eng::detail
