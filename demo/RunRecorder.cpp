#include "demo/RunRecorder.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <span>
#include <system_error>
#include <utility>

#include "character/Character.h"
#include "character/CharacterEnums.h"
#include "character/EngineEvent.h"
#include "character/SWDamageTakenEvent.h"
#include "combat/inventory/InventoryEvent.h"
#include "combat/level/KeyOperatedZone.h"
#include "combat/pickups/Coin.h"
#include "combat/pickups/PickableItemEvent.h"
#include "combat/weapons/Weapon.h"
#include "demo/GameOptions.h"
#include "demo/RegisterAll.h"
#include "demo/runs/SceneRuns.h"
#include "demo/scenes/PictureMoments.h"
#include "eng/BuildInfo.h"
#include "engine/audio/AudioMixer.h"  // complete for the game manager's fields
#include "engine/backend/EngineHost.h"
#include "engine/backend/SdlWindow.h"
#include "engine/core/Application.h"
#include "engine/core/DataPaths.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "engine/core/runtime/Delegate.h"
#include "engine/core/runtime/LogText.h"
#include "engine/core/runtime/NumberText.h"
#include "engine/core/runtime/SecureRandom.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyCode.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/math/Random.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneRegistry.h"
#include "flow/GameManager.h"
#include "foundation/EventManager.h"
#include "foundation/IEventListener.h"
#include "foundation/SWStateChangeEvent.h"
#include "foundation/SaveLoadManager.h"
#include "game/health/GameHealth.h"
#include "game/progress/GameSaveManager.h"
#include "waves/core/Killable.h"
#include "waves/core/KillableListener.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/LevelSettingsListener.h"
#include "waves/core/PoolManager.h"
#include "waves/core/RuntimeWorldVariable.h"
#include "waves/core/WorldVariableTracker.h"

namespace demo {

namespace {

namespace fs = std::filesystem;

// What tells a new write of a file from the old one: an atomic save replaces the file.
struct FileStamp {
    bool exists = false;
    fs::file_time_type time{};
    std::uintmax_t size = 0;

    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::string& path) {
    FileStamp stamp;
    std::error_code error;
    if (path.empty() || !fs::is_regular_file(path, error)) return stamp;
    stamp.time = fs::last_write_time(path, error);
    if (error) return stamp;
    stamp.size = fs::file_size(path, error);
    stamp.exists = !error;
    return stamp;
}

using WeaponStateEvent = foundation::SWStateChangeEvent<combat::Weapon::WeaponStates>;

// The world variables a level with waves reports: its score, and the kills kept between runs.
constexpr const char* kScoreVariable = "Score";
constexpr const char* kKeptKillsVariable = "TotalKills";

std::optional<int> WorldVariableValue(const char* name) {
    waves::RuntimeWorldVariable* variable = waves::WorldVariableTracker::FindWorldVariableUnshared(name);
    return variable != nullptr ? std::optional<int>(variable->StoredInt()) : std::nullopt;
}

// Tells the recorder each wave the level settings complete.
class RecorderWavesListener : public waves::LevelSettingsListener {
    ENG_COMPONENT(RecorderWavesListener, waves::LevelSettingsListener)
public:
    std::function<void()> completed;

    void WaveCompleted(const waves::LevelWave* /*wave*/) override {
        if (completed) completed();
    }
};

// Tells the recorder each death of the waves killable it is linked to.
class RecorderKillableListener : public waves::KillableListener {
    ENG_COMPONENT(RecorderKillableListener, waves::KillableListener)
public:
    std::function<void()> killed;

    void OnKilled(eng::Ref<waves::Killable> /*killable*/) override {
        if (killed) killed();
    }
};

// The build list's name of a loaded scene; empty when it is not on the list.
std::string BuildListName(const eng::Scene& scene) {
    if (!scene.IsValid()) return {};
    return eng::SceneRegistry::NameAt(scene.buildIndex());
}

}  // namespace

struct RunRecorder::State : foundation::IEventListener<character::EngineEvent>,
                            foundation::IEventListener<combat::PickableItemEvent>,
                            foundation::IEventListener<character::SWDamageTakenEvent>,
                            foundation::IEventListener<WeaponStateEvent>,
                            foundation::IEventListener<combat::SWInventoryEvent> {
    explicit State(Settings s) : settings(std::move(s)) {}

    Settings settings;
    eng::RenderingMode baseMode = eng::RenderingMode::Full;
    int startFrame = 0;
    double startTime = 0.0;
    eng::DelegateToken sceneLoadedToken;

    std::weak_ptr<State> self;
    RunSummary summary;
    // The level of the scene entered last, counted from its load; a level is under way from its start
    // to its exit.
    RunSummary::Level level;
    bool levelUnderWay = false;
    int completedPoints = 0;
    std::string sceneName;  // the scene entered last (build-list name)
    int sceneFrame = 0;     // frames since it was entered, 1 in its first frame
    std::optional<int> stopFrame;
    bool lastFrame = false;
    bool lastFrameCaptured = false;
    std::vector<std::string> shotsThisFrame;
    std::vector<std::string> shotsNextFrame;
    int shotCount = 0;
    bool checkSave = false;
    FileStamp saveBefore;

    void RasteriseThisFrame() { eng::RenderSystem::SetMode(eng::RenderingMode::Full); }

    void OnSceneLoaded(const eng::Scene& scene) {
        ++summary.scenesEntered;
        sceneName = BuildListName(scene);
        sceneFrame = 0;
        saveBefore = StampOf(summary.saveFile);
        level = RunSummary::Level{};
        level.scene = sceneName;
        levelUnderWay = false;
        // Key zones tell their uses through their own event.
        for (const eng::Ref<combat::KeyOperatedZone>& zone :
             eng::Object::FindObjectsOfType<combat::KeyOperatedZone>()) {
            zone->KeyAction.AddListener([weak = self] {
                if (const std::shared_ptr<State> alive = weak.lock()) ++alive->level.keys;
            });
        }
        WatchGameHealthDeaths();
        WatchWaves();
        if (!settings.stopAtScene.empty() && sceneName == settings.stopAtScene && !stopFrame) {
            // This frame, the scene's first, is the last.
            stopFrame = eng::Engine::current().frameCount() - startFrame;
        } else if (summary.exitReached && settings.framesAfterReturn && !stopFrame &&
                   sceneName == settings.startScene) {
            // The load runs inside a frame the engine has already counted.
            stopFrame = eng::Engine::current().frameCount() - startFrame + *settings.framesAfterReturn;
        }
        WatchPictureMoments();
    }

    // The picture moments of the scene entered last that have not come yet: the part of the name after
    // the number, and the watch.
    struct PictureWait {
        std::string what;
        PictureWatch due;
    };
    std::vector<PictureWait> pictureWaits;

    void WatchPictureMoments() {
        pictureWaits.clear();
        if (settings.screenshotStem.empty() || sceneName.empty()) return;
        for (const PictureMoment& moment : settings.pictureMoments) {
            if (moment.scene != sceneName || !moment.watch) continue;
            if (PictureWatch due = moment.watch())
                pictureWaits.push_back(
                    {FileNamePart(sceneName) + "-" + FileNamePart(moment.what), std::move(due)});
        }
    }

    // Just before the drawing: each moment that has come is pictured this frame, once.
    void AskPictureWatches() {
        bool taken = false;
        for (auto wait = pictureWaits.begin(); wait != pictureWaits.end();) {
            if (!wait->due()) {
                ++wait;
                continue;
            }
            shotsThisFrame.push_back(std::move(wait->what));
            wait = pictureWaits.erase(wait);
            taken = true;
        }
        if (taken) RasteriseThisFrame();
    }

    void OnEvent(character::EngineEvent record) override {
        switch (record.EventType) {
            case character::EngineEventTypes::PlayerDeath:
                ++summary.deaths;
                ++level.deaths;
                break;
            case character::EngineEventTypes::LevelStart:
                OnLevelStart();
                break;
            case character::EngineEventTypes::LevelComplete:
                OnLevelComplete();
                break;
            default:
                break;
        }
    }

    void OnEvent(combat::PickableItemEvent record) override {
        if (dynamic_cast<combat::Coin*>(record.PickedItem.Get()) == nullptr) return;
        ++summary.coins;
        ++level.coins;
    }

    // A character other than a player brought to 0 health.
    void OnEvent(character::SWDamageTakenEvent record) override {
        const character::Character* character = record.AffectedCharacter.Get();
        if (character == nullptr || character->CharacterType == character::CharacterTypes::Player) return;
        if (record.CurrentHealth <= 0.0f && record.PreviousHealth > 0.0f) ++level.kills;
    }

    // The game's health objects that are no character (the bat) tell their deaths only through their
    // own delegate; characters are counted by their damage above, and plain health objects (the
    // shots) are no kills.
    void WatchGameHealthDeaths() {
        for (const eng::Ref<game::GameHealth>& health : eng::Object::FindObjectsOfType<game::GameHealth>()) {
            if (health->GetComponent<character::Character>() != nullptr) continue;
            health->OnDeath += [weak = self] {
                if (const std::shared_ptr<State> alive = weak.lock()) ++alive->level.kills;
            };
        }
    }

    // A player's weapon starting a use or a reload.
    void OnEvent(WeaponStateEvent record) override {
        if (record.NewState == record.PreviousState || record.Target == nullptr) return;
        using States = combat::Weapon::WeaponStates;
        if (record.NewState != States::Use && record.NewState != States::ReloadStart) return;
        const eng::Ref<combat::Weapon> weapon = record.Target->GetComponent<combat::Weapon>();
        const eng::Ref<character::Character> owner = weapon != nullptr ? weapon->Owner() : nullptr;
        if (owner == nullptr || owner->CharacterType != character::CharacterTypes::Player) return;
        ++(record.NewState == States::Use ? level.shots : level.reloads);
    }

    void OnEvent(combat::SWInventoryEvent record) override {
        if (record.InventoryEventType == combat::InventoryEventType::Pick) ++level.items;
    }

    // A scene with level settings: its completed waves, and the deaths of the pools' killables (the
    // waves' enemies, all made by the pools as the scene is built). A listener already linked by the
    // scene is left alone.
    void WatchWaves() {
        const eng::Ref<waves::LevelSettings> levelSettings = waves::LevelSettings::Instance();
        if (levelSettings == nullptr) return;
        level.waves = 0;
        if (levelSettings->listener == nullptr) {
            const eng::Ref<RecorderWavesListener> listener =
                levelSettings->gameObject()->AddComponent<RecorderWavesListener>();
            listener->completed = [weak = self] {
                if (const std::shared_ptr<State> alive = weak.lock(); alive != nullptr && alive->level.waves)
                    ++*alive->level.waves;
            };
            listener->LinkToLevelSettings();
        }
        const eng::Ref<eng::Transform> pools = waves::PoolManager::PoolTransform();
        if (pools == nullptr) return;
        for (const eng::Ref<waves::Killable>& killable :
             pools->GetComponentsInChildren<waves::Killable>(true)) {
            if (killable->listener != nullptr) continue;
            const eng::Ref<RecorderKillableListener> listener =
                killable->gameObject()->AddComponent<RecorderKillableListener>();
            listener->killed = [weak = self] {
                if (const std::shared_ptr<State> alive = weak.lock()) ++alive->level.kills;
            };
            listener->LinkToKillable();
        }
    }

    void OnLevelStart() {
        if (levelUnderWay) return;  // once per entry
        levelUnderWay = true;
        ++summary.levelsEntered;
        summary.exitReached = false;
    }

    void OnLevelComplete() {
        // A level without a start of its own still counts as entered.
        if (!levelUnderWay) OnLevelStart();
        levelUnderWay = false;
        level.time = eng::Time::timeSinceLevelLoad();
        if (const eng::Ref<flow::GameManager> manager = flow::GameManager::FindInstance(); manager != nullptr)
            level.points = manager->Points;
        completedPoints += level.points;
        if (level.waves) {
            level.score = WorldVariableValue(kScoreVariable);
            if (const std::optional<int> kept = WorldVariableValue(kKeptKillsVariable))
                summary.keptKills = kept;
        }
        summary.levels.push_back(level);
        summary.exitReached = static_cast<int>(summary.levels.size()) == summary.levelsEntered;
        // The save manager writes while the event is delivered; the file is looked at when the frame ends.
        checkSave = true;
        if (settings.screenshotStem.empty()) return;
        std::string what = (sceneName.empty() ? std::string("level") : FileNamePart(sceneName)) + "-complete";
        const eng::Engine* engine = eng::Engine::currentOrNull();
        // Raised after the drawing of this frame: the next frame shows the completion.
        if (engine != nullptr && static_cast<int>(engine->phase()) > static_cast<int>(eng::Phase::Render)) {
            shotsNextFrame.push_back(std::move(what));
            return;
        }
        shotsThisFrame.push_back(std::move(what));
        RasteriseThisFrame();
    }

    // Early in the frame, after the scene phase: counts the frame and decides what it captures.
    void BeginFrame(eng::Engine& engine) {
        summary.frames = engine.frameCount() - startFrame;
        summary.gameTime = engine.clocks().unscaledTime - startTime;
        ++sceneFrame;
        shotsThisFrame = std::move(shotsNextFrame);
        shotsNextFrame.clear();
        if (sceneFrame == kSceneShotFrame && !sceneName.empty() && !settings.screenshotStem.empty())
            shotsThisFrame.push_back(FileNamePart(sceneName));

        bool stopping = stopFrame && summary.frames >= *stopFrame;
        lastFrame = stopping || (settings.frameLimit && summary.frames >= *settings.frameLimit) ||
                    (settings.secondsLimit && summary.gameTime >= *settings.secondsLimit - kLimitTolerance);
        if (!shotsThisFrame.empty() || (lastFrame && !settings.lastFrameScreenshot.empty()))
            RasteriseThisFrame();
        if (stopping && settings.stop) {
            stopFrame.reset();
            settings.stop();
        }
    }

    // At the end of the frame, before the engine's own end-of-frame work: reads the game's state and
    // writes the frame's pictures.
    void EndFrame() {
        if (const eng::Ref<flow::GameManager> manager = flow::GameManager::FindInstance();
            manager != nullptr) {
            summary.points = completedPoints + (levelUnderWay ? manager->Points : 0);
            summary.lives =
                manager->MaximumLives > 0 ? std::optional<int>(manager->CurrentLives) : std::nullopt;
        }
        summary.scene = BuildListName(eng::SceneManager::GetActiveScene());
        if (checkSave && !summary.levels.empty()) {
            const FileStamp after = StampOf(summary.saveFile);
            summary.levels.back().saveWritten = after.exists && !(after == saveBefore);
            saveBefore = after;
            checkSave = false;
            summary.saveWritten = true;
            for (const RunSummary::Level& completed : summary.levels)
                summary.saveWritten = summary.saveWritten && completed.saveWritten;
        }
        for (const std::string& what : shotsThisFrame)
            Capture(ScreenshotName(settings.screenshotStem, ++shotCount, what));
        shotsThisFrame.clear();
        if (lastFrame && !settings.lastFrameScreenshot.empty() && Capture(settings.lastFrameScreenshot))
            lastFrameCaptured = true;
        if (eng::RenderSystem::mode() != baseMode) eng::RenderSystem::SetMode(baseMode);
    }

    bool Capture(const std::string& path) {
        // A failure is logged by the writer.
        if (!eng::ScreenCapture::CaptureScreenshot(path)) return false;
        const eng::raster::Framebuffer& frame = eng::RenderSystem::screen();
        summary.screenshots.push_back({path, frame.width(), frame.height()});
        return true;
    }

    // Sums of float steps rarely land exactly on a decimal limit; the host allows the same.
    static constexpr double kLimitTolerance = 1e-9;
};

RunRecorder::RunRecorder(Settings settings) : _state(std::make_shared<State>(std::move(settings))) {}

RunRecorder::~RunRecorder() { eng::SceneManager::sceneLoaded().Remove(_state->sceneLoadedToken); }

void RunRecorder::Attach(eng::Engine& engine) {
    State& state = *_state;
    state.baseMode = eng::RenderSystem::mode();
    state.startFrame = engine.frameCount();
    state.startTime = engine.clocks().unscaledTime;
    state.summary.saveFile =
        foundation::SaveLoadManager::DetermineSavePath(game::GameSaveManager::FolderName) +
        foundation::SaveLoadManager::DetermineSaveFileName(game::GameSaveManager::FileName);
    state.saveBefore = StampOf(state.summary.saveFile);

    // The engine and the event bus hold the recorder weakly: a frame after it is gone does nothing.
    const std::weak_ptr<State> weak = _state;
    state.self = weak;
    foundation::EventManager::AddListener<character::SWDamageTakenEvent>(
        std::weak_ptr<foundation::IEventListener<character::SWDamageTakenEvent>>(_state));
    foundation::EventManager::AddListener<WeaponStateEvent>(
        std::weak_ptr<foundation::IEventListener<WeaponStateEvent>>(_state));
    foundation::EventManager::AddListener<combat::SWInventoryEvent>(
        std::weak_ptr<foundation::IEventListener<combat::SWInventoryEvent>>(_state));
    foundation::EventManager::AddListener<character::EngineEvent>(
        std::weak_ptr<foundation::IEventListener<character::EngineEvent>>(_state));
    foundation::EventManager::AddListener<combat::PickableItemEvent>(
        std::weak_ptr<foundation::IEventListener<combat::PickableItemEvent>>(_state));
    state.sceneLoadedToken = eng::SceneManager::sceneLoaded() +=
        [weak](eng::Scene scene, eng::LoadSceneMode) {
            if (const std::shared_ptr<State> alive = weak.lock()) alive->OnSceneLoaded(scene);
        };
    engine.AddSystem(eng::Phase::Scenes, "run.recorder.begin", [weak] {
        if (const std::shared_ptr<State> alive = weak.lock()) alive->BeginFrame(eng::Engine::current());
    });
    engine.AddSystem(
        eng::Phase::Render, "run.recorder.moments",
        [weak] {
            if (const std::shared_ptr<State> alive = weak.lock()) alive->AskPictureWatches();
        },
        eng::Engine::SystemOrder::Before);
    engine.AddSystem(
        eng::Phase::EndOfFrame, "run.recorder.end",
        [weak] {
            if (const std::shared_ptr<State> alive = weak.lock()) alive->EndFrame();
        },
        eng::Engine::SystemOrder::Before);
}

RunSummary RunRecorder::Summary() const { return _state->summary; }

bool RunRecorder::lastFrameCaptured() const { return _state->lastFrameCaptured; }

std::string RunRecorder::ScreenshotName(const std::string& stem, int number, std::string_view what) {
    std::string digits = eng::FormatInt(number);
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return stem + "-" + digits + "-" + std::string(what) + ".png";
}

std::string RunRecorder::ScreenshotStem(const std::string& lastFrameScreenshot) {
    std::string stem = lastFrameScreenshot;
    constexpr std::string_view kPng = ".png";
    if (stem.size() > kPng.size() && stem.ends_with(kPng)) stem.resize(stem.size() - kPng.size());
    return stem;
}

std::string RunRecorder::FileNamePart(std::string_view sceneName) {
    if (sceneName.empty()) return "scene";
    std::string part;
    part.reserve(sceneName.size());
    for (const char c : sceneName) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '_';
        part += kept ? c : '_';
    }
    return part;
}

}  // namespace demo

namespace demo {

namespace {

eng::EngineHost::Settings HostSettings(const GameOptions& options) {
    eng::EngineHost::Settings settings;
    switch (options.mode) {
        case GameOptions::Mode::Headless:
            settings.display = eng::DisplayMode::Headless;
            break;
        case GameOptions::Mode::Windowed:
            settings.display = eng::DisplayMode::Windowed;
            break;
        case GameOptions::Mode::Auto:
            settings.display = eng::DisplayMode::Auto;
            break;
    }
    settings.scale = options.scale;
    return settings;
}

std::string WindowModeText(const GameOptions& options, eng::EngineHost& host) {
    if (const eng::SdlWindow* window = host.window()) {
        return "windowed (scale " + eng::FormatInt(window->presenter().scale()) + ", window " +
               eng::FormatInt(window->width()) + " x " + eng::FormatInt(window->height()) + ")";
    }
    if (options.mode == GameOptions::Mode::Windowed) return "headless (windowed asked for; no window opened)";
    return "headless";
}

// With --touch the run plays as on a touch device.
std::string ModeText(const GameOptions& options, eng::EngineHost& host) {
    std::string text = WindowModeText(options, host);
    if (options.touch) text += ", touch";
    return text;
}

constexpr int kReplaySeed = 1;

std::string SceneList() {
    std::string list;
    for (int i = 0; i < eng::SceneRegistry::Count(); ++i) {
        if (i > 0) list += ", ";
        list += eng::SceneRegistry::NameAt(i);
    }
    return list;
}

// An embedded replay, parsed, and whether it has been attached.
struct SceneReplay {
    std::string scene;
    eng::InputScript script;
    bool attached = false;
};

// The input the run plays: the file given, else headless the embedded replays, the first attached now
// and the others as their scenes are first entered; false when one is bad (the reader has logged why,
// naming it and its line). Every replay is read whole before the run.
bool AttachInput(const GameOptions& options, bool windowed, std::span<const runs::SceneRun> table,
                 std::vector<SceneReplay>& replays) {
    if (!options.input.empty()) return eng::InputSystem::AttachScriptFile(options.input);
    if (windowed) return true;
    for (const runs::SceneRun& run : table) {
        std::string error;
        std::optional<eng::InputScript> script = eng::InputScript::Parse(run.text, run.source, error);
        if (!script) {
            eng::Debug::LogError(error);
            return false;
        }
        replays.push_back({std::string(run.scene), std::move(*script), false});
    }
    if (!replays.empty()) {
        eng::InputSystem::script().Attach(std::move(replays.front().script));
        replays.front().attached = true;
    }
    return true;
}

// Attaches the replay of a scene entered for the first time; the load runs before the frame's input
// phase, so its frame 1 is the scene's first frame.
void AttachSceneReplay(const eng::Scene& scene, std::vector<SceneReplay>& replays) {
    const std::string name = BuildListName(scene);
    for (SceneReplay& replay : replays) {
        if (replay.attached || replay.scene != name) continue;
        replay.attached = true;
        eng::InputSystem::script().Attach(std::move(replay.script));
    }
}

// Removes a scene-load handler when the run ends, on every path.
struct SceneLoadedHandler {
    eng::DelegateToken token;
    ~SceneLoadedHandler() { eng::SceneManager::sceneLoaded().Remove(token); }
};

// Counts the errors logged while it lives.
class ErrorCounter {
public:
    ErrorCounter()
        : _token(eng::Debug::AddSink([this](const eng::LogEntry& entry) {
              if (entry.type == eng::LogType::Error || entry.type == eng::LogType::Exception ||
                  entry.type == eng::LogType::Assert) {
                  ++_count;
              }
          })) {}
    ~ErrorCounter() { eng::Debug::RemoveSink(_token); }
    ErrorCounter(const ErrorCounter&) = delete;
    ErrorCounter& operator=(const ErrorCounter&) = delete;
    int count() const { return _count; }

private:
    int _count = 0;
    int _token;
};

// Resets the run's static state when the run ends, on every path.
struct RunStateReset {
    ~RunStateReset() { eng::ResetStaticState(); }
};

}  // namespace

int RunGame(const GameOptions& options, RunSummary* summaryOut, const RunHooks& hooks) {
    eng::ResetStaticState();
    const RunStateReset resetAtEnd;
    const ErrorCounter errors;

    if (!options.dataDir.empty()) {
        // Used as given; only made absolute so the summary names the folder wherever it is read.
        std::error_code ignored;
        const fs::path absolute = fs::absolute(options.dataDir, ignored);
        eng::DataPaths::SetRoot(absolute.empty() ? options.dataDir : absolute.string());
    }

    std::printf("platformer %s\n", eng::build::kVersion);
    std::printf("engine modules: %s\n", eng::build::kModulesWithCode);
    std::printf("data root: %s\n", eng::EscapeForLog(eng::DataPaths::root()).c_str());
    std::fflush(stdout);

    RunSummary summary;
    int seed = 0;
    try {
        eng::EngineHost host(HostSettings(options));
        const bool windowed = host.windowed();
        // A replay (headless, or scripted input in a window) is the same every time; a player's game is not.
        const bool replay = !windowed || !options.input.empty();
        seed = options.seed ? *options.seed
                            : (replay ? kReplaySeed : std::bit_cast<int>(eng::SecureRandom::NextUInt32()));
        eng::Random::InitState(seed);
        // Before the first scene: the input manager and the on-screen controls decide their mode at Start.
        eng::Application::SetMobilePlatform(options.touch);
        std::printf("mode: %s\n", ModeText(options, host).c_str());
        std::fflush(stdout);
        // Headless frames only cull; the recorder rasterises the frames it captures.
        if (!windowed) eng::RenderSystem::SetMode(eng::RenderingMode::CullOnly);

        RegisterAll();
        const std::string firstScene = options.firstScene();
        if (eng::SceneRegistry::IndexOf(firstScene) < 0) {
            std::fprintf(stderr, "platformer: unknown scene '%s'; the scenes are: %s\n",
                         eng::EscapeForLog(firstScene).c_str(), SceneList().c_str());
            return 2;
        }
        // The input is checked whole before the run; a bad file plays nothing.
        std::vector<SceneReplay> replays;
        const std::span<const runs::SceneRun> table =
            hooks.sceneRuns ? std::span<const runs::SceneRun>(*hooks.sceneRuns) : runs::SceneRuns();
        if (!AttachInput(options, windowed, table, replays)) return 2;
        SceneLoadedHandler replaysOnLoad;
        if (replays.size() > 1) {
            replaysOnLoad.token = eng::SceneManager::sceneLoaded() +=
                [&replays](eng::Scene scene, eng::LoadSceneMode) { AttachSceneReplay(scene, replays); };
        }

        if (const std::optional<double> step = options.fixedStep(!windowed)) {
            const bool paced = windowed && !hooks.unpaced;
            host.UseFixedStep(*step,
                              paced ? eng::EngineHost::Pacing::WallClock : eng::EngineHost::Pacing::None);
        }
        host.SetFrameLimit(options.frameLimit(!windowed));
        host.SetSecondsLimit(options.seconds);
        if (windowed) {
            host.engine().AddSystem(
                eng::Phase::Update, "game.escape",
                [] {
                    if (eng::Input::GetKeyDown(eng::KeyCode::Escape)) eng::Application::Quit();
                },
                eng::Engine::SystemOrder::Before);
        }

        // A headless run always leaves its last frame; a windowed one only when asked.
        std::string lastShot = options.screenshot;
        if (lastShot.empty() && !windowed) lastShot = GameOptions::kDefaultScreenshot;
        RunRecorder::Settings settings;
        settings.lastFrameScreenshot = lastShot;
        if (!windowed) settings.screenshotStem = RunRecorder::ScreenshotStem(lastShot);
        settings.frameLimit = options.frameLimit(!windowed);
        settings.secondsLimit = options.seconds;
        if (options.stopsAfterReturn(!windowed)) settings.framesAfterReturn = GameOptions::kFramesAfterReturn;
        settings.startScene = GameOptions::kDefaultScene;
        settings.stopAtScene = hooks.stopAtScene;
        settings.stop = [] { eng::Application::Quit(); };
        settings.pictureMoments = GamePictureMoments();
        RunRecorder recorder(std::move(settings));
        recorder.Attach(host.engine());
        if (hooks.attached) hooks.attached(host.engine(), recorder);

        eng::SceneManager::LoadScene(firstScene);
        const eng::EngineHost::RunResult result = host.Run();

        summary = recorder.Summary();
        summary.frames = result.frames;
        summary.gameTime = result.gameTime;
        // A run that ended on a frame nobody knew to be the last (a scripted quit, the window closed)
        // leaves the last picture drawn.
        if (!recorder.lastFrameCaptured() && !lastShot.empty() &&
            eng::ScreenCapture::CaptureScreenshot(lastShot)) {
            const eng::raster::Framebuffer& frame = eng::RenderSystem::screen();
            summary.screenshots.push_back({lastShot, frame.width(), frame.height()});
        }
    } catch (const std::exception& failure) {
        // Logged like any other failure, so the run still prints its summary and ends with status 1.
        eng::Debug::LogException(failure);
    }

    summary.seed = seed;
    summary.errorsLogged = errors.count();
    std::fputs(FormatRunSummary(summary).c_str(), stdout);
    std::fflush(stdout);
    if (summaryOut != nullptr) *summaryOut = summary;
    return RunExitStatus(summary);
}

}  // namespace demo
