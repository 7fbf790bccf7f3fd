/*
 * Draws the camera's transition shaders and checks what they cover, first through rendered frames
 * and then by calling the shader passes directly. The frame tests put a material on a blit
 * component with Use, set its inputs, step the world and read pixels back, with green as the
 * covering colour. The span tests need no frame: they run a pass's span program over a row of
 * coordinates and demand the same colours from its fragment program, pixel by pixel.
 */
#include <gtest/gtest.h>

#include <string>

#include "camera/MaterialBlit.h"
#include "camera/effects/CameraEffectNames.h"
#include "camera/effects/CameraShaders.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MaterialView.h"
#include "engine/render/Shader.h"
#include "engine/render/raster/Sampler.h"
#include "tests/camera/effects/ScreenTestSupport.h"

namespace camera::test {
namespace {

using eng::Color32;
using eng::Ref;

class CameraShadersTest : public ScreenTest {
protected:
    // The order matters: Use finds shaders by name, so they are registered first, and plain is
    // captured before the blit component exists, so it holds the untouched image.
    void SetUp() override {
        RegisterCameraShaders();
        camera = SpawnScene();
        plain = Frame();
        blit = camera->gameObject()->AddComponent<MaterialBlit>();
    }

    // Puts a new material on the blit each time, so a step, direction or mask set for one kind
    // does not carry over to the next and has to be set again.
    Ref<eng::Material> Use(int kind) {
        const Ref<eng::Shader> shader = eng::Shader::Find(std::string(names::kTransitionShaderPrefix) +
                                                          names::kTransitionKindNames[kind]);
        EXPECT_NE(shader, nullptr);
        blit->material = eng::Material::Create(shader);
        blit->material->SetColor(names::kBackgroundColorProperty, eng::Color(0.0f, 1.0f, 0.0f, 1.0f));
        return blit->material;
    }

    // Counts only exact matches, so a pixel that is still partly mixed with the scene does not
    // count as covered.
    static int CoveredColumns(int y) {
        int covered = 0;
        for (int x = 0; x < kWidth; ++x) covered += Pixel(x, y) == kGreen ? 1 : 0;
        return covered;
    }

    static constexpr Color32 kGreen{0, 255, 0, 255};
    Ref<eng::Camera> camera;
    Ref<MaterialBlit> blit;
    std::vector<std::uint8_t> plain;
};

TEST_F(CameraShadersTest, EveryKindShowsTheImageAtStepZeroAndTheColourAtOne) {
    const Ref<eng::Texture2D> mask = eng::Texture2D::Create(4, 4);
    for (int kind = 0; kind < names::kTransitionKindCount; ++kind) {
        SCOPED_TRACE(names::kTransitionKindNames[kind]);
        const Ref<eng::Material> material = Use(kind);
        material->SetTexture(names::kMaskTextureProperty, mask);
        material->SetFloat(names::kStepProperty, 0.0f);
        EXPECT_EQ(Frame(), plain);
        material->SetFloat(names::kStepProperty, 1.0f);
        world.Step();
        // Every seventh row is sampled: 0, 7, 14 and so on. A row with a single pixel not fully
        // green fails, and the assertion ends the whole test, not just this kind.
        for (int y = 0; y < kHeight; y += 7) ASSERT_EQ(CoveredColumns(y), kWidth) << y;
    }
}

TEST_F(CameraShadersTest, HalfwayEachKindCoversItsShape) {
    // Fade: an even mix.
    Ref<eng::Material> material = Use(0);
    material->SetFloat(names::kStepProperty, 0.5f);
    world.Step();
    // Green rises to half of 255 and the scene's blue falls to half, and 127.5 rounds to 128 in
    // both.
    EXPECT_EQ(Pixel(100, 45), Color32(0, 128, 128, 255));

    // Wipe left to right and bottom to top.
    material = Use(2);
    material->SetFloat(names::kStepProperty, 0.5f);
    world.Step();
    EXPECT_EQ(CoveredColumns(60), kWidth / 2);
    EXPECT_EQ(Pixel(10, 60), kGreen);
    EXPECT_EQ(Pixel(170, 60), kSceneBlue);
    // The material and its step of 0.5 stay; only the direction changes, so the edge now runs
    // across the rows and the low row is covered while the high one is not.
    material->SetInt(names::kDirectionProperty, 2);
    world.Step();
    EXPECT_EQ(Pixel(100, 10), kGreen);
    EXPECT_EQ(Pixel(100, 80), kSceneBlue);

    // Iris: the centre stays open, the corners close.
    material = Use(1);
    material->SetFloat(names::kStepProperty, 0.5f);
    world.Step();
    EXPECT_EQ(Pixel(90, 45), kSceneBlue);
    EXPECT_EQ(Pixel(1, 1), kGreen);

    // Blinds: four strips, each half closed from one side; shutters from both.
    for (const int kind : {3, 4}) {
        SCOPED_TRACE(kind);
        material = Use(kind);
        material->SetFloat(names::kStepProperty, 0.5f);
        material->SetInt(names::kBlindsProperty, 4);
        world.Step();
        // The tolerance of 4 leaves one column for rounding in each of the four strips.
        EXPECT_NEAR(CoveredColumns(60), kWidth / 2, 4);
        const int strip = kWidth / 4;
        // Shutters close from both edges of a strip, blinds from its first edge.
        EXPECT_EQ(Pixel(strip + 2, 60), kGreen);
        // Both offsets are in the second strip: 17 lies in reach of the one-sided blind but not of
        // a shutter, 41 only in reach of the shutter's far side.
        EXPECT_EQ(Pixel(strip + 17, 60) == kGreen, kind == 3);
        EXPECT_EQ(Pixel(strip + 41, 60) == kGreen, kind == 4);
    }

    // Mask: the dark half of the mask covers first.
    const Ref<eng::Texture2D> mask = eng::Texture2D::Create(2, 1);
    // Point filtering keeps the border between the black and the white texel hard. With no
    // smoothing either, a step of 0.5 covers where the mask reads 0 and leaves open where it reads
    // 1.
    mask->SetFilterMode(eng::FilterMode::Point);
    mask->SetPixel32(0, 0, Color32(0, 0, 0, 255));
    mask->SetPixel32(1, 0, Color32(255, 255, 255, 255));
    material = Use(5);
    material->SetTexture(names::kMaskTextureProperty, mask);
    material->SetFloat(names::kSmoothingProperty, 0.0f);
    material->SetFloat(names::kStepProperty, 0.5f);
    world.Step();
    EXPECT_EQ(Pixel(20, 45), kGreen);
    EXPECT_EQ(Pixel(160, 45), kSceneBlue);
}

TEST_F(CameraShadersTest, SpanProgramsGiveExactlyTheFragmentColours) {
    const Ref<eng::Texture2D> image = eng::Texture2D::Create(16, 8);
    const Ref<eng::Texture2D> mask = eng::Texture2D::Create(5, 3);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            image->SetPixel32(x, y, Color32(static_cast<std::uint8_t>(x * 15), 40, 200, 255));
    // The reds differ from texel to texel, so a wrong lookup shows. The largest sum, 4 * 60 + 2 *
    // 9 = 258, wraps to 2 in the byte, which both programs then read alike.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            mask->SetPixel32(x, y, Color32(static_cast<std::uint8_t>(x * 60 + y * 9), 0, 0, 255));
    std::vector<std::string> shaders;
    for (const char* kind : names::kTransitionKindNames)
        shaders.push_back(std::string(names::kTransitionShaderPrefix) + kind);
    shaders.push_back(names::kLetterboxShader);
    constexpr int kCount = 300;  // more than one row chunk
    std::vector<std::int64_t> u(kCount), v(kCount);
    for (const std::string& name : shaders) {
        for (const int direction : {0, 1, 2, 3}) {
            for (const float step : {0.0f, 0.3f, 0.75f}) {
                SCOPED_TRACE(name + " direction " + std::to_string(direction) + " step " +
                             std::to_string(step));
                const Ref<eng::Material> material = eng::Material::Create(eng::Shader::Find(name));
                material->SetMainTexture(image);
                material->SetFloat(names::kStepProperty, step);
                material->SetInt(names::kDirectionProperty, direction);
                material->SetInt(names::kBlindsProperty, 5);
                material->SetTexture(names::kMaskTextureProperty, mask);
                // Direction 0 tests a hard edge and the other directions a soft one.
                material->SetFloat(names::kSmoothingProperty, direction == 0 ? 0.0f : 0.25f);
                material->SetFloat(names::kLetterboxAmountProperty, step);
                material->SetFloat(names::kLetterboxOpenProperty, 1.0f - step);
                material->SetColor(names::kBackgroundColorProperty, eng::Color(0.1f, 0.9f, 0.3f, 1.0f));
                material->SetColor(names::kLetterboxColorProperty, eng::Color(0.2f, 0.4f, 0.6f, 0.5f));
                const eng::MaterialView view(*material);
                const eng::ShaderPass& pass = material->shader()->pass(0);
                for (int row = 0; row < 4; ++row) {
                    for (int i = 0; i < kCount; ++i) {
                        u[static_cast<std::size_t>(i)] = eng::raster::ToFixedUv((i + 0.5f) / kCount);
                        // v drifts along the row, so a span program cannot take it as constant. In
                        // the last row it runs from about 0.95 to 1.25, past the edge of the
                        // texture.
                        v[static_cast<std::size_t>(i)] =
                            eng::raster::ToFixedUv((row * 0.3f + 0.05f) + i * 0.001f);
                    }
                    eng::raster::Span span;
                    span.y = row;
                    span.count = kCount;
                    span.u = u.data();
                    span.v = v.data();
                    std::vector<eng::Color> colors(kCount);
                    pass.span(span, view, colors.data());
                    for (int i = 0; i < kCount; ++i) {
                        eng::raster::Fragment f;
                        f.x = i;
                        f.y = row;
                        // Goes back from the fixed-point value, not from the formula above, so the
                        // fragment program gets the rounded coordinate that the span program was
                        // given.
                        f.u = static_cast<float>(u[static_cast<std::size_t>(i)]) /
                              static_cast<float>(eng::raster::kUvOne);
                        f.v = static_cast<float>(v[static_cast<std::size_t>(i)]) /
                              static_cast<float>(eng::raster::kUvOne);
                        ASSERT_EQ(pass.fragment(f, view), colors[static_cast<std::size_t>(i)])
                            << "pixel " << i << " row " << row;
                    }
                }
            }
        }
    }
}

// A renderer's block may set a transition's inputs; a blit's block holds only the source image, and
// the material's values are kept between its spans. Each draw must read what its own view holds.
TEST_F(CameraShadersTest, SpanProgramsReadTheInputsOfTheirOwnView) {
    const Ref<eng::Texture2D> image = eng::Texture2D::Create(8, 2);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 2; ++y)
            image->SetPixel32(x, y, Color32(static_cast<std::uint8_t>(x * 30), 90, 10, 255));
    const Ref<eng::Material> material = eng::Material::Create(
        eng::Shader::Find(std::string(names::kTransitionShaderPrefix) + names::kTransitionKindNames[2]));
    material->SetFloat(names::kStepProperty, 0.25f);
    // The blocks later and recoloured are copies of this one with one more value each, so a
    // difference in colour comes from that value and not from the image.
    eng::MaterialPropertyBlock imageOnly;
    imageOnly.SetTexture(eng::ShaderIDs::mainTex(), image);
    eng::MaterialPropertyBlock later = imageOnly;
    later.SetFloat(names::kStepProperty, 0.75f);
    eng::MaterialPropertyBlock recoloured = imageOnly;
    recoloured.SetColor(names::kBackgroundColorProperty, eng::Color(1.0f, 0.0f, 0.5f, 1.0f));
    constexpr int kCount = 16;
    std::vector<std::int64_t> u(kCount), v(kCount, eng::raster::ToFixedUv(0.5f));
    for (int i = 0; i < kCount; ++i)
        u[static_cast<std::size_t>(i)] = eng::raster::ToFixedUv((i + 0.5f) / kCount);
    eng::raster::Span span;
    span.count = kCount;
    span.u = u.data();
    span.v = v.data();
    span.columns = eng::raster::NewColumnKey();
    const eng::ShaderPass& pass = material->shader()->pass(0);
    // Builds a new view on each call, so it picks up the block passed in and the material's values
    // at that moment. The span and its column key stay the same throughout.
    const auto expectFragments = [&](const eng::MaterialPropertyBlock& block) {
        const eng::MaterialView view(*material, &block);
        std::vector<eng::Color> colors(kCount);
        pass.span(span, view, colors.data());
        for (int i = 0; i < kCount; ++i) {
            eng::raster::Fragment f;
            f.x = i;
            f.u = (i + 0.5f) / kCount;
            f.v = 0.5f;
            EXPECT_EQ(pass.fragment(f, view), colors[static_cast<std::size_t>(i)]) << "pixel " << i;
        }
        return colors;
    };
    const std::vector<eng::Color> quarter = expectFragments(imageOnly);
    // The overrides alternate with the plain block, so a value kept from one draw would show in
    // the next.
    EXPECT_NE(expectFragments(later), quarter);
    EXPECT_EQ(expectFragments(imageOnly), quarter);
    EXPECT_NE(expectFragments(recoloured), quarter);
    EXPECT_EQ(expectFragments(imageOnly), quarter);
    material->SetFloat(names::kStepProperty, 0.75f);
    // The material's own step now equals the one in later, so both routes to 0.75 must give the
    // same colours.
    EXPECT_EQ(expectFragments(imageOnly), expectFragments(later));
}

}  // namespace
}  // namespace camera::test
