/*
 * Drives the UI event system with scripted mouse, touch and submit input and checks which objects
 * hear of it, and in what order. Input calls prepare a change, world.Step() runs the frame that
 * processes it, and recorders on the boxes add entries such as A:down to a journal, which
 * TakeJournal() hands over and empties. A test that only cares about later events therefore takes
 * the journal once after its setup moves. The later tests look at the raycast result instead:
 * camera canvases, canvas groups, sibling order and sorting order decide what lies under the
 * pointer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasCamera.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/engine/ui/UiEventFixture.h"

namespace eng::test {
namespace {

using Journal = std::vector<std::string>;

class EventSystemTest : public UiEventFixture {
protected:
    // A covers x 10 to 110 and B x 200 to 300, both y 10 to 50, so (50, 30) hits A, (250, 30) hits
    // B and (400, 300) hits neither. The tests rely on these points. Both boxes carry a recorder
    // before Settle(), so tests can start sending input at once.
    EventSystemTest() {
        a = AddBox("A", {10, 10, 100, 40});
        b = AddBox("B", {200, 10, 100, 40});
        a->AddComponent<EventRecorder>();
        b->AddComponent<EventRecorder>();
        Settle();
    }
    Ref<GameObject> a;
    Ref<GameObject> b;
};

// The selection changes before the down event goes out, and the click follows the up. The hover
// entry from the first move is thrown away, which leaves just the five entries of the press and
// release.
TEST_F(EventSystemTest, ClickInsideSendsDownUpClickInOrderAndClicksOnce) {
    const Ref<Button> button = a->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    MouseTo({50, 30});
    TakeJournal();
    Click({50, 30});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(TakeJournal(), (Journal{"A:select", "A:down", "A:initdrag", "A:up", "A:click"}));
}

TEST_F(EventSystemTest, ReleaseOverAnotherObjectSendsUpToThePressedOneAndNoClick) {
    MouseTo({50, 30});
    input->PressMouse(0);
    world.Step();
    // Move and release fall into the same step, so the system has to notice within one frame that
    // the release point lies over B while the press belongs to A.
    input->MoveMouse({250, 30});
    input->ReleaseMouse(0);
    world.Step();
    // The recorder handles drags, so moving 200 px also begins a drag on A; what matters here is that
    // up goes to A and nothing clicks.
    const Journal journal = TakeJournal();
    EXPECT_NE(std::find(journal.begin(), journal.end(), "A:up"), journal.end());
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                            [](const std::string& e) { return e.ends_with(":click"); }),
              0);
    EXPECT_EQ(std::find(journal.begin(), journal.end(), "B:up"), journal.end());
}

// The press is at x 50. At x 59 the pointer has moved 9 px and dragging is still false; at x 61 it
// has moved 11 px, which begins the drag. From then on A keeps receiving drag events even while
// the pointer is over B. On release the order is up on A, drop on B, enddrag on A, and no click.
TEST_F(EventSystemTest, MovePastThresholdDragsAndDropsWithoutClick) {
    MouseTo({50, 30});
    input->PressMouse(0);
    world.Step();
    MouseTo({59, 30});  // 9 px: still a press
    EXPECT_FALSE(eventSystem->GetPointerData(PointerEventData::kMouseLeftId)->dragging);
    MouseTo({61, 30});  // 11 px from the press
    MouseTo({250, 30});
    input->ReleaseMouse(0);
    world.Step();
    const Journal expected = {"A:select", "A:down", "A:initdrag", "A:begindrag", "A:drag",   "A:exit",
                              "B:enter",  "A:drag", "A:up",       "B:drop",      "A:enddrag"};
    Journal journal = TakeJournal();
    // The journal was not emptied after the first move, so the hover entry for A is still in it
    // and is removed before the comparison.
    std::erase(journal, "A:enter");
    EXPECT_EQ(journal, expected);
}

TEST_F(EventSystemTest, EveryEnabledHandlerOnTheObjectReceivesAndAThrowingOneDoesNotStopThem) {
    // This is the recorder the fixture put on A, now relabelled. It notes the event before it
    // throws, which is why its entries still show up in the expected journal next to those of the
    // second one. The third is disabled and must leave no entry.
    const Ref<EventRecorder> first = a->GetComponent<EventRecorder>();
    first->label = "first";
    first->throwOnEvent = true;
    const Ref<EventRecorder> second = a->AddComponent<EventRecorder>();
    second->label = "second";
    const Ref<EventRecorder> third = a->AddComponent<EventRecorder>();
    third->label = "third";
    third->SetEnabled(false);
    MouseTo({50, 30});
    input->PressMouse(0);
    world.Step();
    input->ReleaseMouse(0);
    world.Step();
    Journal journal = TakeJournal();
    const Journal expected = {"first:enter", "second:enter", "first:select",   "second:select",
                              "first:down",  "second:down",  "first:initdrag", "second:initdrag",
                              "first:up",    "second:up",    "first:click",    "second:click"};
    // One logged exception per event the throwing handler got.
    world.log().Expect(LogType::Exception, "recorder failed on purpose", 6);
    EXPECT_EQ(journal, expected);
}

// Child covers x 10 to 50 and Sibling x 70 to 110 on screen, because their rects are relative to
// A. Entering reports the deepest object first, then its parent. Going from Child to Sibling
// leaves A in both hover chains, so A gets neither exit nor enter until the pointer leaves for
// empty space.
TEST_F(EventSystemTest, HoverSendsEnterAndExitOnlyToTheChainThatChanged) {
    const Ref<GameObject> child = AddBox("Child", {0, 0, 40, 40}, a);
    const Ref<GameObject> sibling = AddBox("Sibling", {60, 0, 40, 40}, a);
    child->AddComponent<EventRecorder>();
    sibling->AddComponent<EventRecorder>();
    Settle();
    MouseTo({20, 30});
    EXPECT_EQ(TakeJournal(), (Journal{"Child:enter", "A:enter"}));
    MouseTo({80, 30});
    EXPECT_EQ(TakeJournal(), (Journal{"Child:exit", "Sibling:enter"}));
    MouseTo({400, 300});
    EXPECT_EQ(TakeJournal(), (Journal{"Sibling:exit", "A:exit"}));
}

// Each finger has its own pointer with its own hover and press state, looked up by finger id, but
// the selection is shared: the press on B deselects A while finger 3 still holds A. Id 4 was never
// begun, and the call without an id asks about the mouse, which is absent here, so both answer
// false.
TEST_F(EventSystemTest, TwoTouchesHoldTwoButtonsAtOnceAndAnswerPerFinger) {
    input->SetMousePresent(false);
    input->BeginTouch(3, {50, 30});
    input->BeginTouch(5, {250, 30});
    world.Step();
    EXPECT_EQ(TakeJournal(), (Journal{"A:enter", "A:select", "A:down", "A:initdrag", "B:enter", "A:deselect",
                                      "B:select", "B:down", "B:initdrag"}));
    EXPECT_TRUE(eventSystem->IsPointerOverGameObject(3));
    EXPECT_TRUE(eventSystem->IsPointerOverGameObject(5));
    EXPECT_FALSE(eventSystem->IsPointerOverGameObject(4));
    EXPECT_FALSE(eventSystem->IsPointerOverGameObject());
    input->MoveTouch(3, {400, 300});
    world.Step();
    TakeJournal();
    EXPECT_FALSE(eventSystem->IsPointerOverGameObject(3));
    EXPECT_TRUE(eventSystem->IsPointerOverGameObject(5));
    // Ending a touch also ends its hover: B gets exit after the click, and the finger's id no
    // longer counts as over an object.
    input->EndTouch(5);
    world.Step();
    EXPECT_EQ(TakeJournal(), (Journal{"B:up", "B:click", "B:exit"}));
    EXPECT_FALSE(eventSystem->IsPointerOverGameObject(5));
}

// Sees in Update whether the button went down in this frame's event processing.
class PressWatcher : public MonoBehaviour, public IPointerDownHandler {
    ENG_COMPONENT(PressWatcher, MonoBehaviour)
public:
    int pressFrame = -1;
    int seenInUpdateFrame = -1;
    // Notes the frame of the press so that Update can compare it with its own. If Update ran
    // before the events of a frame, the two numbers would differ in the frame of the press and
    // seenInUpdateFrame would stay -1.
    void OnPointerDown(PointerEventData&) override { pressFrame = Time::frameCount(); }
    void Update() override {
        if (pressFrame == Time::frameCount()) seenInUpdateFrame = Time::frameCount();
    }
};

TEST_F(EventSystemTest, UpdateSeesAPressOfTheSameFrame) {
    const Ref<PressWatcher> watcher = b->AddComponent<PressWatcher>();
    input->MoveMouse({250, 30});
    input->PressMouse(0);
    world.Step();
    // Both fields start at -1 and would compare equal if no press ever arrived, so this check has
    // to come along with the equality below.
    EXPECT_GT(watcher->pressFrame, 0);
    EXPECT_EQ(watcher->seenInUpdateFrame, watcher->pressFrame);
}

// Adding a second system does not displace the first. Disabling the first makes the second
// current, destroying that one leaves none, and enabling the first again brings it back.
TEST_F(EventSystemTest, CurrentIsTheFirstEnabledSystemAndTheNextTakesOver) {
    const Ref<GameObject> second =
        world.Spawn("Second", [](GameObject& go) { go.AddComponent<EventSystem>(); });
    EXPECT_EQ(EventSystem::current(), eventSystem);
    eventSystem->SetEnabled(false);
    EXPECT_EQ(EventSystem::current(), second->GetComponent<EventSystem>());
    Object::DestroyImmediate(second.Get());
    EXPECT_EQ(EventSystem::current(), nullptr);
    // With none, input goes nowhere and nothing fails.
    Click({50, 30});
    EXPECT_TRUE(TakeJournal().empty());
    eventSystem->SetEnabled(true);
    EXPECT_EQ(EventSystem::current(), eventSystem);
}

// The events go out inside the setter, without a world step. Selecting B a second time changes
// nothing and sends nothing, so four calls give four entries: select A, the A to B pair, and
// deselect B.
TEST_F(EventSystemTest, SelectionChangeSendsDeselectThenSelect) {
    eventSystem->SetSelectedGameObject(a);
    eventSystem->SetSelectedGameObject(b);
    eventSystem->SetSelectedGameObject(b);
    eventSystem->SetSelectedGameObject(nullptr);
    EXPECT_EQ(TakeJournal(), (Journal{"A:select", "A:deselect", "B:select", "B:deselect"}));
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), nullptr);
}

TEST_F(EventSystemTest, PressOnNothingClearsTheSelection) {
    eventSystem->SetSelectedGameObject(a);
    Click({400, 300});
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), nullptr);
}

TEST_F(EventSystemTest, PointerEventsBubbleToTheFirstAncestorThatHandlesThem) {
    const Ref<Button> button = a->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    AddBox("Label", {0, 0, 100, 40}, a);  // on top of A, handles nothing
    Settle();
    Click({50, 30});
    EXPECT_EQ(clicks, 1);
    // The raycast result names the object that was really hit, Label, even though the click was
    // handled by its parent A.
    EXPECT_EQ(eventSystem->GetPointerData(-1)->pointerCurrentRaycast.gameObject->name(), "Label");
    // A disabled button and an inactive object get nothing.
    button->SetEnabled(false);
    Click({50, 30});
    EXPECT_EQ(clicks, 1);
    button->SetEnabled(true);
    b->SetActive(false);
    // Moving off A first puts its exit entry into the journal that is discarded next, so only the
    // effect of the following click remains.
    MouseTo({400, 300});
    TakeJournal();
    Click({250, 30});
    // Only the selected A hears of the press, which hit nothing.
    EXPECT_EQ(TakeJournal(), Journal{"A:deselect"});
    EXPECT_FALSE(eventSystem->IsPointerOverGameObject());
}

// An orthographic camera at the origin looking along +z, 5 units half height over the 640 × 360 screen.
class FakeOrthographicCamera : public CanvasCamera {
public:
    static constexpr float kPixelsPerUnit = 36.0f;
    Rect pixelRect() const override { return {0, 0, 640, 360}; }
    Vector3 ScreenToWorldPoint(const Vector3& s) const override {
        // The screen centre (320, 180) maps to the world origin and 36 px make one unit, so (450,
        // 250) becomes about (3.61, 1.94). z passes through unchanged as the depth.
        // WorldToScreenPoint must stay the exact inverse.
        return {(s.x - 320.0f) / kPixelsPerUnit, (s.y - 180.0f) / kPixelsPerUnit, s.z};
    }
    Vector3 WorldToScreenPoint(const Vector3& w) const override {
        return {w.x * kPixelsPerUnit + 320.0f, w.y * kPixelsPerUnit + 180.0f, w.z};
    }
    // Rays are parallel to z and start at z 0, so the distance along a ray equals the z of the
    // plane it hits. The distance check of the camera canvas test depends on that.
    Ray ScreenPointToRay(const Vector2& s) const override {
        const Vector3 origin = ScreenToWorldPoint({s.x, s.y, 0.0f});
        return Ray(origin, Vector3(0.0f, 0.0f, 1.0f));
    }
    Quaternion rotation() const override { return Quaternion::identity(); }
};

TEST_F(EventSystemTest, CameraCanvasesAreHitThroughTheirCameraAndUnderOverlays) {
    const Ref<GameObject> cameraCanvas = world.Spawn("CameraCanvas", [](GameObject& go) {
        go.AddComponent<RectTransform>();
        const Ref<Canvas> c = go.AddComponent<Canvas>();
        c->SetRenderMode(RenderMode::ScreenSpaceCamera);
        c->SetWorldCamera(std::make_shared<FakeOrthographicCamera>());
        c->SetPlaneDistance(10.0f);
        c->SetSortingOrder(100);
        go.AddComponent<GraphicRaycaster>();
    });
    cameraCanvas->GetComponent<Canvas>()->UpdateRootPlacement();
    AddBox("InCamera", {400, 200, 100, 100}, cameraCanvas);
    // Covers the same pixels as A, on a canvas with sorting order 100, so the row at (50, 30)
    // shows that the render mode outranks the sorting order.
    AddBox("UnderA", {10, 10, 100, 40}, cameraCanvas);
    Settle();
    struct Row {
        Vector2 point;
        const char* expected;  // null: nothing hit
    };
    const Row rows[] = {
        {{450, 250}, "InCamera"},
        {{50, 30}, "A"},  // the overlay canvas is above despite the lower sorting order
        {{150, 300}, nullptr},
    };
    for (const Row& row : rows) {
        MouseTo(row.point);
        const RaycastResult& hit = eventSystem->GetPointerData(-1)->pointerCurrentRaycast;
        if (row.expected == nullptr) {
            EXPECT_EQ(hit.gameObject, nullptr);
        } else {
            // Asserts rather than expects, because the next line dereferences the object.
            ASSERT_NE(hit.gameObject, nullptr) << row.expected;
            EXPECT_EQ(hit.gameObject->name(), row.expected);
        }
    }
    MouseTo({450, 250});
    const RaycastResult& hit = eventSystem->GetPointerData(-1)->pointerCurrentRaycast;
    EXPECT_FLOAT_EQ(hit.distance, 10.0f);
    // The world x of the hit is 130 / 36, about 3.61, and the distance above is the plane distance
    // of 10 set on the canvas.
    EXPECT_NEAR(hit.worldPosition.x, (450.0f - 320.0f) / FakeOrthographicCamera::kPixelsPerUnit, 1e-4f);
}

// Starts without the A and B boxes, so the journals and raycasts hold just what a test adds
// itself.
class CanvasGroupEventsTest : public UiEventFixture {};

TEST_F(CanvasGroupEventsTest, NonInteractableGroupStopsClickAndSubmit) {
    const Ref<GameObject> panel = AddBox("Panel", {0, 0, 300, 200});
    panel->AddComponent<CanvasGroup>()->SetInteractable(false);
    const Ref<GameObject> go = AddBox("Button", {10, 10, 100, 40}, panel);
    const Ref<Button> button = go->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Settle();
    Click({50, 30});
    // Submit goes to the selected object, so the button is selected by hand. The selection stays
    // in place afterwards, and once the group is interactable again the second submit alone brings
    // the count to 1.
    eventSystem->SetSelectedGameObject(go);
    input->PressSubmit();
    world.Step();
    EXPECT_EQ(clicks, 0);
    panel->GetComponent<CanvasGroup>()->SetInteractable(true);
    input->PressSubmit();
    world.Step();
    EXPECT_EQ(clicks, 1);
}

// Front is the later sibling and covers the same area as Back, so it is hit first. With its group
// no longer blocking raycasts the same point reaches Back, and with Back no longer a raycast
// target nothing is hit at all.
TEST_F(CanvasGroupEventsTest, GroupThatDoesNotBlockRaycastsLetsTheClickThrough) {
    const Ref<GameObject> back = AddBox("Back", {0, 0, 200, 100});
    back->AddComponent<EventRecorder>();
    const Ref<GameObject> front = AddBox("Front", {0, 0, 200, 100});
    front->AddComponent<EventRecorder>();
    const Ref<CanvasGroup> group = front->AddComponent<CanvasGroup>();
    Settle();
    MouseTo({50, 50});
    EXPECT_TRUE(eventSystem->IsPointerOverGameObject());
    EXPECT_EQ(eventSystem->GetPointerData(-1)->pointerCurrentRaycast.gameObject, front);
    group->SetBlocksRaycasts(false);
    Click({50, 50});
    Journal journal = TakeJournal();
    EXPECT_NE(std::find(journal.begin(), journal.end(), "Back:click"), journal.end());
    EXPECT_EQ(std::find(journal.begin(), journal.end(), "Front:click"), journal.end());
    EXPECT_TRUE(eventSystem->IsPointerOverGameObject());
    back->GetComponent<Graphic>()->SetRaycastTarget(false);
    MouseTo({50, 51});
    EXPECT_FALSE(eventSystem->IsPointerOverGameObject());
}

TEST_F(CanvasGroupEventsTest, LaterSiblingsAndHigherSortingOrderAreOnTop) {
    const Ref<GameObject> first = AddBox("First", {0, 0, 100, 100});
    const Ref<GameObject> second = AddBox("Second", {0, 0, 100, 100});
    Settle();
    MouseTo({50, 50});
    EXPECT_EQ(eventSystem->GetPointerData(-1)->pointerCurrentRaycast.gameObject, second);
    // Becoming the first sibling puts Second behind First, which reverses the hit at the same
    // spot.
    second->transform()->SetAsFirstSibling();
    MouseTo({50, 49});
    EXPECT_EQ(eventSystem->GetPointerData(-1)->pointerCurrentRaycast.gameObject, first);

    const Ref<GameObject> overCanvas = world.Spawn("Over", [](GameObject& go) {
        go.AddComponent<RectTransform>();
        go.AddComponent<Canvas>()->SetSortingOrder(5);
        go.AddComponent<GraphicRaycaster>();
    });
    overCanvas->GetComponent<Canvas>()->UpdateRootPlacement();
    const Ref<GameObject> top = AddBox("Top", {0, 0, 100, 100}, overCanvas);
    // Sibling order counts within one canvas. Top is first in its own canvas and still wins,
    // because the sorting order of 5 lifts the whole canvas above the other.
    top->transform()->SetAsFirstSibling();
    Settle();
    MouseTo({50, 50});
    EXPECT_EQ(eventSystem->GetPointerData(-1)->pointerCurrentRaycast.gameObject, top);
}

}  // namespace
}  // namespace eng::test
