/*
 * Follows button and axis states through an InputManager from the device to the readers. Starting
 * the manager, in its first step, creates the buttons, whose callbacks lead back to the manager's
 * own methods. In a frame the update samples the devices and sets states; the late update then
 * turns ButtonDown into ButtonPressed and ButtonUp into Off. What a test sees therefore depends on
 * when it reads: a probe's update catches ButtonDown and ButtonUp, while code after Step finds
 * them already advanced.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/LogSink.h"
#include "engine/input/InputScript.h"
#include "tests/flow/input/InputManagerFixture.h"

namespace flowinputtest {
namespace {

using eng::InputScript;
using eng::Ref;
using flow::InputButton;
using flow::InputManager;

constexpr ButtonStates Off = ButtonStates::Off;
constexpr ButtonStates Down = ButtonStates::ButtonDown;
constexpr ButtonStates Pressed = ButtonStates::ButtonPressed;
constexpr ButtonStates Up = ButtonStates::ButtonUp;

// Jump pressed in frame 1 and released in frame 4: down and up last one frame each, from the manager's
// update to its late update, and readers ordered like path movers see them.
TEST_F(InputManagerTest, HeldButtonGoesDownPressedUpOffOneFrameEach) {
    // The probe is spawned before the manager and still sees ButtonDown in frame 1, so reading
    // after the manager's update doesn't depend on being created later.
    Ref<JumpProbe> probe = SpawnProbe();
    Ref<InputManager> manager = SpawnManager();
    probe->manager = manager;
    input.Attach(InputScript().At(1).Down("space").At(4).Up("space"));

    world.Step(5);

    // One entry for each frame. In frame 1 the update reads ButtonDown and the late update already
    // ButtonPressed; in frame 4 they read ButtonUp and Off.
    EXPECT_EQ(probe->updates, (std::vector<ButtonStates>{Down, Pressed, Pressed, Up, Off}));
    EXPECT_EQ(probe->lateUpdates, (std::vector<ButtonStates>{Pressed, Pressed, Pressed, Off, Off}));
}

TEST_F(InputManagerTest, PressAndReleaseInOneFrameIsUpThenOff) {
    Ref<JumpProbe> probe = SpawnProbe();
    Ref<InputManager> manager = SpawnManager();
    probe->manager = manager;
    // Press and release both fall in frame 2. The release is the last to set the state, so a
    // reader never sees ButtonDown and finds only ButtonUp. A reader that waits for ButtonDown
    // misses such a tap.
    input.Attach(InputScript().At(2).Tap("space"));

    world.Step(3);

    EXPECT_EQ(probe->updates, (std::vector<ButtonStates>{Off, Up, Off}));
    EXPECT_EQ(probe->lateUpdates, (std::vector<ButtonStates>{Off, Off, Off}));
}

// The shooting axes compute each sample from the previous one and are left alone by the late update.
TEST_F(InputManagerTest, ShootingAxesFollowTheirSamples) {
    struct Row {
        const char* axis;
        std::vector<float> samples;
        std::vector<ButtonStates> expected;
    };
    const Row rows[] = {
        {"Player1_ShootAxis", {0.5f, 0.5f, 0.1f, 0.1f}, {Down, Pressed, Up, Off}},
        // One pressed sample skips ButtonUp; a press right after ButtonUp skips ButtonDown.
        {"Player1_ShootAxis", {0.4f, 0.0f, 0.4f, 0.4f, 0.0f, 0.9f}, {Down, Off, Down, Pressed, Up, Pressed}},
        // Pressed at exactly -0.4, released at -0.39.
        {"Player1_SecondaryShootAxis", {-0.4f, -0.4f, -0.39f}, {Down, Pressed, Up}},
        {"Player1_SecondaryShootAxis", {0.4f, -0.39f}, {Off, Off}},
    };
    Ref<InputManager> manager = SpawnManager();
    // Starts the manager before the first sample, so that a sample and its expected state belong
    // to the same step.
    world.Step();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.axis);
        // One manager serves all rows, and a new state is computed from the previous one. Without
        // the reset the second row would begin from whatever the first one left.
        manager->SetShootAxis(Off);
        manager->SetSecondaryShootAxis(Off);
        std::vector<ButtonStates> seen;
        // One step for each sample: with two steps, a held 0.5 would already have moved from
        // ButtonDown to ButtonPressed before it was recorded.
        for (float sample : row.samples) {
            input.SetAxis(row.axis, sample);
            world.Step();
            seen.push_back(std::string(row.axis) == "Player1_ShootAxis" ? manager->ShootAxis()
                                                                        : manager->SecondaryShootAxis());
        }
        EXPECT_EQ(seen, row.expected);
    }
}

TEST_F(InputManagerTest, WithDetectionOffNothingIsSampledButButtonsStillAdvance) {
    Ref<InputManager> manager = SpawnManager([](InputManager& m) { m.SmoothMovement = false; });
    input.Press("right");
    world.Step(2);
    // Movement must be non-zero here, or the later checks couldn't tell a frozen value from a
    // cleared one.
    ASSERT_EQ(manager->PrimaryMovement().x, 1.0f);

    // Switching detection off stops the sampling but leaves the last values standing. Movement
    // stays at 1 although "right" is released, so whoever needs the character to stop has to clear
    // it separately.
    manager->InputDetectionActive = false;
    input.Release("right");
    input.Press("space");
    // Called directly, as an on-screen button would do. Space is held but not sampled, so this
    // call sets ButtonDown and the late update of the next step makes it ButtonPressed.
    manager->JumpButtonDown();
    world.Step();
    EXPECT_EQ(manager->JumpButtonState(), Pressed);
    EXPECT_EQ(manager->PrimaryMovement().x, 1.0f);

    // Not sampled: the release of space never reaches the button.
    input.Release("space");
    world.Step(3);
    EXPECT_EQ(manager->JumpButtonState(), Pressed);
    EXPECT_EQ(manager->PrimaryMovement().x, 1.0f);
}

TEST_F(InputManagerTest, ButtonIdsAndListFollowThePlayerId) {
    Ref<InputManager> manager = SpawnManager([](InputManager& m) { m.PlayerID = "Player3"; });
    world.Step();

    // The order is part of the check. The elements are shared pointers, so the list must hold the
    // very objects that the accessors return, not equal copies.
    const std::vector<std::shared_ptr<InputButton>> expected = {
        manager->JumpButton(),    manager->SwimButton(),
        manager->GlideButton(),   manager->InteractButton(),
        manager->JetpackButton(), manager->RunButton(),
        manager->DashButton(),    manager->FlyButton(),
        manager->ShootButton(),   manager->SecondaryShootButton(),
        manager->ReloadButton(),  manager->SwitchWeaponButton(),
        manager->PauseButton(),   manager->SwitchCharacterButton(),
    };
    ASSERT_EQ(manager->ButtonList(), expected);
    // Parallel to the list above: index i names the same button in both.
    const std::vector<std::string> ids = {
        "Player3_Jump",    "Player3_Swim",
        "Player3_Glide",   "Player3_Interact",
        "Player3_Jetpack", "Player3_Run",
        "Player3_Dash",    "Player3_Fly",
        "Player3_Shoot",   "Player3_SecondaryShoot",
        "Player3_Reload",  "Player3_SwitchWeapon",
        "Player3_Pause",   "Player3_SwitchCharacter",
    };
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // Stops the test before a null button is dereferenced by the checks that follow.
        ASSERT_NE(expected[i], nullptr);
        EXPECT_EQ(expected[i]->ButtonID(), ids[i]);
        EXPECT_EQ(expected[i]->State().CurrentState(), Off) << ids[i];
        // The state machines are created without a target and with events off, so a state change
        // is seen only by reading the state.
        EXPECT_EQ(expected[i]->State().Target, nullptr);
        EXPECT_FALSE(expected[i]->State().TriggerEvents());
    }
}

// Each button's callbacks are that button's methods, so an on-screen button or a press of its key sets
// that button alone.
TEST_F(InputManagerTest, EachButtonMethodDrivesOnlyItsButton) {
    Ref<InputManager> manager = SpawnManager();
    // The accessors return null until the manager has started, so the table below can't be filled
    // before this step.
    world.Step();
    using Method = void (InputManager::*)();
    struct Row {
        std::shared_ptr<InputButton> button;
        Method down, pressed, up;
    };
    const InputManager& m = *manager;
    const Row rows[] = {
        {m.JumpButton(), &InputManager::JumpButtonDown, &InputManager::JumpButtonPressed,
         &InputManager::JumpButtonUp},
        {m.SwimButton(), &InputManager::SwimButtonDown, &InputManager::SwimButtonPressed,
         &InputManager::SwimButtonUp},
        {m.GlideButton(), &InputManager::GlideButtonDown, &InputManager::GlideButtonPressed,
         &InputManager::GlideButtonUp},
        {m.InteractButton(), &InputManager::InteractButtonDown, &InputManager::InteractButtonPressed,
         &InputManager::InteractButtonUp},
        {m.DashButton(), &InputManager::DashButtonDown, &InputManager::DashButtonPressed,
         &InputManager::DashButtonUp},
        {m.FlyButton(), &InputManager::FlyButtonDown, &InputManager::FlyButtonPressed,
         &InputManager::FlyButtonUp},
        {m.RunButton(), &InputManager::RunButtonDown, &InputManager::RunButtonPressed,
         &InputManager::RunButtonUp},
        {m.JetpackButton(), &InputManager::JetpackButtonDown, &InputManager::JetpackButtonPressed,
         &InputManager::JetpackButtonUp},
        {m.ReloadButton(), &InputManager::ReloadButtonDown, &InputManager::ReloadButtonPressed,
         &InputManager::ReloadButtonUp},
        {m.ShootButton(), &InputManager::ShootButtonDown, &InputManager::ShootButtonPressed,
         &InputManager::ShootButtonUp},
        {m.SecondaryShootButton(), &InputManager::SecondaryShootButtonDown,
         &InputManager::SecondaryShootButtonPressed, &InputManager::SecondaryShootButtonUp},
        {m.PauseButton(), &InputManager::PauseButtonDown, &InputManager::PauseButtonPressed,
         &InputManager::PauseButtonUp},
        {m.SwitchWeaponButton(), &InputManager::SwitchWeaponButtonDown,
         &InputManager::SwitchWeaponButtonPressed, &InputManager::SwitchWeaponButtonUp},
        {m.SwitchCharacterButton(), &InputManager::SwitchCharacterButtonDown,
         &InputManager::SwitchCharacterButtonPressed, &InputManager::SwitchCharacterButtonUp},
    };
    // Compares addresses to leave out the button under test, then requires Off from the rest of
    // the manager's list. It catches a method wired to two buttons or to the wrong one.
    auto othersOff = [&](const InputButton& self) {
        for (const auto& other : manager->ButtonList()) {
            if (other.get() != &self && other->State().CurrentState() != Off) return false;
        }
        return true;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button->ButtonID());
        InputManager& target = *manager;
        (target.*row.down)();
        // Read without a step in between: the method sets the state at once, and no late update
        // has yet turned ButtonDown into ButtonPressed.
        EXPECT_EQ(row.button->State().CurrentState(), Down);
        EXPECT_TRUE(othersOff(*row.button));
        (target.*row.pressed)();
        EXPECT_EQ(row.button->State().CurrentState(), Pressed);
        (target.*row.up)();
        EXPECT_EQ(row.button->State().CurrentState(), Up);
        EXPECT_TRUE(othersOff(*row.button));
        // The button's own triggers reach the same methods.
        row.button->TriggerButtonDown();
        // The state was ButtonUp before the trigger, so ButtonDown here proves that the trigger's
        // callback ran.
        EXPECT_EQ(row.button->State().CurrentState(), Down);
        (target.*row.up)();
        // The late update turns ButtonUp into Off. Besides being checked, this leaves the button
        // idle, which the next row's test of the other buttons relies on.
        world.Step();
        EXPECT_EQ(row.button->State().CurrentState(), Off);
    }
}

// What the abilities read through the character interface is each button's own state, for every button
// it asks about (a state left at the interface's default would leave that button dead in the game).
TEST_F(InputManagerTest, InterfaceButtonStatesReadTheirOwnButtons) {
    Ref<InputManager> manager = SpawnManager();
    world.Step();
    using State = ButtonStates (character::IInputManager::*)() const;
    struct Row {
        std::shared_ptr<InputButton> button;
        State state;
    };
    const InputManager& m = *manager;
    const Row rows[] = {
        {m.JumpButton(), &character::IInputManager::JumpButtonState},
        {m.SwimButton(), &character::IInputManager::SwimButtonState},
        {m.GlideButton(), &character::IInputManager::GlideButtonState},
        {m.InteractButton(), &character::IInputManager::InteractButtonState},
        {m.JetpackButton(), &character::IInputManager::JetpackButtonState},
        {m.FlyButton(), &character::IInputManager::FlyButtonState},
        {m.RunButton(), &character::IInputManager::RunButtonState},
        {m.DashButton(), &character::IInputManager::DashButtonState},
        {m.ShootButton(), &character::IInputManager::ShootButtonState},
        {m.SecondaryShootButton(), &character::IInputManager::SecondaryShootButtonState},
        {m.ReloadButton(), &character::IInputManager::ReloadButtonState},
        {m.PauseButton(), &character::IInputManager::PauseButtonState},
        {m.SwitchCharacterButton(), &character::IInputManager::SwitchCharacterButtonState},
    };
    // Reads through a reference to the interface, the way a character does, so the call must
    // resolve to the manager's override.
    const character::IInputManager& reader = *manager;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button->ButtonID());
        // Off is left out because it is what an unconnected getter would be expected to return as
        // well.
        for (ButtonStates state : {Down, Pressed, Up}) {
            // Written straight into the state machine and read back without a step, so neither
            // sampling nor the late update can alter it.
            row.button->State().ChangeState(state);
            EXPECT_EQ((reader.*row.state)(), state);
            for (const Row& other : rows) {
                // With one button active, the other getters must still answer Off. Two getters
                // crossed by mistake fail here, even if each returns a valid state.
                if (other.button != row.button) {
                    EXPECT_EQ((reader.*other.state)(), Off);
                }
            }
        }
        // Back to Off, or this button would break the check on the others in the next row.
        row.button->State().ChangeState(Off);
    }
}

// Fly and glide, pressed on their default keys, reach the abilities' reader.
TEST_F(InputManagerTest, FlyAndGlideKeysReachTheCharacterInterface) {
    Ref<InputManager> manager = SpawnManager();
    const character::IInputManager& reader = *manager;
    // The presses are one frame apart and overlap in frame 2, so the two buttons can be told
    // apart; both are released in frame 3.
    input.Attach(InputScript().At(1).Down("f").At(2).Down("g").At(3).Up("f").Up("g"));

    std::vector<ButtonStates> fly, glide;
    for (int frame = 0; frame < 4; ++frame) {
        world.Step();
        fly.push_back(reader.FlyButtonState());
        glide.push_back(reader.GlideButtonState());
    }
    // Read after the late update: ButtonDown has become ButtonPressed, ButtonUp has become Off.
    EXPECT_EQ(fly, (std::vector<ButtonStates>{Pressed, Pressed, Off, Off}));
    // Glide is one frame behind fly at the start and level with it at the end: Off while only "f"
    // is down, ButtonPressed in frame 2, Off from the release on.
    EXPECT_EQ(glide, (std::vector<ButtonStates>{Off, Pressed, Off, Off}));
}

// Counts how often the jump button goes down. The override also calls the base method, so the
// button's state still changes as usual.
class CountingInputManager : public InputManager {
    ENG_COMPONENT(CountingInputManager, InputManager)
public:
    int jumpDowns = 0;
    void JumpButtonDown() override {
        ++jumpDowns;
        InputManager::JumpButtonDown();
    }
};

// The callbacks must call the manager's methods virtually. If a button were tied to the base
// version, the state would look right but the counter would stay at 0.
TEST_F(InputManagerTest, ButtonsCallTheSubclassOverride) {
    Ref<CountingInputManager> manager = SpawnManager<CountingInputManager>();
    input.Attach(InputScript().At(1).Down("space"));
    world.Step();
    EXPECT_EQ(manager->jumpDowns, 1);
    // The second route to the override: the button's own trigger instead of a key, with no step
    // needed.
    manager->JumpButton()->TriggerButtonDown();
    EXPECT_EQ(manager->jumpDowns, 2);
}

TEST_F(InputManagerTest, PlayerWithoutBindingsReadsNothingAndWarnsOncePerName) {
    // Bindings exist for players 1 to 4 only, so not one of the names this manager composes is
    // registered.
    Ref<InputManager> manager = SpawnManager([](InputManager& m) { m.PlayerID = "Player9"; });
    // Both keys drive player 1, and this manager must not fall back on them.
    input.Press("space");
    input.Press("right");
    // Four steps ask for the same unregistered names repeatedly, which must neither throw nor add
    // a new warning each time.
    EXPECT_NO_THROW(world.Step(4));

    EXPECT_EQ(manager->PrimaryMovement(), eng::Vector2(0.0f, 0.0f));
    EXPECT_EQ(manager->SecondaryMovement(), eng::Vector2(0.0f, 0.0f));
    EXPECT_EQ(manager->ShootAxis(), Off);
    EXPECT_EQ(manager->SecondaryShootAxis(), Off);
    for (const auto& button : manager->ButtonList()) {
        EXPECT_EQ(button->State().CurrentState(), Off) << button->ButtonID();
        // The name is matched with its quotes. Without the closing one, "Player9_Shoot" would also
        // fit the warning for "Player9_ShootAxis".
        world.log().Expect(eng::LogType::Warning, "'" + button->ButtonID() + "'");
    }
    for (const char* axis : {"_Horizontal", "_Vertical", "_SecondaryHorizontal", "_SecondaryVertical",
                             "_ShootAxis", "_SecondaryShootAxis"}) {
        world.log().Expect(eng::LogType::Warning, std::string("'Player9") + axis + "'");
    }
}

// Before Start there are no buttons: an early on-screen press changes nothing and breaks nothing.
TEST_F(InputManagerTest, ButtonMethodsBeforeStartDoNothing) {
    // No step yet, so the manager exists but hasn't started.
    Ref<InputManager> manager = SpawnManager();
    EXPECT_EQ(manager->JumpButton(), nullptr);
    manager->JumpButtonDown();
    manager->InteractButtonDown();
    manager->PauseButtonUp();
    // With no button to ask, the state getters answer Off instead of following the null pointer.
    EXPECT_EQ(manager->JumpButtonState(), Off);
    EXPECT_EQ(manager->InteractButtonState(), Off);
    world.Step();
    // The early press isn't stored and replayed: the buttons created by this step begin at Off.
    EXPECT_EQ(manager->JumpButtonState(), Off);
    EXPECT_EQ(manager->InteractButtonState(), Off);
    // The same call as before the start now takes effect, which shows that only the missing button
    // held it back.
    manager->InteractButtonDown();
    EXPECT_EQ(manager->InteractButtonState(), Down);
}

TEST_F(InputManagerTest, ButtonOutlivingItsManagerRaisesInsteadOfDangling) {
    Ref<InputManager> manager = SpawnManager();
    world.Step();
    // This shared pointer keeps the button alive after its manager is gone, so its callbacks then
    // refer to a destroyed object.
    std::shared_ptr<InputButton> jump = manager->JumpButton();
    eng::Object::Destroy(manager->gameObject());
    // The destruction is carried out during this step; the trigger is tried only afterwards.
    world.Step();
    // The callback has to notice that its manager is destroyed and report it with an exception, so
    // code that keeps a button longer than the manager must expect one.
    EXPECT_THROW(jump->TriggerButtonDown(), eng::MissingReferenceError);
}

}  // namespace
}  // namespace flowinputtest
