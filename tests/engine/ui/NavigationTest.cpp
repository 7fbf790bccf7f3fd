/*
 * Checks how navigation axes, submit and pointer presses move the selection between buttons. The
 * constructor places the buttons and lets the scene settle; a test then feeds the input, steps the
 * world and reads the selected object or the journal of events. TakeJournal also empties the
 * journal, so tests call it once before the part they check, to drop what the preparation wrote.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "tests/engine/ui/UiEventFixture.h"

namespace eng::test {
namespace {

using Journal = std::vector<std::string>;

// Three buttons: A above B, C right of B, D far right of A.
class NavigationTest : public UiEventFixture {
protected:
    // Here y grows upward, so A at 200 lies above B at 100. The centres are A (60, 220), B (60,
    // 120), C (250, 120) and D (450, 220), and the direction searches below depend on these
    // places.
    NavigationTest() {
        a = MakeButton("A", {10, 200, 100, 40});
        b = MakeButton("B", {10, 100, 100, 40});
        c = MakeButton("C", {200, 100, 100, 40});
        d = MakeButton("D", {400, 200, 100, 40});
        Settle();
    }
    Ref<Button> MakeButton(const std::string& name, const Rect& rect) {
        const Ref<GameObject> go = AddBox(name, rect);
        go->AddComponent<EventRecorder>();
        return go->AddComponent<Button>();
    }
    // Only A down and B right get a target. The other directions stay without one, so a move that
    // way leaves the selection where it is.
    void MakeExplicit() {
        for (const Ref<Button>& button : {a, b, c, d}) button->navigation.mode = Navigation::Mode::Explicit;
        a->navigation.selectOnDown = b;
        b->navigation.selectOnRight = c;
    }
    // The second step, with the axes at zero, releases the direction. Without it the next Move
    // would count as a held axis and wait for the repeat delay.
    void Move(Vector2 axes) {
        input->SetNavigationAxes(axes);
        world.Step();
        input->SetNavigationAxes(Vector2::zero());
        world.Step();
    }
    Ref<GameObject> selected() const { return eventSystem->currentSelectedGameObject(); }

    Ref<Button> a, b, c, d;
};

TEST_F(NavigationTest, ExplicitMovesFollowTheTargetsWithDeselectBeforeSelect) {
    MakeExplicit();
    eventSystem->SetSelectedGameObject(a->gameObject());
    TakeJournal();
    Move({0, -1});
    EXPECT_EQ(selected(), b->gameObject());
    Move({1, 0});
    EXPECT_EQ(selected(), c->gameObject());
    // The selected object gets the move first; only then is it deselected and the target selected,
    // so no two buttons are selected at once.
    EXPECT_EQ(TakeJournal(),
              (Journal{"A:move", "A:deselect", "B:select", "B:move", "B:deselect", "C:select"}));
    // No explicit target: the move goes nowhere.
    Move({0, 1});
    EXPECT_EQ(selected(), c->gameObject());
}

TEST_F(NavigationTest, AutomaticPicksTheNearestInThatDirection) {
    struct Case {
        Ref<Button> from;
        // A pointer to member function lets the table name the search to run on each button.
        Ref<Selectable> (Selectable::*find)() const;
        Ref<Button> expected;
    };
    // Seen from A, C is 190 to the right and 100 down, while D is 390 to the right and level. The
    // last row expects an empty ref because nothing lies to the left of A.
    const Case cases[] = {
        {a, &Selectable::FindSelectableOnDown, b},  // straight below beats C, lower right
        {b, &Selectable::FindSelectableOnRight, c}, {b, &Selectable::FindSelectableOnUp, a},
        {a, &Selectable::FindSelectableOnRight, c},  // near and diagonal beats far and straight
        {d, &Selectable::FindSelectableOnLeft, c},  {a, &Selectable::FindSelectableOnLeft, {}},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(((*row.from).*row.find)(), Ref<Selectable>(row.expected)) << row.from->gameObject()->name();
    }
    // Non-interactable selectables are skipped; horizontal navigation does not move vertically.
    b->SetInteractable(false);
    // With B out of the search, A is the one button left that lies to the left of C, though it is
    // also higher up.
    EXPECT_EQ(c->FindSelectableOnLeft(), Ref<Selectable>(a));
    a->navigation.mode = Navigation::Mode::Horizontal;
    EXPECT_EQ(a->FindSelectableOnDown(), nullptr);
    EXPECT_EQ(a->FindSelectableOnRight(), Ref<Selectable>(c));
}

TEST_F(NavigationTest, HeldAxisRepeatsAfterTheDelayThenAtTheRateOnUnscaledTime) {
    // Scaled time stands still at a scale of zero, so the repeats below can only come from
    // unscaled time.
    world.SetTimeScale(0.0f);
    eventSystem->SetSelectedGameObject(a->gameObject());
    a->navigation.mode = Navigation::Mode::None;  // keep the selection on A
    TakeJournal();
    input->SetNavigationAxes({0.0f, -1.0f});
    std::vector<int> moveFrames;
    // The first move comes at frame 0, the next after the delay at 32, then every 7 frames at 39
    // and 46. The one after that would be due at 53, past the end of the loop.
    for (int frame = 0; frame < 50; ++frame) {
        world.Step();
        for (const std::string& entry : TakeJournal()) {
            if (entry == "A:move") moveFrames.push_back(frame);
        }
    }
    // 1/64 s frames: 0.5 s is 32 frames; 0.1 s rounds up to 7 frames.
    EXPECT_EQ(moveFrames, (std::vector<int>{0, 32, 39, 46}));
    // Below the dead zone nothing moves, and leaving it again moves at once.
    input->SetNavigationAxes({0.0f, -0.2f});
    // This step lets the event system see the axis released. It is frame 50 and the next one 51,
    // both before the repeat due at 53, so the move that follows comes from the new press.
    world.Step();
    input->SetNavigationAxes({0.0f, -1.0f});
    world.Step();
    EXPECT_EQ(TakeJournal(), (Journal{"A:move"}));
}

TEST_F(NavigationTest, SubmitClicksTheSelectedButton) {
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    eventSystem->SetSelectedGameObject(b->gameObject());
    input->PressSubmit();
    world.Step();
    // The second step shows that one press of submit clicks once and does not carry over.
    world.Step();
    EXPECT_EQ(clicks, 1);
}

TEST_F(NavigationTest, WithNavigationEventsOffNothingMovesAndSubmitDoesNothing) {
    MakeExplicit();
    int clicks = 0;
    a->onClick.AddListener([&] { ++clicks; });
    eventSystem->SetSelectedGameObject(a->gameObject());
    eventSystem->sendNavigationEvents = false;
    // Drops the entries written by selecting A, so the journal must be empty at the end.
    TakeJournal();
    Move({0, -1});
    input->PressSubmit();
    input->PressCancel();
    world.Step();
    EXPECT_EQ(selected(), a->gameObject());
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(TakeJournal().empty());
}

TEST_F(NavigationTest, PointerPressSelectsOnlyInteractableTargets) {
    Click({50, 120});
    EXPECT_EQ(selected(), b->gameObject());
    a->SetInteractable(false);
    Click({50, 220});
    // Pressing a button that is not interactable clears the selection instead of leaving it on B.
    EXPECT_EQ(selected(), nullptr);
}

TEST_F(NavigationTest, MakingTheSelectionNonInteractableDeselectsIt) {
    eventSystem->SetSelectedGameObject(c->gameObject());
    c->SetInteractable(false);
    // No step runs in between, so the selection has to be cleared within SetInteractable itself.
    EXPECT_EQ(selected(), nullptr);
}

}  // namespace
}  // namespace eng::test
