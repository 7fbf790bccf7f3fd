// What the lower layers and the game layer rely on of the game flow's services.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "character/ButtonStates.h"
#include "character/Character.h"
#include "character/EngineEvent.h"
#include "character/PointsEvent.h"
#include "character/TalonfieldController.h"
#include "character/services/CharacterServices.h"
#include "character/services/SceneManagerServices.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/scene/PrefabRegistry.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "flow/PauseMethods.h"
#include "flow/gui/GUIManager.h"
#include "flow/level/LevelManager.h"
#include "flow/services/FlowServices.h"
#include "flow/sound/SoundManager.h"
#include "foundation/EventManager.h"
#include "foundation/FadeHelpers.h"
#include "tests/flow/FlowTestFakes.h"

namespace flowtest {

// A game-layer manager that replaces both points operations.
class DoublingGameManager : public flow::GameManager {
    ENG_COMPONENT(DoublingGameManager, flow::GameManager)
public:
    std::vector<int> added;
    std::vector<int> set;
    // Neither override calls the base, so the base's Points stays as it was. Doubling in SetPoints
    // lets a test tell the override from the plain value: 4 is recorded as 8.
    void AddPoints(int points) override { added.push_back(points); }
    void SetPoints(int points) override { set.push_back(points * 2); }
};

// Changes its copy of each record; the next listener must not see that.
class MutatingListener : public foundation::IEventListener<character::PointsEvent> {
public:
    // Keeps the changed value outside the copy, which proves that the change took place before the
    // next listener ran.
    int changedTo = 0;
    void OnEvent(character::PointsEvent record) override {
        record.Points = -1;
        changedTo = record.Points;
    }
};

// A game-layer interface manager that replaces the level bar's animation.
class ReplacedLevelBarGUIManager : public flow::GUIManager {
    ENG_COMPONENT(ReplacedLevelBarGUIManager, flow::GUIManager)
public:
    int animations = 0;
    // Counts the calls and does not call the base, so the saving that belongs to the base
    // animation does not happen either.
    void AnimateLevelProgress() override { ++animations; }
};

// A game-layer level manager that replaces the way a level is left.
class RedirectingLevelManager : public flow::LevelManager {
    ENG_COMPONENT(RedirectingLevelManager, flow::LevelManager)
public:
    std::vector<std::string> levels;
    // Records the name and goes nowhere, so the test stays in its scene and the base's LevelEnd
    // event is not sent.
    void GotoLevel(std::string levelName) override { levels.push_back(std::move(levelName)); }
};

}  // namespace flowtest

namespace {

using eng::GameObject;
using eng::Ref;
using eng::test::TestWorld;
using foundation::EventManager;

// Pins the number behind each listed enumerator, so that inserting or reordering one fails here.
// The engine events jump from 6 to 8, and that gap has to stay, since closing it would shift
// GameOver and CharacterSwitch.
TEST(FlowServicesContract, EnumerationValuesAreFixed) {
    using character::ButtonStates;
    using character::EngineEventTypes;
    using character::PointsMethods;
    using flow::PauseMethods;
    struct Row {
        std::int32_t actual;
        std::int32_t expected;
    };
    const Row rows[] = {
        {static_cast<std::int32_t>(ButtonStates::Off), 0},
        {static_cast<std::int32_t>(ButtonStates::ButtonDown), 1},
        {static_cast<std::int32_t>(ButtonStates::ButtonPressed), 2},
        {static_cast<std::int32_t>(ButtonStates::ButtonUp), 3},
        {static_cast<std::int32_t>(EngineEventTypes::LevelStart), 0},
        {static_cast<std::int32_t>(EngineEventTypes::LevelComplete), 1},
        {static_cast<std::int32_t>(EngineEventTypes::LevelEnd), 2},
        {static_cast<std::int32_t>(EngineEventTypes::Pause), 3},
        {static_cast<std::int32_t>(EngineEventTypes::UnPause), 4},
        {static_cast<std::int32_t>(EngineEventTypes::PlayerDeath), 5},
        {static_cast<std::int32_t>(EngineEventTypes::Respawn), 6},
        {static_cast<std::int32_t>(EngineEventTypes::GameOver), 8},
        {static_cast<std::int32_t>(EngineEventTypes::CharacterSwitch), 9},
        {static_cast<std::int32_t>(PointsMethods::Add), 0},
        {static_cast<std::int32_t>(PointsMethods::Set), 1},
        {static_cast<std::int32_t>(PauseMethods::PauseWindow), 0},
        {static_cast<std::int32_t>(PauseMethods::NoPauseMenu), 1},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(rows[i].actual, rows[i].expected) << "row " << i;
    // The three types checked here are four bytes wide, the same as the std::int32_t the rows cast
    // to.
    static_assert(sizeof(EngineEventTypes) == 4 && sizeof(PointsMethods) == 4 && sizeof(ButtonStates) == 4);
}

TEST(FlowServicesContract, RecordsTravelByValueWithTheirFieldsInOrder) {
    TestWorld world;
    flowtest::MutatingListener first;
    flowtest::EventRecorder recorder;
    // The mutating listener goes first.
    EventManager::RemoveListener<character::PointsEvent>(recorder);
    // Listeners are called in the order they were added. The recorder has subscribed on its own,
    // so it is taken out and added again behind the mutating one; in the other order the unchanged
    // 12 would prove nothing.
    EventManager::AddListener<character::PointsEvent>(first);
    EventManager::AddListener<character::PointsEvent>(recorder);

    EventManager::TriggerEvent(character::PointsEvent(character::PointsMethods::Set, 12));
    EventManager::TriggerEvent(character::EngineEvent(character::EngineEventTypes::GameOver));
    ASSERT_EQ(recorder.pointsEvents.size(), 1u);
    EXPECT_EQ(recorder.pointsEvents[0].PointsMethod, character::PointsMethods::Set);
    EXPECT_EQ(recorder.pointsEvents[0].Points, 12);
    EXPECT_EQ(first.changedTo, -1);
    ASSERT_EQ(recorder.engineEvents.size(), 1u);
    EXPECT_EQ(recorder.engineEvents[0].EventType, character::EngineEventTypes::GameOver);
    // The listener is a local object passed by reference, so it is unsubscribed before it goes out
    // of scope.
    EventManager::RemoveListener<character::PointsEvent>(first);
}

// The game-manager clause under this layer's names.
class GameManagerClause : public ::testing::Test {
protected:
    // Sets up an interface manager and a mixer whose master volume is exposed under the name the
    // game manager uses. Without the exposed parameter the start volume could not be read back
    // with GetFloat. Tests spawn their own game manager, as its class differs between them.
    GameManagerClause() {
        world.Spawn("GUI", [](GameObject& go) { go.AddComponent<flowtest::RecordingGUIManager>(); });
        mixer = eng::AudioMixer::Create("Mixer");
        mixer->ExposeParameter(flow::GameManager::MixerVolumeParameter, mixer->masterGroup(),
                               eng::AudioMixerSetting::Volume);
    }

    TestWorld world;
    Ref<eng::AudioMixer> mixer;
};

TEST_F(GameManagerClause, ThePointsEventCallsTheOverriddenOperations) {
    // A member cannot be captured by its plain name, so a local reference is made first and the
    // lambda copies that.
    const Ref<eng::AudioMixer> target = mixer;
    const Ref<flowtest::DoublingGameManager> manager =
        world
            .Spawn("GameManager",
                   [target](GameObject& go) {
                       go.AddComponent<flowtest::DoublingGameManager>()->TargetMixer = target;
                   })
            ->GetComponent<flowtest::DoublingGameManager>();
    world.Step();
    EventManager::TriggerEvent(character::PointsEvent(character::PointsMethods::Add, 3));
    EventManager::TriggerEvent(character::PointsEvent(character::PointsMethods::Set, 4));
    EXPECT_EQ(manager->added, std::vector<int>{3});
    EXPECT_EQ(manager->set, std::vector<int>{8});
    // Zero shows that the event handler changes the points only through the two virtual
    // operations.
    EXPECT_EQ(manager->Points, 0);
    EXPECT_EQ(flow::GameManager::Instance(), manager);
}

TEST_F(GameManagerClause, ProgressDefaultsAndTheStartVolume) {
    const Ref<eng::AudioMixer> target = mixer;
    const Ref<flow::GameManager> manager =
        world
            .Spawn("GameManager",
                   [target](GameObject& go) { go.AddComponent<flow::GameManager>()->TargetMixer = target; })
            ->GetComponent<flow::GameManager>();
    // The start volume is in the mixer by the end of this step, so the parameter is read only
    // afterwards.
    world.Step();
    EXPECT_EQ(manager->BankedPoints, 0);
    EXPECT_EQ(manager->PreviousBankedPoints, 0);
    EXPECT_EQ(manager->BestPoints, 0);
    EXPECT_EQ(manager->LastPoints, 0);
    EXPECT_EQ(manager->SecondModeLastPoints, 0);
    EXPECT_EQ(manager->SecondModeBestPoints, 0);
    EXPECT_EQ(manager->CameraEffectsSetting, 1);
    EXPECT_EQ(manager->HapticsSetting, 0);
    EXPECT_FALSE(manager->ModeScoring);
    float volume = 0.0f;
    ASSERT_TRUE(mixer->GetFloat(flow::GameManager::MixerVolumeParameter, volume));
    EXPECT_EQ(volume, -3.0f);

    manager->BankedPoints = 150;
    // The level is the index of the highest threshold reached: 150 passes 0 and 100 but not 300,
    // which gives 1, and 0 points reach only the first entry, which gives 0. ComputePlayerLevel is
    // static, yet its result follows the values set on this manager.
    manager->LevelThresholds = {0, 100, 300};
    EXPECT_EQ(flow::GameManager::ComputePlayerLevel(), 1);
    manager->BankedPoints = 0;
    EXPECT_EQ(flow::GameManager::ComputePlayerLevel(), 0);
}

TEST(FlowServicesContract, CharacterCodeReachesTheSoundManagerOnceInstalled) {
    TestWorld world;
    EXPECT_EQ(character::CharacterServices::SfxPlayer(), nullptr);

    // Install only connects the lookup and creates no sound manager. That happens with the first
    // SfxPlayer call after it, and the next call returns the same one, so the empty search has to
    // stand before the first lookup.
    flow::FlowServices::Install();
    ASSERT_TRUE(eng::Object::FindObjectsOfType<flow::SoundManager>().empty());
    const Ref<character::ISfxPlayer> player = character::CharacterServices::SfxPlayer();
    ASSERT_NE(player, nullptr) << "a missing sound manager is created";
    EXPECT_EQ(player, flow::SoundManager::Instance());
    EXPECT_EQ(character::CharacterServices::SfxPlayer(), player);

    const Ref<eng::AudioClip> clip = eng::AudioClip::Create("step", 4800, 1, 48000);
    EXPECT_NE(player->PlaySound(clip, eng::Vector3(1, 2, 0), false), nullptr);
}

TEST(FlowServicesContract, FadeCanvasGroupReachesItsTargetAndEndsWithItsGroup) {
    TestWorld world;
    const Ref<GameObject> object = world.Spawn("Fade", [](GameObject& go) {
        go.AddComponent<eng::RectTransform>();
        go.AddComponent<eng::CanvasGroup>()->SetAlpha(1.0f);
        // Serves here only as a host on which the coroutines are started.
        go.AddComponent<flowtest::RecordingInventoryInput>();
    });
    const Ref<eng::CanvasGroup> group = object->GetComponent<eng::CanvasGroup>();
    const Ref<flowtest::RecordingInventoryInput> host =
        object->GetComponent<flowtest::RecordingInventoryInput>();
    host->StartCoroutine(foundation::FadeHelpers::FadeCanvasGroup(group, 0.25f, 0.0f, false));
    // At 1/64 s a step, 0.25 seconds are 16 steps, so the fade is unfinished after 15 and must be
    // done after 18, which leaves two steps to spare.
    world.Step(15);
    EXPECT_GT(group->alpha(), 0.0f);
    world.Step(3);
    EXPECT_EQ(group->alpha(), 0.0f);

    // Alpha is 0 here from the first fade, so the 1 can only come from this one.
    host->StartCoroutine(foundation::FadeHelpers::FadeCanvasGroup(group, 0.0f, 1.0f, true));
    world.Step(2);
    EXPECT_EQ(group->alpha(), 1.0f) << "a duration of 0 reaches the target after one frame";
}

TEST_F(GameManagerClause, SceneStartCallsTheReplacedLevelBarAnimationAndLoadsTheProgress) {
    const Ref<eng::AudioMixer> target = mixer;
    world.Spawn("GameManager",
                [target](GameObject& go) { go.AddComponent<flow::GameManager>()->TargetMixer = target; });
    const Ref<flowtest::RecordingProgressStore> store =
        world.Spawn("Store", [](GameObject& go) { go.AddComponent<flowtest::RecordingProgressStore>(); })
            ->GetComponent<flowtest::RecordingProgressStore>();
    // The provider is set before the first step so that what the game manager loads in that step
    // goes to this store. The lambda holds its own reference to the store.
    flow::ProgressStore::SetProvider([store] { return Ref<flow::IProgressStore>(store); });
    world.Step();
    // Taken as a baseline, so the later check sees just the one load that comes with the interface
    // manager, however many the game manager made.
    const int gameManagerLoads = store->loads;

    const Ref<GameObject> text = world.Spawn("Banked", [](GameObject& go) { go.AddComponent<eng::Text>(); });
    const Ref<flowtest::ReplacedLevelBarGUIManager> gui =
        world
            .Spawn("GameGUI",
                   [text](GameObject& go) {
                       go.AddComponent<flowtest::ReplacedLevelBarGUIManager>()->LevelPointsText =
                           text->GetComponent<eng::Text>();
                   })
            ->GetComponent<flowtest::ReplacedLevelBarGUIManager>();
    world.Step();
    EXPECT_EQ(gui->animations, 1);
    EXPECT_EQ(store->loads, gameManagerLoads + 1);
    EXPECT_EQ(store->saves, 0) << "the results and their save belong to the replaced animation";
}

TEST(FlowServicesContract, CharacterCodeReachesTheLevelManagerOnceInstalled) {
    TestWorld world;
    EXPECT_EQ(character::SceneManagerServices::LevelManager(), nullptr);

    flow::FlowServices::Install();
    // Install has created nothing yet; the lookup on the next line does so, and a repeated lookup
    // returns the same manager.
    ASSERT_FALSE(flow::LevelManager::HasInstance());
    const Ref<character::ILevelManager> manager = character::SceneManagerServices::LevelManager();
    ASSERT_NE(manager, nullptr) << "a missing level manager is created";
    EXPECT_EQ(manager, flow::LevelManager::Instance());
    EXPECT_EQ(character::SceneManagerServices::LevelManager(), manager);
}

// Unlike the sound and level manager lookups, this one may return null even after Install, so
// callers have to allow for it.
TEST(FlowServicesContract, TheExistingInterfaceManagerLookupNeverCreatesOne) {
    TestWorld world;
    flow::FlowServices::Install();
    EXPECT_EQ(character::SceneManagerServices::ExistingGUIManager(), nullptr);
    EXPECT_FALSE(flow::GUIManager::HasInstance()) << "asking for an existing manager creates none";

    const Ref<flow::GUIManager> gui =
        world.Spawn("GUI", [](GameObject& go) { go.AddComponent<flow::GUIManager>(); })
            ->GetComponent<flow::GUIManager>();
    // The reference is rebuilt as the interface type so that both sides of the comparison have the
    // same type.
    EXPECT_EQ(character::SceneManagerServices::ExistingGUIManager(), Ref<character::IGUIManager>(gui.Get()));
}

// The level-manager clause: the spawned players, and GotoNextLevel through an overridden GotoLevel.
TEST_F(GameManagerClause, TheLevelManagerListsItsSpawnedPlayersAndLeavesThroughTheOverride) {
    const Ref<eng::AudioMixer> target = mixer;
    world.Spawn("GameManager",
                [target](GameObject& go) { go.AddComponent<flow::GameManager>()->TargetMixer = target; });
    // The prefab is registered before the level manager spawns, since hero is looked up from it
    // and handed to PlayableCharacters.
    eng::PrefabRegistry::Add("Hero", [](GameObject& go) {
        go.AddComponent<eng::BoxCollider2D>();
        eng::AddKinematicBody2D(go);
        go.AddComponent<character::TalonfieldController>();
        go.AddComponent<character::Character>()->CharacterType = character::CharacterTypes::Player;
    });
    // This is the Character on the prefab itself, not a player in the scene; later checks use it
    // to show that the first player is a separate copy.
    const Ref<character::Character> hero =
        eng::PrefabRegistry::Get("Hero")->GetComponent<character::Character>();
    world.Spawn("Checkpoint", [](GameObject& go) { go.AddComponent<flow::Checkpoint>(); });
    const Ref<flowtest::RedirectingLevelManager> manager =
        world
            .Spawn(
                "LevelManager",
                [hero](GameObject& go) {
                    // The same prefab listed twice must give two distinct players, the second of
                    // them with the PlayerID Player2.
                    go.AddComponent<flowtest::RedirectingLevelManager>()->PlayableCharacters = {hero, hero};
                })
            ->GetComponent<flowtest::RedirectingLevelManager>();
    // Built before the first step, so the search for LevelEnd at the end covers the start of the
    // level as well as both departures.
    flowtest::EventRecorder recorder;
    world.Step();

    const std::vector<Ref<character::Character>> players = manager->Players();
    ASSERT_EQ(players.size(), 2u);
    EXPECT_NE(players[0], hero);
    EXPECT_NE(players[0], players[1]);
    EXPECT_EQ(players[1]->PlayerID, "Player2");
    // Two and not three: the search does not count the prefab's own Character.
    EXPECT_EQ(eng::Object::FindObjectsOfType<character::Character>().size(), 2u);

    // GotoNextLevel hands the stored name to the virtual GotoLevel and uses it up, so the second
    // call no longer passes C.
    manager->SetNextLevel("C");
    manager->GotoNextLevel();
    manager->GotoNextLevel();
    EXPECT_EQ(manager->levels, (std::vector<std::string>{"C", ""}));
    for (const character::EngineEvent& record : recorder.engineEvents) {
        EXPECT_NE(record.EventType, character::EngineEventTypes::LevelEnd)
            << "the override replaces the base";
    }
}

}  // namespace
