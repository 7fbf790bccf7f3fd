/*
 * Checks how a camera rig sizes its view to a content rectangle, which the numbers below put at 10
 * by 5.625 units (16:9) until a setter changes it. The fixture puts a fitter on a freshly spawned
 * rig; a test sets the screen, steps the world so that the fit is applied, then reads the size,
 * viewport or pixels back from the rig's camera. With boxing on, the viewport shrinks to the
 * content's shape and a second, black camera covers the rest. Without it the viewport stays full
 * and alignment moves the content inside the view.
 */
#include <gtest/gtest.h>

#include <limits>

#include "camera/Lensrig2D.h"
#include "camera/effects/CameraEffectNames.h"
#include "camera/extensions/ContentFitter.h"
#include "engine/math/Color32.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "tests/camera/RigTestSupport.h"

namespace camera::test {
namespace {

using eng::GameObject;
using eng::Rect;
using eng::Ref;

void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
    EXPECT_NEAR(actual.width, expected.width, kTolerance);
    EXPECT_NEAR(actual.height, expected.height, kTolerance);
}

class ContentFitterTest : public RigTest {
protected:
    // Configure runs while the rig object is still being built, so the fitter has its settings
    // before the first step. The fixture keeps just the latest fitter, so after a second spawn the
    // member no longer refers to the first one.
    Ref<Lensrig2D> SpawnFitted(const std::function<void(ContentFitter&)>& configure = {}) {
        return SpawnRig([&](GameObject& go, Lensrig2D&) {
            fitter = go.AddComponent<ContentFitter>();
            if (configure) configure(*fitter);
        });
    }

    Ref<ContentFitter> fitter;
};

TEST_F(ContentFitterTest, SizeFollowsTheModeAndTheScreenShape) {
    struct Row {
        const char* label;
        int width, height;
        ContentFitMode mode;
        float size;
    };
    // The size is half the view height in world units. Fitting the width gives width / screen
    // aspect / 2, so 10 / 2 / 2 = 2.5 on 2:1; fitting the height gives 5.625 / 2 = 2.8125 on any
    // screen. Fitting the aspect takes the larger of the two: on 4:3 that is 10 / (4/3) / 2 =
    // 3.75.
    const Row rows[] = {
        {"fit aspect on 16:9", 640, 360, ContentFitMode::FitAspect, 2.8125f},
        {"fit aspect on 4:3 keeps the width", 640, 480, ContentFitMode::FitAspect, 3.75f},
        {"fit aspect on 2:1 keeps the height", 200, 100, ContentFitMode::FitAspect, 2.8125f},
        {"fit width on 2:1", 200, 100, ContentFitMode::FitWidth, 2.5f},
        {"fit height on 4:3", 640, 480, ContentFitMode::FitHeight, 2.8125f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        world.SetScreen(row.width, row.height);
        const Ref<Lensrig2D> rig = SpawnFitted([&](ContentFitter& f) { f.SetFitMode(row.mode); });
        world.Step(2);
        EXPECT_NEAR(rig->TargetCamera()->orthographicSize(), row.size, kTolerance);
        EXPECT_NEAR(rig->ScreenSizeInWorld().y * 0.5f, row.size, kTolerance);
        eng::Object::DestroyImmediate(rig->gameObject());
    }
}

TEST_F(ContentFitterTest, BoxingPillarboxesAlignedWithABlackCameraBehind) {
    struct Row {
        float alignment;
        Rect viewport;
    };
    // The box takes (16/9) / 2 = 0.8889 of the width and leaves 0.1111 free. Alignment -1 to 1
    // shares that out as 0.1111 * (1 + alignment) / 2, so 0 gives a left edge of 0.0556 and 1
    // gives 0.1111.
    const Row rows[] = {{0.0f, Rect(0.0555556f, 0.0f, 0.8888889f, 1.0f)},
                        {-1.0f, Rect(0.0f, 0.0f, 0.8888889f, 1.0f)},
                        {1.0f, Rect(0.1111111f, 0.0f, 0.8888889f, 1.0f)}};
    world.SetScreen(200, 100);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.alignment);
        const Ref<Lensrig2D> rig = SpawnFitted([&](ContentFitter& f) {
            f.horizontalAlignment = row.alignment;
            f.SetUseBoxing(true);
        });
        world.Step(2);
        ExpectRect(rig->ViewportRect(), row.viewport);
        // The camera's aspect comes from its viewport and not from the whole screen: 0.8889 * 200
        // by 100 pixels is 16:9 again.
        EXPECT_NEAR(rig->TargetCamera()->aspect(), 16.0f / 9.0f, kTolerance);
        // The view inside the box shows exactly the content.
        EXPECT_NEAR(rig->TargetCamera()->orthographicSize(), 2.8125f, kTolerance);
        EXPECT_NEAR(rig->TargetCamera()->WorldToViewportPoint(rig->transform()->position()).x, 0.5f,
                    kTolerance);

        const Ref<eng::Camera> background = fitter->BackgroundCamera();
        ASSERT_NE(background, nullptr);
        // The lowest depth an int can hold keeps this camera behind the others, and the empty
        // culling mask means it draws its clear colour and no objects.
        EXPECT_EQ(background->depth(), static_cast<float>(std::numeric_limits<int>::min()));
        EXPECT_EQ(background->clearFlags(), eng::CameraClearFlags::SolidColor);
        EXPECT_EQ(background->backgroundColor(), eng::Color::black());
        EXPECT_EQ(background->cullingMask(), 0);
        ExpectNear(background->transform()->position(), {10000.0f, 10000.0f, 10000.0f});
        EXPECT_EQ(background->gameObject()->hideFlags(), eng::HideFlags::HideInHierarchy);
        EXPECT_EQ(background->gameObject()->name(), names::kBackgroundCameraName);

        // The background camera goes with its owner.
        eng::Object::DestroyImmediate(rig->gameObject());
        world.Step();
        EXPECT_EQ(background, nullptr);
    }
}

TEST_F(ContentFitterTest, LetterboxesAlignedVerticallyOnANarrowScreen) {
    world.SetScreen(400, 300);  // 4:3, content 16:9: bars top and bottom
    const Ref<Lensrig2D> rig = SpawnFitted([](ContentFitter& f) {
        f.verticalAlignment = 1.0f;
        f.SetUseBoxing(true);
    });
    world.Step(2);
    // The height left free is 1 - (4/3) / (16/9) = 0.25. Alignment 1 puts all of it below the
    // content, so the viewport starts at y = 0.25 and is 0.75 high.
    const float f = 1.0f - (4.0f / 3.0f) / (16.0f / 9.0f);
    ExpectRect(rig->ViewportRect(), Rect(0.0f, f, 1.0f, 1.0f - f));
}

TEST_F(ContentFitterTest, TheBarsDrawBlackAndTheContentShowsBetween) {
    world.SetScreen(180, 90);
    world.EnableRasterisation();
    world.Spawn("Content", [](GameObject& go) {
        const Ref<eng::Texture2D> texture = eng::Texture2D::Create(4, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) texture->SetPixel32(x, y, eng::Color32(255, 255, 255, 255));
        // Four pixels at 0.05 pixels per unit make a sprite 80 units wide, against a view of about
        // 10 by 5.6 units, so white must fill the whole box.
        const Ref<eng::SpriteRenderer> renderer = go.AddComponent<eng::SpriteRenderer>();
        // Far larger than the view.
        renderer->SetSprite(eng::Sprite::Create(texture, Rect(0.0f, 0.0f, 4.0f, 4.0f), {0.5f, 0.5f}, 0.05f));
    });
    const Ref<Lensrig2D> rig = SpawnFitted([](ContentFitter& f) { f.SetUseBoxing(true); });
    // Blue is neither the bar colour nor the content colour, so a pixel that the main camera
    // clears but the sprite misses fails the check instead of passing as a bar.
    rig->TargetCamera()->SetClearFlags(eng::CameraClearFlags::SolidColor);
    rig->TargetCamera()->SetBackgroundColor(eng::Color(0.0f, 0.0f, 1.0f, 1.0f));
    world.Step(3);
    const eng::Color32 black(0, 0, 0, 255), white(255, 255, 255, 255);
    // 1 - (16/9) / 2 = 1/9 of 180 columns: 10 on each side.
    for (int y = 0; y < 90; y += 11) {
        for (int x = 0; x < 180; ++x) {
            const bool bar = x < 10 || x >= 170;
            ASSERT_EQ(eng::RenderSystem::screen().GetPixel(x, y), bar ? black : white) << x << "," << y;
        }
    }

    // Without boxing the main camera fills the screen again and the black camera is off.
    fitter->SetUseBoxing(false);
    // Checked before any step, because switching boxing off has to restore the viewport inside the
    // setter. The second check after two steps shows that the next fit doesn't bring the box back.
    ExpectRect(rig->ViewportRect(), Rect(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_FALSE(fitter->BackgroundCamera()->gameObject()->activeSelf());
    world.Step(2);
    ExpectRect(rig->ViewportRect(), Rect(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(eng::RenderSystem::screen().GetPixel(2, 45), white);
}

TEST_F(ContentFitterTest, AlignmentWithoutBoxingShiftsTheContentInsideTheView) {
    world.SetScreen(200, 100);
    const Ref<Lensrig2D> rig = SpawnFitted([](ContentFitter& f) { f.horizontalAlignment = 1.0f; });
    world.Step(2);
    // The content (16:9 of a 2:1 view) sits at the right: its centre 1/18 of the view right of centre.
    const eng::Vector3 center = rig->TargetCamera()->WorldToViewportPoint(rig->transform()->position());
    // On 2:1 the view is 11.25 wide and the content 10, which leaves 0.625 on either side when
    // centred. Moving right by that much is 0.625 / 11.25 = 1/18 of the view.
    EXPECT_NEAR(center.x, 0.5f + 0.5f / 9.0f, kTolerance);
    EXPECT_NEAR(center.y, 0.5f, kTolerance);

    fitter->horizontalAlignment = 0.0f;
    world.Step(2);
    EXPECT_NEAR(rig->TargetCamera()->WorldToViewportPoint(rig->transform()->position()).x, 0.5f, kTolerance);
}

TEST_F(ContentFitterTest, SettersKeepWidthEqualToHeightTimesAspect) {
    const Ref<Lensrig2D> rig = SpawnFitted();
    // Changing the aspect keeps the height and recomputes the width: 5.625 * 2 = 11.25. Setting
    // the width or the height recomputes the other one from the aspect, as in 12 / (16/9) = 6.75.
    fitter->SetContentAspect(2.0f);
    EXPECT_NEAR(fitter->ContentWidth(), 11.25f, kTolerance);
    EXPECT_NEAR(fitter->ContentHeight(), 5.625f, kTolerance);
    fitter->SetContentAspect(16.0f / 9.0f);
    fitter->SetContentWidth(12.0f);
    EXPECT_NEAR(fitter->ContentHeight(), 6.75f, kTolerance);
    fitter->SetContentHeight(3.0f);
    EXPECT_NEAR(fitter->ContentWidth(), 16.0f / 3.0f, kTolerance);

    // A re-fit on every change: the size follows the new height at the next Move.
    world.Step(2);
    EXPECT_NEAR(rig->TargetCamera()->orthographicSize(), 1.5f, kTolerance);
}

TEST_F(ContentFitterTest, AnInvalidModeFailsThatStepAndTheGameRunsOn) {
    const Ref<Lensrig2D> rig = SpawnFitted();
    world.Step();
    fitter->SetFitMode(static_cast<ContentFitMode>(7));
    // The expectation has to be in place before the steps that log. The bad mode stays set for two
    // steps, and each of them raises the exception once.
    world.log().Expect(eng::LogType::Exception, names::kInvalidFitMode, 2);
    world.Step(2);
    fitter->SetFitMode(ContentFitMode::FitHeight);
    world.Step();
    EXPECT_NEAR(rig->TargetCamera()->orthographicSize(), 2.8125f, kTolerance);
}

}  // namespace
}  // namespace camera::test
