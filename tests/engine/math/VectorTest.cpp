/*
 * Checks the float vectors of two, three and four components and their integer counterparts
 * against hand-worked values. The float tests pin tolerances and edge results: approximate
 * equality, zero results for degenerate directions, exact arrival at a target, and implicit
 * conversion between sizes. The integer tests pin exact equality, hashing, wrapping arithmetic and
 * saturating conversion from floats. The tests share no mutable state, so they can run in any
 * order. Float results that may carry rounding are compared with a tolerance, while EXPECT_EQ on a
 * float demands the exact value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <unordered_set>

#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"
#include "engine/math/Vector4.h"

namespace eng {
namespace {

// Passed to SmoothDamp as the maximum speed, where it means no limit.
constexpr float kInf = Mathf::Infinity;

// Compares each axis on its own with an absolute tolerance, so the result does not depend on the
// vector operator== that is itself under test. A NaN component fails, because no comparison with
// NaN holds.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tol = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// Two vectors are equal while their squared distance stays below about 1e-10. The rows bracket
// that limit from both sides: 9.8e-11 is equal, 1.13e-10 is not, and a distance of 1e-5 already
// falls outside. Near 1e6 adjacent floats are 0.0625 apart, so that row shows the threshold is
// absolute and does not grow with the coordinates.
TEST(Vector3, EqualityIsWithinASquaredDistanceThreshold) {
    struct Case {
        Vector3 a, b;
        bool equal;
    };
    const Case cases[] = {
        {{0, 0, 0}, {3e-6f, 0, 0}, true},
        {{0, 0, 0}, {1e-5f, 0, 0}, false},
        {{1, 2, 3}, {1, 2, 3}, true},
        {{0, 0, 0}, {5e-6f, 5e-6f, 5e-6f}, true},  // squared 7.5e-11
        {{0, 0, 0}, {7e-6f, 7e-6f, 0}, true},      // squared 9.8e-11
        {{0, 0, 0}, {8e-6f, 7e-6f, 0}, false},     // squared 1.13e-10
        {{1e6f, 0, 0}, {1e6f + 0.0625f, 0, 0}, false},
        {{-4, 0, 0}, {4, 0, 0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.b.x << " " << c.b.y;
        EXPECT_EQ(c.a != c.b, !c.equal) << c.b.x << " " << c.b.y;
        // The shorter and longer types must agree with Vector3 on each row. Vector2 drops z, so a
        // new row whose vectors differ enough only in z would need its own expectation here.
        EXPECT_EQ(Vector2(c.a) == Vector2(c.b), c.equal);
        EXPECT_EQ(Vector4(c.a) == Vector4(c.b), c.equal);
    }
}

// A vector no longer than 1e-5 has no usable direction and normalizes to zero instead of dividing
// by a tiny length. A length of 2e-5 is enough to give a unit vector.
TEST(Vector3, NormalizedIsZeroForTinyVectors) {
    struct Case {
        Vector3 in, expected;
    };
    const Case cases[] = {
        {{1e-6f, 0, 0}, {0, 0, 0}}, {{1e-5f, 0, 0}, {0, 0, 0}},  // exactly at the threshold
        {{2e-5f, 0, 0}, {1, 0, 0}}, {{3, 0, 4}, {0.6f, 0, 0.8f}}, {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        ExpectNear(c.in.normalized(), c.expected);
        // The in-place Normalize must give the same result as the copying normalized(), including
        // the zero result for short input.
        Vector3 v = c.in;
        v.Normalize();
        ExpectNear(v, c.expected);
    }
    EXPECT_EQ(Vector2(1e-6f, 0).normalized().x, 0.0f);
    EXPECT_NEAR(Vector2(0, -7).normalized().y, -1.0f, 1e-6f);
}

// The angle is in degrees from 0 to 180, whichever side the second vector lies on. A zero vector
// gives 0 rather than NaN, and so does the 1e-9 pair, although its vectors are perpendicular:
// their lengths are too small to divide by.
TEST(Vector3, AngleIsUnsignedAndZeroForZeroVectors) {
    struct Case {
        Vector3 a, b;
        float angle;
    };
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, 90},  {{1, 0, 0}, {-1, 0, 0}, 180},      {{1, 0, 0}, {1, 1, 0}, 45},
        {{1, 0, 0}, {0, 0, 0}, 0},   {{0, 0, 0}, {0, 0, 0}, 0},         {{2, 0, 0}, {5, 0, 0}, 0},
        {{1, 0, 0}, {0, -1, 0}, 90}, {{1e-9f, 0, 0}, {0, 1e-9f, 0}, 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(Vector3::Angle(c.a, c.b), c.angle, 1e-3f);
    EXPECT_EQ(Vector2::Angle({1, 0}, {0, 0}), 0.0f);
    EXPECT_NEAR(Vector2::Angle({1, 0}, {-1, 1}), 135.0f, 1e-4f);
}

// The sign comes from the cross product of the two directions, measured against the axis in 3D.
// Here x cross y is +z, so the axis (0, 0, 1) gives +90 and (0, 0, -1) gives -90. In 2D a
// counterclockwise turn is positive.
TEST(Vector3, SignedAngleFollowsTheCrossProduct) {
    EXPECT_NEAR(Vector2::SignedAngle({1, 0}, {0, 1}), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle({1, 0}, {0, -1}), -90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle({1, 0}, {-1, 0}), 180.0f, 1e-4f);  // collinear counts as positive
    EXPECT_NEAR(Vector3::SignedAngle({1, 0, 0}, {0, 1, 0}, {0, 0, 1}), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle({1, 0, 0}, {0, 1, 0}, {0, 0, -1}), -90.0f, 1e-4f);
}

TEST(Vector3, CrossFollowsTheStandardFormula) {
    ExpectNear(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
    ExpectNear(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right());
    // Worked by component: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6, 1*5 - 2*4 = -3.
    ExpectNear(Vector3::Cross({1, 2, 3}, {4, 5, 6}), {-3, 6, -3});
    EXPECT_EQ(Vector3::Dot({1, 2, 3}, {4, 5, 6}), 32.0f);
}

// (3, 0, 4) has length 5, so a limit of 2.5 halves it, while a limit of 10 leaves it alone. The
// zero vector must come back as zero, not as the NaN of 0 / 0.
TEST(Vector3, ClampMagnitudeOnlyShortens) {
    ExpectNear(Vector3::ClampMagnitude({3, 0, 4}, 2.5f), {1.5f, 0, 2});
    ExpectNear(Vector3::ClampMagnitude({3, 0, 4}, 10), {3, 0, 4});
    ExpectNear(Vector3::ClampMagnitude({0, 0, 0}, 1), {0, 0, 0});
    const Vector2 c = Vector2::ClampMagnitude({0, -10}, 1);
    EXPECT_NEAR(c.y, -1.0f, 1e-6f);
}

// The start is 1 unit from the target along x, so a step of 0.25 lands on 0.25 and a step of 5
// would pass it. In that case the target's own components are returned, which is why the
// comparisons are exact.
TEST(Vector3, MoveTowardsReachesTheTargetExactly) {
    const Vector3 target(1, 2, 3);
    EXPECT_EQ(Vector3::MoveTowards({0, 2, 3}, target, 0.25f).x, 0.25f);
    const Vector3 reached = Vector3::MoveTowards({0, 2, 3}, target, 5);
    EXPECT_EQ(reached.x, target.x);
    EXPECT_EQ(reached.y, target.y);
    EXPECT_EQ(reached.z, target.z);
    // No remaining distance: the target even with a zero or negative step, and never NaN.
    const Vector3 same = Vector3::MoveTowards(target, target, -1);
    EXPECT_EQ(same.x, 1.0f);
    const Vector2 v2 = Vector2::MoveTowards({0, 0}, {0, 10}, 4);
    EXPECT_EQ(v2.y, 4.0f);
}

// Lerp limits its factor to 0..1, so 2 gives b and -1 gives a. LerpUnclamped keeps going: at 2 it
// returns a + 2 * (b - a).
TEST(Vector3, LerpClampsAndLerpUnclampedExtrapolates) {
    const Vector3 a(0, 0, 0), b(10, -10, 2);
    ExpectNear(Vector3::Lerp(a, b, 2), b);
    ExpectNear(Vector3::Lerp(a, b, -1), a);
    ExpectNear(Vector3::Lerp(a, b, 0.5f), {5, -5, 1});
    ExpectNear(Vector3::LerpUnclamped(a, b, 2), {20, -20, 4});
    EXPECT_EQ(Vector2::Lerp({0, 0}, {4, 4}, 3).x, 4.0f);
}

TEST(Vector3, ProjectionsAndReflection) {
    // The direction need not have unit length: the dot product 8 divided by the squared length 4
    // gives 2, and 2 * (0, 2, 0) is (0, 4, 0).
    ExpectNear(Vector3::Project({3, 4, 5}, {0, 2, 0}), {0, 4, 0});
    ExpectNear(Vector3::Project({3, 4, 5}, {0, 0, 0}), {0, 0, 0});
    // The square of 1e-30 underflows to 0 in a float, so this direction has to be treated like the
    // zero vector above.
    ExpectNear(Vector3::Project({3, 4, 5}, {1e-30f, 0, 0}), {0, 0, 0});
    ExpectNear(Vector3::ProjectOnPlane({3, 4, 5}, {0, 2, 0}), {3, 0, 5});
    // With no plane normal there is nothing to remove, so the input comes back unchanged.
    ExpectNear(Vector3::ProjectOnPlane({3, 4, 5}, {0, 0, 0}), {3, 4, 5});
    ExpectNear(Vector3::Reflect({1, -1, 0}, {0, 1, 0}), {1, 1, 0});
    const Vector2 r = Vector2::Reflect({1, -1}, {0, 1});
    EXPECT_EQ(r.y, 1.0f);
    // Perpendicular turns a quarter counterclockwise, from +x to +y.
    const Vector2 p = Vector2::Perpendicular({1, 0});
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 1.0f);
}

TEST(Vector3, ComponentWiseHelpers) {
    ExpectNear(Vector3::Scale({1, 2, 3}, {2, 3, 4}), {2, 6, 12});
    ExpectNear(Vector3::Min({1, 5, -3}, {2, 3, -4}), {1, 3, -4});
    ExpectNear(Vector3::Max({1, 5, -3}, {2, 3, -4}), {2, 5, -3});
    // The product of two Vector2 values is per component, not a dot product.
    const Vector2 prod = Vector2(2, 3) * Vector2(4, 5);
    EXPECT_EQ(prod.x, 8.0f);
    EXPECT_EQ(prod.y, 15.0f);
    EXPECT_EQ(Vector3::Distance({1, 1, 1}, {1, 4, 5}), 5.0f);
    EXPECT_EQ(Vector2::Distance({0, 0}, {3, 4}), 5.0f);
    EXPECT_TRUE(std::isinf(Vector3::positiveInfinity().y));
    EXPECT_LT(Vector2::negativeInfinity().x, 0.0f);
}

// Step by step: (2, 3, 4), then (4, 6, 8), then (4, 6, 0), then (2, 3, 0).
TEST(Vector3, ArithmeticOperators) {
    Vector3 v(1, 2, 3);
    v += Vector3(1, 1, 1);
    v *= 2;
    v -= Vector3(0, 0, 8);
    v /= 2;
    ExpectNear(v, {2, 3, 0});
    ExpectNear(-v, {-2, -3, 0});
    ExpectNear(2.0f * v, v * 2.0f);
}

// The copy initializations compile only while these conversions stay implicit. Widening fills the
// new components with 0, including w. Narrowing just drops components: (7, 8, 9, 10) keeps z = 9
// and is not divided by w.
TEST(Vector3, ConversionsDropOrZeroTheMissingComponents) {
    const Vector2 v2(1, 2);
    const Vector3 v3 = v2;
    EXPECT_EQ(v3.z, 0.0f);
    const Vector2 back = Vector3(4, 5, 6);
    EXPECT_EQ(back.x, 4.0f);
    EXPECT_EQ(back.y, 5.0f);
    const Vector4 v4 = Vector3(1, 2, 3);
    EXPECT_EQ(v4.w, 0.0f);
    const Vector3 from4 = Vector4(7, 8, 9, 10);
    EXPECT_EQ(from4.z, 9.0f);
    const Vector2 from4to2 = Vector4(7, 8, 9, 10);
    EXPECT_EQ(from4to2.y, 8.0f);
    const Vector4 from2 = v2;
    EXPECT_EQ(from2.z, 0.0f);
}

TEST(Vector3, IndexingChecksBounds) {
    Vector3 v(1, 2, 3);
    v[2] = 7;
    EXPECT_EQ(v.z, 7.0f);
    // The cast selects the const overload of the index operator.
    EXPECT_EQ(static_cast<const Vector3&>(v)[1], 2.0f);
    EXPECT_THROW(v[3], std::out_of_range);
    EXPECT_THROW(v[-1], std::out_of_range);
    Vector2 w;
    EXPECT_THROW(w[2], std::out_of_range);
    Vector4 q;
    EXPECT_EQ(q[3], 0.0f);
    EXPECT_THROW(q[4], std::out_of_range);
    Vector2Int i;
    EXPECT_THROW(i[2], std::out_of_range);
    Vector3Int j;
    EXPECT_THROW(j[3], std::out_of_range);
}

TEST(Vector3, SmoothDampMatchesTheScalarFormulaOnEachAxis) {
    // Along one axis the vector form reduces to the scalar one.
    Vector3 v;
    // With 2 / smoothTime = 2 and a step of 0.1, the decay factor is 0.818947. The position is
    // then 10 + (-10 - 2) * 0.818947 = 0.172634 and the velocity 4 * 0.818947 = 3.275789.
    const Vector3 out = Vector3::SmoothDamp({0, 0, 0}, {0, 10, 0}, v, 1.0f, kInf, 0.1f);
    EXPECT_NEAR(out.y, 0.172634f, 1e-5f);
    EXPECT_NEAR(v.y, 3.275789f, 1e-5f);
    EXPECT_EQ(out.x, 0.0f);

    // The speed limit applies to the length of the change, not per axis.
    v = Vector3::zero();
    // The distance of 10 is cut to maxSpeed * smoothTime = 2, so position and velocity are both a
    // fifth of the unlimited values above. Limiting each axis to 2 would give a change of length
    // 2.83 instead.
    const Vector3 limited = Vector3::SmoothDamp({0, 0, 0}, {6, 8, 0}, v, 1.0f, 2.0f, 0.1f);
    EXPECT_NEAR(limited.magnitude(), 0.034527f, 1e-5f);
    EXPECT_NEAR(v.magnitude(), 0.655158f, 1e-5f);

    // Overshoot snaps to the target and stops.
    v = {0, 100, 0};
    const Vector3 snapped = Vector3::SmoothDamp({0, 9.99f, 0}, {0, 10, 0}, v, 1.0f, kInf, 0.1f);
    EXPECT_EQ(snapped.y, 10.0f);
    EXPECT_EQ(v.y, 0.0f);

    // No time: unchanged position and velocity.
    v = {1, 2, 3};
    // Smooth time and elapsed time are both 0 and the target equals the position, so a stray 0 / 0
    // would show up as NaN and fail the comparisons.
    const Vector3 still = Vector3::SmoothDamp({5, 5, 5}, {5, 5, 5}, v, 0.0f, kInf, 0.0f);
    EXPECT_EQ(still.x, 5.0f);
    EXPECT_EQ(v.z, 3.0f);
    Vector2 still2v(1, 1);
    EXPECT_EQ(Vector2::SmoothDamp({2, 2}, {2, 2}, still2v, 1.0f, kInf, 0.0f).x, 2.0f);
    EXPECT_EQ(still2v.y, 1.0f);

    Vector2 v2;
    // A negative smooth time is raised to a small positive floor. The expected numbers correspond
    // to 0.0001, which brings the value almost to the target within one step.
    const Vector2 out2 = Vector2::SmoothDamp({0, 0}, {10, 0}, v2, -1.0f, kInf, 0.1f);
    EXPECT_NEAR(out2.x, 9.999990f, 1e-5f);
    EXPECT_NEAR(v2.x, 0.212549f, 1e-5f);
}

TEST(Vector4, BasicOperations) {
    const Vector4 a(1, 2, 3, 4);
    EXPECT_EQ(Vector4::Dot(a, a), 30.0f);
    EXPECT_NEAR(a.normalized().magnitude(), 1.0f, 1e-6f);
    EXPECT_EQ(Vector4(1e-6f, 0, 0, 0).normalized().x, 0.0f);
    const Vector4 l = Vector4::Lerp(a, Vector4::zero(), 5);
    EXPECT_EQ(l.w, 0.0f);
    const Vector4 m = Vector4::MoveTowards(Vector4::zero(), {0, 0, 0, 10}, 3);
    EXPECT_EQ(m.w, 3.0f);
    const Vector4 p = Vector4::Project(a, {0, 0, 0, 2});
    EXPECT_EQ(p.w, 4.0f);
}

// Unlike the float vectors, neighbouring integer cells are never merged, which their use as set
// keys depends on.
TEST(VectorInt, EqualityIsExactAndHashable) {
    EXPECT_EQ(Vector2Int(1, 2), Vector2Int(1, 2));
    EXPECT_NE(Vector2Int(1, 2), Vector2Int(2, 1));
    EXPECT_NE(Vector3Int(1, 2, 3), Vector3Int(1, 2, 4));

    std::unordered_set<Vector2Int> cells2;
    std::unordered_set<Vector3Int> cells3;
    for (int x = -5; x <= 5; ++x) {
        for (int y = -5; y <= 5; ++y) {
            cells2.insert({x, y});
            cells3.insert({x, y, x - y});
        }
    }
    // 11 * 11 distinct cells must all survive. Hash collisions would not change this count, so the
    // hash itself is checked separately below.
    EXPECT_EQ(cells2.size(), 121u);
    EXPECT_EQ(cells3.size(), 121u);
    EXPECT_TRUE(cells2.count({-5, 5}));
    EXPECT_FALSE(cells2.count({6, 0}));
    // Swapped components must hash differently; a plain sum or xor of the components would make
    // these pairs collide.
    EXPECT_NE(std::hash<Vector2Int>{}({1, 2}), std::hash<Vector2Int>{}({2, 1}));
    EXPECT_NE(std::hash<Vector3Int>{}({1, 2, 3}), std::hash<Vector3Int>{}({3, 2, 1}));
}

// Signed overflow is undefined in C++, so these operators must wrap in a defined way, as two's
// complement does. For example 65536 * 65536 is 2^32, which wraps to 0, and the negative of the
// smallest int is itself.
TEST(VectorInt, ArithmeticWrapsInsteadOfOverflowing) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    EXPECT_EQ(Vector2Int(kMax, 0) + Vector2Int(1, 0), Vector2Int(kMin, 0));
    EXPECT_EQ(Vector3Int(kMin, 0, 0) - Vector3Int(1, 0, 0), Vector3Int(kMax, 0, 0));
    EXPECT_EQ(-Vector2Int(kMin, 3), Vector2Int(kMin, -3));
    EXPECT_EQ(Vector3Int(65536, 2, 3) * 65536, Vector3Int(0, 131072, 196608));
    // The true quotient does not fit an int, and a plain division can trap on some processors, so
    // this case must be handled apart.
    EXPECT_EQ(Vector2Int(kMin, 9) / -1, Vector2Int(kMin, -9));
    // Division truncates toward zero, so -7 / 2 is -3 and not -4.
    EXPECT_EQ(Vector2Int(7, -7) / 2, Vector2Int(3, -3));
    EXPECT_EQ(Vector2Int(3, 4).sqrMagnitude(), 25);
    // magnitude does not suffer from the wrapped square.
    EXPECT_NEAR(Vector2Int(kMax, 0).magnitude(), 2147483647.0f, 1.0f);
    // The difference of the two ends does not fit an int, so it has to be taken in a wider type
    // before squaring.
    EXPECT_NEAR(Vector3Int::Distance({kMin, 0, 0}, {kMax, 0, 0}), 4294967295.0f, 1.0f);
    EXPECT_EQ(Vector3Int::Distance({1, 2, 3}, {1, 5, 7}), 5.0f);
}

// Rounding sends halves to the even neighbour: 1.5 and 2.5 both become 2, and -1.5 becomes -2.
// Values beyond the int range saturate at its ends, and NaN becomes 0, where a bare cast would be
// undefined.
TEST(VectorInt, RoundingFromFloatVectors) {
    struct Case {
        Vector3 in;
        Vector3Int floor, ceil, round;
    };
    const Case cases[] = {
        {{1.5f, -1.5f, 2.5f}, {1, -2, 2}, {2, -1, 3}, {2, -2, 2}},
        {{0.0f, -0.2f, 0.7f}, {0, -1, 0}, {0, 0, 1}, {0, 0, 1}},
        {{1e20f, -1e20f, std::numeric_limits<float>::quiet_NaN()},
         {std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 0},
         {std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 0},
         {std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Vector3Int::FloorToInt(c.in), c.floor);
        EXPECT_EQ(Vector3Int::CeilToInt(c.in), c.ceil);
        EXPECT_EQ(Vector3Int::RoundToInt(c.in), c.round);
        const Vector2 in2 = c.in;
        EXPECT_EQ(Vector2Int::FloorToInt(in2), static_cast<Vector2Int>(c.floor));
        EXPECT_EQ(Vector2Int::RoundToInt(in2), static_cast<Vector2Int>(c.round));
    }
}

TEST(VectorInt, ConversionsAndHelpers) {
    const Vector2 f = Vector2Int(3, -4);
    EXPECT_EQ(f.y, -4.0f);
    const Vector3 g = Vector3Int(1, 2, 3);
    EXPECT_EQ(g.z, 3.0f);
    const Vector3Int widened = Vector2Int(5, 6);
    EXPECT_EQ(widened, Vector3Int(5, 6, 0));
    EXPECT_EQ(Vector2Int::Min({1, 5}, {2, 3}), Vector2Int(1, 3));
    EXPECT_EQ(Vector3Int::Max({1, 5, 0}, {2, 3, -1}), Vector3Int(2, 5, 0));
    Vector3Int c(10, -10, 5);
    // Each component is limited separately: 10 falls to 4, -10 rises to 0 and 5 falls to 4.
    c.Clamp({0, 0, 0}, {4, 4, 4});
    EXPECT_EQ(c, Vector3Int(4, 0, 4));
    EXPECT_EQ(Vector3Int::up() + Vector3Int::forward(), Vector3Int(0, 1, 1));
}

}  // namespace
}  // namespace eng
