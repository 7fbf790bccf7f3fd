#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "character/ButtonStates.h"
#include "character/Character.h"
#include "character/CharacterStates.h"
#include "character/TalonfieldController.h"
#include "combat/inventory/InventoryEvent.h"
#include "combat/inventory/InventoryItem.h"
#include "demo/GameOptions.h"
#include "demo/RunRecorder.h"
#include "demo/RunSummary.h"
#include "demo/prefabs/ArenaHud.h"
#include "demo/prefabs/Level2Items.h"
#include "demo/scenes/ArenaScene.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/input/InputScript.h"
#include "engine/input/Touch.h"
#include "engine/testing/InputDriver.h"
#include "engine/testing/SourceTree.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "flow/input/InputManager.h"
#include "flow/level/LevelManager.h"
#include "flow/touch/TouchControls.h"
#include "foundation/EventManager.h"
#include "foundation/IEventListener.h"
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

// What a run of the arena with the touch replay shows, frame by frame.
struct TouchArenaFrame {
    bool controlsShown = false;
    bool hasHero = false;
    eng::Vector3 hero;
    bool grounded = false;
    character::CharacterStates::MovementStates movement{};
    /// What the input manager reads: the horizontal movement and the jump button.
    float walk = 0.0f;
    ButtonStates jump = ButtonStates::Off;
};

struct TouchArenaRun {
    int status = -1;
    RunSummary summary;
    std::vector<TouchArenaFrame> frames;
    /// Ids of the items the inventories picked, in order.
    std::vector<std::string> picks;
    std::vector<std::string> warningsAndErrors;
};

struct PickWatcher : foundation::IEventListener<combat::SWInventoryEvent> {
    std::vector<std::string>* picks = nullptr;
    void OnEvent(combat::SWInventoryEvent event) override {
        if (event.InventoryEventType != combat::InventoryEventType::Pick) return;
        if (const combat::InventoryItem* item = event.EventItem.Get()) picks->push_back(item->ItemID);
    }
};

// `--scene Arena --input demo/runs/touch.run`, with or without `--touch`, for a little longer than the
// replay's last touch.
TouchArenaRun RunTouchArena(bool touch, int frames) {
    TouchArenaRun run;
    const std::string folder = MakeTemporaryFolder("demo-touch-arena");
    GameOptions options;
    options.mode = GameOptions::Mode::Headless;
    options.frames = frames;
    options.dataDir = folder + "/data";
    options.screenshot = folder + "/run.png";
    options.scene = ArenaSceneLayout::kSceneName;
    options.input = eng::test::SourcePath("demo/runs/touch.run");
    options.touch = touch;
    const auto picks = std::make_shared<PickWatcher>();
    picks->picks = &run.picks;
    int sink = 0;
    RunHooks hooks;
    hooks.attached = [&](eng::Engine& engine, const RunRecorder&) {
        foundation::EventManager::AddListener<combat::SWInventoryEvent>(
            std::weak_ptr<foundation::IEventListener<combat::SWInventoryEvent>>(picks));
        sink = eng::Debug::AddSink([&run](const eng::LogEntry& entry) {
            if (entry.type != eng::LogType::Log) run.warningsAndErrors.push_back(entry.text);
        });
        engine.AddSystem(
            eng::Phase::EndOfFrame, "test.touch.arena",
            [&run] {
                TouchArenaFrame frame;
                // The controls' own object is switched off when hidden: found through their canvas.
                for (const eng::Ref<eng::Canvas>& canvas : eng::Object::FindObjectsOfType<eng::Canvas>()) {
                    const eng::Ref<flow::TouchControls> controls =
                        canvas->GetComponentInChildren<flow::TouchControls>(/*includeInactive=*/true);
                    if (controls == nullptr) continue;
                    const eng::Ref<eng::CanvasGroup> group = controls->GetComponent<eng::CanvasGroup>();
                    frame.controlsShown = controls->gameObject()->activeInHierarchy() && group != nullptr &&
                                          group->alpha() > 0.0f;
                }
                if (const eng::Ref<flow::LevelManager> level =
                        eng::Object::FindObjectOfType<flow::LevelManager>();
                    level != nullptr && !level->Players().empty()) {
                    const character::Character& hero = *level->Players().front();
                    frame.hasHero = true;
                    frame.hero = hero.transform()->position();
                    frame.movement = hero.MovementState->CurrentState();
                    if (const eng::Ref<character::TalonfieldController> controller =
                            hero.GetComponent<character::TalonfieldController>())
                        frame.grounded = controller->State().IsCollidingBelow;
                }
                if (const eng::Ref<flow::InputManager> input =
                        eng::Object::FindObjectOfType<flow::InputManager>()) {
                    frame.walk = input->PrimaryMovement().x;
                    frame.jump = input->JumpButtonState();
                }
                run.frames.push_back(frame);
            },
            eng::Engine::SystemOrder::After);
    };
    run.status = RunGame(options, &run.summary, hooks);
    eng::Debug::RemoveSink(sink);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return run;
}

// The last frame the touch replay names.
int LastTouchFrame() {
    std::ifstream in(eng::test::SourcePath("demo/runs/touch.run"));
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string error;
    const std::optional<eng::InputScript> script = eng::InputScript::Parse(text, "touch.run", error);
    int last = 0;
    if (script) {
        for (const eng::InputCommand& command : script->commands()) last = std::max(last, command.frame);
    }
    return last;
}

// In the arena, as on a touch device, the touch replay works the on-screen controls: shown from the
// first frame, they walk the Hero right from its spawn, make it jump and take it over the blaster and the
// ammunition; it ends standing. Without --touch the same touches find the controls hidden and drive
// nothing (the first wave's crawlers may still push the Hero about).
TEST(TouchRun, InTheArenaTheTouchReplayWalksJumpsAndPicksOnlyOnATouchPlatform) {
    const int frames = LastTouchFrame() + 64;
    ASSERT_GT(frames, 64);
    for (const bool touch : {true, false}) {
        SCOPED_TRACE(touch ? "--touch" : "no --touch");
        const TouchArenaRun run = RunTouchArena(touch, frames);
        EXPECT_EQ(run.status, 0);
        for (const std::string& text : run.warningsAndErrors) ADD_FAILURE() << "logged: " << text;
        ASSERT_EQ(static_cast<int>(run.frames.size()), frames);
        const auto first = std::find_if(run.frames.begin(), run.frames.end(),
                                        [](const TouchArenaFrame& frame) { return frame.hasHero; });
        ASSERT_NE(first, run.frames.end());
        const float spawnX = first->hero.x;
        bool walked = false;
        bool jumpPressed = false;
        bool jumped = false;
        for (const TouchArenaFrame& frame : run.frames) {
            EXPECT_EQ(frame.controlsShown, touch);
            walked = walked || frame.walk > 0.5f;
            jumpPressed = jumpPressed || frame.jump != ButtonStates::Off;
            jumped = jumped ||
                     (frame.hasHero && frame.movement == character::CharacterStates::MovementStates::Jumping);
            if (!touch) {
                EXPECT_FLOAT_EQ(frame.walk, 0.0f);
                EXPECT_EQ(frame.jump, ButtonStates::Off);
            }
        }
        if (!touch) continue;
        EXPECT_TRUE(walked && jumpPressed) << "the right arrow and the jump button";
        EXPECT_TRUE(jumped);
        const TouchArenaFrame& last = run.frames.back();
        EXPECT_GT(last.hero.x, spawnX + 4.0f) << "walked right";
        EXPECT_TRUE(last.grounded) << "standing at the end";
        EXPECT_EQ(run.picks,
                  (std::vector<std::string>{Level2ItemLayout::kBlasterItem, Level2ItemLayout::kRoundsItem}))
            << "the blaster, then the ammunition";
        EXPECT_TRUE(run.summary.levels.empty()) << "still in the arena";
        EXPECT_EQ(run.summary.deaths, 0);
    }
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
