/*
 * Checks how texture coordinates become colours for images described by an ImageView over raw
 * bytes. Sample is held against colours worked out by hand, mostly from a 2 × 2 image, ToFixedUv
 * against fixed-point values, and ImageView::Of against the settings of a texture. The last test
 * takes SampleFixed as its reference and demands the same floats from the row functions, so it
 * shows agreement between them and not that the colours are right.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/render/Texture2D.h"
#include "engine/render/raster/Sampler.h"
#include "engine/testing/TestWorld.h"

namespace eng::raster {
namespace {

// 2 × 2, rows bottom-up: red, green on the bottom row; blue, white on the top one.
const std::uint8_t kQuad[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};

// Allows a small tolerance for float rounding. The four checks are non-fatal, so a failure reports
// each wrong channel along with the case name.
void ExpectColor(const Color& got, const Color& expected, const char* name) {
    EXPECT_NEAR(got.r, expected.r, 1e-6f) << name;
    EXPECT_NEAR(got.g, expected.g, 1e-6f) << name;
    EXPECT_NEAR(got.b, expected.b, 1e-6f) << name;
    EXPECT_NEAR(got.a, expected.a, 1e-6f) << name;
}

TEST(Sampler, FiltersWrapsAndTexelCentres) {
    struct Case {
        const char* name;
        SampleFilter filter;
        SampleWrap wrap;
        float u, v;
        Color expected;
    };
    const Color red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1), white(1, 1, 1, 1);
    // With two texels the centres lie at 0.25 and 0.75. For u = 0.375, 0.375 * 2 - 0.5 = 0.25 is
    // the way from red to green, giving 0.75 and 0.25. At u = 0 the same sum is -0.5, halfway
    // between texels -1 and 0: repeat turns -1 into green, clamp into red. Under repeat only the
    // fraction counts, so 7.25 and -4.75 both read as 0.25.
    const Case cases[] = {
        {"point bottom-left", SampleFilter::Point, SampleWrap::Repeat, 0.25f, 0.25f, red},
        {"point bottom-right", SampleFilter::Point, SampleWrap::Repeat, 0.75f, 0.25f, green},
        {"point v=0 is the bottom", SampleFilter::Point, SampleWrap::Repeat, 0.25f, 0.75f, blue},
        {"point texel edge belongs right", SampleFilter::Point, SampleWrap::Repeat, 0.5f, 0.5f, white},
        {"point repeat past 1", SampleFilter::Point, SampleWrap::Repeat, 1.25f, 0.25f, red},
        {"point repeat below 0", SampleFilter::Point, SampleWrap::Repeat, -0.25f, 0.25f, green},
        {"point clamp past 1", SampleFilter::Point, SampleWrap::Clamp, 1.25f, 0.25f, green},
        {"point clamp below 0", SampleFilter::Point, SampleWrap::Clamp, -0.25f, -3.0f, red},
        {"bilinear at a centre", SampleFilter::Bilinear, SampleWrap::Repeat, 0.25f, 0.75f, blue},
        {"bilinear between two", SampleFilter::Bilinear, SampleWrap::Clamp, 0.5f, 0.25f, {0.5f, 0.5f, 0, 1}},
        {"bilinear between four",
         SampleFilter::Bilinear,
         SampleWrap::Clamp,
         0.5f,
         0.5f,
         {0.5f, 0.5f, 0.5f, 1}},
        {"bilinear quarter way",
         SampleFilter::Bilinear,
         SampleWrap::Clamp,
         0.375f,
         0.25f,
         {0.75f, 0.25f, 0, 1}},
        {"bilinear repeat at the border",
         SampleFilter::Bilinear,
         SampleWrap::Repeat,
         0.0f,
         0.25f,
         {0.5f, 0.5f, 0, 1}},
        {"bilinear clamp at the border", SampleFilter::Bilinear, SampleWrap::Clamp, 0.0f, 0.25f, red},
        {"bilinear repeat far away", SampleFilter::Bilinear, SampleWrap::Repeat, 7.25f, -4.75f, red},
    };
    for (const Case& c : cases) {
        const ImageView image{kQuad, 2, 2, 4, c.filter, c.wrap};
        ExpectColor(Sample(image, c.u, c.v), c.expected, c.name);
    }
}

TEST(Sampler, FixedPointCoordinatesRoundHalvesUpAndSaturate) {
    struct Case {
        float u;
        std::int64_t expected;
    };
    constexpr std::int64_t kOne = kUvOne, kLimit = std::int64_t{1} << 47;
    // Halves go up as in floor(x + 0.5). Values beyond the range, infinity included, stop at plus
    // or minus 2^47, and NaN becomes 0, so each of these inputs has a defined result.
    const Case cases[] = {
        {0.0f, 0},
        {1.0f, kOne},
        {-0.25f, -kOne / 4},
        {1000.75f, 1000 * kOne + 3 * kOne / 4},
        {0.5f / static_cast<float>(kOne), 1},   // half a step rounds up
        {-0.5f / static_cast<float>(kOne), 0},  // also towards +infinity below zero
        {1e20f, kLimit},
        {-1e20f, -kLimit},
        {INFINITY, kLimit},
        {NAN, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ToFixedUv(c.u), c.expected) << c.u;

    // Far from the origin the fraction still picks the texel; a clamped coordinate far past an edge
    // reads the edge texel with either filter.
    const Color red(1, 0, 0, 1), green(0, 1, 0, 1);
    ExpectColor(Sample(ImageView{kQuad, 2, 2, 4, SampleFilter::Point, SampleWrap::Repeat}, 1000.75f, 0.25f),
                green, "point repeat far away");
    // Repeat measures from the next lower integer: -1000.25 lies 0.75 above -1001 and so reads the
    // right texel, green.
    ExpectColor(Sample(ImageView{kQuad, 2, 2, 4, SampleFilter::Point, SampleWrap::Repeat}, -1000.25f, 0.25f),
                green, "point repeat far below");
    // Both horizontal neighbours clamp to the same edge column, and v = 0.25 is the centre of the
    // bottom row, so no other colour mixes in.
    ExpectColor(Sample(ImageView{kQuad, 2, 2, 4, SampleFilter::Bilinear, SampleWrap::Clamp}, 1e6f, 0.25f),
                green, "bilinear clamp far right");
    ExpectColor(Sample(ImageView{kQuad, 2, 2, 4, SampleFilter::Bilinear, SampleWrap::Clamp}, -1e6f, 0.25f),
                red, "bilinear clamp far left");
}

TEST(Sampler, AlphaImagesReadAsWhiteAndEmptyImagesAsOpaqueWhite) {
    const std::uint8_t alpha[] = {0, 102};
    // One byte per texel: 102 / 255 = 0.4 becomes the alpha, and the colour channels read as 1.
    const ImageView image{alpha, 2, 1, 1, SampleFilter::Point, SampleWrap::Clamp};
    ExpectColor(Sample(image, 0.75f, 0.5f), {1, 1, 1, 0.4f}, "alpha texel");
    // These are texel indices, not coordinates: column -4 clamps to 0 and row 9 to the only row,
    // where alpha is 0.
    ExpectColor(FetchTexel(image, -4, 9), {1, 1, 1, 0}, "alpha fetch clamps");
    ExpectColor(Sample(ImageView{}, 0.3f, 0.3f), Color::white(), "empty");
}

TEST(Sampler, ViewOfATextureFollowsItsPixelsFilterAndWrap) {
    test::TestWorld world;
    const Ref<Texture2D> texture = Texture2D::Create(2, 1);
    texture->SetPixel32(0, 0, Color32(10, 20, 30, 255));
    texture->SetPixel32(1, 0, Color32(200, 100, 50, 255));
    texture->SetFilterMode(FilterMode::Point);
    texture->SetWrapMode(TextureWrapMode::Clamp);
    const ImageView view = ImageView::Of(*texture);
    EXPECT_EQ(view.width, 2);
    EXPECT_EQ(view.height, 1);
    EXPECT_EQ(view.filter, SampleFilter::Point);
    EXPECT_EQ(view.wrap, SampleWrap::Clamp);
    ExpectColor(Sample(view, 3.0f, 0.5f), Color32(200, 100, 50, 255), "clamped right texel");
    texture->SetFilterMode(FilterMode::Bilinear);
    texture->SetWrapMode(TextureWrapMode::Repeat);
    const ImageView bilinear = ImageView::Of(*texture);
    EXPECT_EQ(bilinear.filter, SampleFilter::Bilinear);
    EXPECT_EQ(bilinear.wrap, SampleWrap::Repeat);
}

// Rows of two images interleaved under the same column keys, as a program sampling an image and its
// mask does: every row, whole or one channel, equals SampleFixed pixel by pixel.
TEST(Sampler, RowsEqualSingleSamplesWithTwoImagesInterleaved) {
    std::uint8_t wide[7 * 5 * 4];
    for (int i = 0; i < 7 * 5 * 4; ++i) wide[i] = static_cast<std::uint8_t>((i * 37) ^ (i >> 2));
    const std::uint8_t alpha[] = {0, 51, 102, 153, 204, 255};
    struct Case {
        const char* name;
        ImageView a, b;
        std::int64_t uStep;  // per column; small magnifies, large minifies
    };
    const Case cases[] = {
        {"bilinear repeat, magnified",
         {wide, 7, 5, 4, SampleFilter::Bilinear, SampleWrap::Repeat},
         {kQuad, 2, 2, 4, SampleFilter::Bilinear, SampleWrap::Repeat},
         kUvOne / 40},
        {"bilinear clamp, minified",
         {wide, 7, 5, 4, SampleFilter::Bilinear, SampleWrap::Clamp},
         {kQuad, 2, 2, 4, SampleFilter::Bilinear, SampleWrap::Clamp},
         kUvOne / 3},
        {"point and alpha",
         {wide, 7, 5, 4, SampleFilter::Point, SampleWrap::Repeat},
         {alpha, 3, 2, 1, SampleFilter::Bilinear, SampleWrap::Clamp},
         kUvOne / 16},
        {"empty beside an image",
         {},
         {wide, 7, 5, 4, SampleFilter::Bilinear, SampleWrap::Clamp},
         kUvOne / 24},
    };
    // 37 is not a multiple of 4 or 8, so a row handled in groups of that size has a remainder to
    // get right.
    constexpr int kCount = 37;
    for (const Case& c : cases) {
        std::int64_t u[kCount], v[kCount];
        // Starts a fifth of the image left of 0, so wrap and clamp already matter in the first
        // columns.
        for (int i = 0; i < kCount; ++i) u[i] = -kUvOne / 5 + c.uStep * i;
        // Taken once per case, since u stays the same for all of its rows; the next case fills u
        // differently and gets a new key.
        const std::uint64_t key = NewColumnKey();
        for (int row = 0; row < 12; ++row) {
            for (int i = 0; i < kCount; ++i) v[i] = kUvOne * row / 9 - kUvOne / 7;
            // Both images are sampled in each row under the one key, so anything remembered for
            // one of them must not leak into the other.
            for (const ImageView* image : {&c.a, &c.b}) {
                Color colors[kCount];
                float channel[kCount];
                SampleFixedRow(*image, u, v, kCount, colors, key);
                const int which = row % 4;
                SampleFixedRowChannel(*image, u, v, kCount, which, channel, key);
                for (int i = 0; i < kCount; ++i) {
                    const Color expected = SampleFixed(*image, u[i], v[i]);
                    // Compared exactly: a row has to give the same floats as single samples, not
                    // merely close ones.
                    for (int k = 0; k < 4; ++k)
                        ASSERT_EQ(colors[i][k], expected[k]) << c.name << " row " << row << " column " << i;
                    ASSERT_EQ(channel[i], expected[which]) << c.name << " row " << row << " column " << i;
                }
            }
        }
    }
}

}  // namespace
}  // namespace eng::raster
