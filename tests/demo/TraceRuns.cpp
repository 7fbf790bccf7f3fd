/*
 * Plays the game inside the test process and gathers what a run leaves besides its frames.
 * RunAttached makes the folders, builds the options, hooks into the engine and stays in RunGame
 * until the run ends. The functions around it add the sound and end-of-frame callbacks, and read
 * scene names and map cells for the fixtures.
 */
#include "tests/demo/TraceRuns.h"

#include <algorithm>
#include <utility>

#include "audio/SoundPlayed.h"
#include "demo/RunRecorder.h"
#include "demo/levels/LevelParser.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneRegistry.h"

namespace demo::test {

RunFolders MakeRunFolders(const std::string& root) {
    RunFolders folders{root + "/data", root + "/shots"};
    std::filesystem::create_directories(folders.dataDir);
    std::filesystem::create_directories(folders.shotDir);
    return folders;
}

GameOptions HeadlessOptions(const RunFolders& folders, const std::string& scene) {
    GameOptions options;
    options.mode = GameOptions::Mode::Headless;
    // 1/64 is exact in binary, so adding up steps gathers no rounding error: 64 steps make exactly
    // one second.
    options.dt = 1.0 / 64.0;
    options.seed = 1;
    options.dataDir = folders.dataDir;
    options.screenshot = folders.shotDir + "/shot.png";
    options.scene = scene;
    return options;
}

namespace detail {

void RunAttached(TracedRun& run, const TracedRunOptions& given,
                 const std::function<void(eng::Engine&, const RunRecorder&)>& attached) {
    const RunFolders folders = MakeRunFolders(given.root);
    run.dataDir = folders.dataDir;
    run.shotDir = folders.shotDir;
    int logSink = 0;
    RunHooks hooks;
    hooks.stopAtScene = given.stopAtScene;
    hooks.attached = [&](eng::Engine& engine, const RunRecorder& recorder) {
        attached(engine, recorder);
        // Added after the fixture's own set-up, so warnings logged during that set-up are not
        // kept. The sink writes to run by reference and is removed once RunGame has returned.
        logSink = eng::Debug::AddSink([&run](const eng::LogEntry& entry) {
            if (entry.type != eng::LogType::Log) run.log.push_back(entry);
        });
    };
    run.status = RunGame(HeadlessOptions(folders, given.scene), &run.summary, hooks);
    eng::Debug::RemoveSink(logSink);
}

// Nothing here unsubscribes the handler, so it must cope with outliving its target; RunTraced's
// handler locks a weak pointer first.
void OnSoundPlayed(std::function<void(std::string_view group)> heard) {
    audio::SoundPlayed() += std::move(heard);
}

void AddEndOfFrame(eng::Engine& engine, const std::string& name, std::function<void()> call) {
    engine.AddSystem(eng::Phase::EndOfFrame, name, std::move(call), eng::Engine::SystemOrder::After);
}

}  // namespace detail

std::string ActiveSceneName() {
    const eng::Scene active = eng::SceneManager::GetActiveScene();
    return active.IsValid() ? eng::SceneRegistry::NameAt(active.buildIndex()) : std::string();
}

std::vector<eng::Vector3> PrefabCellsOf(std::string_view mapText, std::string_view source,
                                        const char* prefab) {
    const levels::LevelParseResult parsed = levels::ParseLevel(mapText, source);
    std::vector<eng::Vector3> cells;
    // A map that fails to parse gives the same empty list as one without the prefab.
    if (!parsed) return cells;
    for (const levels::Placement& placement : parsed.level->PlacementsOf(prefab)) {
        // Half a cell is added to reach the centre: a placement at 3, 2 becomes 3.5, 2.5.
        cells.emplace_back(static_cast<float>(placement.x) + 0.5f, static_cast<float>(placement.y) + 0.5f,
                           0.0f);
    }
    std::sort(cells.begin(), cells.end(),
              [](const eng::Vector3& a, const eng::Vector3& b) { return a.x < b.x; });
    return cells;
}

}  // namespace demo::test
