#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/render/targets/RenderTexture.h"
#include "engine/services/grading/GradingEffect.h"
#include "tests/engine/render/RenderPipelineFixture.h"

namespace eng::test {
namespace {

// A lookup strip of n slices; `graded` maps the input grid colour to the stored one.
template <class F>
Ref<Texture2D> Lookup(int n, F graded) {
    Ref<Texture2D> lut = Texture2D::Create(n * n, n);
    for (int g = 0; g < n; ++g) {
        for (int b = 0; b < n; ++b) {
            for (int r = 0; r < n; ++r) {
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
        camera = AddCamera("Main", Color(200.0f / 255.0f, 40.0f / 255.0f, 90.0f / 255.0f, 1.0f));
        grading = camera->owner()->AddComponent<GradingEffect>();
    }
    static int Red() { return Pixel(50, 30).r; }

    Ref<Camera> camera;
    Ref<GradingEffect> grading;
};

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
    const std::vector<std::uint8_t> plain = RenderSystem::screen().pixels();
    grading->BlendTo(IdentityLookup(), 0.0f);
    world.Step(2);
    EXPECT_TRUE(grading->hasGrading());
    EXPECT_EQ(RenderSystem::screen().pixels(), plain);
}

TEST_F(GradingTest, ABlendMovesByUnscaledTimeAndCallsBackOnceWhenDone) {
    for (const float timeScale : {1.0f, 0.0f}) {
        SCOPED_TRACE(timeScale);
        world.SetTimeScale(timeScale);
        grading->BlendTo(IdentityLookup(), 0.0f);
        world.Step();
        ASSERT_EQ(Red(), 200);
        int calls = 0, callFrame = 0;
        grading->BlendTo(NoRedLookup(), 0.25f, [&] {
            ++calls;
            callFrame = Time::frameCount();
        });
        const int start = Time::frameCount();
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
    EXPECT_EQ(callFrame, start + 16);
}

TEST_F(GradingTest, ANewBlendStartsFromTheLiveMixtureAndSilencesTheOldOne) {
    grading->BlendTo(IdentityLookup(), 0.0f);
    world.Step();
    int firstCalls = 0, secondCalls = 0;
    grading->BlendTo(NoRedLookup(), 0.25f, [&] { ++firstCalls; });
    world.Step(4);
    ASSERT_EQ(Red(), 150);
    grading->BlendTo(IdentityLookup(), 0.25f, [&] { ++secondCalls; });
    world.Step();
    EXPECT_GE(Red(), 150) << "no jump back to 200";
    EXPECT_LE(Red(), 153);
    world.Step(15);
    EXPECT_EQ(Red(), 200);
    EXPECT_EQ(firstCalls, 0);
    EXPECT_EQ(secondCalls, 1);
}

TEST_F(GradingTest, ShortAndEmptyDurationsFinishInTheFirstFrame) {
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
    world.Step(20);
    EXPECT_EQ(calls, 0);
}

TEST_F(GradingTest, WithoutALookupTheImagePassesThroughAndADisabledEffectHolds) {
    world.Step();
    EXPECT_EQ(Red(), 200);
    grading->BlendTo(NoRedLookup(), 0.25f);
    grading->SetEnabled(false);
    world.Step(20);
    EXPECT_TRUE(grading->isBlending()) << "a disabled effect does not advance";
    EXPECT_EQ(Red(), 200);
}

}  // namespace
}  // namespace eng::test
