/*
 * Tests for a camera effect that runs a profile's passes over the image, passing it back and forth
 * between two shared targets. The first fixture mostly registers recording shaders and reads their
 * log, which gives the order of the passes, the values sent and the targets used; it also checks
 * the viewport and the animation. The second compares whole frames, byte by byte. Settings live in
 * the profile and not in the camera component, so tests change the profile and then step the world
 * or take a frame. Shaders are registered before the camera is spawned.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "camera/effects/CameraEffectNames.h"
#include "camera/effects/CameraShaders.h"
#include "camera/effects/CrtEffectProfile.h"
#include "camera/effects/PingPongBuffers.h"
#include "camera/effects/RetroCamera.h"
#include "engine/core/ScriptableObject.h"
#include "engine/core/Time.h"
#include "tests/camera/effects/EffectTestSupport.h"
#include "tests/camera/effects/ScreenTestSupport.h"

namespace camera::test {

/// Placed before the retro camera: gives it a fixed image of every byte value instead of the scene.
class ImagePainter : public eng::MonoBehaviour {
    ENG_COMPONENT(ImagePainter, eng::MonoBehaviour)
public:
    eng::Ref<eng::Texture2D> image;

protected:
    // The rendered scene is ignored: whatever the camera drew, the next effect on the object
    // receives this image. That is why the component has to be added before the retro camera.
    void OnRenderImage(eng::Ref<eng::RenderTexture>, eng::Ref<eng::RenderTexture> destination) override {
        eng::Graphics::Blit(image, destination);
    }
};

namespace {

using eng::GameObject;
using eng::Ref;
using eng::test::RecordingShader;
using eng::test::ShaderRecord;

// Builds the full shader name from the short one. The second scan line shader has a constant of
// its own and does not go through here.
std::string Crt(const char* type) { return std::string(names::kCrtShaderPrefix) + type; }

/// Two-pass recording shaders under every pass's name; no texture is declared, so no pass finds a
/// default texture. `skip` is left unregistered.
void RegisterCrtRecorders(const std::string& skip = {}) {
    // Each entry pairs a shader with the properties it declares, which are the values the tests
    // can look up in a record. The scan lines need two entries because one settings object draws
    // with two shaders. The flicker values are listed like the others but are read back as an
    // array.
    const std::vector<std::pair<std::string, std::vector<const char*>>> shaders = {
        {Crt("CrtNoise"),
         {names::kCrtRandomAProperty, names::kCrtRandomBProperty, names::kCrtScaleXProperty,
          names::kCrtScaleYProperty, names::kCrtStrengthProperty}},
        {Crt("CrtTwoTexture"),
         {names::kCrtRandomAProperty, names::kCrtRandomBProperty, names::kCrtScaleYProperty,
          names::kCrtFirstAmountProperty, names::kCrtBandAmountProperty}},
        {Crt("CrtScanline"),
         {names::kCrtTexelXProperty, names::kCrtTexelYProperty, names::kCrtFirstWeightProperty,
          names::kCrtLineAmountProperty, names::kCrtLineFloorProperty, names::kCrtFlickerValuesProperty}},
        {names::kCrtScanlineSecondShader,
         {names::kCrtTexelXProperty, names::kCrtTexelYProperty, names::kCrtStrengthProperty}},
        {Crt("CrtTexture"), {names::kCrtStrengthProperty}},
        {Crt("CrtColorAdjust"),
         {names::kCrtTexelXProperty, names::kCrtTexelYProperty, names::kCrtToneAProperty,
          names::kCrtContrastFactorProperty, names::kCrtDoubledToneProperty, names::kCrtToneCProperty}},
        {Crt("CrtPixelGrid"),
         {names::kCrtTexelXProperty, names::kCrtTexelYProperty, names::kCrtStrengthProperty}},
        {Crt("CrtTextureOverlay"), {names::kCrtFirstWeightProperty, names::kCrtOverlaySecondWeightProperty}},
    };
    // Two passes are registered for each shader, so a draw that runs the whole shader leaves two
    // records and a draw of one chosen pass leaves one.
    for (const auto& [name, floats] : shaders)
        if (name != skip) RecordingShader::Register(name, Declared(floats), 2);
}

// Switches off the seven settings objects of a profile. The second scan line shader has no flag
// here because it is drawn under the scan line settings. A pass added to the profile must be added
// to this list too, or the unchanged-image test would no longer have every pass off.
void DisableAll(CrtEffectProfile& p) {
    for (CrtEffectSettings* pass :
         std::initializer_list<CrtEffectSettings*>{&p.Noise(), &p.TwoTexture(), &p.Scanlines(), &p.Texture(),
                                                   &p.ColorAdjust(), &p.PixelGrid(), &p.TextureOverlay()})
        pass->SetEnabled(false);
}

class RetroCameraTest : public EffectTest {
protected:
    /// A retro camera with a new default profile on a camera of the whole screen.
    Ref<RetroCamera> SpawnRetro(int width, int height, bool withProfile = true) {
        if (withProfile) profile = eng::ScriptableObject::CreateInstance<CrtEffectProfile>();
        Ref<RetroCamera> retro;
        // The profile is assigned while the object is being built, so the first frame already
        // draws with it.
        camera = SpawnCamera(width, height, [&](GameObject& go) {
            retro = go.AddComponent<RetroCamera>();
            retro->profile = profile;
        });
        return retro;
    }

    // Reduces the records to shader name and pass number, so the order of a whole frame can be
    // compared in one assertion.
    static std::vector<std::pair<std::string, int>> Passes(const std::vector<ShaderRecord>& log) {
        std::vector<std::pair<std::string, int>> passes;
        for (const ShaderRecord& r : log) passes.emplace_back(r.shader, r.pass);
        return passes;
    }

    // Kept by the fixture so that a test can change settings, or read their animated state, while
    // the camera is using the same profile.
    Ref<CrtEffectProfile> profile;
    Ref<eng::Camera> camera;
};

TEST_F(RetroCameraTest, LineGeometryGridAndContrastNumbers) {
    RegisterCrtRecorders();
    SpawnRetro(1136, 640);
    // Without a grid texture this pass has nothing to draw and would leave no records to check.
    profile->PixelGrid().gridTexture = eng::Texture2D::Create(4, 4);
    world.Step();
    const std::vector<ShaderRecord> first = RecordsOf(Crt("CrtScanline"));
    const std::vector<ShaderRecord> second = RecordsOf(names::kCrtScanlineSecondShader);
    ASSERT_EQ(2u, first.size());
    ASSERT_EQ(2u, second.size());
    for (const ShaderRecord* r : {&first[0], &second[0]}) {
        // The line height comes from 224 lines, whatever the screen height. The width keeps the
        // screen's proportions: 224 / 640 × 1136 = 397.6, and 1 / 397.6 = 0.00251509. Here the
        // fraction is kept, while the pixel grid below cuts the same number to 397.
        EXPECT_NEAR(1.0f / 224.0f, r->floats.at(names::kCrtTexelYProperty), 1e-7f) << r->shader;
        EXPECT_NEAR(0.0025150905f, r->floats.at(names::kCrtTexelXProperty), 1e-7f) << r->shader;
    }
    const std::vector<float> valuesB(CrtScanlineSettings::kFlickerB.begin(),
                                     CrtScanlineSettings::kFlickerB.end());
    EXPECT_EQ(valuesB, first[0].arrays.at(names::kCrtFlickerValuesProperty)) << "the phase starts false";
    const std::vector<ShaderRecord> grid = RecordsOf(Crt("CrtPixelGrid"));
    ASSERT_EQ(2u, grid.size());
    EXPECT_EQ(397.0f, grid[0].floats.at(names::kCrtTexelXProperty)) << "224 / 640 × 1136 = 397.6, cut";
    EXPECT_EQ(224.0f, grid[0].floats.at(names::kCrtTexelYProperty));
    EXPECT_NEAR(0.25f, grid[0].floats.at(names::kCrtStrengthProperty), 1e-6f);
    const std::vector<ShaderRecord> adjust = RecordsOf(Crt("CrtColorAdjust"));
    ASSERT_EQ(2u, adjust.size());
    EXPECT_NEAR(0.984252f, adjust[0].floats.at(names::kCrtContrastFactorProperty), 1e-5f)
        << "1 / 1.016, not 1";
    EXPECT_FLOAT_EQ(1.0f, adjust[0].floats.at(names::kCrtDoubledToneProperty));
    EXPECT_FLOAT_EQ(-1.0f, adjust[0].floats.at(names::kCrtToneCProperty));
}

TEST_F(RetroCameraTest, KeepAspectFitsTheViewportWithBars) {
    struct Case {
        int width, height;
        bool keep;
        eng::Rect expected;
    };
    // The kept aspect is 4:3. 1136 × 640 is too wide, so the image is 640 × 4 / 3 = 853.33 wide
    // with (1136 - 853.33) / 2 = 141.33 at each side. 300 × 400 is too tall, so it is 300 × 3 / 4
    // = 225 high with 87.5 above and below. The camera starts with a small odd viewport, so the
    // last case shows that the full screen is set even when no aspect is kept. No profile is
    // needed for any of this.
    for (const Case& c : {Case{2048, 1536, true, {0.0f, 0.0f, 2048.0f, 1536.0f}},
                          Case{1136, 640, true, {141.33333f, 0.0f, 853.33333f, 640.0f}},
                          Case{300, 400, true, {0.0f, 87.5f, 300.0f, 225.0f}},
                          Case{1136, 640, false, {0.0f, 0.0f, 1136.0f, 640.0f}}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        Ref<RetroCamera> retro;
        const Ref<eng::Camera> cam = SpawnCamera(
            c.width, c.height,
            [&](GameObject& go) {
                retro = go.AddComponent<RetroCamera>();
                retro->targetCamera = go.GetComponent<eng::Camera>();
                retro->keepAspect = c.keep;
            },
            eng::Rect(0.2f, 0.2f, 0.1f, 0.1f));
        world.Step();
        const eng::Rect r = cam->pixelRect();
        EXPECT_NEAR(c.expected.x, r.x, 1e-3f);
        EXPECT_NEAR(c.expected.y, r.y, 1e-3f);
        EXPECT_NEAR(c.expected.width, r.width, 1e-3f);
        EXPECT_NEAR(c.expected.height, r.height, 1e-3f);
        eng::Object::DestroyImmediate(cam->gameObject());
    }
}

TEST_F(RetroCameraTest, TheViewportFollowsAScreenSizeChange) {
    Ref<RetroCamera> retro;
    const Ref<eng::Camera> cam = SpawnCamera(400, 300, [&](GameObject& go) {
        retro = go.AddComponent<RetroCamera>();
        retro->targetCamera = go.GetComponent<eng::Camera>();
        retro->keepAspect = true;
    });
    world.Step();
    EXPECT_NEAR(400.0f, cam->pixelRect().width, 1e-3f);
    // 400 × 300 is exactly 4:3 and fills the screen. At 800 × 300 the height allows a width of
    // 400, which leaves 200 on the left.
    world.SetScreen(800, 300);
    world.Step(2);
    EXPECT_NEAR(200.0f, cam->pixelRect().x, 1e-3f);
    EXPECT_NEAR(400.0f, cam->pixelRect().width, 1e-3f);
}

TEST_F(RetroCameraTest, DefaultProfileRunsItsPassesInOrderThroughThePair) {
    RegisterCrtRecorders();
    SpawnRetro(64, 36);
    world.Step();
    // Each scan line shader and the colour adjustment run both their passes, but the overlay draws
    // pass 0 alone, which makes seven records a frame. The paused test below counts on this
    // number.
    const std::vector<std::pair<std::string, int>> expected = {{Crt("CrtScanline"), 0},
                                                               {Crt("CrtScanline"), 1},
                                                               {names::kCrtScanlineSecondShader, 0},
                                                               {names::kCrtScanlineSecondShader, 1},
                                                               {Crt("CrtColorAdjust"), 0},
                                                               {Crt("CrtColorAdjust"), 1},
                                                               {Crt("CrtTextureOverlay"), 0}};
    EXPECT_EQ(expected, Passes(Log())) << "noise, two-texture, texture and grid have nothing to draw";
    // Each blit reads the target the one before wrote, alternating between the two.
    const Ref<eng::RenderTexture> a = PingPongBuffers::Source();
    const Ref<eng::RenderTexture> b = PingPongBuffers::Destination();
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    std::vector<ShaderRecord> calls;
    // Both passes of a shader belong to one draw, so keeping pass 0 turns the seven records into
    // the four draws that move the image along the chain.
    for (const ShaderRecord& r : Log())
        if (r.pass == 0) calls.push_back(r);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_TRUE(calls[i].sourceId == a->GetInstanceID() || calls[i].sourceId == b->GetInstanceID());
        EXPECT_NE(calls[i].sourceId, calls[i].destinationId);
        if (i > 0) {
            EXPECT_EQ(calls[i - 1].destinationId, calls[i].sourceId) << calls[i].shader;
        }
    }
    // The targets swap after each draw, so the one just written becomes the source. Four draws go
    // a to b, b to a, a to b, b to a: an even number, so the pair ends the frame as it began.
    EXPECT_EQ(Log().back().destinationId, a->GetInstanceID()) << "the last result is the next source";
    EXPECT_EQ(64, a->width());
    EXPECT_EQ(36, a->height());
}

TEST_F(RetroCameraTest, MissingShaderSkipsThePassUnsupportedOneSwitchesItOff) {
    RegisterCrtRecorders(Crt("CrtColorAdjust"));
    // Marking needs a shader that is already registered, so it comes after the recorders and
    // before the camera that will look for it.
    MarkUnsupported(eng::Shader::Find(Crt("CrtScanline")));
    SpawnRetro(64, 36);
    world.Step(2);
    EXPECT_TRUE(RecordsOf(Crt("CrtScanline")).empty());
    EXPECT_TRUE(RecordsOf(Crt("CrtColorAdjust")).empty());
    EXPECT_FALSE(profile->Scanlines().enabled()) << "unsupported: off";
    // The flag survives a missing shader, so the pass stays switched on in the profile, whereas an
    // unsupported one is changed in the profile itself. Neither stops the passes after it, and
    // neither logs a warning.
    EXPECT_TRUE(profile->ColorAdjust().enabled()) << "missing: skipped, flag kept";
    EXPECT_EQ(nullptr, profile->ColorAdjust().material());
    EXPECT_EQ(2u, RecordsOf(Crt("CrtTextureOverlay")).size()) << "one pass in each of two frames";
    EXPECT_EQ(0, world.log().Count(eng::LogType::Warning));
}

TEST_F(RetroCameraTest, ScreenSizeChangesRebuildBothTargetsAndFreeTheOldOnes) {
    RegisterCrtRecorders();
    SpawnRetro(64, 36);
    world.Step();
    Ref<eng::RenderTexture> oldA = PingPongBuffers::Source();
    Ref<eng::RenderTexture> oldB = PingPongBuffers::Destination();
    world.Step();
    // Same size: the pair is reused (four swaps a frame leave it in place).
    EXPECT_EQ(oldA.Get(), PingPongBuffers::Source().Get());
    EXPECT_EQ(oldB.Get(), PingPongBuffers::Destination().Get());
    // The sizes grow, swap their sides, return to the first size and shrink, so a check of only
    // the width or only the area would not pass for a change of size.
    const std::pair<int, int> sizes[] = {{80, 40}, {40, 80}, {64, 36}, {100, 50}, {50, 30}};
    for (const auto& [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        world.SetScreen(w, h);
        world.Step();
        // The references still point at the old targets, but a destroyed object compares equal to
        // null, which is how the release is seen.
        EXPECT_EQ(nullptr, oldA) << "destroyed, not leaked";
        EXPECT_EQ(nullptr, oldB);
        const Ref<eng::RenderTexture> a = PingPongBuffers::Source(), b = PingPongBuffers::Destination();
        ASSERT_NE(nullptr, a);
        ASSERT_NE(nullptr, b);
        EXPECT_NE(a.Get(), b.Get());
        // The width is read from one target and the height from the other, so both have to be new.
        EXPECT_EQ(w, a->width());
        EXPECT_EQ(h, b->height());
        oldA = a;
        oldB = b;
    }
}

TEST_F(RetroCameraTest, PausedWithTheTimeScaleTheAnimationHoldsButThePassesRender) {
    RegisterCrtRecorders();
    const Ref<RetroCamera> retro = SpawnRetro(32, 18);
    retro->pauseWithTimeScale = true;
    profile->ColorAdjust().shift = eng::Vector2(1.0f, 2.0f);
    world.Step(3);
    world.SetTimeScale(0.0f);
    // One step at time scale 0 comes before the values are noted, so that what follows is compared
    // with a state already at rest.
    world.Step();
    const bool phase = profile->Scanlines().flickerPhase();
    const eng::Vector2 noise = profile->Noise().randomPair;
    const eng::Vector2 two = profile->TwoTexture().randomPair;
    const eng::Vector2 scroll = profile->ColorAdjust().scroll;
    RecordingShader::Clear();
    world.Step(30);
    EXPECT_EQ(phase, profile->Scanlines().flickerPhase());
    EXPECT_EQ(noise, profile->Noise().randomPair);
    EXPECT_EQ(two, profile->TwoTexture().randomPair);
    EXPECT_EQ(scroll, profile->ColorAdjust().scroll);
    // The log was cleared just before, so it holds 30 frames of the default profile's seven
    // records.
    EXPECT_EQ(30u * 7u, Log().size()) << "still rendered every frame";

    retro->pauseWithTimeScale = false;  // the flicker runs on real time, even at time scale 0
    std::vector<float> flips;
    bool last = profile->Scanlines().flickerPhase();
    for (int frame = 0; frame < 60; ++frame) {
        world.Step();
        // A flip is seen only after a whole step, so the noted time is that of the frame in which
        // the phase changed.
        if (profile->Scanlines().flickerPhase() != last) flips.push_back(eng::Time::unscaledTime());
        last = profile->Scanlines().flickerPhase();
    }
    // Sixty steps of 0.02 s make 1.2 s, and a flip each 0.25 s fits four times.
    ASSERT_GE(flips.size(), 4u) << "1.2 s";
    // Each frame's scan lines were drawn with the triple of that frame's phase.
    const std::array<float, 3>& now = profile->Scanlines().flickerPhase()
                                          ? profile->Scanlines().flickerValuesA
                                          : profile->Scanlines().flickerValuesB;
    const std::vector<ShaderRecord> lines = RecordsOf(Crt("CrtScanline"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(std::vector<float>(now.begin(), now.end()),
              lines.back().arrays.at(names::kCrtFlickerValuesProperty));
    // 0.25 s is not a whole number of 0.02 s frames, so the gaps come out a little shorter or
    // longer. The tolerance allows one frame and a little rounding.
    for (std::size_t i = 1; i < flips.size(); ++i) EXPECT_NEAR(0.25f, flips[i] - flips[i - 1], 0.021f);
    // The noise pass has no grain texture and draws nothing, yet its random pair moves on: the
    // animation does not depend on whether a pass is drawn. The scroll also grows here while the
    // time scale is still 0.
    EXPECT_NE(noise, profile->Noise().randomPair);
    EXPECT_EQ(0.0f, profile->TwoTexture().randomPair.y);
    EXPECT_GT(profile->ColorAdjust().scroll.y, scroll.y);
}

// The expected names have the class name without its Settings ending: CrtNoiseSettings asks for
// the prefix followed by CrtNoise. The recorders are registered under names built the same way, so
// if the two drift apart the passes find no shader. The settings objects need no world, hence no
// fixture.
TEST(CrtEffectSettings, ShaderNamesComeFromTheClassNames) {
    CrtNoiseSettings noise;
    CrtTextureOverlaySettings overlay;
    EXPECT_EQ(Crt("CrtNoise"), noise.ShaderName());
    EXPECT_EQ(Crt("CrtTextureOverlay"), overlay.ShaderName());
}

class RetroCameraImageTest : public ScreenTest {};

TEST_F(RetroCameraImageTest, WithoutProfileOrWithEveryPassOffTheImageIsUnchanged) {
    // The recorders are here to catch a draw: an unchanged image could also come from passes that
    // happen to copy, but an empty log shows that none ran.
    RegisterCrtRecorders();
    const Ref<eng::Camera> cam = SpawnScene();
    const std::vector<std::uint8_t> plain = Frame();
    const Ref<RetroCamera> retro = cam->gameObject()->AddComponent<RetroCamera>();
    EXPECT_EQ(plain, Frame()) << "no profile";
    retro->profile = eng::ScriptableObject::CreateInstance<CrtEffectProfile>();
    DisableAll(*retro->profile);
    EXPECT_EQ(plain, Frame()) << "every pass off";
    EXPECT_TRUE(RecordingShader::log().empty());
}

TEST_F(RetroCameraImageTest, TheRealShadersChangeTheImage) {
    RegisterCameraShaders();
    const Ref<eng::Camera> cam = SpawnScene();
    // Taken before the component is added, as the reference for the same scene without the effect.
    const std::vector<std::uint8_t> plain = Frame();
    cam->gameObject()->AddComponent<RetroCamera>()->profile =
        eng::ScriptableObject::CreateInstance<CrtEffectProfile>();
    const std::vector<std::uint8_t> retro = Frame();
    EXPECT_NE(plain, retro);
    EXPECT_EQ(plain.size(), retro.size());
}

// When every pass turns bytes through tables the retro camera draws them as one, straight onto the
// screen (the pair is not written); the screen must hold exactly the bytes of the passes drawn one by
// one, which the same shaders without table programs give. A profile with a pass that does not work
// channel by channel is drawn pass by pass.
TEST_F(RetroCameraImageTest, PassesDrawnAsOneGiveTheBytesOfThePassByPassChain) {
    RegisterCameraShaders();
    const Ref<eng::Camera> cam = SpawnScene();
    const Ref<eng::Texture2D> image = eng::Texture2D::Create(kWidth, kHeight);
    // The fixed seed gives the same image in each run. The byte is taken from the top of the
    // number because the low bits of this kind of generator repeat after a few steps.
    std::uint32_t seed = 99;
    for (std::uint8_t& byte : image->rawDataForWrite()) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(seed >> 24);
    }
    // Effects on one object run in the order they were added, so the painter has to come first for
    // the retro camera to receive the image.
    cam->gameObject()->AddComponent<ImagePainter>()->image = image;
    const Ref<RetroCamera> retro = cam->gameObject()->AddComponent<RetroCamera>();
    retro->pauseWithTimeScale = true;  // the same look in every frame
    // With the time scale at 0 the animation holds, so the two frames compared below differ only
    // in the way they are drawn.
    world.SetTimeScale(0.0f);
    // Registers the four shaders of the default profile again under their own names, with the
    // table programs removed from a copy of each description. Without tables the passes cannot be
    // joined, which forces the chain that serves as the reference.
    const auto withoutTables = [] {
        for (const std::string& name : {Crt("CrtScanline"), std::string(names::kCrtScanlineSecondShader),
                                        Crt("CrtColorAdjust"), Crt("CrtTextureOverlay")}) {
            eng::ShaderDesc desc = eng::Shader::Find(name)->desc();
            for (eng::ShaderPass& pass : desc.passes) pass.tables = nullptr;
            eng::Shader::Register(desc);
        }
    };
    struct Case {
        const char* what;
        std::function<void(CrtEffectProfile&)> setup;
        // Whether the profile is expected to skip the pair and go straight to the screen.
        bool asOne;
    };
    const std::vector<Case> cases = {
        {"the default profile", [](CrtEffectProfile&) {}, true},
        {"denser lines, contrast, brightness, a stronger overlay",
         [](CrtEffectProfile& p) {
             p.Scanlines().lineCount = 30;
             p.Scanlines().lineAmount = 0.9f;
             p.Scanlines().lineFloor = 0.05f;
             p.Scanlines().secondPassStrength = 0.5f;
             p.ColorAdjust().contrast = 0.3f;
             p.ColorAdjust().toneA = 0.05f;
             p.TextureOverlay().firstWeight = 0.4f;
         },
         true},
        {"the scan lines alone",
         [](CrtEffectProfile& p) {
             p.ColorAdjust().SetEnabled(false);
             p.TextureOverlay().SetEnabled(false);
         },
         true},
        {"saturation mixes the channels", [](CrtEffectProfile& p) { p.ColorAdjust().toneB = 0.2f; }, false},
        {"noise reads a grain texture",
         [](CrtEffectProfile& p) { p.Noise().grainTexture = eng::Texture2D::Create(8, 8); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new profile for each case keeps one case's settings from reaching the next.
        retro->profile = eng::ScriptableObject::CreateInstance<CrtEffectProfile>();
        c.setup(*retro->profile);
        Frame();  // makes the pair
        // Adds the writes of both targets and asks for them again at each call, so it does not
        // matter which of the two is the source after a frame's swaps.
        const auto pairWrites = [] {
            return PingPongBuffers::Source()->writeCount() + PingPongBuffers::Destination()->writeCount();
        };
        const std::uint64_t before = pairWrites();
        const std::vector<std::uint8_t> drawn = Frame();
        // An unchanged count means the frame never touched the pair, so the passes were drawn as
        // one.
        EXPECT_EQ(c.asOne, pairWrites() == before);
        withoutTables();
        const std::vector<std::uint8_t> passByPass = Frame();
        // Brings back the shaders with tables, which the next case needs for its first frames.
        RegisterCameraShaders();
        EXPECT_GT(pairWrites(), before) << "the reference is drawn pass by pass";
        EXPECT_EQ(passByPass, drawn);
        // Guards the comparison above: two frames in which no pass ran would also be equal, but
        // they would still hold the painted image.
        EXPECT_NE(image->rawData(), drawn) << "the look changed the image";
    }
}

}  // namespace
}  // namespace camera::test
