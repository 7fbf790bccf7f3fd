/*
 * Tests for a camera effect that paints coloured bars over the top and bottom of the image. The
 * pixel and tween tests register the real camera shaders, while the clamp test registers a
 * recording shader whose log shows the values a draw received. These three follow one path:
 * register shaders, spawn the scene, add the component, set its public fields, step the world,
 * then read pixels, log or fields. The last test turns image effect support off instead.
 */
#include <gtest/gtest.h>

#include "camera/effects/CameraEffectNames.h"
#include "camera/effects/CameraShaders.h"
#include "camera/effects/Letterbox.h"
#include "engine/core/Screen.h"
#include "tests/camera/effects/ScreenTestSupport.h"

namespace camera::test {
namespace {

using eng::Ref;
using eng::ShaderPropertyType;
using eng::Vector4;
using eng::test::RecordingShader;

class LetterboxTest : public ScreenTest {
protected:
    // All three properties default to zero, so the amount of 1 and the red colour found in the log
    // must have come from the component. With a single pass, one drawn frame leaves one record.
    void RegisterRecordingLetterbox() {
        RecordingShader::Register(
            names::kLetterboxShader,
            {{names::kLetterboxOpenProperty, ShaderPropertyType::Float, Vector4::zero(), ""},
             {names::kLetterboxAmountProperty, ShaderPropertyType::Float, Vector4::zero(), ""},
             {names::kLetterboxColorProperty, ShaderPropertyType::Color, Vector4::zero(), ""}},
            1);
    }
};

TEST_F(LetterboxTest, BarsCoverTheTopAndBottomByTheAmount) {
    RegisterCameraShaders();
    const Ref<eng::Camera> camera = SpawnScene();
    const std::vector<std::uint8_t> plain = Frame();
    const Ref<Letterbox> letterbox = camera->gameObject()->AddComponent<Letterbox>();
    letterbox->color = eng::Color(0.0f, 1.0f, 0.0f, 1.0f);
    // At amount 0 no material is made, so the null check has to run before the amount is raised.
    EXPECT_EQ(Frame(), plain) << "amount 0 copies the image";
    EXPECT_EQ(letterbox->Material(), nullptr);

    letterbox->amount = 0.2f;  // 18 rows at each edge
    world.Step();
    const eng::Color32 green(0, 255, 0, 255);
    for (int y = 0; y < kHeight; ++y) {
        const bool bar = y < 18 || y >= kHeight - 18;
        ASSERT_EQ(Pixel(100, y), bar ? green : kSceneBlue) << y;
        // Column 25 crosses the red square in rows 20 to 49. The bars cover rows 0 to 17 and 72 to
        // 89, so the square must stay whole.
        ASSERT_EQ(Pixel(25, y), bar ? green : (y >= 20 && y < 50 ? kSceneRed : kSceneBlue)) << y;
    }
}

TEST_F(LetterboxTest, TheAmountIsClampedAndSentAgainToANewMaterial) {
    RegisterRecordingLetterbox();
    const Ref<eng::Camera> camera = SpawnScene();
    const Ref<Letterbox> letterbox = camera->gameObject()->AddComponent<Letterbox>();
    letterbox->amount = 1.5f;
    letterbox->color = eng::Color(1.0f, 0.0f, 0.0f, 1.0f);
    world.Step();
    ASSERT_EQ(RecordingShader::log().size(), 1u);
    EXPECT_EQ(RecordingShader::log()[0].floats.at(names::kLetterboxOpenProperty), 0.0f);
    EXPECT_EQ(RecordingShader::log()[0].floats.at(names::kLetterboxAmountProperty), 1.0f);
    // The clamp is written back to the public field as well as sent to the shader: 1.5 reads as 1
    // after the step.
    EXPECT_EQ(letterbox->amount, 1.0f);
    EXPECT_EQ(letterbox->Material()->hideFlags(), eng::HideFlags::HideAndDontSave);

    // Disabled, the material goes; enabled again with the same amount, the new one gets the values.
    letterbox->SetEnabled(false);
    EXPECT_EQ(letterbox->Material(), nullptr);
    letterbox->SetEnabled(true);
    // The log keeps growing until cleared; emptying it here makes record 0 a draw with the new
    // material.
    RecordingShader::Clear();
    world.Step();
    ASSERT_EQ(RecordingShader::log().size(), 1u);
    EXPECT_EQ(RecordingShader::log()[0].floats.at(names::kLetterboxAmountProperty), 1.0f);
    EXPECT_EQ(RecordingShader::log()[0].vectors.at(names::kLetterboxColorProperty), Vector4(1, 0, 0, 1));
}

TEST_F(LetterboxTest, TweenEasesTheAmountOnScaledTime) {
    RegisterCameraShaders();
    const Ref<eng::Camera> camera = SpawnScene();
    const Ref<Letterbox> letterbox = camera->gameObject()->AddComponent<Letterbox>();
    world.Step();
    letterbox->TweenTo(0.1f, 0.2f);
    float previous = letterbox->amount;
    // Nine steps of 0.02 s reach 0.18 s of the 0.2 s tween. The three steps after the loop pass
    // its end, where the amount must equal the target exactly.
    for (int frame = 0; frame < 9; ++frame) {
        world.Step();
        EXPECT_GE(letterbox->amount, previous);
        EXPECT_LE(letterbox->amount, 0.1f);
        previous = letterbox->amount;
    }
    world.Step(3);
    EXPECT_EQ(letterbox->amount, 0.1f);

    // Paused, a zero duration lands at once; a second tween replaces the first.
    world.SetTimeScale(0.0f);
    letterbox->TweenTo(0.3f, 5.0f);
    letterbox->TweenTo(0.0f, 0.0f);
    world.Step(3);
    EXPECT_EQ(letterbox->amount, 0.0f);
}

TEST_F(LetterboxTest, WithoutImageEffectSupportItDisablesItself) {
    eng::SystemInfo::SetSupportsImageEffects(false);
    const Ref<eng::Camera> camera = SpawnScene();
    const Ref<Letterbox> letterbox = camera->gameObject()->AddComponent<Letterbox>();
    world.Step();
    EXPECT_FALSE(letterbox->enabled());
}

}  // namespace
}  // namespace camera::test
