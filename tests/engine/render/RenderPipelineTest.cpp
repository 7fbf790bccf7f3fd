/*
 * Each test builds a small scene through the fixture, calls world.Step() to draw a frame, then
 * reads single pixels of the 64 x 36 screen. Changes to a sprite, camera or material show in the
 * pixels only after the next step, so tests that make several changes step again before checking.
 * With the fixture's camera left as it is, one world unit is one pixel, so sprite positions can be
 * read as pixel positions. Two small behaviours hook into the camera callbacks, one to record
 * their order and one to change the scene while a frame is under way.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Shader.h"
#include "engine/render/SortingLayer.h"
#include "tests/engine/render/RenderPipelineFixture.h"

namespace eng::test {
namespace {

using RenderPipeline = RenderFixture;

TEST_F(RenderPipeline, WithoutCameraTheFrameIsOpaqueBlack) {
    world.Step();
    EXPECT_EQ(RenderSystem::screen().width(), 64);
    EXPECT_EQ(Pixel(10, 10), kBlack);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(RenderPipeline, LaterInSortingOrderCoversEarlier) {
    AddCamera();
    // Blue covers columns 10 to 17 and red 14 to 21, so column 11 is blue alone, 15 lies in both
    // and 20 is red alone.
    AddSprite("Blue", SolidSprite(kBlue), Vector3(10.0f, 10.0f, 0.0f), 0);
    Ref<SpriteRenderer> red = AddSprite("Red", SolidSprite(kRed), Vector3(14.0f, 10.0f, 0.0f), 1);
    world.Step();
    EXPECT_EQ(Pixel(11, 11), kBlue);  // blue alone
    EXPECT_EQ(Pixel(15, 11), kRed);   // overlap
    EXPECT_EQ(Pixel(20, 11), kRed);   // red alone
    EXPECT_EQ(Pixel(30, 30), kBlack);

    // A higher sorting layer wins over a higher order.
    const int front = SortingLayer::Add("Front");
    Ref<SpriteRenderer> blue = AddSprite("Blue2", SolidSprite(kBlue), Vector3(14.0f, 20.0f, 0.0f), -5);
    blue->SetSortingLayerID(front);
    // Red now lies exactly over Blue2, so only sorting decides the pixel. Red keeps its first
    // layer and, even with order 30000, must lose to order -5 on the added layer.
    red->transform()->SetPosition(Vector3(14.0f, 20.0f, 0.0f));
    red->SetSortingOrder(30000);
    world.Step();
    EXPECT_EQ(Pixel(15, 21), kBlue);
}

// Out-of-range orders stop at the limits of a signed 16-bit number instead of wrapping. Wrapped,
// 100000 would become -31072 and send the sprite to the back rather than the front.
TEST_F(RenderPipeline, SortingOrderIsClampedToSixteenBits) {
    Ref<SpriteRenderer> sprite = AddSprite("S", SolidSprite(kRed), Vector3::zero());
    sprite->SetSortingOrder(100000);
    EXPECT_EQ(sprite->sortingOrder(), 32767);
    sprite->SetSortingOrder(-100000);
    EXPECT_EQ(sprite->sortingOrder(), -32768);
}

TEST_F(RenderPipeline, FlipAndHalfTurnMirrorTheSprite) {
    AddCamera();
    // Left half red, right half green, pivot in the centre so mirroring keeps it in place.
    Ref<Texture2D> texture = Texture2D::Create(8, 4);
    texture->SetFilterMode(FilterMode::Point);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) texture->SetPixel32(x, y, x < 4 ? kRed : kGreen);
    }
    Ref<Sprite> sprite = Sprite::Create(texture, Rect(0, 0, 8, 4), Vector2(0.5f, 0.5f), 1.0f);
    // With the pivot in the middle, the 8-wide sprite at x = 10 covers columns 6 to 13: 6 to 9
    // show the left half and 10 to 13 the right. The other two copies sit 20 and 40 columns
    // further on, so the same offsets are sampled in each.
    AddSprite("Plain", sprite, Vector3(10.0f, 10.0f, 0.0f));
    Ref<SpriteRenderer> flipped = AddSprite("Flipped", sprite, Vector3(30.0f, 10.0f, 0.0f));
    flipped->SetFlipX(true);
    Ref<SpriteRenderer> turned = AddSprite("Turned", sprite, Vector3(50.0f, 10.0f, 0.0f));
    // A half turn about the y axis maps x to -x, which mirrors the sprite as flipX does. It also
    // turns the sprite's back to the camera, so this fails if back faces are dropped.
    turned->transform()->SetRotation(Quaternion::Euler(0.0f, 180.0f, 0.0f));
    world.Step();
    EXPECT_EQ(Pixel(7, 10), kRed);
    EXPECT_EQ(Pixel(12, 10), kGreen);
    EXPECT_EQ(Pixel(27, 10), kGreen);
    EXPECT_EQ(Pixel(32, 10), kRed);
    EXPECT_EQ(Pixel(47, 10), kGreen);
    EXPECT_EQ(Pixel(52, 10), kRed);
}

TEST_F(RenderPipeline, ColourTintsTheSprite) {
    AddCamera();
    Ref<SpriteRenderer> sprite = AddSprite("White", SolidSprite(kWhite), Vector3(10.0f, 10.0f, 0.0f));
    // The tint multiplies the texture, so white texels take exactly the tint's colour.
    sprite->SetColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
    world.Step();
    EXPECT_EQ(Pixel(12, 12), kRed);
}

TEST_F(RenderPipeline, SpriteSizeFollowsPixelsPerUnitAndPivot) {
    Ref<Camera> camera = AddCamera();
    // Ten pixels a unit: the view is 6.4 × 3.6 units, centred on (3.2, 1.8).
    camera->transform()->SetPosition(Vector3(3.2f, 1.8f, -10.0f));
    camera->SetOrthographicSize(1.8f);
    AddSprite("Centred", SolidSprite(kRed, 100, 100, Vector2(0.5f, 0.5f), 100.0f), Vector3(1.5f, 1.5f, 0.0f));
    AddSprite("Corner", SolidSprite(kGreen, 100, 100, Vector2(0.0f, 0.0f), 100.0f),
              Vector3(4.5f, 1.5f, 0.0f));
    world.Step();
    // Centred: one unit from 1.0 to 2.0 = pixels 10..19.
    EXPECT_EQ(Pixel(10, 15), kRed);
    // Pixel centres decide the edges: column 19 has its centre at 1.95 units, inside the right
    // edge at 2.0, while column 20 has its centre at 2.05, outside it.
    EXPECT_EQ(Pixel(19, 15), kRed);
    EXPECT_EQ(Pixel(9, 15), kBlack);
    EXPECT_EQ(Pixel(20, 15), kBlack);
    // Bottom-left pivot: from 4.5 to 5.5 = pixels 45..54, half a unit right of the centred place.
    EXPECT_EQ(Pixel(44, 15), kBlack);
    EXPECT_EQ(Pixel(45, 15), kGreen);
    EXPECT_EQ(Pixel(54, 15), kGreen);
    EXPECT_EQ(Pixel(55, 15), kBlack);
}

TEST_F(RenderPipeline, CamerasDrawByDepthInsideTheirViewports) {
    // The rect is given in fractions of the screen, so the left camera owns columns 0 to 31 and
    // the right one 32 to 63. The left camera is created first but has the higher depth, so it
    // draws last and any spill would stay visible.
    Ref<Camera> left = AddCamera("Left", Color::red());
    left->SetRect(Rect(0.0f, 0.0f, 0.5f, 1.0f));
    left->SetDepth(1.0f);
    Ref<Camera> right = AddCamera("Right", Color::blue());
    right->SetRect(Rect(0.5f, 0.0f, 0.5f, 1.0f));
    right->SetDepth(0.0f);
    // Wider than the left camera's half: it must not spill into the right viewport.
    Ref<SpriteRenderer> wide = AddSprite("Wide", SolidSprite(kGreen, 64, 4), Vector3(0.0f, 2.0f, 0.0f));
    // The right camera's mask leaves out layer 8, so green at column 33 could only come from the
    // left camera drawing outside its viewport.
    wide->gameObject()->SetLayer(8);
    right->SetCullingMask(~(1 << 8));
    world.Step();
    EXPECT_EQ(Pixel(5, 20), kRed);
    EXPECT_EQ(Pixel(31, 20), kRed);
    EXPECT_EQ(Pixel(32, 20), kBlue);
    EXPECT_EQ(Pixel(60, 20), kBlue);
    EXPECT_EQ(Pixel(31, 3), kGreen);
    EXPECT_EQ(Pixel(33, 3), kBlue);

    // An empty mask hides every layer, yet the camera still clears its viewport, so its red
    // background replaces the green strip.
    left->SetCullingMask(0);
    world.Step();
    EXPECT_EQ(Pixel(5, 3), kRed);
}

// Appends one "object.callback" line per call to a log shared by several recorders, so the order
// across cameras and sprites can be compared as one list. The same class serves both: a camera's
// object receives the cull and render callbacks, a sprite's object OnWillRenderObject.
class CallbackRecorder : public MonoBehaviour {
    ENG_COMPONENT(CallbackRecorder, MonoBehaviour)
public:
    // Not owned: the test's vector must outlive the steps that fill it. Until it is set, calls are
    // ignored.
    std::vector<std::string>* log = nullptr;
    void OnPreCull() override { Add("OnPreCull"); }
    void OnPreRender() override { Add("OnPreRender"); }
    void OnPostRender() override { Add("OnPostRender"); }
    void OnWillRenderObject() override { Add("OnWillRenderObject"); }

private:
    void Add(const char* what) {
        // The suffix appears only when no camera is current, so comparing the log with the
        // expected list also checks that Camera::current() is set during every callback.
        if (log) log->push_back(name() + "." + what + (Camera::current() != nullptr ? "" : " (no current)"));
    }
};

TEST_F(RenderPipeline, CameraCallbacksComeInPairsPerCamera) {
    std::vector<std::string> log;
    Ref<Camera> second = AddCamera("Second");
    // The camera created first gets the higher depth, so the expected order can come only from
    // depth, not from creation.
    second->SetDepth(2.0f);
    Ref<Camera> first = AddCamera("First");
    first->SetDepth(-2147483648.0f);
    for (const Ref<Camera>& camera : {first, second})
        camera->gameObject()->AddComponent<CallbackRecorder>()->log = &log;
    Ref<SpriteRenderer> sprite = AddSprite("Sprite", SolidSprite(kRed), Vector3(5.0f, 5.0f, 0.0f));
    sprite->gameObject()->AddComponent<CallbackRecorder>()->log = &log;
    Camera::onPreCull() += [&](Ref<Camera> c) { log.push_back("pre " + c->name()); };
    Camera::onPostRender() += [&](Ref<Camera> c) {
        log.push_back("post " + c->name() + (Camera::current() == c ? "" : " (not current)"));
    };
    world.Step();
    // At each stage the component's own callback comes before the static event, and the sprite is
    // announced once for each camera, between that camera's OnPreRender and OnPostRender.
    const std::vector<std::string> expected = {
        "First.OnPreCull",           "pre First",           "First.OnPreRender",
        "Sprite.OnWillRenderObject", "First.OnPostRender",  "post First",
        "Second.OnPreCull",          "pre Second",          "Second.OnPreRender",
        "Sprite.OnWillRenderObject", "Second.OnPostRender", "post Second"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(Camera::current(), nullptr);
}

// Moves the sprite while its camera is about to draw.
class MoveInPreCull : public MonoBehaviour {
    ENG_COMPONENT(MoveInPreCull, MonoBehaviour)
public:
    // Must be set before the first step, because OnPreCull uses it without a check.
    Ref<Transform> target;
    Vector3 to;
    void OnPreCull() override { target->SetPosition(to); }
};

TEST_F(RenderPipeline, RenderersAreReadWhenDrawn) {
    Ref<Camera> camera = AddCamera();
    Ref<SpriteRenderer> sprite = AddSprite("Sprite", SolidSprite(kRed), Vector3(2.0f, 2.0f, 0.0f));
    // The mover sits on the camera's object because that is where OnPreCull is delivered.
    Ref<MoveInPreCull> mover = camera->gameObject()->AddComponent<MoveInPreCull>();
    mover->target = sprite->transform();
    mover->to = Vector3(40.0f, 20.0f, 0.0f);
    world.Step();
    // Black here shows that the old position was not drawn. Had the renderer's transform been read
    // before OnPreCull ran, the sprite would still cover columns 2 to 9.
    EXPECT_EQ(Pixel(3, 3), kBlack);
    EXPECT_EQ(Pixel(41, 21), kRed);
}

TEST_F(RenderPipeline, ProjectionOverrideMovesPixelsAndConversions) {
    Ref<Camera> camera = AddCamera();
    AddSprite("Sprite", SolidSprite(kRed, 4, 4), Vector3(30.0f, 16.0f, 0.0f));
    // The same view shifted 10 units to the right: the sprite lands 10 pixels further left.
    camera->SetProjectionMatrix(Matrix4x4::Ortho(-22.0f, 42.0f, -18.0f, 18.0f, 0.3f, 1000.0f));
    world.Step();
    EXPECT_EQ(Pixel(21, 17), kRed);
    EXPECT_EQ(Pixel(31, 17), kBlack);
    // World x = 30 is -2 from the camera at 32, and (-2 + 22) / 64 of the 64-pixel width is 20.
    // The conversion must use the same override as the drawing.
    EXPECT_NEAR(camera->WorldToScreenPoint(Vector3(30.0f, 16.0f, 0.0f)).x, 20.0f, 1e-3f);

    // The projection follows the camera's orthographic size again, so both the pixels and the
    // conversion return to column 30.
    camera->ResetProjectionMatrix();
    world.Step();
    EXPECT_EQ(Pixel(31, 17), kRed);
    EXPECT_EQ(Pixel(21, 17), kBlack);
    EXPECT_NEAR(camera->WorldToScreenPoint(Vector3(30.0f, 16.0f, 0.0f)).x, 30.0f, 1e-3f);
}

TEST_F(RenderPipeline, MaterialInstanceTintsOnlyItsRenderer) {
    AddCamera();
    Ref<Material> shared = Material::Create(Shader::Find("Engine/Sprite"));
    shared->SetName("Shared");
    Ref<SpriteRenderer> a = AddSprite("A", SolidSprite(kWhite), Vector3(5.0f, 5.0f, 0.0f));
    Ref<SpriteRenderer> b = AddSprite("B", SolidSprite(kWhite), Vector3(25.0f, 5.0f, 0.0f));
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);
    // Asking for material() gives this renderer its own copy of the shared one. Later calls return
    // that same copy, so tints set through it are kept.
    Ref<Material> instance = a->material();
    instance->SetColor(Color::green());
    EXPECT_EQ(a->material(), instance);
    EXPECT_EQ(instance->name(), "Shared (Instance)");
    EXPECT_EQ(b->sharedMaterial(), shared);
    world.Step();
    EXPECT_EQ(Pixel(7, 7), kGreen);
    EXPECT_EQ(Pixel(27, 7), kWhite);

    // The instance dies with its renderer.
    Object::Destroy(a->gameObject());
    world.Step();
    // The variable was never reassigned: a Ref compares equal to nullptr once its object has been
    // destroyed. The shared material belongs to no single renderer and survives.
    EXPECT_EQ(instance, nullptr);
    EXPECT_NE(shared, nullptr);
}

TEST_F(RenderPipeline, PropertyBlockOverridesWithoutAnInstance) {
    AddCamera();
    Ref<SpriteRenderer> sprite = AddSprite("A", SolidSprite(kWhite), Vector3(5.0f, 5.0f, 0.0f));
    MaterialPropertyBlock block;
    block.SetColor(Shader::PropertyToID("_Color"), Color::blue());
    sprite->SetPropertyBlock(block);
    world.Step();
    EXPECT_EQ(Pixel(7, 7), kBlue);
    // Reading material() here would create an instance and defeat the check, so the test looks at
    // the owned list and the shared material instead.
    EXPECT_TRUE(sprite->ownedMaterials().empty());
    EXPECT_EQ(sprite->sharedMaterial(), Material::DefaultSprite());
}

// Under alpha blending a sprite whose colour is fully transparent leaves every pixel as it was (it is
// not drawn at all); one whose pass blends opaquely, or has a pixel program of its own, still draws.
TEST_F(RenderPipeline, AFullyTransparentSpriteDrawsOnlyWhereItsPassWouldChangePixels) {
    // Registers a shader with a single pass. The optional pixel program ignores the sprite's
    // colour and returns opaque green, so a zero-alpha tint cannot make its output transparent.
    const auto shader = [](const char* name, raster::BlendMode blend, bool program) {
        ShaderDesc desc;
        desc.name = name;
        ShaderPass pass;
        pass.blend = blend;
        if (program)
            pass.fragment = [](const raster::Fragment&, const MaterialView&) { return Color::green(); };
        desc.passes = {pass};
        return Shader::Register(desc);
    };
    struct Case {
        const char* what;
        Ref<Shader> shader;
        Color32 expected;
    };
    // With alpha 0, blending gives white x 0 + red x 1, which is the red below. The opaque pass
    // writes its source unchanged, alpha 0 included, and the program's green has alpha 1 and
    // covers the red fully.
    const Case cases[] = {
        {"the sprite shader", Shader::Find("Engine/Sprite"), kRed},
        {"an opaque pass", shader("Test/OpaqueStage", raster::BlendMode::Opaque, false),
         Color32(255, 255, 255, 0)},
        {"a pixel program", shader("Test/GreenProgram", raster::BlendMode::Alpha, true), kGreen},
    };
    AddCamera();
    AddSprite("Under", SolidSprite(kRed, 16, 16), Vector3(0.0f, 0.0f, 0.0f), 0);
    const Ref<SpriteRenderer> over = AddSprite("Over", SolidSprite(kWhite), Vector3(4.0f, 4.0f, 0.0f), 1);
    over->SetColor(Color(1.0f, 1.0f, 1.0f, 0.0f));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        over->SetSharedMaterial(Material::Create(c.shader));
        world.Step();
        EXPECT_EQ(Pixel(6, 6), c.expected);
        // Over covers columns and rows 4 to 11 and Under 0 to 15, so this pixel shows only Under
        // and must stay red in every case.
        EXPECT_EQ(Pixel(14, 14), kRed);
    }
}

}  // namespace
}  // namespace eng::test
