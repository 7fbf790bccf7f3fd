/*
 * Checks two stateless helpers with tables of input and expected result. CheckAxisAsButton turns
 * an axis value and the previous button state into the next state, and LayerInMask tests one bit
 * of a layer mask.
 */
#include <gtest/gtest.h>

#include <climits>

#include "character/ButtonStates.h"
#include "engine/input/Input.h"
#include "engine/input/InputAxis.h"
#include "engine/input/InputAxisTable.h"
#include "engine/testing/TestWorld.h"
#include "flow/input/InputHelpers.h"
#include "flow/input/LayerMaskHelpers.h"
#include "foundation/ExtensionHelpers.h"

namespace {

using character::ButtonStates;
using flow::InputHelpers;

constexpr ButtonStates Off = ButtonStates::Off;
constexpr ButtonStates Down = ButtonStates::ButtonDown;
constexpr ButtonStates Pressed = ButtonStates::ButtonPressed;
constexpr ButtonStates Up = ButtonStates::ButtonUp;

// Below, a pressed axis turns Off into ButtonDown and the other three states into ButtonPressed. A
// released axis turns ButtonPressed into ButtonUp and the others into Off, so a ButtonDown
// released at once never passes through ButtonUp.
TEST(InputHelpers, CheckAxisAsButtonPressesAtTheThresholdInclusive) {
    eng::test::TestWorld world;
    // The axis has to exist under this name before the loop can override its value.
    eng::Input::AddAxis(eng::InputAxis::Controller("Axis", 0));
    struct Row {
        float value;
        float threshold;
        bool negative;
        ButtonStates current;
        ButtonStates expected;
    };
    const Row rows[] = {
        // Positive form: pressed at v >= threshold.
        {0.4f, 0.4f, false, Off, Down},
        {0.4f, 0.4f, false, Down, Pressed},
        {0.4f, 0.4f, false, Up, Pressed},
        {0.4f, 0.4f, false, Pressed, Pressed},
        {0.39f, 0.4f, false, Pressed, Up},
        {0.39f, 0.4f, false, Down, Off},
        {0.39f, 0.4f, false, Up, Off},
        {-1.0f, 0.4f, false, Off, Off},
        // Negative form: pressed at v <= threshold.
        {-0.4f, -0.4f, true, Off, Down},
        {-1.0f, -0.4f, true, Pressed, Pressed},
        {-0.39f, -0.4f, true, Pressed, Up},
        {1.0f, -0.4f, true, Off, Off},
    };
    for (const Row& row : rows) {
        // The override is read back straight away; no step is needed between rows.
        eng::Input::axes().SetOverride("Axis", row.value);
        EXPECT_EQ(InputHelpers::CheckAxisAsButton("Axis", row.current, row.threshold, row.negative),
                  row.expected)
            << "value " << row.value << ", negative " << row.negative << ", from "
            << static_cast<int>(row.current);
    }
}

// The layer is taken modulo 32, the sign bit is a layer like any other, and the answer is the
// foundation helper's.
TEST(LayerMaskHelpers, LayerInMaskTestsTheLayerBit) {
    struct Row {
        int layer;
        int mask;
        bool expected;
    };
    // Layer 37 is 32 + 5 and so tests bit 5. Layer -1 wraps to 31, the one bit set in INT_MIN, and
    // a mask of -1 contains every layer.
    const Row rows[] = {
        {0, 1, true},  {5, 1 << 5, true},  {4, 1 << 5, false},  {31, INT_MIN, true}, {30, INT_MIN, false},
        {32, 1, true}, {37, 1 << 5, true}, {-1, INT_MIN, true}, {3, 0, false},       {3, -1, true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(flow::LayerMaskHelpers::LayerInMask(row.layer, row.mask), row.expected)
            << "layer " << row.layer << ", mask " << row.mask;
        EXPECT_EQ(flow::LayerMaskHelpers::LayerInMask(row.layer, row.mask),
                  foundation::ExtensionHelpers::LayerInLayerMask(row.layer, row.mask));
    }
}

}  // namespace
