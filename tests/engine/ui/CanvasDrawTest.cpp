/*
 * Checks the pixels that canvases, text and immediate-mode boxes leave on a very small screen. The
 * fixture turns on rasterisation and sets up a camera with a blue background; a test then adds its
 * graphics, steps one frame so that layout and drawing run, and reads single pixels counted from
 * the bottom left. The colours differ from the background, so a pixel tells which layer ended up
 * on top.
 */
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <tuple>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/RectTransform.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/targets/Graphics.h"
#include "engine/render/targets/RenderTexture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GUI.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/LayoutTestSupport.h"

namespace eng::test {
namespace {

// Interface drawing on a 64 × 36 screen over a blue camera image.
class CanvasDraw : public LayoutWorld {
protected:
    void SetUp() override {
        LayoutWorld::SetUp();
        world.SetScreen(64, 36);
        // A world only culls until this is called, so without it there would be no drawn pixels to
        // read.
        world.EnableRasterisation();
        Ref<GameObject> eye = world.Spawn("Camera");
        eye->transform()->SetPosition(Vector3(0.0f, 0.0f, -10.0f));
        camera = eye->AddComponent<Camera>();
        camera->SetBackgroundColor(Color::blue());
    }
    /// A rect with its bottom-left corner at `corner` (screen pixels) and that size.
    Ref<RectTransform> AddPlaced(const std::string& name, Vector2 corner, Vector2 size) {
        // Anchors and pivot all sit at the lower left, so the anchored position is the corner
        // itself. With a centred pivot the rect would lie half its size too far left and down.
        Ref<RectTransform> rect = AddRect(canvasObject, name, {0.0f, 0.0f}, {0.0f, 0.0f}, size);
        rect->SetPivot({0.0f, 0.0f});
        rect->SetAnchoredPosition(corner);
        return rect;
    }
    static Color32 Pixel(int x, int y) { return RenderSystem::screen().GetPixel(x, y); }
    Ref<Camera> camera;
};

TEST_F(CanvasDraw, OverlayImageAndTextDrawOverTheWorld) {
    // The image covers x 4 to 13 and y 20 to 25, so pixel (8, 22) is inside it. The text keeps to
    // rows 0 to 7, which leaves (30, 30) to the camera's background.
    Ref<Image> image = AddPlaced("Image", {4.0f, 20.0f}, {10.0f, 6.0f})->gameObject()->AddComponent<Image>();
    image->SetColor(Color::red());
    Ref<Text> text = AddPlaced("Text", {0.0f, 0.0f}, {64.0f, 8.0f})->gameObject()->AddComponent<Text>();
    // At this size a glyph cell is 8 × 8 pixels and one font bit is one pixel, so "H H" has its
    // cells at x 0, 8 and 16.
    text->SetFontSize(8);
    text->SetAlignment(TextAnchor::LowerLeft);
    text->SetColor(Color::white());
    text->SetText("H H");
    world.Step();

    EXPECT_EQ(Pixel(8, 22), Color32(255, 0, 0, 255));
    EXPECT_EQ(Pixel(30, 30), Color32(0, 0, 255, 255));
    // Each glyph cell of the bitmap font holds as many lit pixels as its pattern has bits; the space
    // between the two glyphs lights none.
    int glyphBits = 0;
    // The glyph table starts at the space, character 32, so 'H' (72) is entry 40.
    for (std::uint8_t row : Font::BitmapGlyphs()['H' - 32]) glyphBits += std::popcount(row);
    // With an empty glyph the counts below would be met by a screen without text.
    ASSERT_GT(glyphBits, 0);
    auto litIn = [](int x0) {
        int lit = 0;
        for (int y = 0; y < 8; ++y) {
            for (int x = x0; x < x0 + 8; ++x) lit += Pixel(x, y) == Color32(255, 255, 255, 255) ? 1 : 0;
        }
        return lit;
    };
    EXPECT_EQ(litIn(0), glyphBits);
    EXPECT_EQ(litIn(8), 0);
    EXPECT_EQ(litIn(16), glyphBits);
}

TEST_F(CanvasDraw, GroupAlphaScalesTheImage) {
    Ref<RectTransform> rect = AddPlaced("Image", {4.0f, 4.0f}, {10.0f, 10.0f});
    rect->gameObject()->AddComponent<Image>()->SetColor(Color::white());
    rect->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    world.Step();
    // Red and green go from 0 halfway to 255, which is 127.5 and may round either way, hence the
    // tolerance. Blue is 255 in both layers and stays exact.
    const Color32 mixed = Pixel(8, 8);
    // Half white over blue.
    EXPECT_NEAR(mixed.r, 128, 1);
    EXPECT_NEAR(mixed.g, 128, 1);
    EXPECT_EQ(mixed.b, 255);
}

TEST_F(CanvasDraw, CameraCanvasSortsAmongTheCamerasRenderers) {
    canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(camera);
    // The canvas stands at z -5, nearer to the camera than the sprites at z 0. The red sprite can
    // therefore cover it only through its sorting order, not through depth.
    canvas->SetPlaneDistance(5.0f);
    canvas->SetSortingOrder(1);
    // A full-screen green image over a white sprite of order 0, under a red one of order 2.
    AddRect(canvasObject, "Image", {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f})
        ->gameObject()
        ->AddComponent<Image>()
        ->SetColor(Color::green());
    Ref<Texture2D> texture = Texture2D::Create(1, 1);
    texture->SetPixel32(0, 0, Color32(255, 255, 255, 255));
    // At one pixel per unit the sprite is one world unit wide, 3.6 screen pixels. Centred on x -2
    // it covers about 23 to 26.6, so pixel 25 lies well inside.
    Ref<Sprite> sprite = Sprite::Create(texture, Rect(0, 0, 1, 1), Vector2(0.5f, 0.5f), 1.0f);
    for (auto [name, x, order, tint] :
         {std::tuple{"Under", -2.0f, 0, Color::white()}, std::tuple{"Over", 2.0f, 2, Color::red()}}) {
        Ref<GameObject> object = world.Spawn(name);
        object->transform()->SetPosition(Vector3(x, 0.0f, 0.0f));
        Ref<SpriteRenderer> renderer = object->AddComponent<SpriteRenderer>();
        renderer->SetSprite(sprite);
        renderer->SetSortingOrder(order);
        renderer->SetColor(tint);
    }
    world.Step();
    // Size 5 over 36 pixels: 3.6 pixels a unit, the view centred on pixel (32, 18).
    EXPECT_EQ(Pixel(32 - 7, 18), Color32(0, 255, 0, 255));
    EXPECT_EQ(Pixel(32 + 7, 18), Color32(255, 0, 0, 255));
    // Far from both sprites, so this pixel shows that the image fills the screen.
    EXPECT_EQ(Pixel(2, 2), Color32(0, 255, 0, 255));
}

// Paints its whole destination red (a null destination is the camera's viewport).
class RedEffect : public MonoBehaviour {
    ENG_COMPONENT(RedEffect, MonoBehaviour)
protected:
    // Takes nothing but the size from the source, so whatever was drawn before the effect is lost.
    // The temporary texture is released only after the blit has read it.
    void OnRenderImage(Ref<RenderTexture> source, Ref<RenderTexture> destination) override {
        Ref<RenderTexture> red = RenderTexture::GetTemporary(source->width(), source->height());
        red->SetPixels32(std::vector<Color32>(
            static_cast<std::size_t>(source->width()) * static_cast<std::size_t>(source->height()),
            Color32(255, 0, 0, 255)));
        Graphics::Blit(red, destination);
        RenderTexture::ReleaseTemporary(red);
    }
};

TEST_F(CanvasDraw, OverlayCanvasesComeAfterTheCameraEffects) {
    camera->gameObject()->AddComponent<RedEffect>();
    AddPlaced("Image", {4.0f, 4.0f}, {10.0f, 10.0f})
        ->gameObject()
        ->AddComponent<Image>()
        ->SetColor(Color::green());
    // Pixel (30, 30) shows that the effect ran. If the overlay had been drawn before it, (8, 8)
    // would be red as well.
    world.Step();
    EXPECT_EQ(Pixel(30, 30), Color32(255, 0, 0, 255));
    EXPECT_EQ(Pixel(8, 8), Color32(0, 255, 0, 255));
}

class BoxScript : public MonoBehaviour {
    ENG_COMPONENT(BoxScript, MonoBehaviour)
public:
    void OnGUI() override { GUI::Box(Rect(5.0f, 5.0f, 100.0f, 30.0f), ""); }
};

TEST_F(CanvasDraw, ImmediateModeBoxIsPlacedFromTheTopLeft) {
    world.Spawn("Gui", [](GameObject& go) { go.AddComponent<BoxScript>(); });
    world.Step();
    // GUI rects count y downwards and Pixel counts it upwards, so on 36 rows the top row t is row
    // 35 - t: 5 becomes 30 and 34 becomes 1. The box is wider than the screen, so no right edge is
    // tested. Inside the box any colour other than blue will do.
    const Color32 blue(0, 0, 255, 255);
    // Rows 5..34 from the top are rows 1..30 from the bottom; columns from 5 on.
    EXPECT_NE(Pixel(20, 20), blue);
    EXPECT_NE(Pixel(5, 30), blue);
    EXPECT_NE(Pixel(5, 1), blue);
    EXPECT_EQ(Pixel(4, 20), blue);
    EXPECT_EQ(Pixel(20, 31), blue);
    EXPECT_EQ(Pixel(20, 0), blue);
}

}  // namespace
}  // namespace eng::test
