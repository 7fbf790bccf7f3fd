#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "character/EngineEvent.h"
#include "demo/GameOptions.h"
#include "demo/RunSummary.h"
#include "engine/core/Engine.h"
#include "engine/core/LogSink.h"
#include "engine/math/Vector3.h"
#include "foundation/EventManager.h"
#include "foundation/IEventListener.h"
#include "foundation/LoadingSceneManager.h"
#include "tests/demo/DemoFixture.h"

namespace demo {
class RunRecorder;
}

// The replay fixtures' runs: the game's entry point run in this process as the executable runs it, each
// followed frame by frame by a watcher of the fixture's own.
namespace demo::test {

/// A run's data folder and pictures folder.
struct RunFolders {
    std::string dataDir;
    std::string shotDir;
};

/// "<root>/data" and "<root>/shots", made.
RunFolders MakeRunFolders(const std::string& root);

/// The options of the tests' runs: headless, dt 1/64, seed 1, the data in its folder, the pictures
/// named after "shot.png" in theirs, from `scene` (empty for the game's first).
GameOptions HeadlessOptions(const RunFolders& folders, const std::string& scene);

/// What every traced run gives besides its frames.
struct TracedRun {
    int status = -1;
    RunSummary summary;
    std::string dataDir;
    std::string shotDir;
    /// Everything but plain messages logged from the run's first frame on.
    std::vector<eng::LogEntry> log;
};

/// How a traced run is played: in folders under `root`, from `scene` (empty for the game's first) to
/// the first frame of `stopAtScene` (by default the loading scene that follows a level played alone).
struct TracedRunOptions {
    std::string root = {};
    std::string scene = {};
    std::string stopAtScene = foundation::LoadingSceneManager::kDefaultLoadingSceneName;
    /// The name of the end-of-frame system that calls the watcher.
    std::string systemName = {};
};

namespace detail {
void RunAttached(TracedRun& run, const TracedRunOptions& options,
                 const std::function<void(eng::Engine&, const RunRecorder&)>& attached);
void OnSoundPlayed(std::function<void(std::string_view group)> heard);
/// Late in the frame, after the recorder has written the frame's pictures.
void AddEndOfFrame(eng::Engine& engine, const std::string& name, std::function<void()> call);
}  // namespace detail

/// Plays the run; once its engine is up, `watch(engine, recorder)` makes the fixture's watcher, which
/// then hears each sound group started (in its `pendingSounds`) and ends every frame
/// (`EndFrame(engine)`), after the frame's pictures.
template <class Watch>
void RunTraced(TracedRun& run, const TracedRunOptions& options, Watch watch) {
    using Watcher = typename std::invoke_result_t<Watch&, eng::Engine&, const RunRecorder&>::element_type;
    detail::RunAttached(run, options, [&](eng::Engine& engine, const RunRecorder& recorder) {
        const std::shared_ptr<Watcher> watcher = watch(engine, recorder);
        const std::weak_ptr<Watcher> weak = watcher;
        detail::OnSoundPlayed([weak](std::string_view group) {
            if (const std::shared_ptr<Watcher> alive = weak.lock()) alive->pendingSounds.emplace_back(group);
        });
        detail::AddEndOfFrame(engine, options.systemName, [watcher, &engine] { watcher->EndFrame(engine); });
    });
}

/// Subscribes the watcher to each of the game's event types for as long as it lives.
template <class... Events, class Watcher>
void ListenTo(const std::shared_ptr<Watcher>& watcher) {
    (foundation::EventManager::AddListener<Events>(
         std::weak_ptr<foundation::IEventListener<Events>>(watcher)),
     ...);
}

/// An engine event as a trace's event: level start, completion, player death and respawn (where the
/// trace has a kind for it) as their kinds, any other as OtherEngineEvent with its type's number in
/// `points`.
template <class Event>
Event TraceEngineEvent(const character::EngineEvent& record) {
    using Kind = typename Event::Kind;
    using Types = character::EngineEventTypes;
    Event event;
    switch (record.EventType) {
        case Types::LevelStart:
            event.kind = Kind::LevelStart;
            return event;
        case Types::LevelComplete:
            event.kind = Kind::LevelComplete;
            return event;
        case Types::PlayerDeath:
            event.kind = Kind::PlayerDeath;
            return event;
        case Types::Respawn:
            if constexpr (requires { Kind::Respawn; }) {
                event.kind = Kind::Respawn;
                return event;
            }
            break;
        default:
            break;
    }
    event.kind = Kind::OtherEngineEvent;
    event.points = static_cast<int>(record.EventType);
    return event;
}

/// The active scene's build-list name; empty when there is none.
std::string ActiveSceneName();

/// What every fixture's watcher keeps: where the run began, and what was heard since the last frame
/// (the events its listeners add, the sound groups started, which RunTraced adds).
template <class Event>
struct TraceWatcher {
    explicit TraceWatcher(const eng::Engine& engine)
        : startFrame(engine.frameCount()), startTime(engine.clocks().unscaledTime) {}

    int startFrame;
    double startTime;
    std::vector<Event> pending;
    std::vector<std::string> pendingSounds;

    /// The frame's number (from the run's first, 1), unscaled seconds since the run began and the
    /// active scene.
    template <class Frame>
    void Stamp(Frame& frame, const eng::Engine& engine) const {
        frame.frame = engine.frameCount() - startFrame;
        frame.time = engine.clocks().unscaledTime - startTime;
        frame.scene = ActiveSceneName();
    }

    /// Moves what was heard into the frame.
    template <class Frame>
    void HandOver(Frame& frame) {
        frame.sounds = std::move(pendingSounds);
        pendingSounds.clear();
        frame.events = std::move(pending);
        pending.clear();
    }
};

/// A traced run kept for the whole test program, played into a fresh folder `<prefix>-XXXXXX`, which
/// goes when the program ends.
template <class Trace>
class KeptRun {
public:
    KeptRun(const std::string& prefix, Trace (*play)(const std::string& root))
        : _root(MakeTemporaryFolder(prefix)), _trace(play(_root)) {}
    ~KeptRun() {
        std::error_code ignored;
        std::filesystem::remove_all(_root, ignored);
    }
    KeptRun(const KeptRun&) = delete;
    KeptRun& operator=(const KeptRun&) = delete;

    const Trace& trace() const { return _trace; }

private:
    std::string _root;
    Trace _trace;
};

/// A suite reading a kept run's trace; the run happens once, in the first suite's set-up.
template <class Trace, const Trace& (*Kept)()>
class TraceSuite : public ::testing::Test {
public:
    static void SetUpTestSuite() { Kept(); }

protected:
    const Trace& trace = Kept();
};

/// The centres of the cells where a level's map places a prefab, left to right.
std::vector<eng::Vector3> PrefabCellsOf(std::string_view mapText, std::string_view source,
                                        const char* prefab);

}  // namespace demo::test
