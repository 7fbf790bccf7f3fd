/*
 * Drives the loading screen from the request for a scene to the activation of that scene, and
 * covers the cases that stop on the way. Scenes are registered as builder functions, and the
 * loading scene's builder wires a manager to a bar, a text and canvas groups. Two records tell the
 * tests what happened and when: the fixture's list of loaded scenes and a recorder's list of fade
 * requests, both stamped with frame numbers. The tests step the world frame by frame and compare
 * those numbers with the delays they expect at 64 frames a second.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/EventManager.h"
#include "foundation/EventRecords.h"
#include "foundation/LoadingSceneManager.h"
#include "foundation/SceneLoader.h"

namespace {

using eng::CanvasGroup;
using eng::GameObject;
using eng::Image;
using eng::LogType;
using eng::Ref;
using eng::Scene;
using eng::SceneManager;
using eng::SceneRegistry;
using eng::Time;
using eng::test::TestWorld;
using foundation::EventManager;
using foundation::LoadingModes;
using foundation::LoadingSceneManager;
using foundation::SceneLoader;
using foundation::SWFadeInEvent;
using foundation::SWFadeOutEvent;

constexpr const char* kSceneText = "Loading";

// Notes the frame and duration of every fade request, subscribed from OnEnable like a fader.
class FadeRecorder : public eng::MonoBehaviour,
                     public foundation::IEventListener<SWFadeInEvent>,
                     public foundation::IEventListener<SWFadeOutEvent> {
    ENG_COMPONENT(FadeRecorder, eng::MonoBehaviour)
public:
    struct Entry {
        bool fadeOut;
        float duration;
        int frame;
    };
    // The recorder is destroyed with the loading scene, yet the tests read its entries after the
    // destination is active, so the list is static. The fixture clears it before each test.
    static std::vector<Entry>& entries() {
        static std::vector<Entry> list;
        return list;
    }
    void OnEvent(SWFadeInEvent record) override {
        entries().push_back({false, record.Duration, Time::frameCount()});
    }
    void OnEvent(SWFadeOutEvent record) override {
        entries().push_back({true, record.Duration, Time::frameCount()});
    }

protected:
    void OnEnable() override {
        EventManager::AddListener<SWFadeInEvent>(*this);
        EventManager::AddListener<SWFadeOutEvent>(*this);
    }
    // Listeners are registered by reference, so both are taken back here before the component goes
    // away with its scene.
    void OnDisable() override {
        EventManager::RemoveListener<SWFadeInEvent>(*this);
        EventManager::RemoveListener<SWFadeOutEvent>(*this);
    }
};

Ref<GameObject> UiObject(const std::string& name) {
    Ref<GameObject> object = GameObject::Create(name);
    object->AddComponent<eng::RectTransform>();
    return object;
}

// The loading scene as a game would author it, with values the set-up must overwrite: a half-full
// bar and a visible completion group.
void BuildLoadingScene(Scene) {
    Ref<eng::Text> text = UiObject("Text")->AddComponent<eng::Text>();
    text->SetText(kSceneText);
    Ref<GameObject> bar = UiObject("Bar");
    Ref<CanvasGroup> barGroup = bar->AddComponent<CanvasGroup>();
    bar->AddComponent<Image>()->SetFillAmount(0.5f);
    Ref<CanvasGroup> animation = UiObject("Animation")->AddComponent<CanvasGroup>();
    Ref<GameObject> complete = UiObject("Complete");
    Ref<CanvasGroup> completeGroup = complete->AddComponent<CanvasGroup>();
    // The object starts inactive, and its activation is the signal the first test takes for a
    // finished bar.
    complete->SetActive(false);

    Ref<GameObject> managerObject = GameObject::Create("Manager");
    // The recorder goes on before the manager so that its listeners are in place when the manager
    // asks for its first fade.
    managerObject->AddComponent<FadeRecorder>();
    Ref<LoadingSceneManager> manager = managerObject->AddComponent<LoadingSceneManager>();
    manager->LoadingText = text;
    manager->LoadingProgressBar = barGroup;
    manager->LoadingAnimation = animation;
    manager->LoadingCompleteAnimation = completeGroup;
}

class LoadingSceneTest : public ::testing::Test {
protected:
    LoadingSceneTest() {
        FadeRecorder::entries().clear();
        SceneRegistry::Add("Start", [](Scene) { GameObject::Create("StartObject"); });
        SceneRegistry::Add(LoadingSceneManager::kDefaultLoadingSceneName, BuildLoadingScene);
        for (const char* name : {"Dest", "Dest2", "X"}) SceneRegistry::Add(name, [](Scene) {});
        // Subscribed before "Start" is loaded, so loads[0] is "Start" and loads[1] is the loading
        // scene that follows.
        SceneManager::sceneLoaded() += [this](Scene scene, eng::LoadSceneMode) {
            loads.push_back({scene.name(), Time::frameCount()});
        };
        world.LoadScene("Start");
    }

    Ref<CanvasGroup> Group(const char* name) { return GameObject::Find(name)->GetComponent<CanvasGroup>(); }
    std::string ActiveScene() { return SceneManager::GetActiveScene().name(); }

    struct Load {
        std::string scene;
        int frame;
    };
    TestWorld world;
    std::vector<Load> loads;
};

TEST_F(LoadingSceneTest, GoesThroughBarCompletionAndFadeOutBeforeActivatingTheLastDestination) {
    world.SetTimeScale(0.0f);  // left paused by the previous scene
    // 0.9 is the only progress value scripted for this load, yet the bar must still reach 1
    // further down.
    world.ScriptSceneLoad("Dest2", {0.9f});
    LoadingSceneManager::LoadScene("Dest");
    // The second request comes before any step and replaces the first: "Dest" must never appear
    // among the loaded scenes.
    LoadingSceneManager::LoadScene("Dest2");
    EXPECT_EQ(LoadingSceneManager::SceneToLoad(), "Dest2");
    EXPECT_EQ(eng::Application::backgroundLoadingPriority(), eng::ThreadPriority::High);

    world.Step();
    ASSERT_EQ(ActiveScene(), LoadingSceneManager::kDefaultLoadingSceneName);
    const int firstFrame = Time::frameCount();
    ASSERT_EQ(FadeRecorder::entries().size(), 1u);
    EXPECT_FALSE(FadeRecorder::entries()[0].fadeOut);
    EXPECT_FLOAT_EQ(FadeRecorder::entries()[0].duration, 0.2f);
    EXPECT_EQ(FadeRecorder::entries()[0].frame, firstFrame);
    const Ref<LoadingSceneManager> manager = GameObject::Find("Manager")->GetComponent<LoadingSceneManager>();
    // Reached through the manager's field, not by name like the bar, since its object is inactive
    // at this point.
    const Ref<CanvasGroup> completeGroup = manager->LoadingCompleteAnimation;
    EXPECT_EQ(completeGroup->alpha(), 0.0f);
    Ref<Image> bar = GameObject::Find("Bar")->GetComponent<Image>();
    EXPECT_EQ(bar->fillAmount(), 0.0f);
    EXPECT_EQ(GameObject::Find("Text")->GetComponent<eng::Text>()->text(), kSceneText);
    EXPECT_EQ(Time::timeScale(), 1.0f);

    // The bar fills at 2 units a second of 1/64 s frames; the completion group waits for a full bar.
    std::vector<float> fills{bar->fillAmount()};
    int completeFrame = 0;
    while (completeFrame == 0) {
        world.Step();
        ASSERT_EQ(Time::timeScale(), 1.0f);
        // Filling the bar takes 32 frames, so the limit of 100 leaves room for waiting but stops a
        // stuck load from looping forever.
        ASSERT_LT(Time::frameCount(), firstFrame + 100);
        fills.push_back(bar->fillAmount());
        // The rule is checked from both sides: while the group is inactive the bar must be below
        // 1, and on the frame it becomes active the bar must stand at exactly 1.
        if (completeGroup->gameObject()->activeSelf()) {
            completeFrame = Time::frameCount();
        } else {
            ASSERT_LT(bar->fillAmount(), 1.0f);
        }
    }
    EXPECT_EQ(fills.back(), 1.0f);
    int rises = 0;
    for (std::size_t i = 1; i < fills.size(); ++i) {
        const float step = fills[i] - fills[i - 1];
        // 2 units a second over 1/64 s is 0.03125, which is exact in binary, so the steps can be
        // compared with ==. A step of 0 is a frame in which the bar waits for progress. Going from
        // 0 to 1 takes 1 / 0.03125 = 32 rises.
        EXPECT_TRUE(step == 0.0f || step == 0.03125f) << "frame " << i << " step " << step;
        if (step > 0.0f) ++rises;
    }
    EXPECT_EQ(rises, 32);

    // The three unscaled 0.1 s fades end exactly on their targets.
    world.Step(8);
    // 0.1 s is 6.4 frames, so the fades are over by the seventh frame and the eight steps leave
    // one to spare.
    EXPECT_EQ(Group("Bar")->alpha(), 0.0f);
    EXPECT_EQ(Group("Animation")->alpha(), 0.0f);
    EXPECT_EQ(completeGroup->alpha(), 1.0f);

    while (loads.back().scene != "Dest2") {
        world.Step();
        ASSERT_LT(Time::frameCount(), completeFrame + 200);
        // The time scale is checked only while the loading scene is active; what the destination
        // does with it is left open.
        if (ActiveScene() == LoadingSceneManager::kDefaultLoadingSceneName) {
            ASSERT_EQ(Time::timeScale(), 1.0f);
        }
    }
    ASSERT_EQ(FadeRecorder::entries().size(), 2u);
    const FadeRecorder::Entry fadeOut = FadeRecorder::entries()[1];
    EXPECT_TRUE(fadeOut.fadeOut);
    EXPECT_FLOAT_EQ(fadeOut.duration, 0.2f);
    // 0.5 s after the completion, then 0.2 s after the fade-out request, at 64 frames a second.
    EXPECT_GE(fadeOut.frame - completeFrame, 32);
    // 0.2 s is 12.8 frames, so the thirteenth frame after the request is the earliest one allowed.
    // Both checks are lower bounds, as a wait may end later but not sooner.
    EXPECT_GE(loads.back().frame - fadeOut.frame, 13);
    for (const Load& load : loads) EXPECT_NE(load.scene, "Dest");
    EXPECT_EQ(ActiveScene(), "Dest2");
    // The manager went away with the loading scene, while the name of the requested scene outlives
    // it.
    EXPECT_EQ(GameObject::Find("Manager"), nullptr);
    EXPECT_EQ(LoadingSceneManager::SceneToLoad(), "Dest2");
}

TEST_F(LoadingSceneTest, UnknownDestinationLogsItAndStaysOnTheLoadingScene) {
    LoadingSceneManager::LoadScene("NoSuchScene");
    world.log().Expect(LogType::Error, "'NoSuchScene' couldn't be loaded");
    world.log().Expect(LogType::Error, "LoadingSceneManager: the scene 'NoSuchScene' cannot be loaded");
    world.Step(20);
    EXPECT_EQ(ActiveScene(), LoadingSceneManager::kDefaultLoadingSceneName);
    EXPECT_EQ(FadeRecorder::entries().size(), 1u);  // the set-up ran; nothing after it
}

TEST_F(LoadingSceneTest, EmptyDestinationOpensTheLoadingSceneWithoutLoading) {
    LoadingSceneManager::LoadScene("");
    world.Step(20);
    EXPECT_EQ(ActiveScene(), LoadingSceneManager::kDefaultLoadingSceneName);
    // Unlike an unknown destination, which still gets the first fade request, an empty one stops
    // the set-up before that request.
    EXPECT_TRUE(FadeRecorder::entries().empty());
    EXPECT_EQ(loads.size(), 2u);  // Start, then the loading scene
}

TEST_F(LoadingSceneTest, WithoutALoadingSceneNameOnlyTheDestinationIsRemembered) {
    // With reset() the name has no value at all, so there is no scene to open, but the destination
    // must still be stored.
    LoadingSceneManager::LoadingSceneName().reset();
    LoadingSceneManager::LoadScene("Dest");
    world.Step(5);
    EXPECT_EQ(ActiveScene(), "Start");
    EXPECT_EQ(LoadingSceneManager::SceneToLoad(), "Dest");
}

TEST_F(LoadingSceneTest, SceneLoaderGoesDirectOrThroughTheLoadingScene) {
    struct Row {
        LoadingModes mode;
        const char* activeAfter;
        const char* sceneToLoadAfter;
    };
    for (const Row& row :
         {Row{LoadingModes::Direct, "X", "Dest2"},
          Row{LoadingModes::LoadingScreen, LoadingSceneManager::kDefaultLoadingSceneName, "X"}}) {
        SCOPED_TRACE(static_cast<int>(row.mode));
        // Each row starts again from "Start", so the scene reached by the previous row cannot pass
        // for this row's result.
        world.LoadScene("Start");
        // Seeded with a name neither row loads: the direct mode must leave "Dest2" in place, and
        // the loading screen must replace it with "X".
        LoadingSceneManager::SceneToLoad() = "Dest2";
        Ref<SceneLoader> loader = world
                                      .Spawn("Button",
                                             [&](GameObject& go) {
                                                 auto l = go.AddComponent<SceneLoader>();
                                                 l->SceneName = "X";
                                                 l->LoadingSceneMode = row.mode;
                                             })
                                      ->GetComponent<SceneLoader>();
        loader->LoadScene();
        world.Step();
        EXPECT_EQ(ActiveScene(), row.activeAfter);
        EXPECT_EQ(LoadingSceneManager::SceneToLoad(), row.sceneToLoadAfter);
    }
}

TEST_F(LoadingSceneTest, CallerChosenLoadingSceneIsLoadedEvenWhenTheDefaultNameIsUnset) {
    SceneRegistry::Add("OtherLoading", BuildLoadingScene);
    LoadingSceneManager::LoadingSceneName().reset();
    LoadingSceneManager::LoadScene("Dest", "OtherLoading");
    // The whole sequence of bar, fades and delays runs here, so the wait allows 200 frames before
    // giving up.
    world.StepUntil([&] { return ActiveScene() == "Dest"; }, 200);
    EXPECT_EQ(loads[1].scene, "OtherLoading");
}

}  // namespace
