/*
 * Checks the translation of SDL events into the engine's input: window pixels to back-buffer
 * pixels, SDL codes to engine codes, and event sequences to what Input reports in a frame. The
 * event tests fill in SDL_Event values and give them straight to the backend with Send, so no
 * window or real device is involved. Nothing shows in Input until Pump closes the batch and steps
 * the world, so all that is sent between two pumps belongs to one frame.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/backend/SdlInputBackend.h"
#include "engine/input/Input.h"
#include "engine/input/InputFrame.h"
#include "engine/input/InputSystem.h"
#include "engine/testing/InputDriver.h"
#include "engine/testing/TestWorld.h"

namespace eng {
namespace {

// The fields are scale, the two offsets, buffer size and window size. With scale 1 and no border x
// stays as it is and y only flips, so expected positions are easy to work out: window (10, 20)
// becomes (10, 359 - 20) = (10, 339).
ScreenMapping Window640() { return ScreenMapping{1, 0, 0, 640, 360, 640, 360}; }

TEST(ScreenMapping, WindowPixelsLandOnBackBufferPixels) {
    struct Row {
        ScreenMapping mapping;
        Vector2 window;
        Vector2 buffer;
    };
    const ScreenMapping scaled{2, 0, 0, 640, 360, 1280, 720};
    // The window is the scaled picture plus a border on both sides: 2 * 640 + 2 * 40 = 1360 and 2
    // * 360 + 2 * 20 = 760. Window pixel (1319, 739) loses the offset and is halved and rounded
    // down to (639, 359), and the flip turns row 359 into 0.
    const ScreenMapping letterboxed{2, 40, 20, 640, 360, 1360, 760};
    const Row rows[] = {
        {scaled, {0, 0}, {0, 359}},        {scaled, {1279, 719}, {639, 0}},
        {scaled, {1, 1}, {0, 359}},        {scaled, {2, 2}, {1, 358}},
        {letterboxed, {40, 20}, {0, 359}}, {letterboxed, {1319, 739}, {639, 0}},
        {letterboxed, {0, 0}, {-20, 369}},  // in the border: outside the buffer, as it is
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.mapping.WindowToBuffer(row.window.x, row.window.y), row.buffer)
            << row.window.x << "," << row.window.y;
    }
}

TEST(SdlInputBackend, TranslationTables) {
    EXPECT_EQ(SdlInputBackend::KeyFromScancode(SDL_SCANCODE_A), KeyCode::A);
    EXPECT_EQ(SdlInputBackend::KeyFromScancode(SDL_SCANCODE_Z), KeyCode::Z);
    EXPECT_EQ(SdlInputBackend::KeyFromScancode(SDL_SCANCODE_0), KeyCode::Alpha0);
    EXPECT_EQ(SdlInputBackend::KeyFromScancode(SDL_SCANCODE_1), KeyCode::Alpha1);
    EXPECT_EQ(SdlInputBackend::KeyFromScancode(SDL_SCANCODE_SPACE), KeyCode::Space);
    EXPECT_EQ(SdlInputBackend::KeyFromScancode(SDL_SCANCODE_UP), KeyCode::UpArrow);
    EXPECT_EQ(SdlInputBackend::KeyFromScancode(SDL_SCANCODE_F15), KeyCode::F15);
    EXPECT_EQ(SdlInputBackend::KeyFromScancode(SDL_SCANCODE_KP_0), KeyCode::Keypad0);
    EXPECT_EQ(SdlInputBackend::KeyFromScancode(SDL_SCANCODE_KP_9), KeyCode::Keypad9);
    EXPECT_EQ(SdlInputBackend::KeyFromScancode(SDL_SCANCODE_RSHIFT), KeyCode::RightShift);
    EXPECT_FALSE(SdlInputBackend::KeyFromScancode(SDL_SCANCODE_UNKNOWN));

    // SDL counts left, middle, right, while the engine counts left, right, middle, so the two
    // cannot be converted by subtracting one. A button without a number gives -1.
    const int buttons[][2] = {{SDL_BUTTON_LEFT, 0}, {SDL_BUTTON_RIGHT, 1}, {SDL_BUTTON_MIDDLE, 2},
                              {SDL_BUTTON_X1, 3},   {SDL_BUTTON_X2, 4},    {0, -1}};
    for (const auto& b : buttons) EXPECT_EQ(SdlInputBackend::MouseButtonNumber(b[0]), b[1]) << b[0];

    const int pad[][2] = {{SDL_CONTROLLER_BUTTON_A, 0},
                          {SDL_CONTROLLER_BUTTON_B, 1},
                          {SDL_CONTROLLER_BUTTON_X, 2},
                          {SDL_CONTROLLER_BUTTON_Y, 3},
                          {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 4},
                          {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 5},
                          {SDL_CONTROLLER_BUTTON_BACK, 6},
                          {SDL_CONTROLLER_BUTTON_START, 7},
                          {SDL_CONTROLLER_BUTTON_LEFTSTICK, 8},
                          {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 9},
                          {SDL_CONTROLLER_BUTTON_DPAD_UP, 10},
                          {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 11},
                          {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 12},
                          {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 13},
                          {SDL_CONTROLLER_BUTTON_GUIDE, 14},
                          {SDL_CONTROLLER_BUTTON_INVALID, -1}};
    for (const auto& b : pad) EXPECT_EQ(SdlInputBackend::ControllerButtonNumber(b[0]), b[1]) << b[0];

    struct AxisRow {
        int sdl;
        std::int16_t raw;
        int axis;
        float value;
    };
    // The raw range is lopsided: -32768 / 32767 would be just past -1, yet both ends must give
    // exactly 1 in size. SDL's stick y grows downwards, so it changes sign (-32768 on LEFTY gives
    // +1), while the triggers keep theirs.
    for (const AxisRow& r : {AxisRow{SDL_CONTROLLER_AXIS_LEFTX, 32767, 0, 1.0f},
                             AxisRow{SDL_CONTROLLER_AXIS_LEFTX, -32768, 0, -1.0f},
                             AxisRow{SDL_CONTROLLER_AXIS_LEFTY, -32768, 1, 1.0f},  // up is positive
                             AxisRow{SDL_CONTROLLER_AXIS_RIGHTX, 0, 3, 0.0f},
                             AxisRow{SDL_CONTROLLER_AXIS_RIGHTY, 32767, 4, -1.0f},
                             AxisRow{SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, 8, 1.0f},
                             AxisRow{SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0, 9, 0.0f}}) {
        const auto axis = SdlInputBackend::ControllerAxis(r.sdl, r.raw);
        // Has to stop the test, since the lines below dereference the optional.
        ASSERT_TRUE(axis) << r.sdl;
        EXPECT_EQ(axis->first, r.axis);
        EXPECT_EQ(axis->second, r.value) << r.sdl << " " << r.raw;
    }
    EXPECT_FALSE(SdlInputBackend::ControllerAxis(SDL_CONTROLLER_AXIS_INVALID, 0));
}

// The backend as the window's consumer, read through Input on a test world.
class SdlInputBackendTest : public ::testing::Test {
protected:
    // The one axis is bound to both the space bar and the first controller's button 0, so the
    // keyboard and controller tests can read the same name.
    SdlInputBackendTest() {
        InputSystem::SetDeviceBackend(backend);
        Input::AddAxis(InputAxis::Button("Player1_Jump", "space", "joystick 1 button 0"));
    }
    void Send(const SDL_Event& event) { backend->OnSdlEvent(event); }
    // The order matters: the backend first learns that the batch is complete, then the step runs
    // the frame that reads it.
    void Pump() {
        backend->OnEventsPumped();
        world.Step();
    }
    static SDL_Event Key(Uint32 type, SDL_Scancode code, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = code;
        e.key.repeat = repeat;
        return e;
    }
    // `which` is the id of the mouse. SDL puts SDL_TOUCH_MOUSEID there when it made the event from
    // a touch.
    static SDL_Event MouseButton(Uint32 type, Uint32 which, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event ControllerDevice(Uint32 type, Sint32 which) {
        SDL_Event e{};
        e.type = type;
        e.cdevice.which = which;
        return e;
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, not in pixels.
    static SDL_Event Finger(Uint32 type, SDL_TouchID touch, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = touch;
        e.tfinger.fingerId = 1;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }

    // Must come before `input`, which is built on it, and so is also destroyed after it.
    test::TestWorld world;
    test::InputDriver input{world};
    std::shared_ptr<SdlInputBackend> backend = std::make_shared<SdlInputBackend>(Window640, false);
};

// A tap shorter than a frame must not get lost: both edges show in the same frame although the key
// is already up at its end, so the held state is false.
TEST_F(SdlInputBackendTest, KeyDownAndUpInOnePumpGiveDownAndUpInOneFrame) {
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE));
    Send(Key(SDL_KEYUP, SDL_SCANCODE_SPACE));
    Pump();
    EXPECT_TRUE(Input::GetButtonDown("Player1_Jump"));
    EXPECT_TRUE(Input::GetButtonUp("Player1_Jump"));
    EXPECT_FALSE(Input::GetButton("Player1_Jump"));

    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_A));
    Pump();
    Send(Key(SDL_KEYUP, SDL_SCANCODE_A));
    // Taken as a press, this would leave A held for good, as no further key-up follows.
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_A, 1));  // a repeat arriving late changes nothing
    Pump();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
}

// The ids 5 to 8 stand for SDL's ids; the game sees small numbers counted from 1 in order of
// connection.
TEST_F(SdlInputBackendTest, ControllersGetNumbersInConnectionOrderAndMapButtonsAndSticks) {
    Send(ControllerDevice(SDL_CONTROLLERDEVICEADDED, 5));
    SDL_Event a{};
    a.type = SDL_CONTROLLERBUTTONDOWN;
    a.cbutton.which = 5;
    a.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    Send(a);
    SDL_Event stick{};
    stick.type = SDL_CONTROLLERAXISMOTION;
    stick.caxis.which = 5;
    stick.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    // Pushed fully up, which is negative in SDL and +1 on the engine's axis 1.
    stick.caxis.value = -32768;
    Send(stick);
    Pump();
    EXPECT_TRUE(Input::IsControllerConnected(1));
    EXPECT_TRUE(Input::GetKeyDown("joystick 1 button 0"));
    EXPECT_TRUE(Input::GetButtonDown("Player1_Jump"));
    EXPECT_EQ(InputSystem::frame().controllerAxis(1, 1), 1.0f);

    // Id 5 holds number 1, so 6 gets 2 and 7 gets 3, and the second report of 7 takes no new
    // number. Removing 5 frees number 1, the lowest free one when 8 arrives, all within one pump.
    Send(ControllerDevice(SDL_CONTROLLERDEVICEADDED, 6));
    Send(ControllerDevice(SDL_CONTROLLERDEVICEADDED, 7));
    Send(ControllerDevice(SDL_CONTROLLERDEVICEADDED, 7));  // told twice: still one controller
    Send(ControllerDevice(SDL_CONTROLLERDEVICEREMOVED, 5));
    Send(ControllerDevice(SDL_CONTROLLERDEVICEADDED, 8));
    Pump();
    EXPECT_EQ(backend->ControllerNumber(8), 1);  // the freed number is reused
    EXPECT_EQ(backend->ControllerNumber(6), 2);
    EXPECT_EQ(backend->ControllerNumber(7), 3);
    EXPECT_TRUE(Input::GetKeyUp("joystick 1 button 0"));  // removal released it
    // Controller 8 now answers as number 1 but has sent no stick event, so the deflection left by
    // controller 5 must not carry over to it.
    EXPECT_EQ(InputSystem::frame().controllerAxis(1, 1), 0.0f);
}

TEST_F(SdlInputBackendTest, FingersAndMouseMapToBackBufferPixels) {
    // Half of 640x360 is window pixel (320, 180), and flipping the row gives 359 - 180 = 179.
    Send(Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f));
    Pump();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(320, 179));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));  // the first touch drives the mouse
    Send(Finger(SDL_FINGERUP, 3, 0.5f, 0.5f));
    Pump();
    // A finished touch stays readable for the frame in which it ended, so a game can react to the
    // lift.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 10;
    motion.motion.y = 20;
    Send(motion);
    Pump();
    EXPECT_EQ(Input::mousePosition(), Vector3(10, 339, 0));
}

// SDL can report one physical action twice, as a mouse event made from a touch or a touch made
// from the mouse, and marks the copy with a special id. Accepting both would double the input.
TEST_F(SdlInputBackendTest, EventsSdlSynthesisedFromTheOtherDeviceAreIgnored) {
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 5, 5));
    Send(Finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0.1f, 0.1f));
    Pump();
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::touchCount(), 0);
    // The same click with an ordinary mouse id gets through, which shows that the id decides and
    // not the kind of event.
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 0, 5, 5));
    Pump();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

// No key-up is sent in either half. The system stops sending keys to a window without focus, so
// the backend has to release held keys by itself or they would stay down.
TEST_F(SdlInputBackendTest, FocusLossReleasesAHeldKeyInThatFrame) {
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_D));
    Pump();
    ASSERT_TRUE(Input::GetKey(KeyCode::D));
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Send(focus);
    Pump();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::D));
    EXPECT_FALSE(Input::GetKey(KeyCode::D));

    // The focus report the window makes to the engine has the same effect.
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_D));
    Pump();
    // Goes straight to the engine without an SDL event, so here the release cannot come from
    // OnSdlEvent.
    world.engine().ReportFocus(false);
    Pump();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::D));
}

// Owns the backend alone, without an InputSystem sharing it, so that reset() really destroys it in
// the middle of the test.
TEST(SdlInputBackendDevices, ControllerSubsystemStartsAndStopsWithTheBackend) {
    auto backend = std::make_unique<SdlInputBackend>(Window640);
    // The subsystem may be unable to start on some machines; the test then has nothing to observe
    // and is skipped instead of failing.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) GTEST_SKIP() << "no controller subsystem here";
    EXPECT_EQ(backend->controller(1), nullptr);
    backend.reset();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
}

}  // namespace
}  // namespace eng
