/*
 * Checks when buttons, keys and touches count as pressed, held and released, frame by frame. Input
 * comes from scripts attached to the world or from simulated devices, and each test steps to a
 * frame before reading the state. Down and up belong to the frame of the change, while held lasts
 * in between. Further tests cover unknown names, loss of focus, a scripted quit and repeated key
 * events.
 */
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Time.h"
#include "engine/input/InputFrame.h"
#include "tests/engine/input/InputFixture.h"

namespace eng::test {
namespace {

using Presses = std::tuple<bool, bool, bool>;  // down, held, up

Presses Jump() {
    return {Input::GetButtonDown("Player1_Jump"), Input::GetButton("Player1_Jump"),
            Input::GetButtonUp("Player1_Jump")};
}

// Reads the jump button in every kind of callback of a frame.
class JumpProbe : public MonoBehaviour {
    ENG_COMPONENT(JumpProbe, MonoBehaviour)
public:
    struct Reading {
        int frame;
        const char* where;
        Presses state;
    };
    // Collects readings across frames, so the test can step first and judge them afterwards.
    std::vector<Reading> readings;

protected:
    void FixedUpdate() override { readings.push_back({Time::frameCount(), "fixed", Jump()}); }
    void Update() override { readings.push_back({Time::frameCount(), "update", Jump()}); }
    void LateUpdate() override { readings.push_back({Time::frameCount(), "late", Jump()}); }
};

TEST_F(InputTest, ScriptedButtonIsDownHeldAndUpInTheRightFramesInEveryCallback) {
    // Ties the fixed step to frames so that FixedUpdate runs once in each. The count of 45 at the
    // end depends on it.
    world.LockPhysicsToFrames(true);
    Ref<JumpProbe> probe =
        world.Spawn("probe", [](GameObject& go) { go.AddComponent<JumpProbe>(); })->GetComponent<JumpProbe>();
    // Must be read before stepping: frames are counted from here so that they match the script's
    // own numbering, which starts at 1.
    const int firstFrame = Time::frameCount() + 1;  // script frame 1
    Attach(InputScript().At(10).Down("space").At(13).Up("space"));
    StepTo(15);

    for (const JumpProbe::Reading& r : probe->readings) {
        const int f = r.frame - firstFrame + 1;
        // Down at 10 and Up at 13 mean held in frames 10, 11 and 12. In frame 13 the button
        // reports up and is no longer held.
        const Presses expected{f == 10, f >= 10 && f <= 12, f == 13};
        EXPECT_EQ(r.state, expected) << "script frame " << f << " in " << r.where;
    }
    EXPECT_EQ(probe->readings.size(), 45u);  // three callbacks in each of the 15 frames
}

TEST_F(InputTest, TapAndHoldGiveTheirDownsAndUps) {
    Attach(InputScript().At(20).Tap("space").At(30).Hold("space", 5));
    StepTo(20);
    // A tap goes down and up within one frame, so both edges are seen though the button does not
    // count as held.
    EXPECT_EQ(Jump(), Presses(true, false, true));
    StepTo(21);
    EXPECT_EQ(Jump(), Presses(false, false, false));
    // Holding for 5 frames from 30 covers 30 to 34, and the release falls in frame 35.
    for (int f = 30; f <= 34; ++f) {
        StepTo(f);
        EXPECT_EQ(Jump(), Presses(f == 30, true, false)) << "frame " << f;
    }
    StepTo(35);
    EXPECT_EQ(Jump(), Presses(false, false, true));
}

TEST_F(InputTest, ReleaseAndPressInOneFrameKeepTheButtonHeld) {
    Attach(InputScript().At(1).Down("space").At(3).Up("space").Down("space"));
    StepTo(3);
    // Both edges are reported, and held follows the last event, the press.
    EXPECT_EQ(Jump(), Presses(true, true, true));
    StepTo(4);
    EXPECT_EQ(Jump(), Presses(false, true, false));
}

TEST_F(InputTest, AlternateControlOnAnyControllerPressesTheSameButton) {
    input.ConnectPad(1);
    // Button 0 of controller 1. It triggers the jump as the space key does, and it can also be
    // read by its own key names.
    input.PadButton(1, 0, true);
    world.Step();
    EXPECT_EQ(Jump(), Presses(true, true, false));
    EXPECT_TRUE(Input::GetKey(KeyCode::JoystickButton0));  // any controller
    EXPECT_TRUE(Input::GetKey("joystick 1 button 0"));
    EXPECT_FALSE(Input::GetKey("joystick 2 button 0"));
    input.DisconnectPad(1);  // a controller going away lets go of its buttons
    world.Step();
    EXPECT_EQ(Jump(), Presses(false, false, true));
}

TEST_F(InputTest, UnknownNamesReadNothingAndWarnOncePerName) {
    // The loop repeats the calls over three frames, yet each name may warn just once. Button and
    // axis lookups of "Player2_Jump" share that one warning.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Input::GetButton("Player2_Jump"));
        EXPECT_FALSE(Input::GetButtonDown("Player2_Jump"));
        EXPECT_EQ(Input::GetAxis("Player2_Jump"), 0.0f);
        EXPECT_FALSE(Input::GetKey("spase"));
        world.Step();
    }
    EXPECT_FALSE(Input::GetButton("player1_jump"));  // names are case-sensitive
    EXPECT_EQ(world.log().Count(LogType::Warning, "Player2_Jump"), 1);
    EXPECT_EQ(world.log().Count(LogType::Warning, "player1_jump"), 1);
    EXPECT_EQ(world.log().Count(LogType::Warning, "spase"), 1);
}

TEST(InputFrame, KeyRepeatAddsNoSecondDown) {
    InputFrame frame;
    // Works on InputFrame directly, in the order it needs: begin the frame, apply events, finish.
    // Down marks a change from released to held, so a press of a key already held adds none.
    frame.BeginFrame(1.0f / 64);
    frame.Apply(InputEvent::KeyEvent(KeyCode::Space, true));
    frame.FinishEvents();
    frame.BeginFrame(1.0f / 64);
    frame.Apply(InputEvent::KeyEvent(KeyCode::Space, true));  // what a repeat would look like
    frame.FinishEvents();
    EXPECT_FALSE(frame.down(KeyCode::Space));
    EXPECT_TRUE(frame.held(KeyCode::Space));
}

TEST_F(InputTest, FocusLossReleasesEveryHeldControlInThatFrame) {
    input.Press("a");
    input.PressMouse(1);
    input.ConnectPad(2);
    input.PadButton(2, 7, true);
    input.Finger(0, TouchPhase::Began, 5, 5);
    world.Step(2);
    // No release events are sent here. The loss of focus itself has to produce the up edges for
    // key, mouse and controller.
    input.LoseFocus();
    world.Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_TRUE(Input::GetKeyUp("joystick 2 button 7"));
    EXPECT_TRUE(Input::GetKeyUp("joystick button 7"));
    EXPECT_FALSE(Input::anyKey());
    // The touch stays for one frame as Canceled, so code following the finger can see it end, and
    // is gone in the next.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    world.Step();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::A));
}

TEST_F(InputTest, QuitLineAsksTheApplicationToQuitAtThatFrame) {
    Attach(InputScript().At(3).Quit());
    // Stepping to the frame before shows that the quit is not acted on when the script is
    // attached.
    StepTo(2);
    EXPECT_FALSE(world.engine().hasQuit());
    StepTo(3);
    EXPECT_TRUE(world.engine().hasQuit());
}

}  // namespace
}  // namespace eng::test
