/*
 * Runs immediate-mode GUI code inside a real component and checks the passes it gets, the draw
 * commands it records and how its controls react to input. A test stores a lambda in the script's
 * body, feeds mouse or key input, and steps the world, which calls OnGUI once per pass. Results
 * come back through captured locals or through the current GuiDrawList.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Screen.h"
#include "engine/render/GuiDrawList.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/GUI.h"
#include "engine/ui/GUIEvent.h"
#include "engine/ui/UIInputSource.h"
#include "engine/ui/UISystems.h"

namespace eng::test {
namespace {

// Runs the test's body as its OnGUI.
class GuiScript : public MonoBehaviour {
    ENG_COMPONENT(GuiScript, MonoBehaviour)
public:
    // Tests assign lambdas that capture their locals by reference, so the world must not be
    // stepped once those locals are gone.
    std::function<void()> body;
    void OnGUI() override {
        if (body) body();
    }
};

class GUITest : public ::testing::Test {
protected:
    GUITest() {
        UIInputSource::SetCurrent(input);
        world.engine().Install<UISystems>();
        script = world.Spawn("Gui", [](GameObject& go) { go.AddComponent<GuiScript>(); })
                     ->GetComponent<GuiScript>();
    }
    /// Mouse at a GUI point (top-left origin).
    void MouseAt(Vector2 gui) { input->MoveMouse({gui.x, static_cast<float>(Screen::height()) - gui.y}); }

    TestWorld world;
    std::shared_ptr<ScriptedUIInputSource> input = std::make_shared<ScriptedUIInputSource>();
    Ref<GuiScript> script;
};

TEST_F(GUITest, PassesRunLayoutThenEachEventThenRepaint) {
    std::vector<EventType> passes;
    script->body = [&] { passes.push_back(GUIEvent::current().type); };
    world.Step();
    EXPECT_EQ(passes, (std::vector<EventType>{EventType::Layout, EventType::Repaint}));
    passes.clear();
    // The move gets a step of its own and its passes are dropped. The next frame then holds just
    // the press, the release and the key, each in its own pass and in the order they were fed in.
    MouseAt({10, 10});
    world.Step();
    passes.clear();
    input->PressMouse(0);
    input->ReleaseMouse(0);
    input->AddKeyEvent({32, true, U' '});
    world.Step();
    EXPECT_EQ(passes, (std::vector<EventType>{EventType::Layout, EventType::MouseDown, EventType::MouseUp,
                                              EventType::KeyDown, EventType::Repaint}));
}

TEST_F(GUITest, ConsoleStyleRecordsOneBoxAndOneLabelPerRepaint) {
    // Changes the skin's own box style, which Box uses when given none. The label style below is a
    // copy, so it has to be passed to Label explicitly.
    GUI::skin().GetStyle("box").fontSize = 25;
    GUIStyle labelStyle = GUI::skin().GetStyle("label");
    labelStyle.fontSize = 25;
    const Rect boxRect(0, 0, 640, 120);
    const Rect labelRect(10, 10, 620, 100);
    script->body = [&] {
        GUI::Box(boxRect, "");
        GUI::Label(labelRect, "> help", labelStyle);
    };
    // Two commands after the second frame as well show that the list starts afresh per frame and
    // that the Layout pass records nothing.
    for (int frame = 0; frame < 2; ++frame) {
        world.Step();
        const std::vector<GuiDrawCommand>& commands = GuiDrawList::current().commands();
        ASSERT_EQ(commands.size(), 2u);
        EXPECT_EQ(commands[0].kind, GuiDrawCommand::Kind::Box);
        EXPECT_EQ(commands[0].rect, boxRect);
        EXPECT_EQ(commands[0].fontSize, 25);
        EXPECT_EQ(commands[1].kind, GuiDrawCommand::Kind::Label);
        EXPECT_EQ(commands[1].rect, labelRect);
        EXPECT_EQ(commands[1].text, "> help");
        EXPECT_EQ(commands[1].fontSize, 25);
    }
    // A style left at 0 takes the skin's default size.
    EXPECT_EQ(GUI::skin().ResolvedFontSize(GUIStyle()), GUI::skin().defaultFontSize);
}

TEST_F(GUITest, ButtonIsTrueOnceForAPressAndReleaseInside) {
    const Rect rect(100, 100, 80, 30);
    std::vector<EventType> truePasses;
    script->body = [&] {
        const EventType pass = GUIEvent::current().type;
        if (GUI::Button(rect, "OK")) truePasses.push_back(pass);
    };
    MouseAt({120, 110});
    input->PressMouse(0);
    input->ReleaseMouse(0);
    world.Step();
    EXPECT_EQ(truePasses, std::vector<EventType>{EventType::MouseUp});

    // Pressed inside, released outside: nothing; pressed outside, released inside: nothing.
    truePasses.clear();
    input->PressMouse(0);
    world.Step();
    MouseAt({10, 10});
    input->ReleaseMouse(0);
    world.Step();
    input->PressMouse(0);
    world.Step();
    MouseAt({120, 110});
    input->ReleaseMouse(0);
    world.Step();
    EXPECT_TRUE(truePasses.empty());
}

// The track runs from x 20 to 220. Its left end gives 0.1 and x 120, halfway, gives 0.1 + 0.5 *
// 179.8 = 90. After the release the move to x 200 must leave the value alone.
TEST_F(GUITest, HorizontalSliderFollowsPressAndDrag) {
    const Rect rect(20, 50, 200, 20);
    float value = 0.1f;
    script->body = [&] { value = GUI::HorizontalSlider(rect, value, 0.1f, 179.9f); };
    MouseAt({20, 60});
    input->PressMouse(0);
    world.Step();
    EXPECT_FLOAT_EQ(value, 0.1f);
    MouseAt({120, 60});
    world.Step();
    EXPECT_NEAR(value, 90.0f, 0.01f);
    input->ReleaseMouse(0);
    world.Step();
    MouseAt({200, 60});
    world.Step();
    EXPECT_NEAR(value, 90.0f, 0.01f);
}

TEST_F(GUITest, UnknownStyleWarnsOnceAndGivesTheLabelStyle) {
    script->body = [] { GUI::Label(Rect(0, 0, 10, 10), "x", "NoSuchStyle"); };
    // Three frames look the style up in several passes, yet a single warning is logged.
    world.Step(3);
    EXPECT_EQ(world.log().Count(LogType::Warning, "NoSuchStyle"), 1);
    const std::vector<GuiDrawCommand>& commands = GuiDrawList::current().commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].styleName, "label");
}

}  // namespace
}  // namespace eng::test
