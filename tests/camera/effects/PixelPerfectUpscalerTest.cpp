/*
 * Tests for a component that shows a low-resolution image enlarged by a whole number and centred
 * on the screen. The first fixture checks only the computed layout: scale, sizes, viewport and
 * orthographic size, for several screens and after a screen change. The second draws the shared
 * test scene and reads pixels back, to show that the enlarged image really consists of equal
 * blocks. In both, the layout is read only after the world has stepped or a frame was taken,
 * because that is when the component works it out.
 */
#include <gtest/gtest.h>

#include "camera/effects/PixelPerfectUpscaler.h"
#include "engine/render/targets/RenderTexture.h"
#include "tests/camera/effects/ScreenTestSupport.h"

namespace camera::test {
namespace {

using eng::GameObject;
using eng::Ref;

class PixelPerfectUpscalerTest : public ::testing::Test {
protected:
    // The screen size is set before the object exists and the target height before the first step,
    // so the first layout already uses both.
    Ref<PixelPerfectUpscaler> Spawn(int width, int height, int targetHeight = 640) {
        world.SetScreen(width, height);
        Ref<PixelPerfectUpscaler> upscaler;
        world.Spawn("Main", [&](GameObject& go) {
            camera = go.AddComponent<eng::Camera>();
            camera->SetOrthographic(true);
            upscaler = go.AddComponent<PixelPerfectUpscaler>();
            upscaler->targetHeight = targetHeight;
        });
        world.Step();
        return upscaler;
    }

    eng::test::TestWorld world;  // culls only: the layout needs the screen size alone
    Ref<eng::Camera> camera;
};

TEST_F(PixelPerfectUpscalerTest, LayoutScalesByWholeNumbersAndCentresTheImage) {
    struct Case {
        int width, height, targetHeight;
        int scale, renderWidth, outputWidth, outputHeight;
        eng::Rect viewport;
        float orthographicSize;
    };
    // The scale is height / targetHeight cut to a whole number: 2048 / 640 gives 3. The render
    // width is then 2732 / 3 cut to 910, shown 2730 wide, which leaves one column each side and x
    // = 1 / 2732 = 0.000366. Bars may be half a pixel: for 641 rows y is 54.5 / 750. The
    // orthographic size is half the render height, cut, over 16 pixels per unit: 640 and 641 both
    // give 320 / 16 = 20, and 180 gives 90 / 16 = 5.625.
    for (const Case& c : {
             Case{1334, 750, 640, 1, 1334, 1334, 640, {0.0f, 0.0733333f, 1.0f, 0.8533333f}, 20.0f},
             Case{2732, 2048, 640, 3, 910, 2730, 1920, {0.000366f, 0.03125f, 0.999268f, 0.9375f}, 20.0f},
             Case{1334, 750, 641, 1, 1334, 1334, 641, {0.0f, 0.0726667f, 1.0f, 0.8546667f}, 20.0f},
             // Shorter than the target: scale 1 rather than 0, and the middle 180 rows of the view.
             Case{320, 180, 640, 1, 320, 320, 180, {0.0f, 0.0f, 1.0f, 1.0f}, 5.625f},
         }) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " for " +
                     std::to_string(c.targetHeight));
        const Ref<PixelPerfectUpscaler> u = Spawn(c.width, c.height, c.targetHeight);
        EXPECT_EQ(c.scale, u->scale());
        EXPECT_EQ(c.renderWidth, u->renderWidth());
        EXPECT_EQ(c.outputHeight / c.scale, u->renderHeight());
        EXPECT_EQ(c.outputWidth, u->outputWidth());
        EXPECT_EQ(c.outputHeight, u->outputHeight());
        const eng::Rect r = camera->rect();
        EXPECT_NEAR(c.viewport.x, r.x, 1e-4f);
        EXPECT_NEAR(c.viewport.y, r.y, 1e-4f);
        EXPECT_NEAR(c.viewport.width, r.width, 1e-4f);
        EXPECT_NEAR(c.viewport.height, r.height, 1e-4f);
        EXPECT_NEAR(c.orthographicSize, camera->orthographicSize(), 1e-4f);
        // Each case spawns its own camera, so this one has to go before the next screen size is
        // set.
        eng::Object::DestroyImmediate(camera->gameObject());
    }
}

TEST_F(PixelPerfectUpscalerTest, LaidOutAgainWhenTheScreenChanges) {
    const Ref<PixelPerfectUpscaler> u = Spawn(1334, 750);
    world.SetScreen(2732, 2048);
    // Before the change the scale was 1 and x was 0, so both values below can only come from a
    // second layout.
    world.Step(2);
    EXPECT_EQ(3, u->scale());
    EXPECT_NEAR(0.000366f, camera->rect().x, 1e-5f);
}

class PixelPerfectUpscalerImageTest : public ScreenTest {};

TEST_F(PixelPerfectUpscalerImageTest, EveryLowResolutionPixelBecomesAnExactBlock) {
    const Ref<eng::Camera> cam = SpawnScene();
    cam->transform()->SetPosition({35.0f, 35.0f, -10.0f});  // the square's edges inside the view
    const Ref<PixelPerfectUpscaler> u = cam->gameObject()->AddComponent<PixelPerfectUpscaler>();
    u->targetHeight = 40;  // 90 high: scale 2, 90 × 40 shown as 180 × 80 between 5-pixel bars
    u->pixelsPerUnit = 1;
    world.Step();
    ASSERT_EQ(2, u->scale());
    // The count is taken after a frame has been drawn, so it is the resting level; a target kept
    // by either of the next two frames would raise it.
    const int pool = eng::RenderTexture::temporaryCount();
    Frame();
    Frame();
    EXPECT_EQ(pool, eng::RenderTexture::temporaryCount()) << "the low target goes back each frame";

    int red = 0, blue = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (y < 5 || y >= 85) {
                ASSERT_EQ(eng::Color32(0, 0, 0, 255), Pixel(x, y)) << "bar at " << x << ", " << y;
                continue;
            }
            // Finds the first pixel of the 2 × 2 block holding (x, y). Rows are counted from 5,
            // where the image starts above the bar: pixel (7, 12) belongs to the block at (6, 11).
            const eng::Color32 corner = Pixel(x - x % 2, y - (y - 5) % 2);
            ASSERT_EQ(corner, Pixel(x, y)) << x << ", " << y;
            red += corner == kSceneRed ? 1 : 0;
            blue += corner == kSceneBlue ? 1 : 0;
        }
    }
    EXPECT_GT(red, 0);
    EXPECT_GT(blue, 0);
    // Outside the bars each pixel must be exactly one of the two scene colours, so a blended edge
    // pixel would make the sum fall short.
    EXPECT_EQ(kWidth * 80, red + blue);
}

TEST_F(PixelPerfectUpscalerImageTest, AScreenShorterThanTheTargetShowsTheMiddleAtScaleOne) {
    world.SetScreen(320, 180);
    const Ref<eng::Camera> cam = SpawnScene();
    const Ref<PixelPerfectUpscaler> u = cam->gameObject()->AddComponent<PixelPerfectUpscaler>();
    u->pixelsPerUnit = 1;
    Frame();
    Frame();
    EXPECT_EQ(1, u->scale());
    EXPECT_EQ(320, u->renderWidth());
    // One unit a pixel around the camera at (90, 45): the square (20..50) spans pixels 90..119 across
    // and 65..94 up.
    const auto at = [](int x, int y) { return eng::RenderSystem::screen().GetPixel(x, y); };
    // The camera's position lands on the screen centre (160, 90), so the square's left edge is at
    // 160 + 20 - 90 = 90 and its lower edge at 90 + 20 - 45 = 65. The checks sit on both sides of
    // each edge, where a shift of one pixel would show.
    EXPECT_EQ(kSceneBlue, at(89, 80));
    EXPECT_EQ(kSceneRed, at(90, 80));
    EXPECT_EQ(kSceneRed, at(119, 80));
    EXPECT_EQ(kSceneBlue, at(120, 80));
    EXPECT_EQ(kSceneRed, at(100, 65));
    EXPECT_EQ(kSceneBlue, at(100, 64));
    EXPECT_EQ(kSceneBlue, at(100, 95));
}

}  // namespace
}  // namespace camera::test
