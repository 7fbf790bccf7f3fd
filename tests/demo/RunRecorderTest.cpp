/*
 * Drives a RunRecorder with hand-made events and stepped frames, then compares its summary,
 * pictures and stops with numbers worked out by hand. Free functions raise the game's events with
 * inactive objects as their cargo; the fixture supplies a test world, two single-colour scenes and
 * a recorder attached to the engine. The tests raise events between steps and read the summary
 * after the next one. LoadScene plays the new scene's first frame itself, so frame counts add one
 * per load to the frames stepped. Further tests cover the summary's printing, the exit status and
 * the input scripts of the scene runs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "character/Character.h"
#include "character/CharacterEnums.h"
#include "character/EngineEvent.h"
#include "character/Health.h"
#include "character/SWDamageTakenEvent.h"
#include "combat/inventory/InventoryEvent.h"
#include "combat/level/KeyOperatedZone.h"
#include "combat/pickups/Coin.h"
#include "combat/pickups/PickableItemEvent.h"
#include "combat/pickups/Stimpack.h"
#include "combat/weapons/Weapon.h"
#include "demo/GameOptions.h"
#include "demo/RunRecorder.h"
#include "demo/RunSummary.h"
#include "demo/runs/Level1Run.h"
#include "demo/runs/SceneRuns.h"
#include "engine/audio/AudioMixer.h"  // complete for the game manager's fields
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputScript.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/testing/SourceTree.h"
#include "engine/testing/TestWorld.h"
#include "flow/GameManager.h"
#include "foundation/EventManager.h"
#include "foundation/SaveLoadManager.h"
#include "game/health/GameHealth.h"
#include "game/progress/GameSaveManager.h"

namespace demo {
namespace {

namespace fs = std::filesystem;
using character::EngineEvent;
using character::EngineEventTypes;

void Raise(EngineEventTypes type) { foundation::EventManager::TriggerEvent(EngineEvent(type)); }

// T decides what was picked: the recorder has to tell a Coin from a Stimpack by the component the
// event carries.
template <class T>
void Pick() {
    // An inactive pickup: the event only carries it.
    eng::Ref<eng::GameObject> object = eng::GameObject::Create("Pickup");
    // Switched off before the component is added, so the pickup is never part of an active object.
    object->SetActive(false);
    foundation::EventManager::TriggerEvent(combat::PickableItemEvent(object->AddComponent<T>()));
}

// The game manager's values without its start-up (which needs the game's mixer): found, never started.
eng::Ref<flow::GameManager> SpawnGameManager(eng::test::TestWorld& world) {
    eng::Ref<flow::GameManager> manager;
    // The callback fills in manager before Spawn returns and disables the component at once. Its
    // fields can still be set by hand, which is how a test feeds points and lives to the recorder.
    world.Spawn("GameManager", [&](eng::GameObject& object) {
        manager = object.AddComponent<flow::GameManager>();
        manager->SetEnabled(false);
    });
    return manager;
}

// A scene that is a camera clearing to one colour, so a rasterised frame is easy to tell.
eng::SceneBuilder CameraScene(eng::Color color) {
    // Takes the colour by value, as the registry keeps the builder and runs it after this function
    // has returned.
    return [color](eng::Scene) {
        eng::Ref<eng::GameObject> object = eng::GameObject::Create("Main Camera");
        object->SetTag("MainCamera");
        object->transform()->SetPosition(eng::Vector3(0.0f, 0.0f, -10.0f));
        eng::Ref<eng::Camera> camera = object->AddComponent<eng::Camera>();
        camera->SetOrthographic(true);
        camera->SetClearFlags(eng::CameraClearFlags::SolidColor);
        camera->SetBackgroundColor(color);
    };
}

// Members are built in the order they are declared and destroyed in reverse, so shots can use the
// world's data root, and the recorder goes before the world it is attached to. The constructor
// body runs after all three and registers the scenes the tests share.
class RunRecorderTest : public ::testing::Test {
protected:
    // Pure red and pure blue, so a single pixel of a drawn frame tells which of the two scenes it
    // shows.
    static constexpr eng::Color kMenuColor{1.0f, 0.0f, 0.0f, 1.0f};
    static constexpr eng::Color kArenaColor{0.0f, 0.0f, 1.0f, 1.0f};

    RunRecorderTest() {
        eng::SceneRegistry::Add("Menu", CameraScene(kMenuColor));
        eng::SceneRegistry::Add("Arena", CameraScene(kArenaColor));
        fs::create_directories(shots);
    }

    // Builds the recorder in place and attaches it to the running engine. A second call destroys
    // the earlier recorder first, so a reference returned before is dead from then on.
    RunRecorder& Attach(RunRecorder::Settings settings) {
        recorder.emplace(std::move(settings));
        recorder->Attach(world.engine());
        return *recorder;
    }

    static bool Exists(const std::string& path) { return fs::exists(path); }
    // The middle of a 640 x 360 screen.
    static eng::Color32 ScreenCentre() { return eng::RenderSystem::screen().GetPixel(320, 180); }

    eng::test::TestWorld world;  // first: it resets the static state the rest registers into
    std::string shots = world.dataRoot() + "/shots";
    std::optional<RunRecorder> recorder;
};

// An inactive character of that type: the events only carry it.
eng::Ref<character::Character> MakeCharacter(character::CharacterTypes type) {
    const eng::Ref<eng::GameObject> object = eng::GameObject::Create("Character");
    object->SetActive(false);
    const eng::Ref<character::Character> made = object->AddComponent<character::Character>();
    made->CharacterType = type;
    return made;
}

// Turns the health before and after a hit into the event's arguments: Damage(who, 3, 2) sends
// current 2, a loss of 1 and previous 3. A null character stands for a hit on something that is no
// character.
void Damage(const eng::Ref<character::Character>& who, float previous, float current) {
    foundation::EventManager::TriggerEvent(
        character::SWDamageTakenEvent(who, nullptr, current, previous - current, previous));
}

using WeaponStates = combat::Weapon::WeaponStates;

// An inactive weapon of `owner` whose state machine raises its changes.
struct TestWeapon {
    // The state machine is tied to the weapon's object, which also holds the Weapon with its
    // owner. That link is what lets a state change be put down to the player's gun or the guard's.
    explicit TestWeapon(const eng::Ref<character::Character>& owner) {
        const eng::Ref<eng::GameObject> object = eng::GameObject::Create("Weapon");
        object->SetActive(false);
        object->AddComponent<combat::Weapon>()->SetOwner(owner);
        state = std::make_shared<combat::Weapon::WeaponStateMachine>(object, true);
    }
    void Enter(WeaponStates next) { state->ChangeState(next); }
    std::shared_ptr<combat::Weapon::WeaponStateMachine> state;
};

// The type alone varies between calls, so a difference in the item count can come from nothing
// else.
void RaiseInventory(combat::InventoryEventType type) {
    foundation::EventManager::TriggerEvent(
        combat::SWInventoryEvent(type, nullptr, "MainInventory", nullptr, 1, 0));
}

// Plays two levels through one recorder: Vault is completed, Arena is entered and left open. The
// numbers of the level are checked after the first, the totals of the run after the second.
TEST_F(RunRecorderTest, CountsTheGamesEventsPerLevelAndForTheRun) {
    eng::SceneRegistry::Add("Vault", [](eng::Scene) {
        eng::GameObject::Create("Door")->AddComponent<combat::KeyOperatedZone>();
    });
    const eng::Ref<flow::GameManager> manager = SpawnGameManager(world);
    RunRecorder& run = Attach({});
    world.LoadScene("Menu");
    world.Step(2);
    EXPECT_EQ(run.Summary().levelsEntered, 0) << "a scene is a level once it starts one";
    world.LoadScene("Vault");
    Raise(EngineEventTypes::LevelStart);
    Raise(EngineEventTypes::LevelStart);  // one entry
    // The first 20 of the level clock's 22 frames; the other two are the single steps before and
    // after the points are set. The frame played by the load came before LevelStart and is not
    // among them.
    world.Step(20);

    Raise(EngineEventTypes::PlayerDeath);
    Raise(EngineEventTypes::Respawn);
    Pick<combat::Coin>();
    Pick<combat::Stimpack>();
    Pick<combat::Coin>();
    Raise(EngineEventTypes::PlayerDeath);
    // Kills: characters other than players reaching 0 health.
    const eng::Ref<character::Character> player = MakeCharacter(character::CharacterTypes::Player);
    const eng::Ref<character::Character> enemy = MakeCharacter(character::CharacterTypes::AI);
    // Three hits, one kill: 3 to 2 leaves the enemy alive, 1 to 0 kills it, and 0 to 0 starts from
    // death. The AI character further down makes it 2 for the level; the player and the null
    // target add none.
    Damage(enemy, 3.0f, 2.0f);
    Damage(enemy, 1.0f, 0.0f);
    Damage(enemy, 0.0f, 0.0f);  // already dead
    Damage(player, 1.0f, 0.0f);
    Damage(nullptr, 1.0f, 0.0f);  // a plain object
    Damage(MakeCharacter(character::CharacterTypes::AI), 2.0f, 0.0f);
    // Shots and reloads: the players' weapons entering Use and ReloadStart.
    TestWeapon blaster(player);
    TestWeapon guardGun(enemy);
    // Both weapons go through the same nine states, so the owner is all that differs. The blaster
    // enters Use after Start and again after DelayBetweenUses, which makes 2 shots. ReloadStart
    // makes the one reload, and the Reload after it adds nothing.
    for (const WeaponStates next : {WeaponStates::Start, WeaponStates::Use, WeaponStates::DelayBetweenUses,
                                    WeaponStates::Use, WeaponStates::Use, WeaponStates::Idle,
                                    WeaponStates::ReloadStart, WeaponStates::Reload, WeaponStates::Idle}) {
        blaster.Enter(next);
        guardGun.Enter(next);
    }
    // Two picks around a selection: the level's items must come to 2, not 3.
    RaiseInventory(combat::InventoryEventType::Pick);
    RaiseInventory(combat::InventoryEventType::Select);
    RaiseInventory(combat::InventoryEventType::Pick);
    // The zone was placed by the Vault scene; setting off its action is the level's one key.
    eng::Object::FindObjectOfType<combat::KeyOperatedZone>()->TriggerKeyAction();
    world.Step();
    EXPECT_EQ(run.Summary().points, 0);
    manager->Points = 170;
    world.Step();
    EXPECT_FALSE(run.Summary().exitReached);
    EXPECT_EQ(run.Summary().points, 170) << "before the exit, the points of the last frame";
    EXPECT_TRUE(run.Summary().levels.empty());

    // Closes the level: its entry is in levels after the next step, with the counts gathered since
    // LevelStart.
    Raise(EngineEventTypes::LevelComplete);
    world.Step();
    RunSummary summary = run.Summary();
    EXPECT_TRUE(summary.exitReached);
    ASSERT_EQ(summary.levels.size(), 1u);
    const RunSummary::Level& vault = summary.levels[0];
    EXPECT_EQ(vault.scene, "Vault");
    EXPECT_NEAR(vault.time, 22 / 64.0, 1 / 64.0) << "the level clock at the exit";
    EXPECT_EQ(vault.points, 170);
    EXPECT_EQ(vault.deaths, 2) << "a respawn is no death";
    EXPECT_EQ(vault.coins, 2) << "the health pickup is no coin";
    EXPECT_EQ(vault.kills, 2);
    EXPECT_EQ(vault.shots, 2) << "Use to Use is no new shot; the guard's gun is not the player's";
    EXPECT_EQ(vault.reloads, 1);
    EXPECT_EQ(vault.items, 2);
    EXPECT_EQ(vault.keys, 1);
    EXPECT_FALSE(vault.saveWritten);
    EXPECT_EQ(RunExitStatus(summary), 1) << "a completed level whose save was not written";

    // A second level, entered and not completed: its points count in the total; the exit is not reached.
    world.LoadScene("Arena");
    // The second level starts from 0 points, so the run's total is the 170 of the completed level
    // plus the 30 set below, 200.
    manager->Points = 0;
    Raise(EngineEventTypes::LevelStart);
    Raise(EngineEventTypes::PlayerDeath);
    Pick<combat::Coin>();
    manager->Points = 30;
    world.Step(3);
    summary = run.Summary();
    EXPECT_EQ(summary.scene, "Arena");
    // With one frame per load, Menu has 1 + 2, Vault 1 + 20 + 1 + 1 + 1 and Arena 1 + 3, so 3 + 24
    // + 4 = 31.
    EXPECT_EQ(summary.frames, 31);
    EXPECT_DOUBLE_EQ(summary.gameTime, 31 / 64.0);
    EXPECT_EQ(summary.scenesEntered, 3);
    EXPECT_EQ(summary.levelsEntered, 2);
    EXPECT_EQ(summary.levels.size(), 1u);
    EXPECT_FALSE(summary.exitReached) << "a level entered is not completed";
    // The totals take in the open level: 2 deaths and 2 coins from Vault plus one of each from
    // Arena.
    EXPECT_EQ(summary.deaths, 3);
    EXPECT_EQ(summary.coins, 3);
    EXPECT_EQ(summary.points, 200);
    EXPECT_EQ(summary.lives, std::nullopt) << "lives are not counted";

    // Up to here both fields had their defaults and the summary held no lives; with a maximum set,
    // it shows the current number.
    manager->MaximumLives = 3;
    manager->CurrentLives = 2;
    world.Step();
    EXPECT_EQ(run.Summary().lives, 2);
}

// A game health object that is no character (the bat) counts as a kill when it dies; a character's
// death is counted from its damage (not twice), a plain health object (a shot) is no kill.
TEST_F(RunRecorderTest, CountsTheDeathsOfTheGamesHealthObjectsThatAreNoCharacter) {
    eng::SceneRegistry::Add("Cave", [](eng::Scene) {
        eng::GameObject::Create("Bat")->AddComponent<game::GameHealth>();
        eng::GameObject::Create("Shot")->AddComponent<character::Health>();
        const eng::Ref<eng::GameObject> guard = eng::GameObject::Create("Guard");
        guard->AddComponent<game::GameHealth>();
        guard->AddComponent<character::Character>()->CharacterType = character::CharacterTypes::AI;
    });
    RunRecorder& run = Attach({});
    world.LoadScene("Cave");
    Raise(EngineEventTypes::LevelStart);
    world.Step(2);
    // GameHealth is found as a Health too, so one lambda serves all three objects. A failing
    // ASSERT in here ends the lambda, not the test.
    const auto die = [](const char* name) {
        const eng::Ref<eng::GameObject> object = eng::GameObject::Find(name);
        ASSERT_NE(object, nullptr) << name;
        object->GetComponent<character::Health>()->OnDeath.Invoke();
    };
    die("Bat");
    die("Shot");
    die("Guard");
    // The guard's death is signalled twice, by OnDeath and by damage from 1 to 0, and must count
    // once: bat 1 + guard 1 = 2. Counting both signals would give 3.
    Damage(eng::GameObject::Find("Guard")->GetComponent<character::Character>(), 1.0f, 0.0f);
    Raise(EngineEventTypes::LevelComplete);
    world.Step();
    const RunSummary summary = run.Summary();
    ASSERT_EQ(summary.levels.size(), 1u);
    EXPECT_EQ(summary.levels[0].kills, 2);
}

// Goes through the four mixes of a save file already there and a save written at the completion;
// the second alone decides. In the row {true, false} an old file must not pass for this run's
// save.
TEST(RunRecorder, TellsWhetherTheSaveWasWrittenAtTheCompletion) {
    const struct {
        bool fileBefore;
        bool written;
    } rows[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const auto& row : rows) {
        // The world has to exist before the path is worked out, since the save file lies under its
        // data root.
        eng::test::TestWorld world;
        RunRecorder run({});
        const std::string saveFile =
            foundation::SaveLoadManager::DetermineSavePath(game::GameSaveManager::FolderName) +
            foundation::SaveLoadManager::DetermineSaveFileName(game::GameSaveManager::FileName);
        // The stream is a temporary that closes at the end of its statement, so the file is
        // complete before the next step. An earlier file is replaced, not added to.
        auto write = [&](const std::string& content) {
            fs::create_directories(fs::path(saveFile).parent_path());
            std::ofstream(saveFile, std::ios::binary | std::ios::trunc) << content;
        };
        if (row.fileBefore) write("an earlier save");
        run.Attach(world.engine());
        EXPECT_EQ(run.Summary().saveFile, saveFile);
        EXPECT_TRUE(saveFile.starts_with(world.dataRoot())) << saveFile;
        world.Step(2);

        Raise(EngineEventTypes::LevelComplete);
        // Written after the event is raised and before the next step, so a recorder that looked
        // for the file while handling the event would miss it.
        if (row.written) write("the save of this run");
        world.Step();
        const RunSummary summary = run.Summary();
        EXPECT_EQ(summary.saveWritten, row.written) << row.fileBefore;
        EXPECT_EQ(RunExitStatus(summary), row.written ? 0 : 1) << row.fileBefore;
    }
}

TEST_F(RunRecorderTest, PicturesTheThirtiethFrameOfEverySceneAndTheCompletion) {
    RunRecorder::Settings settings;
    settings.screenshotStem = shots + "/run";
    RunRecorder& run = Attach(settings);
    ASSERT_EQ(eng::RenderSystem::mode(), eng::RenderingMode::CullOnly);

    // The load plays frame 1 and the 28 steps play frames 2 to 29, so there is no picture yet; the
    // single step after them is the thirtieth.
    world.LoadScene("Menu");  // the scene's first frame
    world.Step(28);
    EXPECT_FALSE(Exists(shots + "/run-01-Menu.png"));
    world.Step();
    EXPECT_TRUE(Exists(shots + "/run-01-Menu.png"));
    EXPECT_EQ(ScreenCentre(), eng::Color32(kMenuColor)) << "the captured frame is drawn";
    world.Step();
    EXPECT_EQ(eng::RenderSystem::mode(), eng::RenderingMode::CullOnly) << "the frames after it only cull";

    world.LoadScene("Arena");
    // Counted from this scene's own start: 1 frame from the load and 29 stepped make its
    // thirtieth.
    world.Step(29);
    EXPECT_EQ(ScreenCentre(), eng::Color32(kArenaColor));
    // Raised between frames, after this frame's drawing: the next frame is the completion's picture.
    Raise(EngineEventTypes::LevelComplete);
    // Far more steps than the one needed, so that a second picture of the scene or of its
    // completion would show up in the count below.
    world.Step(40);

    // The number runs on through the whole run rather than per scene, so the completion of Arena
    // is 03.
    const std::vector<std::string> expected = {shots + "/run-01-Menu.png", shots + "/run-02-Arena.png",
                                               shots + "/run-03-Arena-complete.png"};
    const RunSummary summary = run.Summary();
    ASSERT_EQ(summary.screenshots.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(summary.screenshots[i].path, expected[i]);
        EXPECT_TRUE(Exists(expected[i])) << expected[i];
        EXPECT_EQ(summary.screenshots[i].width, 640);
        EXPECT_EQ(summary.screenshots[i].height, 360);
    }
    EXPECT_FALSE(run.lastFrameCaptured()) << "no last picture was asked for";
}

// A scene's picture moment: a fresh watch at each entry, asked every frame before the drawing; the
// first frame it says yes is drawn and pictured, once per entry.
TEST_F(RunRecorderTest, PicturesTheFrameAMomentsWatchFirstSaysYesOncePerEntry) {
    // The lambdas below do the counting: watchesMade goes up when a watch is made, asked when one
    // is called.
    int watchesMade = 0;
    int asked = 0;
    RunRecorder::Settings settings;
    settings.screenshotStem = shots + "/run";
    settings.pictureMoments = {{"Arena", "flag",
                                [&] {
                                    // This outer lambda is the maker of watches, run at each entry
                                    // to Arena. The inner one it returns is the watch, which looks
                                    // the flag up anew at each call because the object does not
                                    // exist at first.
                                    ++watchesMade;
                                    return [&asked] {
                                        ++asked;
                                        const eng::Ref<eng::GameObject> flag = eng::GameObject::Find("Flag");
                                        return flag != nullptr && flag->activeInHierarchy();
                                    };
                                }},
                               {"Arena", "never", [] { return [] { return false; }; }}};
    RunRecorder& run = Attach(settings);

    world.LoadScene("Menu");
    // No scene in this test gets to its thirtieth frame, so the pictures in the summary come from
    // the moments alone.
    world.Step(5);
    EXPECT_EQ(watchesMade, 0) << "no moment of that scene";

    world.LoadScene("Arena");  // the scene's first frame
    world.Step(5);
    EXPECT_EQ(watchesMade, 1);
    // 1 frame from the load and 5 stepped. The call that says yes will be the seventh.
    EXPECT_EQ(asked, 6) << "once a frame";
    EXPECT_TRUE(run.Summary().screenshots.empty());
    // Raised between frames with the view's colour changed: the next frame is drawn and pictured.
    eng::GameObject::Create("Flag");
    // Arena otherwise clears to blue, so red in the middle of the screen means that this very
    // frame was drawn.
    eng::Camera::main()->SetBackgroundColor(kMenuColor);
    world.Step();
    ASSERT_EQ(run.Summary().screenshots.size(), 1u);
    EXPECT_EQ(run.Summary().screenshots[0].path, shots + "/run-01-Arena-flag.png");
    EXPECT_TRUE(Exists(shots + "/run-01-Arena-flag.png"));
    EXPECT_EQ(ScreenCentre(), eng::Color32(kMenuColor)) << "the pictured frame is drawn";
    world.Step(5);
    EXPECT_EQ(eng::RenderSystem::mode(), eng::RenderingMode::CullOnly);
    EXPECT_EQ(asked, 7) << "a watch that said yes is not asked again";
    EXPECT_EQ(run.Summary().screenshots.size(), 1u);

    // Entered again: a fresh watch (the flag went with the scene).
    world.LoadScene("Arena");
    world.Step(3);
    EXPECT_EQ(watchesMade, 2);
    eng::GameObject::Create("Flag");
    world.Step();
    ASSERT_EQ(run.Summary().screenshots.size(), 2u);
    // The number goes on from the first entry's 01, while the scene and moment parts stay the
    // same.
    EXPECT_EQ(run.Summary().screenshots[1].path, shots + "/run-02-Arena-flag.png");
}

TEST_F(RunRecorderTest, KnowsTheLastFrameOfEachLimit) {
    // The last frame is the first at which a limit is reached: 0.05 s is 0.05 x 64 = 3.2 frames,
    // so frame 4, while 2/64 s is 2 frames exactly. With both limits set the earlier one counts:
    // 10 against 4 gives 4, and 2 against 4 gives 2.
    const struct {
        std::optional<int> frames;
        std::optional<double> seconds;
        int last;
    } rows[] = {
        {3, std::nullopt, 3}, {std::nullopt, 0.05, 4}, {std::nullopt, 2 / 64.0, 2}, {10, 0.05, 4},
        {2, 0.05, 2},
    };
    int row = 0;
    for (const auto& limits : rows) {
        RunRecorder::Settings settings;
        settings.frameLimit = limits.frames;
        settings.secondsLimit = limits.seconds;
        // Each row gets a file name of its own; an earlier row's picture would otherwise fail the
        // check that none exists yet.
        settings.lastFrameScreenshot = shots + "/last-" + std::to_string(++row) + ".png";
        // Takes the place of the previous row's recorder. The world runs on, but the new recorder
        // counts its frames from its own start.
        RunRecorder& run = Attach(settings);
        world.Step(limits.last - 1);
        EXPECT_FALSE(Exists(settings.lastFrameScreenshot)) << row;
        world.Step();
        EXPECT_TRUE(Exists(settings.lastFrameScreenshot)) << row;
        EXPECT_TRUE(run.lastFrameCaptured()) << row;
        EXPECT_EQ(run.Summary().frames, limits.last) << row;
    }
}

TEST_F(RunRecorderTest, StopsAFixedNumberOfFramesAfterReturningToTheStartScene) {
    std::vector<int> stops;
    RunRecorder::Settings settings;
    settings.framesAfterReturn = 5;
    settings.startScene = "Menu";
    settings.lastFrameScreenshot = shots + "/last.png";
    // Looks at the recorder when called, not now: it is still empty here, and Attach fills it
    // below.
    settings.stop = [&] { stops.push_back(recorder->Summary().frames); };
    Attach(settings);

    world.LoadScene("Menu");
    world.LoadScene("Arena");
    world.Step(10);
    EXPECT_TRUE(stops.empty()) << "the start scene before a completion starts nothing";
    Raise(EngineEventTypes::LevelComplete);
    world.Step(3);
    world.LoadScene("Menu");
    // Includes the frame played by the load. The 4 steps that follow stay one short of the limit;
    // the fifth takes the last picture and calls stop at returned + 5.
    const int returned = recorder->Summary().frames;
    world.Step(4);
    EXPECT_TRUE(stops.empty());
    EXPECT_FALSE(Exists(settings.lastFrameScreenshot));
    // Goes well past the stop, since settings.stop merely notes the frame and ends nothing. A
    // repeated call would show as a second entry.
    world.Step(10);
    EXPECT_EQ(stops, std::vector<int>{returned + 5}) << "once";
    EXPECT_TRUE(recorder->lastFrameCaptured());
    EXPECT_EQ(ScreenCentre(), eng::Color32(kMenuColor));
}

TEST(RunRecorder, NamesPicturesFromTheStemAndTheScene) {
    // The number has at least two digits, filled up with a zero; a longer one such as 123 is
    // written in full.
    EXPECT_EQ(RunRecorder::ScreenshotName("out/shot", 3, "Level1"), "out/shot-03-Level1.png");
    EXPECT_EQ(RunRecorder::ScreenshotName("shot", 12, "Level1-complete"), "shot-12-Level1-complete.png");
    EXPECT_EQ(RunRecorder::ScreenshotName("shot", 123, "A"), "shot-123-A.png");

    // One .png comes off the end and no more, so "a.png.png" keeps its first. A path that is
    // nothing but ".png" stays whole, as its stem would be empty.
    const struct {
        const char* path;
        const char* stem;
    } stems[] = {{"screenshot.png", "screenshot"},
                 {"out/run.png", "out/run"},
                 {"shot", "shot"},
                 {"a.png.png", "a.png"},
                 {".png", ".png"}};
    for (const auto& row : stems) EXPECT_EQ(RunRecorder::ScreenshotStem(row.path), row.stem) << row.path;

    // Each character that does not fit a file name becomes an underscore of its own: the two dots
    // and the slash of "../" give three. An empty scene name falls back to "scene".
    const struct {
        const char* scene;
        const char* part;
    } parts[] = {{"Level1", "Level1"},
                 {"Start_Screen-2", "Start_Screen-2"},
                 {"../up/x", "___up_x"},
                 {"a b\\c", "a_b_c"},
                 {"", "scene"}};
    for (const auto& row : parts) EXPECT_EQ(RunRecorder::FileNamePart(row.scene), row.part) << row.scene;
}

TEST(RunSummary, PrintsEveryValueInOrder) {
    RunSummary summary;
    summary.scene = "StartScreen";
    summary.frames = 1500;
    summary.gameTime = 23.4375;
    summary.seed = 1;
    summary.scenesEntered = 5;
    // After the name come time, points, deaths, coins, kills, shots, reloads, items, keys and save
    // written, then the optional waves and score. Level1 and Level2 leave those two empty and
    // their lines skip them; the line of Arena has them between items and keys.
    summary.levels = {{"Level1", 12.5f, 170, 1, 3, 0, 0, 0, 0, 0, true, {}, {}},
                      {"Level2", 40.25f, 190, 1, 2, 4, 5, 1, 4, 1, true, {}, {}},
                      {"Arena", 37.5f, 170, 0, 3, 12, 12, 1, 2, 0, true, 3, 270}};
    summary.levelsEntered = 3;
    // The totals are set by hand and do not add up: the levels hold 2 deaths and 8 coins, the text
    // shows 1 and 3. So the formatter must print these fields as they are and not sum the levels.
    summary.deaths = 1;
    summary.points = 170;
    summary.coins = 3;
    summary.keptKills = 12;
    summary.exitReached = true;
    summary.saveFile = "/data/persistent/GameProgress.dat";
    summary.saveWritten = true;
    summary.screenshots = {{"shot-01-StartScreen.png", 640, 360}, {"shot.png", 640, 360}};
    EXPECT_EQ(
        FormatRunSummary(summary),
        "scene: StartScreen\n"
        "frames: 1500\n"
        "game time: 23.4375 s\n"
        "seed: 1\n"
        "scenes entered: 5\n"
        "lives: not counted\n"
        "levels completed: Level1, Level2, Arena\n"
        "level Level1: time 12.5 s, points 170, deaths 1, coins 3, kills 0, shots 0, reloads 0, items 0, "
        "keys 0, save written yes\n"
        "level Level2: time 40.25 s, points 190, deaths 1, coins 2, kills 4, shots 5, reloads 1, items 4, "
        "keys 1, save written yes\n"
        "level Arena: time 37.5 s, points 170, deaths 0, coins 3, kills 12, shots 12, reloads 1, items 2, "
        "waves 3, score 270, keys 0, save written yes\n"
        "deaths: 1\n"
        "points: 170\n"
        "coins: 3\n"
        "kept kills: 12\n"
        "exit reached: yes\n"
        "save file: /data/persistent/GameProgress.dat\n"
        "save written: yes\n"
        "screenshot: shot-01-StartScreen.png (640x360)\n"
        "screenshot: shot.png (640x360)\n");

    // Left at its defaults but for the lives, to see the words printed where a value is missing.
    RunSummary empty;
    empty.lives = 2;
    const std::string text = FormatRunSummary(empty);
    // The line break in each string ties the match to the end of the line, so a longer value
    // cannot pass.
    for (const char* line : {"scene: none\n", "levels completed: none\n", "lives: 2\n", "exit reached: no\n",
                             "save file: none\n", "save written: no\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    // Pictures and kept kills have no word for a missing value; their lines are left out
    // altogether.
    EXPECT_EQ(text.find("screenshot:"), std::string::npos);
    EXPECT_EQ(text.find("kept kills:"), std::string::npos) << "no level with waves was completed";
}

TEST(RunSummary, ExitStatusReportsErrorsAndLostSaves) {
    // A logged error gives status 1 even with the save written. Without errors, a reached exit
    // needs its save, and where no exit was reached the missing save does not matter.
    const struct {
        int errors;
        bool exitReached;
        bool saveWritten;
        int status;
    } rows[] = {
        {0, false, false, 0}, {0, true, true, 0}, {0, true, false, 1},
        {1, false, false, 1}, {2, true, true, 1},
    };
    for (const auto& row : rows) {
        RunSummary summary;
        summary.errorsLogged = row.errors;
        summary.exitReached = row.exitReached;
        summary.saveWritten = row.saveWritten;
        EXPECT_EQ(RunExitStatus(summary), row.status) << row.errors << row.exitReached << row.saveWritten;
    }
    // A level whose save failed, in a run that went on into a level it did not complete.
    RunSummary summary;
    // The run's own exitReached and saveWritten stay at their defaults here, so the status hangs
    // on the level's saveWritten: 1 while it is false, 0 once it is set.
    summary.levels = {{"Level1", 30.0f, 170, 1, 3, 0, 0, 0, 0, 0, false, {}, {}}};
    summary.levelsEntered = 2;
    EXPECT_EQ(RunExitStatus(summary), 1);
    summary.levels[0].saveWritten = true;
    EXPECT_EQ(RunExitStatus(summary), 0);
}

TEST(SceneRuns, AreTheFilesBesideThemAndReadStrictly) {
    // Has to hold before front() below may be called.
    ASSERT_GE(runs::SceneRuns().size(), 2u);
    EXPECT_EQ(runs::SceneRuns().front().source, runs::kLevel1RunSource)
        << "the run starts with the first level";
    for (const runs::SceneRun& run : runs::SceneRuns()) {
        SCOPED_TRACE(std::string(run.source));
        const fs::path file = eng::test::SourcePath("demo/runs/" + std::string(run.source));
        // Read in binary, so the comparison with the built-in text covers the line endings too.
        std::ifstream in(file, std::ios::binary);
        ASSERT_TRUE(in) << file;
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(text, run.text);

        std::string error;
        const std::optional<eng::InputScript> script = eng::InputScript::Parse(run.text, run.source, error);
        ASSERT_TRUE(script.has_value()) << error;
        ASSERT_FALSE(script->empty());
        // A run of the default length has to get as far as the script's last command. The check
        // for an empty script above makes back() valid.
        EXPECT_LT(script->commands().back().frame, GameOptions::kDefaultFrames);
    }
    std::string error;
    const std::optional<eng::InputScript> first =
        eng::InputScript::Parse(runs::Level1RunText(), runs::kLevel1RunSource, error);
    ASSERT_TRUE(first.has_value()) << error;
    EXPECT_EQ(first->commands().front().event.code, static_cast<int>(eng::KeyCode::Return))
        << "it starts at the start screen";
}

}  // namespace
}  // namespace demo
