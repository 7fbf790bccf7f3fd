#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "audio/SoundDirector.h"
#include "bench/AllocCounter.h"
#include "character/Character.h"
#include "character/Health.h"
#include "character/TalonfieldController.h"
#include "demo/RegisterAll.h"
#include "demo/assets/GameSounds.h"
#include "demo/prefabs/MusicStarter.h"
#include "demo/scenes/Level1Scene.h"
#include "engine/audio/AudioMixer.h"  // complete for the game manager's fields
#include "engine/backend/EngineHost.h"
#include "engine/core/DataPaths.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/math/Random.h"
#include "engine/math/Vector3.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneRegistry.h"
#include "flow/level/LevelManager.h"
#include "foundation/movement/CurvePathMovement.h"

namespace {

using eng::Ref;
using eng::Vector3;

constexpr double kDeltaTime = 1.0 / 64.0;
constexpr int kSeed = 1;

// Counts warnings and worse while it lives: a benchmark of a game that complains measures the wrong
// thing.
class ComplaintCounter {
public:
    ComplaintCounter()
        : _token(eng::Debug::AddSink([this](const eng::LogEntry& entry) {
              if (entry.type != eng::LogType::Log) {
                  ++_count;
                  if (_first.empty()) _first = entry.text;
              }
          })) {}
    ~ComplaintCounter() { eng::Debug::RemoveSink(_token); }
    ComplaintCounter(const ComplaintCounter&) = delete;
    ComplaintCounter& operator=(const ComplaintCounter&) = delete;
    int count() const { return _count; }
    const std::string& first() const { return _first; }

private:
    int _count = 0;
    std::string _first;
    int _token;
};

// The game set up as a headless run sets itself up (fixed steps of 1/64 s, seed 1, the game
// registered), on a temporary data root of its own so nothing of the user's is read or written.
class HeadlessGame {
public:
    explicit HeadlessGame(eng::RenderingMode mode) : _dataRoot(PrepareRun()) {
        eng::EngineHost::Settings settings;
        settings.display = eng::DisplayMode::Headless;
        settings.rendering = mode;
        _host.emplace(settings);
        _host->UseFixedStep(kDeltaTime);
        eng::Random::InitState(kSeed);
        demo::RegisterAll();
    }
    ~HeadlessGame() {
        _host.reset();
        eng::ResetStaticState();
        std::error_code ignored;
        std::filesystem::remove_all(_dataRoot, ignored);
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    eng::Engine& engine() { return _host->engine(); }
    void Step() { engine().Step(kDeltaTime); }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) Step();
    }

    // Requests the scene and steps until it is the active one; false after ten frames.
    bool Enter(const std::string& scene) {
        eng::SceneManager::LoadScene(scene);
        for (int i = 0; i < 10; ++i) {
            Step();
            if (eng::SceneManager::GetActiveScene().name() == scene) return true;
        }
        return false;
    }

private:
    static std::string PrepareRun() {
        eng::ResetStaticState();
        std::string pattern = (std::filesystem::temp_directory_path() / "demo-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a data root");
        eng::DataPaths::SetRoot(pattern);
        std::filesystem::create_directories(eng::DataPaths::persistentDataPath());
        return pattern;
    }

    std::string _dataRoot;
    std::optional<eng::EngineHost> _host;
};

// Queues key changes for the next frame, as the scripted backend of a replay delivers them.
void QueueKeys(eng::InputScript& keys) {
    for (const eng::InputCommand& command : keys.commands()) {
        if (command.kind == eng::InputCommand::Kind::Event) eng::InputSystem::script().Queue(command.event);
    }
}

// Level1 in a state that repeats, for timing frames. A frame cannot be snapshotted, and walking right
// soon reaches the coins and the gap, so the player paces the flat stretch between the health pickup
// and the first coin: right for kHalfCycle frames, then left as long, for ever. The walker and the
// moving platform go back and forth on their paths all the while, and the song loops. The one sound
// effect is the coin's, started again through the audio manager in the update phase, as a pickup
// starts it, whenever it has ended (its group plays one voice at a time; the sound lasts 24 frames). The
// pacing and the cue are part of each timed frame, as a player's input and a pickup would be.
class Level1Walk {
public:
    static constexpr int kHalfCycle = 48;
    // The stretch: the health pickup's cell is 56, the first coin's 68.
    static constexpr float kStartX = 59.5f;
    static constexpr float kMinX = 57.5f;
    static constexpr float kMaxX = 66.5f;

    explicit Level1Walk(eng::RenderingMode mode) : _game(mode) {}

    // Loads the level, puts the player on the stretch and runs two whole cycles; the reason it could
    // not, or empty.
    std::string Begin() {
        if (!_game.Enter(demo::Level1Layout::kSceneName)) return "Level1 did not load";
        _game.Step(2);  // the level manager spawns the player as it starts
        const Ref<flow::LevelManager> manager = eng::Object::FindObjectOfType<flow::LevelManager>();
        if (manager == nullptr || manager->Players().size() != 1) return "no player";
        _player = manager->Players().front();
        _player->transform()->SetPosition(
            Vector3(kStartX, _player->transform()->position().y, _player->transform()->position().z));
        _movers = eng::Object::FindObjectsOfType<foundation::CurvePathMovement>();
        if (_movers.size() < 2) return "the walker and the moving platform are missing";

        _game.engine().AddSystem(
            eng::Phase::Update, "bench.cue", [this] { Cue(); }, eng::Engine::SystemOrder::Before);
        std::vector<Vector3> moversBefore;
        for (const auto& mover : _movers) moversBefore.push_back(mover->transform()->position());
        Step(4 * kHalfCycle);
        for (std::size_t i = 0; i < _movers.size(); ++i) {
            if (_movers[i]->transform()->position() == moversBefore[i]) return "a path mover stands still";
        }
        return Check();
    }

    void Step() { _game.Step(); }
    void Step(int frames) { _game.Step(frames); }

    // Whether the level is still in the state the frames are meant to show; empty when it is.
    std::string Check() const {
        if (_player == nullptr || !_player->gameObject()->activeInHierarchy()) return "the player is gone";
        const float x = _player->transform()->position().x;
        if (x < kMinX || x > kMaxX) return "the player left its stretch (x " + std::to_string(x) + ")";
        const Ref<character::Health> health = _player->GetComponent<character::Health>();
        if (health == nullptr || health->CurrentHealth != health->MaximumHealth) return "the player was hurt";
        if (!_player->GetComponent<character::TalonfieldController>()->State().IsCollidingBelow)
            return "the player is not on the ground";
        if (!demo::MusicStarter::IsGroupPlaying(demo::assets::kMusicName)) return "the song is not playing";
        if (_effectStarts == 0 || _effectRefusals > 0) return "the sound effect did not start";
        return {};
    }

private:
    // In the update phase, before the game's own Updates.
    void Cue() {
        const std::string_view effect = demo::assets::SoundName(demo::assets::SoundId::Coin);
        if (!demo::MusicStarter::IsGroupPlaying(effect)) {
            ++_effectStarts;
            if (!audio::SoundDirector::IsOutcomeSuccess(audio::SoundDirector::PlaySound(effect)))
                ++_effectRefusals;
        }
        if (_frame % kHalfCycle == 0) {
            const bool right = (_frame / kHalfCycle) % 2 == 0;
            eng::InputScript keys;
            if (_frame > 0) keys.Up(right ? "left" : "right");
            keys.Down(right ? "right" : "left");
            QueueKeys(keys);
        }
        ++_frame;
    }

    HeadlessGame _game;
    Ref<character::Character> _player;
    std::vector<Ref<foundation::CurvePathMovement>> _movers;
    std::int64_t _frame = 0;  // frames cued
    int _effectStarts = 0;
    int _effectRefusals = 0;
};

// One whole frame of Level1 (every phase, the virtual device mixing its 750 samples), the player
// pacing, the walker and the platform moving, the song and a sound effect playing. Culling only, as a
// headless run draws: target at most 1 ms; rasterised, as the window draws: at most 6 ms. The
// counter is the average heap allocations of a frame over whole cycles, reported, not judged.
void FrameOfLevel1(benchmark::State& state, eng::RenderingMode mode) {
    const ComplaintCounter complaints;
    Level1Walk walk(mode);
    if (const std::string why = walk.Begin(); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    std::size_t allocations = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        const std::size_t before = eng::bench::AllocationCount();
        walk.Step();
        allocations += eng::bench::AllocationCount() - before;
        ++frames;
    }
    if (const std::string why = walk.Check(); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    if (complaints.count() > 0) {
        state.SkipWithError(("the game logged: " + complaints.first()).c_str());
        return;
    }
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}

void BM_Level1FrameCullOnly(benchmark::State& state) { FrameOfLevel1(state, eng::RenderingMode::CullOnly); }
BENCHMARK(BM_Level1FrameCullOnly)->Unit(benchmark::kMicrosecond);

void BM_Level1FrameRasterised(benchmark::State& state) { FrameOfLevel1(state, eng::RenderingMode::Full); }
BENCHMARK(BM_Level1FrameRasterised)->Unit(benchmark::kMicrosecond);

// A scene with nothing in it, to leave Level1 for between builds.
constexpr const char* kEmptyScene = "BenchEmpty";

// Building Level1 as the game enters it: the frame's scene work (the map parsed, the three tilemaps
// with their meshes and colliders, every prefab copy, the managers, the HUD and the camera) through
// the Starts of everything built, which spawn the player. The rest of that frame is not counted.
// Target: at most 10 ms. The managers that persist are there already, as when the level is entered
// from the start screen; leaving the level again is not timed.
void BM_BuildLevel1Scene(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point startsDone{};  // outlives the engine that writes it
    const ComplaintCounter complaints;
    HeadlessGame game(eng::RenderingMode::CullOnly);
    eng::SceneRegistry::Add(kEmptyScene, [](eng::Scene) {});
    game.engine().AddSystem(eng::Phase::Start, "bench.starts.done", [&] { startsDone = Clock::now(); });
    // The first entry makes the managers that persist.
    if (!game.Enter(demo::Level1Layout::kSceneName) || !game.Enter(kEmptyScene)) {
        state.SkipWithError("the scenes did not load");
        return;
    }
    std::size_t allocations = 0;
    for (auto _ : state) {
        eng::SceneManager::LoadScene(demo::Level1Layout::kSceneName);
        const std::size_t before = eng::bench::AllocationCount();
        const Clock::time_point start = Clock::now();
        game.Step();
        state.SetIterationTime(std::chrono::duration<double>(startsDone - start).count());
        allocations = eng::bench::AllocationCount() - before;
        if (!game.Enter(kEmptyScene)) {
            state.SkipWithError("the empty scene did not load");
            return;
        }
    }
    if (complaints.count() > 0) {
        state.SkipWithError(("the game logged: " + complaints.first()).c_str());
        return;
    }
    // Of the whole frame that built it.
    state.counters["allocs"] = static_cast<double>(allocations);
}
BENCHMARK(BM_BuildLevel1Scene)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
