/*
 * Checks how anchors, pivot, anchored position and size delta become a rect and a local position,
 * and how a change in the parent carries through. One rule underlies the expected values: the size
 * is the anchors' span in the parent plus the size delta, and the pivot sits at the anchor point
 * for its own fraction plus the anchored position. Some tests read the result right after a
 * setter; others step the world first, so that the layout pass places the tree.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/CanvasScaler.h"
#include "tests/engine/ui/LayoutTestSupport.h"

namespace eng::test {
namespace {

// EXPECT_FLOAT_EQ allows a few units in the last place only, which suits settings that are read
// back with little arithmetic.
void ExpectVec(const Vector2& actual, const Vector2& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
}

// An absolute tolerance, because positions pass through parents and scales, and a relative check
// would be too strict for results close to zero.
void ExpectVec(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

using RectTransformLayout = LayoutWorld;

TEST_F(RectTransformLayout, OffsetsMoveOneEdgeAndKeepTheOthersConsistent) {
    Ref<RectTransform> rect = AddCentred(canvasObject, "R", {100, 40});
    const Vector2 anchored = rect->anchoredPosition();
    // The minimum edge moves out by (5, 10) and then the maximum edge by the same, so 100 x 40
    // grows to 110 x 60. With a centred pivot the first call shifts the anchored position by
    // (-2.5, -5) and the second shifts it back.
    rect->SetOffsetMin(rect->offsetMin() + Vector2(-5, -10));
    rect->SetOffsetMax(rect->offsetMax() + Vector2(5, 10));
    ExpectVec(rect->sizeDelta(), {110, 60});
    ExpectVec(rect->anchoredPosition(), anchored);
    ExpectVec(rect->offsetMin(), {-55, -30});
    ExpectVec(rect->offsetMax(), {55, 30});

    // Moving only the minimum edge keeps the maximum edge where it was, for any pivot.
    rect->SetPivot({0.2f, 0.9f});
    // Read after the pivot is set, since the offsets are measured through the pivot and the size.
    const Vector2 maxBefore = rect->offsetMax();
    rect->SetOffsetMin({-70, -20});
    ExpectVec(rect->offsetMin(), {-70, -20});
    ExpectVec(rect->offsetMax(), maxBefore);
}

TEST_F(RectTransformLayout, StretchedChildFillsParentInsideItsOffsets) {
    Ref<RectTransform> parent = AddCentred(canvasObject, "P", {200, 100});
    Ref<RectTransform> child = AddRect(parent->gameObject(), "C", {0, 0}, {1, 1}, {0, 0});
    child->SetOffsetMin({10, 10});
    child->SetOffsetMax({-10, -10});
    // The insets come off the parent's size on both sides: 200 - 20 = 180 and 100 - 20 = 80.
    EXPECT_FLOAT_EQ(child->rect().width, 180);
    EXPECT_FLOAT_EQ(child->rect().height, 80);
    // Resizing the parent resizes the stretched child with it.
    parent->SetSizeDelta({300, 50});
    // The offsets stay as they were, so the new size is 300 - 20 by 50 - 20, without a step in
    // between.
    EXPECT_FLOAT_EQ(child->rect().width, 280);
    EXPECT_FLOAT_EQ(child->rect().height, 30);
}

TEST_F(RectTransformLayout, OffsetsReadBackExactly) {
    // The list returns to zero at the end, to show that earlier values leave no rounding residue
    // behind.
    const Vector2 cases[] = {{0, 0}, {0, -120}, {12.5f, -7.75f}, {0, 0}};
    for (const Vector2 pivot : {Vector2(0.5f, 0.5f), Vector2(0, 1), Vector2(0.3f, 0.7f)}) {
        Ref<RectTransform> rect = AddRect(canvasObject, "R", {0, 0}, {1, 1}, {0, 0});
        rect->SetPivot(pivot);
        for (const Vector2& value : cases) {
            // Equal offsets mean a size delta of zero. Between the two calls the size is not zero,
            // and the second must bring it back without an error, which is why the checks use
            // exact equality even for pivots such as 0.3.
            rect->SetOffsetMin(value);
            rect->SetOffsetMax(value);
            EXPECT_EQ(rect->offsetMin().x, value.x);
            EXPECT_EQ(rect->offsetMin().y, value.y);
            EXPECT_EQ(rect->offsetMax().x, value.x);
            EXPECT_EQ(rect->offsetMax().y, value.y);
        }
    }
}

TEST_F(RectTransformLayout, PivotIsPlacedBetweenTheAnchorsAndZIsKept) {
    Ref<RectTransform> parent = AddCentred(canvasObject, "P", {200, 100});
    struct Row {
        Vector2 anchorMin, anchorMax, pivot, anchored, size;
        Vector2 localPosition;
        Rect rect;
    };
    // Each rect is relative to its own pivot. In the second row the width is 200 - 20 = 180 and
    // all of it lies left of the pivot, hence x = -180. In the third the anchor is on the top
    // edge, so y = 50 - 4 = 46 and the rect hangs down from there.
    const Row rows[] = {
        // Point anchor at the lower-left corner of a 200 x 100 parent whose rect starts at (-100, -50).
        {{0, 0}, {0, 0}, {0, 0}, {5, 7}, {20, 10}, {-95, -43}, {0, 0, 20, 10}},
        // Stretched horizontally, pivot at the right: the pivot sits on the right edge.
        {{0, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0}, {-20, 30}, {100, 0}, {-180, -15, 180, 30}},
        {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -4}, {40, 40}, {0, 46}, {-20, -40, 40, 40}},
    };
    for (const Row& row : rows) {
        Ref<RectTransform> rect = AddCentred(parent->gameObject(), "C", {0, 0});
        // Only the z of 3 matters here: the anchored position set below decides x and y, and must
        // leave z alone.
        rect->SetLocalPosition({0, 0, 3});
        rect->SetAnchorMin(row.anchorMin);
        rect->SetAnchorMax(row.anchorMax);
        rect->SetPivot(row.pivot);
        rect->SetAnchoredPosition(row.anchored);
        rect->SetSizeDelta(row.size);
        ExpectVec(rect->localPosition(), {row.localPosition.x, row.localPosition.y, 3});
        EXPECT_EQ(rect->rect(), row.rect);
    }
}

TEST_F(RectTransformLayout, ParentWithoutRectCountsAsZeroRectAtItsOrigin) {
    // This object has a plain Transform, so it offers no rect for the anchors to span.
    Ref<GameObject> plain = GameObject::Create("Plain");
    Ref<GameObject> go = GameObject::Create("R");
    Ref<RectTransform> rect = go->AddComponent<RectTransform>();
    rect->SetParent(plain->transform(), false);
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({30, 20});
    rect->SetAnchoredPosition({4, 5});
    // The stretched anchors span nothing, so the width is the size delta alone, and the local
    // position equals the anchored position.
    EXPECT_FLOAT_EQ(rect->rect().width, 30);
    ExpectVec(rect->localPosition(), {4, 5, 0});
}

TEST_F(RectTransformLayout, ScaledCanvasWorldCornersAreScreenPixels) {
    canvasObject->AddComponent<CanvasScaler>();
    auto scaler = canvasObject->GetComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {640, 360};
    // A match of 0 takes the scale from the width alone: 1280 / 640 = 2.
    scaler->matchWidthOrHeight = 0;
    world.SetScreen(1280, 720);
    Ref<RectTransform> child = AddCentred(canvasObject, "Child", {100, 50});
    // The scale factor and the corners are read after a step, in which the scaler takes in the new
    // screen size.
    world.Step();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2);
    // At scale 2 the 100 x 50 child covers 200 x 100 pixels around the screen centre (640, 360),
    // so x runs from 540 to 740 and y from 310 to 410. The corners go from bottom-left by way of
    // top-left and top-right to bottom-right.
    const auto corners = child->GetWorldCorners();
    ExpectVec(corners[0], {540, 310, 0});
    ExpectVec(corners[1], {540, 410, 0});
    ExpectVec(corners[2], {740, 410, 0});
    ExpectVec(corners[3], {740, 310, 0});
}

TEST_F(RectTransformLayout, InsetFromParentEdgesAndSizeWithAnchors) {
    Ref<RectTransform> parent = AddCentred(canvasObject, "P", {200, 100});
    Ref<RectTransform> rect = AddCentred(parent->gameObject(), "C", {10, 10});
    rect->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 5, 20);
    rect->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 15, 30);
    // Local corners are relative to the pivot, so adding the local position puts them in the
    // parent's space. Corner 1 is the top-left and corner 3 the bottom-right: -85 + 30 = -55 and
    // 45 - 20 = 25.
    const auto corners = rect->GetLocalCorners();
    // In the parent's space: x from −100 + 15, y down from 50 − 5.
    ExpectVec(rect->localPosition() + corners[1], {-85, 45, 0});
    ExpectVec(rect->localPosition() + corners[3], {-55, 25, 0});
    Ref<RectTransform> stretched = AddRect(parent->gameObject(), "S", {0, 0}, {1, 1}, {0, 0});
    stretched->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 50);
    EXPECT_FLOAT_EQ(stretched->rect().width, 50);
    // The anchors already span the parent's 200, so a width of 50 needs a size delta of 50 - 200 =
    // -150.
    EXPECT_FLOAT_EQ(stretched->sizeDelta().x, -150);
}

TEST_F(RectTransformLayout, MovesThroughTheTransformShiftTheAnchoredPosition) {
    Ref<RectTransform> parent = AddCentred(canvasObject, "P", {200, 100});
    Ref<RectTransform> rect = AddRect(parent->gameObject(), "R", {0, 0}, {0, 0}, {20, 20});
    rect->SetAnchoredPosition({10, 10});
    // A move by (5, -3) through the Transform has to end up in the anchored position, (10, 10)
    // becoming (15, 7); otherwise the next placement would undo it.
    rect->SetLocalPosition(rect->localPosition() + Vector3(5, -3, 0));
    ExpectVec(rect->anchoredPosition(), {15, 7});
    // The move survives later placement: a parent resize keeps the offset from the anchor.
    parent->SetSizeDelta({300, 100});
    // The resize shifts the parent's lower-left corner, where the anchor sits, from (-100, -50) to
    // (-150, -50). The rect follows it with the same anchored position.
    world.Step();
    ExpectVec(rect->anchoredPosition(), {15, 7});
    ExpectVec(rect->localPosition(), {-150 + 15, -50 + 7, 0});
    // Reparenting with the world position kept keeps the world position.
    const Vector3 world0 = rect->position();
    Ref<RectTransform> other = AddCentred(canvasObject, "Q", {50, 50});
    other->SetAnchoredPosition({100, 40});
    rect->SetParent(other, true);
    // The layout pass runs after the reparenting to show that it does not pull the rect back to an
    // old anchored position.
    world.Step();
    ExpectVec(rect->position(), world0);
}

// The layout pass places a whole tree from the top: every rect ends where its own anchors, pivot and
// anchored position put it in its parent's rect, however deep, stretched or driven the rects above.
TEST_F(RectTransformLayout, TheLayoutPassPlacesEveryRectOfADeepTreeInItsParentsRect) {
    Ref<RectTransform> top = AddRect(canvasObject, "Top", {0.1f, 0.2f}, {0.9f, 0.7f}, {-12, 6});
    Ref<RectTransform> driven = AddCentred(top->gameObject(), "Driven", {30, 30});
    // The driven size takes the place of the 30 x 30 set before, and the rects below are measured
    // against 64 x 48.
    driven->SetDrivenSize({64, 48});
    Ref<RectTransform> stretched = AddRect(driven->gameObject(), "Stretched", {0, 0}, {1, 1}, {-8, -4});
    stretched->SetPivot({0.25f, 0.75f});
    Ref<RectTransform> corner = AddRect(stretched->gameObject(), "Corner", {1, 0}, {1, 0.5f}, {10, 2});
    corner->SetAnchoredPosition({-3, 1.5f});
    Ref<RectTransform> leaf = AddRect(corner->gameObject(), "Leaf", {0.5f, 0}, {0.5f, 1}, {4, -1});
    leaf->SetPivot({0, 0});
    // Changes the tree's own setters do not place: a move through the Transform, and a parent resized.
    leaf->SetLocalPosition(leaf->localPosition() + Vector3(2, 3, 0));
    top->SetSizeDelta({-20, 16});
    world.Step();
    // A driven rect keeps the position it is given; the others follow their anchors.
    for (const Ref<RectTransform>& rect : {top, stretched, corner, leaf}) {
        SCOPED_TRACE(rect->name());
        const Rect area = RefCast<RectTransform>(rect->parent())->rect();
        // The pivot picks a point between the two anchors. For Corner this is (1, 0.25); its
        // parent's rect is 56 x 44 starting at (-14, -33), so the expected position is (-14 + 56 -
        // 3, -33 + 11 + 1.5) = (39, -20.5).
        const Vector2 anchor = rect->anchorMin() + (rect->anchorMax() - rect->anchorMin()) * rect->pivot();
        const Vector2 expected = area.min() + area.size() * anchor + rect->anchoredPosition();
        ExpectVec(rect->localPosition(), Vector3(expected.x, expected.y, 0));
    }
    // The leaf was never given an anchored position, so what it has now is just the move through
    // the Transform.
    ExpectVec(leaf->anchoredPosition(), {2, 3});
    // The sizes follow from the driven 64 x 48: the width is 64 - 8 = 56, the height 48 - 4 = 44,
    // and Corner takes half of that plus 2, which is 24.
    EXPECT_FLOAT_EQ(stretched->rect().width, 56);
    EXPECT_FLOAT_EQ(corner->rect().height, 24);
}

TEST_F(RectTransformLayout, InstantiateCopiesTheRectSettings) {
    // The values checked below differ between x and y, so a copy left at centred settings or with
    // its axes swapped would fail.
    Ref<RectTransform> rect = AddRect(canvasObject, "R", {0, 0}, {1, 0.5f}, {-10, 20});
    rect->SetPivot({0, 1});
    rect->SetAnchoredPosition({3, 4});
    Ref<GameObject> copy = Instantiate(rect->gameObject(), canvasObject->transform());
    auto copied = RefCast<RectTransform>(copy->transform());
    ExpectVec(copied->anchorMax(), {1, 0.5f});
    ExpectVec(copied->sizeDelta(), {-10, 20});
    ExpectVec(copied->pivot(), {0, 1});
    ExpectVec(copied->anchoredPosition(), {3, 4});
}

// Counts the callbacks that reach its object, so a test can tell one notice from none or from
// repeated ones.
class DimensionWatcher : public MonoBehaviour {
    ENG_COMPONENT(DimensionWatcher, MonoBehaviour)
public:
    int calls = 0;
    void OnRectTransformDimensionsChange() override { ++calls; }
};

TEST_F(RectTransformLayout, DimensionChangesReachBehavioursOfStretchedChildren) {
    using Watcher = DimensionWatcher;
    Ref<RectTransform> parent = AddCentred(canvasObject, "P", {200, 100});
    Ref<RectTransform> stretched = AddRect(parent->gameObject(), "S", {0, 0}, {1, 1}, {0, 0});
    Ref<RectTransform> fixed = AddCentred(parent->gameObject(), "F", {10, 10});
    auto a = stretched->gameObject()->AddComponent<Watcher>();
    auto b = fixed->gameObject()->AddComponent<Watcher>();
    // The stretched child grows from 200 to 220 and is told once, before any step. The other has
    // its anchors at one point, stays 10 x 10 and hears nothing.
    parent->SetSizeDelta({220, 100});
    EXPECT_EQ(a->calls, 1);
    EXPECT_EQ(b->calls, 0);
    parent->SetSizeDelta({220, 100});  // unchanged: nothing to tell
    EXPECT_EQ(a->calls, 1);
}

}  // namespace
}  // namespace eng::test
