/*
 * Exercises the slider, toggle, button and scroll view through their setters and through scripted
 * mouse input. Boxes are placed in their parent's pixels from the bottom-left, so pointer
 * positions can be worked out from the rects. New boxes need a frame, usually from Settle, before
 * the mouse is aimed at them, and queued input takes effect on the next Step. The scroll cases
 * share a fixture with a 100 x 100 viewport over 400 x 400 content.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiEventFixture.h"

namespace eng::test {
namespace {

class WidgetsTest : public UiEventFixture {};

TEST_F(WidgetsTest, SliderClampsRoundsAndNotifiesOnlyOnChange) {
    const Ref<Slider> slider = AddBox("Slider", {10, 10, 200, 20})->AddComponent<Slider>();
    slider->SetMaxValue(10.0f);
    slider->SetWholeNumbers(true);
    std::vector<float> heard;
    slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    struct Row {
        float set;
        float reads;
        bool notifies;
    };
    // The rows run in order on one slider, each starting from the value the previous one left: 4,
    // 4, 10, 0, 2, 4. Reordering them changes which ones notify; 4.0 is silent because 3.6 has
    // already rounded to it.
    const Row rows[] = {
        {3.6f, 4.0f, true},  {4.0f, 4.0f, false}, {12.0f, 10.0f, true},
        {-3.0f, 0.0f, true}, {2.5f, 2.0f, true},  // half to even
        {3.5f, 4.0f, true},
    };
    for (const Row& row : rows) {
        heard.clear();
        slider->SetValue(row.set);
        EXPECT_EQ(slider->value(), row.reads) << row.set;
        // Listeners hear the stored value, not the requested one: 12 is heard as 10.
        EXPECT_EQ(heard, row.notifies ? std::vector<float>{row.reads} : std::vector<float>{}) << row.set;
    }
    heard.clear();
    slider->SetValueWithoutNotify(7.2f);
    EXPECT_EQ(slider->value(), 7.0f);
    // Taken from the rounded value: 7 of 10 is 0.7, where the requested 7.2 would give 0.72.
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.7f);
    EXPECT_TRUE(heard.empty());
    // Narrowing the range re-clamps the value, and says so.
    slider->SetMaxValue(5.0f);
    EXPECT_EQ(slider->value(), 5.0f);
    EXPECT_EQ(heard, std::vector<float>{5.0f});
}

TEST_F(WidgetsTest, SliderPlacesFillAndHandleAlongItsDirection) {
    const Ref<GameObject> go = AddBox("Slider", {10, 10, 200, 20});
    const Ref<GameObject> fill = AddBox("Fill", {0, 0, 0, 0}, go);
    const Ref<GameObject> area = AddBox("HandleArea", {0, 0, 200, 20}, go);
    const Ref<GameObject> handle = AddBox("Handle", {0, 0, 10, 20}, area);
    const Ref<Slider> slider = go->AddComponent<Slider>();
    slider->fillRect = fill->GetComponent<RectTransform>();
    slider->handleRect = handle->GetComponent<RectTransform>();
    struct Row {
        Slider::Direction direction;
        Vector2 fillMin, fillMax, handleAnchor;
    };
    // Anchors are fractions of the parent. The reversed directions measure from the far end, so a
    // quarter puts the handle at 1 - 0.25 = 0.75 and the fill runs from there to 1.
    const Row rows[] = {
        {Slider::Direction::LeftToRight, {0, 0}, {0.25f, 1}, {0.25f, 0}},
        {Slider::Direction::RightToLeft, {0.75f, 0}, {1, 1}, {0.75f, 0}},
        {Slider::Direction::BottomToTop, {0, 0}, {1, 0.25f}, {0, 0.25f}},
        {Slider::Direction::TopToBottom, {0, 0.75f}, {1, 1}, {0, 0.75f}},
    };
    for (const Row& row : rows) {
        slider->direction = row.direction;
        // Moving away first makes the 0.25 that follows a real change in each row, even though the
        // row before ended on the same value.
        slider->SetValue(1.0f);
        slider->SetNormalizedValue(0.25f);
        const Ref<RectTransform> f = slider->fillRect;
        const Ref<RectTransform> h = slider->handleRect;
        // The handle is compared along the slider's own axis only, x when horizontal and y when
        // vertical, so the other component in the table is not checked.
        const int axis =
            row.direction == Slider::Direction::LeftToRight || row.direction == Slider::Direction::RightToLeft
                ? 0
                : 1;
        EXPECT_EQ(f->anchorMin(), row.fillMin) << static_cast<int>(row.direction);
        EXPECT_EQ(f->anchorMax(), row.fillMax) << static_cast<int>(row.direction);
        EXPECT_EQ(h->anchorMin()[axis], row.handleAnchor[axis]) << static_cast<int>(row.direction);
        EXPECT_EQ(h->anchorMax()[axis], row.handleAnchor[axis]) << static_cast<int>(row.direction);
    }
}

TEST_F(WidgetsTest, ToggleNotifiesOnlyOnChangeAndFlipsOnClick) {
    const Ref<Toggle> toggle = AddBox("Toggle", {10, 10, 40, 40})->AddComponent<Toggle>();
    Settle();
    std::vector<bool> heard;
    toggle->onValueChanged.AddListener([&](bool v) { heard.push_back(v); });
    // The toggle starts on, so this is no change and stays silent.
    toggle->SetIsOn(true);
    EXPECT_TRUE(heard.empty());
    toggle->SetIsOn(false);
    EXPECT_EQ(heard, std::vector<bool>{false});
    // Turns it back on silently, so the click below goes from on to off and adds a second false.
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(heard.size(), 1u);
    Click({30, 30});
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(heard, (std::vector<bool>{false, false}));
    toggle->SetInteractable(false);
    Click({30, 30});
    // Had the click been taken, the toggle would now be on.
    EXPECT_FALSE(toggle->isOn());
}

TEST_F(WidgetsTest, SliderFollowsPressAndDragAlongItsRect) {
    // The rect spans x 100 to 300, so the value is (x - 100) / 200 of the range of 10: 150 gives
    // 2.5 and 250 gives 7.5.
    const Ref<GameObject> go = AddBox("Slider", {100, 100, 200, 20});
    const Ref<Slider> slider = go->AddComponent<Slider>();
    slider->SetMaxValue(10.0f);
    Settle();
    input->MoveMouse({150, 110});
    input->PressMouse(0);
    world.Step();
    // The press alone sets the value, before any drag.
    EXPECT_FLOAT_EQ(slider->value(), 2.5f);
    MouseTo({250, 110});
    EXPECT_FLOAT_EQ(slider->value(), 7.5f);
    MouseTo({400, 110});  // past the end
    EXPECT_FLOAT_EQ(slider->value(), 10.0f);
    input->ReleaseMouse(0);
    world.Step();
    MouseTo({150, 110});
    // With the button up the slider no longer follows; 150 would otherwise read 2.5 again.
    EXPECT_FLOAT_EQ(slider->value(), 10.0f);
}

TEST_F(WidgetsTest, ColorTintFollowsTheStateAndFadesOnUnscaledTime) {
    const Ref<GameObject> panel = AddBox("Panel", {0, 0, 300, 300});
    // Sits under the panel so that a CanvasGroup added to the panel later governs the button.
    const Ref<GameObject> go = AddBox("Button", {10, 10, 100, 40}, panel);
    const Ref<Button> button = go->AddComponent<Button>();
    button->colors.highlightedColor = Color::yellow();
    button->colors.pressedColor = Color::red();
    button->colors.disabledColor = Color::gray();
    // Without a fade each state's tint is complete as soon as it applies, so it can be compared
    // exactly.
    button->colors.fadeDuration = 0.0f;
    const Ref<Graphic> graphic = go->GetComponent<Graphic>();
    // The button picks up the Graphic that AddBox put on the same object.
    EXPECT_EQ(button->targetGraphic, graphic);
    Settle();
    MouseTo({50, 30});
    EXPECT_EQ(graphic->tintColor(), Color::yellow());
    input->PressMouse(0);
    world.Step();
    EXPECT_EQ(graphic->tintColor(), Color::red());
    input->ReleaseMouse(0);
    world.Step();
    // Released while selected: the selected colour (white by default).
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Selected);
    panel->AddComponent<CanvasGroup>()->SetInteractable(false);
    // No step in between: the group's change reaches the button's tint at once.
    EXPECT_EQ(graphic->tintColor(), Color::gray());

    // With a fade, half the duration of unscaled time gives half the way, even with time stopped.
    world.SetTimeScale(0.0f);
    // Dropping the selection and moving the pointer off the button leaves the normal state to
    // return to. The fade is set only after that, so that enabling the group is the one change
    // that fades.
    eventSystem->SetSelectedGameObject(nullptr);
    MouseTo({400, 300});
    button->colors.fadeDuration = 0.25f;
    panel->GetComponent<CanvasGroup>()->SetInteractable(true);
    world.Step(8);  // 0.125 s
    const Color half = graphic->tintColor();
    // Halfway from gray's 0.5 to white's 1 is 0.75.
    EXPECT_NEAR(half.r, 0.5f + 0.5f * 0.5f, 1e-4f);
    // Eight more frames bring the total to 0.25 s, the whole duration.
    world.Step(8);
    EXPECT_EQ(graphic->tintColor(), Color::white());
}

TEST_F(WidgetsTest, SpriteSwapShowsTheStateSprite) {
    const Ref<Texture2D> texture = Texture2D::Create(4, 4);
    const Ref<Sprite> normal = Sprite::Create(texture, {0, 0, 4, 4}, {0.5f, 0.5f});
    const Ref<Sprite> pressed = Sprite::Create(texture, {0, 0, 2, 2}, {0.5f, 0.5f});
    const Ref<GameObject> go = AddBox("Button", {10, 10, 100, 40});
    // AddBox has already added a plain Graphic. It is removed at once so that the Image is the
    // object's graphic by the time the button is added.
    Object::DestroyImmediate(go->GetComponent<Graphic>().Get());
    const Ref<Image> image = go->AddComponent<Image>();
    image->SetSprite(normal);
    const Ref<Button> button = go->AddComponent<Button>();
    button->transition = Selectable::Transition::SpriteSwap;
    button->spriteState.pressedSprite = pressed;
    Settle();
    input->MoveMouse({50, 30});
    input->PressMouse(0);
    world.Step();
    EXPECT_EQ(image->activeSprite(), pressed);
    input->ReleaseMouse(0);
    world.Step();
    // Only a pressed sprite was given, so after the release the image goes back to its own sprite,
    // although the button is still under the pointer.
    EXPECT_EQ(image->activeSprite(), normal);
}

class ScrollRectTest : public UiEventFixture {
protected:
    ScrollRectTest() {
        // The viewport starts at canvas x 100, so a pointer at x 150 is 50 into it.
        const Ref<GameObject> view = AddBox("Viewport", {100, 0, 100, 100});
        contentObject = AddBox("Content", {0, 0, 400, 400}, view);
        scroll = view->AddComponent<ScrollRect>();
        scroll->content = contentObject->GetComponent<RectTransform>();
        scroll->viewport = view->GetComponent<RectTransform>();
        Settle();
    }
    // The content is anchored at the viewport's bottom-left, so this is its offset in viewport
    // pixels. Content of 400 in a view of 100 leaves 300 of travel, from -300 to 0 on each axis.
    Vector2 contentPosition() const {
        return contentObject->GetComponent<RectTransform>()->anchoredPosition();
    }

    Ref<GameObject> contentObject;
    Ref<ScrollRect> scroll;
};

TEST_F(ScrollRectTest, NormalizedPositionPlacesTheContentBetweenItsExtremes) {
    struct Row {
        Vector2 set;
        Vector2 reads;
        Vector2 contentAt;  // bottom-left of the content in the viewport
    };
    // The offset is -300 times the position once that is clamped to 0..1: (0.5, 0.25) gives (-150,
    // -75), and (2, -1) becomes (1, 0), which gives (-300, 0).
    const Row rows[] = {
        {{0, 0}, {0, 0}, {0, 0}},
        {{1, 1}, {1, 1}, {-300, -300}},
        {{0.5f, 0.25f}, {0.5f, 0.25f}, {-150, -75}},
        {{2, -1}, {1, 0}, {-300, 0}},
    };
    for (const Row& row : rows) {
        scroll->SetNormalizedPosition(row.set);
        const Vector2 n = scroll->normalizedPosition();
        EXPECT_FLOAT_EQ(n.x, row.reads.x);
        EXPECT_FLOAT_EQ(n.y, row.reads.y);
        EXPECT_FLOAT_EQ(contentPosition().x, row.contentAt.x);
        EXPECT_FLOAT_EQ(contentPosition().y, row.contentAt.y);
    }
}

TEST_F(ScrollRectTest, DragAndWheelMoveTheContentClampedToTheViewport) {
    scroll->SetNormalizedPosition({0, 1});  // top-left of the content in view
    MouseTo({150, 50});
    input->PressMouse(0);
    world.Step();
    MouseTo({130, 80});  // 20 left, 30 up from the press: the content follows the whole way
    EXPECT_FLOAT_EQ(contentPosition().x, -20.0f);
    // The drag starts from (0, -300), so 30 up gives -270.
    EXPECT_FLOAT_EQ(contentPosition().y, -270.0f);
    MouseTo({190, 10});  // 40 right, 40 down: both edges would come inside, so it stops at them
    // Counted from the press, the move would give (40, -340); clamping to -300..0 leaves (0,
    // -300).
    EXPECT_FLOAT_EQ(contentPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(contentPosition().y, -300.0f);
    input->ReleaseMouse(0);
    world.Step();

    const float before = contentPosition().y;
    input->Scroll({0, -25});  // wheel down: the content moves up
    world.Step();
    // The offset moves by the wheel amount with its sign turned: -300 becomes -275. The next
    // scroll would reach 725 and stops at 0.
    EXPECT_FLOAT_EQ(contentPosition().y, before + 25.0f);
    input->Scroll({0, -1000});
    world.Step();
    EXPECT_FLOAT_EQ(contentPosition().y, 0.0f);
}

TEST_F(ScrollRectTest, ViewportClipsHitsOnTheContent) {
    contentObject->AddComponent<EventRecorder>();
    MouseTo({150, 50});
    EXPECT_EQ(eventSystem->GetPointerData(-1)->pointerCurrentRaycast.gameObject, contentObject);
    // The content covers canvas x 100 to 500, while the viewport ends at 200.
    MouseTo({350, 50});  // on the content, outside the viewport
    EXPECT_FALSE(eventSystem->IsPointerOverGameObject());
}

}  // namespace
}  // namespace eng::test
