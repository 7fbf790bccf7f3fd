/*
 * Pins down the exact text that numbers and booleans are written as, and which texts are read
 * back. The formatting tests cover digit counts, rounding, the switch to exponent notation and the
 * limits of the types. The parsing tests cover spaces, signs, special words and range, and check
 * that a refused text leaves the output variable as it was. A last test joins the two directions
 * by formatting, parsing and formatting again.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/runtime/NumberText.h"
#include "engine/core/runtime/SignificantDigits.h"

namespace eng {
namespace {

constexpr float kFloatNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kFloatInf = std::numeric_limits<float>::infinity();
constexpr double kDoubleNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kDoubleInf = std::numeric_limits<double>::infinity();

TEST(FormatFloat, SevenSignificantDigitsInGeneralStyle) {
    struct Case {
        float value;
        const char* expected;
    };
    // Plain notation runs from 0.0001 up to seven integer digits; outside that the exponent form
    // is used, with at least two exponent digits. Negative zero loses its sign. In the bit-pattern
    // rows, 0x3f800004 is 1 + 4/2^23, about 1.00000048, which is 1 at seven digits.
    const Case cases[] = {
        {110.00001f, "110"},
        {0.1f, "0.1"},
        {1e7f, "1E+07"},
        {1234567.f, "1234567"},
        {9999999.f, "9999999"},
        {0.0001f, "0.0001"},
        {0.00012345678f, "0.0001234568"},
        {0.00001f, "1E-05"},
        {0.000015f, "1.5E-05"},
        {-0.f, "0"},
        {0.f, "0"},
        {kFloatNaN, "NaN"},
        {kFloatInf, "Infinity"},
        {-kFloatInf, "-Infinity"},
        {3.14159274f, "3.141593"},
        {-2.5f, "-2.5"},
        {100.f, "100"},
        {1.2345678f, "1.234568"},  // rounded, not truncated
        {123456789.f, "1.234568E+08"},
        {99999999.f, "1E+08"},  // rounding carries into the exponent
        {9999999.5f, "1E+07"},
        {1e20f, "1E+20"},
        {-1.5e-10f, "-1.5E-10"},
        {std::numeric_limits<float>::max(), "3.402823E+38"},
        {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
        // Exact rounding of the binary value, where rounding its shortest decimal text again would
        // give 1.000001 and 1.000002.
        {std::bit_cast<float>(0x3f800004u), "1"},
        {std::bit_cast<float>(0x3f800015u), "1.000003"},
    };
    // A failure prints the bits of the value, because -0 and 0, for example, give the same text.
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloat(c.value), c.expected) << std::bit_cast<std::uint32_t>(c.value);
}

TEST(FormatDouble, FifteenSignificantDigitsInGeneralStyle) {
    struct Case {
        double value;
        const char* expected;
    };
    // The plain range ends at fifteen integer digits: 123456789012345 stays plain, while 1e15 has
    // sixteen and switches to an exponent.
    const Case cases[] = {
        {0.1, "0.1"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"},
        {1234567890123456.0, "1.23456789012346E+15"},
        {0.0001, "0.0001"},
        {1e-5, "1E-05"},
        {-0.0, "0"},
        {kDoubleNaN, "NaN"},
        {-kDoubleInf, "-Infinity"},
        {1e300, "1E+300"},
        {0.1f, "0.100000001490116"},  // the float's exact value, widened
        {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatDouble(c.value), c.expected);
}

// The digit count and the plain-notation range are separate: the key/value store writes up to nine
// digits but keeps plain notation below 1E+07.
TEST(FormatSignificant, DigitsAndPlainRangeAreIndependent) {
    // The value plainBelow is compared with the decimal exponent. 12345678 is 1.2345678E+07, so a
    // limit of 7 gives the exponent form and a limit of 8 gives plain digits, both with eight
    // significant digits.
    struct Case {
        float value;
        int digits;
        int plainBelow;
        const char* expected;
    };
    const Case cases[] = {
        {12345678.f, 8, 7, "1.2345678E+07"},
        {12345678.f, 8, 8, "12345678"},
        {-16777216.f, 8, 7, "-1.6777216E+07"},
        {0.1f, 9, 7, "0.100000001"},
        {1e-5f, 9, 7, "9.99999975E-06"},
        {1234567.f, 9, 7, "1234567"},
        {2.5f, 9, 7, "2.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatSignificant(c.value, c.digits, c.plainBelow), c.expected)
            << c.value << " digits " << c.digits << " plain below " << c.plainBelow;
    // Seventeen digits show the binary value nearest to 0.1, which the fifteen of FormatDouble
    // round away.
    EXPECT_EQ(FormatSignificant(0.1, 17, 15), "0.10000000000000001");
    EXPECT_EQ(FormatSignificant(1e15, 15, 15), "1E+15");
}

TEST(FormatInt, EveryIntegralTypeAndBool) {
    EXPECT_EQ(FormatInt(0), "0");
    EXPECT_EQ(FormatInt(-42), "-42");
    EXPECT_EQ(FormatInt(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(FormatInt(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
    // On some platforms std::int64_t is long, a different type from long long, so both need to be
    // accepted.
    EXPECT_EQ(FormatInt(std::numeric_limits<long long>::min()), "-9223372036854775808");
    // std::int8_t is a character type underneath, yet it must print as a number and not as one
    // character.
    EXPECT_EQ(FormatInt(std::int8_t{-128}), "-128");
    EXPECT_EQ(FormatInt(std::uint16_t{65535}), "65535");
    // This is above the int range; passing through a 32-bit int would give -294967296.
    EXPECT_EQ(FormatInt(4000000000u), "4000000000");
    EXPECT_EQ(FormatBool(true), "True");
    EXPECT_EQ(FormatBool(false), "False");
}

TEST(TryParseInt, AcceptsSignedDecimalTextOnly) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // White space around the number is dropped, but not inside it, and one sign at most is
    // allowed. The smallest int is written as a subtraction because 2147483648 does not fit an
    // int, so negating it would not give an int constant.
    const Case cases[] = {
        {" -12 ", true, -12},
        {"+7", true, 7},
        {"\t42\n", true, 42},
        {"0", true, 0},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483647", true, 2147483647},
        {"2147483648", false, 0},
        {"99999999999", false, 0},
        {"12x", false, 0},
        {"", false, 0},
        {" ", false, 0},
        {"-", false, 0},
        {"+-1", false, 0},
        {"--1", false, 0},
        {"1 2", false, 0},
        {"0x10", false, 0},
        {"1.0", false, 0},
    };
    for (const Case& c : cases) {
        // 555 is not the value of a row, so a failed parse that wrote 0 would be noticed.
        int out = 555;
        EXPECT_EQ(TryParseInt(c.text, out), c.ok) << c.text;
        EXPECT_EQ(out, c.ok ? c.value : 555) << c.text;  // unchanged on failure
    }
}

TEST(TryParseLong, CoversTheSixtyFourBitRange) {
    std::int64_t out = 0;
    EXPECT_TRUE(TryParseLong(" -9223372036854775808", out));
    EXPECT_EQ(out, std::numeric_limits<std::int64_t>::min());
    EXPECT_TRUE(TryParseLong("99999999999", out));
    EXPECT_EQ(out, 99999999999);
    // One more than the largest value. The output must still hold the number from the successful
    // parse before it.
    EXPECT_FALSE(TryParseLong("9223372036854775808", out));
    EXPECT_EQ(out, 99999999999);
}

TEST(TryParseFloat, AcceptsDecimalAndExponentFormsAndTheSpecialWords) {
    struct Case {
        const char* text;
        bool ok;
        float value;
    };
    // The two ends of the range differ: 1e-50 is accepted as zero, while 1e39 is refused rather
    // than turned into infinity. Infinity comes only from the word itself, which must match in
    // case. The value column is not read for refused rows.
    const Case cases[] = {
        {"1e-3", true, 0.001f},
        {" 2.5 ", true, 2.5f},
        {"-2.5", true, -2.5f},
        {"+2.5", true, 2.5f},
        {".5", true, 0.5f},
        {"5.", true, 5.f},
        {"1E+07", true, 1e7f},
        {"3.141593", true, 3.141593f},
        {"0.1", true, 0.1f},
        {"1e-50", true, 0.f},  // too small rounds to zero
        {"Infinity", true, kFloatInf},
        {"+Infinity", true, kFloatInf},
        {"-Infinity", true, -kFloatInf},
        {"1e39", false, 0},  // too large for a float
        {"-1e39", false, 0},
        {"1e", false, 0},
        {"1e+", false, 0},
        {"e5", false, 0},
        {".", false, 0},
        {"", false, 0},
        {" ", false, 0},
        {"12x", false, 0},
        {"1.2.3", false, 0},
        {"inf", false, 0},
        {"infinity", false, 0},
        {"nan", false, 0},
        {"0x1p3", false, 0},
        {"1,5", false, 0},
        {"+-1", false, 0},
    };
    for (const Case& c : cases) {
        float out = 555.f;
        EXPECT_EQ(TryParseFloat(c.text, out), c.ok) << c.text;
        EXPECT_EQ(out, c.ok ? c.value : 555.f) << c.text;
    }
    // NaN is unequal to itself, so it cannot go through the equality check of the table.
    float nan = 0.f;
    EXPECT_TRUE(TryParseFloat(" NaN ", nan));
    EXPECT_TRUE(std::isnan(nan));
}

TEST(TryParseDouble, ParsesWithDoublePrecisionAndRejectsOverflow) {
    double out = 0;
    EXPECT_TRUE(TryParseDouble("0.1", out));
    EXPECT_EQ(out, 0.1);
    EXPECT_TRUE(TryParseDouble("-1e300", out));
    EXPECT_EQ(out, -1e300);
    EXPECT_TRUE(TryParseDouble("1e-400", out));
    EXPECT_EQ(out, 0.0);
    EXPECT_TRUE(TryParseDouble("-0.0000001e-400", out));
    EXPECT_EQ(out, 0.0);
    // Negative zero compares equal to 0.0, so the kept sign needs a check of its own.
    EXPECT_TRUE(std::signbit(out));
    // One marker serves both refusals below, since neither may write to it.
    out = 7;
    EXPECT_FALSE(TryParseDouble("1e309", out));
    // Range is judged on the whole value: 0.5e400 is 5e399, still too large for a double.
    EXPECT_FALSE(TryParseDouble("0.5e400", out));
    EXPECT_EQ(out, 7);
    EXPECT_TRUE(TryParseDouble("1e39", out));  // fine for a double
    EXPECT_EQ(out, 1e39);
}

TEST(TryParseBool, TrueOrFalseInAnyCase) {
    struct Case {
        const char* text;
        bool ok;
        bool value;
    };
    const Case cases[] = {
        {"true", true, true},     {"False", true, false},  {" TRUE ", true, true},
        {"fAlSe\n", true, false}, {"1", false, false},     {"yes", false, false},
        {"", false, false},       {"truee", false, false}, {"t rue", false, false},
    };
    for (const Case& c : cases) {
        // Starting from true exposes a refused text that resets the output to false.
        bool out = true;
        const bool before = out;
        EXPECT_EQ(TryParseBool(c.text, out), c.ok) << c.text;
        EXPECT_EQ(out, c.ok ? c.value : before) << c.text;
    }
}

// Seven digits do not always bring back the same float, so the text is compared and the value only
// needs to be close. For example 16777217.f is stored as 16777216, written as 1.677722E+07 and
// read as 16777220.
TEST(NumberText, FloatTextRoundTripsToSevenDigits) {
    const float values[] = {0.1f,   1.f / 3.f, 110.00001f, 1234567.f, 1e7f,   123456789.f, 0.00001f,
                            1e-20f, 3.4e38f,   -2.75f,     6.02e23f,  1e-40f, 16777217.f,  0.3f};
    for (const float f : values) {
        const std::string text = FormatFloat(f);
        float parsed = 0.f;
        ASSERT_TRUE(TryParseFloat(text, parsed)) << text;
        EXPECT_EQ(FormatFloat(parsed), text);
        // Rounding to seven significant digits moves a value by at most half a unit of the last
        // digit, which is 5e-7 of the value in the worst case, when the leading digits are
        // 1.000000. Here 4 / 16777216 is about 2.4e-7.
        EXPECT_LE(std::fabs(parsed - f), std::fabs(f) * 5e-7f) << text;
    }
}

}  // namespace
}  // namespace eng
