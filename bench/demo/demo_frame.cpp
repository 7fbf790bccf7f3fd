#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "audio/PlaylistPlayer.h"
#include "audio/SoundDirector.h"
#include "bench/AllocCounter.h"
#include "camera/effects/RetroCamera.h"
#include "character/Character.h"
#include "character/Health.h"
#include "character/TalonfieldController.h"
#include "character/abilities/CharacterJetpack.h"
#include "combat/weapons/Projectile.h"
#include "demo/RegisterAll.h"
#include "demo/assets/GameSounds.h"
#include "demo/prefabs/ArenaObjects.h"
#include "demo/prefabs/Hero.h"
#include "demo/prefabs/Level2Items.h"
#include "demo/prefabs/MusicStarter.h"
#include "demo/scenes/ArenaScene.h"
#include "demo/scenes/Level1Scene.h"
#include "demo/scenes/Level2Scene.h"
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
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/math/Vector3.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/PrefabRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneRegistry.h"
#include "flow/level/LevelManager.h"
#include "foundation/movement/CurvePathMovement.h"
#include "foundation/pools/SimpleObjectPooler.h"
#include "game/components/ChasingEnemy.h"
#include "game/pools/ObjectPool.h"
#include "game/progress/ComboManager.h"
#include "waves/core/Killable.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/PoolManager.h"
#include "waves/core/PrefabPool.h"

namespace {

using eng::Ref;
using eng::Vector3;

constexpr double kDeltaTime = 1.0 / 64.0;
constexpr int kSeed = 1;

// As the blaster fires: a pooled shot at the hero's hand, flying the way it faces.
void Launch(const character::Character& hero, eng::GameObject& shot) {
    const bool right = hero.IsFacingRight();
    shot.transform()->SetPosition(hero.transform()->position() + Vector3(right ? 0.8f : -0.8f, 0.0f, 0.0f));
    const Ref<combat::Projectile> projectile = shot.GetComponent<combat::Projectile>();
    projectile->SetOwner(hero.gameObject());
    shot.SetActive(true);
    projectile->SetDirection(Vector3(1.0f, 0.0f, 0.0f), eng::Quaternion::identity(), right);
}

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

    // Once a level is entered: two frames, in which its level manager spawns the player as it starts,
    // then that player; null unless there is exactly one.
    Ref<character::Character> SpawnedPlayer() {
        Step(2);
        const Ref<flow::LevelManager> manager = eng::Object::FindObjectOfType<flow::LevelManager>();
        if (manager == nullptr || manager->Players().size() != 1) return nullptr;
        return manager->Players().front();
    }

    // Calls `cue` in the update phase of every frame, before the game's own Updates.
    void CueEachFrame(std::function<void()> cue) {
        engine().AddSystem(eng::Phase::Update, "bench.cue", std::move(cue), eng::Engine::SystemOrder::Before);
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
        _player = _game.SpawnedPlayer();
        if (_player == nullptr) return "no player";
        _player->transform()->SetPosition(
            Vector3(kStartX, _player->transform()->position().y, _player->transform()->position().z));
        _movers = eng::Object::FindObjectsOfType<foundation::CurvePathMovement>();
        if (_movers.size() < 2) return "the walker and the moving platform are missing";

        _game.CueEachFrame([this] { Cue(); });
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

// The heap allocations of the timed frames, by what happened in them: the highest count of a frame of
// each kind, and how many frames of that kind there were.
class AllocationTally {
public:
    void Add(const std::string& kind, std::size_t allocations) {
        Entry& entry = _entries[kind];
        entry.most = std::max(entry.most, allocations);
        ++entry.frames;
    }
    // As the benchmark's counters: "allocs <kind>" the most, "frames <kind>" the number.
    void Report(benchmark::State& state) const {
        for (const auto& [kind, entry] : _entries) {
            state.counters["allocs " + kind] = static_cast<double>(entry.most);
            state.counters["frames " + kind] = static_cast<double>(entry.frames);
        }
    }

private:
    struct Entry {
        std::size_t most = 0;
        std::int64_t frames = 0;
    };
    std::map<std::string, Entry> _entries;
};

// The inputs that pace a player back and forth: right for `halfCycle` frames, then left as long.
// Built once, so queuing them allocates nothing in the timed frames.
class Pacer {
public:
    explicit Pacer(int halfCycle) : _halfCycle(halfCycle) {
        eng::InputScript toRight;
        toRight.Up("left");
        toRight.Down("right");
        eng::InputScript toLeft;
        toLeft.Up("right");
        toLeft.Down("left");
        eng::InputScript first;
        first.Down("right");
        _first = EventsOf(first);
        _toRight = EventsOf(toRight);
        _toLeft = EventsOf(toLeft);
    }
    // Queues this frame's key changes; `frame` counts from 0.
    void Cue(std::int64_t frame) const {
        if (frame % _halfCycle != 0) return;
        const bool right = (frame / _halfCycle) % 2 == 0;
        for (const eng::InputEvent& event : frame == 0 ? _first : right ? _toRight : _toLeft)
            eng::InputSystem::script().Queue(event);
    }

private:
    static std::vector<eng::InputEvent> EventsOf(eng::InputScript& keys) {
        std::vector<eng::InputEvent> events;
        for (const eng::InputCommand& command : keys.commands()) {
            if (command.kind == eng::InputCommand::Kind::Event) events.push_back(command.event);
        }
        return events;
    }
    int _halfCycle;
    std::vector<eng::InputEvent> _first;
    std::vector<eng::InputEvent> _toRight;
    std::vector<eng::InputEvent> _toLeft;
};

// What Level2Cave and ArenaWave share: the game, its hero pacing a stretch of floor where nothing hurts
// it, and a pool of the blaster's shots the hero fires from. Each frame of theirs is stepped in three
// parts (Before, Frame, After), so that only the middle one is counted.
class PacedHero {
public:
    void Frame() { _game.Step(); }

protected:
    PacedHero(eng::RenderingMode mode, int halfCycle) : _game(mode), _pacer(halfCycle) {}

    // Enters `scene` and puts its one hero at `x` on the floor whose surface is at `floorY`, unhurtable;
    // the reason it could not (`notLoaded` when the scene did not load), or empty.
    std::string PlaceHero(const char* scene, const char* notLoaded, float x, float floorY) {
        if (!_game.Enter(scene)) return notLoaded;
        _hero = _game.SpawnedPlayer();
        if (_hero == nullptr) return "no hero";
        _hero->transform()->SetPosition(
            Vector3(x, floorY + demo::HeroLayout::kHeight / 2.0f, _hero->transform()->position().z));
        _hero->GetComponent<character::Health>()->Invulnerable = true;
        return {};
    }

    // Four shots on an object of their own; the pool does not grow.
    void MakeShotPool() {
        const Ref<eng::GameObject> pool = eng::GameObject::Create("BenchShots");
        pool->SetActive(false);
        _shots = pool->AddComponent<foundation::SimpleObjectPooler>();
        _shots->GameObjectToPool = eng::PrefabRegistry::Get(demo::Level2ItemLayout::kBlasterShot);
        _shots->PoolSize = 4;
        _shots->PoolCanExpand = false;
        pool->SetActive(true);
    }

    // Whether the hero is still on its stretch (between minX and maxX, at most 2 above the floor);
    // empty when it is, else what went wrong, the stretch called `place`.
    std::string HeroOnStretch(float minX, float maxX, float floorY, const char* place) const {
        if (_hero == nullptr || !_hero->gameObject()->activeInHierarchy()) return "the hero is gone";
        const Vector3 at = _hero->transform()->position();
        if (at.x < minX || at.x > maxX || at.y < floorY || at.y > floorY + 2.0f)
            return std::string("the hero left the ") + place + " (" + std::to_string(at.x) + ", " +
                   std::to_string(at.y) + ")";
        return {};
    }

    static int Flying(const std::vector<Ref<eng::GameObject>>& objects) {
        int flying = 0;
        for (const Ref<eng::GameObject>& object : objects) flying += object->activeInHierarchy() ? 1 : 0;
        return flying;
    }
    static void Keep(std::vector<Ref<eng::GameObject>>& objects, const Ref<eng::GameObject>& object) {
        if (std::find(objects.begin(), objects.end(), object) == objects.end()) objects.push_back(object);
    }

    // A shot from the pool launched as the blaster fires it, kept in `_fired`; false when the pool had
    // none (counted in `_shortOfShots`).
    bool Fire() {
        const Ref<eng::GameObject> shot = _shots->GetPooledGameObject();
        if (shot == nullptr) {
            ++_shortOfShots;
            return false;
        }
        Launch(*_hero, *shot);
        Keep(_fired, shot);
        return true;
    }

    HeadlessGame _game;
    Pacer _pacer;
    Ref<character::Character> _hero;
    Ref<foundation::SimpleObjectPooler> _shots;
    std::vector<Ref<eng::GameObject>> _fired;
    int _shortOfShots = 0;
};

// Steps a PacedHero's frames uncounted, each in its parts as the timed ones are.
template <class Scene>
void StepFrames(Scene& scene, int frames) {
    for (int i = 0; i < frames; ++i) {
        scene.Before();
        scene.Frame();
    }
}

// Level2's cave in a state that repeats: the hero paces the first room's floor (right kHalfCycle
// frames, then left as long), the bat chases it along paths asked for twice a second, two of the
// blaster's shots are in flight (one is fired from the hero's pool of shots, as the blaster fires it,
// whenever fewer fly), the room's torches burn, the jetpack's exhaust blows and the music crossfades
// between two songs (a change every kSongFrames frames, each crossfading over 1 s). The hero and the
// bat take no damage, so the chase goes on for ever; the shots still hit the bat and the walls.
class Level2Cave : public PacedHero {
public:
    static constexpr int kHalfCycle = 48;
    static constexpr int kSongFrames = 80;
    static constexpr int kShotsInFlight = 2;
    // The first room's floor (its surface at y 4), between its walls at x 172 and 192.
    static constexpr float kStartX = 180.0f;
    static constexpr float kMinX = 173.0f;
    static constexpr float kMaxX = 191.0f;
    static constexpr float kFloorY = 4.0f;

    explicit Level2Cave(eng::RenderingMode mode) : PacedHero(mode, kHalfCycle) {}

    std::string Begin() {
        if (const std::string why =
                PlaceHero(demo::Level2Layout::kSceneName, "Level2 did not load", kStartX, kFloorY);
            !why.empty())
            return why;

        const std::vector<Ref<game::ChasingEnemy>> bats =
            eng::Object::FindObjectsOfType<game::ChasingEnemy>();
        if (bats.size() != 1) return "the bat is missing";
        _bat = bats.front();
        _bat->GetComponent<character::Health>()->Invulnerable = true;

        _exhaust = _hero->GetComponent<character::CharacterJetpack>()->ParticleEmitter;
        if (_exhaust == nullptr) return "the hero has no exhaust";
        _exhaust->emission().enabled = true;
        _exhaust->Play();
        for (const Ref<eng::ParticleSystem>& system : eng::Object::FindObjectsOfType<eng::ParticleSystem>()) {
            const float x = system->transform()->position().x;
            if (system != _exhaust && x > kMinX && x < kMaxX) _torches.push_back(system);
        }
        if (_torches.empty()) return "the room has no torches";

        const Ref<game::ComboManager> combo = eng::Object::FindObjectOfType<game::ComboManager>();
        if (combo == nullptr || combo->playlistPlayer == nullptr) return "no music player";
        _music = combo->playlistPlayer;

        MakeShotPool();

        _game.CueEachFrame([this] { Cue(); });
        StepFrames(*this, 4 * kHalfCycle);
        if (_songChanges < 2) return "the songs did not change";
        if (_bat->path == nullptr) return "the bat has no path";
        return Check();
    }

    // What a frame starts from, and what happened in it: "path" (the bat's path arrived), "spawn" (a
    // shot was fired or a song change began), "despawn" (a shot went back to its pool) or "steady".
    void Before() {
        _path = _bat->path;
        _spawned = false;
        _flyingBefore = Flying(_fired);
    }
    std::string After() const {
        if (_bat->path != _path) return "path";
        if (_spawned) return "spawn";
        return Flying(_fired) < _flyingBefore ? "despawn" : "steady";
    }

    std::string Check() const {
        if (const std::string why = HeroOnStretch(kMinX, kMaxX, kFloorY, "room"); !why.empty()) return why;
        if (!_bat->gameObject()->activeInHierarchy()) return "the bat is gone";
        const Vector3 bat = _bat->transform()->position();
        if (bat.x < kMinX - 1.0f || bat.x > kMaxX + 1.0f) return "the bat left the room";
        if (!_exhaust->isEmitting() || _exhaust->particleCount() == 0) return "the exhaust does not blow";
        for (const Ref<eng::ParticleSystem>& torch : _torches) {
            if (!torch->isEmitting() || torch->particleCount() == 0) return "a torch is out";
        }
        if (_shortOfShots > 0) return "the pool of shots ran dry";
        if (_crossfadingFrames == 0) return "the music did not crossfade";
        return {};
    }

private:
    void Cue() {
        _pacer.Cue(_frame);
        if (_frame % kSongFrames == 0) {
            _music->PlaySongByName(game::ComboManager::SongName(_songChanges % 2 == 0 ? 4 : 1));
            ++_songChanges;
            _spawned = true;
        }
        if (_music->IsBusy()) ++_crossfadingFrames;
        if (Flying(_fired) < kShotsInFlight && Fire()) _spawned = true;
        ++_frame;
    }

    Ref<game::ChasingEnemy> _bat;
    Ref<eng::ParticleSystem> _exhaust;
    std::vector<Ref<eng::ParticleSystem>> _torches;
    Ref<audio::PlaylistPlayer> _music;
    std::int64_t _frame = 0;
    int _songChanges = 0;
    std::int64_t _crossfadingFrames = 0;
    int _flyingBefore = 0;
    bool _spawned = false;
    std::shared_ptr<const eng::Path> _path;
};

// Times the frames of a scene set up by `Scene` (Begin, then Before, Frame and After for each frame, Check
// at the end) and tallies each frame's heap allocations under the kind After names.
template <class Scene>
void MeasureFrames(benchmark::State& state, eng::RenderingMode mode) {
    const ComplaintCounter complaints;
    Scene scene(mode);
    if (const std::string why = scene.Begin(); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    AllocationTally tally;
    for (auto _ : state) {
        scene.Before();
        const std::size_t before = eng::bench::AllocationCount();
        scene.Frame();
        const std::size_t allocations = eng::bench::AllocationCount() - before;
        const std::string kind = scene.After();
        tally.Add(kind, allocations);
    }
    if (const std::string why = scene.Check(); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    if (complaints.count() > 0) {
        state.SkipWithError(("the game logged: " + complaints.first()).c_str());
        return;
    }
    tally.Report(state);
}

// A frame of Level2's cave (every phase, the audio mixed): culling only, at most 2.5 x Level1's frame;
// rasterised, at most 2 x. The counters are the most heap allocations of a steady frame (to be 0),
// of a frame that delivers the bat's path (at most 2: the path and its points) and of a frame where a
// shot is fired or a song change begins, with the number of frames of each kind.
void FrameOfLevel2(benchmark::State& state, eng::RenderingMode mode) {
    MeasureFrames<Level2Cave>(state, mode);
}

void BM_Level2FrameCullOnly(benchmark::State& state) { FrameOfLevel2(state, eng::RenderingMode::CullOnly); }
BENCHMARK(BM_Level2FrameCullOnly)->Unit(benchmark::kMicrosecond);

void BM_Level2FrameRasterised(benchmark::State& state) { FrameOfLevel2(state, eng::RenderingMode::Full); }
BENCHMARK(BM_Level2FrameRasterised)->Unit(benchmark::kMicrosecond);

// The arena in its third wave, in a state that repeats: the hero paces the entrance's floor (right
// kHalfCycle frames, then left as long) with the retro camera on; five enemies live (the wave's three
// from the gate and two more from the same pools, none of which can be hurt, so the wave never ends),
// two of the blaster's shots fly (fired from the hero's pool as the blaster fires them, whenever fewer
// fly) and two rocks fall into the pit (from the mortar's rock pool, whenever fewer fall). From the warm
// pools, a poof is spawned every kPoofFrames frames and one of the two extra enemies is handed back and
// spawned again every kEnemyFrames frames. The hero takes no damage.
class ArenaWave : public PacedHero {
public:
    static constexpr int kHalfCycle = 48;
    static constexpr int kPoofFrames = 32;
    static constexpr int kEnemyFrames = 64;
    static constexpr int kEnemies = 5;
    static constexpr int kShotsInFlight = 2;
    static constexpr int kRocksInFlight = 2;
    // The entrance, left of the upper platform (the floor's surface at y 2).
    static constexpr float kStartX = 5.0f;
    static constexpr float kMinX = 2.5f;
    static constexpr float kMaxX = 11.5f;
    static constexpr float kFloorY = 2.0f;
    // The rocks fall from here into the spike pit.
    static constexpr float kRockY = 12.0f;
    static constexpr float kRockX[kRocksInFlight] = {33.0f, 37.0f};

    // The wave reaches its most contact pairs, contact events and ray rows at once only some 2,300 frames
    // in; a steady frame is one of a game past that.
    static constexpr int kWarmFrames = 64 * kEnemyFrames;

    explicit ArenaWave(eng::RenderingMode mode) : PacedHero(mode, kHalfCycle), _mode(mode) {}

    std::string Begin() {
        if (const std::string why =
                PlaceHero(demo::ArenaSceneLayout::kSceneName, "the arena did not load", kStartX, kFloorY);
            !why.empty())
            return why;

        // The third wave, and its gate's three enemies.
        waves::LevelSettings::GoToLevelAndWave(1, 3);
        for (int i = 0; i < 8 * 64 && LiveEnemies() < 3; ++i) _game.Step();
        if (!InThirdWave()) return "the third wave did not begin";
        if (LiveEnemies() != 3) return "the gate spawned " + std::to_string(LiveEnemies()) + " enemies";
        const Ref<waves::PrefabPool> mixed =
            waves::LevelSettings::GetPrefabPool(demo::ArenaSceneLayout::kMixedPool);
        if (mixed == nullptr || mixed->poolItems.size() < 2) return "no mixed pool";
        _extraPrefabs = {mixed->poolItems[0].prefab, mixed->poolItems[1].prefab};
        for (int i = 0; i < 2; ++i) SpawnExtra(i);
        if (LiveEnemies() != kEnemies) return "the extra enemies did not spawn";
        _poof = eng::PrefabRegistry::Get(demo::ArenaLayout::kPoof)->transform();
        _rock = eng::PrefabRegistry::Get(demo::ArenaLayout::kRock)->transform();

        const Ref<camera::RetroCamera> retro = eng::Object::FindObjectOfType<camera::RetroCamera>();
        if (retro == nullptr) return "no retro camera";
        retro->SetEnabled(true);
        _retro = retro;

        MakeShotPool();
        if (const std::string why = WarmPools(); !why.empty()) return why;

        _game.CueEachFrame([this] { Cue(); });
        // Culling only, so the rasterised case starts as quickly; then in the case's mode.
        eng::RenderSystem::SetMode(eng::RenderingMode::CullOnly);
        StepFrames(*this, kWarmFrames);
        eng::RenderSystem::SetMode(_mode);
        if (eng::RenderSystem::mode() != _mode) return "the rendering mode did not change";
        StepFrames(*this, 2 * kEnemyFrames);
        return Check();
    }

    // What was spawned in a frame ("spawn" and what: enemy, poof, rock, shot), "despawn" (a poof, rock
    // or shot went back to its pool) or "steady".
    void Before() {
        _spawned.clear();
        _pooledBefore = Pooled();
    }
    std::string After() const {
        if (!_spawned.empty()) return "spawn" + _spawned;
        return Pooled() < _pooledBefore ? "despawn" : "steady";
    }

    std::string Check() const {
        if (const std::string why = HeroOnStretch(kMinX, kMaxX, kFloorY, "entrance"); !why.empty())
            return why;
        if (!InThirdWave()) return "the third wave ended";
        if (LiveEnemies() != kEnemies) return std::to_string(LiveEnemies()) + " enemies live";
        if (_shortOfShots > 0) return "the pool of shots ran dry";
        if (_shortOfRocks > 0) return "the pool of rocks ran dry";
        if (_spawnRefusals > 0) return "a pool refused a spawn";
        if (!_retro->isActiveAndEnabled()) return "the retro camera is off";
        return {};
    }

private:
    static bool InThirdWave() {
        return waves::LevelSettings::ActiveWave() != nullptr &&
               waves::LevelSettings::DisplayWaveNumber() == 3 && !waves::LevelSettings::GameHasEnded();
    }
    static int LiveEnemies() {
        int live = 0;
        for (const Ref<waves::Killable>& enemy : eng::Object::FindObjectsOfType<waves::Killable>())
            live += enemy->isDying ? 0 : 1;
        return live;
    }
    // The poofs, rocks and shots out of their pools.
    int Pooled() const { return Flying(_fired) + Flying(_rocks) + Flying(_poofs); }

    // Every instance of the pools the frames spawn from, spawned once and back in its pool, so that the
    // timed spawns are all from a warm pool: the poofs (gone once their particles are), the rocks
    // (dropped onto the spikes) and the free enemies of the respawned kind (handed back at once).
    std::string WarmPools() {
        for (int i = 0; i < demo::ArenaSceneLayout::kPoofPool; ++i) {
            if (waves::PoolManager::SpawnPrefabUnparented(_poof, _extras[0]->position(),
                                                          eng::Quaternion::identity()) == nullptr)
                return "the poof pool is short";
        }
        for (int i = 0; i < demo::ArenaLayout::kRockPool; ++i) {
            const Vector3 at(kRockX[0] + static_cast<float>(i) * 0.5f, kFloorY + 1.5f, 0.0f);
            if (game::ObjectPool::Spawn(_rock, {}, at, eng::Quaternion::identity()) == nullptr)
                return "the rock pool is short";
        }
        // The gate's flyer and the extra one are out already.
        std::vector<Ref<eng::Transform>> spare;
        for (int i = 2; i < demo::ArenaSceneLayout::kFlyerPool; ++i) {
            if (const Ref<eng::Transform> enemy = waves::PoolManager::SpawnPrefabUnparented(
                    _extraPrefabs[1], _extras[1]->position(), eng::Quaternion::identity()))
                spare.push_back(enemy);
        }
        for (const Ref<eng::Transform>& enemy : spare) waves::PoolManager::DespawnInstance(enemy);
        _game.Step(kPoofFrames * 2);
        for (const Ref<waves::Killable>& killable : eng::Object::FindObjectsOfType<waves::Killable>())
            Unhurtable(*killable);
        return LiveEnemies() == kEnemies ? std::string() : "the pools did not settle";
    }

    // An enemy of the mixed pool's kind `index`, beside the hero's stretch, that nothing can hurt.
    void SpawnExtra(int index) {
        const Vector3 at(14.0f + 6.0f * static_cast<float>(index), kFloorY + 0.5f, 0.0f);
        const Ref<eng::Transform> enemy = waves::PoolManager::SpawnPrefabUnparented(
            _extraPrefabs[static_cast<std::size_t>(index)], at, eng::Quaternion::identity());
        if (enemy == nullptr) return;
        _extras[index] = enemy;
        for (const Ref<waves::Killable>& killable : eng::Object::FindObjectsOfType<waves::Killable>())
            Unhurtable(*killable);
    }

    // The arena's enemies die at any collision, invincible or not (a shot or the hero flying into a
    // flyer): the bench's enemies never die.
    static void Unhurtable(waves::Killable& killable) {
        killable.isInvincible = true;
        killable.deathMode = waves::KillableDeathMode::Never;
    }

    void Cue() {
        _pacer.Cue(_frame);
        if (_frame % kEnemyFrames == kPoofFrames / 2 && _extras[1] != nullptr) {
            const Vector3 at = _extras[1]->position();
            waves::PoolManager::DespawnInstance(_extras[1]);
            const Ref<eng::Transform> enemy =
                waves::PoolManager::SpawnPrefabUnparented(_extraPrefabs[1], at, eng::Quaternion::identity());
            if (enemy != nullptr) {
                _extras[1] = enemy;
                Unhurtable(*enemy->GetComponent<waves::Killable>());
                _spawned += " enemy";
            } else {
                ++_spawnRefusals;
            }
        }
        if (_frame % kPoofFrames == 0 && _extras[0] != nullptr) {
            if (const Ref<eng::Transform> poof = waves::PoolManager::SpawnPrefabUnparented(
                    _poof, _extras[0]->position(), eng::Quaternion::identity())) {
                Keep(_poofs, poof->gameObject());
                _spawned += " poof";
            } else {
                ++_spawnRefusals;
            }
        }
        if (Flying(_rocks) < kRocksInFlight) {
            const Vector3 at(kRockX[_rockCount++ % kRocksInFlight], kRockY, 0.0f);
            if (const Ref<eng::Transform> rock =
                    game::ObjectPool::Spawn(_rock, {}, at, eng::Quaternion::identity())) {
                Keep(_rocks, rock->gameObject());
                _spawned += " rock";
            }
        }
        if (Flying(_fired) < kShotsInFlight && Fire()) _spawned += " shot";
        ++_frame;
    }

    eng::RenderingMode _mode;
    Ref<camera::RetroCamera> _retro;
    std::vector<Ref<eng::Transform>> _extraPrefabs;
    Ref<eng::Transform> _extras[2];
    Ref<eng::Transform> _poof;
    Ref<eng::Transform> _rock;
    std::vector<Ref<eng::GameObject>> _rocks;
    std::vector<Ref<eng::GameObject>> _poofs;
    std::int64_t _frame = 0;
    int _rockCount = 0;
    int _pooledBefore = 0;
    int _shortOfRocks = 0;
    int _spawnRefusals = 0;
    std::string _spawned;
};

// A frame of the arena's third wave (every phase, the audio mixed): culling only, at most 3 x Level1's
// frame; rasterised with the retro camera's passes, at most 3 x. The counters are the most heap
// allocations of a steady frame (to be 0) and of each kind of frame that spawns from a warm pool (at
// most 2), with the number of frames of each kind.
void FrameOfArena(benchmark::State& state, eng::RenderingMode mode) { MeasureFrames<ArenaWave>(state, mode); }

void BM_ArenaFrameCullOnly(benchmark::State& state) { FrameOfArena(state, eng::RenderingMode::CullOnly); }
BENCHMARK(BM_ArenaFrameCullOnly)->Unit(benchmark::kMicrosecond);

void BM_ArenaFrameRasterised(benchmark::State& state) { FrameOfArena(state, eng::RenderingMode::Full); }
BENCHMARK(BM_ArenaFrameRasterised)->Unit(benchmark::kMicrosecond);

// A scene with nothing in it, to leave Level1 for between builds.
constexpr const char* kEmptyScene = "BenchEmpty";

// Building a level as the game enters it: the frame's scene work (the map parsed, the tilemaps with
// their meshes and colliders, every prefab copy, the managers, the HUD and the camera) through the
// Starts of everything built, which spawn the player. The rest of that frame is not counted. The
// managers that persist are there already, as when the level is entered from the start screen;
// leaving the level again is not timed.
void BuildScene(benchmark::State& state, const char* scene) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point startsDone{};  // outlives the engine that writes it
    const ComplaintCounter complaints;
    HeadlessGame game(eng::RenderingMode::CullOnly);
    eng::SceneRegistry::Add(kEmptyScene, [](eng::Scene) {});
    game.engine().AddSystem(eng::Phase::Start, "bench.starts.done", [&] { startsDone = Clock::now(); });
    // The first entry makes the managers that persist.
    if (!game.Enter(scene) || !game.Enter(kEmptyScene)) {
        state.SkipWithError("the scenes did not load");
        return;
    }
    std::size_t allocations = 0;
    for (auto _ : state) {
        eng::SceneManager::LoadScene(scene);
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

// Target: at most 10 ms.
void BM_BuildLevel1Scene(benchmark::State& state) { BuildScene(state, demo::Level1Layout::kSceneName); }
BENCHMARK(BM_BuildLevel1Scene)->UseManualTime()->Unit(benchmark::kMillisecond);

// Target: at most 30 ms.
void BM_BuildLevel2Scene(benchmark::State& state) { BuildScene(state, demo::Level2Layout::kSceneName); }
BENCHMARK(BM_BuildLevel2Scene)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
