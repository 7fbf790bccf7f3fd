/*
 * Plays one scene of the game headless in a temporary folder and hands back its pictures, logged
 * problems and summary, so tests can compare pictures after the files are gone. RunForPictures
 * hooks into the run when the engine attaches, notes at the end of each frame which pictures the
 * recorder has added, and reads their bytes once the run is over. The other functions read files,
 * decode PNGs and compare pixels.
 */
#include "tests/demo/PictureRuns.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "demo/GameOptions.h"
#include "demo/RunRecorder.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/LogSink.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/raster/Png.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneRegistry.h"
#include "foundation/LoadingSceneManager.h"
#include "tests/demo/DemoFixture.h"
#include "tests/demo/TraceRuns.h"

namespace demo::test {

namespace fs = std::filesystem;

// A file that cannot be opened gives an iterator already at its end, hence the empty string.
// Binary mode keeps PNG bytes unchanged on platforms that translate line breaks.
std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

eng::raster::Framebuffer DecodePicture(const std::string& text) {
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    eng::raster::Framebuffer picture;
    if (!eng::raster::DecodePng(bytes, picture)) return {};
    return picture;
}

eng::raster::Framebuffer ReadPicture(const std::string& path) { return DecodePicture(ReadFileBytes(path)); }

// Counts over the shared area alone, so compare the sizes first: an empty picture differs from any
// other in 0 pixels.
int DifferingPixels(const eng::raster::Framebuffer& a, const eng::raster::Framebuffer& b) {
    int count = 0;
    for (int y = 0; y < a.height() && y < b.height(); ++y) {
        for (int x = 0; x < a.width() && x < b.width(); ++x)
            count += a.GetPixel(x, y) == b.GetPixel(x, y) ? 0 : 1;
    }
    return count;
}

const PictureRun::Picture* PictureRun::EndingWith(const std::string& ending) const {
    // The map is sorted by file name, so the first match in that order wins. The pointer goes into
    // this run's map and must not outlive it.
    for (const auto& [name, picture] : pictures) {
        if (name.ends_with(ending)) return &picture;
    }
    return nullptr;
}

std::map<std::string, std::string> PicturesByName(const std::vector<std::string>& paths) {
    std::map<std::string, std::string> pictures;
    // The folder is dropped from the key, so of two paths with one file name the later wins.
    for (const std::string& path : paths) pictures[fs::path(path).filename().string()] = ReadFileBytes(path);
    return pictures;
}

PictureRun RunForPictures(const PictureRunOptions& given) {
    const std::string root = MakeTemporaryFolder("demo-pictures");
    const RunFolders folders = MakeRunFolders(root);
    if (given.prepare) given.prepare(folders.dataDir);

    GameOptions options = HeadlessOptions(folders, given.scene);
    options.frames = given.frames;

    PictureRun run;
    const int sink = eng::Debug::AddSink([&run](const eng::LogEntry& entry) {
        if (entry.type != eng::LogType::Log) run.problems.push_back(entry.text);
    });
    RunHooks hooks;
    hooks.stopAtScene = foundation::LoadingSceneManager::kDefaultLoadingSceneName;
    // Declared outside the hook, so that the listener added in there can be removed after the run.
    eng::DelegateToken loaded;
    hooks.attached = [&](eng::Engine& engine, const RunRecorder& recorder) {
        if (given.drawEveryFrame) {
            engine.AddSystem(eng::Phase::Update, "test.draw-every-frame",
                             [] { eng::RenderSystem::SetMode(eng::RenderingMode::Full); });
        }
        if (given.sceneLoaded) {
            loaded = eng::SceneManager::sceneLoaded() += [&given](eng::Scene scene, eng::LoadSceneMode) {
                given.sceneLoaded(eng::SceneRegistry::NameAt(scene.buildIndex()));
            };
        }
        const int start = engine.frameCount();
        engine.AddSystem(
            eng::Phase::EndOfFrame, "test.pictures",
            [&run, &given, &recorder, &engine, start, taken = std::size_t{0}]() mutable {
                const int frame = engine.frameCount() - start;
                const std::vector<RunSummary::Screenshot> shots = recorder.Summary().screenshots;
                // The lambda keeps taken from frame to frame, so each picture is reported once.
                for (; taken < shots.size(); ++taken) {
                    const std::string name = fs::path(shots[taken].path).filename().string();
                    run.pictures[name] = {shots[taken].path, frame, {}};
                    if (given.pictured) given.pictured(frame, name);
                }
                if (given.endOfFrame) given.endOfFrame(frame);
            },
            eng::Engine::SystemOrder::After);
    };
    run.status = RunGame(options, &run.summary, hooks);
    eng::SceneManager::sceneLoaded().Remove(loaded);
    // The sink writes into the local run, so it has to go before this function returns.
    eng::Debug::RemoveSink(sink);
    // The last frame's picture is written after the frame loop.
    for (const RunSummary::Screenshot& shot : run.summary.screenshots) {
        // Adds an entry if the frame system did not see the picture, which leaves its frame at 0.
        // The bytes must be read before the folder is removed below.
        PictureRun::Picture& picture = run.pictures[fs::path(shot.path).filename().string()];
        picture.path = shot.path;
        picture.bytes = ReadFileBytes(shot.path);
    }
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return run;
}

}  // namespace demo::test
