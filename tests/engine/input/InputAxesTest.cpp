/*
 * Drives simulated keys, sticks, mouse and scripts through whole frames and checks the smoothed
 * and raw values of input axes. Each test changes the devices first and then steps the world,
 * because new input is read during a step. Expected values are worked out from a fixed gain per
 * frame. The final test needs no world and checks what the axis table refuses.
 */
#include "engine/core/Errors.h"
#include "tests/engine/input/InputFixture.h"

namespace eng::test {
namespace {

// This is 0.046875, which binary floating point holds exactly.
constexpr float kStep = 3.0f / 64.0f;  // sensitivity and gravity 3 at 1/64 s

float Horizontal() { return Input::GetAxis("Player1_Horizontal"); }
float HorizontalRaw() { return Input::GetAxisRaw("Player1_Horizontal"); }

// The parameter is the time scale. At 0 scaled time stands still, yet the axis must ramp just as
// it does at 1.
class InputAxesTest : public InputTest, public ::testing::WithParamInterface<float> {};

TEST_P(InputAxesTest, HeldKeyRampsOnUnscaledTimeAndGravityBringsItBack) {
    world.SetTimeScale(GetParam());
    input.Press("right");
    // 21 steps reach 21 x 0.046875 = 0.984375. A 22nd would give 1.03125, so from there the value
    // is held at 1.
    for (int k = 1; k <= 21; ++k) {
        world.Step();
        EXPECT_FLOAT_EQ(Horizontal(), kStep * static_cast<float>(k)) << "frame " << k;
        EXPECT_EQ(HorizontalRaw(), 1.0f);
    }
    EXPECT_EQ(Horizontal(), 0.984375f);
    world.Step(3);
    EXPECT_EQ(Horizontal(), 1.0f);

    input.Release("right");
    for (int k = 1; k <= 21; ++k) {
        world.Step();
        EXPECT_FLOAT_EQ(Horizontal(), 1.0f - kStep * static_cast<float>(k)) << "frame " << k;
        EXPECT_EQ(HorizontalRaw(), 0.0f);
    }
    // 0.015625 is left, less than one step, so the axis must stop at 0 and not cross it.
    world.Step();
    EXPECT_EQ(Horizontal(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, InputAxesTest, ::testing::Values(1.0f, 0.0f));

TEST_F(InputTest, OppositeKeySnapsToZeroFirstAndBothKeysCancel) {
    input.Press("right");
    world.Step(10);
    ASSERT_GT(Horizontal(), 0.0f);
    input.Press("left");
    world.Step();
    EXPECT_EQ(HorizontalRaw(), 0.0f);                   // both held
    // 0.46875 after ten frames falls to 0.421875. With both keys held the raw value is 0, but the
    // smoothed one does not jump.
    EXPECT_FLOAT_EQ(Horizontal(), 10 * kStep - kStep);  // no target: gravity pulls it back
    input.Release("right");
    world.Step();
    EXPECT_EQ(HorizontalRaw(), -1.0f);
    EXPECT_FLOAT_EQ(Horizontal(), -kStep);  // snapped to 0, then one step toward -1
}

TEST_F(InputTest, InvertedKeyAxisNegatesSmoothedAndRaw) {
    InputAxis inverted = InputAxis::Keys("Inverted", "down", "up");
    inverted.invert = true;
    Input::AddAxis(inverted);
    input.Press("up");
    world.Step(2);
    EXPECT_FLOAT_EQ(Input::GetAxis("Inverted"), -2 * kStep);
    EXPECT_EQ(Input::GetAxisRaw("Inverted"), -1.0f);
}

TEST_F(InputTest, ControllerStickHonoursTheDeadZoneAndTheLargerEntryWins) {
    Input::AddAxis(InputAxis::Controller("Player1_Horizontal", 0, 1));
    input.ConnectPad(1);
    struct Row {
        float stick;
        float expected;
    };
    // 0.15 lies inside the dead zone in both directions. 0.75 arrives unchanged, so values outside
    // the zone are not rescaled.
    for (const Row row : {Row{0.15f, 0.0f}, Row{-0.15f, 0.0f}, Row{0.75f, 0.75f}, Row{-1.0f, -1.0f}}) {
        input.PadAxis(1, 0, row.stick);
        world.Step();
        EXPECT_EQ(Input::GetAxis("Player1_Horizontal"), row.expected) << row.stick;
        EXPECT_EQ(Input::GetAxisRaw("Player1_Horizontal"), row.expected) << row.stick;
    }
    // Keys ramp slowly; the stick at 0.75 outweighs the key entry until it passes 0.75.
    input.PadAxis(1, 0, 0.75f);
    input.Press("left");
    // Three frames bring the key entry to -0.140625, smaller in size than the stick's 0.75. After
    // 23 frames it has reached -1 and wins.
    world.Step(3);
    EXPECT_EQ(Input::GetAxis("Player1_Horizontal"), 0.75f);
    EXPECT_EQ(Input::GetAxisRaw("Player1_Horizontal"), -1.0f);  // raw: the key's -1 is larger
    world.Step(20);
    EXPECT_EQ(Input::GetAxis("Player1_Horizontal"), -1.0f);
}

TEST_F(InputTest, MouseAxesScaleMovementAndWheel) {
    Input::AddAxis(InputAxis::Mouse("Mouse X", 0));
    Input::AddAxis(InputAxis::Mouse("Mouse Y", 1));
    Input::AddAxis(InputAxis::Mouse("Mouse ScrollWheel", 2));
    // Puts the pointer at a known place first, so the next move measures 30 across and -20 down
    // the scale.
    input.MoveMouse(100, 100);
    world.Step();
    input.MoveMouse(130, 80);
    input.Wheel(1);
    world.Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);  // 30 px x 0.1, not clamped
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -2.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.1f);
    EXPECT_EQ(Input::mouseScrollDelta().y, 1.0f);
    // Without new events, movement and wheel fall back to 0, since they belong to a single frame.
    world.Step();
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(Input::mouseScrollDelta().y, 0.0f);
}

TEST_F(InputTest, ScriptedAxisHoldsTheValueUntilHandedBack) {
    input.Press("right");
    Attach(
        InputScript().At(2).Axis("Player1_Horizontal", -0.5f).At(4).Axis("Player1_Horizontal", std::nullopt));
    StepTo(3);
    EXPECT_EQ(Horizontal(), -0.5f);
    EXPECT_EQ(HorizontalRaw(), -0.5f);
    StepTo(4);
    EXPECT_EQ(HorizontalRaw(), 1.0f);  // the key again
    // The key entry kept ramping while the script hid it, so handing back gives four frames'
    // worth, 0.1875, not a fresh start.
    EXPECT_FLOAT_EQ(Horizontal(), 4 * kStep);
}

TEST(InputAxisTable, UnknownKeyNameOrAxisNumberIsRefusedWhenTheTableIsBuilt) {
    // The misspelt key names are the point of these rows and must stay wrong. A refused entry must
    // leave nothing behind, which the checks at the end confirm.
    InputAxisTable table;
    EXPECT_THROW(table.Add(InputAxis::Button("Jump", "spase")), ArgumentError);
    EXPECT_THROW(table.Add(InputAxis::Keys("Move", "left", "rigth")), ArgumentError);
    EXPECT_THROW(table.Add(InputAxis::Controller("Stick", 20, 1)), ArgumentError);
    EXPECT_THROW(table.Add(InputAxis::Controller("Stick", 0, 9)), ArgumentError);
    EXPECT_THROW(table.Add(InputAxis::Mouse("Wheel", 3)), ArgumentError);
    EXPECT_FALSE(table.Has("Jump"));
    EXPECT_FALSE(table.Has("Move"));
    EXPECT_TRUE(table.entries().empty());
}

}  // namespace
}  // namespace eng::test
