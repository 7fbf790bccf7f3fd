#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "camera/effects/CameraEffectNames.h"
#include "camera/effects/ScanlineEffect.h"
#include "demo/scenes/StartScreenScene.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/raster/Framebuffer.h"
#include "tests/demo/DemoFixture.h"

namespace demo::test {
namespace {

class StartScreenLookTest : public DemoFixture {
protected:
    static constexpr int kFrame = 30;

    /// The start screen's 30th frame at 640 x 360, its scan lines on or off from the first frame.
    eng::raster::Framebuffer Frame(bool scanLines) {
        NewWorld();
        world().SetScreen(640, 360);
        world().EnableRasterisation();
        world().LoadScene(StartScreenLayout::kSceneName);
        const eng::Ref<camera::ScanlineEffect> effect =
            eng::Camera::main()->GetComponent<camera::ScanlineEffect>();
        EXPECT_NE(effect, nullptr);
        if (effect != nullptr) effect->SetEnabled(scanLines);
        world().Step(kFrame);
        if (effect != nullptr) {
            EXPECT_EQ(effect->enabled(), scanLines) << "Start kept it as it was";
        }
        return eng::RenderSystem::screen();
    }
};

TEST_F(StartScreenLookTest, TheCameraHasOnePassOfScanLines) {
    world().LoadScene(StartScreenLayout::kSceneName);
    const eng::Ref<camera::ScanlineEffect> effect =
        eng::Camera::main()->GetComponent<camera::ScanlineEffect>();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->lineCount, 180);
    EXPECT_FALSE(effect->useScreenHeight);
    ASSERT_NE(effect->shader, nullptr);
    EXPECT_EQ(effect->shader, eng::Shader::Find(camera::names::kScanlineEffectShader));
    EXPECT_EQ(effect->shader->passCount(), 1);
}

TEST_F(StartScreenLookTest, TheScanLinesChangeAFifthOfTheThirtiethFrame) {
    const eng::raster::Framebuffer plain = Frame(false);
    const eng::raster::Framebuffer lined = Frame(true);
    ASSERT_EQ(plain.width(), 640);
    ASSERT_EQ(plain.height(), 360);
    ASSERT_EQ(lined.width(), plain.width());
    ASSERT_EQ(lined.height(), plain.height());
    int changed = 0;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x)
            changed += plain.GetPixel(x, y) == lined.GetPixel(x, y) ? 0 : 1;
    }
    EXPECT_GE(changed * 5, plain.width() * plain.height()) << changed << " pixels changed";
    // The lines darken, never brighten: the middle column's rows alternate two and two.
    int darker = 0;
    for (int y = 0; y < plain.height(); ++y) {
        const eng::Color32 a = plain.GetPixel(320, y);
        const eng::Color32 b = lined.GetPixel(320, y);
        EXPECT_LE(b.r + b.g + b.b, a.r + a.g + a.b) << "row " << y;
        darker += b.r + b.g + b.b < a.r + a.g + a.b ? 1 : 0;
    }
    EXPECT_NEAR(darker, plain.height() / 2, plain.height() / 10);
}

}  // namespace
}  // namespace demo::test
