/*
 * Checks an InputButton by itself, without a world or a manager: how it builds its id, which
 * callback each trigger runs, and that construction fails when a callback is missing.
 */
#include <gtest/gtest.h>

#include <string>

#include "character/ButtonStates.h"
#include "engine/core/Errors.h"
#include "flow/input/InputButton.h"

namespace {

using character::ButtonStates;
using flow::InputButton;

TEST(InputButton, ComposesItsIdAndCallsEachCallback) {
    std::string calls;
    InputButton button(
        "Player2", "Dash", [&] { calls += "d"; }, [&] { calls += "p"; }, [&] { calls += "u"; });
    EXPECT_EQ(button.ButtonID(), "Player2_Dash");
    EXPECT_EQ(button.State().CurrentState(), ButtonStates::Off);
    // Triggered in a different order from the constructor's down, pressed, up, so two swapped
    // callbacks would change the string.
    button.TriggerButtonPressed();
    button.TriggerButtonUp();
    button.TriggerButtonDown();
    EXPECT_EQ(calls, "pud");
    // The triggers only call back; the state is the callbacks' business.
    EXPECT_EQ(button.State().CurrentState(), ButtonStates::Off);
}

TEST(InputButton, EveryCallbackIsRequired) {
    // A default-constructed callback is empty; it takes each of the three positions in turn.
    const InputButton::Callback none;
    const InputButton::Callback some = [] {};
    EXPECT_THROW(InputButton("Player1", "Jump", none, some, some), eng::ArgumentNullError);
    EXPECT_THROW(InputButton("Player1", "Jump", some, none, some), eng::ArgumentNullError);
    EXPECT_THROW(InputButton("Player1", "Jump", some, some, none), eng::ArgumentNullError);
}

}  // namespace
