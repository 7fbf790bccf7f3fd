/*
 * Pins down integer and float conversions at the inputs where plain C++ operators are undefined:
 * NaN, out-of-range values, signed overflow, the minimum divided by -1 and oversized shift counts.
 * Most tests walk a table of inputs and expected results built from the 32-bit limits below.
 * Conversions saturate, whereas the arithmetic helpers wrap modulo 2^32.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/math/Numeric.h"

namespace eng {
namespace {

constexpr int kMin = std::numeric_limits<std::int32_t>::min();
constexpr int kMax = std::numeric_limits<std::int32_t>::max();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(FloatToInt, TruncatesTowardZeroAndSaturates) {
    struct Case {
        double in;
        int expected;
    };
    // Truncation comes before the range matters: -2147483648.9 truncates to kMin and still fits,
    // while -2147483649.0 has to be clamped. NaN has no nearest integer and gives 0.
    const Case cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {-0.5, 0},
        {kNaN, 0},
        {kInf, kMax},
        {-kInf, kMin},
        {1e20, kMax},
        {-1e20, kMin},
        {2147483647.0, kMax},
        {2147483647.9, kMax},
        {2147483648.0, kMax},
        {-2147483648.0, kMin},
        {-2147483648.9, kMin},
        {-2147483649.0, kMin},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FloatToInt(c.in), c.expected) << c.in;
        // The float overload agrees wherever the value is a float.
        const float f = static_cast<float>(c.in);
        // Values that change when narrowed are skipped: 2147483647.0 rounds up to 2^31 as a float.
        // NaN is skipped too, since it does not equal itself, so the float overload is not tried
        // with it here.
        if (static_cast<double>(f) == c.in) {
            EXPECT_EQ(FloatToInt(f), c.expected) << f;
        }
    }
    // 2^31 as a float is the first float past INT32_MAX.
    EXPECT_EQ(FloatToInt(2147483648.0f), kMax);
    // Floats just below 2^31 are 128 apart, so this is the largest one that converts without
    // clamping.
    EXPECT_EQ(FloatToInt(2147483520.0f), 2147483520);
}

TEST(FloatToInt, SixtyFourBitVariantSaturatesAtItsOwnRange) {
    constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(FloatToInt64(1e10), 10000000000LL);
    EXPECT_EQ(FloatToInt64(-3.7f), -3);
    EXPECT_EQ(FloatToInt64(kNaN), 0);
    // 2^63 is about 9.22e18, so this lies just past the range, while -2^63 in the next line is
    // exactly representable and needs no clamping.
    EXPECT_EQ(FloatToInt64(9.3e18), kMax64);
    EXPECT_EQ(FloatToInt64(-9223372036854775808.0), kMin64);
    EXPECT_EQ(FloatToInt64(-kInf), kMin64);
}

TEST(FMod, KeepsTheSignOfTheDividend) {
    // The quotient truncates toward zero: -7 = -2 * 3 - 1.
    EXPECT_EQ(FMod(-7.0f, 3.0f), -1.0f);
    EXPECT_EQ(FMod(7.0f, -3.0f), 1.0f);
    EXPECT_EQ(FMod(-7.0, 3.0), -1.0);
    EXPECT_EQ(FMod(5.5f, 2.0f), 1.5f);
}

TEST(IntegerArithmetic, DivisionAndRemainderAreDefinedForMinOverMinusOne) {
    struct Case {
        int a, b, div, mod;
    };
    // Each row satisfies a = b * div + mod. kMin / -1 would be 2^31, which does not fit in an int,
    // so the quotient wraps back to kMin with remainder 0.
    const Case cases[] = {
        {7, 3, 2, 1},        {-7, 3, -2, -1},      {7, -3, -2, 1},     {-7, -3, 2, -1},
        {kMin, -1, kMin, 0}, {kMax, -1, -kMax, 0}, {kMin, 1, kMin, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IntDiv(c.a, c.b), c.div) << c.a << " / " << c.b;
        EXPECT_EQ(IntMod(c.a, c.b), c.mod) << c.a << " % " << c.b;
    }
}

TEST(IntegerArithmetic, WrapsLikeThirtyTwoBitRegisters) {
    EXPECT_EQ(WrapAdd(kMax, 1), kMin);
    EXPECT_EQ(WrapAdd(kMin, -1), kMax);
    EXPECT_EQ(WrapSub(kMin, 1), kMax);
    EXPECT_EQ(WrapSub(0, kMin), kMin);
    // 65536 * 65536 is 2^32, whose low 32 bits are zero; kMax * 2 is 2^32 - 2, which reads as -2.
    EXPECT_EQ(WrapMul(65536, 65536), 0);
    EXPECT_EQ(WrapMul(kMax, 2), -2);
    EXPECT_EQ(WrapMul(-3, 5), -15);
    EXPECT_EQ(WrapNeg(kMin), kMin);
    // Usable in constant expressions.
    static_assert(WrapAdd(kMax, 2) == kMin + 1);
}

TEST(Shifts, CountIsMaskedToFiveBits) {
    struct Case {
        int value, n, left;
    };
    // Only n & 31 counts: 33 shifts by 1 and -1 shifts by 31, where 3 keeps just its lowest bit
    // and becomes kMin.
    const Case cases[] = {
        {1, 0, 1}, {1, 31, kMin}, {1, 32, 1}, {1, 33, 2}, {3, -1, kMin}, {-1, 4, -16}, {0x40000000, 1, kMin},
    };
    for (const Case& c : cases) EXPECT_EQ(ShiftLeft(c.value, c.n), c.left) << c.value << " << " << c.n;
    EXPECT_EQ(ShiftRight(-16, 2), -4);
    // 63 & 31 is 31, and the right shift copies the sign bit, which leaves -1.
    EXPECT_EQ(ShiftRight(kMin, 63), -1);
}

TEST(Layers, BitAndMaskTestUseTheLowFiveBitsOfTheLayer) {
    EXPECT_EQ(LayerBit(0), 1u);
    EXPECT_EQ(LayerBit(31), 0x80000000u);
    EXPECT_EQ(LayerBit(32), 1u);
    EXPECT_EQ(LayerBit(-1), 0x80000000u);

    // Bit 31 makes this mask negative as an int, so a membership test written as "greater than
    // zero" would miss layer 31.
    const int mask = static_cast<int>(LayerBit(3) | LayerBit(31));
    EXPECT_TRUE(InMask(mask, 3));
    EXPECT_TRUE(InMask(mask, 31));  // the sign bit is a layer like any other
    EXPECT_TRUE(InMask(mask, 35));
    EXPECT_FALSE(InMask(mask, 4));
    EXPECT_TRUE(InMask(-1, 17));
    EXPECT_FALSE(InMask(0, 0));
}

}  // namespace
}  // namespace eng
