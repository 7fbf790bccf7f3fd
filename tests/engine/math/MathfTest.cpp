/*
 * Fixes the numeric contract of the Mathf functions, with most attention to edge inputs: ties,
 * NaN, infinities, equal end points, empty lists and values too large for an int. Exact results
 * are compared with EXPECT_EQ, and results that carry rounding with a tolerance. SmoothDamp is the
 * one function here that carries state between calls, through a velocity the caller owns and it
 * updates. The other functions depend on their arguments alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/math/Mathf.h"

namespace eng {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = Mathf::Infinity;

TEST(Mathf, Constants) {
    EXPECT_EQ(Mathf::Deg2Rad, 0.017453292f);
    EXPECT_EQ(Mathf::Rad2Deg, 57.29578f);
    // Epsilon is the smallest denormal, far below the machine epsilon, so it is no use as a
    // general comparison tolerance.
    EXPECT_EQ(Mathf::Epsilon, std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(Mathf::PI, static_cast<float>(3.14159265358979));
    EXPECT_TRUE(std::isinf(Mathf::Infinity) && Mathf::Infinity > 0);
    EXPECT_TRUE(std::isinf(Mathf::NegativeInfinity) && Mathf::NegativeInfinity < 0);
}

// The reference table every caller depends on.
TEST(Mathf, RoundingAndWrappingTable) {
    // Ties go to the even neighbour, so 0.5 gives 0 while 1.5 gives 2, and anything beyond the tie
    // rounds as usual.
    EXPECT_EQ(Mathf::Round(0.5f), 0.0f);
    EXPECT_EQ(Mathf::Round(1.5f), 2.0f);
    EXPECT_EQ(Mathf::Round(-2.5f), -2.0f);
    EXPECT_EQ(Mathf::Round(2.5001f), 3.0f);
    EXPECT_EQ(Mathf::RoundToInt(15.49f), 15);
    EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);
    EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
    // Integer results are defined for all floats: NaN gives 0 and values out of range stop at the
    // int limits. A bare cast would be undefined for these.
    EXPECT_EQ(Mathf::RoundToInt(kNaN), 0);
    EXPECT_EQ(Mathf::FloorToInt(1e20f), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::CeilToInt(0.01f), 1);
    EXPECT_EQ(Mathf::CeilToInt(-kInf), std::numeric_limits<std::int32_t>::min());
    // Equal end points would divide by zero, so the result is 0.
    EXPECT_EQ(Mathf::InverseLerp(3.0f, 3.0f, 5.0f), 0.0f);
    EXPECT_TRUE(std::isnan(Mathf::Clamp01(kNaN)));
    // Zero counts as positive, with either sign bit. NaN gives -1, as it fails a test for being at
    // least zero.
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-3.0f), -1.0f);
    EXPECT_EQ(Mathf::Sign(kNaN), -1.0f);
    // The result lies above -180 and goes up to 180 inclusive, so half a turn is +180 in both
    // directions.
    EXPECT_EQ(Mathf::DeltaAngle(0.0f, 180.0f), 180.0f);
    EXPECT_EQ(Mathf::DeltaAngle(180.0f, 0.0f), 180.0f);
    // Repeat brings negative input into the range from 0, while FMod keeps the sign of the
    // dividend.
    EXPECT_EQ(Mathf::Repeat(-1.0f, 360.0f), 359.0f);
    EXPECT_EQ(FMod(-7.0f, 3.0f), -1.0f);
}

TEST(Mathf, AnglesWrapTheShortWayRound) {
    struct Case {
        float a, b, delta;
    };
    // The raw difference is reduced by whole turns: 350 - 10 = 340 becomes -20, and 10 - 720 =
    // -710 becomes 10.
    const Case cases[] = {
        {10, 350, -20}, {350, 10, 20}, {0, 181, -179}, {-90, 90, 180}, {720, 10, 10}, {30, 30, 0},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Mathf::DeltaAngle(c.a, c.b), c.delta) << c.a << " -> " << c.b;

    // The result is the start plus part of the short way, 350 + 20 * 0.5, and is not wrapped back
    // below 360.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(10.0f, 350.0f, 2.0f), -10.0f);  // t is clamped
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
    // Once the step covers the gap of 20, the target is returned as given, 10 and not 370. The
    // next line checks a step of exactly the gap.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 25.0f), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 20.0f), 10.0f);
}

TEST(Mathf, RepeatAndPingPong) {
    struct Case {
        float t, length, repeat, pingPong;
    };
    // PingPong has a period of twice the length. For t = 4 and length 3 it is 3 - |4 - 3| = 2; t =
    // -1 first wraps to 5 and gives 3 - |5 - 3| = 1. At t = 3 Repeat has restarted while PingPong
    // is at its peak.
    const Case cases[] = {
        {0.0f, 3.0f, 0.0f, 0.0f}, {2.0f, 3.0f, 2.0f, 2.0f},  {4.0f, 3.0f, 1.0f, 2.0f},
        {7.0f, 3.0f, 1.0f, 1.0f}, {-1.0f, 3.0f, 2.0f, 1.0f}, {3.0f, 3.0f, 0.0f, 3.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Mathf::Repeat(c.t, c.length), c.repeat) << c.t;
        EXPECT_FLOAT_EQ(Mathf::PingPong(c.t, c.length), c.pingPong) << c.t;
    }
    // A value just below a multiple of the length must not come out as the length.
    const float r = Mathf::Repeat(-1e-7f, 360.0f);
    EXPECT_GE(r, 0.0f);
    EXPECT_LE(r, 360.0f);
}

TEST(Mathf, InterpolationClampsWhereDocumented) {
    EXPECT_EQ(Mathf::Lerp(0.0f, 10.0f, 2.0f), 10.0f);
    EXPECT_EQ(Mathf::Lerp(0.0f, 10.0f, -1.0f), 0.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(0.0f, 10.0f, 2.0f), 20.0f);
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 9.0f), 1.0f);
    // The end points may be in descending order: (3.5 - 4) / (2 - 4) = 0.25.
    EXPECT_EQ(Mathf::InverseLerp(4.0f, 2.0f, 3.5f), 0.25f);

    struct Case {
        float t, expected;
    };
    // 3t^2 - 2t^3 between 0 and 10.
    const Case smooth[] = {{-1.0f, 0.0f}, {0.0f, 0.0f},  {0.25f, 1.5625f},
                           {0.5f, 5.0f},  {1.0f, 10.0f}, {3.0f, 10.0f}};
    for (const Case& c : smooth) EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, c.t), c.expected) << c.t;
    // The curve at 0.25 is 0.1875 - 0.03125 = 0.15625, so going down from 10 leaves 8.4375.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(10.0f, 0.0f, 0.25f), 8.4375f);
}

TEST(Mathf, MoveTowardsStopsAtTheTarget) {
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
    // The remaining gap of 1 is less than the step of 3, so the target itself is returned.
    EXPECT_EQ(Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
    EXPECT_EQ(Mathf::MoveTowards(10.0f, 10.0f, 0.0f), 10.0f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, -2.0f), -2.0f);  // a negative step backs away
}

TEST(Mathf, ClampMinMaxAcceptMixedArgumentTypes) {
    // Mixed arguments are converted to a common type before comparing, so the int limits do not
    // truncate 5.5.
    EXPECT_EQ(Mathf::Clamp(5.5f, 0, 1), 1.0f);
    EXPECT_EQ(Mathf::Clamp(-3, 0, 10), 0);
    EXPECT_EQ(Mathf::Clamp(0.25f, 0.0f, 1.0f), 0.25f);
    EXPECT_TRUE(std::isnan(Mathf::Clamp(kNaN, 0.0f, 1.0f)));
    EXPECT_EQ(Mathf::Min(3, 2.5), 2.5f);
    EXPECT_EQ(Mathf::Max(-1, 4), 4);
    EXPECT_EQ(Mathf::Abs(-7), 7);
    EXPECT_EQ(Mathf::Abs(-2.5f), 2.5f);
    // The lowest int has no positive counterpart, so it comes back unchanged.
    EXPECT_EQ(Mathf::Abs(std::numeric_limits<int>::min()), std::numeric_limits<int>::min());
    // These are checked at compile time: int arguments must stay int, because a float cannot hold
    // every int above 2^24.
    static_assert(std::is_same_v<decltype(Mathf::Min(1, 2)), int>);
    static_assert(std::is_same_v<decltype(Mathf::Clamp(1.0f, 0, 2)), float>);
}

TEST(Mathf, ListMinMax) {
    EXPECT_EQ(Mathf::Min({3.0f, -1.0f, 2.0f}), -1.0f);
    EXPECT_EQ(Mathf::Max({3, 9, 2}), 9);
    // An empty list gives 0 and not an error, so callers that must tell the two apart have to
    // check the size. The type is spelled out because bare braces would not name one.
    EXPECT_EQ(Mathf::Min(std::initializer_list<float>{}), 0.0f);
    EXPECT_EQ(Mathf::Max(std::initializer_list<int>{}), 0);
    const std::vector<float> values{4.0f, 8.0f, -2.0f};
    EXPECT_EQ(Mathf::Min(values), -2.0f);
    EXPECT_EQ(Mathf::Max(values), 8.0f);
    const std::vector<int> none;
    EXPECT_EQ(Mathf::Max(none), 0);
}

TEST(Mathf, ApproximatelyScalesWithMagnitude) {
    struct Case {
        float a, b;
        bool expected;
    };
    // The allowed gap grows with the larger value: 5e-7 passes near 1, and 0.5 passes near a
    // million where 2 does not. Close to zero a fixed minimum takes over, so that tiny values can
    // still match 0.
    const Case cases[] = {
        {1.0f, 1.0f + 5e-7f, true}, {1.0f, 1.00001f, false},
        {1e6f, 1e6f + 0.5f, true},  {1e6f, 1e6f + 2.0f, false},
        {0.0f, 0.0f, true},         {0.0f, 1e-44f, true},  // within 8 times the smallest denormal
        {0.0f, 1e-40f, false},      {-1.0f, 1.0f, false},
    };
    for (const Case& c : cases) EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.expected) << c.a << " ~ " << c.b;
}

TEST(Mathf, PowersOfTwo) {
    struct Case {
        int value, closest, next;
        bool isPower;
    };
    // On a tie the larger power wins: 6 is 2 away from both 4 and 8 and gives 8, whereas 5 is
    // nearer to 4. Zero and negative values give 0 and are not powers.
    const Case cases[] = {
        {0, 0, 0, false},         {1, 1, 1, true},     {2, 2, 2, true},
        {3, 4, 4, false},         {5, 4, 8, false},    {6, 8, 8, false},
        {7, 8, 8, false},         {12, 16, 16, false}, {1000, 1024, 1024, false},
        {1024, 1024, 1024, true}, {-4, 0, 0, false},   {1 << 30, 1 << 30, 1 << 30, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::ClosestPowerOfTwo(c.value), c.closest) << c.value;
        EXPECT_EQ(Mathf::NextPowerOfTwo(c.value), c.next) << c.value;
        EXPECT_EQ(Mathf::IsPowerOfTwo(c.value), c.isPower) << c.value;
    }
    // The nearest power, 2^31, does not fit in an int, so the result stops at 2^30.
    EXPECT_EQ(Mathf::ClosestPowerOfTwo(std::numeric_limits<int>::max()), 1 << 30);
}

TEST(Mathf, RoundDecimalRoundsHalvesToEvenOnTheDecimalText) {
    struct Case {
        double value;
        int digits;
        double expected;
    };
    // The last kept digit decides a tie: 2.675 goes up to 2.68 because 7 is odd, while 2.665 stays
    // at 2.66. A carry can lengthen the number, as 9.96 becomes 10.0.
    const Case cases[] = {
        {2.675, 2, 2.68},  // binary 2.67499999... but reads 2.675
        {2.665, 2, 2.66}, {1.005, 2, 1.0},   {0.125, 2, 0.12}, {0.375, 2, 0.38},  {2.5, 0, 2.0},
        {3.5, 0, 4.0},    {-2.5, 0, -2.0},   {9.96, 1, 10.0},  {-9.96, 1, -10.0}, {1.23456, 3, 1.235},
        {1.2, 5, 1.2},    {123.0, 2, 123.0}, {0.05, 1, 0.0},   {0.15, 1, 0.2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::RoundDecimal(c.value, c.digits), c.expected) << c.value << " to " << c.digits;
        // The float nearest to 2.675 differs from the double, but its shortest text is the same,
        // so both overloads must agree.
        EXPECT_EQ(Mathf::RoundDecimal(static_cast<float>(c.value), c.digits), static_cast<float>(c.expected))
            << c.value << "f to " << c.digits;
    }
    // Rounding to zero keeps the sign, giving -0.
    EXPECT_TRUE(std::signbit(Mathf::RoundDecimal(-0.4f, 0)));
    EXPECT_TRUE(std::isnan(Mathf::RoundDecimal(kNaN, 2)));
    EXPECT_EQ(Mathf::RoundDecimal(kInf, 2), kInf);
    EXPECT_EQ(Mathf::RoundDecimal(2.7f, -3), 3.0f);  // digits clamp to 0
}

// One step of SmoothDamp: the inputs, then the expected position and the velocity left for the
// next call.
struct SmoothDampCase {
    const char* name;
    float current, target, velocity, smoothTime, maxSpeed, dt;
    float expected, expectedVelocity;
};

TEST(Mathf, SmoothDampMatchesTheReferenceNumbers) {
    // With smooth time 1 a speed limit of 2 cuts the distance considered from 10 to 2, so both
    // results are a fifth of the unlimited row. The downward row mirrors the first. A negative
    // smooth time acts like a very short one, which almost reaches the target in a single step.
    const SmoothDampCase cases[] = {
        {"unlimited", 0.0f, 10.0f, 0.0f, 1.0f, kInf, 0.1f, 0.172634f, 3.275789f},
        {"speed limited", 0.0f, 10.0f, 0.0f, 1.0f, 2.0f, 0.1f, 0.034527f, 0.655158f},
        {"overshoot snaps", 9.99f, 10.0f, 100.0f, 1.0f, kInf, 0.1f, 10.0f, 0.0f},
        {"no time passes", 10.0f, 10.0f, 0.0f, 1.0f, kInf, 0.0f, 10.0f, 0.0f},
        {"negative smooth time", 0.0f, 10.0f, 0.0f, -1.0f, kInf, 0.1f, 9.999990f, 0.212549f},
        {"downwards", 10.0f, 0.0f, 0.0f, 1.0f, kInf, 0.1f, 9.827366f, -3.275789f},
    };
    for (const SmoothDampCase& c : cases) {
        // The velocity is passed by reference and overwritten, so the constant row needs a local
        // copy.
        float v = c.velocity;
        const float out = Mathf::SmoothDamp(c.current, c.target, v, c.smoothTime, c.maxSpeed, c.dt);
        EXPECT_NEAR(out, c.expected, 1e-5f) << c.name;
        EXPECT_NEAR(v, c.expectedVelocity, 1e-5f) << c.name;
    }
}

// With dt = 0, a velocity worked out as distance / dt would be 0 / 0 at the target, which is the
// NaN ruled out here.
TEST(Mathf, SmoothDampAtZeroTimeKeepsVelocityAndNeverYieldsNaN) {
    float v = 4.0f;
    EXPECT_EQ(Mathf::SmoothDamp(3.0f, 10.0f, v, 0.5f, kInf, 0.0f), 3.0f);
    EXPECT_EQ(v, 4.0f);
    // At the target the overshoot rule would otherwise stop the motion.
    v = -2.0f;
    EXPECT_EQ(Mathf::SmoothDamp(10.0f, 10.0f, v, 1.0f, kInf, 0.0f), 10.0f);
    EXPECT_EQ(v, -2.0f);
    v = 0.0f;
    // Zero smooth time and zero dt together are the hardest case, as both may end up as divisors.
    const float out = Mathf::SmoothDamp(10.0f, 10.0f, v, 0.0f, kInf, 0.0f);
    EXPECT_FALSE(std::isnan(out));
    EXPECT_FALSE(std::isnan(v));
}

TEST(Mathf, SmoothDampConvergesWithoutOvershooting) {
    float x = 0.0f;
    float v = 0.0f;
    for (int i = 0; i < 600; ++i) {
        // Both x and v are fed back in. 600 steps of 1/60 cover 10 seconds, over thirty times the
        // smooth time. The limit is asserted at each step, since the final value alone would hide
        // an overshoot.
        x = Mathf::SmoothDamp(x, 5.0f, v, 0.3f, kInf, 1.0f / 60.0f);
        ASSERT_LE(x, 5.0f) << "step " << i;
    }
    EXPECT_NEAR(x, 5.0f, 1e-4f);
}

}  // namespace
}  // namespace eng
