/*
 * Checks the image effects from the component down to the bytes they draw. The first tests give an
 * effect a recording shader, render frames through a test camera and read from the log which
 * passes ran with which values, textures and source size. Others follow the life of an effect:
 * when it switches itself off and when its material is made and destroyed. The last tests register
 * the real shaders and check the pixels drawn, among them that faster ways of blitting match the
 * plain ones. The recording log is static, so it has to be cleared before records are counted
 * again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "camera/effects/CameraEffectNames.h"
#include "camera/effects/CameraShaders.h"
#include "camera/effects/ScanlineEffect.h"
#include "camera/effects/ScreenEffect.h"
#include "camera/effects/ScreenNoiseEffect.h"
#include "camera/effects/ThreeTextureImageEffect.h"
#include "camera/effects/TwoTextureImageEffect.h"
#include "engine/core/Screen.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/render/targets/Graphics.h"
#include "engine/render/targets/RenderTexture.h"
#include "tests/camera/effects/EffectTestSupport.h"

namespace camera::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::test::RecordingShader;

class ImageEffectsTest : public EffectTest {
protected:
    // Declares the extra texture for both effects, so a record has an entry for it even when the
    // effect does not send one. The floats start at zero, which makes a value that was not sent
    // visible as 0.
    Ref<eng::Shader> RegisterPattern(const char* name) {
        return RecordingShader::Register(
            name,
            Declared(
                {names::kPatternTilesXProperty, names::kPatternTilesYProperty},
                {names::kFirstTextureProperty, names::kPatternTextureProperty, names::kExtraTextureProperty}),
            2);
    }
};

// Both pattern effects tile their pattern the same way and point-filter the source.
TEST_F(ImageEffectsTest, PatternEffectsTileThePatternOverTheSource) {
    const Ref<eng::Texture2D> pattern = eng::Texture2D::Create(8, 4);
    const Ref<eng::Texture2D> first = eng::Texture2D::Create(2, 2);
    const Ref<eng::Texture2D> extra = eng::Texture2D::Create(2, 2);
    struct Case {
        const char* shader;
        bool three;
    };
    for (const Case c :
         {Case{names::kTwoTextureEffectShader, false}, Case{names::kThreeTextureEffectShader, true}}) {
        SCOPED_TRACE(c.shader);
        RecordingShader::Clear();
        const Ref<eng::Shader> shader = RegisterPattern(c.shader);
        Ref<SourceProbe> probe;
        const Ref<eng::Camera> camera = SpawnCamera(640, 360, [&](GameObject& go) {
            probe = go.AddComponent<SourceProbe>();
            if (c.three) {
                const Ref<ThreeTextureImageEffect> e = go.AddComponent<ThreeTextureImageEffect>();
                e->shader = shader;
                e->patternTexture = pattern;
                e->firstTexture = first;
                e->extraTexture = extra;
                e->patternScale = 2.0f;
            } else {
                const Ref<TwoTextureImageEffect> e = go.AddComponent<TwoTextureImageEffect>();
                e->shader = shader;
                e->patternTexture = pattern;
                e->firstTexture = first;
                e->patternScale = 2.0f;
            }
        });
        world.Step();
        // One frame gives one record for each of the shader's two passes, in pass order.
        ASSERT_EQ(2u, Log().size());
        EXPECT_EQ(0, Log()[0].pass);
        EXPECT_EQ(1, Log()[1].pass);
        const eng::test::ShaderRecord& r = Log()[0];
        EXPECT_EQ(640, r.sourceWidth);
        // Tiles are the source size over the pattern size times its scale: 640 / (8 * 2) = 40
        // across and 360 / (4 * 2) = 45 down.
        EXPECT_FLOAT_EQ(40.0f, r.floats.at(names::kPatternTilesXProperty));
        EXPECT_FLOAT_EQ(45.0f, r.floats.at(names::kPatternTilesYProperty));
        EXPECT_EQ(pattern->GetInstanceID(), r.textures.at(names::kPatternTextureProperty));
        EXPECT_EQ(first->GetInstanceID(), r.textures.at(names::kFirstTextureProperty));
        // Holds in both directions: the three-texture effect must send the extra texture and the
        // two-texture effect must not. The lookup with at throws for a missing name, so it relies
        // on the slot being declared.
        EXPECT_EQ(c.three, extra->GetInstanceID() == r.textures.at(names::kExtraTextureProperty));
        ASSERT_NE(nullptr, probe->written);
        // The probe kept the target that the effect then read, so this shows the filter mode of
        // the effect's source.
        EXPECT_EQ(eng::FilterMode::Point, probe->written->filterMode());
        // Without this the next case would draw with two cameras and the log would hold records of
        // both.
        eng::Object::DestroyImmediate(camera->gameObject());
    }
}

TEST_F(ImageEffectsTest, WithoutAPatternNoTilingIsSentAndTheImageStillPasses) {
    const Ref<eng::Shader> shader = RegisterPattern(names::kThreeTextureEffectShader);
    const Ref<eng::Texture2D> first = eng::Texture2D::Create(2, 2);
    SpawnCamera(64, 32, [&](GameObject& go) {
        const Ref<ThreeTextureImageEffect> e = go.AddComponent<ThreeTextureImageEffect>();
        e->shader = shader;
        e->firstTexture = first;
    });
    world.Step();
    ASSERT_EQ(2u, Log().size());
    // No pattern means no size to divide by, so the tiling is left alone and the declared zero is
    // what gets recorded.
    EXPECT_FLOAT_EQ(0.0f, Log()[0].floats.at(names::kPatternTilesXProperty));
    // A fresh material of the same shader shows what the texture slot holds when nobody sets it.
    // That may be null, which is expected in the record as 0.
    const Ref<eng::Texture2D> fallback =
        eng::Material::Create(shader)->GetTexture(names::kPatternTextureProperty);
    EXPECT_EQ(fallback == nullptr ? 0 : fallback->GetInstanceID(),
              Log()[0].textures.at(names::kPatternTextureProperty))
        << "the shader's default";
    EXPECT_EQ(first->GetInstanceID(), Log()[0].textures.at(names::kFirstTextureProperty));
}

TEST_F(ImageEffectsTest, ScreenEffectSendsStrengthAndSourceSize) {
    const Ref<eng::Shader> shader = RecordingShader::Register(
        names::kScreenEffectShader,
        Declared({names::kEffectStrengthProperty, names::kSourceWidthProperty, names::kSourceHeightProperty}),
        2);
    Ref<SourceProbe> probe;
    SpawnCamera(
        200, 100,
        [&](GameObject& go) {
            probe = go.AddComponent<SourceProbe>();
            const Ref<ScreenEffect> e = go.AddComponent<ScreenEffect>();
            e->shader = shader;
            e->strength = 0.3f;
        },
        eng::Rect(0.0f, 0.0f, 0.5f, 0.25f));
    world.Step();
    ASSERT_EQ(2u, Log().size());
    // Read from the second record to show that the values reach the later pass too.
    EXPECT_FLOAT_EQ(0.3f, Log()[1].floats.at(names::kEffectStrengthProperty));
    // The source is the camera's rectangle, not the screen: 200 * 0.5 = 100 wide and 100 * 0.25 =
    // 25 high.
    EXPECT_FLOAT_EQ(100.0f, Log()[1].floats.at(names::kSourceWidthProperty));
    EXPECT_FLOAT_EQ(25.0f, Log()[1].floats.at(names::kSourceHeightProperty));
    EXPECT_EQ(eng::FilterMode::Point, probe->written->filterMode());
}

TEST_F(ImageEffectsTest, ScanlineHalfLinesAreWholeAndCanFollowTheScreenHeight) {
    const Ref<eng::Shader> shader = RecordingShader::Register(
        names::kScanlineEffectShader,
        Declared(
            {names::kHalfLinesProperty, names::kLineWeightProperty, names::kLineBrightnessProperty,
             names::kOverlayMixProperty, names::kCrtFirstWeightProperty},
            {names::kLineTextureProperty, names::kCrtMainTextureProperty, names::kCrtSecondTextureProperty}),
        2);
    const Ref<eng::Texture2D> overlay = eng::Texture2D::Create(2, 2);
    Ref<ScanlineEffect> effect;
    // A large screen, a small viewport: only the screen's height matters.
    SpawnCamera(
        1920, 1080,
        [&](GameObject& go) {
            effect = go.AddComponent<ScanlineEffect>();
            effect->shader = shader;
            effect->lineCount = 321;
            effect->overlayTexture = overlay;
            effect->overlayWeight = 0.4f;
        },
        eng::Rect(0.0f, 0.0f, 0.02f, 0.02f));
    world.Step();
    ASSERT_EQ(2u, Log().size());
    // 321 lines give 160 half lines, not 160.5, because the halving drops the fraction.
    EXPECT_FLOAT_EQ(160.0f, Log()[0].floats.at(names::kHalfLinesProperty));
    EXPECT_FLOAT_EQ(0.4f, Log()[0].floats.at(names::kCrtFirstWeightProperty)) << "the shared weight name";
    EXPECT_EQ(overlay->GetInstanceID(), Log()[0].textures.at(names::kCrtMainTextureProperty));

    // Switched on while the effect runs, so the next frame has to pick it up without a restart.
    effect->useScreenHeight = true;
    RecordingShader::Clear();
    world.Step();
    ASSERT_EQ(2u, Log().size());
    // Half of the screen's 1080. The viewport is only 1080 * 0.02 = 21.6 pixels high, so a count
    // taken from it would be far smaller.
    EXPECT_FLOAT_EQ(540.0f, Log()[0].floats.at(names::kHalfLinesProperty));
    // The effect writes the screen height back into its own lineCount, so the 321 set earlier is
    // lost.
    EXPECT_EQ(1080, effect->lineCount);
}

TEST_F(ImageEffectsTest, NoiseSendsTwoNewRandomNumbersEveryFrame) {
    const Ref<eng::Shader> shader =
        RecordingShader::Register(names::kScreenNoiseEffectShader,
                                  Declared({names::kCrtDoubledToneProperty, names::kRandomXProperty,
                                            names::kRandomYProperty, names::kNoiseAmount1Property},
                                           {names::kCrtInterferenceTextureProperty}),
                                  2);
    const Ref<eng::Texture2D> third = eng::Texture2D::Create(2, 2);
    SpawnCamera(
        400, 200,
        [&](GameObject& go) {
            const Ref<ScreenNoiseEffect> e = go.AddComponent<ScreenNoiseEffect>();
            e->shader = shader;
            e->baseAmount = 0.25f;
            e->thirdTexture = third;
        },
        eng::Rect(0.0f, 0.0f, 0.05f, 0.05f));
    world.Step(3);
    const std::vector<eng::test::ShaderRecord> records = RecordsOf(names::kScreenNoiseEffectShader);
    // Three frames with two passes each.
    ASSERT_EQ(6u, records.size());
    EXPECT_FLOAT_EQ(0.25f, records[0].floats.at(names::kCrtDoubledToneProperty));
    EXPECT_FLOAT_EQ(0.015f, records[0].floats.at(names::kNoiseAmount1Property));
    EXPECT_EQ(third->GetInstanceID(), records[0].textures.at(names::kCrtInterferenceTextureProperty));
    std::vector<float> seen;
    for (std::size_t frame = 0; frame < 3; ++frame) {
        // Takes the first pass of each frame: records 0, 2 and 4.
        const eng::test::ShaderRecord& r = records[frame * 2];
        for (const char* name : {names::kRandomXProperty, names::kRandomYProperty}) {
            const float value = r.floats.at(name);
            EXPECT_GE(value, 0.0f);
            EXPECT_LE(value, 1.0f);
            // Every value is compared with all earlier ones, so x and y must differ from each
            // other as well as from frame to frame, six distinct numbers in the end.
            for (float earlier : seen) EXPECT_NE(earlier, value);
            seen.push_back(value);
        }
    }
}

// No support, no shader, an unsupported shader: the effect switches itself off and says nothing.
TEST_F(ImageEffectsTest, EffectsThatCannotRunSwitchOffQuietlyInStart) {
    const Ref<eng::Shader> supported =
        RecordingShader::Register(names::kScreenEffectShader, Declared({names::kEffectStrengthProperty}), 2);
    const Ref<eng::Shader> unsupported = MarkUnsupported(
        RecordingShader::Register(names::kScanlineEffectShader, Declared({names::kHalfLinesProperty}), 2));
    struct Case {
        const char* label;
        bool support;
        Ref<eng::Shader> shader;
    };
    // Each case takes away one thing: the first has a good shader but no support, the other two
    // have support but no usable shader.
    for (const Case& c : {Case{"no image effects", false, supported}, Case{"no shader", true, nullptr},
                          Case{"unsupported shader", true, unsupported}}) {
        SCOPED_TRACE(c.label);
        RecordingShader::Clear();
        world.log().Clear();
        // A static setting that outlives the camera of the case. The later cases turn it back on,
        // so the loop ends with support enabled.
        eng::SystemInfo::SetSupportsImageEffects(c.support);
        Ref<ScreenEffect> effect;
        const Ref<eng::Camera> camera = SpawnCamera(64, 32, [&](GameObject& go) {
            effect = go.AddComponent<ScreenEffect>();
            effect->shader = c.shader;
        });
        world.Step(2);
        EXPECT_FALSE(effect->enabled());
        EXPECT_TRUE(Log().empty());
        EXPECT_EQ(nullptr, effect->currentMaterial());
        EXPECT_EQ(0, world.log().Count(eng::LogType::Warning));
        EXPECT_EQ(0, world.log().Count(eng::LogType::Error));
        eng::Object::DestroyImmediate(camera->gameObject());
    }
}

TEST_F(ImageEffectsTest, DisablingDestroysTheMaterialAtOnceAndEnablingMakesANewOne) {
    const Ref<eng::Shader> shader =
        RecordingShader::Register(names::kScreenEffectShader, Declared({names::kEffectStrengthProperty}), 2);
    Ref<ScreenEffect> effect;
    SpawnCamera(64, 32, [&](GameObject& go) {
        effect = go.AddComponent<ScreenEffect>();
        effect->shader = shader;
    });
    world.Step();
    const Ref<eng::Material> first = effect->currentMaterial();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(eng::HideFlags::HideAndDontSave, first->hideFlags());

    effect->SetEnabled(false);
    // The variable first was not reassigned: a Ref compares equal to nullptr once its object is
    // destroyed, which is how the test sees that this happened within SetEnabled, before any
    // further step.
    EXPECT_EQ(nullptr, first) << "destroyed at once";
    EXPECT_EQ(nullptr, effect->currentMaterial());
    effect->SetEnabled(true);
    EXPECT_EQ(nullptr, effect->currentMaterial()) << "made on the next rendered frame";
    RecordingShader::Clear();
    world.Step();
    const Ref<eng::Material> second = effect->currentMaterial();
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first.Get(), second.Get());
    // Both passes run again, so the effect draws in the first frame after it was enabled.
    EXPECT_EQ(2u, Log().size());
}

// The registered pattern shader tiles a two-texel pattern (black, white) over a white image: one
// texel a pixel at scale 1, a 2 × 2 block at scale 2.
TEST_F(ImageEffectsTest, ThePatternShaderTilesThePatternByItsScale) {
    RegisterCameraShaders();
    const Ref<eng::Texture2D> pattern = eng::Texture2D::Create(2, 1);
    pattern->SetPixel32(0, 0, eng::Color32(0, 0, 0, 255));
    pattern->SetPixel32(1, 0, eng::Color32(255, 255, 255, 255));
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        Ref<TwoTextureImageEffect> effect;
        const Ref<eng::Camera> cam = SpawnCamera(16, 8, [&](GameObject& go) {
            // Clearing to white makes the source white everywhere, so the pixels on screen are the
            // pattern's own black and white.
            go.GetComponent<eng::Camera>()->SetClearFlags(eng::CameraClearFlags::SolidColor);
            go.GetComponent<eng::Camera>()->SetBackgroundColor(eng::Color::white());
            effect = go.AddComponent<TwoTextureImageEffect>();
            effect->shader = eng::Shader::Find(names::kTwoTextureEffectShader);
            effect->patternTexture = pattern;
            effect->patternScale = static_cast<float>(scale);
        });
        world.Step();
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 16; ++x) {
                // At scale 2, x = 5 falls in block 5 / 2 = 2, which is even and black, and x = 6
                // in block 3, which is white. The pattern is one texel high, so y plays no part.
                const bool white = (x / scale) % 2 == 1;
                ASSERT_EQ(white ? eng::Color32(255, 255, 255, 255) : eng::Color32(0, 0, 0, 255),
                          eng::RenderSystem::screen().GetPixel(x, y))
                    << x << ", " << y;
            }
        }
        eng::Object::DestroyImmediate(cam->gameObject());
    }
}

// The passes' blits of an image drawn 1:1 read its texels straight and, where a pass works channel
// by channel, turn bytes through tables: a point-filtered image must give exactly the pixels of the
// generic row programs, a bilinear one (texel centres a hair off the pixel centres) at most 1 off.
TEST_F(ImageEffectsTest, OneToOneBlitsGiveThePixelsOfTheRowPrograms) {
    RegisterCameraShaders();
    using Setup = std::function<void(eng::Material&)>;
    const eng::Ref<eng::Texture2D> texture = eng::Texture2D::Create(8, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            texture->SetPixel32(
                x, y,
                eng::Color32(static_cast<std::uint8_t>(x * 30), 90, static_cast<std::uint8_t>(y * 60), 200));
    struct Case {
        std::string shader;
        Setup setup;
    };
    const std::string crt = names::kCrtShaderPrefix;
    // Some shaders appear more than once, with a different input each time, because an input can
    // decide whether the pass works channel by channel.
    const std::vector<Case> cases = {
        {crt + "CrtScanline",
         [](eng::Material& m) {
             m.SetFloat(names::kCrtTexelYProperty, 1.0f / 2.5f);
             m.SetFloatArray(names::kCrtFlickerValuesProperty, std::vector<float>{0.96f, 1.0f, 0.9f});
         }},
        {names::kCrtScanlineSecondShader, [](eng::Material&) {}},
        {crt + "CrtColorAdjust",
         [](eng::Material& m) { m.SetFloat(names::kCrtContrastFactorProperty, 0.9f); }},
        {crt + "CrtColorAdjust", [](eng::Material& m) { m.SetFloat(names::kCrtDoubledToneProperty, 0.4f); }},
        {crt + "CrtColorAdjust", [](eng::Material& m) { m.SetFloat(names::kCrtToneCProperty, 0.8f); }},
        {crt + "CrtTextureOverlay", [](eng::Material&) {}},
        {crt + "CrtTextureOverlay",
         [&](eng::Material& m) { m.SetTexture(names::kCrtMainTextureProperty, texture); }},
        {crt + "CrtTexture",
         [&](eng::Material& m) {
             m.SetTexture(names::kCrtMainTextureProperty, texture);
             m.SetFloat(names::kCrtStrengthProperty, 0.6f);
         }},
        {names::kScreenEffectShader, [](eng::Material&) {}},
    };
    for (const eng::FilterMode filter : {eng::FilterMode::Point, eng::FilterMode::Bilinear}) {
        // Wider than a row span (256 pixels), so the rows come in two pieces.
        const eng::Ref<eng::Texture2D> source = eng::Texture2D::Create(300, 7);
        // A fixed seed gives the same noise on every run. The unsigned product wraps modulo 2^32
        // and the byte comes from the top bits, since the low bits of such a generator repeat
        // quickly.
        std::uint32_t seed = 12345;
        for (std::uint8_t& byte : source->rawDataForWrite()) {
            seed = seed * 1664525u + 1013904223u;
            byte = static_cast<std::uint8_t>(seed >> 24);
        }
        source->SetFilterMode(filter);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.shader + (filter == eng::FilterMode::Point ? " point" : " bilinear"));
            const eng::Ref<eng::Shader> fast = eng::Shader::Find(c.shader);
            ASSERT_NE(fast, nullptr);
            // Copies the description and takes the byte function out of each pass, so the blit has
            // to use the row programs. The separate name keeps this registration apart from the
            // one found above.
            eng::ShaderDesc desc = fast->desc();
            desc.name = c.shader + "/RowsOnly";
            for (eng::ShaderPass& pass : desc.passes) pass.bytes = nullptr;
            const eng::Ref<eng::Material> a = eng::Material::Create(fast);
            const eng::Ref<eng::Material> b = eng::Material::Create(eng::Shader::Register(desc));
            // Both materials get the same inputs, so a difference in the output can only come from
            // the way the blit was drawn.
            c.setup(*a);
            c.setup(*b);
            // Same size as the source, which is what makes the blit 1:1.
            const eng::Ref<eng::RenderTexture> viaBytes = eng::RenderTexture::Create(300, 7, 0);
            const eng::Ref<eng::RenderTexture> viaRows = eng::RenderTexture::Create(300, 7, 0);
            eng::Graphics::Blit(source, viaBytes, a);
            eng::Graphics::Blit(source, viaRows, b);
            const std::vector<std::uint8_t>& x = viaBytes->rawData();
            const std::vector<std::uint8_t>& y = viaRows->rawData();
            ASSERT_EQ(x.size(), y.size());
            int worst = 0;
            // The bytes widen to int before the subtraction, so a negative difference is kept and
            // abs gives the true distance.
            for (std::size_t i = 0; i < x.size(); ++i) worst = std::max(worst, std::abs(x[i] - y[i]));
            if (filter == eng::FilterMode::Point)
                EXPECT_EQ(x, y);
            else
                EXPECT_LE(worst, 1);
        }
    }
}

// A chain of passes that turn bytes through tables, drawn as one through their composition, gives
// exactly the bytes of its blits one after another; a chain with a pass that does not work channel by
// channel is refused, as is a source of another size than the destination.
TEST_F(ImageEffectsTest, ChainsOfTablePassesDrawnAsOneGiveTheBytesOfTheirBlits) {
    RegisterCameraShaders();
    const std::string crt = names::kCrtShaderPrefix;
    struct Step {
        std::string shader;
        std::function<void(eng::Material&)> setup;
    };
    const auto none = [](eng::Material&) {};
    // Returns a setup function. It captures by value, because the arguments are gone by the time a
    // case runs it.
    const auto lines = [](float lineCount, float phase) {
        return [=](eng::Material& m) {
            m.SetFloat(names::kCrtTexelYProperty, 1.0f / lineCount);
            m.SetFloatArray(names::kCrtFlickerValuesProperty, std::vector<float>{phase, 1.0f, 0.9f});
        };
    };
    const auto strength = [](float k) {
        return [=](eng::Material& m) { m.SetFloat(names::kCrtStrengthProperty, k); };
    };
    const auto contrast = [](float k, float tone) {
        return [=](eng::Material& m) {
            m.SetFloat(names::kCrtContrastFactorProperty, k);
            m.SetFloat(names::kCrtToneAProperty, tone);
        };
    };
    const eng::Ref<eng::Texture2D> overlay = eng::Texture2D::Create(4, 4);
    struct Case {
        const char* what;
        std::vector<Step> steps;
        // Expected result of BlitChain: true if the chain can be drawn as one, false if it is
        // refused.
        bool drawnAsOne;
    };
    // The refused chains pair one pass that works through tables with one that does not, so a
    // single such pass must be enough to refuse the lot.
    const std::vector<Case> cases = {
        {"the retro camera's default passes",
         {{crt + "CrtScanline", lines(2.5f, 0.96f)},
          {names::kCrtScanlineSecondShader, none},
          {crt + "CrtColorAdjust", contrast(0.98f, 0.0f)},
          {crt + "CrtTextureOverlay", none}},
         true},
        {"one pass", {{crt + "CrtColorAdjust", contrast(1.3f, -0.1f)}}, true},
        {"one program twice (their tables share a place)",
         {{names::kCrtScanlineSecondShader, strength(1.0f)},
          {crt + "CrtScanline", lines(3.0f, 1.0f)},
          {names::kCrtScanlineSecondShader, strength(0.4f)},
          {crt + "CrtScanline", lines(1.5f, 0.8f)}},
         true},
        {"saturation mixes the channels",
         {{crt + "CrtScanline", lines(2.5f, 0.96f)},
          {crt + "CrtColorAdjust",
           [](eng::Material& m) { m.SetFloat(names::kCrtDoubledToneProperty, 0.4f); }}},
         false},
        {"an overlay texture",
         {{names::kCrtScanlineSecondShader, none},
          {crt + "CrtTextureOverlay",
           [&](eng::Material& m) { m.SetTexture(names::kCrtMainTextureProperty, overlay); }}},
         false},
    };
    const eng::Ref<eng::Texture2D> source = eng::Texture2D::Create(300, 7);
    std::uint32_t seed = 777;
    for (std::uint8_t& byte : source->rawDataForWrite()) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(seed >> 24);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<eng::BlitStep> steps;
        // The materials are built once and used for both ways of drawing, so the two get the same
        // inputs.
        for (const Step& step : c.steps) {
            const eng::Ref<eng::Shader> shader = eng::Shader::Find(step.shader);
            ASSERT_NE(shader, nullptr) << step.shader;
            const eng::Ref<eng::Material> m = eng::Material::Create(shader);
            step.setup(*m);
            steps.push_back({m, -1});
        }
        // One after another through a pair of targets.
        const eng::Ref<eng::RenderTexture> a = eng::RenderTexture::Create(300, 7, 0);
        const eng::Ref<eng::RenderTexture> b = eng::RenderTexture::Create(300, 7, 0);
        // A plain copy first, so the passes can alternate between two targets and no pass reads
        // the target it writes.
        eng::Graphics::Blit(source, a);
        eng::Ref<eng::RenderTexture> from = a, to = b;
        for (const eng::BlitStep& step : steps) {
            eng::Graphics::Blit(from, to, step.material);
            // After the swap, from holds the newest image, also after the last step. Four steps go
            // a to b, b to a, a to b, b to a, and the result is in a; with one step it is in b.
            std::swap(from, to);
        }
        const eng::Ref<eng::RenderTexture> asOne = eng::RenderTexture::Create(300, 7, 0);
        // The return value is checked for refused chains as well, and only accepted ones have
        // bytes to compare.
        ASSERT_EQ(c.drawnAsOne, eng::Graphics::BlitChain(source, asOne, steps));
        if (c.drawnAsOne) {
            EXPECT_EQ(from->rawData(), asOne->rawData());
            // Drawn again, from the kept tables.
            const eng::Ref<eng::RenderTexture> again = eng::RenderTexture::Create(300, 7, 0);
            // Drawn into a new target, so bytes left from the first draw cannot pass for a correct
            // second one.
            ASSERT_TRUE(eng::Graphics::BlitChain(source, again, steps));
            EXPECT_EQ(from->rawData(), again->rawData());
        }
        // Half the source's width. This is tried for every case, so a chain that was accepted
        // above is refused here because of the size alone.
        const eng::Ref<eng::RenderTexture> other = eng::RenderTexture::Create(150, 7, 0);
        EXPECT_FALSE(eng::Graphics::BlitChain(source, other, steps)) << "another size";
    }
}

}  // namespace
}  // namespace camera::test
