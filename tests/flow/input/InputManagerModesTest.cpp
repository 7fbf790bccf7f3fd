/*
 * Checks how the input manager chooses between touch and desktop operation, and which source then
 * feeds its axes and buttons. A table of platform, detection and forced-mode settings drives one
 * parameterised test, which compares the calls recorded by the on-screen controls with the
 * resulting IsMobile flag. Further tests read key axes on desktop and drive the axes and buttons
 * through public methods. Mode settings go in through the SpawnManager callback, because the
 * manager starts in the first world step and decides its mode there.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Application.h"
#include "engine/input/InputScript.h"
#include "tests/flow/input/InputManagerFixture.h"

namespace flowinputtest {
namespace {

using eng::Ref;
using eng::Vector2;
using flow::InputForcedModes;
using flow::InputManager;
using flow::MovementControls;
using Call = RecordingControlsDisplay::Call;

constexpr MovementControls Joystick = MovementControls::Joystick;
constexpr MovementControls Arrows = MovementControls::Arrows;

// The calls list is the complete expected sequence, so an extra, missing or reordered call fails
// the row. The name becomes part of the GoogleTest name, so it must be unique here and hold only
// letters, digits or underscores.
struct ModeRow {
    const char* name;
    bool touchFirst;
    bool autoDetection;
    InputForcedModes forced;
    std::vector<Call> calls;
    bool mobile;
};

class InputManagerModes : public InputManagerTest, public ::testing::WithParamInterface<ModeRow> {};

// The arrows control is chosen so that every "show" call visibly carries the manager's choice.
TEST_P(InputManagerModes, DetectionTellsTheDisplayAndSetsIsMobile) {
    const ModeRow& row = GetParam();
    // Set in both directions and before the step, so a row does not depend on the platform chosen
    // by the row before it.
    eng::Application::SetMobilePlatform(row.touchFirst);
    Ref<eng::GameObject> ui =
        world.Spawn("UI", [](eng::GameObject& go) { go.AddComponent<RecordingControlsDisplay>(); });
    Ref<InputManager> manager = SpawnManager([&](InputManager& m) {
        m.AutoMobileDetection = row.autoDetection;
        m.ForcedMode = row.forced;
        m.MovementControl = Arrows;
    });
    world.Step();
    EXPECT_EQ(ui->GetComponent<RecordingControlsDisplay>()->calls, row.calls);
    EXPECT_EQ(manager->IsMobile, row.mobile);
}

// Each row starts with a hide call, and hide calls carry Joystick although the manager is set to
// Arrows. In TouchFirstForcedDesktop detection first shows the controls and the forced mode then
// hides them, which gives three calls and IsMobile false.
INSTANTIATE_TEST_SUITE_P(
    Platforms, InputManagerModes,
    ::testing::Values(
        ModeRow{"TouchFirstDefaults",
                true,
                true,
                InputForcedModes::None,
                {{false, Joystick}, {true, Arrows}},
                true},
        ModeRow{"TouchFirstForcedDesktop",
                true,
                true,
                InputForcedModes::Desktop,
                {{false, Joystick}, {true, Arrows}, {false, Joystick}},
                false},
        ModeRow{"TouchFirstForcedMobileNoAuto",
                true,
                false,
                InputForcedModes::Mobile,
                {{false, Joystick}, {true, Arrows}},
                true},
        ModeRow{"TouchFirstNoAuto", true, false, InputForcedModes::None, {{false, Joystick}}, false},
        // A desktop build stays on keyboard and controllers unless mobile is forced.
        ModeRow{"DesktopDefaults", false, true, InputForcedModes::None, {{false, Joystick}}, false},
        ModeRow{"DesktopForcedMobile",
                false,
                true,
                InputForcedModes::Mobile,
                {{false, Joystick}, {true, Arrows}},
                true}),
    [](const ::testing::TestParamInfo<ModeRow>& info) { return info.param.name; });

TEST_F(InputManagerTest, WithoutADisplayTheModeIsStillDecided) {
    eng::Application::SetMobilePlatform(true);
    Ref<InputManager> manager = SpawnManager();
    world.Step();
    EXPECT_TRUE(manager->IsMobile);
}

TEST_F(InputManagerTest, DesktopReadsTheMovementAxesSmoothedOrRaw) {
    Ref<InputManager> smooth = SpawnManager();
    world.Step();
    // The key checks below only mean something in desktop mode, so the test stops here if mobile
    // was chosen.
    ASSERT_FALSE(smooth->IsMobile);
    input.Press("right");
    input.Press("w");
    world.Step();
    // Key axes move 3 units per second toward the keys: 3/64 after one frame.
    EXPECT_EQ(smooth->PrimaryMovement(), Vector2(3.0f / 64.0f, 3.0f / 64.0f));

    // The keys are still held. Smoothed axes would reach 6/64 in this second frame, while the raw
    // ones jump straight to 1.
    smooth->SmoothMovement = false;
    world.Step();
    EXPECT_EQ(smooth->PrimaryMovement(), Vector2(1.0f, 1.0f));

    // Smoothing is still off, so a single frame gives full values: l moves the secondary axis
    // right and k moves it down.
    input.Press("l");
    input.Press("k");
    world.Step();
    EXPECT_EQ(smooth->SecondaryMovement(), Vector2(1.0f, -1.0f));
}

// Mobile mode samples nothing: only the public methods move the axes and buttons.
TEST_F(InputManagerTest, MobileModeIsDrivenOnlyByThePublicMethods) {
    Ref<InputManager> manager =
        SpawnManager([](InputManager& m) { m.ForcedMode = InputForcedModes::Mobile; });
    world.Step();
    ASSERT_TRUE(manager->IsMobile);
    // Two keys and a scripted axis are active together, so sampling any of them would disturb the
    // values expected below.
    input.Press("right");
    input.Press("space");
    input.SetAxis("Player1_ShootAxis", 1.0f);
    world.Step(2);
    EXPECT_EQ(manager->PrimaryMovement(), Vector2(0.0f, 0.0f));
    EXPECT_EQ(manager->JumpButtonState(), ButtonStates::Off);
    EXPECT_EQ(manager->ShootAxis(), ButtonStates::Off);

    // No frame passes between these calls and the check, so the state has to change at once, and a
    // repeated Pressed call has to leave it at ButtonPressed.
    manager->JumpButtonDown();
    manager->JumpButtonPressed();
    manager->JumpButtonPressed();
    EXPECT_EQ(manager->JumpButtonState(), ButtonStates::ButtonPressed);
    // The release is checked after one more frame. The space key is still held in the driver, yet
    // the button must end at Off.
    manager->JumpButtonUp();
    world.Step();
    EXPECT_EQ(manager->JumpButtonState(), ButtonStates::Off);
}

// The six setters act only in mobile mode with detection on.
TEST_F(InputManagerTest, MovementSettersActOnlyInMobileModeWithDetection) {
    struct Row {
        bool mobile;
        bool detection;
        bool applies;
    };
    // The full truth table of the two flags: a value gets through only when both are true.
    const Row rows[] = {
        {true, true, true}, {false, true, false}, {true, false, false}, {false, false, false}};
    // This one step starts the manager. The loop never steps the world, so only the setters can
    // change the axes there.
    Ref<InputManager> manager = SpawnManager([](InputManager& m) { m.InputDetectionActive = false; });
    world.Step();
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "mobile " << row.mobile << ", detection " << row.detection);
        // Both flags go on first because the setters would otherwise ignore the reset, and the
        // (-0.25, 0.5) left by the first row would still be there in the second.
        manager->IsMobile = true;
        manager->InputDetectionActive = true;
        manager->SetMovement(Vector2(0.0f, 0.0f));
        manager->SetSecondaryMovement(Vector2(0.0f, 0.0f));
        manager->IsMobile = row.mobile;
        manager->InputDetectionActive = row.detection;

        manager->SetMovement(Vector2(1.0f, 0.0f));
        manager->SetSecondaryMovement(Vector2(0.0f, -1.0f));
        EXPECT_EQ(manager->PrimaryMovement(), row.applies ? Vector2(1.0f, 0.0f) : Vector2(0.0f, 0.0f));
        EXPECT_EQ(manager->SecondaryMovement(), row.applies ? Vector2(0.0f, -1.0f) : Vector2(0.0f, 0.0f));
        // Each setter must leave the other component alone. The primary axis goes from (1, 0) to
        // (1, 0.5) to (-0.25, 0.5), and the secondary one is set horizontal first, so a setter
        // that cleared its partner would show in one of the two.
        manager->SetVerticalMovement(0.5f);
        manager->SetHorizontalMovement(-0.25f);
        manager->SetSecondaryHorizontalMovement(0.75f);
        manager->SetSecondaryVerticalMovement(-0.5f);
        EXPECT_EQ(manager->PrimaryMovement(), row.applies ? Vector2(-0.25f, 0.5f) : Vector2(0.0f, 0.0f));
        EXPECT_EQ(manager->SecondaryMovement(), row.applies ? Vector2(0.75f, -0.5f) : Vector2(0.0f, 0.0f));
    }
}

}  // namespace
}  // namespace flowinputtest
