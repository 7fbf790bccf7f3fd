/*
 * Fixes the conventions of the quaternion type: handedness, Euler order, the range of angles read
 * back, sign handling and the results for degenerate input. Quaternions are built from angles,
 * axes or directions, then judged mainly by how they turn vectors, since q and -q describe one
 * rotation but do not compare equal. Where the sign may differ, SameRotation accepts both.
 * Identity is the expected fallback for input without a direction, such as a zero axis.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace eng {
namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float tol = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// q and -q are the same rotation.
bool SameRotation(const Quaternion& a, const Quaternion& b) {
    // Equality alone is not enough, because operator== tells q from -q.
    return a == b || a == Quaternion(-b.x, -b.y, -b.z, -b.w);
}

TEST(Quaternion, RotatesInTheLeftHandedFrame) {
    struct Case {
        Vector3 euler, in, out;
    };
    // The second row depends on the order of the turns: pitching about x leaves (1, 0, 0) alone,
    // then the yaw takes it to (0, 0, -1). Yaw first would end at (0, 1, 0).
    const Case cases[] = {
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},  {{90, 90, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},   // turning right about up: forward goes right
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},  // pitching down about right: forward goes down
        {{0, 0, 0}, {1, 2, 3}, {1, 2, 3}},   {{0, 180, 0}, {1, 0, 1}, {-1, 0, -1}},
    };
    for (const Case& c : cases) {
        ExpectNear(Quaternion::Euler(c.euler) * c.in, c.out);
    }
    EXPECT_EQ(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up());
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
    const Quaternion qx = Quaternion::Euler(30, 0, 0);
    const Quaternion qy = Quaternion::Euler(0, 50, 0);
    const Quaternion qz = Quaternion::Euler(0, 0, 70);
    // The rightmost factor acts first, so qz is applied before qx and qy.
    EXPECT_TRUE(Quaternion::Euler(30, 50, 70) == qy * qx * qz);
    EXPECT_FALSE(Quaternion::Euler(30, 50, 70) == qx * qy * qz);
    const Vector3 v(0.3f, -1.2f, 2.0f);
    ExpectNear(Quaternion::Euler(30, 50, 70) * v, qy * (qx * (qz * v)));
}

TEST(Quaternion, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        Vector3 in, out;
    };
    // Angles wrap by whole turns: -90 reads back as 270, and 725 - 720 gives 5.
    const Case cases[] = {
        {{0, -90, 0}, {0, 270, 0}}, {{10, 20, 30}, {10, 20, 30}}, {{-10, -20, -30}, {350, 340, 330}},
        {{0, 0, 0}, {0, 0, 0}},     {{45, 0, 0}, {45, 0, 0}},     {{0, 360, 0}, {0, 0, 0}},
        {{0, 725, 0}, {0, 5, 0}},   {{89, 10, 0}, {89, 10, 0}},
    };
    for (const Case& c : cases) {
        const Vector3 e = Quaternion::Euler(c.in).eulerAngles();
        // The comparison does not wrap, so 359.999 would fail where 0 is expected.
        ExpectNear(e, c.out, 2e-3f);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            // 360 itself is excluded. Adding 360 to a tiny negative angle rounds to exactly 360 in
            // float, so wrapping once is not sufficient by itself.
            EXPECT_LT(e[i], 360.0f);
        }
    }
}

TEST(Quaternion, EulerRoundTripsIncludingThePoles) {
    // The angles themselves need not come back. At x = 90 or -90, y and z turn about the same axis
    // and cannot be told apart, and beyond the poles another triple fits: (135, 0, 0) is the same
    // rotation as (45, 180, 180). The test therefore compares rotations.
    const float xs[] = {-90, -89.9f, -60, -1, 0, 0.5f, 45, 89.99f, 90, 135, 180, 270};
    const float ys[] = {0, 15, -170, 90, 359};
    const float zs[] = {0, 33, -120, 180};
    for (float x : xs) {
        for (float y : ys) {
            for (float z : zs) {
                const Quaternion q = Quaternion::Euler(x, y, z);
                const Vector3 e = q.eulerAngles();
                EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q))
                    << x << "," << y << "," << z << " -> " << e.x << "," << e.y << "," << e.z;
                for (int i = 0; i < 3; ++i) {
                    EXPECT_GE(e[i], 0.0f);
                    EXPECT_LT(e[i], 360.0f);
                }
            }
        }
    }
}

TEST(Quaternion, EulerAnglesOfNonUnitQuaternions) {
    const Quaternion q = Quaternion::Euler(20, 40, 60);
    // Scaling by 3 multiplies products of two components by 9, so the angle formulas have to allow
    // for the length.
    const Quaternion scaled(q.x * 3, q.y * 3, q.z * 3, q.w * 3);
    ExpectNear(scaled.eulerAngles(), {20, 40, 60}, 2e-3f);
    ExpectNear(Quaternion().eulerAngles(), {0, 0, 0});
}

TEST(Quaternion, AngleAxisAndBack) {
    struct Case {
        float angle;
        Vector3 axis;
    };
    // The 270 degree case has w = cos(135 degrees), a negative value. Flipping the sign to make w
    // positive would read back as 90 degrees about the opposite axis.
    const Case cases[] = {{90, {0, 1, 0}}, {30, {1, 1, 0}}, {179, {0, 0, -1}}, {270, {1, 0, 0}}};
    for (const Case& c : cases) {
        const Quaternion q = Quaternion::AngleAxis(c.angle, c.axis * 3.0f);  // axis need not be unit
        float angle = 0;
        Vector3 axis;
        q.ToAngleAxis(angle, axis);
        EXPECT_NEAR(angle, c.angle, 1e-3f);
        ExpectNear(axis, c.axis.normalized());
    }
    ExpectNear(Quaternion::AngleAxis(90, Vector3::up()) * Vector3::forward(), Vector3::right());
    EXPECT_TRUE(Quaternion::AngleAxis(45, Vector3::zero()) == Quaternion::identity());

    // Starting at -1 proves that the angle is written. The identity has no axis of its own, and x
    // is the agreed answer.
    float angle = -1;
    Vector3 axis;
    Quaternion::identity().ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0.0f);
    ExpectNear(axis, Vector3::right());
}

TEST(Quaternion, LookRotationLooksAlongZWithYUp) {
    EXPECT_TRUE(Quaternion::LookRotation(Vector3::forward()) == Quaternion::identity());
    EXPECT_TRUE(Quaternion::LookRotation(Vector3::zero()) == Quaternion::identity());

    // The last two directions are parallel to world up, so up gives no hint about roll. For them
    // the test checks just that forward is right and up is perpendicular to it.
    const Vector3 forwards[] = {{1, 0, 0}, {0, 0, -1}, {1, 2, 3}, {-0.3f, -5, 0.1f}, {0, 1, 0}, {0, -2, 0}};
    for (const Vector3& f : forwards) {
        const Quaternion q = Quaternion::LookRotation(f);
        ExpectNear(q * Vector3::forward(), f.normalized());
        const Vector3 up = q * Vector3::up();
        // Up stays in the plane of forward and world up, on the world-up side.
        EXPECT_NEAR(Vector3::Dot(up, f.normalized()), 0.0f, 1e-5f);
        if (Vector3::Cross(f, Vector3::up()).magnitude() > 1e-3f) {
            EXPECT_GT(up.y, 0.0f);
            // f x up is the horizontal side direction; having no component along it means the view
            // has no roll.
            EXPECT_NEAR(Vector3::Dot(Vector3::Cross(f, Vector3::up()), up), 0.0f, 1e-5f);
        }
    }
    const Quaternion custom = Quaternion::LookRotation({0, 0, 1}, {1, 0, 0});
    ExpectNear(custom * Vector3::up(), Vector3::right());
    ExpectNear(Quaternion::LookRotation(Vector3::right()) * Vector3::right(), Vector3::back());
}

TEST(Quaternion, FromToRotationTurnsOneDirectionIntoTheOther) {
    struct Case {
        Vector3 from, to;
    };
    // Lengths are ignored, as in (0, 3, 0) to (0, -1, 0). For opposite directions the cross
    // product is zero and any perpendicular axis will do, so just the end direction is checked.
    // The last row is nearly opposite, where the cross product is tiny and precision is easily
    // lost.
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}},      {{1, 2, 3}, {-3, 0.5f, 2}}, {{0, 0, 1}, {0, 0, 1}},
        {{1, 0, 0}, {-1, 0, 0}},     {{0, 3, 0}, {0, -1, 0}},    {{1, 1, 1}, {-1, -1, -1}},
        {{1, 0, 0}, {-1, 1e-4f, 0}},
    };
    for (const Case& c : cases) {
        const Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
        ExpectNear(q * c.from.normalized(), c.to.normalized());
    }
    EXPECT_TRUE(Quaternion::FromToRotation(Vector3::zero(), Vector3::up()) == Quaternion::identity());
}

TEST(Quaternion, InverseUndoesAndCompositionOrder) {
    const Quaternion a = Quaternion::Euler(10, 70, -40);
    const Quaternion b = Quaternion::Euler(-30, 5, 120);
    EXPECT_TRUE(a * Quaternion::Inverse(a) == Quaternion::identity());
    const Vector3 v(1, -2, 0.5f);
    ExpectNear(Quaternion::Inverse(a) * (a * v), v);
    ExpectNear((a * b) * v, a * (b * v));
}

TEST(Quaternion, EqualityAndAngleUseTheDotProduct) {
    const Quaternion q = Quaternion::Euler(0, 30, 0);
    // The dot product is the cosine of half the angle between rotations. For 0.05 degrees it falls
    // short of 1 by about 1e-7, which counts as equal; for 0.5 degrees the gap is about 1e-5,
    // which does not.
    EXPECT_TRUE(q == Quaternion::Euler(0, 30.05f, 0));
    EXPECT_FALSE(q == Quaternion::Euler(0, 30.5f, 0));
    EXPECT_FALSE(q == Quaternion(-q.x, -q.y, -q.z, -q.w));  // same rotation, opposite sign

    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(q, Quaternion(-q.x, -q.y, -q.z, -q.w)), 0.0f, 1e-6f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 0, 270)), 90.0f, 1e-3f);
    // Rotations that compare equal report an angle of exactly 0, not a small remainder.
    EXPECT_EQ(Quaternion::Angle(q, Quaternion::Euler(0, 30.05f, 0)), 0.0f);
}

TEST(Quaternion, LerpAndSlerpTakeTheShortArcAndClamp) {
    const Quaternion a = Quaternion::identity();
    const Quaternion b = Quaternion::Euler(0, 90, 0);
    const Quaternion negB(-b.x, -b.y, -b.z, -b.w);

    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 0.5f)), 45.0f, 1e-3f);
    // The dot product of a and negB is negative, so one sign must be flipped first. Without that
    // the path takes the long way and its middle lies 135 degrees from a.
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, negB, 0.5f)), 45.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 0.25f)), 22.5f, 1e-3f);
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 7.0f), b));
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::SlerpUnclamped(a, b, 1.5f)), 135.0f, 1e-3f);

    const Quaternion mid = Quaternion::Lerp(a, negB, 0.5f);
    // The plain average of a and b has length cos(22.5 degrees), about 0.92, so Lerp has to
    // normalize its result.
    EXPECT_NEAR(Quaternion::Dot(mid, mid), 1.0f, 1e-6f);
    EXPECT_NEAR(Quaternion::Angle(a, mid), 45.0f, 1e-3f);
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, -3.0f), a));
    // With equal endpoints the arc is zero, and a slerp that divides by its sine would give NaN.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(b, b, 0.3f), b));
}

TEST(Quaternion, RotateTowardsStepsByAtMostTheGivenAngle) {
    const Quaternion from = Quaternion::identity();
    const Quaternion to = Quaternion::Euler(0, 0, 100);
    EXPECT_NEAR(Quaternion::Angle(from, Quaternion::RotateTowards(from, to, 30)), 30.0f, 1e-3f);
    // A step larger than the 100 degrees left ends on the target without overshooting.
    EXPECT_TRUE(Quaternion::RotateTowards(from, to, 150) == to);
    EXPECT_TRUE(Quaternion::RotateTowards(to, to, 5) == to);
    // The target is returned as given, even when its sign is opposite.
    const Quaternion negTo(-to.x, -to.y, -to.z, -to.w);
    EXPECT_TRUE(Quaternion::RotateTowards(from, negTo, 180) == negTo);
}

TEST(Quaternion, NormalizeAndIndexing) {
    Quaternion q(0, 0, 3, 4);
    // The length is 5, so z becomes 3 / 5 and w becomes 4 / 5.
    EXPECT_NEAR(q.normalized().z, 0.6f, 1e-6f);
    q.Normalize();
    EXPECT_NEAR(q.w, 0.8f, 1e-6f);
    EXPECT_TRUE(Quaternion(0, 0, 0, 0).normalized() == Quaternion::identity());
    EXPECT_EQ(q[2], q.z);
    EXPECT_THROW(q[4], std::out_of_range);
    Quaternion e;
    e.SetEulerAngles({0, 45, 0});
    EXPECT_TRUE(e == Quaternion::Euler(0, 45, 0));
}

}  // namespace
}  // namespace eng
