#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "character/ButtonStates.h"
#include "demo/GameOptions.h"
#include "demo/RunRecorder.h"
#include "demo/prefabs/ArenaHud.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/input/InputScript.h"
#include "engine/input/Touch.h"
#include "engine/testing/InputDriver.h"
#include "engine/testing/SourceTree.h"
#include "engine/ui/CanvasGroup.h"
#include "flow/input/InputManager.h"
#include "flow/touch/TouchControls.h"
#include "tests/demo/arena/ArenaHudFixture.h"

namespace demo::test {
namespace {

using character::ButtonStates;
using eng::TouchPhase;

// What the characters read: the watched state in each frame's Update, after the touches were handled.
class StateProbe : public eng::MonoBehaviour {
    ENG_COMPONENT(StateProbe, eng::MonoBehaviour)
public:
    std::function<ButtonStates()> read;
    std::vector<ButtonStates> seen;

protected:
    void Update() override {
        if (read) seen.push_back(read());
    }
};

class TouchTest : public ArenaHudFixture {};

TEST_F(TouchTest, TheOnScreenControlsShowOnlyOnATouchPlatform) {
    for (const bool touch : {false, true}) {
        SCOPED_TRACE(touch ? "touch platform" : "desktop");
        Build(touch);
        world().Step();
        const eng::Ref<eng::GameObject> group = arena.touchControls->gameObject();
        EXPECT_EQ(group->activeSelf(), touch);
        EXPECT_EQ(arena.touchControls->IsMobile, touch);
        EXPECT_FLOAT_EQ(group->GetComponent<eng::CanvasGroup>()->alpha(), touch ? 1.0f : 0.0f);
        EXPECT_EQ(input->IsMobile, touch) << "the input manager decides the same way";
        EXPECT_EQ(world().log().Count(eng::LogType::Error), 0);
        NewWorld();
    }
}

TEST_F(TouchTest, TouchesOnTheControlsReachTheInputManager) {
    Build(/*touchPlatform=*/true);
    world().Step();
    eng::test::InputDriver& touches = world().input();
    touches.SetTouchSupported(true);
    world().Step();

    const struct {
        const char* name;
        eng::Vector2 at;
        std::function<ButtonStates()> state;
    } buttons[] = {
        {"jump", ArenaHudLayout::JumpCentre(kWidth), [this] { return input->JumpButtonState(); }},
        {"shoot", ArenaHudLayout::ShootCentre(kWidth), [this] { return input->ShootButtonState(); }},
        {"interact", ArenaHudLayout::InteractCentre(kWidth), [this] { return input->InteractButtonState(); }},
    };
    const eng::Ref<StateProbe> probe = eng::GameObject::Create("Probe")->AddComponent<StateProbe>();
    int finger = 0;
    for (const auto& button : buttons) {
        SCOPED_TRACE(button.name);
        ++finger;
        probe->read = button.state;
        probe->seen.clear();
        touches.Finger(finger, TouchPhase::Began, button.at.x, button.at.y);
        world().Step(3);
        touches.Finger(finger, TouchPhase::Ended, button.at.x, button.at.y);
        world().Step(2);
        EXPECT_EQ(probe->seen, (std::vector<ButtonStates>{
                                   ButtonStates::ButtonDown, ButtonStates::ButtonPressed,
                                   ButtonStates::ButtonPressed, ButtonStates::ButtonUp, ButtonStates::Off}))
            << "down in the touch's frame, held, up in the release's frame";
    }

    const struct {
        const char* name;
        eng::Vector2 at;
        float value;
    } arrows[] = {{"right", ArenaHudLayout::RightCentre(), 1.0f},
                  {"left", ArenaHudLayout::LeftCentre(), -1.0f}};
    for (const auto& arrow : arrows) {
        SCOPED_TRACE(arrow.name);
        ++finger;
        touches.Finger(finger, TouchPhase::Began, arrow.at.x, arrow.at.y);
        world().Step(3);
        EXPECT_FLOAT_EQ(input->PrimaryMovement().x, arrow.value);
        touches.Finger(finger, TouchPhase::Ended, arrow.at.x, arrow.at.y);
        world().Step(2);
        EXPECT_FLOAT_EQ(input->PrimaryMovement().x, 0.0f) << "released";
    }

    // A touch beside every control moves and presses nothing.
    touches.Finger(++finger, TouchPhase::Began, kWidth / 2.0f, kHeight / 2.0f);
    world().Step(3);
    EXPECT_FLOAT_EQ(input->PrimaryMovement().x, 0.0f);
    EXPECT_EQ(input->JumpButtonState(), ButtonStates::Off);
    EXPECT_EQ(world().log().Count(eng::LogType::Error), 0);
}

TEST_F(TouchTest, OnATouchPlatformNeitherKeysNorAPassingMouseDriveThePlayer) {
    Build(true);
    world().Step();
    world().input().Press("right");
    world().input().Press("space");
    world().Step(3);
    EXPECT_FLOAT_EQ(input->PrimaryMovement().x, 0.0f);
    EXPECT_EQ(input->JumpButtonState(), ButtonStates::Off);

    // The controls answer presses, not the pointer passing over them; a click works as a touch.
    const eng::Vector2 right = ArenaHudLayout::RightCentre();
    world().input().MoveMouse(right.x, right.y);
    world().Step(3);
    EXPECT_FLOAT_EQ(input->PrimaryMovement().x, 0.0f) << "hovering";
    world().input().PressMouse(0);
    world().Step(3);
    EXPECT_FLOAT_EQ(input->PrimaryMovement().x, 1.0f) << "pressed";
    world().input().ReleaseMouse(0);
    world().Step(2);
    EXPECT_FLOAT_EQ(input->PrimaryMovement().x, 0.0f) << "released";
}

TEST(TouchRun, TouchReportsAMobilePlatformToTheRun) {
    const std::string folder = MakeTemporaryFolder("demo-touch");
    for (const bool touch : {false, true}) {
        GameOptions options;
        options.mode = GameOptions::Mode::Headless;
        options.frames = 3;
        options.dataDir = folder;
        options.screenshot = folder + "/run.png";
        options.touch = touch;
        std::optional<bool> mobile;
        RunHooks hooks;
        hooks.attached = [&mobile](eng::Engine&, const RunRecorder&) {
            mobile = eng::Application::isMobilePlatform();
        };
        EXPECT_EQ(RunGame(options, nullptr, hooks), 0);
        EXPECT_EQ(mobile, touch);
        EXPECT_FALSE(eng::Application::isMobilePlatform()) << "reset with the run's state";
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// The replay of the on-screen controls is touches only: no key, button or axis drives it.
TEST(TouchRun, TheTouchReplayIsTouchesOnly) {
    std::ifstream in(eng::test::SourcePath("demo/runs/touch.run"));
    ASSERT_TRUE(in) << "demo/runs/touch.run";
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string error;
    const std::optional<eng::InputScript> script = eng::InputScript::Parse(text, "touch.run", error);
    ASSERT_TRUE(script) << error;
    ASSERT_FALSE(script->empty());
    int began = 0;
    for (const eng::InputCommand& command : script->commands()) {
        ASSERT_EQ(command.kind, eng::InputCommand::Kind::Event) << "frame " << command.frame;
        const eng::InputEvent::Type type = command.event.type;
        EXPECT_TRUE(type == eng::InputEvent::Type::Touch || type == eng::InputEvent::Type::TouchSupport)
            << "frame " << command.frame;
        if (type == eng::InputEvent::Type::Touch && command.event.phase == TouchPhase::Began) ++began;
    }
    EXPECT_GE(began, 2) << "a walk and a jump at least";
}

}  // namespace
}  // namespace demo::test
