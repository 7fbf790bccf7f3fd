/*
 * Pins down how Color, with float channels, and Color32, with byte channels, construct, compare,
 * interpolate and convert, including the conversions between the two and to Vector4 and HSV. Color
 * results go through ExpectChannels, which demands exact values unless a tolerance is passed,
 * while whole Color32 results rely on that type's exact ==. The longer cases loop over a table of
 * rows, so a new case is usually one more row. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/Vector4.h"

namespace eng {
namespace {

// With the default tolerance of 0, EXPECT_NEAR passes only for equal values, so callers pass a
// tolerance where rounding is expected.
void ExpectChannels(const Color& c, float r, float g, float b, float a, float tolerance = 0.0f) {
    EXPECT_NEAR(c.r, r, tolerance);
    EXPECT_NEAR(c.g, g, tolerance);
    EXPECT_NEAR(c.b, b, tolerance);
    EXPECT_NEAR(c.a, a, tolerance);
}

// A default Color is transparent black, alpha included, while leaving out the fourth argument
// gives alpha 1.
TEST(ColorTest, DefaultIsAllZeroAndThreeChannelsAreOpaque) {
    ExpectChannels(Color(), 0.0f, 0.0f, 0.0f, 0.0f);
    ExpectChannels(Color(0.1f, 0.2f, 0.3f), 0.1f, 0.2f, 0.3f, 1.0f);
}

TEST(ColorTest, NamedColorsHaveTheirExactChannels) {
    struct Row {
        const char* name;
        Color color;
        float r, g, b, a;
    };
    // Yellow is not (1, 1, 0): its green is 235/255 and its blue 4/255. The comparison is exact,
    // so rounding either constant differently fails the row.
    const Row rows[] = {
        {"red", Color::red(), 1, 0, 0, 1},
        {"green", Color::green(), 0, 1, 0, 1},
        {"blue", Color::blue(), 0, 0, 1, 1},
        {"white", Color::white(), 1, 1, 1, 1},
        {"black", Color::black(), 0, 0, 0, 1},
        {"yellow", Color::yellow(), 1, 0.92156863f, 0.015686275f, 1},
        {"cyan", Color::cyan(), 0, 1, 1, 1},
        {"magenta", Color::magenta(), 1, 0, 1, 1},
        {"gray", Color::gray(), 0.5f, 0.5f, 0.5f, 1},
        {"grey", Color::grey(), 0.5f, 0.5f, 0.5f, 1},
        {"clear", Color::clear(), 0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        // The helper reports the same source line for each row, so the trace supplies the colour's
        // name.
        SCOPED_TRACE(row.name);
        ExpectChannels(row.color, row.r, row.g, row.b, row.a);
    }
}

TEST(ColorTest, EqualityIsApproximateOnTheFourChannels) {
    struct Row {
        Color a, b;
        bool equal;
    };
    // Equality compares the sum of the squared channel differences with 1e-10. In the fourth row
    // one channel alone gives 3.6e-11 and would pass, but three give 1.08e-10 and fail.
    const Row rows[] = {
        {Color(0.2f, 0.4f, 0.6f, 0.8f), Color(0.2f, 0.4f, 0.6f, 0.8f), true},
        {Color(0, 0, 0, 0), Color(0, 0, 0, 5e-6f), true},           // 2.5e-11 apart, squared
        {Color(0, 0, 0, 0), Color(0, 0, 0, 1e-5f), false},          // squared, exactly the threshold: strict
        {Color(0, 0, 0, 0), Color(6e-6f, 6e-6f, 6e-6f, 0), false},  // the channels add up
        {Color(1, 1, 1, 1), Color(1, 1, 1, 0), false},              // alpha counts
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.a == row.b, row.equal) << row.b.r << " " << row.b.a;
        EXPECT_EQ(row.a != row.b, !row.equal);
    }
}

TEST(ColorTest, ArithmeticActsOnAllFourChannels) {
    const Color c(0.2f, 0.4f, 0.6f, 0.8f);
    ExpectChannels(c * 0.5f, 0.1f, 0.2f, 0.3f, 0.4f, 1e-7f);
    ExpectChannels(2.0f * c, 0.4f, 0.8f, 1.2f, 1.6f, 1e-7f);
    ExpectChannels(c / 2.0f, 0.1f, 0.2f, 0.3f, 0.4f, 1e-7f);
    // Color times Color works channel by channel, alpha included: 0.8 * 0.5 = 0.4. Results are not
    // clamped, as blue reaches 1.2.
    ExpectChannels(c * Color(0.5f, 0.0f, 2.0f, 0.5f), 0.1f, 0.0f, 1.2f, 0.4f, 1e-7f);
    ExpectChannels(c + Color(0.1f, 0.1f, 0.1f, 0.1f), 0.3f, 0.5f, 0.7f, 0.9f, 1e-7f);
    ExpectChannels(c - Color(0.1f, 0.1f, 0.1f, 0.1f), 0.1f, 0.3f, 0.5f, 0.7f, 1e-7f);
    Color d = c;
    // The compound operators change d in place, so red goes 0.2 to 0.1 to 0.6.
    d *= 0.5f;
    d += Color(0.5f, 0.5f, 0.5f, 0.5f);
    ExpectChannels(d, 0.6f, 0.7f, 0.8f, 0.9f, 1e-7f);
}

TEST(ColorTest, LerpClampsAndLerpUnclampedExtrapolates) {
    const Color from(0, 0, 0, 0), to(1, 0.5f, 0.25f, 1);
    ExpectChannels(Color::Lerp(from, to, 0.5f), 0.5f, 0.25f, 0.125f, 0.5f);
    ExpectChannels(Color::Lerp(from, to, 2.0f), 1, 0.5f, 0.25f, 1);
    ExpectChannels(Color::Lerp(from, to, -1.0f), 0, 0, 0, 0);
    // With t = 2 the unclamped form runs twice the distance, so green is 0 + 0.5 * 2 = 1 and red
    // leaves the 0 to 1 range.
    ExpectChannels(Color::LerpUnclamped(from, to, 2.0f), 2, 1, 0.5f, 2);
}

TEST(ColorTest, GrayscaleAndMaxComponentIgnoreAlpha) {
    // Alpha is larger than the other channels, so it would show up at once if it leaked into
    // either result.
    const Color c(0.2f, 0.4f, 0.6f, 5.0f);
    EXPECT_NEAR(c.grayscale(), 0.299f * 0.2f + 0.587f * 0.4f + 0.114f * 0.6f, 1e-7f);
    // The three weights add up to 1, which keeps white at full brightness.
    EXPECT_FLOAT_EQ(Color::white().grayscale(), 1.0f);
    EXPECT_EQ(c.maxColorComponent(), 0.6f);
    EXPECT_EQ(Color(0.9f, 0.1f, 0.3f, 0).maxColorComponent(), 0.9f);
    EXPECT_EQ(Color(0.1f, 0.7f, 0.3f, 0).maxColorComponent(), 0.7f);
}

TEST(ColorTest, RgbToHsvGivesTheExpectedComponents) {
    struct Row {
        Color rgb;
        float h, s, v;
    };
    // Hue is a fraction of a full turn. For (1, 0, 0.5) the raw hue is (0 - 0.5) / 6 = -1/12, and
    // adding a turn gives 11/12. Greys have no hue and black has no value to divide by, so the
    // undefined components are expected as 0.
    const Row rows[] = {
        {Color::red(), 0.0f, 1.0f, 1.0f},
        {Color::green(), 1.0f / 3.0f, 1.0f, 1.0f},
        {Color::blue(), 2.0f / 3.0f, 1.0f, 1.0f},
        {Color::magenta(), 5.0f / 6.0f, 1.0f, 1.0f},
        {Color(1.0f, 0.0f, 0.5f), 11.0f / 12.0f, 1.0f, 1.0f},  // red dominant, hue wraps below 1
        {Color::gray(), 0.0f, 0.0f, 0.5f},
        {Color::black(), 0.0f, 0.0f, 0.0f},
        {Color(0.5f, 0.25f, 0.25f), 0.0f, 0.5f, 0.5f},
    };
    for (const Row& row : rows) {
        // The -1 start values lie outside the valid range, so an output that is not written fails
        // the check.
        float h = -1, s = -1, v = -1;
        Color::RGBToHSV(row.rgb, h, s, v);
        EXPECT_NEAR(h, row.h, 1e-6f) << row.rgb.r << " " << row.rgb.g << " " << row.rgb.b;
        EXPECT_NEAR(s, row.s, 1e-6f);
        EXPECT_NEAR(v, row.v, 1e-6f);
    }
}

TEST(ColorTest, HsvRoundTripRestoresTheColor) {
    const Color colors[] = {
        Color::red(),
        Color::green(),
        Color::blue(),
        Color::yellow(),
        Color::cyan(),
        Color::magenta(),
        Color::white(),
        Color::gray(),
        Color(0.2f, 0.4f, 0.6f),
        Color(0.9f, 0.3f, 0.1f),
        Color(0.3f, 0.8f, 0.5f),
        Color(0.7f, 0.2f, 0.9f),
    };
    for (const Color& c : colors) {
        float h, s, v;
        Color::RGBToHSV(c, h, s, v);
        // HSV carries no alpha, so the colour comes back opaque whatever the source had.
        ExpectChannels(Color::HSVToRGB(h, s, v), c.r, c.g, c.b, 1.0f, 1e-6f);
    }
}

TEST(ColorTest, HsvToRgbWrapsHueAndClampsOnlyWithoutHdr) {
    ExpectChannels(Color::HSVToRGB(1.0f, 1.0f, 1.0f), 1, 0, 0, 1, 1e-6f);
    // Wrapping -1e-9 gives a hue that rounds to 1.0 in float, so the end of the range must still
    // yield red.
    ExpectChannels(Color::HSVToRGB(-1e-9f, 1.0f, 1.0f), 1, 0, 0, 1, 1e-6f);
    ExpectChannels(Color::HSVToRGB(1.5f, 1.0f, 1.0f), 0, 1, 1, 1, 1e-6f);
    // Value 2 with saturation 0.5 gives a lowest channel of 2 * (1 - 0.5) = 1. HDR output is the
    // default, and passing false clamps the 2 to 1.
    ExpectChannels(Color::HSVToRGB(0.0f, 0.5f, 2.0f), 2, 1, 1, 1, 1e-6f);
    ExpectChannels(Color::HSVToRGB(0.0f, 0.5f, 2.0f, false), 1, 1, 1, 1, 1e-6f);
    ExpectChannels(Color::HSVToRGB(0.3f, 0.0f, 3.0f, false), 1, 1, 1, 1);
}

TEST(ColorTest, LinearAndGammaAreInversesThatKeepAlpha) {
    // The channels cover both parts of the sRGB curve: 0.02 falls on the straight segment, divided
    // by 12.92, and 0.5 on the power segment.
    const Color c(0.5f, 0.02f, 1.0f, 0.3f);
    ExpectChannels(c.linear(), 0.21404114f, 0.02f / 12.92f, 1.0f, 0.3f, 1e-6f);
    ExpectChannels(c.linear().gamma(), c.r, c.g, c.b, c.a, 1e-6f);
}

TEST(ColorTest, ConvertsToAndFromVector4) {
    // Copy initialisation compiles only while the conversions in both directions stay implicit.
    const Vector4 v = Color(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(v.x, 0.1f);
    EXPECT_EQ(v.w, 0.4f);
    const Color c = Vector4(0.5f, 0.6f, 0.7f, 0.8f);
    ExpectChannels(c, 0.5f, 0.6f, 0.7f, 0.8f);
}

TEST(ColorTest, IndexingReachesEachChannelAndRejectsOthers) {
    Color c(0.1f, 0.2f, 0.3f, 0.4f);
    c[2] = 0.9f;
    // Reading through a const reference exercises the const operator[], while the write above uses
    // the other overload.
    const Color& view = c;
    EXPECT_EQ(view[0], 0.1f);
    EXPECT_EQ(view[1], 0.2f);
    EXPECT_EQ(view[2], 0.9f);
    EXPECT_EQ(view[3], 0.4f);
    EXPECT_THROW(c[4], std::out_of_range);
    EXPECT_THROW(view[-1], std::out_of_range);
}

TEST(Color32Test, FromColorClampsScalesAndTruncates) {
    struct Row {
        Color in;
        Color32 out;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Scaling by 255 drops the fraction: 0.5 gives 127.5 and so 127, 0.0039 gives 0.9945 and so 0,
    // 0.004 gives 1.02 and so 1. NaN has to be caught before the cast, because converting it to an
    // integer is undefined in C++.
    const Row rows[] = {
        {Color(0.5f, 1.2f, -1.0f, 1.0f), Color32(127, 255, 0, 255)},
        {Color(0.999f, 0.0039f, 0.004f, 0.0f), Color32(254, 0, 1, 0)},
        {Color(nan, 0.0f, 0.0f, 1.0f), Color32(0, 0, 0, 255)},
    };
    for (const Row& row : rows) {
        const Color32 c = row.in;
        // The casts print numbers, as a byte channel would otherwise be streamed as a character.
        EXPECT_EQ(c, row.out) << int(c.r) << " " << int(c.g) << " " << int(c.b) << " " << int(c.a);
    }
}

TEST(Color32Test, ToColorDividesBy255) {
    const Color c = Color32(255, 51, 0, 102);
    ExpectChannels(c, 1.0f, 0.2f, 0.0f, 0.4f, 1e-7f);
    // Every byte survives the round trip.
    for (int i = 0; i < 256; ++i) {
        // Going back truncates, so i / 255 * 255 must not land even slightly below i, or the byte
        // would come out one lower.
        const auto byte = static_cast<std::uint8_t>(i);
        const Color32 back = Color(Color32(byte, byte, byte, byte));
        ASSERT_EQ(back.r, byte);
    }
}

TEST(Color32Test, LerpClampsAndTruncatesPerChannel) {
    const Color32 from(0, 255, 10, 0), to(255, 0, 20, 255);
    // Rising and falling channels both reach 127.5 and truncate to 127.
    EXPECT_EQ(Color32::Lerp(from, to, 0.5f), Color32(127, 127, 15, 127));
    EXPECT_EQ(Color32::Lerp(from, to, 3.0f), to);
    EXPECT_EQ(Color32::Lerp(from, to, -3.0f), from);
    // Red is 100 * 1.5 = 150 and blue 10 + 10 * 1.5 = 25.
    EXPECT_EQ(Color32::LerpUnclamped(Color32(0, 0, 10, 0), Color32(100, 0, 20, 0), 1.5f),
              Color32(150, 0, 25, 0));
}

TEST(Color32Test, EqualityIsExactAndIndexingReachesEachChannel) {
    Color32 c(1, 2, 3, 4);
    // One step in one channel is enough to differ, unlike Color's tolerant ==.
    EXPECT_NE(c, Color32(1, 2, 3, 5));
    c[3] = 5;
    EXPECT_EQ(c, Color32(1, 2, 3, 5));
    EXPECT_EQ(static_cast<const Color32&>(c)[0], 1);
    EXPECT_THROW(c[4], std::out_of_range);
}

}  // namespace
}  // namespace eng
