/*
 * Checks key numbers and names, the mouse buttons as keys, touches with the mouse they drive, and
 * the change count of InputFrame. The world tests queue events through the driver or play a
 * script, then step, because the static Input queries show an event only after a step. Down and up
 * answers and touch phases belong to a frame, so they are read right after the step concerned. The
 * key table and the change count need no world.
 */
#include <cstdint>
#include <string>

#include "engine/core/Errors.h"
#include "engine/core/StaticState.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputFrame.h"
#include "engine/input/KeyNames.h"
#include "tests/engine/input/InputFixture.h"

namespace eng::test {
namespace {

TEST(KeyCode, NumbersThatSettingsStoreAreFixed) {
    struct Row {
        KeyCode code;
        int number;
        const char* name;
    };
    // Controller buttons follow 330 + 20 * controller + button: controller 2, button 3 is 330 + 40
    // + 3 = 373, and controller 8, button 19 is 509. Controller 0 stands for the names without a
    // controller number, such as joystick button 19 at 349. Mouse buttons run from 323 to 329.
    const Row rows[] = {
        {KeyCode::Backspace, 8, "backspace"},
        {KeyCode::Tab, 9, "tab"},
        {KeyCode::Return, 13, "return"},
        {KeyCode::Escape, 27, "escape"},
        {KeyCode::Space, 32, "space"},
        {KeyCode::Alpha0, 48, "0"},
        {KeyCode::Alpha1, 49, "1"},
        {KeyCode::Alpha3, 51, "3"},
        {KeyCode::Alpha9, 57, "9"},
        {KeyCode::A, 97, "a"},
        {KeyCode::D, 100, "d"},
        {KeyCode::Z, 122, "z"},
        {KeyCode::UpArrow, 273, "up"},
        {KeyCode::DownArrow, 274, "down"},
        {KeyCode::RightArrow, 275, "right"},
        {KeyCode::LeftArrow, 276, "left"},
        {KeyCode::Insert, 277, "insert"},
        {KeyCode::PageDown, 281, "page down"},
        {KeyCode::F1, 282, "f1"},
        {KeyCode::F15, 296, "f15"},
        {KeyCode::RightShift, 303, "right shift"},
        {KeyCode::LeftShift, 304, "left shift"},
        {KeyCode::RightControl, 305, "right ctrl"},
        {KeyCode::LeftControl, 306, "left ctrl"},
        {KeyCode::RightAlt, 307, "right alt"},
        {KeyCode::LeftAlt, 308, "left alt"},
        {KeyCode::Mouse0, 323, "mouse 0"},
        {KeyCode::Mouse6, 329, "mouse 6"},
        {KeyCode::JoystickButton0, 330, "joystick button 0"},
        {keycodes::ControllerButton(0, 19), 349, "joystick button 19"},
        {KeyCode::Joystick1Button0, 350, "joystick 1 button 0"},
        {keycodes::ControllerButton(2, 3), 373, "joystick 2 button 3"},
        {keycodes::ControllerButton(8, 19), 509, "joystick 8 button 19"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(keycodes::ToInt(row.code), row.number) << row.name;
        EXPECT_EQ(KeyCodeFromName(row.name), row.code) << row.name;
        EXPECT_EQ(KeyName(row.code), row.name) << row.number;
    }
    // Names match exactly: capitals, a leading space, a leading zero or a missing button number
    // are refused, and so are numbers just past a range. Controller 0 has no numbered name, so
    // joystick 0 is refused as well.
    for (const char* bad :
         {"", "A", "Space", "f0", "f16", "mouse 7", "joystick button 20", "joystick 0 button 1",
          "joystick 9 button 1", "joystick 1 button", "joystick 01 button 1", " space"}) {
        EXPECT_FALSE(KeyCodeFromName(bad).has_value()) << "'" << bad << "'";
    }
}

TEST_F(InputTest, KeyByCodeAndByNameAnswerForTheSameKey) {
    input.Press("space");
    world.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey("space"));
    EXPECT_TRUE(Input::GetKeyDown("space"));
    EXPECT_TRUE(Input::anyKeyDown());
    EXPECT_FALSE(Input::GetKey(KeyCode::Return));
}

TEST_F(InputTest, MouseKeyCodesMirrorTheMouseButtons) {
    for (int button = 0; button < 7; ++button) {
        const KeyCode code = keycodes::MouseButton(button);
        input.PressMouse(button);
        world.Step();
        // Without this line the comparisons below would also hold if both sides were false.
        EXPECT_TRUE(Input::GetMouseButtonDown(button));
        EXPECT_EQ(Input::GetKeyDown(code), Input::GetMouseButtonDown(button));
        EXPECT_EQ(Input::GetKey(code), Input::GetMouseButton(button));
        input.ReleaseMouse(button);
        world.Step();
        EXPECT_TRUE(Input::GetMouseButtonUp(button));
        EXPECT_EQ(Input::GetKeyUp(code), Input::GetMouseButtonUp(button));
        EXPECT_FALSE(Input::GetKey(code));
    }
    EXPECT_FALSE(Input::GetMouseButton(-1));
    EXPECT_FALSE(Input::GetMouseButton(7));
}

TEST_F(InputTest, MousePositionIsReportedAsGiven) {
    // The x of -5 lies left of the screen and must come through without being clamped.
    input.MoveMouse(-5, 400);
    world.Step();
    EXPECT_EQ(Input::mousePosition(), Vector3(-5, 400, 0));
    EXPECT_TRUE(Input::mousePresent());
}

TEST_F(InputTest, FingerPhasesFollowItsLife) {
    Attach(InputScript()
               .At(1)
               .TouchSupport(true)
               .At(5)
               .Finger(0, TouchPhase::Began, 100, 200)
               .At(6)
               .Finger(0, TouchPhase::Moved, 110, 200)
               .At(8)
               .Finger(0, TouchPhase::Ended, 110, 200));
    StepTo(4);
    EXPECT_TRUE(Input::touchSupported());
    EXPECT_EQ(Input::touchCount(), 0);
    struct Row {
        int frame;
        TouchPhase phase;
        Vector2 position;
        Vector2 delta;
    };
    // The rows go up in frame number because StepTo can only go forwards. Frame 7 has no event, so
    // the finger becomes stationary with a delta of 0; the move at 6 gave 110 - 100 = 10.
    for (const Row& row :
         {Row{5, TouchPhase::Began, {100, 200}, {0, 0}}, Row{6, TouchPhase::Moved, {110, 200}, {10, 0}},
          Row{7, TouchPhase::Stationary, {110, 200}, {0, 0}},
          Row{8, TouchPhase::Ended, {110, 200}, {0, 0}}}) {
        StepTo(row.frame);
        ASSERT_EQ(Input::touchCount(), 1) << "frame " << row.frame;
        const Touch touch = Input::GetTouch(0);
        EXPECT_EQ(touch.fingerId, 0);
        EXPECT_EQ(touch.phase, row.phase) << "frame " << row.frame;
        EXPECT_EQ(touch.position, row.position) << "frame " << row.frame;
        EXPECT_EQ(touch.deltaPosition, row.delta) << "frame " << row.frame;
        // A touch has no earlier frame when it begins, so its time is 0, and after that one step
        // of the world. 1/64 is a power of two and exact in float, which allows comparing for
        // equality.
        EXPECT_EQ(touch.deltaTime, row.frame == 5 ? 0.0f : 1.0f / 64) << "frame " << row.frame;
    }
    StepTo(9);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_THROW(Input::GetTouch(0), IndexOutOfRangeError);
    EXPECT_THROW(Input::GetTouch(-1), IndexOutOfRangeError);
}

TEST_F(InputTest, FingerIdsAreTheSmallestFreeOnes) {
    input.Finger(7, TouchPhase::Began, 1, 1);
    input.Finger(8, TouchPhase::Began, 2, 2);
    world.Step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    input.Finger(7, TouchPhase::Ended, 1, 1);
    // The first of the two steps shows the end of finger 7 and the second drops it, which frees id
    // 0 for finger 9. Finger 8 keeps id 1.
    world.Step(2);
    input.Finger(9, TouchPhase::Began, 3, 3);
    world.Step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);  // still listed in the order they began
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).position, Vector2(3, 3));
}

TEST_F(InputTest, TapInsideOneFrameIsSplitOverTwoAndDrivesTheMouse) {
    Attach(InputScript().At(12).Finger(0, TouchPhase::Began, 40, 50).Finger(0, TouchPhase::Ended, 40, 50));
    // Both events belong to frame 12, but the end is held back to frame 13; otherwise the press
    // and the release would fall into one frame.
    StepTo(12);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(40, 50, 0));
    StepTo(13);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    StepTo(14);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::touchSupported());  // nothing declared it
}

TEST_F(InputTest, MouseFollowsTheFirstTouchOnly) {
    input.Finger(0, TouchPhase::Began, 10, 10);
    world.Step();
    input.Finger(1, TouchPhase::Began, 90, 90);
    input.Finger(0, TouchPhase::Moved, 20, 10);
    world.Step();
    EXPECT_EQ(Input::mousePosition(), Vector3(20, 10, 0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));  // the second finger presses nothing
    input.Finger(0, TouchPhase::Ended, 20, 10);
    world.Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // Finger 1 is still down but does not take over the mouse: the pointer stays at (20, 10),
    // where finger 0 ended, and button 0 stays up.
    input.Finger(1, TouchPhase::Moved, 80, 80);
    world.Step();
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(20, 10, 0));
}

TEST(InputFrameChanges, EveryChangeRaisesTheCountAndReadingDoesNot) {
    InputFrame frame;
    std::uint64_t last = InputFrame::anyChangeCount();
    // Compares with the count at the previous call and stores the new one, so each call covers
    // just the changes since the last. The count is shared by all frames, so only a rise means
    // anything here, not its value.
    const auto rose = [&last] {
        const std::uint64_t now = InputFrame::anyChangeCount();
        const bool up = now > last;
        last = now;
        return up;
    };
    frame.BeginFrame(1.0f / 64.0f);
    EXPECT_TRUE(rose()) << "a frame's start";
    frame.Apply(InputEvent::KeyEvent(KeyCode::Space, true));
    EXPECT_TRUE(rose()) << "an event";
    frame.FinishEvents();
    EXPECT_TRUE(rose()) << "a frame's end";
    EXPECT_TRUE(frame.down(KeyCode::Space));
    EXPECT_FALSE(frame.held(KeyCode::A));
    EXPECT_EQ(frame.touches().size(), 0u);
    EXPECT_FALSE(rose()) << "reads change nothing";
    frame = InputFrame();
    EXPECT_TRUE(rose()) << "a frame made and assigned over";
    EXPECT_FALSE(frame.down(KeyCode::Space));
    const InputFrame copy = frame;
    EXPECT_TRUE(rose()) << "a copy";
    // A new run starts from fresh frames, at a count never seen before.
    ResetStaticState();
    (void)Input::GetKey(KeyCode::Space);
    // If the reset set the count back, now could fall below last and this would fail.
    EXPECT_TRUE(rose());
}

}  // namespace
}  // namespace eng::test
