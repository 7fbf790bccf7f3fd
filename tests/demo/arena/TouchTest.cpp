#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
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

// The touch replay's touches land on the controls: while a finger is on the right arrow the movement is
// right (from the frame after its touch), and each touch of the jump button presses jump in its frame.
TEST_F(TouchTest, TheTouchReplaysTouchesWorkTheControls) {
    std::ifstream in(eng::test::SourcePath("demo/runs/touch.run"));
    ASSERT_TRUE(in);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string error;
    std::optional<eng::InputScript> script = eng::InputScript::Parse(text, "touch.run", error);
    ASSERT_TRUE(script) << error;

    // Each finger's touch: where it began, its first and last frames.
    struct Press {
        int finger = 0;
        eng::Vector2 at;
        int began = 0;
        int ended = 0;
    };
    std::vector<Press> presses;
    for (const eng::InputCommand& command : script->commands()) {
        if (command.event.type != eng::InputEvent::Type::Touch) continue;
        const int finger = command.event.index;
        if (command.event.phase == TouchPhase::Began) {
            presses.push_back({finger, {command.event.x, command.event.y}, command.frame, 0});
        } else if (command.event.phase == TouchPhase::Ended) {
            for (Press& press : presses) {
                if (press.finger == finger && press.ended == 0) press.ended = command.frame;
            }
        }
    }
    const auto near = [](eng::Vector2 a, eng::Vector2 b) {
        return std::abs(a.x - b.x) <= ArenaHudLayout::kButtonSize / 2.0f &&
               std::abs(a.y - b.y) <= ArenaHudLayout::kButtonSize / 2.0f;
    };
    int last = 0;
    bool walks = false;
    bool jumps = false;
    for (const Press& press : presses) {
        ASSERT_GT(press.ended, press.began) << "every touch ends; frame " << press.began;
        last = std::max(last, press.ended);
        walks = walks || near(press.at, ArenaHudLayout::RightCentre());
        jumps = jumps || near(press.at, ArenaHudLayout::JumpCentre(kWidth));
    }
    EXPECT_TRUE(walks && jumps) << "the replay walks right and jumps";

    Build(true);
    const eng::Ref<StateProbe> probe = eng::GameObject::Create("Probe")->AddComponent<StateProbe>();
    probe->read = [this] { return input->JumpButtonState(); };
    world().input().Attach(std::move(*script));
    std::vector<float> walk;
    for (int frame = 1; frame <= last + 2; ++frame) {
        world().Step();
        walk.push_back(input->PrimaryMovement().x);
    }
    ASSERT_EQ(probe->seen.size(), walk.size());
    for (const Press& press : presses) {
        SCOPED_TRACE(press.began);
        if (near(press.at, ArenaHudLayout::RightCentre())) {
            for (int frame = press.began + 2; frame < press.ended; ++frame)
                EXPECT_FLOAT_EQ(walk[static_cast<std::size_t>(frame - 1)], 1.0f) << "frame " << frame;
            EXPECT_FLOAT_EQ(walk[static_cast<std::size_t>(press.ended)], 0.0f) << "after the release";
        }
        if (near(press.at, ArenaHudLayout::JumpCentre(kWidth))) {
            EXPECT_EQ(probe->seen[static_cast<std::size_t>(press.began - 1)], ButtonStates::ButtonDown);
            EXPECT_EQ(probe->seen[static_cast<std::size_t>(press.ended - 1)], ButtonStates::ButtonUp);
        }
    }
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
