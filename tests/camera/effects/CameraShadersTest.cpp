#include <gtest/gtest.h>

#include <string>

#include "camera/MaterialBlit.h"
#include "camera/effects/CameraEffectNames.h"
#include "camera/effects/CameraShaders.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "tests/camera/effects/ScreenTestSupport.h"

namespace camera::test {
namespace {

using eng::Color32;
using eng::Ref;

class CameraShadersTest : public ScreenTest {
protected:
    void SetUp() override {
        RegisterCameraShaders();
        camera = SpawnScene();
        plain = Frame();
        blit = camera->gameObject()->AddComponent<MaterialBlit>();
    }

    Ref<eng::Material> Use(int kind) {
        const Ref<eng::Shader> shader = eng::Shader::Find(std::string(names::kTransitionShaderPrefix) +
                                                          names::kTransitionKindNames[kind]);
        EXPECT_NE(shader, nullptr);
        blit->material = eng::Material::Create(shader);
        blit->material->SetColor(names::kBackgroundColorProperty, eng::Color(0.0f, 1.0f, 0.0f, 1.0f));
        return blit->material;
    }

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
        for (int y = 0; y < kHeight; y += 7) ASSERT_EQ(CoveredColumns(y), kWidth) << y;
    }
}

TEST_F(CameraShadersTest, HalfwayEachKindCoversItsShape) {
    // Fade: an even mix.
    Ref<eng::Material> material = Use(0);
    material->SetFloat(names::kStepProperty, 0.5f);
    world.Step();
    EXPECT_EQ(Pixel(100, 45), Color32(0, 128, 128, 255));

    // Wipe left to right and bottom to top.
    material = Use(2);
    material->SetFloat(names::kStepProperty, 0.5f);
    world.Step();
    EXPECT_EQ(CoveredColumns(60), kWidth / 2);
    EXPECT_EQ(Pixel(10, 60), kGreen);
    EXPECT_EQ(Pixel(170, 60), kSceneBlue);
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
        EXPECT_NEAR(CoveredColumns(60), kWidth / 2, 4);
        const int strip = kWidth / 4;
        // Shutters close from both edges of a strip, blinds from its first edge.
        EXPECT_EQ(Pixel(strip + 2, 60), kGreen);
        EXPECT_EQ(Pixel(strip + 17, 60) == kGreen, kind == 3);
        EXPECT_EQ(Pixel(strip + 41, 60) == kGreen, kind == 4);
    }

    // Mask: the dark half of the mask covers first.
    const Ref<eng::Texture2D> mask = eng::Texture2D::Create(2, 1);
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

}  // namespace
}  // namespace camera::test
