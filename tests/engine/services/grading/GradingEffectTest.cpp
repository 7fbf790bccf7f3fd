/*
 * Tests colour grading through lookup tables at two levels: the numbers returned by Grade and
 * GradeRow, and the pixels that reach the screen. Lookup builds a table from a function, BlendTo
 * makes it current at once or over time, and stepping the world moves the blend on and draws. One
 * step is 1/64 s, so the usual blend of 0.25 s takes 16 frames, and the expected red values follow
 * from that. Exact comparisons use bit patterns, because the row path has to reproduce the
 * per-pixel path to the last bit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/render/raster/Sampler.h"
#include "engine/render/targets/RenderTexture.h"
#include "engine/services/grading/GradingEffect.h"
#include "tests/engine/render/RenderPipelineFixture.h"

namespace eng::test {
namespace {

// A lookup strip of n slices; `graded` maps the input grid colour to the stored one.
template <class F>
Ref<Texture2D> Lookup(int n, F graded) {
    // The n slices lie side by side, one for each blue level, with red running along x inside a
    // slice and green along y. With n = 16 the grid point r 3, g 5, b 2 lands at x = 2 * 16 + 3 =
    // 35, y = 5.
    Ref<Texture2D> lut = Texture2D::Create(n * n, n);
    for (int g = 0; g < n; ++g) {
        for (int b = 0; b < n; ++b) {
            for (int r = 0; r < n; ++r) {
                // The grid covers 0 to 1 including both ends, so n must be at least 2; n = 1 would
                // divide by zero.
                const float last = static_cast<float>(n - 1);
                lut->SetPixel(b * n + r, g,
                              graded(Color(static_cast<float>(r) / last, static_cast<float>(g) / last,
                                           static_cast<float>(b) / last, 1.0f)));
            }
        }
    }
    return lut;
}

Ref<Texture2D> IdentityLookup() {
    return Lookup(16, [](Color c) { return c; });
}
Ref<Texture2D> NoRedLookup() {
    return Lookup(16, [](Color c) { return Color(0.0f, c.g, c.b, 1.0f); });
}

class GradingTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // The tests that read Red add no sprite, so they see this background, whose red byte is
        // 200 when ungraded.
        camera = AddCamera("Main", Color(200.0f / 255.0f, 40.0f / 255.0f, 90.0f / 255.0f, 1.0f));
        grading = camera->owner()->AddComponent<GradingEffect>();
    }
    static int Red() { return Pixel(50, 30).r; }

    Ref<Camera> camera;
    Ref<GradingEffect> grading;
};

// A lookup far from the identity on every axis, so each corner weight shows in the result.
Ref<Texture2D> TwistedLookup(int n) {
    // Each output channel reads other inputs than its own: (1, 0.5, 1) becomes (0.25, 0.75, 0).
    // Swapped axes or wrong corners therefore can't cancel out.
    return Lookup(n, [](Color c) { return Color(c.g * c.g, 0.25f + 0.5f * c.b, 1.0f - c.r * c.b, 1.0f); });
}

// The float a texel byte unpacks to.
float Unit(int k) { return raster::detail::kUnit.values[k]; }

// Stricter than comparing floats: it tells -0 from 0, and it accepts a NaN that has the same bits,
// which == never would.
bool SameBits(const Color& a, const Color& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Colours whose channels each run through all 256 bytes, in different orders.
std::vector<Color32> EveryByte() {
    std::vector<Color32> colors;
    for (int k = 0; k < 256; ++k) {
        // The steps are odd, so k * step runs through all 256 bytes once as k does, and the cast
        // wraps the rest. For k = 100 and step 7 green is 703 mod 256 = 191. The result is 768
        // colours.
        for (int step : {1, 7, 101}) {
            colors.emplace_back(static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(k * step + 3),
                                static_cast<std::uint8_t>(255 - k * step),
                                static_cast<std::uint8_t>(k ^ 0x5a));
        }
    }
    return colors;
}

// The row lookups must give exactly the floats of the per-pixel Grade, which the fragment program
// uses: for the current table and the mixture of a running blend, at the smallest, an odd and the
// largest table size, and for repeated neighbours (graded once).
TEST_F(GradingTest, RowLookupsGiveExactlyThePerPixelFloats) {
    std::vector<Color32> bytes = EveryByte();
    // Three copies go in front of the original, giving a run of four equal neighbours at index 10.
    bytes.insert(bytes.begin() + 10, 3, bytes[10]);
    for (const int n : {2, 17, 64}) {
        SCOPED_TRACE(n);
        grading->BlendTo(TwistedLookup(n), 0.0f);
        world.Step();
        for (const bool blending : {false, true}) {
            if (blending) {
                // The second table always differs in size from the first, 5 against 17 and 17
                // against 2 or 64, so the mixture has to read two grids at once.
                grading->BlendTo(Lookup(n == 17 ? 5 : 17, [](Color c) { return Color(c.b, c.r, c.g, 1.0f); }),
                                 0.25f);
                // Three of the blend's 16 frames, so the mixture stands at 3/16 and both tables
                // count.
                world.Step(3);
                ASSERT_TRUE(grading->isBlending());
            }
            std::vector<Color> fromBytes(bytes.size());
            grading->GradeRow(bytes.data(), static_cast<int>(bytes.size()), fromBytes.data());
            std::vector<Color> floats(bytes.size());
            for (std::size_t i = 0; i < bytes.size(); ++i)
                floats[i] = Color(Unit(bytes[i].r), Unit(bytes[i].g), Unit(bytes[i].b), Unit(bytes[i].a));
            std::vector<Color> fromFloats(floats.size());
            grading->GradeRow(floats.data(), static_cast<int>(floats.size()), fromFloats.data());
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                const Color expected = grading->Grade(floats[i]);
                ASSERT_TRUE(SameBits(fromBytes[i], expected))
                    << "bytes, blending " << blending << ", at " << i;
                ASSERT_TRUE(SameBits(fromFloats[i], expected))
                    << "floats, blending " << blending << ", at " << i;
            }
        }
        // Longer than the 13 frames left, so the blend is over before the next size begins.
        world.Step(20);
    }
}

TEST_F(GradingTest, RowLookupsOfOtherFloatsTakeTheGeneralPath) {
    grading->BlendTo(TwistedLookup(9), 0.0f);
    world.Step();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Near but not at a texel value, outside 0..1, NaN, and k / 255 by division where it differs
    // from the texel's product.
    std::vector<Color> inputs = {
        Color(0.3f, 0.5f, 0.7f, 1.0f), Color(std::nextafter(Unit(128), 1.0f), 0.0f, 1.0f, 1.0f),
        Color(-0.25f, 1.5f, 0.5f, 0.5f), Color(nan, 0.2f, 0.4f, 1.0f), Color(0.2f, 0.4f, 0.6f, nan)};
    for (int k = 0; k < 256; ++k) {
        const float divided = static_cast<float>(k) / 255.0f;
        // Adds just those k whose quotient really differs from the texel's float; the others would
        // take the path tested above.
        if (divided != Unit(k)) inputs.emplace_back(divided, Unit(255 - k), divided, 1.0f);
    }
    std::vector<Color> out(inputs.size());
    grading->GradeRow(inputs.data(), static_cast<int>(inputs.size()), out.data());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const Color expected = grading->Grade(inputs[i]);
        EXPECT_TRUE(SameBits(out[i], expected)) << "at " << i;
    }
    // Clamped to the cube's faces, alpha kept.
    EXPECT_TRUE(SameBits(out[2], grading->Grade(Color(0.0f, 1.0f, 0.5f, 0.5f))));
}

// The camera image is graded by the row program; each screen pixel must be the rounded per-pixel
// grade of its texel, mid-blend between lookups of two sizes.
TEST_F(GradingTest, TheGradedFrameMatchesThePerPixelGradeOfEachTexel) {
    Ref<Texture2D> texture = Texture2D::Create(64, 36);
    texture->SetFilterMode(FilterMode::Point);
    for (int y = 0; y < 36; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Red peaks at 63 * 4 + 3 = 255 and green at 35 * 7 = 245, so neither wraps. Alpha is
            // opaque, so the background can't mix in.
            texture->SetPixel32(
                x, y,
                Color32(static_cast<std::uint8_t>(x * 4 + y % 4), static_cast<std::uint8_t>(y * 7),
                        static_cast<std::uint8_t>((x * 13 + y * 29) % 256), 255));
        }
    }
    // At a scale of 1 and with its corner at the origin, the sprite puts texel (x, y) on screen
    // pixel (x, y), which the comparison below relies on.
    AddSprite("Picture", Sprite::Create(texture, Rect(0.0f, 0.0f, 64.0f, 36.0f), Vector2::zero(), 1.0f),
              Vector3::zero());
    grading->BlendTo(TwistedLookup(12), 0.0f);
    world.Step();
    grading->BlendTo(NoRedLookup(), 0.25f);
    // Five of 16 frames: the image mixes the 12-slice table with the 16-slice one.
    world.Step(5);
    ASSERT_TRUE(grading->isBlending());
    // Adding 0.5 before the cast rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128.
    const auto rounded = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    int mismatches = 0;
    for (int y = 0; y < 36; ++y) {
        for (int x = 0; x < 64; ++x) {
            const Color32 in = texture->GetPixel32(x, y);
            const Color graded = grading->Grade(Color(Unit(in.r), Unit(in.g), Unit(in.b), Unit(in.a)));
            const Color32 shown = Pixel(x, y);
            if (shown.r != rounded(graded.r) || shown.g != rounded(graded.g) ||
                shown.b != rounded(graded.b) || shown.a != in.a) {
                // Reports the first five mismatches in detail and counts the rest, so a broken
                // frame doesn't flood the log with 2304 failures.
                if (++mismatches <= 5) ADD_FAILURE() << "at (" << x << ", " << y << "): red " << int(shown.r);
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(GradingTest, AnIdentityLookupLeavesVariedColoursByteIdentical) {
    // 64 × 36 of colours covering the cube, drawn by a sprite over the whole view.
    Ref<Texture2D> texture = Texture2D::Create(64, 36);
    texture->SetFilterMode(FilterMode::Point);
    for (int y = 0; y < 36; ++y) {
        for (int x = 0; x < 64; ++x) {
            texture->SetPixel32(x, y,
                                Color32(static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 7),
                                        static_cast<std::uint8_t>((x * 13 + y * 29) % 256), 255));
        }
    }
    AddSprite("Picture", Sprite::Create(texture, Rect(0.0f, 0.0f, 64.0f, 36.0f), Vector2::zero(), 1.0f),
              Vector3::zero());
    world.Step();
    // A copy, since the next steps draw over the screen's pixels.
    const std::vector<std::uint8_t> plain = RenderSystem::screen().pixels();
    grading->BlendTo(IdentityLookup(), 0.0f);
    world.Step(2);
    // Without this check the images could also match because no table was in use.
    EXPECT_TRUE(grading->hasGrading());
    EXPECT_EQ(RenderSystem::screen().pixels(), plain);
}

TEST_F(GradingTest, ABlendMovesByUnscaledTimeAndCallsBackOnceWhenDone) {
    for (const float timeScale : {1.0f, 0.0f}) {
        SCOPED_TRACE(timeScale);
        world.SetTimeScale(timeScale);
        // Puts red back to 200 for the second pass, as the first one ends at 0.
        grading->BlendTo(IdentityLookup(), 0.0f);
        world.Step();
        ASSERT_EQ(Red(), 200);
        int calls = 0, callFrame = 0;
        grading->BlendTo(NoRedLookup(), 0.25f, [&] {
            ++calls;
            callFrame = Time::frameCount();
        });
        const int start = Time::frameCount();
        // Halfway, 8 of 16 frames, red is 200 * 0.5 = 100. After 15 frames the callback is still
        // due, and the 16th brings it together with red 0. The same holds at time scale 0.
        world.Step(8);
        EXPECT_EQ(Red(), 100);
        world.Step(7);
        EXPECT_EQ(calls, 0);
        world.Step();
        EXPECT_EQ(Red(), 0);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(callFrame, start + 16);
        world.Step(4);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(GradingTest, InCullOnlyModeTheCallbackKeepsItsFrame) {
    RenderSystem::SetMode(RenderingMode::CullOnly);
    int callFrame = 0;
    grading->BlendTo(NoRedLookup(), 0.25f, [&] { callFrame = Time::frameCount(); });
    const int start = Time::frameCount();
    world.Step(20);
    // The same 16 frames as with full rendering, so code waiting on the callback sees no
    // difference between the modes.
    EXPECT_EQ(callFrame, start + 16);
}

TEST_F(GradingTest, ANewBlendStartsFromTheLiveMixtureAndSilencesTheOldOne) {
    grading->BlendTo(IdentityLookup(), 0.0f);
    world.Step();
    int firstCalls = 0, secondCalls = 0;
    grading->BlendTo(NoRedLookup(), 0.25f, [&] { ++firstCalls; });
    world.Step(4);
    // After 4 of 16 frames a quarter of the red is gone: 200 * 0.75 = 150.
    ASSERT_EQ(Red(), 150);
    grading->BlendTo(IdentityLookup(), 0.25f, [&] { ++secondCalls; });
    // The new blend runs from 150 to 200, so its first frame adds 50 / 16, about 3. That is where
    // the bounds 150 and 153 come from.
    world.Step();
    EXPECT_GE(Red(), 150) << "no jump back to 200";
    EXPECT_LE(Red(), 153);
    world.Step(15);
    EXPECT_EQ(Red(), 200);
    // The replaced blend never reaches its end, so its callback is dropped and not called early.
    EXPECT_EQ(firstCalls, 0);
    EXPECT_EQ(secondCalls, 1);
}

TEST_F(GradingTest, ShortAndEmptyDurationsFinishInTheFirstFrame) {
    // 0.01 s is less than one step of 1/64 s. Zero, negative and NaN durations must end just as
    // promptly, and the callback still waits for the Step.
    for (const float seconds : {0.01f, 0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        int calls = 0;
        grading->BlendTo(NoRedLookup(), seconds, [&] { ++calls; });
        EXPECT_EQ(calls, 0) << "not during the call";
        world.Step();
        EXPECT_EQ(calls, 1) << seconds;
        EXPECT_EQ(Red(), 0) << seconds;
    }
}

TEST_F(GradingTest, ABadLookupLogsItsSizeAndChangesNothing) {
    grading->BlendTo(NoRedLookup(), 0.25f);
    world.Step(4);
    const int red = Red();
    int calls = 0;
    // Not N² × N, and N² × N with N outside 2..64.
    grading->BlendTo(Texture2D::Create(100, 16), 0.0f, [&] { ++calls; });
    grading->BlendTo(Texture2D::Create(1, 1), 0.0f, [&] { ++calls; });
    grading->BlendTo(Ref<Texture2D>(), 0.0f, [&] { ++calls; });
    world.log().Expect(LogType::Error, "(100 x 16)");
    world.log().Expect(LogType::Error, "(1 x 1)");
    world.log().Expect(LogType::Error, "(none)");
    world.Step();
    EXPECT_LT(Red(), red) << "the running blend goes on";
    // More than the 12 frames left, so the running blend ends too, and still no callback of a
    // rejected lookup has run.
    world.Step(20);
    EXPECT_EQ(calls, 0);
}

TEST_F(GradingTest, WithoutALookupTheImagePassesThroughAndADisabledEffectHolds) {
    world.Step();
    EXPECT_EQ(Red(), 200);
    grading->BlendTo(NoRedLookup(), 0.25f);
    grading->SetEnabled(false);
    // Four frames more than the blend needs, so it would be over if time counted while the effect
    // is disabled.
    world.Step(20);
    EXPECT_TRUE(grading->isBlending()) << "a disabled effect does not advance";
    EXPECT_EQ(Red(), 200);
}

}  // namespace
}  // namespace eng::test
