/*
 * Checks that the registered input axes and the names an InputManager composes from its PlayerID
 * agree, and that devices reach the right player. One test compares names against the axis table;
 * the others press simulated keys and pads, step the world and read the outcome from Input or from
 * a manager. A device change is read only after a step, so each check follows one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputAxisTable.h"
#include "engine/testing/InputDriver.h"
#include "engine/testing/TestWorld.h"
#include "flow/input/InputBindings.h"
#include "flow/input/InputManager.h"
#include "tests/flow/input/InputManagerFixture.h"

namespace flowinputtest {
namespace {

using eng::Input;
using eng::Ref;
using flow::InputBindings;
using flow::InputManager;

// Joined to the player id with an underscore, as in "Player1_Jump". The axis suffixes below carry
// their own underscore.
const char* const kButtonNames[] = {
    "Jump",  "Swim",           "Glide",  "Interact", "Jetpack",         "Fly",         "Run", "Dash",
    "Shoot", "SecondaryShoot", "Reload", "Pause",    "SwitchCharacter", "SwitchWeapon"};
const char* const kAxisSuffixes[] = {"_Horizontal",        "_Vertical",  "_SecondaryHorizontal",
                                     "_SecondaryVertical", "_ShootAxis", "_SecondaryShootAxis"};

// Every name a manager of players 1-4 composes is registered, and the manager's own buttons use them.
TEST_F(InputManagerTest, EveryComposedNameIsRegisteredForFourPlayers) {
    const eng::InputAxisTable& table = Input::axes();
    for (int player = 1; player <= InputBindings::PlayerCount; ++player) {
        const std::string id = InputBindings::PlayerID(player);
        for (const char* button : kButtonNames) EXPECT_TRUE(table.Has(id + "_" + button)) << id << button;
        for (const char* axis : kAxisSuffixes) EXPECT_TRUE(table.Has(id + axis)) << id << axis;
    }
    // The upper bound: players beyond PlayerCount have no bindings.
    EXPECT_FALSE(table.Has("Player5_Jump"));

    // The loop above uses this test's own list of names. Asking a real manager for its ids catches
    // a button whose name is missing from that list or spelled differently.
    Ref<InputManager> manager = SpawnManager([](InputManager& m) { m.PlayerID = "Player4"; });
    world.Step();
    for (const auto& button : manager->ButtonList())
        EXPECT_TRUE(table.Has(button->ButtonID())) << button->ButtonID();
}

// The keyboard plays the first player only; controller n plays player n only.
TEST_F(InputManagerTest, KeyboardDrivesPlayerOneAndControllerNDrivesPlayerN) {
    for (int pad = 1; pad <= InputBindings::PlayerCount; ++pad) input.ConnectPad(pad);
    world.Step();

    // Reads the jump button of the four players in order, so one comparison shows both who hears a
    // device and who doesn't.
    auto jumpHeld = [] {
        std::vector<bool> held;
        for (int player = 1; player <= InputBindings::PlayerCount; ++player) {
            held.push_back(Input::GetButton(InputBindings::PlayerID(player) + "_Jump"));
        }
        return held;
    };
    input.Press("space");
    world.Step();
    EXPECT_EQ(jumpHeld(), (std::vector<bool>{true, false, false, false}));
    // Space is let go before the pads are tried, so player 1's press in the first pass has to come
    // from pad 1.
    input.Release("space");

    for (int pad = 1; pad <= InputBindings::PlayerCount; ++pad) {
        SCOPED_TRACE(pad);
        input.PadButton(pad, 0, true);
        world.Step();
        std::vector<bool> expected(InputBindings::PlayerCount, false);
        // Pads count from 1 and the vector from 0: pad 3 sets index 2.
        expected[static_cast<std::size_t>(pad - 1)] = true;
        EXPECT_EQ(jumpHeld(), expected);
        // Takes effect with the next pass's step. If it were left out, the earlier pads would
        // still show as held there.
        input.PadButton(pad, 0, false);
    }
}

// Sticks give the movement axes, the right trigger the shoot axis, and the left trigger the secondary
// shoot axis toward -1, where the manager's negative test presses it.
TEST_F(InputManagerTest, ControllerAxesReachTheManagerOfTheirPlayer) {
    input.ConnectPad(2);
    // The id is set during spawning because the manager composes its names from it when it starts.
    Ref<InputManager> manager = SpawnManager([](InputManager& m) { m.PlayerID = "Player2"; });
    world.Step();
    input.PadAxis(2, 0, -0.5f);
    input.PadAxis(2, 1, 1.0f);
    input.PadAxis(2, 3, 0.75f);
    input.PadAxis(2, 4, -1.0f);
    // Both triggers are pushed past the point where the manager counts them as pressed: 0.5
    // arrives as -0.5, below -0.4, and 0.6 is above 0.4.
    input.PadAxis(2, 8, 0.5f);
    input.PadAxis(2, 9, 0.6f);
    world.Step();
    EXPECT_EQ(manager->PrimaryMovement(), eng::Vector2(-0.5f, 1.0f));
    EXPECT_EQ(manager->SecondaryMovement(), eng::Vector2(0.75f, -1.0f));
    EXPECT_EQ(Input::GetAxis("Player2_SecondaryShootAxis"), -0.5f);
    EXPECT_EQ(manager->ShootAxis(), ButtonStates::ButtonDown);
    EXPECT_EQ(manager->SecondaryShootAxis(), ButtonStates::ButtonDown);
    // Player 1 hears nothing of controller 2.
    EXPECT_EQ(Input::GetAxis("Player1_Horizontal"), 0.0f);
}

TEST_F(InputManagerTest, KeyboardMovementAxesUseArrowsAndLetters) {
    // Smoothing is off so that a single step is expected to give the full 1 or -1.
    Ref<InputManager> manager = SpawnManager([](InputManager& m) { m.SmoothMovement = false; });
    struct Row {
        std::vector<const char*> keys;
        eng::Vector2 primary;
    };
    // The last row holds two keys at once and expects (1, -1): a diagonal isn't scaled down to
    // length 1.
    const Row rows[] = {{{"right"}, {1, 0}}, {{"a"}, {-1, 0}}, {{"up"}, {0, 1}}, {{"s", "d"}, {1, -1}}};
    for (const Row& row : rows) {
        for (const char* key : row.keys) input.Press(key);
        world.Step();
        EXPECT_EQ(manager->PrimaryMovement(), row.primary) << row.keys.front();
        // The extra step after the release clears the axes, so "right" can't cancel the "a" of the
        // next row.
        for (const char* key : row.keys) input.Release(key);
        world.Step();
    }
}

}  // namespace
}  // namespace flowinputtest
