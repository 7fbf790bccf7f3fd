/*
 * Checks colour arithmetic against hand-computed values, then a set of engine capability answers.
 * Each colour test passes literals to a static helper and compares the result channel by channel.
 * Results outside 0 to 1 are expected in several places, so adding a clamp to the helpers would
 * break these tests. No state is carried from one test to the next.
 */
#include <gtest/gtest.h>

#include "engine/math/Color.h"
#include "foundation/ColorHelpers.h"
#include "foundation/EngineFeatureFlags.h"

namespace {

using eng::Color;
using foundation::ColorHelpers;

// With the default tolerance of 0 a channel must match exactly; callers pass 1e-6 where scaling or
// subtraction may round.
void ExpectColor(const Color& actual, const Color& expected, float tolerance = 0.0f) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

// The colour the game layer builds for its settings asset: divided by 255 and never clamped.
TEST(ColorHelpers, FromRgba255DividesWithoutClamping) {
    ExpectColor(ColorHelpers::FromRgba255(255, 147, 30, 256),
                Color(1.0f, 0.5764706f, 0.11764706f, 1.0039216f));
    EXPECT_GT(ColorHelpers::FromRgba255(255, 147, 30, 256).a, 1.0f);
    // The colour passed in leaves no trace in the result: four zeros give four zeros, not 0.3.
    ExpectColor(ColorHelpers::FromRgba255(Color(0.3f, 0.3f, 0.3f, 0.3f), 0, 0, 0, 0), Color(0, 0, 0, 0));
}

TEST(ColorHelpers, ShadesAndBrightnessAreUnclamped) {
    ExpectColor(ColorHelpers::Lighter(Color(1, 1, 1, 0.5f)), Color(1.0625f, 1.0625f, 1.0625f, 0.5f));
    ExpectColor(ColorHelpers::Darker(Color(0, 0, 0, 1)), Color(-0.0625f, -0.0625f, -0.0625f, 1));
    ExpectColor(ColorHelpers::WithBrightness(Color(0, 0, 0, 0.5f), 0.3f), Color(0.3f, 0.3f, 0.3f, 0.5f));
    // Scaling keeps the ratios between channels: the mean of 0.2, 0.4 and 0.6 is 0.4, so reaching
    // 0.8 doubles each, and blue ends at 1.2. Black has no ratio to keep and becomes grey, as the
    // case above shows.
    ExpectColor(ColorHelpers::WithBrightness(Color(0.2f, 0.4f, 0.6f, 1), 0.8f), Color(0.4f, 0.8f, 1.2f, 1),
                1e-6f);
    EXPECT_NEAR(ColorHelpers::Brightness(Color(0.3f, 0.6f, 0.9f, 0)), 0.6f, 1e-6f);
    ExpectColor(ColorHelpers::Opaque(Color(0.2f, 0.4f, 0.6f, 0)), Color(0.2f, 0.4f, 0.6f, 1));
    ExpectColor(ColorHelpers::Inverted(Color(0.2f, 0.4f, 0.6f, 0.7f)), Color(0.8f, 0.6f, 0.4f, 0.7f), 1e-6f);
    ExpectColor(ColorHelpers::WithAlpha(Color(0.2f, 0.4f, 0.6f, 0.7f), 0.1f), Color(0.2f, 0.4f, 0.6f, 0.1f));
}

TEST(ColorHelpers, ChannelSumTests) {
    struct Row {
        Color c;
        bool black;
        bool reachesOne;
    };
    // The rows pin the boundaries: a negative sum still counts as black, 1e-30 does not, and 0.5 +
    // 0.5 just reaches one. Alpha stays out of the sum, otherwise the 0.3 grey with alpha 1 would
    // reach it.
    for (const Row& row : {Row{{-0.1f, 0, 0, 1}, true, false}, Row{{0, 0, 0, 0.3f}, true, false},
                           Row{{0.5f, 0.5f, 0, 1}, false, true}, Row{{0.3f, 0.3f, 0.3f, 1}, false, false},
                           Row{{1, 1, 1, 1}, false, true}, Row{{1e-30f, 0, 0, 1}, false, false}}) {
        EXPECT_EQ(ColorHelpers::IsBlack(row.c), row.black) << row.c.r << " " << row.c.g << " " << row.c.b;
        EXPECT_EQ(ColorHelpers::ChannelSumReachesOne(row.c), row.reachesOne) << row.c.r << " " << row.c.g;
    }
}

// What the audio manager and the game layer rely on: the capability answer and the unclamped colour.
TEST(SharedHelpersContract, CapabilityFlagAndColourConstructor) {
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(foundation::EngineFeatureFlags::SpatializePostEffectsAvailable());
    EXPECT_FALSE(foundation::EngineFeatureFlags::AmbientOcclusionAvailable());
    EXPECT_FALSE(foundation::EngineFeatureFlags::HardwareVideoDecodingAvailable());
    const Color above = ColorHelpers::FromRgba255(510, 0, 255, 0);
    EXPECT_FLOAT_EQ(above.r, 2.0f);
    EXPECT_FLOAT_EQ(above.b, 1.0f);
}

}  // namespace
