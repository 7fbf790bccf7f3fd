/*
 * Checks the game manager as a hub: event records and direct calls go in, and the recording fakes
 * show the time-scale records, pause-screen calls and character toggles that come out. The fixture
 * spawns the fakes first and the manager last, then steps once, so the cases act on a started
 * manager. Time-scale records appear as soon as an event is triggered, but the engine's own time
 * scale follows only after a world step, so cases check the record first and the scale later.
 * Further cases cover the level table, a second manager arriving with a new scene, and the
 * deletion of save folders.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/testing/TestWorld.h"
#include "flow/GameManager.h"
#include "flow/SaveFolderNames.h"
#include "foundation/EventManager.h"
#include "foundation/GameEventNames.h"
#include "foundation/SaveLoadManager.h"
#include "foundation/TimeManager.h"
#include "tests/flow/FlowTestFakes.h"

namespace {

using character::EngineEvent;
using character::EngineEventTypes;
using character::PointsEvent;
using character::PointsMethods;
using eng::GameObject;
using eng::Ref;
using eng::test::TestWorld;
using flow::GameManager;
using flowtest::EventRecorder;
using flowtest::RecordingGUIManager;
using flowtest::RecordingInventoryInput;
using flowtest::RecordingLevelManager;
using flowtest::RecordingProgressStore;
using foundation::EventManager;
using foundation::SWGameEvent;
using foundation::SWTimeScaleEvent;
using foundation::TimeScaleMethods;

// The volume has to be exposed under the manager's own constant, because both the manager's write
// at start and the reads in the tests go by that name.
Ref<eng::AudioMixer> MixerWithVolumeParameter() {
    Ref<eng::AudioMixer> mixer = eng::AudioMixer::Create("Mixer");
    mixer->ExposeParameter(GameManager::MixerVolumeParameter, mixer->masterGroup(),
                           eng::AudioMixerSetting::Volume);
    return mixer;
}

// Method, scale and the infinite flag vary by case. The rest is fixed for the records checked
// here: no duration and no interpolation.
void ExpectTimeScaleRecord(const SWTimeScaleEvent& record, TimeScaleMethods method, float scale,
                           bool infinite) {
    EXPECT_EQ(record.TimeScaleMethod, method);
    EXPECT_EQ(record.TimeScale, scale);
    EXPECT_EQ(record.Duration, 0.0f);
    EXPECT_FALSE(record.Lerp);
    EXPECT_EQ(record.LerpSpeed, 0.0f);
    EXPECT_EQ(record.Infinite, infinite);
}

// A scene with the time manager, recording interface and level managers, a recording inventory input
// and progress store, and a game manager with 3 of 1 lives and a mixer; stepped once, so it started.
class GameManagerTest : public ::testing::Test {
protected:
    GameManagerTest() {
        world.Spawn("Time", [](GameObject& go) { go.AddComponent<foundation::TimeManager>(); });
        gui = world.Spawn("GUI", [](GameObject& go) { go.AddComponent<RecordingGUIManager>(); })
                  ->GetComponent<RecordingGUIManager>();
        level = world.Spawn("Level", [](GameObject& go) { go.AddComponent<RecordingLevelManager>(); })
                    ->GetComponent<RecordingLevelManager>();
        inventory =
            world.Spawn("Inventory", [](GameObject& go) { go.AddComponent<RecordingInventoryInput>(); })
                ->GetComponent<RecordingInventoryInput>();
        store = world.Spawn("Store", [](GameObject& go) { go.AddComponent<RecordingProgressStore>(); })
                    ->GetComponent<RecordingProgressStore>();
        // Registered in the constructor, so it is in place before SetUp builds the manager, whose
        // start loads progress through it. The lambda holds the fixture and reads the member when
        // called.
        flow::ProgressStore::SetProvider([this] { return Ref<flow::IProgressStore>(store); });
    }

    // Building waits for SetUp because a virtual call from the constructor would not reach a
    // derived fixture's override.
    void SetUp() override { BuildManager(); }

    virtual void BuildManager() {
        Ref<eng::AudioMixer> mixer = MixerWithVolumeParameter();
        targetMixer = mixer;
        manager = world
                      .Spawn("GameManager",
                             [mixer](GameObject& go) {
                                 // The fields are filled inside the spawn callback, ahead of the
                                 // step that starts the manager, so its start works with these
                                 // values. The lives set here are the ones ResetLives later goes
                                 // back to.
                                 auto created = go.AddComponent<GameManager>();
                                 created->MaximumLives = 3;
                                 created->CurrentLives = 1;
                                 created->TargetMixer = mixer;
                             })
                      ->GetComponent<GameManager>();
        world.Step();
    }

    TestWorld world;
    // Declared after the world, so it subscribes once the world exists and unsubscribes before the
    // world is destroyed.
    EventRecorder events;
    Ref<RecordingGUIManager> gui;
    Ref<RecordingLevelManager> level;
    Ref<RecordingInventoryInput> inventory;
    Ref<RecordingProgressStore> store;
    Ref<eng::AudioMixer> targetMixer;
    Ref<GameManager> manager;
};

TEST_F(GameManagerTest, PauseEventTogglesTimeThePauseScreenTheInventoryAndTheCharacters) {
    EventManager::TriggerEvent(EngineEvent(EngineEventTypes::Pause));
    // Checked without a step, since the event is handled during the trigger itself.
    ASSERT_EQ(events.timeScales.size(), 1u);
    ExpectTimeScaleRecord(events.timeScales[0], TimeScaleMethods::SetFor, 0.0f, true);
    EXPECT_TRUE(manager->Paused);
    EXPECT_EQ(gui->pauses, std::vector<bool>{true});
    EXPECT_FALSE(inventory->enabled());
    EXPECT_EQ(level->toggles, 1);
    // The second half depends on this frame: the next Pause event ends the pause only because the
    // engine's time scale has reached 0 by then.
    world.Step();
    EXPECT_EQ(eng::Time::timeScale(), 0.0f);

    EventManager::TriggerEvent(EngineEvent(EngineEventTypes::Pause));
    ASSERT_EQ(events.timeScales.size(), 2u);
    ExpectTimeScaleRecord(events.timeScales[1], TimeScaleMethods::Unfreeze, 1.0f, false);
    EXPECT_FALSE(manager->Paused);
    EXPECT_EQ(gui->pauses, (std::vector<bool>{true, false}));
    EXPECT_TRUE(inventory->enabled());
    EXPECT_EQ(level->toggles, 2);
    world.Step();
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
}

TEST_F(GameManagerTest, InventoryPauseHasNoMenuAndThePauseButtonCannotEndIt) {
    EventManager::TriggerEvent(SWGameEvent(foundation::GameEventNames::InventoryOpens));
    ASSERT_EQ(events.timeScales.size(), 1u);
    ExpectTimeScaleRecord(events.timeScales[0], TimeScaleMethods::SetFor, 0.0f, true);
    EXPECT_TRUE(manager->Paused);
    EXPECT_EQ(level->toggles, 1);
    world.Step();

    EventManager::TriggerEvent(EngineEvent(EngineEventTypes::Pause));
    // The request is dropped whole while the inventory holds the pause: no new record and no
    // second character toggle, which would have set the characters moving again.
    EXPECT_EQ(events.timeScales.size(), 1u);
    EXPECT_EQ(level->toggles, 1);
    EXPECT_TRUE(manager->Paused);

    EventManager::TriggerEvent(SWGameEvent(foundation::GameEventNames::InventoryCloses));
    ASSERT_EQ(events.timeScales.size(), 2u);
    ExpectTimeScaleRecord(events.timeScales[1], TimeScaleMethods::Unfreeze, 1.0f, false);
    EXPECT_FALSE(manager->Paused);
    EXPECT_EQ(level->toggles, 2);
    world.Step();
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
    EXPECT_TRUE(gui->pauses.empty()) << "the inventory pause never shows the pause screen";
    EXPECT_TRUE(inventory->enabled());

    // The lock is gone: the pause button works again.
    EventManager::TriggerEvent(EngineEvent(EngineEventTypes::Pause));
    // The list holds a single true, so neither the inventory's opening and closing nor the blocked
    // press reached the pause screen.
    EXPECT_EQ(gui->pauses, std::vector<bool>{true});
}

TEST_F(GameManagerTest, EventTypesOtherThanPauseAndUnPauseChangeNothing) {
    // Pause and UnPause cannot be among these numbers, as either would raise a time-scale record.
    // A new event type that is meant to do nothing here belongs in the list.
    for (int type : {0, 1, 2, 5, 6, 7, 8, 9}) {
        EventManager::TriggerEvent(EngineEvent(static_cast<EngineEventTypes>(type)));
        // Game events with unknown names have to be ignored as well.
        EventManager::TriggerEvent(SWGameEvent("type " + std::to_string(type)));
    }
    EXPECT_TRUE(events.timeScales.empty());
    EXPECT_FALSE(manager->Paused);
    EXPECT_TRUE(gui->pauses.empty());
    EXPECT_EQ(level->toggles, 0);
    EXPECT_TRUE(inventory->enabled());
}

TEST_F(GameManagerTest, UnPauseAlwaysRaisesTheUnfreezeRecordAndLeavesTheCharactersAlone) {
    // Sent with no pause before it. The record and the hiding of the pause screen still happen,
    // but the character pause is a toggle, so calling it here would pause characters that are
    // running.
    EventManager::TriggerEvent(EngineEvent(EngineEventTypes::UnPause));
    ASSERT_EQ(events.timeScales.size(), 1u);
    ExpectTimeScaleRecord(events.timeScales[0], TimeScaleMethods::Unfreeze, 1.0f, false);
    EXPECT_EQ(gui->pauses, std::vector<bool>{false});
    EXPECT_EQ(level->toggles, 0);
}

TEST_F(GameManagerTest, TwoPauseRequestsBeforeTheTimeManagerRunsBothPush) {
    // The toggle reads the engine time scale, which the time manager sets only in its Update.
    EventManager::TriggerEvent(EngineEvent(EngineEventTypes::Pause));
    // With no step in between, the scale still reads as running, so this counts as a new pause and
    // not as the end of the first.
    EventManager::TriggerEvent(EngineEvent(EngineEventTypes::Pause));
    ASSERT_EQ(events.timeScales.size(), 2u);
    EXPECT_EQ(events.timeScales[1].TimeScaleMethod, TimeScaleMethods::SetFor);
    EXPECT_EQ(gui->pauses, (std::vector<bool>{true, true}));
}

TEST_F(GameManagerTest, LivesAreCappedGrownAndRestoredToTheirValuesAtStart) {
    // 1 + 5 is cut to the maximum of 3.
    manager->GainLives(5);
    EXPECT_EQ(manager->CurrentLives, 3);
    manager->ResetLives();
    EXPECT_EQ(manager->CurrentLives, 1);

    // Raises the maximum from 3 to 5; with false the current lives stay at 1.
    manager->AddLives(2, false);
    EXPECT_EQ(manager->MaximumLives, 5);
    EXPECT_EQ(manager->CurrentLives, 1);
    // With true the current lives grow by the same amount as the maximum, from 1 to 2.
    manager->AddLives(1, true);
    EXPECT_EQ(manager->MaximumLives, 6);
    EXPECT_EQ(manager->CurrentLives, 2);
    manager->LoseLife();
    manager->LoseLife();
    manager->LoseLife();
    // Losing lives has no floor at zero: 2 - 3 = -1.
    EXPECT_EQ(manager->CurrentLives, -1);

    // Restores the maximum too, undoing both AddLives calls.
    manager->ResetLives();
    EXPECT_EQ(manager->MaximumLives, 3);
    EXPECT_EQ(manager->CurrentLives, 1);
}

TEST_F(GameManagerTest, PointsEventsRefreshTheDisplayWhileAPlainWriteDoesNot) {
    EventManager::TriggerEvent(PointsEvent(PointsMethods::Add, 7));
    EXPECT_EQ(manager->Points, 7);
    EXPECT_EQ(gui->refreshes, 1);
    // Set replaces the total, so 7 becomes 0. It refreshes the display just as Add does.
    EventManager::TriggerEvent(PointsEvent(PointsMethods::Set, 0));
    EXPECT_EQ(manager->Points, 0);
    EXPECT_EQ(gui->refreshes, 2);

    // Code that writes the field directly has to ask for the refresh itself.
    manager->Points = 9;
    EXPECT_EQ(gui->refreshes, 2);
}

TEST_F(GameManagerTest, PointsOfEntryKeepOneEntryPerLevel) {
    manager->StorePointsOfEntry("A", 1);
    // Storing again for the same level replaces its index, so two levels leave two entries after
    // three calls.
    manager->StorePointsOfEntry("A", 2);
    manager->StorePointsOfEntry("B", 0);
    ASSERT_EQ(manager->PointsOfEntry.size(), 2u);
    ASSERT_TRUE(manager->GetPointsOfEntry("A").has_value());
    EXPECT_EQ(manager->GetPointsOfEntry("A")->PointOfEntryIndex, 2);
    // Index 0 is a real entry. The optional result tells it apart from a level with nothing
    // stored, as for C below.
    EXPECT_EQ(manager->GetPointsOfEntry("B")->PointOfEntryIndex, 0);
    EXPECT_FALSE(manager->GetPointsOfEntry("C").has_value());

    manager->ClearPointsOfEntry("A");
    EXPECT_FALSE(manager->GetPointsOfEntry("A").has_value());
    EXPECT_TRUE(manager->GetPointsOfEntry("B").has_value());
    manager->ClearAllPointsOfEntry();
    EXPECT_TRUE(manager->PointsOfEntry.empty());
}

TEST_F(GameManagerTest, ResetClearsTheRunAndSetsNormalTimeAtOnce) {
    manager->SetPoints(40);
    manager->StorePointsOfEntry("A", 1);
    EventManager::TriggerEvent(EngineEvent(EngineEventTypes::Pause));
    // Drops the pause's own record, so the single record expected below is the one from Reset.
    events.timeScales.clear();
    // Read after the preparation, so the comparison counts the refresh made by Reset alone.
    const int refreshes = gui->refreshes;

    manager->Reset();
    EXPECT_EQ(manager->Points, 0);
    ASSERT_EQ(events.timeScales.size(), 1u);
    // Reset uses SetNow where the end of a pause uses Unfreeze.
    ExpectTimeScaleRecord(events.timeScales[0], TimeScaleMethods::SetNow, 1.0f, false);
    EXPECT_FALSE(manager->Paused);
    EXPECT_EQ(gui->refreshes, refreshes + 1);
    EXPECT_TRUE(manager->PointsOfEntry.empty());
    world.Step();
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
}

TEST_F(GameManagerTest, StartSetsTheFrameRateLoadsProgressOnceAndAppliesTheVolume) {
    // The fixture sets no frame rate, so 300 is the manager's default.
    EXPECT_EQ(eng::Application::targetFrameRate(), 300);
    EXPECT_EQ(store->loads, 1);
    EXPECT_EQ(manager->PlayerLevel, 0);
    float volume = 0.0f;
    ASSERT_TRUE(targetMixer->GetFloat(GameManager::MixerVolumeParameter, volume));
    // The store was told not to fill anything, so this is the manager's default volume.
    EXPECT_EQ(volume, -3.0f);
    // Further frames must not load again, as that would overwrite progress made since the start.
    world.Step(3);
    EXPECT_EQ(store->loads, 1);
}

// The store fills the progress fields before the level and the volume are derived from them.
class GameManagerLoadedTest : public GameManagerTest {
protected:
    void BuildManager() override {
        // The store is filled before the manager is spawned, because the load happens during the
        // step below.
        store->fill = true;
        store->bankedPoints = 150;
        store->mixerVolume = -12.0f;
        Ref<eng::AudioMixer> mixer = MixerWithVolumeParameter();
        targetMixer = mixer;
        manager = world
                      .Spawn("GameManager",
                             [mixer](GameObject& go) {
                                 auto created = go.AddComponent<GameManager>();
                                 created->TargetMixer = mixer;
                                 created->LevelThresholds = {0, 100, 300};
                             })
                      ->GetComponent<GameManager>();
        world.Step();
    }
};

TEST_F(GameManagerLoadedTest, LevelAndVolumeFollowTheLoadedProgress) {
    // 150 lies between the thresholds 100 and 300, which is index 1. Computed before the load,
    // from no banked points, it would have been 0.
    EXPECT_EQ(manager->PlayerLevel, 1);
    float volume = 0.0f;
    ASSERT_TRUE(targetMixer->GetFloat(GameManager::MixerVolumeParameter, volume));
    // The default of -3 here would mean the volume was applied before the load.
    EXPECT_EQ(volume, -12.0f);
}

TEST(GameManagerStart, WithoutAMixerEveryOtherStepHasRunBeforeTheError) {
    TestWorld world;
    // No mixer is given to the manager, so its start ends in this exception, which has to be
    // announced to the log beforehand. The frame rate and the level checked below show that those
    // steps came before it.
    world.log().Expect(eng::LogType::Exception, "Object reference not set");
    Ref<GameManager> manager = world
                                   .Spawn("GameManager",
                                          [](GameObject& go) {
                                              auto created = go.AddComponent<GameManager>();
                                              created->TargetFrameRate = 120;
                                              created->BankedPoints = 300;
                                              created->LevelThresholds = {0, 100, 300};
                                          })
                                   ->GetComponent<GameManager>();
    world.Step();
    EXPECT_EQ(eng::Application::targetFrameRate(), 120);
    // 300 banked points reach the third threshold exactly, which is index 2.
    EXPECT_EQ(manager->PlayerLevel, 2);
}

TEST(GameManagerLevel, IsTheLastThresholdNotAboveTheBankedPointsWithinTheTable) {
    struct Row {
        std::vector<int> thresholds;
        int banked;
        int level;
    };
    // The level is an index into the table, and reaching a threshold exactly counts: 300 gives 2
    // while 99 stays at 0. Beyond the table it stays at the last index, so 1000 is also 2. Below
    // the first threshold, or with an empty table, it is 0, never a negative index.
    const std::vector<Row> rows = {
        {{0, 100, 300}, 0, 0},    {{0, 100, 300}, 150, 1}, {{0, 100, 300}, 300, 2},
        {{0, 100, 300}, 1000, 2}, {{0, 100, 300}, 99, 0},  {{100, 200}, 50, 0},
        {{100, 200}, 100, 0},     {{100, 200}, 250, 1},    {{}, 50, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(GameManager::ComputePlayerLevel(row.banked, row.thresholds), row.level)
            << "banked " << row.banked << " over " << row.thresholds.size() << " thresholds";
    }
}

TEST_F(GameManagerTest, ASecondManagerInTheNextSceneIsGoneAndTheFirstKeepsTheRun) {
    manager->SetPoints(25);
    manager->StorePointsOfEntry("B", 3);
    Ref<GameManager> second;
    // The callback builds the scene's content when it is loaded, so the second manager is created
    // while the first one still exists.
    eng::SceneRegistry::Add(
        "B", [&](eng::Scene) { second = GameObject::Create("GameManager")->AddComponent<GameManager>(); });
    world.LoadScene("B");

    // IsSet shows that the callback ran and assigned the reference, and the comparison with
    // nullptr shows that the object behind it has been destroyed. Without the first check, a scene
    // that never built anything would pass too.
    EXPECT_TRUE(second.IsSet());
    EXPECT_EQ(second, nullptr);
    const std::vector<Ref<GameManager>> managers = eng::Object::FindObjectsOfType<GameManager>();
    ASSERT_EQ(managers.size(), 1u);
    EXPECT_EQ(managers[0], manager);
    EXPECT_EQ(manager->Points, 25);
    ASSERT_TRUE(manager->GetPointsOfEntry("B").has_value());
    EXPECT_EQ(manager->GetPointsOfEntry("B")->PointOfEntryIndex, 3);

    // Its subscriptions are its own: the survivor still gets the records, once.
    EventManager::TriggerEvent(PointsEvent(PointsMethods::Add, 5));
    // 25 + 5 = 30. A total of 35 would mean that the record was handled twice, and 25 that the
    // survivor had lost its subscription.
    EXPECT_EQ(manager->Points, 30);
}

TEST_F(GameManagerTest, ResetAllSavesDeletesTheFiveFoldersAndNothingBesideTheSaveBase) {
    namespace fs = std::filesystem;
    const std::vector<std::string> folders = {
        flow::SaveFolderNames::SoundSettings, flow::SaveFolderNames::WorldMap,
        flow::SaveFolderNames::Achievements, flow::SaveFolderNames::Inventory,
        flow::SaveFolderNames::GameProgress};
    for (const std::string& folder : folders) {
        const fs::path path = foundation::SaveLoadManager::DetermineSavePath(folder);
        // The nested folder with a file in it makes sure the deletion is recursive, since removing
        // a folder that is not empty would otherwise fail.
        fs::create_directories(path / "nested");
        std::ofstream(path / "record.save") << "x";
        std::ofstream(path / "nested" / "deep.save") << "x";
    }
    // Sits next to the five folders under the same save base, so it would vanish if the whole base
    // were deleted.
    const fs::path base = foundation::SaveLoadManager::DetermineSavePath("Other");
    fs::create_directories(base);
    std::ofstream(base / "kept.save") << "x";
    // Lies directly in the persistent data folder, to catch a deletion that reaches above the save
    // base.
    const fs::path beside = fs::path(eng::Application::persistentDataPath()) / "beside.save";
    std::ofstream(beside) << "x";

    manager->ResetAllSaves();
    for (const std::string& folder : folders) {
        // The folder itself has to be gone, not just emptied.
        EXPECT_FALSE(fs::exists(foundation::SaveLoadManager::DetermineSavePath(folder))) << folder;
    }
    EXPECT_TRUE(fs::exists(base / "kept.save"));
    EXPECT_TRUE(fs::exists(beside));
}

}  // namespace
