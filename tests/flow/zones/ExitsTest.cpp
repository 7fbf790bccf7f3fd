/*
 * Covers the exits that finish a level and some small helpers for pausing, points, the HUD and the
 * next level. Using a FinishLevel zone raises a LevelComplete event and changes the level; the
 * tests read the event from an EventRecorder and the change from a LevelChangeRecorder, or from
 * the loading scene when there is no level manager. ExitsTest spawns the shared managers before
 * each test body, and its event counts run on through a test. The last test uses real scenes and
 * follows an exit from A through the loading scene to the player spawned in B.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/EngineEvent.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "flow/gui/GUIPauseButton.h"
#include "flow/gui/HideHudOnStart.h"
#include "flow/gui/PointsCounter.h"
#include "flow/level/LevelManager.h"
#include "flow/level/NextLevelCaller.h"
#include "flow/zones/FinishLevel.h"
#include "flow/zones/GoToLevelEntryPoint.h"
#include "foundation/LoadingSceneManager.h"
#include "foundation/TimeManager.h"
#include "tests/flow/FlowTestFakes.h"
#include "tests/flow/zones/ZonesFixture.h"

namespace flowtest {
namespace {

using character::EngineEvent;
using character::EngineEventTypes;
using eng::GameObject;
using eng::Ref;
using flow::FinishLevel;
using flow::GameManager;

// Counts over the whole recording, so the numbers expected in a test are running totals: a second
// pause event shows as 2, not 1.
int CountOf(const std::vector<EngineEvent>& events, EngineEventTypes type) {
    int count = 0;
    for (const EngineEvent& event : events) count += event.EventType == type ? 1 : 0;
    return count;
}

// Exposes the master group's volume under the name GameManager declares, so that a manager given
// this mixer can reach it by that name.
Ref<eng::AudioMixer> MixerWithVolume() {
    Ref<eng::AudioMixer> mixer = eng::AudioMixer::Create("Mixer");
    mixer->ExposeParameter(GameManager::MixerVolumeParameter, mixer->masterGroup(),
                           eng::AudioMixerSetting::Volume);
    return mixer;
}

/// A game layer's exit: its own level change in place of the level manager's.
class OwnExit : public FinishLevel {
    ENG_COMPONENT(OwnExit, FinishLevel)
public:
    int ownChanges = 0;
    // Does not call the base, so the level manager hears nothing of the change. The completion
    // event has to come from outside this method, or an override like this one would lose it.
    void GoToNextLevel() override { ++ownChanges; }
};

/// A zone that starts its own way and then the base's.
class StartOverridingZone : public RecordingZone {
    ENG_COMPONENT(StartOverridingZone, RecordingZone)
public:
    bool ownStartRan = false;
    // Lets a test compare the zone's own collider field with the collider found on the object.
    eng::Ref<eng::Collider2D> Collider() const { return _zoneCollider; }
    void Start() override {
        ownStartRan = true;
        // The override takes the place of the base's Start, so without this call the base's part
        // would not run.
        RecordingZone::Start();
    }
};

// A scene with the time manager, a game manager (with its mixer), a recording interface manager and, unless a
// test removes it, a level manager that records level changes.
class ExitsTest : public ZonesFixture {
protected:
    ExitsTest() {
        RegisterDefaultPrompt();
        world.Spawn("Time", [](GameObject& go) { go.AddComponent<foundation::TimeManager>(); });
        const Ref<eng::AudioMixer> mixer = MixerWithVolume();
        // The mixer is assigned inside the spawn callback, so the manager has it before the first
        // step.
        manager = world
                      .Spawn("GameManager",
                             [mixer](GameObject& go) { go.AddComponent<GameManager>()->TargetMixer = mixer; })
                      ->GetComponent<GameManager>();
        gui = world.Spawn("GUI", [](GameObject& go) { go.AddComponent<RecordingGUIManager>(); })
                  ->GetComponent<RecordingGUIManager>();
        // The recorder serves as the level manager instance that exits look up; destroying it
        // leaves LevelManager::HasInstance() false.
        level = world.Spawn("Level", [](GameObject& go) { go.AddComponent<LevelChangeRecorder>(); })
                    ->GetComponent<LevelChangeRecorder>();
    }

    // As a member it is built before the constructor body, so it exists before the managers are
    // spawned.
    EventRecorder events;
    Ref<GameManager> manager;
    Ref<RecordingGUIManager> gui;
    Ref<LevelChangeRecorder> level;
};

// --- Exits ---

TEST_F(ExitsTest, AFinishZoneWithOneActivationCompletesTheLevelOnce) {
    const Ref<FinishLevel> exit = SpawnZone<FinishLevel>([](FinishLevel& z) {
        z.UnlimitedActivations = false;
        z.NumberOfActivations = 1;
        z.LevelName = "B";
    });
    const Ref<GameObject> player = SpawnEnterer(Enterer::PlayerWithAbility);
    world.Step(4);
    MoveTo(player, kZoneCentre.x);
    world.Step();
    const Ref<character::IButtonActivatedZone> zone = Ability(player)->ButtonActivatedZone();
    ASSERT_TRUE(zone == Ref<character::IButtonActivatedZone>(exit));

    zone->TriggerButtonAction();
    EXPECT_EQ(CountOf(events.engineEvents, EngineEventTypes::LevelComplete), 1);
    EXPECT_EQ(level->levels, std::vector<std::string>{"B"});
    // Waiting a full second takes the spacing between uses out of the question and leaves the
    // spent count of 1 to refuse the second press.
    world.StepSeconds(1.0);
    zone->TriggerButtonAction();
    EXPECT_EQ(CountOf(events.engineEvents, EngineEventTypes::LevelComplete), 1);
    EXPECT_EQ(level->levels.size(), 1u);
}

TEST_F(ExitsTest, AFinishZoneOverridingOnlyTheLevelChangeStillCompletesOncePerUse) {
    // Neither a use limit nor a delay is set, so two uses one frame apart both go through on the
    // defaults.
    const Ref<OwnExit> exit = SpawnZone<OwnExit>([](OwnExit& z) { z.LevelName = "B"; });
    world.Step();
    for (int use = 1; use <= 2; ++use) {
        exit->TriggerButtonAction();
        EXPECT_EQ(CountOf(events.engineEvents, EngineEventTypes::LevelComplete), use);
        EXPECT_EQ(exit->ownChanges, use);
        world.Step();
    }
    EXPECT_TRUE(level->levels.empty());
}

TEST_F(ExitsTest, WithoutALevelManagerTheExitGoesThroughTheLoadingScene) {
    // Empty builders are enough, since the test needs the two scenes by name and nothing inside
    // them.
    eng::SceneRegistry::Add(foundation::LoadingSceneManager::kDefaultLoadingSceneName, [](eng::Scene) {});
    eng::SceneRegistry::Add("B", [](eng::Scene) {});
    // Destroyed at once instead of at the end of the frame, so that the exit already finds no
    // level manager when it is used.
    eng::Object::DestroyImmediate(level->gameObject());
    const Ref<FinishLevel> exit = SpawnZone<FinishLevel>([](FinishLevel& z) { z.LevelName = "B"; });
    world.Step();

    exit->TriggerButtonAction();
    EXPECT_FALSE(flow::LevelManager::HasInstance());
    // The target is known right after the use; the active scene is looked at one step later, once
    // the load has been carried out.
    EXPECT_EQ(foundation::LoadingSceneManager::SceneToLoad(), "B");
    world.Step();
    EXPECT_EQ(eng::SceneManager::GetActiveScene().name(),
              foundation::LoadingSceneManager::kDefaultLoadingSceneName);
}

TEST_F(ExitsTest, AnEntryPointExitStoresTheEntryBeforeChangingLevel) {
    const Ref<flow::GoToLevelEntryPoint> exit =
        SpawnZone<flow::GoToLevelEntryPoint>([](flow::GoToLevelEntryPoint& z) {
            z.LevelName = "B";
            z.PointOfEntryIndex = 2;
        });
    world.Step();
    exit->TriggerButtonAction();
    // Entries are kept by level name, so the lookup uses the name of the level being entered. The
    // result may be empty, hence the ASSERT before it is dereferenced.
    const std::optional<flow::PointsOfEntryStorage> stored = manager->GetPointsOfEntry("B");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->PointOfEntryIndex, 2);
    EXPECT_EQ(level->levels, std::vector<std::string>{"B"});
    EXPECT_EQ(CountOf(events.engineEvents, EngineEventTypes::LevelComplete), 1);
}

// --- Helpers ---

TEST_F(ExitsTest, LosingFocusOnlyEverPausesAndThePauseButtonToggles) {
    const Ref<flow::GUIPauseButton> button =
        world.Spawn("Pause", [](GameObject& go) { go.AddComponent<flow::GUIPauseButton>(); })
            ->GetComponent<flow::GUIPauseButton>();
    world.Step();

    struct Report {
        bool focused;
        // Running total of Pause events, not the number that this report causes.
        int pauses;
    };
    // Losing focus while running pauses; losing it while paused and regaining it change nothing.
    for (const Report& report : {Report{false, 1}, Report{false, 1}, Report{true, 1}}) {
        // The rows depend on their order: the first meets a running game, the other two a paused
        // one. If losing focus simply toggled, the second row would resume the game and count 2.
        world.ReportFocus(report.focused);
        world.Step(2);
        EXPECT_EQ(CountOf(events.engineEvents, EngineEventTypes::Pause), report.pauses) << report.focused;
        EXPECT_TRUE(manager->Paused) << report.focused;
        EXPECT_EQ(eng::Time::timeScale(), 0.0f);
    }

    // Bound to an interface button by name; Pause toggles, so this press resumes.
    button->SendMessage("PauseButtonAction");
    // The resume is a Pause event as well, which is why the total rises to 2 while Paused turns
    // false.
    EXPECT_EQ(CountOf(events.engineEvents, EngineEventTypes::Pause), 2);
    EXPECT_FALSE(manager->Paused);
}

TEST_F(ExitsTest, ThePointsCounterCountsUpToTheGamesPointsInOneSecond) {
    struct Case {
        // Null keeps the counter's own format, which pads 130 to six digits; "0000" pads it to
        // four, giving 0130.
        const char* format;
        const char* expected;
    };
    manager->Points = 130;
    for (const Case& c : {Case{nullptr, "000130"}, Case{"0000", "0130"}}) {
        SCOPED_TRACE(c.expected);
        const Ref<eng::Text> text = world
                                        .Spawn("Counter",
                                               [&c](GameObject& go) {
                                                   go.AddComponent<eng::RectTransform>();
                                                   go.AddComponent<eng::Text>();
                                                   const auto counter =
                                                       go.AddComponent<flow::PointsCounter>();
                                                   if (c.format != nullptr) counter->NumberFormat = c.format;
                                               })
                                        ->GetComponent<eng::Text>();
        world.Step();
        // Read after the first step, in which the counter starts, so that its second is measured
        // from there.
        const float started = eng::Time::time();
        world.StepSeconds(0.5);
        // Halfway through, the text must still differ, which rules out a counter that writes the
        // final value at once.
        EXPECT_NE(text->text(), c.expected);
        while (eng::Time::time() - started < 1.0f) world.Step();
        // One extra frame, so the check does not hang on which side of the one-second mark the
        // last update fell.
        world.Step();
        EXPECT_EQ(text->text(), c.expected);
    }
}

TEST_F(ExitsTest, TheHudHiderHidesTheHudObject) {
    const Ref<GameObject> hud = world.Spawn("HUD");
    // Set before the hider is spawned, so the object is in place when the hider starts.
    gui->HUD = hud;
    world.Spawn("Hider", [](GameObject& go) { go.AddComponent<flow::HideHudOnStart>(); });
    world.Step();
    EXPECT_FALSE(hud->activeSelf());
}

TEST_F(ExitsTest, TheNextLevelCallerIsCallableByName) {
    const Ref<GameObject> caller =
        world.Spawn("Next", [](GameObject& go) { go.AddComponent<flow::NextLevelCaller>(); });
    world.Step();
    // The method is found by its name at run time, so renaming it would break this call without a
    // compile error.
    caller->SendMessage("GotoNextLevel");
    EXPECT_EQ(level->nextLevelCalls, 1);
}

// --- Initialization of subclasses ---

TEST_F(ExitsTest, InitializationRunsFromASubclassStartThatCallsTheBase) {
    for (const bool alwaysShow : {true, false}) {
        SCOPED_TRACE(alwaysShow);
        const Ref<StartOverridingZone> zone =
            SpawnZone<StartOverridingZone>([alwaysShow](StartOverridingZone& z) {
                z.UnlimitedActivations = false;
                z.NumberOfActivations = 3;
                z.AlwaysShowPrompt = alwaysShow;
            });
        world.Step();
        EXPECT_TRUE(zone->ownStartRan);
        EXPECT_TRUE(zone->Collider() == zone->GetComponent<eng::Collider2D>());
        EXPECT_EQ(zone->ActivationsLeft(), 3);
        // No player is spawned here, so a prompt can come from the start alone: present when
        // alwaysShow is true, absent when it is false.
        EXPECT_EQ(zone->Prompt() != nullptr, alwaysShow);
    }
}

// --- Entry point exit, end to end ---

void BuildLoadingScene(eng::Scene) {
    // Adds the RectTransform first, so that the other interface components go on an object that
    // already has one.
    auto uiObject = [](const char* name) {
        const Ref<GameObject> object = GameObject::Create(name);
        object->AddComponent<eng::RectTransform>();
        return object;
    };
    const Ref<eng::Text> text = uiObject("Text")->AddComponent<eng::Text>();
    const Ref<GameObject> bar = uiObject("Bar");
    const Ref<eng::CanvasGroup> barGroup = bar->AddComponent<eng::CanvasGroup>();
    bar->AddComponent<eng::Image>();
    const Ref<eng::CanvasGroup> animation = uiObject("Animation")->AddComponent<eng::CanvasGroup>();
    const Ref<GameObject> complete = uiObject("Complete");
    const Ref<eng::CanvasGroup> completeGroup = complete->AddComponent<eng::CanvasGroup>();
    // Starts inactive; the group handed to the loading manager below was fetched before the object
    // was switched off.
    complete->SetActive(false);
    const Ref<foundation::LoadingSceneManager> loading =
        GameObject::Create("Loading")->AddComponent<foundation::LoadingSceneManager>();
    loading->LoadingText = text;
    loading->LoadingProgressBar = barGroup;
    loading->LoadingAnimation = animation;
    loading->LoadingCompleteAnimation = completeGroup;
}

// Level B's manager spawns its playable character at the stored entry point. Needs the level manager's
// spawning.
TEST_F(ZonesFixture, AfterAnEntryPointExitThePlayerOfBStandsAtItsThirdEntryPointFacingRight) {
    // Built on the plain fixture, because the recorder in ExitsTest would be the level manager
    // instance and take the level change itself.
    const Ref<eng::AudioMixer> mixer = MixerWithVolume();
    world.Spawn("GameManager",
                [mixer](GameObject& go) { go.AddComponent<GameManager>()->TargetMixer = mixer; });
    // Registered before B loads, since B's builder fetches the prefab by name. The scene builders
    // below run when their scene is loaded, not here.
    eng::PrefabRegistry::Add("Hero", [](GameObject& root) {
        root.AddComponent<eng::BoxCollider2D>();
        eng::AddKinematicBody2D(root);
        root.AddComponent<character::TalonfieldController>();
        root.AddComponent<character::Character>()->CharacterType = character::CharacterTypes::Player;
        root.AddComponent<character::Health>();
    });
    eng::SceneRegistry::Add("A", [](eng::Scene) {
        const Ref<GameObject> zone = GameObject::Create("Exit");
        zone->AddComponent<eng::BoxCollider2D>()->SetIsTrigger(true);
        const auto exit = zone->AddComponent<flow::GoToLevelEntryPoint>();
        exit->LevelName = "B";
        exit->PointOfEntryIndex = 2;
    });
    eng::SceneRegistry::Add(foundation::LoadingSceneManager::kDefaultLoadingSceneName, BuildLoadingScene);
    eng::SceneRegistry::Add("B", [](eng::Scene) {
        const Ref<GameObject> floor = GameObject::Create("Floor");
        floor->SetLayer(character::PlatformLayers::Platforms);
        // A centre at y = -0.5 and a height of 1 put the floor's top at y = 0, half a unit below
        // the entry points.
        floor->transform()->SetPosition({0.0f, -0.5f, 0.0f});
        floor->AddComponent<eng::BoxCollider2D>()->SetSize({80.0f, 1.0f});
        const Ref<flow::LevelManager> manager =
            GameObject::Create("Level")->AddComponent<flow::LevelManager>();
        manager->PlayableCharacters = {
            eng::PrefabRegistry::Get("Hero")->GetComponent<character::Character>()};
        for (int i = 0; i < 3; ++i) {
            const Ref<GameObject> entry = GameObject::Create("Entry");
            // The entries stand at x = -6, -2 and 2; the zero-based index 2 gives -6 + 4 * 2 = 2,
            // the x expected at the end.
            entry->transform()->SetPosition({-6.0f + 4.0f * static_cast<float>(i), 0.5f, 0.0f});
            manager->PointsOfEntry.push_back(entry->transform());
        }
    });
    world.LoadScene("A");
    world.Step();
    // Scene A has no level manager, so the exit goes by way of the loading scene. It needs no
    // character either, as the zone is used directly.
    GameObject::Find("Exit")->GetComponent<flow::GoToLevelEntryPoint>()->TriggerButtonAction();
    // Loading takes a number of frames, so the wait is capped at 640, which is 10 s.
    ASSERT_TRUE(world.StepUntil([] { return eng::SceneManager::GetActiveScene().name() == "B"; }, 640));
    // Gives B's level manager time to start and spawn the player.
    world.Step(2);
    ASSERT_FALSE(flow::LevelManager::Instance()->Players().empty());
    const Ref<character::Character> player = flow::LevelManager::Instance()->Players().front();
    const eng::Vector3 at = player->transform()->position();
    EXPECT_NEAR(at.x, 2.0f, 1e-4f);
    EXPECT_TRUE(player->IsFacingRight());
}

}  // namespace
}  // namespace flowtest
