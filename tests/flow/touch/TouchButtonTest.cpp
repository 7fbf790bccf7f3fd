/*
 * Exercises the touch button through the mouse, through direct handler calls and through its
 * enable and disable methods, with its press, held and release events written to one journal.
 * Without a delay a press raises its first event at once; the state moves on in that frame's late
 * update and the look follows in the next update, so checks of the look come a step later than
 * checks of the state. Delays and the buffer are measured in world time, which advances 1/64 s per
 * step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/BaseEventData.h"
#include "engine/ui/Selectable.h"
#include "flow/touch/TouchButton.h"
#include "tests/flow/touch/TouchFixture.h"

namespace flowtest {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector2;
using flow::TouchButton;
using flow::TouchButtonStates;

constexpr Vector2 kOnButton{50.0f, 50.0f};
constexpr Vector2 kAway{500.0f, 300.0f};

// A button over (0, 0)-(100, 100) with a selectable and an animator holding the three state bools,
// counting its events into one journal.
class TouchButtonTest : public TouchFixture {
protected:
    Ref<TouchButton> SpawnButton(const std::function<void(TouchButton&)>& configure = {}) {
        auto controller = std::make_shared<eng::AnimatorController>("Button");
        // The button sets these bools by name. The look test sets no names itself, so the defaults
        // of the button's name fields have to match them.
        for (const char* name : {"Idle", "Disabled", "Pressed"})
            controller->AddParameter(name, eng::AnimatorControllerParameterType::Bool);
        return AddControl<TouchButton>("Button", {0, 0, 100, 100}, [&](GameObject& go, TouchButton& button) {
            go.AddComponent<eng::Selectable>();
            go.AddComponent<eng::Animator>()->SetRuntimeAnimatorController(controller);
            // Three different opacities, so alpha alone tells which look is applied.
            button.IdleOpacity = 0.8f;
            button.PressedOpacity = 0.5f;
            button.DisabledOpacity = 0.2f;
            button.MouseMode = true;
            button.ButtonPressedFirstTime.AddListener([this] { journal.push_back("first"); });
            button.ButtonPressed.AddListener([this] { journal.push_back("held"); });
            button.ButtonReleased.AddListener([this] { journal.push_back("released"); });
            // Runs last so that a test can override the settings above, such as MouseMode, yet
            // still before the button is activated.
            if (configure) configure(button);
        });
    }

    int Count(const std::string& entry) const {
        int count = 0;
        for (const std::string& e : journal) count += e == entry ? 1 : 0;
        return count;
    }

    std::vector<std::string> journal;
};

TEST_F(TouchButtonTest, APressFiresOnceThenEveryHeldFrameAndTheReleaseOnce) {
    const Ref<TouchButton> button = SpawnButton();
    world.Step();
    EXPECT_FLOAT_EQ(Alpha(*button), 0.8f);

    PressAt(kOnButton);
    EXPECT_EQ(journal, std::vector<std::string>{"first"});
    // The late update of the press frame moved it on; the look follows in the next update.
    EXPECT_EQ(button->CurrentState(), TouchButtonStates::ButtonPressed);
    EXPECT_FLOAT_EQ(Alpha(*button), 0.8f);
    world.Step(3);
    EXPECT_FLOAT_EQ(Alpha(*button), 0.5f);
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "held", "held", "held"}));

    // The release frame adds no held event: the count stays at the three steps taken before it.
    ReleaseAt(kOnButton);
    EXPECT_EQ(Count("released"), 1);
    EXPECT_EQ(Count("held"), 3);
    EXPECT_EQ(button->CurrentState(), TouchButtonStates::Off);
    world.Step();
    EXPECT_FLOAT_EQ(Alpha(*button), 0.8f);
    EXPECT_EQ(Count("first"), 1);
    EXPECT_EQ(Count("released"), 1);
}

TEST_F(TouchButtonTest, TheLookAndTheAnimatorFollowTheState) {
    struct Row {
        const char* label;
        std::function<void(TouchButton&)> reach;
        float alpha;
        bool interactable;
        bool idle, disabled, pressed;
    };
    // Exactly one bool is true per row, and the disabled row alone turns the selectable's
    // interactable flag off.
    const Row rows[] = {
        {"idle", [](TouchButton&) {}, 0.8f, true, true, false, false},
        {"held",
         [this](TouchButton& button) {
             eng::PointerEventData data = Pointer(kOnButton);
             button.OnPointerDown(data);
             // The late update of this step makes the state pressed; the loop's own step then
             // applies the pressed look.
             world.Step();
         },
         0.5f, true, false, false, true},
        {"disabled", [](TouchButton& button) { button.DisableButton(); }, 0.2f, false, false, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const Ref<TouchButton> button = SpawnButton();
        world.Step();
        row.reach(*button);
        world.Step();
        EXPECT_FLOAT_EQ(Alpha(*button), row.alpha);
        EXPECT_EQ(button->GetComponent<eng::Selectable>()->interactable(), row.interactable);
        const Ref<eng::Animator> animator = button->GetComponent<eng::Animator>();
        EXPECT_EQ(animator->GetBool("Idle"), row.idle);
        EXPECT_EQ(animator->GetBool("Disabled"), row.disabled);
        EXPECT_EQ(animator->GetBool("Pressed"), row.pressed);
        // The next row spawns its button over the same rectangle, so the old one is removed first.
        eng::Object::DestroyImmediate(button->gameObject());
    }
}

TEST_F(TouchButtonTest, AParameterWithoutANameIsLeftAlone) {
    const Ref<TouchButton> button =
        SpawnButton([](TouchButton& b) { b.DisabledAnimationParameterName.clear(); });
    button->DisableButton();
    world.Step();
    const Ref<eng::Animator> animator = button->GetComponent<eng::Animator>();
    // Stays false although the button is disabled, because the empty name leaves no parameter to
    // set. Idle is false too, since the button is not idle.
    EXPECT_FALSE(animator->GetBool("Disabled"));
    EXPECT_FALSE(animator->GetBool("Idle"));
}

TEST_F(TouchButtonTest, APressIsIgnoredUntilThePreviousEndsAndWithinTheBuffer) {
    const Ref<TouchButton> button = SpawnButton([](TouchButton& b) { b.BufferDuration = 0.5f; });
    world.Step();
    eng::PointerEventData data = Pointer(kOnButton);

    // The very first press is accepted, early as it is.
    ASSERT_LT(eng::Time::time(), 0.5f);
    button->OnPointerDown(data);
    // No step has run since the press, so this is the time the buffer counts from.
    const float firstPress = eng::Time::time();
    EXPECT_EQ(Count("first"), 1);
    world.Step();
    button->OnPointerDown(data);  // still held
    EXPECT_EQ(Count("first"), 1);
    button->OnPointerUp(data);
    world.Step();

    while (eng::Time::time() - firstPress < 0.25f) world.Step();
    // Refused about 16 frames after the first press. It must not restart the buffer either, or the
    // press below, only another 0.25 s later, would be refused as well.
    button->OnPointerDown(data);  // inside the buffer
    EXPECT_EQ(Count("first"), 1);
    EXPECT_EQ(button->CurrentState(), TouchButtonStates::Off);

    while (eng::Time::time() - firstPress < 0.5f) world.Step();
    // The loop ends as soon as 0.5 s, or 32 frames of 1/64 s, have passed since the first press,
    // and a press is accepted again right then.
    button->OnPointerDown(data);
    EXPECT_EQ(Count("first"), 2);
}

TEST_F(TouchButtonTest, DelayedEventsWaitTheirTimeUnlessTimeStandsStill) {
    const Ref<TouchButton> button = SpawnButton([](TouchButton& b) {
        b.PressedFirstTimeDelay = 0.25f;
        b.ReleasedDelay = 0.2f;
    });
    world.Step();
    PressAt(kOnButton);
    world.Step(15);
    EXPECT_EQ(Count("first"), 0);
    world.Step();  // 16 frames of 1/64 s after the press: 0.25 s
    EXPECT_EQ(Count("first"), 1);

    ReleaseAt(kOnButton);
    // 12 frames are 0.1875 s, short of the 0.2 s delay; the 13th makes it about 0.203 s.
    world.Step(12);
    EXPECT_EQ(Count("released"), 0);
    world.Step();  // the first frame at least 0.2 s after the release
    EXPECT_EQ(Count("released"), 1);

    world.SetTimeScale(0.0f);
    world.Step();
    eng::PointerEventData data = Pointer(kOnButton);
    // With the time scale at zero the delays would never run out, so both events are raised inside
    // the calls, with no step in between.
    button->OnPointerDown(data);
    button->OnPointerUp(data);
    EXPECT_EQ(Count("first"), 2);
    EXPECT_EQ(Count("released"), 2);
}

TEST_F(TouchButtonTest, ADisabledButtonIgnoresPressesUntilEnabled) {
    const Ref<TouchButton> button = SpawnButton();
    world.Step();
    button->DisableButton();
    world.Step();
    PressAt(kOnButton);
    // The release is ignored as well: the journal stays empty and the state stays Disabled.
    ReleaseAt(kOnButton);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(button->CurrentState(), TouchButtonStates::Disabled);

    button->EnableButton();
    world.Step();
    EXPECT_TRUE(button->GetComponent<eng::Selectable>()->interactable());
    PressAt(kOnButton);
    EXPECT_EQ(journal, std::vector<std::string>{"first"});
}

TEST_F(TouchButtonTest, ASubmitFiresThePressThenTheRelease) {
    const Ref<TouchButton> button = SpawnButton();
    world.Step();
    eng::BaseEventData data;
    // A single call raises both events, with no held event between them and no frame passing.
    button->OnSubmit(data);
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "released"}));
}

TEST_F(TouchButtonTest, WithoutMouseModeThePointerEnteringAndLeavingPressAndRelease) {
    SpawnButton([](TouchButton& b) { b.MouseMode = false; });
    world.Step();
    MoveTo(kAway);
    MoveTo(kOnButton);
    EXPECT_EQ(journal, std::vector<std::string>{"first"});
    MoveTo(kAway);
    // Counted rather than comparing the whole journal, so held entries would not matter.
    EXPECT_EQ(Count("released"), 1);
}

}  // namespace
}  // namespace flowtest
