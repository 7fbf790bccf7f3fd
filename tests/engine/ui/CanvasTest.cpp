/*
 * Checks the layout, geometry and hit testing of canvases through the values they publish rather
 * than through pixels. A test changes settings of the canvas, scaler, groups or graphics, steps
 * the world where a layout pass is needed, and then reads rects, draw lists, rebuild counts or
 * raycasts. Draw lists may be renewed by a step, so items are looked up again after it. A fake
 * orthographic camera with simple arithmetic lets the expected positions be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/RectTransform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/CanvasDrawList.h"
#include "engine/ui/CanvasCamera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransformUtility.h"
#include "tests/engine/ui/LayoutTestSupport.h"

namespace eng::test {
namespace {

/// An orthographic camera at `position` looking along +z: `size` is half the view height in world
/// units, over a viewport of `pixels`.
class FakeOrthoCamera : public CanvasCamera {
public:
    FakeOrthoCamera(Vector3 position, float size, Rect pixels)
        : _position(position), _size(size), _pixels(pixels) {}
    Rect pixelRect() const override { return _pixels; }
    // One factor serves both axes, taken from the height: size 5 over 360 pixels gives 10 / 360
    // units a pixel. The viewport must not have zero height.
    float unitsPerPixel() const { return 2.0f * _size / _pixels.height; }
    // The viewport's centre maps to the camera's own x and y, and the screen z is the distance in
    // front of the camera. With the camera at x 10, size 5 and 640 × 360 pixels, screen x 352
    // gives 10 + 32 * 10 / 360, about 10.89.
    Vector3 ScreenToWorldPoint(const Vector3& s) const override {
        const Vector2 c = _pixels.center();
        return {_position.x + (s.x - c.x) * unitsPerPixel(), _position.y + (s.y - c.y) * unitsPerPixel(),
                _position.z + s.z};
    }
    // The inverse of ScreenToWorldPoint, so a point taken there and back returns unchanged but for
    // rounding; z comes back as the distance in front of the camera.
    Vector3 WorldToScreenPoint(const Vector3& w) const override {
        const Vector2 c = _pixels.center();
        return {c.x + (w.x - _position.x) / unitsPerPixel(), c.y + (w.y - _position.y) / unitsPerPixel(),
                w.z - _position.z};
    }
    // The rays are parallel, as an orthographic view needs: the pixel moves the origin, which lies
    // in the camera's own plane, and never the direction.
    Ray ScreenPointToRay(const Vector2& s) const override {
        return Ray(ScreenToWorldPoint({s.x, s.y, 0.0f}), Vector3::forward());
    }
    Quaternion rotation() const override { return Quaternion::identity(); }
    // A fixed, recognisable number, which the canvas has to pass on in its draw list.
    int cameraId() const override { return 77; }

private:
    Vector3 _position;
    float _size;
    Rect _pixels;
};

using CanvasLayout = LayoutWorld;

Ref<Image> AddImage(Ref<RectTransform> rect) { return rect->gameObject()->AddComponent<Image>(); }

// Returns null when the graphic has no item in the list. The pointer leads into the canvas's own
// list, so do not keep it across a step that may rebuild the items.
const CanvasDrawItem* ItemOf(const Canvas& canvas, const Graphic& graphic) {
    for (const CanvasDrawItem& item : canvas.drawList().items) {
        if (item.graphicId == graphic.GetInstanceID()) return &item;
    }
    return nullptr;
}

TEST_F(CanvasLayout, ScalerModesGiveTheExpectedScale) {
    struct Row {
        CanvasScaler::ScaleMode mode;
        CanvasScaler::ScreenMatchMode match;
        float matchValue;
        int width, height;
        float expected;
    };
    // The reference resolution is left at its default, which the results show to be 800 × 600:
    // matching the width gives 1600 / 800 = 2, matching the height 600 / 600 = 1. Expand takes the
    // smaller of the two ratios and Shrink the larger.
    const Row rows[] = {
        {CanvasScaler::ScaleMode::ConstantPixelSize, {}, 0, 640, 360, 1.5f},  // its own scaleFactor
        {CanvasScaler::ScaleMode::ScaleWithScreenSize, {}, 0, 1600, 600, 2},
        {CanvasScaler::ScaleMode::ScaleWithScreenSize, {}, 1, 1600, 600, 1},
        // Halfway in log space: sqrt(2 * 1).
        {CanvasScaler::ScaleMode::ScaleWithScreenSize, {}, 0.5f, 1600, 600, std::sqrt(2.0f)},
        {CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::Expand, 0, 1600, 600,
         1},
        {CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::Shrink, 0, 1600, 600,
         2},
        // 96 dpi shown in points: 96 / 72.
        {CanvasScaler::ScaleMode::ConstantPhysicalSize, {}, 0, 640, 360, 96.0f / 72.0f},
    };
    auto scaler = canvasObject->AddComponent<CanvasScaler>();
    // Stays set for all rows, yet only the constant pixel size row expects 1.5; the other modes
    // have to work out a scale of their own.
    scaler->scaleFactor = 1.5f;
    for (const Row& row : rows) {
        scaler->uiScaleMode = row.mode;
        scaler->screenMatchMode = row.match;
        scaler->matchWidthOrHeight = row.matchValue;
        world.SetScreen(row.width, row.height);
        world.Step();
        EXPECT_NEAR(canvas->scaleFactor(), row.expected, 1e-5f);
        const Rect r = canvas->rectTransform()->rect();
        // The rect is measured in canvas units, which the scale turns into pixels: at scale 2 a
        // screen 1600 wide is a canvas 800 wide.
        EXPECT_NEAR(r.width, static_cast<float>(row.width) / row.expected, 1e-3f);
    }
}

TEST_F(CanvasLayout, ScreenChangeReachesTheCanvasAtTheNextLayoutPass) {
    world.Step();
    EXPECT_FLOAT_EQ(canvas->rectTransform()->rect().width, 640);
    world.SetScreen(800, 600);
    world.Step();
    EXPECT_FLOAT_EQ(canvas->rectTransform()->rect().width, 800);
    EXPECT_FLOAT_EQ(canvas->rectTransform()->rect().height, 600);
    EXPECT_EQ(canvas->pixelRect(), Rect(0, 0, 800, 600));
}

TEST_F(CanvasLayout, GroupAlphasMultiplyIntoTheGeometry) {
    Ref<RectTransform> outer = AddCentred(canvasObject, "Outer", {100, 100});
    Ref<RectTransform> inner = AddCentred(outer->gameObject(), "Inner", {50, 50});
    auto outerGroup = outer->gameObject()->AddComponent<CanvasGroup>();
    auto innerGroup = inner->gameObject()->AddComponent<CanvasGroup>();
    outerGroup->SetAlpha(0.5f);
    innerGroup->SetAlpha(0.5f);
    Ref<Image> image = AddImage(inner);
    image->SetColor(Color(1, 1, 1, 0.8f));
    world.Step();
    const CanvasDrawItem* item = ItemOf(*canvas, *image);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->vertices.size(), 4u);
    // The image's own alpha times both groups: 0.8 * 0.5 * 0.5 = 0.2.
    for (const UIVertex& v : item->vertices) EXPECT_FLOAT_EQ(v.color.a, 0.8f * 0.25f);

    // Cuts the inner group off from the outer one, so one factor of 0.5 drops out and 0.4 is left.
    innerGroup->SetIgnoreParentGroups(true);
    world.Step();
    // Looked up again, because the rebuild may have replaced the items that the old pointer led
    // to.
    item = ItemOf(*canvas, *image);
    for (const UIVertex& v : item->vertices) EXPECT_FLOAT_EQ(v.color.a, 0.8f * 0.5f);
    // AlphaFor gives the groups' share alone, without the image's 0.8.
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaFor(*inner), 0.5f);
}

TEST_F(CanvasLayout, GroupSettingsAreClampedAndGateTheirSubtree) {
    Ref<RectTransform> outer = AddCentred(canvasObject, "Outer", {100, 100});
    Ref<RectTransform> inner = AddCentred(outer->gameObject(), "Inner", {50, 50});
    auto outerGroup = outer->gameObject()->AddComponent<CanvasGroup>();
    auto innerGroup = inner->gameObject()->AddComponent<CanvasGroup>();
    // Values outside 0 to 1 are clamped by the setter itself, so no step is needed before reading
    // them back.
    outerGroup->SetAlpha(1.5f);
    EXPECT_FLOAT_EQ(outerGroup->alpha(), 1);
    outerGroup->SetAlpha(-0.2f);
    EXPECT_FLOAT_EQ(outerGroup->alpha(), 0);

    outerGroup->SetInteractable(false);
    outerGroup->SetBlocksRaycasts(false);
    EXPECT_FALSE(CanvasGroup::AllowsInteraction(*inner));
    EXPECT_FALSE(CanvasGroup::AllowsRaycasts(*inner));
    // The inner group now decides alone, and by default it allows both.
    innerGroup->SetIgnoreParentGroups(true);
    EXPECT_TRUE(CanvasGroup::AllowsInteraction(*inner));
    EXPECT_TRUE(CanvasGroup::AllowsRaycasts(*inner));
    innerGroup->SetEnabled(false);  // a disabled group counts for nothing
    // The disabled group's ignore setting is gone with it, so the outer group's refusal reaches
    // the inner rect again.
    EXPECT_FALSE(CanvasGroup::AllowsInteraction(*inner));
}

TEST_F(CanvasLayout, GeometryIsRebuiltOnlyWhenSomethingChanged) {
    Ref<RectTransform> rect = AddCentred(canvasObject, "A", {10, 10});
    Ref<Image> image = AddImage(rect);
    world.Step();
    const std::uint64_t built = canvas->rebuildCount();
    // Idle frames must not cost a rebuild.
    world.Step(3);
    EXPECT_EQ(canvas->rebuildCount(), built);

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The rows share one image and run in order, each from the state the previous one left.
    // "activated" and "enabled" change something only because the row before them switched it off.
    const Change changes[] = {
        {"colour", [&] { image->SetColor(Color::red()); }},
        {"size",
         [&] {
             rect->SetSizeDelta({20, 10});
         }},
        {"position",
         [&] {
             rect->SetAnchoredPosition({5, 0});
         }},
        {"fill",
         [&] {
             // Two setters but one expected rebuild: changes made between two steps are gathered
             // into the next layout pass.
             image->SetType(Image::Type::Filled);
             image->SetFillAmount(0.5f);
         }},
        {"deactivated", [&] { rect->gameObject()->SetActive(false); }},
        {"activated", [&] { rect->gameObject()->SetActive(true); }},
        {"disabled", [&] { image->SetEnabled(false); }},
        {"enabled", [&] { image->SetEnabled(true); }},
        {"screen", [&] { world.SetScreen(700, 400); }},
    };
    for (const Change& change : changes) {
        const std::uint64_t before = canvas->rebuildCount();
        change.apply();
        world.Step();
        // Exactly one more: no rebuild would leave old geometry on screen, and a further one in
        // the second frame would mean that the change was never marked as handled.
        EXPECT_EQ(canvas->rebuildCount(), before + 1) << change.what;
        world.Step();
        EXPECT_EQ(canvas->rebuildCount(), before + 1) << change.what << " (second frame)";
    }
}

TEST_F(CanvasLayout, ItemsFollowHierarchyOrderWithDepths) {
    Ref<RectTransform> a = AddCentred(canvasObject, "A", {10, 10});
    Ref<RectTransform> b = AddCentred(canvasObject, "B", {10, 10});
    Ref<RectTransform> a1 = AddCentred(a->gameObject(), "A1", {10, 10});
    Ref<Image> ia = AddImage(a), ib = AddImage(b), ia1 = AddImage(a1);
    world.Step();
    const auto& items = canvas->drawList().items;
    ASSERT_EQ(items.size(), 3u);
    // The order is depth first: a parent, then its children, then its next sibling. A1 therefore
    // comes before B although it was created after it.
    EXPECT_EQ(items[0].graphicId, ia->GetInstanceID());
    EXPECT_EQ(items[1].graphicId, ia1->GetInstanceID());
    EXPECT_EQ(items[2].graphicId, ib->GetInstanceID());
    EXPECT_LT(ia1->depth(), ib->depth());
    // Nothing but the sibling order changes here, and that alone has to reorder the list.
    b->SetAsFirstSibling();
    world.Step();
    EXPECT_EQ(canvas->drawList().items[0].graphicId, ib->GetInstanceID());
    EXPECT_EQ(canvas->drawList().mode, CanvasDrawMode::ScreenSpaceOverlay);
}

TEST_F(CanvasLayout, RectMaskClipsDrawingAndHits) {
    Ref<RectTransform> viewport = AddCentred(canvasObject, "Viewport", {100, 100});
    viewport->gameObject()->AddComponent<RectMask2D>();
    Ref<RectTransform> content = AddCentred(viewport->gameObject(), "Content", {400, 400});
    Ref<Image> image = AddImage(content);
    world.Step();
    const CanvasDrawItem* item = ItemOf(*canvas, *image);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->clipped);
    // The viewport is centred at (320, 180) on the 640 × 360 screen, so it spans 270 to 370 across
    // and 130 to 230 up. The clip is this rect, not the content's 400 × 400.
    EXPECT_EQ(item->clipRect, Rect(270, 130, 100, 100));
    EXPECT_TRUE(image->Raycast({320, 180}, nullptr));
    EXPECT_FALSE(image->Raycast({320 + 60, 180}, nullptr));  // inside the content, outside the viewport
    // The content ends at 320 + 200 = 520, so x 530 is outside both rects.
    EXPECT_FALSE(image->Raycast({320 + 210, 180}, nullptr));
}

TEST_F(CanvasLayout, CameraCanvasPlacesItsRectInFrontOfTheCamera) {
    auto camera = std::make_shared<FakeOrthoCamera>(Vector3(10, 20, -10), 5.0f, Rect(0, 0, 640, 360));
    canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(camera);
    canvas->SetPlaneDistance(4);
    Ref<RectTransform> child = AddCentred(canvasObject, "Child", {64, 36});
    Ref<Image> image = AddImage(child);
    world.Step();
    EXPECT_EQ(canvas->effectiveRenderMode(), RenderMode::ScreenSpaceCamera);
    EXPECT_FLOAT_EQ(canvas->rectTransform()->rect().width, 640);
    const auto corners = child->GetWorldCorners();
    // 10 world units over 360 pixels: 64 pixels are 16/9 units, centred on the camera at z -10 + 4.
    const float unit = 10.0f / 360.0f;
    EXPECT_NEAR(corners[0].x, 10 - 32 * unit, 1e-4f);
    EXPECT_NEAR(corners[2].y, 20 + 18 * unit, 1e-4f);
    EXPECT_NEAR(corners[0].z, -6, 1e-4f);
    EXPECT_TRUE(image->Raycast({320, 180}, canvas->eventCamera()));
    // The child reaches 32 pixels to each side of the centre and 18 up and down, so (31, 17) is
    // just inside its corner and 33 just past its edge.
    EXPECT_TRUE(image->Raycast({320 + 31, 180 + 17}, canvas->eventCamera()));
    EXPECT_FALSE(image->Raycast({320 + 33, 180}, canvas->eventCamera()));
    Vector2 local;
    // The result is in the child's own units, measured from its centre. Each is one pixel here, so
    // the offset of (16, -9) from the middle of the screen comes back unchanged and the camera's
    // scale has to be undone.
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*child, {320 + 16, 180 - 9},
                                                                         canvas->eventCamera(), local));
    EXPECT_NEAR(local.x, 16, 1e-3f);
    EXPECT_NEAR(local.y, -9, 1e-3f);
    EXPECT_EQ(canvas->drawList().cameraId, 77);

    // Without a camera it behaves as an overlay.
    canvas->SetWorldCamera(nullptr);
    world.Step();
    EXPECT_EQ(canvas->effectiveRenderMode(), RenderMode::ScreenSpaceOverlay);
    EXPECT_EQ(canvas->eventCamera(), nullptr);
    // As an overlay the canvas has one world unit per pixel, so the child's left edge moves from
    // about 9.1 to 288.
    EXPECT_NEAR(child->GetWorldCorners()[0].x, 320 - 32, 1e-3f);
}

TEST_F(CanvasLayout, NestedCanvasBelongsToItsRoot) {
    Ref<RectTransform> panel = AddCentred(canvasObject, "Panel", {100, 100});
    auto nested = panel->gameObject()->AddComponent<Canvas>();
    Ref<Image> inNested = AddImage(AddCentred(panel->gameObject(), "I", {10, 10}));
    Ref<Image> inRoot = AddImage(AddCentred(canvasObject, "J", {10, 10}));
    world.Step();
    EXPECT_FALSE(nested->isRootCanvas());
    EXPECT_EQ(nested->rootCanvas(), canvas);
    // The root's draw list holds the nested canvas's image as well, whereas CollectGraphics below
    // gives a canvas only the graphics that belong to it directly.
    EXPECT_EQ(canvas->drawList().items.size(), 2u);
    std::vector<CanvasGraphic> own;
    canvas->CollectGraphics(own);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].graphic, inRoot.Get());
    // The vector still holds the root's graphic at this point; a size of 1 afterwards shows that
    // the call replaces the contents instead of appending.
    nested->CollectGraphics(own);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].graphic, inNested.Get());
    EXPECT_FLOAT_EQ(panel->rect().width, 100);  // a nested canvas keeps its own rect settings
}

TEST_F(CanvasLayout, CrossFadeTintsTheGeometryOverUnscaledTime) {
    Ref<Image> image = AddImage(AddCentred(canvasObject, "A", {10, 10}));
    // A fade of zero length goes straight to black, which gives the next fade a known start.
    image->CrossFadeColor(Color(0, 0, 0, 1), 0, true, true);
    world.Step();
    EXPECT_FLOAT_EQ(ItemOf(*canvas, *image)->vertices[0].color.r, 0);
    image->CrossFadeColor(Color::white(), 0.5f, true, true);
    // Scaled time stands still from here on, so the fade can only move on by unscaled time.
    world.SetTimeScale(0);
    world.StepSeconds(0.25);
    // 0.25 s is halfway through the 0.5 s from black to white. One frame of 1/64 s is about 0.03
    // of the fade, so the tolerance allows for being one frame early or late.
    EXPECT_NEAR(ItemOf(*canvas, *image)->vertices[0].color.r, 0.5f, 0.05f);
    // This makes 0.75 s in all, past the end of the fade, and the tint has to stop at exactly 1.
    world.StepSeconds(0.5);
    EXPECT_FALSE(image->isFading());
    EXPECT_FLOAT_EQ(ItemOf(*canvas, *image)->vertices[0].color.r, 1);
}

TEST_F(CanvasLayout, WorldCanvasKeepsItsRectAndHitsThroughItsEventCamera) {
    // Size 180 over 360 pixels is one unit per pixel, with world x 0 at pixel 320. The canvas's
    // left edge at x -50 is thus pixel 270, between the miss at 260 and the hit at 280.
    auto camera = std::make_shared<FakeOrthoCamera>(Vector3(0, 0, -10), 180.0f, Rect(0, 0, 640, 360));
    canvas->SetRenderMode(RenderMode::WorldSpace);
    canvas->SetWorldCamera(camera);
    auto rect = canvas->rectTransform();
    rect->SetSizeDelta({200, 100});
    rect->SetPosition({50, 0, 5});
    Ref<Image> image = AddImage(AddRect(canvasObject, "Fill", {0, 0}, {1, 1}, {0, 0}));
    world.Step();
    EXPECT_FLOAT_EQ(rect->rect().width, 200);  // not driven by the screen
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1);
    EXPECT_EQ(canvas->drawList().mode, CanvasDrawMode::WorldSpace);
    // One world unit per pixel: the canvas spans x -50..150 in the world, so pixels 270..470.
    EXPECT_TRUE(image->Raycast({280, 180}, canvas->eventCamera()));
    EXPECT_FALSE(image->Raycast({260, 180}, canvas->eventCamera()));
}

TEST_F(CanvasLayout, SortingLayersByNameAndDrawListOrder) {
    canvas->SetSortingLayerName("Hud");
    EXPECT_EQ(canvas->sortingLayerName(), "Hud");
    EXPECT_EQ(canvas->sortingLayerID(), 1);
    canvas->SetSortingLayerName("Default");
    EXPECT_EQ(canvas->sortingLayerID(), 0);
    EXPECT_EQ(canvas->sortingLayerName(), "Default");

    auto camera = std::make_shared<FakeOrthoCamera>(Vector3(0, 0, -10), 5.0f, Rect(0, 0, 640, 360));
    auto cameraCanvas = world.Spawn("CameraCanvas", [&](GameObject& go) {
        go.AddComponent<RectTransform>();
        auto c = go.AddComponent<Canvas>();
        c->SetRenderMode(RenderMode::ScreenSpaceCamera);
        c->SetWorldCamera(camera);
        // The highest order of the three canvases, so coming first in the list can only be due to
        // the camera mode.
        c->SetSortingOrder(50);
    });
    auto low = world.Spawn("Low", [](GameObject& go) {
        go.AddComponent<RectTransform>();
        // Spawned after the fixture's canvas, but its lower order has to put it ahead of that one.
        go.AddComponent<Canvas>()->SetSortingOrder(-1);
    });
    world.Step();
    std::vector<const CanvasDrawList*> lists;
    Canvas::GetRootDrawLists(lists);
    ASSERT_EQ(lists.size(), 3u);
    // Camera canvases first, then overlays by sorting order.
    EXPECT_EQ(lists[0]->canvasId, cameraCanvas->GetComponent<Canvas>()->GetInstanceID());
    EXPECT_EQ(lists[1]->canvasId, low->GetComponent<Canvas>()->GetInstanceID());
    EXPECT_EQ(lists[2]->canvasId, canvas->GetInstanceID());
}

}  // namespace
}  // namespace eng::test
