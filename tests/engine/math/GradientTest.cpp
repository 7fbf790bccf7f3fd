/*
 * Specifies how a Gradient turns a time into a colour. Colour keys and alpha keys are two separate
 * lists, each sorted by SetKeys and evaluated on its own, and their results are joined into one
 * Color. The mode decides whether values between keys are blended or taken from the next key. The
 * remaining cases cover empty lists, equal times, times outside the keys and NaN.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/math/Gradient.h"

namespace eng {
namespace {

// The time is passed in only to label failures, as many calls come from loops.
void ExpectColor(const Color& actual, const Color& expected, float t) {
    EXPECT_NEAR(actual.r, expected.r, 1e-6f) << "t = " << t;
    EXPECT_NEAR(actual.g, expected.g, 1e-6f) << "t = " << t;
    EXPECT_NEAR(actual.b, expected.b, 1e-6f) << "t = " << t;
    EXPECT_NEAR(actual.a, expected.a, 1e-6f) << "t = " << t;
}

struct Sample {
    float t;
    Color expected;
};

TEST(GradientTest, DefaultIsOpaqueWhiteEverywhere) {
    const Gradient g;
    ASSERT_EQ(g.colorKeys().size(), 2u);
    ASSERT_EQ(g.alphaKeys().size(), 2u);
    EXPECT_EQ(g.mode(), GradientMode::Blend);
    // Times outside 0 to 1 are accepted and take the value of the nearest end key.
    for (float t : {-1.0f, 0.0f, 0.3f, 1.0f, 2.0f}) ExpectColor(g.Evaluate(t), Color::white(), t);
}

TEST(GradientTest, NoKeysGiveOpaqueWhite) {
    Gradient g;
    // Empty lists are valid and replace the default keys. Missing colours read as white and
    // missing alphas as 1.
    g.SetKeys({}, {});
    ExpectColor(g.Evaluate(0.5f), Color::white(), 0.5f);
    // Each half falls back on its own.
    g.SetKeys({{Color::red(), 0.0f}}, {});
    ExpectColor(g.Evaluate(0.5f), Color(1, 0, 0, 1), 0.5f);
    // An alpha key is written as alpha, then time. A single key applies at all times.
    g.SetKeys({}, {{0.25f, 0.0f}});
    ExpectColor(g.Evaluate(0.5f), Color(1, 1, 1, 0.25f), 0.5f);
}

TEST(GradientTest, BlendInterpolatesColorAndAlphaSeparately) {
    Gradient g;
    g.SetKeys({{Color::red(), 0.0f}, {Color::blue(), 1.0f}}, {{1.0f, 0.0f}, {1.0f, 1.0f}});
    ExpectColor(g.Evaluate(0.5f), Color(0.5f, 0.0f, 0.5f, 1.0f), 0.5f);

    // Colour keys inside the range, alpha keys at other times.
    g.SetKeys({{Color::red(), 0.2f}, {Color::green(), 0.6f}, {Color::blue(), 0.8f}},
              {{0.0f, 0.0f}, {1.0f, 0.5f}});
    // At 0.4 the colour is halfway between its keys at 0.2 and 0.6, while alpha is 0.4 / 0.5 = 0.8
    // of the way between its own.
    const Sample samples[] = {
        {-1.0f, Color(1, 0, 0, 0)},  // before the first keys: the first values
        {0.2f, Color(1, 0, 0, 0.4f)},    {0.4f, Color(0.5f, 0.5f, 0, 0.8f)},
        {0.6f, Color(0, 1, 0, 1)},  // on a key; alpha past its last key
        {0.7f, Color(0, 0.5f, 0.5f, 1)}, {0.8f, Color(0, 0, 1, 1)},
        {3.0f, Color(0, 0, 1, 1)},
    };
    for (const Sample& s : samples) ExpectColor(g.Evaluate(s.t), s.expected, s.t);
}

TEST(GradientTest, FixedTakesTheFirstKeyAtOrAfterT) {
    Gradient g;
    // SetKeys leaves the mode alone, so it can be chosen before or after the keys.
    g.SetMode(GradientMode::Fixed);
    g.SetKeys({{Color::red(), 0.25f}, {Color::green(), 0.5f}, {Color::blue(), 1.0f}},
              {{0.2f, 0.5f}, {0.6f, 0.75f}});
    // At 0.6 the next colour key is blue at 1.0 and the next alpha key is the one at 0.75. When no
    // key follows, the last one is used.
    const Sample samples[] = {
        {0.0f, Color(1, 0, 0, 0.2f)},  {0.25f, Color(1, 0, 0, 0.2f)},  // at a key: that key
        {0.3f, Color(0, 1, 0, 0.2f)},                                  // between keys: the next one
        {0.5f, Color(0, 1, 0, 0.2f)},  {0.6f, Color(0, 0, 1, 0.6f)},
        {0.75f, Color(0, 0, 1, 0.6f)}, {0.9f, Color(0, 0, 1, 0.6f)},  // alpha beyond its last key keeps it
        {2.0f, Color(0, 0, 1, 0.6f)},
    };
    for (const Sample& s : samples) ExpectColor(g.Evaluate(s.t), s.expected, s.t);
}

TEST(GradientTest, SetKeysSortsByTimeWithoutALimit) {
    std::vector<GradientColorKey> colors;
    // Both lists go in backwards, so evaluation is right only if each gets sorted.
    for (int i = 10; i >= 0; --i) colors.push_back({Color(i / 10.0f, 0, 0, 1), i / 10.0f});
    Gradient g;
    g.SetKeys(colors, {{0.5f, 1.0f}, {1.0f, 0.0f}});
    ASSERT_EQ(g.colorKeys().size(), 11u);
    for (std::size_t i = 1; i < g.colorKeys().size(); ++i) {
        EXPECT_LT(g.colorKeys()[i - 1].time, g.colorKeys()[i].time);
    }
    EXPECT_EQ(g.alphaKeys().front().time, 0.0f);
    // Alpha falls from 1 at time 0 to 0.5 at time 1, so 1 - 0.5 * 0.35 = 0.825.
    ExpectColor(g.Evaluate(0.35f), Color(0.35f, 0, 0, 0.825f), 0.35f);
}

TEST(GradientTest, KeysSharingATimeMakeAJump) {
    Gradient g;
    // Keys with equal times must keep the order they were given in. Red ends the left segment and
    // blue starts the right one; swapped, time 0.25 would give half blue.
    g.SetKeys({{Color::black(), 0.0f}, {Color::red(), 0.5f}, {Color::blue(), 0.5f}, {Color::white(), 1.0f}},
              {});
    ExpectColor(g.Evaluate(0.25f), Color(0.5f, 0, 0, 1), 0.25f);
    ExpectColor(g.Evaluate(0.75f), Color(0.5f, 0.5f, 1, 1), 0.75f);
}

TEST(GradientTest, NanTimeStaysOnTheKeys) {
    Gradient g;
    g.SetKeys({{Color::red(), 0.0f}, {Color::blue(), 1.0f}}, {});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Every ordered comparison with NaN is false, so the search must still settle on a real key:
    // the first when blending, the last when fixed.
    ExpectColor(g.Evaluate(nan), Color::red(), nan);
    g.SetMode(GradientMode::Fixed);
    ExpectColor(g.Evaluate(nan), Color::blue(), nan);
}

}  // namespace
}  // namespace eng
