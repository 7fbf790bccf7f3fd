/*
 * Judges whole runs by what they leave behind: exit status, summary, logged warnings and errors,
 * save file and pictures. A test builds options for a temporary folder and hands them to
 * RunGameWith, directly or through RunGameIn, which adds the stop at the second level; hooks slip
 * extra systems, faults or replays into the run. The data root and the random seed are set
 * process-wide, so runs and relaunches follow one another and do not overlap. Saved progress is
 * read back only after the run that wrote it has returned.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "demo/GameOptions.h"
#include "demo/RegisterAll.h"
#include "demo/RunRecorder.h"
#include "demo/RunSummary.h"
#include "demo/runs/Level1Run.h"
#include "demo/runs/SceneRuns.h"
#include "demo/scenes/Level2Scene.h"
#include "demo/scenes/StartScreenScene.h"
#include "engine/audio/AudioMixer.h"  // complete for the game manager's fields
#include "engine/core/DataPaths.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogSink.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Random.h"
#include "engine/persist/File.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/ScopedEnvironment.h"
#include "engine/testing/SourceTree.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "flow/gui/GUIManager.h"
#include "foundation/SaveLoadManager.h"
#include "game/progress/GameSaveManager.h"
#include "game/progress/GameSaveRecord.h"
#include "tests/demo/DemoFixture.h"
#include "tests/demo/level2/Level2Water.h"

// Runs of the game in this process, as its executable makes them (demo::RunGame), headless on the
// built-in replay, each on a data folder of its own, through the first level to the second's first
// frame; what a run leaves there is then read in a fresh test world, as after a relaunch.

namespace {

namespace fs = std::filesystem;
using demo::RunSummary;

// A fresh folder, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder() : _path(demo::test::MakeTemporaryFolder("demo-run")) {}
    ~TempFolder() {
        // With an error code passed in, a folder that cannot be removed is reported there and not
        // thrown as a filesystem error, which would end the program if it left a destructor.
        std::error_code ignored;
        fs::remove_all(_path, ignored);
    }
    // Two copies would both delete the folder, the first of them while the other was still in use.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return _path; }

private:
    std::string _path;
};

struct GameRun {
    // Starts at a value no test expects, so a status that was never filled in cannot pass for 0, 1
    // or 2.
    int status = -1;
    RunSummary summary;
    std::vector<eng::LogEntry> warnings;
    std::vector<eng::LogEntry> errors;
};

// The default headless run with its data and pictures in `folder`, to its end or for `frames`.
demo::GameOptions OptionsIn(const std::string& folder, std::optional<int> frames = std::nullopt) {
    demo::GameOptions options;
    options.mode = demo::GameOptions::Mode::Headless;
    options.frames = frames;
    options.dataDir = folder;
    // Tests look for the last frame's picture under this name and for the others under names built
    // on it, such as run-01-StartScreen.png.
    options.screenshot = folder + "/run.png";
    return options;
}

GameRun RunGameWith(const demo::GameOptions& options, const demo::RunHooks& hooks = {}) {
    GameRun run;
    // The sink writes into the local result by reference, so it has to be removed before that
    // result is handed back. Errors, exceptions and asserts go into one list because the tests
    // treat them alike; ordinary log lines are dropped.
    const int token = eng::Debug::AddSink([&run](const eng::LogEntry& entry) {
        if (entry.type == eng::LogType::Warning) run.warnings.push_back(entry);
        if (entry.type == eng::LogType::Error || entry.type == eng::LogType::Exception ||
            entry.type == eng::LogType::Assert) {
            run.errors.push_back(entry);
        }
    });
    run.status = demo::RunGame(options, &run.summary, hooks);
    eng::Debug::RemoveSink(token);
    return run;
}

// The first level's run: it ends as the second level starts.
GameRun RunGameIn(const std::string& folder, const demo::RunHooks& hooks = {},
                  std::optional<int> frames = std::nullopt) {
    // Works on a copy because the caller's hooks are const. Its stop scene is overwritten, and the
    // other hooks pass through unchanged.
    demo::RunHooks firstLevel = hooks;
    firstLevel.stopAtScene = demo::Level2Layout::kSceneName;
    return RunGameWith(OptionsIn(folder, frames), firstLevel);
}

// A test world set up as the game sets itself up, on the data folder of earlier runs.
class Relaunch {
public:
    explicit Relaunch(const std::string& dataRoot) {
        // The world member is already built when this body runs, so these settings apply to the
        // new world. The data root is pointed at the earlier run's folder before a scene is loaded
        // or a save is read.
        world.SetDeltaTime(1.0 / 64.0);
        eng::Random::InitState(1);
        eng::DataPaths::SetRoot(dataRoot);
        demo::RegisterAll();
    }
    eng::test::TestWorld world;

    // The path depends on the current data root, so call this while a Relaunch for the wanted
    // folder is alive.
    static std::string SaveFile() {
        return foundation::SaveLoadManager::DetermineSavePath(game::GameSaveManager::FolderName) +
               foundation::SaveLoadManager::DetermineSaveFileName(game::GameSaveManager::FileName);
    }
};

std::optional<game::GameSaveRecord> SavedProgress(const std::string& dataRoot) {
    // The test world lives only as long as this call; the record is returned by value and can be
    // examined after the world is gone.
    Relaunch relaunch(dataRoot);
    return foundation::SaveLoadManager::Load<game::GameSaveRecord>(game::GameSaveManager::FileName,
                                                                   game::GameSaveManager::FolderName);
}

void ExpectProgress(const std::optional<game::GameSaveRecord>& saved, int banked, int before, int last,
                    int best) {
    // A fatal check leaves only this helper, not the test that called it. It is here so that the
    // lines below do not dereference an empty optional.
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->bankedPoints, banked);
    EXPECT_EQ(saved->bankedPointsBefore, before);
    EXPECT_EQ(saved->lastScore, last);
    EXPECT_EQ(saved->bestScore, best);
}

std::string ReadBytes(const std::string& path) {
    // Binary mode keeps the bytes exactly as stored. A file that cannot be opened reads as an
    // empty string, so two missing files would compare equal; the picture tests therefore also
    // require the bytes not to be empty.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again: "a" to "aa" turns "aba" into "aabaa". The searched text must not
    // be empty, or the loop would find a match at each new position without end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string Relative(const std::string& path, const std::string& folder) {
    // The slash after the folder stays: "/tmp/a/run.png" in "/tmp/a" becomes "/run.png", the form
    // the picture test uses for its keys. A path outside the folder comes back whole.
    return path.starts_with(folder) ? path.substr(folder.size()) : path;
}

// The first level's replay's outcome, which every run here must reach before its files say anything.
void ExpectCompletedReplay(const GameRun& run) {
    EXPECT_EQ(run.status, 0);
    for (const eng::LogEntry& entry : run.errors) ADD_FAILURE() << entry.text;
    // Guards the index below. There is exactly one level because the run stops as the second one
    // starts.
    ASSERT_EQ(run.summary.levels.size(), 1u);
    EXPECT_EQ(run.summary.levels[0].scene, "Level1");
    EXPECT_TRUE(run.summary.saveWritten);
    EXPECT_EQ(run.summary.points, 170);
    EXPECT_EQ(run.summary.scene, demo::Level2Layout::kSceneName);
}

TEST(GameRuns, BankTheirPointsInTheSaveAndTheStartScreenShowsThem) {
    const TempFolder data;
    const GameRun first = RunGameIn(data.path());
    ExpectCompletedReplay(first);
    ExpectProgress(SavedProgress(data.path()), 170, 0, 170, 170);

    // Runs on the same folder, so it starts from the first run's save: 170 banked before plus 170
    // now makes 340, while the best score stays at 170 because the two runs tie.
    const GameRun second = RunGameIn(data.path());
    ExpectCompletedReplay(second);
    ExpectProgress(SavedProgress(data.path()), 340, 170, 170, 170);

    Relaunch relaunch(data.path());
    relaunch.world.LoadScene(demo::StartScreenLayout::kSceneName);
    relaunch.world.StepSeconds(flow::GUIManager::LevelBarDuration + 0.5);
    auto tally = [](const char* name) {
        return eng::GameObject::Find(name)->GetComponent<eng::Text>()->text();
    };
    // The texts are padded to six digits, so 340 banked points read as 000340.
    EXPECT_EQ(tally("BestPoints"), "000170");
    EXPECT_EQ(tally("LastPoints"), "000170");
    EXPECT_EQ(tally("BankedPoints"), "000340");
}

// The whole chain, the three levels and back to the start screen, twice: the scenes in order, the stop
// 96 frames after the start screen is back, every level completed and saved, the arena's counts, the
// second level's water at its pictures.
TEST(GameRuns, InFreshFoldersGiveTheSamePicturesAndSummaryButForTheFolder) {
    const TempFolder first;
    const TempFolder second;
    struct Entry {
        std::string scene;
        int frame = 0;
    };
    // Both lists are shared with the callbacks, which are still called long after the hook that
    // installs them has returned; the test reads the lists once the run is over.
    const auto entries = std::make_shared<std::vector<Entry>>();
    const auto water = std::make_shared<std::vector<demo::test::PicturedWater>>();
    demo::RunHooks hooks;
    hooks.attached = [entries, water](eng::Engine& engine, const demo::RunRecorder& recorder) {
        eng::SceneManager::sceneLoaded() += [entries, &recorder](eng::Scene scene, eng::LoadSceneMode) {
            // The load runs inside a frame the recorder has not counted yet.
            entries->push_back({scene.name(), recorder.Summary().frames + 1});
        };
        // After the recorder has written the frame's pictures.
        engine.AddSystem(
            eng::Phase::EndOfFrame, "test.water",
            [water, &recorder, taken = std::size_t{0}]() mutable {
                // The counter belongs to the lambda and keeps its value between frames, so each
                // picture is handled once, even when a frame adds several. The water is sampled in
                // the same frame the picture appears in the list, since a later sample would
                // belong to another moment.
                const std::vector<RunSummary::Screenshot> shots = recorder.Summary().screenshots;
                for (; taken < shots.size(); ++taken)
                    water->push_back(
                        demo::test::WaterAsPictured(fs::path(shots[taken].path).filename().string()));
            },
            eng::Engine::SystemOrder::After);
    };
    const GameRun a = RunGameWith(OptionsIn(first.path()), hooks);
    // This run gets no hooks, so the comparisons further down also show that the observers in the
    // first run changed nothing.
    const GameRun b = RunGameWith(OptionsIn(second.path()));
    for (const GameRun* run : {&a, &b}) {
        EXPECT_EQ(run->status, 0);
        for (const eng::LogEntry& entry : run->errors) ADD_FAILURE() << entry.text;
        EXPECT_TRUE(run->summary.exitReached);
        EXPECT_TRUE(run->summary.saveWritten);
        EXPECT_EQ(run->summary.scene, demo::StartScreenLayout::kSceneName);
        EXPECT_LE(run->summary.frames, demo::GameOptions::kDefaultFrames);
        // Fatal, because the checks that follow index the levels up to 2.
        ASSERT_EQ(run->summary.levels.size(), 3u);
        EXPECT_EQ(run->summary.levels[0].scene, "Level1");
        EXPECT_EQ(run->summary.levels[1].scene, "Level2");
        EXPECT_EQ(run->summary.levels[2].scene, "Arena");
        EXPECT_EQ(run->summary.levelsEntered, 3);
        EXPECT_EQ(run->summary.levels[0].points, 170);
        EXPECT_EQ(run->summary.levels[0].deaths, 1);
        EXPECT_EQ(run->summary.levels[0].coins, 3);
        const RunSummary::Level& arena = run->summary.levels[2];
        EXPECT_EQ(arena.points, 170);
        EXPECT_EQ(arena.deaths, 0);
        EXPECT_EQ(arena.coins, 3);
        EXPECT_EQ(arena.kills, 12);
        EXPECT_EQ(arena.shots, 12);
        EXPECT_EQ(arena.reloads, 1);
        EXPECT_EQ(arena.items, 2);
        EXPECT_EQ(arena.waves, 3);
        EXPECT_EQ(arena.score, 270);
        EXPECT_EQ(run->summary.keptKills, 12);
        // The second level's figures are not fixed by number here, but the totals must still add
        // up: with 170 points each from Level1 and the Arena, the run's points have to be 340 plus
        // whatever Level2 gave.
        int points = 0;
        int deaths = 0;
        int coins = 0;
        for (const RunSummary::Level& level : run->summary.levels) {
            EXPECT_TRUE(level.saveWritten) << level.scene;
            points += level.points;
            deaths += level.deaths;
            coins += level.coins;
        }
        EXPECT_EQ(run->summary.points, points);
        EXPECT_EQ(run->summary.deaths, deaths);
        EXPECT_EQ(run->summary.coins, coins);
    }
    std::vector<std::string> scenes;
    for (const Entry& entry : *entries) scenes.push_back(entry.scene);
    EXPECT_EQ(scenes,
              (std::vector<std::string>{"StartScreen", "LoadingScreen", "Level1", "LoadingScreen", "Level2",
                                        "LoadingScreen", "Arena", "LoadingScreen", "StartScreen"}));
    ASSERT_FALSE(entries->empty());
    // The last entry is the return to the start screen. Had it loaded in frame 5000, a run that
    // goes on for 96 frames would have to report 5096.
    EXPECT_EQ(a.summary.frames - entries->back().frame, demo::GameOptions::kFramesAfterReturn)
        << "the last frame after the start screen's return";

    const std::string textA = demo::FormatRunSummary(a.summary);
    // Makes sure the folder really occurs in the text, so that the replacement below has something
    // to do. The two folders have different names and are swapped for the same placeholder before
    // the summaries are compared.
    ASSERT_NE(textA.find(first.path()), std::string::npos) << "the save file is named in the summary";
    EXPECT_EQ(ReplaceAll(textA, first.path(), "<data>"),
              ReplaceAll(demo::FormatRunSummary(b.summary), second.path(), "<data>"));

    // Every scene entered and each completion, then the last frame.
    std::vector<std::string> names;
    for (const RunSummary::Screenshot& shot : a.summary.screenshots)
        names.push_back(fs::path(shot.path).filename().string());
    // These numbers follow from the order of events: start screen 01, loading screen 02, Level1
    // 03, its completion 04.
    for (const char* wanted :
         {"run-01-StartScreen.png", "run-03-Level1.png", "run-04-Level1-complete.png", "run.png"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end()) << wanted;
    }
    // The later pictures are matched by their endings, so this check does not depend on their
    // numbers. "-Arena.png" does not match the completion picture, whose name ends in
    // "-Arena-complete.png".
    for (const char* wanted : {"-Level2.png", "-Level2-complete.png", "-Arena.png", "-Arena-complete.png"}) {
        EXPECT_TRUE(std::any_of(names.begin(), names.end(), [wanted](const std::string& name) {
            return name.ends_with(wanted);
        })) << wanted;
    }
    // The second level's water runs on the run's real-time clock, from the run's start.
    demo::test::ExpectTheWaterOfTheRealClock(*water);
    // Equal counts are required first, because the loop uses one index for both lists.
    ASSERT_EQ(a.summary.screenshots.size(), b.summary.screenshots.size());
    for (std::size_t i = 0; i < a.summary.screenshots.size(); ++i) {
        const std::string& pathA = a.summary.screenshots[i].path;
        const std::string& pathB = b.summary.screenshots[i].path;
        SCOPED_TRACE(pathA);
        EXPECT_EQ(Relative(pathA, first.path()), Relative(pathB, second.path()));
        const std::string bytes = ReadBytes(pathA);
        ASSERT_FALSE(bytes.empty());
        // Compared inside EXPECT_TRUE so that a mismatch prints the short message and not the raw
        // bytes of two images.
        EXPECT_TRUE(bytes == ReadBytes(pathB)) << "the pictures differ";
    }
}

// A headless run draws only the frames it pictures; what they show must not depend on the frames
// before them having been drawn.
TEST(GameRuns, PictureTheSamePixelsAsARunThatDrawsEveryFrame) {
    const auto picturesOf = [](bool drawEveryFrame) {
        // The folder disappears when this lambda returns, so the pictures are read into memory
        // before that and stored under names without the folder, which makes the two runs
        // comparable.
        const TempFolder data;
        demo::RunHooks hooks;
        if (drawEveryFrame) {
            hooks.attached = [](eng::Engine& engine, const demo::RunRecorder&) {
                // The mode is set on every update, not just once, so that a mode chosen for an
                // earlier frame does not carry over.
                engine.AddSystem(eng::Phase::Update, "test.draw-every-frame",
                                 [] { eng::RenderSystem::SetMode(eng::RenderingMode::Full); });
            };
        }
        // Through the start and loading screens into the level's first seconds.
        const GameRun run = RunGameIn(data.path(), hooks, 300);
        // A run cut off by its frame limit in the middle of a level still counts as a success;
        // only the finished replay is checked for points and saves.
        EXPECT_EQ(run.status, 0);
        std::map<std::string, std::string> pictures;
        for (const RunSummary::Screenshot& shot : run.summary.screenshots)
            pictures[Relative(shot.path, data.path())] = ReadBytes(shot.path);
        return pictures;
    };
    const std::map<std::string, std::string> captured = picturesOf(false);
    ASSERT_TRUE(captured.contains("/run-03-Level1.png")) << "the level's picture is among them";
    ASSERT_TRUE(captured.contains("/run.png"));
    const std::map<std::string, std::string> drawn = picturesOf(true);
    // Equal sizes together with the lookup of each name below prove that both runs made the same
    // set of pictures, with none extra on either side.
    ASSERT_EQ(captured.size(), drawn.size());
    for (const auto& [name, bytes] : captured) {
        ASSERT_TRUE(drawn.contains(name)) << name;
        EXPECT_FALSE(bytes.empty()) << name;
        EXPECT_TRUE(bytes == drawn.at(name)) << name << " differs";
    }
}

TEST(GameRuns, ReportADamagedSaveOnceSetItAsideAndWriteAGoodOne) {
    const TempFolder data;
    std::string saveFile;
    {
        // Progress a damaged file might still seem to hold.
        Relaunch relaunch(data.path());
        relaunch.world.LoadScene(demo::StartScreenLayout::kSceneName);
        const eng::Ref<flow::GameManager> manager = flow::GameManager::Instance();
        // The values differ from the defaults on purpose: if anything were salvaged from the
        // damaged file, the next run would bank 1170 instead of 170 and show 600 as its best.
        manager->BankedPoints = 1000;
        manager->BestPoints = 600;
        manager->LastPoints = 600;
        game::GameSaveManager::Instance()->Save();
        // Fetched while the relaunched world still has its root on this folder. The block then
        // ends, so that world is gone before the real run begins.
        saveFile = Relaunch::SaveFile();
    }
    std::string cut = ReadBytes(saveFile);
    // Guarantees that cutting to 20 bytes really shortens the file; resize would otherwise pad it
    // with zero bytes.
    ASSERT_GT(cut.size(), 20u);
    cut.resize(20);
    // The temporary stream closes at the end of this statement, so the cut file is completely
    // written before the run opens it.
    std::ofstream(saveFile, std::ios::binary | std::ios::trunc) << cut;

    const GameRun run = RunGameIn(data.path());
    ExpectCompletedReplay(run);
    int reports = 0;
    for (const eng::LogEntry& entry : run.warnings) {
        // Only warnings that name the save file count as reports; another warning of whatever kind
        // fails the test.
        if (entry.text.find(saveFile) != std::string::npos)
            ++reports;
        else
            ADD_FAILURE() << "warning: " << entry.text;
    }
    EXPECT_EQ(reports, 1) << "one report, in the first scene; later scenes find no file";
    EXPECT_EQ(ReadBytes(saveFile + ".bad"), cut) << "the damaged file is kept aside as it was";
    // Read as the defaults: the run banks onto nothing.
    ExpectProgress(SavedProgress(data.path()), 170, 0, 170, 170);
}

// A replay is defined by frame numbers, so its file steps fixed frames in a window too (here SDL's
// dummy video, stepped unpaced) and plays as the headless replay does.
TEST(GameRuns, TheReplayFilePlaysInAWindowAsItDoesHeadless) {
    const TempFolder headlessData;
    const GameRun headless = RunGameIn(headlessData.path());
    ExpectCompletedReplay(headless);

    eng::test::ScopedEnvironment environment;
    // Taking away both display variables and naming the dummy drivers keeps SDL away from a real
    // screen or sound device, so the test can also run on a machine without them.
    environment.Set("DISPLAY", std::nullopt);
    environment.Set("WAYLAND_DISPLAY", std::nullopt);
    environment.Set("SDL_VIDEODRIVER", "dummy");
    environment.Set("SDL_AUDIODRIVER", "dummy");
    const TempFolder data;
    // No stop scene is set for the windowed run, so this frame count is what ends it. A replay
    // that lagged by even one frame would be cut off before the second level and fail the scene
    // check.
    demo::GameOptions options = OptionsIn(data.path(), headless.summary.frames);
    options.mode = demo::GameOptions::Mode::Windowed;
    options.input = eng::test::SourcePath("demo/runs/level1.run");
    demo::RunHooks hooks;
    hooks.unpaced = true;
    // The output is captured because the printed mode is the proof that the run was windowed;
    // without that, the comparison could pass by setting one headless run against another.
    testing::internal::CaptureStdout();
    const GameRun windowed = RunGameWith(options, hooks);
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_NE(printed.find("mode: windowed"), std::string::npos) << printed;
    ExpectCompletedReplay(windowed);
    EXPECT_EQ(windowed.summary.frames, headless.summary.frames);
    // Compared without a tolerance: the same fixed steps added up in the same order give the same
    // sum.
    EXPECT_EQ(windowed.summary.gameTime, headless.summary.gameTime);
    EXPECT_EQ(windowed.summary.deaths, 1);
    EXPECT_EQ(windowed.summary.coins, 3);
    ASSERT_EQ(windowed.summary.levels.size(), 1u);
    ASSERT_EQ(headless.summary.levels.size(), 1u);
    EXPECT_EQ(windowed.summary.levels[0].time, headless.summary.levels[0].time);
    EXPECT_EQ(windowed.summary.seed, 1) << "a replay in a window is seeded as the headless one";
}

// A save the player may not read (root reads every file, so the refusal is injected once the run has
// reset its static state).
TEST(GameRuns, KeepASaveTheyCannotReadAsideUnreadAndNeverWriteOverOneTheyCannotMove) {
    const TempFolder data;
    // Makes the good save that both passes below then refuse to read.
    ExpectCompletedReplay(RunGameIn(data.path()));
    const std::string saveFile = data.path() + "/persistent/SaveData/GameProgress/GameProgress.save";
    const std::string banked170 = ReadBytes(saveFile);
    ASSERT_FALSE(banked170.empty());

    // The order matters. The pass that cannot move the file leaves it where it was, so the second
    // pass still finds the original bytes to set aside.
    for (const bool movable : {false, true}) {
        SCOPED_TRACE(movable ? "moved aside" : "cannot be moved");
        demo::RunHooks hooks;
        hooks.attached = [&](eng::Engine&, const demo::RunRecorder&) {
            // EACCES is the error whose text reads "Permission denied", which the warning is
            // searched for below.
            eng::File::FailReadsOf(saveFile, EACCES);
            if (!movable) eng::File::FailMovesOf(saveFile, EACCES);
        };
        const GameRun run = RunGameIn(data.path(), hooks);
        for (const eng::LogEntry& entry : run.errors) ADD_FAILURE() << entry.text;
        // One warning is expected in both passes, so a failed move must not add a second one.
        ASSERT_EQ(run.warnings.size(), 1u);
        EXPECT_NE(run.warnings[0].text.find("'" + saveFile + "' cannot be read"), std::string::npos)
            << run.warnings[0].text;
        EXPECT_NE(run.warnings[0].text.find("Permission denied"), std::string::npos) << run.warnings[0].text;
        EXPECT_EQ(run.summary.levels.size(), 1u);
        if (!movable) {
            // Nothing is lost: the run's banking is not saved, and the run says so in its status.
            EXPECT_EQ(run.status, 1);
            EXPECT_FALSE(run.summary.saveWritten);
            EXPECT_EQ(ReadBytes(saveFile), banked170);
            EXPECT_FALSE(fs::exists(saveFile + ".bad"));
        } else {
            // Kept aside as it was; the run banks onto nothing.
            EXPECT_EQ(run.status, 0);
            EXPECT_TRUE(run.summary.saveWritten);
            EXPECT_EQ(ReadBytes(saveFile + ".bad"), banked170);
            ExpectProgress(SavedProgress(data.path()), 170, 0, 170, 170);
        }
    }
}

TEST(GameRuns, AFailureOutOfTheRunIsLoggedAndStillEndsWithASummaryAndStatusOne) {
    TempFolder data;
    demo::RunHooks hooks;
    // The run has to catch this by itself; if the exception escaped, the test would end here
    // without reaching a check.
    hooks.attached = [](eng::Engine&, const demo::RunRecorder&) { throw std::runtime_error("host lost"); };
    const GameRun run = RunGameIn(data.path(), hooks);
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(run.errors.size(), 1u);
    EXPECT_EQ(run.errors[0].type, eng::LogType::Exception);
    EXPECT_NE(run.errors[0].text.find("host lost"), std::string::npos) << run.errors[0].text;
    // The summary is filled in even though the run failed, and its count agrees with the single
    // entry the sink caught.
    EXPECT_EQ(run.summary.errorsLogged, 1);
    EXPECT_FALSE(run.summary.exitReached);
}

// Which replay drives the second level's first frame: its own (the first level's last hold let go),
// none but the input file, or its own alone when the run starts there.
TEST(GameRuns, AttachEachLevelsReplayAsTheLevelIsFirstEnteredUnlessAFileIsGiven) {
    // The two right-arrow flags tell the cases apart. When the second level's own replay takes
    // over, the hold from the first is released; an input file plays on across the change, so the
    // key stays down; a run that starts at Level2 never pressed it.
    const struct {
        const char* what;
        const char* scene;
        bool inputFile;
        bool levelReplayPlays;
        bool rightLetGo;
        bool rightHeld;
    } rows[] = {
        {"the embedded replays", "", false, true, true, false},
        {"--input level1.run", "", true, false, false, true},
        {"--scene Level2", "Level2", false, true, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const TempFolder data;
        // A run that starts directly at Level2 is cut to two frames, enough to cover frame 1,
        // where the second replay presses b.
        demo::GameOptions options =
            OptionsIn(data.path(), row.scene[0] != '\0' ? std::optional<int>(2) : std::nullopt);
        options.scene = row.scene;
        if (row.inputFile) options.input = eng::test::SourcePath("demo/runs/level1.run");
        demo::RunHooks hooks;
        hooks.stopAtScene = demo::Level2Layout::kSceneName;
        // The first level's replay, starting with a press of "left" in a run that starts at the second
        // level; the second's presses "b" in its frame 1.
        const std::string first =
            row.scene[0] != '\0' ? "1 down left\n" : std::string(demo::runs::Level1RunText());
        // Stands in for the built-in replays, each text tied to the scene whose entry starts it.
        // The distinct keys, left and b, show which one is playing.
        hooks.sceneRuns = std::vector<demo::runs::SceneRun>{{"StartScreen", "first.run", first},
                                                            {"Level2", "second.run", "1 down b\n"}};
        struct Seen {
            int level2Frames = 0;
            bool bDown = false;
            bool rightUp = false;
            bool rightHeld = false;
            bool leftEver = false;
        };
        const auto seen = std::make_shared<Seen>();
        hooks.attached = [seen](eng::Engine& engine, const demo::RunRecorder&) {
            engine.AddSystem(eng::Phase::Update, "test.level2-input", [seen] {
                // Looked at before the scene filter, so a press of left is caught in whichever
                // frame it happens.
                if (eng::Input::GetKey(eng::KeyCode::LeftArrow)) seen->leftEver = true;
                if (eng::SceneManager::GetActiveScene().name() != demo::Level2Layout::kSceneName) return;
                // Counts each Level2 frame but samples only the first, where the new replay's
                // press falls and the old hold either ends or goes on.
                if (++seen->level2Frames != 1) return;
                seen->bDown = eng::Input::GetKeyDown(eng::KeyCode::B);
                seen->rightUp = eng::Input::GetKeyUp(eng::KeyCode::RightArrow);
                seen->rightHeld = eng::Input::GetKey(eng::KeyCode::RightArrow);
            });
        };
        const GameRun run = RunGameWith(options, hooks);
        EXPECT_EQ(run.status, 0);
        for (const eng::LogEntry& entry : run.errors) ADD_FAILURE() << entry.text;
        // Separates a level that was never entered from wrong input, since without a sample the
        // flags all just stay false.
        EXPECT_GE(seen->level2Frames, 1);
        EXPECT_EQ(seen->bDown, row.levelReplayPlays);
        EXPECT_EQ(seen->rightUp, row.rightLetGo);
        EXPECT_EQ(seen->rightHeld, row.rightHeld);
        EXPECT_FALSE(seen->leftEver) << "the first replay plays only before the second level";
    }
}

TEST(GameRuns, RefuseABadEmbeddedReplayBeforePlayingNamingItAndItsLine) {
    const TempFolder data;
    demo::RunHooks hooks;
    hooks.sceneRuns = std::vector<demo::runs::SceneRun>{
        {"StartScreen", "first.run", demo::runs::Level1RunText()},
        {"Level2", "second.run", "# a run\n1 hold right 10\n5 jump space\n"}};
    const GameRun run = RunGameWith(OptionsIn(data.path()), hooks);
    // Status 2 sets a refused replay apart from status 1, which a run gives when it fails after
    // starting.
    EXPECT_EQ(run.status, 2);
    ASSERT_EQ(run.errors.size(), 1u);
    EXPECT_NE(run.errors[0].text.find("second.run' line 3: "), std::string::npos) << run.errors[0].text;
    EXPECT_EQ(run.summary.frames, 0) << "nothing is played";
}

}  // namespace
