/*
 * Runs the end screen in a small registered scene and checks when it fades, when it asks for a
 * level and which one it picks. Recorders stand in for the HUD and the stop targets, while a
 * listener notes fade events and a scene callback notes loads, both with the frame number. The
 * tests compare those frames with the scene's start or with a button press. A requested level is
 * read from the loading manager, since the scene that actually loads is the loading scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputAxisTable.h"
#include "engine/math/Random.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/testing/InputDriver.h"
#include "engine/testing/TestWorld.h"
#include "flow/gui/GUIManager.h"
#include "foundation/EventManager.h"
#include "foundation/EventRecords.h"
#include "foundation/LoadingSceneManager.h"
#include "game/components/LevelEndScreen.h"

namespace {

using eng::GameObject;
using eng::Ref;
using eng::Scene;
using eng::SceneManager;
using eng::SceneRegistry;
using eng::Time;
using foundation::EventManager;
using foundation::LoadingSceneManager;
using foundation::SWFadeInEvent;
using foundation::SWFadeOutEvent;
using game::LevelEndScreen;

// Notes HUD changes without passing them on, and its empty Start keeps the base class's start-up
// work out of the small test scene.
class HudRecorder : public flow::GUIManager {
    ENG_COMPONENT(HudRecorder, flow::GUIManager)
public:
    std::vector<bool> hudStates;
    void SetHUDActive(bool state) override { hudStates.push_back(state); }
    void Start() override {}
};

// Counts calls instead of stopping anything, so repeated stops can be told apart from a single
// one.
class StopRecorder : public eng::MonoBehaviour, public game::IStopTarget {
    ENG_COMPONENT(StopRecorder, eng::MonoBehaviour)
public:
    int stops = 0;
    void StopTarget() override { ++stops; }
};

// Fades as (fade out?, duration, frame).
struct Fade {
    // True for a fade out, false for a fade in. The defaulted comparison checks all three fields,
    // so a whole fade can be compared in one expectation.
    bool out;
    float duration;
    int frame;
    bool operator==(const Fade&) const = default;
};

class FadeListener : public foundation::IEventListener<SWFadeInEvent>,
                     public foundation::IEventListener<SWFadeOutEvent> {
public:
    std::vector<Fade> fades;
    // Registration lasts exactly as long as the object: the destructor removes both listeners, so
    // the event manager keeps no reference to a destroyed one.
    FadeListener() {
        EventManager::AddListener<SWFadeInEvent>(*this);
        EventManager::AddListener<SWFadeOutEvent>(*this);
    }
    ~FadeListener() override {
        EventManager::RemoveListener<SWFadeInEvent>(*this);
        EventManager::RemoveListener<SWFadeOutEvent>(*this);
    }
    void OnEvent(SWFadeInEvent record) override {
        fades.push_back({false, record.Duration, Time::frameCount()});
    }
    void OnEvent(SWFadeOutEvent record) override {
        fades.push_back({true, record.Duration, Time::frameCount()});
    }
};

struct EndScreenSetup {
    float autoContinueDelay = 0.0f;
    std::vector<std::string> levelNames{"Level1", "Level2", "Level3"};
};

// The end screen in a scene of its own, the loading scene and three levels registered; every scene
// load is noted with its frame.
class LevelEndScreenTest : public ::testing::Test {
protected:
    // Registers the scenes and the load callback before loading the end scene. The builder lambda
    // holds its own copy of the setup. Tests must call this first, because the screen and HUD
    // references are filled in at its end.
    void Build(EndScreenSetup setup) {
        eng::Input::AddAxis(eng::InputAxis::Button(LevelEndScreen::ContinueButton, "return", ""));
        SceneRegistry::Add("End", [this, setup](Scene) {
            GameObject::Create("GUI")->AddComponent<HudRecorder>();
            Ref<LevelEndScreen> created = GameObject::Create("EndScreen")->AddComponent<LevelEndScreen>();
            created->autoContinueDelay = setup.autoContinueDelay;
            created->levelNames = setup.levelNames;
            // Taken while the scene is being built, so delays are counted from the frame in which
            // the screen is created.
            startFrame = Time::frameCount();
        });
        // The loading scene and the levels get empty builders. Nothing in the loading scene goes
        // on to load the target, so one request shows up as one load.
        SceneRegistry::Add(LoadingSceneManager::kDefaultLoadingSceneName, [](Scene) {});
        for (const char* name : {"Level1", "Level2", "Level3"}) SceneRegistry::Add(name, [](Scene) {});
        SceneManager::sceneLoaded() += [this](Scene scene, eng::LoadSceneMode) {
            loads.push_back(scene.name());
            loadFrames.push_back(Time::frameCount());
        };
        world.LoadScene("End");
        // Drops the load of the end scene itself, so the lists hold only what the screen causes.
        loads.clear();
        loadFrames.clear();
        screen = GameObject::Find("EndScreen")->GetComponent<LevelEndScreen>();
        hud = GameObject::Find("GUI")->GetComponent<HudRecorder>();
    }

    eng::test::TestWorld world;
    eng::test::InputDriver input{world};
    // Constructed with the fixture, before Build loads the scene, so the screen's opening fade is
    // caught too.
    FadeListener fadeListener;
    Ref<LevelEndScreen> screen;
    Ref<HudRecorder> hud;
    int startFrame = 0;
    std::vector<std::string> loads;
    std::vector<int> loadFrames;
};

TEST_F(LevelEndScreenTest, ADelayOfOneNeverContinuesByItself) {
    Build({.autoContinueDelay = 1.0f});
    // At 1/64 s a frame, 640 steps are 10 s, ten times the delay. The only fade is the one-second
    // fade in at the start, and the HUD is switched off once.
    world.Step(640);
    EXPECT_EQ(hud->hudStates, std::vector<bool>{false});
    ASSERT_EQ(fadeListener.fades.size(), 1u);
    EXPECT_EQ(fadeListener.fades[0].out, false);
    EXPECT_FLOAT_EQ(fadeListener.fades[0].duration, 1.0f);
    EXPECT_TRUE(loads.empty());
}

TEST_F(LevelEndScreenTest, AnAutoContinueLoadsAListedLevelAfterItsDelayWithoutAFadeOut) {
    // A list with one name makes the random choice predictable.
    Build({.autoContinueDelay = 1.5f, .levelNames = {"Level2"}});
    world.Step(200);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0], LoadingSceneManager::kDefaultLoadingSceneName);
    // 1.5 s of scaled time at 1/64 s a frame; the scene change lands in the frame after the request.
    EXPECT_EQ(loadFrames[0] - startFrame, 96 + 1);
    // The load callback reports the loading scene; the chosen level is kept here as its target.
    EXPECT_EQ(LoadingSceneManager::SceneToLoad(), "Level2");
    ASSERT_EQ(fadeListener.fades.size(), 1u);
    EXPECT_FALSE(fadeListener.fades[0].out);
}

TEST_F(LevelEndScreenTest, APressFadesOutAndLoadsTheFirstDrawEvenWhenPressedTwice) {
    Build({});
    world.Step(10);
    // The draw happens when the press starts its routine: replay the generator to know both draws.
    const eng::Random::State before = eng::Random::state();
    // The integer range excludes its upper end, so the draw is 0, 1 or 2 and stands for Level1 to
    // Level3. Restoring the state afterwards makes the press draw the same number. Nothing else
    // may draw in between, or the prediction fails.
    const int firstDraw = eng::Random::Range(0, 3);
    eng::Random::SetState(before);
    input.Tap("return");
    world.Step();
    // Read after the step, this is the number of the frame that handled the first press.
    const int pressFrame = Time::frameCount();
    // The second press comes one frame later, while the first press's fade is still running.
    input.Tap("return");
    world.Step(100);

    ASSERT_EQ(fadeListener.fades.size(), 3u);
    // Entry 0 is the opening fade in. Each press sends its own fade out, in consecutive frames.
    EXPECT_EQ(fadeListener.fades[1], (Fade{true, 1.0f, pressFrame}));
    EXPECT_EQ(fadeListener.fades[2], (Fade{true, 1.0f, pressFrame + 1}));
    ASSERT_EQ(loads.size(), 1u);
    // The one-second fade takes 64 frames and the scene changes one frame later. Counting from the
    // first press shows that the second neither delays the load nor adds another, and the target
    // is still the first draw.
    EXPECT_EQ(loadFrames[0] - pressFrame, 64 + 1);
    EXPECT_EQ(LoadingSceneManager::SceneToLoad(), "Level" + std::to_string(firstDraw + 1));
}

TEST_F(LevelEndScreenTest, StopTargetsStopsEachTargetThatIsSet) {
    Build({});
    Ref<StopRecorder> first = GameObject::Create("First")->AddComponent<StopRecorder>();
    screen->firstTarget = first;
    // The second target is still unset here, so this call also shows that a missing target is
    // skipped.
    screen->StopTargets();
    EXPECT_EQ(first->stops, 1);
    Ref<StopRecorder> second = GameObject::Create("Second")->AddComponent<StopRecorder>();
    screen->secondTarget = second;
    screen->StopTargets();
    // Stopping is not limited to once per target: the first one is stopped again by the second
    // call and reaches 2, while the second, set only now, reaches 1.
    EXPECT_EQ(first->stops, 2);
    EXPECT_EQ(second->stops, 1);
}

}  // namespace
