/*
 * Checks the geometric types against hand-computed values: rays, planes, float and integer
 * rectangles and boxes, and the frustum planes taken from a projection matrix. Boundary rules
 * differ between the types and are fixed here: Rect, RectInt and BoundsInt leave out their max
 * edge, whereas Bounds includes it and counts touching as intersecting. The frustum tests build on
 * the earlier ones, since they feed Plane and Bounds values to GeometryUtility. Vectors are
 * compared through ExpectNear; tests that modify one object step by step depend on the order of
 * their statements.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/BoundsInt.h"
#include "engine/math/GeometryUtility.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
#include "engine/math/Ray2D.h"
#include "engine/math/Rect.h"
#include "engine/math/RectInt.h"

namespace eng {
namespace {

// The tolerance is absolute and applies to each component on its own.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tol = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

TEST(Ray, DirectionIsNormalised) {
    Ray ray({1, 2, 3}, {0, 0, 5});
    ExpectNear(ray.direction(), {0, 0, 1});
    // Because the direction has unit length, the parameter is a distance: 2 units from z = 3 gives
    // 5, although the direction passed in was 5 long.
    ExpectNear(ray.GetPoint(2), {1, 2, 5});
    ray.SetDirection({3, 4, 0});
    ExpectNear(ray.direction(), {0.6f, 0.8f, 0});
    const Ray2D ray2({1, 1}, {-10, 0});
    EXPECT_EQ(ray2.direction().x, -1.0f);
    EXPECT_EQ(ray2.GetPoint(3).x, -2.0f);
}

TEST(Plane, ConstructionAndDistances) {
    // The normal is normalised first, then distance = -dot(normal, point) = -3. A signed distance
    // is dot(normal, p) + distance, so y = 5 gives 5 - 3 = 2.
    const Plane p({0, 2, 0}, Vector3(0, 3, 0));
    ExpectNear(p.normal, {0, 1, 0});
    EXPECT_FLOAT_EQ(p.distance, -3.0f);
    EXPECT_FLOAT_EQ(p.GetDistanceToPoint({5, 5, 5}), 2.0f);
    EXPECT_TRUE(p.GetSide({0, 4, 0}));
    EXPECT_FALSE(p.GetSide({0, 3, 0}));  // on the plane is not the positive side
    ExpectNear(p.ClosestPointOnPlane({5, 5, 5}), {5, 3, 5});
    EXPECT_TRUE(p.SameSide({0, 10, 0}, {9, 4, -2}));
    // A point on the plane is grouped with the negative side, in line with GetSide.
    EXPECT_TRUE(p.SameSide({0, 3, 0}, {0, -1, 0}));
    EXPECT_FALSE(p.SameSide({0, 10, 0}, {0, 1, 0}));

    // Here the second argument is stored as the distance and is not rescaled with the normal: at z
    // = -2 the result is -2 + 2 = 0.
    const Plane byDistance({0, 0, 4}, 2.0f);
    ExpectNear(byDistance.normal, {0, 0, 1});
    EXPECT_FLOAT_EQ(byDistance.GetDistanceToPoint({0, 0, -2}), 0.0f);

    Plane flipped = p;
    // Flip has to negate the distance along with the normal. The plane then stays in place and
    // only the signs of its distances change.
    flipped.Flip();
    ExpectNear(flipped.normal, {0, -1, 0});
    EXPECT_FLOAT_EQ(flipped.GetDistanceToPoint({5, 5, 5}), -2.0f);
}

TEST(Plane, ThreePointsUseLeftHandedWinding) {
    // Seen from -z (the default viewing direction), origin -> up -> right is clockwise and the
    // normal faces the viewer.
    const Plane p(Vector3(0, 0, 0), Vector3(0, 1, 0), Vector3(1, 0, 0));
    // The normal is cross(b - a, c - a): (0, 1, 0) x (1, 0, 0) = (0, 0, -1). Swapping two points
    // turns it round.
    ExpectNear(p.normal, {0, 0, -1});
    EXPECT_FLOAT_EQ(p.distance, 0.0f);
    // Right then up is the opposite winding, so the normal is +z and the distance is -dot(normal,
    // a) = -5.
    const Plane q(Vector3(0, 0, 5), Vector3(1, 0, 5), Vector3(0, 1, 5));
    ExpectNear(q.normal, {0, 0, 1});
    EXPECT_FLOAT_EQ(q.distance, -5.0f);
}

TEST(Plane, Raycast) {
    const Plane ground(Vector3::up(), Vector3(0, 3, 0));
    struct Case {
        Ray ray;
        bool hit;
        float enter;
    };
    // The distance along the ray is -(signed distance of the origin) / dot(normal, direction). The
    // slanted ray starts 7 above the plane and descends 1/sqrt(2) per unit, hence 7 * sqrt(2). A
    // plane behind the origin is a miss, yet its negative distance is still reported. Hits count
    // from either side.
    const Case cases[] = {
        {Ray({0, 10, 0}, {0, -1, 0}), true, 7.0f},  {Ray({0, 10, 0}, {0, -1, 1}), true, 7.0f * 1.41421356f},
        {Ray({0, 10, 0}, {1, 0, 0}), false, 0.0f},   // parallel
        {Ray({0, 10, 0}, {0, 1, 0}), false, -7.0f},  // plane behind the origin
        {Ray({0, 0, 0}, {0, 1, 0}), true, 3.0f},     // from below
    };
    for (const Case& c : cases) {
        // The odd start value shows that enter is written on a miss too, as 0 for a parallel ray.
        float enter = 123.0f;
        EXPECT_EQ(ground.Raycast(c.ray, enter), c.hit);
        EXPECT_NEAR(enter, c.enter, 1e-4f);
    }
}

TEST(Rect, EdgeSettersKeepTheOppositeEdge) {
    // Each step starts from the rect the previous one left behind. Moving one edge changes the
    // size so that the opposite edge stays put: x min 0 to 1 shrinks the width from 2 to 1.
    Rect r(0, 0, 2, 2);
    r.SetXMin(1);
    EXPECT_EQ(r, Rect(1, 0, 1, 2));
    r.SetYMax(5);
    EXPECT_EQ(r, Rect(1, 0, 1, 5));
    r.SetYMin(-1);
    EXPECT_EQ(r, Rect(1, -1, 1, 6));
    r.SetXMax(4);
    EXPECT_EQ(r, Rect(1, -1, 3, 6));
    r.SetMin({0, 0});
    EXPECT_EQ(r, Rect(0, 0, 4, 5));
    // Unlike the edge setters, this keeps the size and moves the position to the centre minus half
    // of it: -4 / 2 and -5 / 2.
    r.SetCenter({0, 0});
    EXPECT_EQ(r, Rect(-2, -2.5f, 4, 5));
    EXPECT_EQ(r.center().y, 0.0f);
    // The arguments are two corners, so the size is 4 - 1 by 6 - 2.
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 6), Rect(1, 2, 3, 4));
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 6).max().y, 6.0f);
}

// With a half-open range, a point on the edge shared by two adjacent rects belongs to just one of
// them.
TEST(Rect, ContainsIncludesMinAndExcludesMax) {
    const Rect r(0, 0, 2, 2);
    struct Case {
        Vector2 p;
        bool inside;
    };
    const Case cases[] = {
        {{0, 0}, true},  {{1, 1}, true},       {{1.999f, 1.999f}, true}, {{2, 1}, false},
        {{1, 2}, false}, {{-0.01f, 1}, false}, {{2, 2}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(r.Contains(c.p), c.inside) << c.p.x << "," << c.p.y;
    EXPECT_TRUE(r.Contains(Vector3(1, 1, 99)));  // z is ignored
}

TEST(Rect, ContainsWithInverseHandlesNegativeSizes) {
    const Rect inverted(2, 2, -2, -2);  // spans (0, 0)..(2, 2) the other way round
    // Read as stored, x would have to be at least 2 and below 0, which no point satisfies.
    EXPECT_FALSE(inverted.Contains({1, 1}));
    EXPECT_TRUE(inverted.Contains({1, 1}, true));
    EXPECT_TRUE(inverted.Contains({2, 2}, true));  // x's own edge is included
    // Inversion also swaps which end is open: the range is (0, 2], so the corner at the origin is
    // now the excluded one.
    EXPECT_FALSE(inverted.Contains({0, 0}, true));
    EXPECT_TRUE(Rect(0, 0, 2, 2).Contains({0, 0}, true));
}

// Sharing an edge or a corner is not overlap, as with the rect from (-1, -1) to (0, 0).
TEST(Rect, OverlapsIsStrict) {
    const Rect a(0, 0, 2, 2);
    struct Case {
        Rect b;
        bool overlaps;
    };
    const Case cases[] = {
        {{1, 1, 2, 2}, true},       {{2, 0, 2, 2}, false},    {{0, 2, 2, 2}, false}, {{-1, -1, 1, 1}, false},
        {{0.5f, 0.5f, 1, 1}, true}, {{-5, -5, 20, 20}, true}, {{3, 3, 1, 1}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(a.Overlaps(c.b), c.overlaps) << c.b.x << "," << c.b.y;
        // The relation must hold both ways round, so each row is also tested with the operands
        // swapped.
        EXPECT_EQ(c.b.Overlaps(a), c.overlaps);
    }
    const Rect inverted(3, 3, -2, -2);  // (1, 1)..(3, 3)
    // Without the flag this rect starts at 3, past the right edge of a at 2. Ordering its edges
    // first reveals the shared area from 1 to 2.
    EXPECT_FALSE(a.Overlaps(inverted));
    EXPECT_TRUE(a.Overlaps(inverted, true));
}

TEST(Rect, NormalizedCoordinates) {
    const Rect r(10, 20, 4, 8);
    // Position plus fraction times size: 10 + 0.25 * 4 = 11 and 20 + 0.5 * 8 = 24.
    const Vector2 p = Rect::NormalizedToPoint(r, {0.25f, 0.5f});
    EXPECT_EQ(p.x, 11.0f);
    EXPECT_EQ(p.y, 24.0f);
    // Fractions are clamped to 0..1, so 2 gives the right edge. The inverse clamps as well: (100 -
    // 20) / 8 = 10 becomes 1.
    EXPECT_EQ(Rect::NormalizedToPoint(r, {2, -1}).x, 14.0f);
    const Vector2 n = Rect::PointToNormalized(r, {13, 100});
    EXPECT_EQ(n.x, 0.75f);
    EXPECT_EQ(n.y, 1.0f);
}

TEST(RectInt, ContainsAndOverlapsUseOrderedEdges) {
    const RectInt r(0, 0, 3, 2);
    EXPECT_TRUE(r.Contains({0, 0}));
    EXPECT_TRUE(r.Contains({2, 1}));
    EXPECT_FALSE(r.Contains({3, 1}));
    EXPECT_FALSE(r.Contains({1, 2}));
    EXPECT_TRUE(r.Overlaps({2, 1, 5, 5}));
    EXPECT_FALSE(r.Overlaps({3, 0, 1, 1}));

    // RectInt orders its edges by itself, so a negative size needs no flag, unlike Rect. The
    // stored corner (3, 2) becomes the max and is therefore outside.
    const RectInt negative(3, 2, -3, -2);
    EXPECT_EQ(negative.min(), Vector2Int(0, 0));
    EXPECT_EQ(negative.max(), Vector2Int(3, 2));
    EXPECT_TRUE(negative.Contains({0, 0}));
    EXPECT_FALSE(negative.Contains({3, 2}));

    RectInt e(0, 0, 4, 4);
    e.SetXMin(1);
    EXPECT_EQ(e, RectInt(1, 0, 3, 4));
    e.SetYMax(10);
    EXPECT_EQ(e, RectInt(1, 0, 3, 10));
    EXPECT_EQ(e.center().y, 5.0f);
}

TEST(Bounds, EncapsulateGrowsFromTheDefaultBox) {
    // A default Bounds is a zero-size box at the origin, not an empty set, so the origin stays
    // inside after growing. To enclose only given points, start from the first of them.
    Bounds b;
    ExpectNear(b.size(), {0, 0, 0});
    b.Encapsulate(Vector3(2, -1, 0));
    ExpectNear(b.min(), {0, -1, 0});
    ExpectNear(b.max(), {2, 0, 0});
    ExpectNear(b.center(), {1, -0.5f, 0});

    // The constructor takes centre and full size, so this box spans (-1, -1, 4) to (1, 1, 6), and
    // the union takes the lower min and the higher max per axis.
    b.Encapsulate(Bounds({0, 0, 5}, {2, 2, 2}));
    ExpectNear(b.min(), {-1, -1, 0});
    ExpectNear(b.max(), {2, 1, 6});
    b.Encapsulate(Vector3(1, 0, 1));  // already inside: no change
    ExpectNear(b.min(), {-1, -1, 0});
    ExpectNear(b.max(), {2, 1, 6});
}

TEST(Bounds, ExpandAndSetters) {
    Bounds b({0, 0, 0}, {2, 2, 2});
    // Expand adds to the full size, half on each side, so the centre stays. A negative amount
    // shrinks that axis.
    b.Expand(1.0f);
    ExpectNear(b.size(), {3, 3, 3});
    b.Expand(Vector3(1, 0, -1));
    ExpectNear(b.size(), {4, 3, 2});
    ExpectNear(b.center(), {0, 0, 0});

    // SetMin and SetMax hold the opposite corner and so move the centre, whereas SetSize and
    // SetExtents resize around it.
    b.SetMin({-1, -1, -1});
    ExpectNear(b.max(), {2, 1.5f, 1});
    b.SetMax({3, 3, 3});
    ExpectNear(b.min(), {-1, -1, -1});
    b.SetSize({2, 2, 2});
    ExpectNear(b.extents(), {1, 1, 1});
    b.SetExtents({0.5f, 0.5f, 0.5f});
    b.SetCenter({10, 0, 0});
    ExpectNear(b.min(), {9.5f, -0.5f, -0.5f});
}

TEST(Bounds, ContainsIsInclusiveAndClosestPointClamps) {
    const Bounds b({0, 0, 0}, {2, 4, 6});
    struct Case {
        Vector3 p;
        bool inside;
        Vector3 closest;
        float sqrDistance;
    };
    // The half sizes are 1, 2 and 3. For (4, 6, 0) the closest point is 3 and 4 away on x and y,
    // so the squared distance is 9 + 16 = 25. Inside points are their own closest point.
    const Case cases[] = {
        {{0, 0, 0}, true, {0, 0, 0}, 0},       {{1, 2, 3}, true, {1, 2, 3}, 0},
        {{-1, -2, -3}, true, {-1, -2, -3}, 0}, {{1.01f, 0, 0}, false, {1, 0, 0}, 0.0001f},
        {{4, 6, 0}, false, {1, 2, 0}, 25},     {{0, 0, -10}, false, {0, 0, -3}, 49},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(b.Contains(c.p), c.inside) << c.p.x << "," << c.p.y << "," << c.p.z;
        ExpectNear(b.ClosestPoint(c.p), c.closest);
        EXPECT_NEAR(b.SqrDistance(c.p), c.sqrDistance, 1e-4f);
    }
}

TEST(Bounds, IntersectsCountsTouching) {
    const Bounds a({0, 0, 0}, {2, 2, 2});
    // The right face of a is at x = 1 and the other box begins at 2 - 1 = 1. Moving that box by
    // 0.01 opens a gap.
    EXPECT_TRUE(a.Intersects(Bounds({2, 0, 0}, {2, 2, 2})));  // faces touch
    EXPECT_TRUE(a.Intersects(Bounds({0.5f, 0.5f, 0.5f}, {0.1f, 0.1f, 0.1f})));
    EXPECT_FALSE(a.Intersects(Bounds({2.01f, 0, 0}, {2, 2, 2})));
    EXPECT_FALSE(a.Intersects(Bounds({0, 0, 5}, {2, 2, 2})));
}

TEST(Bounds, IntersectRay) {
    const Bounds b({0, 0, 10}, {2, 2, 2});
    struct Case {
        Ray ray;
        bool hit;
        float distance;
    };
    // The distance is where the ray has entered the ranges of all three axes, or 0 when it starts
    // inside. The diagonal ray must travel 2 along each axis to reach the corner (1, 1, 9), which
    // is 2 * sqrt(3) = 3.4641, and grazing that corner is a hit.
    const Case cases[] = {
        {Ray({0, 0, 0}, {0, 0, 1}), true, 9.0f},
        {Ray({0, 0, 0}, {0, 0, -1}), false, 0.0f},  // box behind
        {Ray({0, 0, 10}, {1, 0, 0}), true, 0.0f},   // starts inside
        {Ray({5, 0, 10}, {-1, 0, 0}), true, 4.0f},
        {Ray({0, 5, 0}, {0, 0, 1}), false, 0.0f},  // parallel, outside the y slab
        {Ray({0, 1, 0}, {0, 0, 1}), true, 9.0f},   // parallel, on the slab's face
        {Ray({3, 3, 7}, {-1, -1, 1}), true, 3.4641016f},
        {Ray({3, 0, 0}, {0, 0, 1}), false, 0.0f},
    };
    for (const Case& c : cases) {
        // Starting at -1 proves that a miss writes 0.
        float distance = -1.0f;
        EXPECT_EQ(b.IntersectRay(c.ray, distance), c.hit);
        EXPECT_NEAR(distance, c.distance, 1e-4f);
        EXPECT_EQ(b.IntersectRay(c.ray), c.hit);
    }
}

TEST(BoundsInt, ContainsExcludesMax) {
    const BoundsInt b({0, 0, 0}, {2, 3, 4});
    EXPECT_TRUE(b.Contains({0, 0, 0}));
    EXPECT_TRUE(b.Contains({1, 2, 3}));
    EXPECT_FALSE(b.Contains({2, 0, 0}));
    EXPECT_FALSE(b.Contains({0, 3, 0}));
    EXPECT_FALSE(b.Contains({0, 0, -1}));
    // The centre is a float vector, since an odd size such as 3 has its middle at 1.5.
    ExpectNear(b.center(), {1, 1.5f, 2});
    EXPECT_EQ(b.max(), Vector3Int(2, 3, 4));

    // The position (2, 2, 2) ends up as the max corner after ordering, so it is excluded.
    const BoundsInt negative({2, 2, 2}, {-2, -2, -2});
    EXPECT_EQ(negative.min(), Vector3Int(0, 0, 0));
    EXPECT_TRUE(negative.Contains({0, 1, 1}));
    EXPECT_FALSE(negative.Contains({2, 2, 2}));

    BoundsInt s;
    s.SetMinMax({1, 1, 1}, {4, 5, 6});
    EXPECT_EQ(s.size(), Vector3Int(3, 4, 5));
}

// Supplies a 60 degree, square frustum from z = 1 to z = 100. GoogleTest builds a fresh fixture
// for each test.
class PerspectiveFrustum : public ::testing::Test {
protected:
    // Camera at the origin looking along +z of the left-handed world: flip z into view space.
    const Matrix4x4 worldToClip = Matrix4x4::Perspective(60, 1, 1, 100) * Matrix4x4::Scale({1, 1, -1});
    // Members initialise in declaration order, so worldToClip must stay declared above the planes.
    const std::array<Plane, 6> planes = GeometryUtility::CalculateFrustumPlanes(worldToClip);
};

// The order is left, right, bottom, top, near, far, and callers may pick a plane by index. Normals
// point inwards, so a point inside has a positive distance to all six.
TEST_F(PerspectiveFrustum, PlanesAreUnitAndFaceInwardsInOrder) {
    for (const Plane& p : planes) {
        EXPECT_NEAR(p.normal.magnitude(), 1.0f, 1e-6f);
        EXPECT_GT(p.GetDistanceToPoint({0, 0, 10}), 0.0f);
    }
    EXPECT_GT(planes[0].normal.x, 0.0f);  // left
    EXPECT_LT(planes[1].normal.x, 0.0f);  // right
    EXPECT_GT(planes[2].normal.y, 0.0f);  // bottom
    EXPECT_LT(planes[3].normal.y, 0.0f);  // top
    ExpectNear(planes[4].normal, {0, 0, 1});
    ExpectNear(planes[5].normal, {0, 0, -1});
    EXPECT_NEAR(planes[4].GetDistanceToPoint({0, 0, 1}), 0.0f, 1e-4f);
    EXPECT_NEAR(planes[5].GetDistanceToPoint({0, 0, 100}), 0.0f, 1e-3f);
    // The left plane passes through the edge of the 60 degree cone.
    const float halfWidth = 10.0f * std::tan(30.0f * Mathf::Deg2Rad);
    // At z = 10 the half width is 10 * tan(30) = 5.77, and a point there must lie on the plane.
    EXPECT_NEAR(planes[0].GetDistanceToPoint({-halfWidth, 0, 10}), 0.0f, 1e-4f);

    std::array<Plane, 6> out;
    // The overload that fills a caller's array has to agree with the one that returns it.
    GeometryUtility::CalculateFrustumPlanes(worldToClip, out);
    for (int i = 0; i < 6; ++i) ExpectNear(out[i].normal, planes[i].normal);
}

TEST_F(PerspectiveFrustum, TestPlanesAABB) {
    const float edge = 10.0f * std::tan(30.0f * Mathf::Deg2Rad);  // half width at z = 10
    struct Case {
        const char* name;
        Bounds box;
        bool visible;
    };
    // A box is rejected only when it lies wholly behind one plane. The box just left of the
    // frustum has its right face at -6.27, beyond the half width of 6.06 even at its far side, z =
    // 10.5. The box containing the frustum has no corner inside it, so testing corners for being
    // inside would lose it.
    const Case cases[] = {
        {"inside", Bounds({0, 0, 10}, {1, 1, 1}), true},
        {"behind", Bounds({0, 0, -10}, {1, 1, 1}), false},
        {"beyond far", Bounds({0, 0, 200}, {1, 1, 1}), false},
        {"off to the side", Bounds({50, 0, 10}, {1, 1, 1}), false},
        {"straddles near", Bounds({0, 0, 1}, {1, 1, 1}), true},
        {"straddles far", Bounds({0, 0, 100}, {4, 4, 4}), true},
        {"straddles left", Bounds({-edge, 0, 10}, {1, 1, 1}), true},
        {"just left of the frustum", Bounds({-edge - 1.0f, 0, 10}, {1, 1, 1}), false},
        {"contains the frustum", Bounds({0, 0, 50}, {1000, 1000, 1000}), true},
        {"surrounds the camera", Bounds({0, 0, 0}, {3, 3, 3}), true},
        {"degenerate point inside", Bounds({0, 0, 10}, {0, 0, 0}), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GeometryUtility::TestPlanesAABB(planes, c.box), c.visible) << c.name;

    // Index 4 is the near plane. Without the side planes nothing rejects x = 500, and with no
    // planes at all every box passes.
    const std::vector<Plane> onlyNear(planes.begin() + 4, planes.begin() + 5);
    EXPECT_TRUE(GeometryUtility::TestPlanesAABB(onlyNear, Bounds({500, 0, 10}, {1, 1, 1})));
    EXPECT_TRUE(GeometryUtility::TestPlanesAABB({}, Bounds()));
}

TEST(OrthographicFrustum, PlanesAreTheBoxFaces) {
    const Matrix4x4 worldToClip = Matrix4x4::Ortho(-2, 2, -1, 1, 0.5f, 10) * Matrix4x4::Scale({1, 1, -1});
    const auto planes = GeometryUtility::CalculateFrustumPlanes(worldToClip);
    // Each distance is the offset of a face along its inward normal: the left face x = -2 gives x
    // + 2 and the near face z = 0.5 gives z - 0.5.
    ExpectNear(planes[0].normal, {1, 0, 0});
    EXPECT_NEAR(planes[0].distance, 2.0f, 1e-5f);
    ExpectNear(planes[3].normal, {0, -1, 0});
    EXPECT_NEAR(planes[3].distance, 1.0f, 1e-5f);
    EXPECT_NEAR(planes[4].distance, -0.5f, 1e-5f);
    EXPECT_NEAR(planes[5].distance, 10.0f, 1e-5f);
    EXPECT_TRUE(GeometryUtility::TestPlanesAABB(planes, Bounds({1.9f, 0, 5}, {0.1f, 0.1f, 0.1f})));
    // This box begins at 2.2 - 0.1 = 2.1, past the right face at 2.
    EXPECT_FALSE(GeometryUtility::TestPlanesAABB(planes, Bounds({2.2f, 0, 5}, {0.2f, 0.2f, 0.2f})));
}

}  // namespace
}  // namespace eng
