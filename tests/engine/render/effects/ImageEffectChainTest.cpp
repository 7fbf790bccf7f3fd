/*
 * Checks the chain of image effects that runs on a camera's picture, and how shaders reach
 * renderers. The chain tests draw a red and a green sprite on blue at 64 by 36, add effects that
 * tint, do nothing or throw, and then read the screen and the textures each effect was handed. The
 * shader tests put a registered shader on one grey sprite through a shared material and check the
 * recorded values or the final pixel.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MaterialView.h"
#include "engine/render/effects/RecordingShader.h"
#include "engine/render/targets/Graphics.h"
#include "engine/render/targets/RenderTexture.h"
#include "tests/engine/render/RenderPipelineFixture.h"

namespace eng::test {
namespace {

// Records the targets it is given and tints its source's red channel to `red` on the way through.
class TintEffect : public MonoBehaviour {
    ENG_COMPONENT(TintEffect, MonoBehaviour)
public:
    std::string label;
    int red = 0;
    // May stay null, in which case the effect runs without logging.
    std::vector<std::string>* calls = nullptr;
    // Kept from the latest call. A null destination is a real argument, given to an effect that
    // writes the camera's viewport, so it does not show that the effect never ran.
    Ref<RenderTexture> lastSource, lastDestination;

protected:
    void OnRenderImage(Ref<RenderTexture> source, Ref<RenderTexture> destination) override {
        if (calls != nullptr) calls->push_back(label);
        lastSource = source;
        lastDestination = destination;
        std::vector<Color32> pixels = source->GetPixels32();
        // The pixels go through a temporary because destination may be null: Blit takes that as
        // the viewport, but there would be no texture to set pixels on. The source stays
        // unchanged, so tests can still inspect it.
        Ref<RenderTexture> tinted = RenderTexture::GetTemporary(source->width(), source->height());
        // Only red changes, so green, blue and alpha show what came in.
        for (Color32& c : pixels) c.r = static_cast<std::uint8_t>(red);
        tinted->SetPixels32(pixels);
        Graphics::Blit(tinted, destination);
        // Released only after the blit has read it. Keeping it would take one more temporary with
        // each call.
        RenderTexture::ReleaseTemporary(tinted);
    }
};

class IdleEffect : public MonoBehaviour {
    ENG_COMPONENT(IdleEffect, MonoBehaviour)
protected:
    // Leaves the destination unwritten, so the picture survives only if the chain itself passes
    // the source on.
    void OnRenderImage(Ref<RenderTexture>, Ref<RenderTexture>) override {}
};

class ThrowingEffect : public MonoBehaviour {
    ENG_COMPONENT(ThrowingEffect, MonoBehaviour)
protected:
    void OnRenderImage(Ref<RenderTexture>, Ref<RenderTexture>) override {
        // Thrown before anything is written, so the destination holds no result from this effect.
        throw InvalidOperationError("the effect failed");
    }
};

// Not an effect: it must not take a place in the chain.
class Bystander : public MonoBehaviour {
    ENG_COMPONENT(Bystander, MonoBehaviour)
};

class EffectChainTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // The background is pure blue, so a pixel outside both sprites, such as (30, 30), is told
        // apart from the red sprite at (6, 6).
        camera = AddCamera("Main", Color(0.0f, 0.0f, 1.0f, 1.0f));
        AddSprite("Red", SolidSprite(kRed), Vector3(4.0f, 4.0f, 0.0f));
        AddSprite("Green", SolidSprite(kGreen), Vector3(40.0f, 20.0f, 0.0f));
    }
    // Steps one frame and returns a copy of the screen, so a result can be kept and compared with
    // later frames.
    std::vector<std::uint8_t> Frame() {
        world.Step();
        return RenderSystem::screen().pixels();
    }
    // Adds to the fixture's camera, so the order of AddTint calls is the component order. All
    // these effects share one calls list, which shows the order they ran in.
    Ref<TintEffect> AddTint(const std::string& label, int red) {
        Ref<TintEffect> effect = camera->owner()->AddComponent<TintEffect>();
        effect->label = label;
        effect->red = red;
        effect->calls = &calls;
        return effect;
    }

    Ref<Camera> camera;
    std::vector<std::string> calls;
};

TEST_F(EffectChainTest, EffectsChainInComponentOrderThroughPooledTargets) {
    // Added first, so if it took a place in the chain it would come before A.
    camera->owner()->AddComponent<Bystander>();
    Ref<TintEffect> a = AddTint("A", 10);
    Ref<TintEffect> b = AddTint("B", 20);
    world.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
    ASSERT_NE(a->lastDestination, nullptr);
    EXPECT_EQ(a->lastDestination, b->lastSource) << "A's destination is B's source";
    EXPECT_EQ(b->lastDestination, nullptr) << "B writes the camera's viewport";
    EXPECT_EQ(a->lastSource->width(), 64);
    EXPECT_EQ(a->lastSource->height(), 36);
    EXPECT_EQ(a->lastSource->depth(), 24);
    // The red sprite's 255 becomes 10 in A and 20 in B. On the background the same steps turn (0,
    // 0, 255) into (20, 0, 255).
    EXPECT_EQ(Pixel(6, 6), Color32(20, 0, 0, 255)) << "B's tint is the one on screen";
    EXPECT_EQ(Pixel(30, 30), Color32(20, 0, 255, 255));

    // Without A, B's source is the camera image itself.
    a->SetEnabled(false);
    // The first frame's A and B would otherwise still be in the list.
    calls.clear();
    world.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"B"}));
    // Untinted red rather than A's 10 shows that a disabled effect is left out altogether.
    EXPECT_EQ(b->lastSource->GetPixel32(6, 6), kRed);
}

TEST_F(EffectChainTest, EffectsThatWriteNothingOrThrowPassTheirSourceThrough) {
    const std::vector<std::uint8_t> plain = Frame();
    camera->owner()->AddComponent<IdleEffect>();
    EXPECT_EQ(Frame(), plain);
    // The chain is now idle, throwing, idle. The exception must end up in the log without stopping
    // the frame, and the last effect must still have a picture to pass on.
    camera->owner()->AddComponent<ThrowingEffect>();
    camera->owner()->AddComponent<IdleEffect>();
    world.log().Expect(LogType::Exception, "the effect failed");
    EXPECT_EQ(Frame(), plain);
}

TEST_F(EffectChainTest, ACameraWithoutEffectsTakesNoTemporary) {
    world.Step(2);
    EXPECT_EQ(RenderTexture::temporaryCount(), 0);
    camera->owner()->AddComponent<IdleEffect>();
    world.Step(3);
    // A lone effect is also the last one and writes the viewport, so it needs a source but no
    // texture in between. The count must not grow with the frames.
    EXPECT_EQ(RenderTexture::temporaryCount(), 1) << "one source, reused every frame";
}

TEST_F(EffectChainTest, AnEffectOnAHalfViewportChangesOnlyThatHalf) {
    camera->SetRect(Rect(0.0f, 0.0f, 0.5f, 1.0f));
    // The reference is taken with the half viewport already set but no effect yet, so any
    // difference later comes from the tint.
    const std::vector<std::uint8_t> half = Frame();
    Ref<TintEffect> tint = AddTint("T", 77);
    world.Step();
    EXPECT_EQ(tint->lastSource->width(), 32);
    for (int y = 0; y < 36; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Four bytes per pixel in rows of 64: x 3, y 2 starts at (2 * 64 + 3) * 4 = 524.
            const std::size_t i = (static_cast<std::size_t>(y) * 64 + static_cast<std::size_t>(x)) * 4;
            const Color32 before(half[i], half[i + 1], half[i + 2], half[i + 3]);
            const Color32 expected = x < 32 ? Color32(77, before.g, before.b, before.a) : before;
            // An assertion, so a wrong picture stops at its first bad pixel instead of reporting
            // up to 2304 of them.
            ASSERT_EQ(Pixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST_F(EffectChainTest, ALayeredCameraSeesTheCameraBelowInItsSource) {
    Ref<Camera> top = AddCamera("Top");
    // The higher depth draws second. Clearing depth alone keeps the colours already there, and the
    // empty culling mask draws no sprites, so whatever the source shows came from the camera
    // below.
    top->SetDepth(1.0f);
    top->SetClearFlags(CameraClearFlags::Depth);
    top->SetCullingMask(0);
    Ref<TintEffect> tint = top->owner()->AddComponent<TintEffect>();
    tint->red = 1;
    world.Step();
    ASSERT_NE(tint->lastSource, nullptr);
    EXPECT_EQ(tint->lastSource->GetPixel32(6, 6), kRed) << "the depth-0 camera's sprite";
    EXPECT_EQ(tint->lastSource->GetPixel32(30, 30), kBlue) << "the depth-0 camera's background";
}

TEST_F(EffectChainTest, CullOnlyRunsNoChain) {
    AddTint("A", 10);
    RenderSystem::SetMode(RenderingMode::CullOnly);
    world.Step(2);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(RenderTexture::temporaryCount(), 0);
}

TEST_F(EffectChainTest, TheEffectChainComesAfterThePostRenderCallbacks) {
    std::vector<std::string> order;
    // Points the effect at the local list, so that callback and effect are recorded in one
    // sequence.
    AddTint("effect", 0)->calls = &order;
    const auto handle = Camera::onPostRender().Add([&order](Ref<Camera>) { order.push_back("post-render"); });
    world.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"post-render", "effect"}));
    // The event is static and the callback refers to the local list, so it has to be removed
    // before that list goes away. The check above is an EXPECT, so this line is reached even when
    // it fails.
    Camera::onPostRender().Remove(handle);
}

TEST_F(EffectChainTest, RenderDrawsAtOnceThroughTheEffects) {
    Ref<RenderTexture> target = RenderTexture::Create(64, 36, 24);
    camera->SetTargetTexture(target);
    Ref<TintEffect> tint = AddTint("T", 99);
    // Draws without a world step, so the checks below see the result of this call alone.
    camera->Render();
    EXPECT_EQ(calls, (std::vector<std::string>{"T"}));
    EXPECT_EQ(tint->lastDestination, target) << "the last effect writes the target texture";
    EXPECT_EQ(target->GetPixel32(6, 6), Color32(99, 0, 0, 255));
    // The current camera must be reset once Render has returned.
    EXPECT_EQ(Camera::current(), nullptr);
}

// Shaders of the registry on renderers, seen through a recording shader.
class ShaderOnRendererTest : public RenderFixture {
protected:
    Ref<SpriteRenderer> sprite;
    void SetUp() override {
        RenderFixture::SetUp();
        AddCamera();
        // Grey at 100 leaves room both for halving and for adding without reaching 255.
        sprite = AddSprite("Sprite", SolidSprite(Color32(100, 100, 100, 255)), Vector3(4.0f, 4.0f, 0.0f));
    }
};

TEST_F(ShaderOnRendererTest, ProgramsSeeEveryValueAsStored) {
    Ref<Shader> shader =
        RecordingShader::Register("Test/Record",
                                  {{"_MainTex", ShaderPropertyType::Texture, Vector4::zero(), "white"},
                                   {"_Count", ShaderPropertyType::Int, Vector4::zero(), ""},
                                   {"_Weights", ShaderPropertyType::Float, Vector4::zero(), ""},
                                   {"_Noise", ShaderPropertyType::Texture, Vector4::zero(), "gray"}},
                                  1);
    // _MainTex and _Noise are not set on the material: the renderer supplies the first from its
    // sprite, and the second falls back to its declared default, "gray".
    Ref<Material> material = Material::Create(shader);
    material->SetInt("_Count", 397);
    const float weights[] = {0.25f, 0.5f, 0.75f};
    material->SetFloatArray("_Weights", weights);
    material->EnableKeyword("GLOW");
    sprite->SetSharedMaterial(material);
    world.Step();
    const std::vector<ShaderRecord>& log = RecordingShader::log();
    // One camera, one sprite and one pass make one record. It is asserted because the lines below
    // index it.
    ASSERT_EQ(log.size(), 1u);
    // The integer is read back as a float, and 397 must arrive exactly, not scaled or clamped.
    EXPECT_EQ(log[0].floats.at("_Count"), 397.0f);
    EXPECT_EQ(log[0].arrays.at("_Weights"), (std::vector<float>{0.25f, 0.5f, 0.75f}));
    EXPECT_EQ(log[0].textures.at("_Noise"), Texture2D::grayTexture().id());
    EXPECT_EQ(log[0].textures.at("_MainTex"), sprite->sprite()->texture().id()) << "the sprite's texture";
    EXPECT_EQ(log[0].keywords, (std::vector<std::string>{"GLOW"}));
    EXPECT_EQ(log[0].destination, "viewport of camera Camera");
}

TEST_F(ShaderOnRendererTest, KeywordsAndPassesShapeTheDrawing) {
    ShaderDesc desc;
    desc.name = "Test/TintThenAdd";
    desc.properties = {{"_MainTex", ShaderPropertyType::Texture, Vector4::zero(), "white"},
                       {"_Color", ShaderPropertyType::Color, Vector4::one(), ""}};
    ShaderPass tint;
    tint.blend = raster::BlendMode::Opaque;
    tint.fragment = [](const raster::Fragment& f, const MaterialView& view) {
        const Color c = view.Sample(Shader::PropertyToID("_MainTex"), Vector2(f.u, f.v)) *
                        view.GetColor(Shader::PropertyToID("_Color"));
        // The keyword halves the colour but sets alpha to 1.
        return view.IsKeywordEnabled("HALF") ? Color(c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, 1.0f) : c;
    };
    ShaderPass add;
    add.blend = raster::BlendMode::Additive;
    add.fragment = [](const raster::Fragment&, const MaterialView&) { return Color(0.0f, 0.0f, 0.2f, 1.0f); };
    // The order matters: the opaque pass overwrites what is there, so running it second would wipe
    // out the added blue.
    desc.passes = {tint, add};
    Ref<Material> material = Material::Create(Shader::Register(desc));
    sprite->SetSharedMaterial(material);
    MaterialPropertyBlock block;
    // Overrides the shader's default of one. Without the block, green would stay at 100 instead of
    // falling to 0.
    block.SetColor("_Color", Color(1.0f, 0.0f, 1.0f, 1.0f));
    sprite->SetPropertyBlock(block);

    world.Step();
    // 100 times (1, 0, 1) gives (100, 0, 100), and 0.2 * 255 = 51 more blue makes 151.
    EXPECT_EQ(Pixel(6, 6), Color32(100, 0, 151, 255)) << "tinted by the block, then 51 added to blue";
    material->EnableKeyword("HALF");
    world.Step();
    // Only the first pass reads the keyword: blue is 50 + 51 = 101, not half of 151.
    EXPECT_EQ(Pixel(6, 6), Color32(50, 0, 101, 255));
}

TEST_F(ShaderOnRendererTest, AnUnsupportedShaderDrawsNothingAndWarnsOnce) {
    ShaderDesc desc;
    desc.name = "Test/Unsupported";
    desc.isSupported = false;
    // The shader has a pass, so what keeps it from drawing is isSupported, not an empty list.
    desc.passes = {ShaderPass{}};
    Ref<Material> material = Material::Create(Shader::Register(desc));
    sprite->SetSharedMaterial(material);
    world.Step(2);
    // The camera's background shows where the sprite would be.
    EXPECT_EQ(Pixel(6, 6), kBlack);
    Ref<RenderTexture> target = RenderTexture::Create(4, 4, 0);
    Graphics::Blit(Texture2D::whiteTexture(), target, material);
    EXPECT_EQ(target->GetPixel32(1, 1), Color32()) << "nor in a blit";
    world.log().Expect(LogType::Warning, "Test/Unsupported is not supported");
}

}  // namespace
}  // namespace eng::test
