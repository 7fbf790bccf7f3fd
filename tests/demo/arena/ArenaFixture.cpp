/*
 * Plays the arena once and turns it into a list of per-frame records that tests can query. Run
 * starts the game through RunTraced with a Watcher, whose event handlers, wave listener and
 * custom-event receiver collect what happens during a frame. EndFrame then reads the hero, camera,
 * waves, pools and mixer, moves the collected items into the same record and appends it to the
 * trace. Recording ends with the first frame outside the arena, and ArenaReplay keeps the finished
 * trace for later callers.
 */
#include "tests/demo/arena/ArenaFixture.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "audio/SoundDirector.h"
#include "camera/effects/RetroCamera.h"
#include "camera/extensions/Parallax.h"
#include "camera/extensions/Shake.h"
#include "character/Character.h"
#include "character/EngineEvent.h"
#include "character/Health.h"
#include "character/PointsEvent.h"
#include "character/SWDamageTakenEvent.h"
#include "character/TalonfieldController.h"
#include "character/abilities/CharacterJump.h"
#include "character/services/UpgradeValues.h"
#include "combat/inventory/InventoryEvent.h"
#include "combat/inventory/InventoryItem.h"
#include "combat/upgrades/UpgradeThresholds.h"
#include "combat/weapons/CharacterHandleWeapon.h"
#include "combat/weapons/Weapon.h"
#include "combat/weapons/WeaponAmmo.h"
#include "demo/RunRecorder.h"
#include "demo/prefabs/ArenaObjects.h"
#include "demo/prefabs/GameMixer.h"
#include "demo/scenes/ArenaScene.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioMixer.h"  // complete for the game manager's fields
#include "engine/audio/device/VirtualAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "flow/GameManager.h"
#include "flow/level/LevelManager.h"
#include "foundation/IEventListener.h"
#include "game/health/GameHealth.h"
#include "game/pools/ObjectPool.h"
#include "game/pools/PoolItem.h"
#include "game/progress/UpgradeStats.h"
#include "game/upgrades/MixerTweens.h"
#include "game/upgrades/UpgradePanel.h"
#include "tests/demo/TraceRuns.h"
#include "waves/core/ILevelEventReceiver.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/LevelSettingsListener.h"
#include "waves/core/PoolManager.h"
#include "waves/core/RuntimeWorldVariable.h"
#include "waves/core/WorldVariableTracker.h"

namespace demo::test {

namespace {

using Kind = ArenaEvent::Kind;

constexpr const char* kVariables[] = {ArenaSceneLayout::kScore, ArenaSceneLayout::kKills,
                                      ArenaSceneLayout::kStage, ArenaSceneLayout::kTotalKills};
// Pools of waves::PoolManager, counted by ReadWaves. The rocks are not listed, since they live in
// game::ObjectPool and are read by ReadRockPool.
constexpr const char* kPools[] = {ArenaLayout::kCrawler, ArenaLayout::kFlyer, ArenaLayout::kPoof,
                                  ArenaLayout::kMortar, ArenaLayout::kExit};

// Hears the level settings in the recorder's place and passes every call on to it.
class TraceWavesListener : public waves::LevelSettingsListener {
    ENG_COMPONENT(TraceWavesListener, waves::LevelSettingsListener)
public:
    // The listener that was in place before this one; when it is null, calls are recorded and end
    // here.
    eng::Ref<waves::LevelSettingsListener> next;
    std::function<void(std::string)> heard;

    // The count, countdown, level and modifier callbacks are forwarded without being recorded, so
    // they do not show up in a frame's outcomes.
    void LiveWaveSpawnCountChanged(int count) override {
        if (next != nullptr) next->LiveWaveSpawnCountChanged(count);
    }
    void WaveSecondsRemainingChanged(int seconds) override {
        if (next != nullptr) next->WaveSecondsRemainingChanged(seconds);
    }
    void GameWon() override {
        // Recorded before it is forwarded, so if the next listener's work sets off another
        // callback, the outcomes still keep the order in which the calls began.
        Hear("GameWon");
        if (next != nullptr) next->GameWon();
    }
    void GameLost() override {
        Hear("GameLost");
        if (next != nullptr) next->GameLost();
    }
    void GameOver(bool playerWon) override {
        // The result goes into the text, so a lost game is recorded as GameOver(false).
        Hear(playerWon ? "GameOver(true)" : "GameOver(false)");
        if (next != nullptr) next->GameOver(playerWon);
    }
    void LevelStarted(int levelIndex) override {
        if (next != nullptr) next->LevelStarted(levelIndex);
    }
    void LevelChanged(int newLevelIndex) override {
        if (next != nullptr) next->LevelChanged(newLevelIndex);
    }
    void WaveStarted(const waves::LevelWave* wave) override {
        Hear("WaveStarted");
        if (next != nullptr) next->WaveStarted(wave);
    }
    void WaveCompleted(const waves::LevelWave* wave) override {
        Hear("WaveCompleted");
        if (next != nullptr) next->WaveCompleted(wave);
    }
    void WaveRestarted(const waves::LevelWave* wave) override {
        Hear("WaveRestarted");
        if (next != nullptr) next->WaveRestarted(wave);
    }
    void WaveCompletionModifiersApplying(
        const std::vector<waves::WorldVariableModifier>& modifiers) override {
        if (next != nullptr) next->WaveCompletionModifiersApplying(modifiers);
    }
    void WaveEndedEarly(const waves::LevelWave* wave) override {
        Hear("WaveEndedEarly");
        if (next != nullptr) next->WaveEndedEarly(wave);
    }
    void WaveSkipped(const waves::LevelWave* wave) override {
        Hear("WaveSkipped");
        if (next != nullptr) next->WaveSkipped(wave);
    }

private:
    void Hear(std::string what) {
        // heard is empty until Listen sets it, and calling an empty std::function would throw.
        if (heard) heard(std::move(what));
    }
};

// Hears the custom events the level settings deliver to every receiver.
class TraceEventReceiver : public eng::MonoBehaviour, public waves::ILevelEventReceiver {
    ENG_COMPONENT(TraceEventReceiver, eng::MonoBehaviour)
public:
    std::function<void(std::string)> heard;

    void ValidateEventNames() override {}
    void ReceiveEvent(std::string_view eventName, const eng::Vector3& /*origin*/) override {
        if (heard) heard(std::string(eventName));
    }
    // Answers yes for the arena's cleared event only. ReceiveEvent does not filter and records
    // whichever name it is given.
    bool ListensToEvent(std::string_view eventName) override {
        return eventName == ArenaSceneLayout::kClearedEvent;
    }
    void RegisterReceiver() override { waves::LevelSettings::RegisterEventReceiver(this, transform()); }
    void UnregisterReceiver() override { waves::LevelSettings::UnregisterEventReceiver(this); }
};

// Collects between frames and writes one ArenaFrame in each EndFrame until the trace is done. The
// end-of-frame system holds a shared pointer that keeps it alive, while the event bus and the
// sound handler are given weak ones. It writes to the trace by reference, so the trace has to
// outlive the run.
struct Watcher : TraceWatcher<ArenaEvent>,
                 foundation::IEventListener<character::EngineEvent>,
                 foundation::IEventListener<character::SWDamageTakenEvent>,
                 foundation::IEventListener<character::PointsEvent>,
                 foundation::IEventListener<combat::SWInventoryEvent> {
    Watcher(ArenaTrace& t, eng::Engine& engine) : TraceWatcher(engine), trace(t) {}

    ArenaTrace& trace;
    std::vector<std::string> pendingOutcomes;
    std::vector<std::string> pendingCustomEvents;
    // Set once the wave hooks are in, so that they are not added a second time.
    bool listening = false;
    // Stays true from the first arena frame on, which lets frames before the arena pass without
    // ending the trace.
    bool arenaSeen = false;
    // Set after the first frame outside the arena has been stored; later frames are ignored.
    bool done = false;

    // The scene of the previous frame; when it changes, the two cached references below are
    // dropped and looked up anew.
    std::string scene;
    eng::Ref<flow::LevelManager> levelManager;
    eng::Ref<character::Character> hero;

    void OnEvent(character::EngineEvent record) override {
        // ArenaEvent has no Respawn kind, so a respawn comes out of TraceEngineEvent as
        // OtherEngineEvent with the event type's number in points.
        pending.push_back(TraceEngineEvent<ArenaEvent>(record));
    }

    void OnEvent(character::SWDamageTakenEvent record) override {
        ArenaEvent event;
        event.kind = Kind::Damage;
        // Without an affected character the event is still kept, with an empty subject and onHero
        // false.
        if (const character::Character* affected = record.AffectedCharacter.Get()) {
            event.subject = affected->gameObject()->name();
            event.onHero = affected->CharacterType == character::CharacterTypes::Player;
        }
        event.damage = record.DamageCaused;
        pending.push_back(event);
    }

    void OnEvent(character::PointsEvent record) override {
        ArenaEvent event;
        event.kind = Kind::Points;
        event.points = record.Points;
        pending.push_back(event);
    }

    void OnEvent(combat::SWInventoryEvent record) override {
        // Other inventory operations are dropped, so every Pick event in the trace stands for an
        // actual pick.
        if (record.InventoryEventType != combat::InventoryEventType::Pick) return;
        ArenaEvent event;
        event.kind = Kind::Pick;
        if (const combat::InventoryItem* item = record.EventItem.Get()) event.subject = item->ItemID;
        event.points = record.Quantity;
        pending.push_back(event);
    }

    // Fills the hero's fields, each group only when its component is present. Otherwise the
    // defaults stay, so a health of 0 can also mean that there is no Health component, and hasHero
    // tells a missing hero from one with zero values.
    void ReadHero(ArenaFrame& frame) {
        // Both lookups repeat each arena frame until they succeed, since the player list may still
        // be empty when the level manager is first found.
        if (levelManager == nullptr) levelManager = eng::Object::FindObjectOfType<flow::LevelManager>();
        if (hero == nullptr && levelManager != nullptr && !levelManager->Players().empty())
            hero = levelManager->Players().front();
        const character::Character* character = hero.Get();
        if (character == nullptr) return;
        frame.hasHero = true;
        frame.hero = character->transform()->position();
        if (const eng::Ref<character::Health> health = character->GetComponent<character::Health>())
            frame.health = health->CurrentHealth;
        frame.movement = character->MovementState->CurrentState();
        if (const eng::Ref<character::TalonfieldController> controller =
                character->GetComponent<character::TalonfieldController>()) {
            frame.grounded = controller->State().IsCollidingBelow;
            frame.verticalSpeed = controller->Speed().y;
        }
        if (const eng::Ref<character::CharacterJump> jump =
                character->GetComponent<character::CharacterJump>())
            frame.jumpsLeft = jump->NumberOfJumpsLeft();
        frame.glideUnlocked = character::UpgradeValues::GlideUnlocked();
        if (const eng::Ref<combat::CharacterHandleWeapon> handle =
                character->GetComponent<combat::CharacterHandleWeapon>()) {
            if (const combat::Weapon* weapon = handle->CurrentWeapon.Get()) {
                frame.hasWeapon = true;
                frame.loaded = weapon->CurrentAmmoLoaded;
                // counted stays unset without a WeaponAmmo component, which differs from an ammo
                // count of 0.
                if (const eng::Ref<combat::WeaponAmmo> ammo = weapon->GetComponent<combat::WeaponAmmo>())
                    frame.counted = ammo->CurrentAmmoAvailable;
            }
        }
    }

    static void ReadCamera(ArenaFrame& frame) {
        const eng::Ref<eng::Camera> camera = eng::Camera::main();
        // No main camera leaves hasCamera false and the other camera fields at their defaults.
        if (camera == nullptr) return;
        frame.hasCamera = true;
        frame.camera = camera->transform()->position();
        frame.cameraSize = camera->orthographicSize();
        if (const eng::Ref<camera::RetroCamera> retro = camera->GetComponent<camera::RetroCamera>())
            frame.retroEnabled = retro->enabled();
        if (const eng::Ref<camera::Shake> shake = camera->GetComponent<camera::Shake>()) {
            if (const eng::Ref<eng::Transform> container = shake->Container())
                frame.shakeOffset = container->localPosition();
        }
        if (const eng::Ref<camera::Parallax> parallax = camera->GetComponent<camera::Parallax>()) {
            for (const camera::ParallaxLayerSettings& layer : parallax->parallaxLayers) {
                // Layers without a camera are skipped, so an entry's index equals its layer's
                // index only when no earlier layer was skipped.
                if (layer.parallaxCamera != nullptr)
                    frame.layerCameraX.push_back(layer.parallaxCamera->transform()->position().x);
            }
        }
    }

    static void ReadWaves(ArenaFrame& frame) {
        for (const char* name : kVariables) {
            // A variable that is not found gets no key, so a test can tell an absent variable from
            // one that is 0.
            if (waves::RuntimeWorldVariable* variable =
                    waves::WorldVariableTracker::FindWorldVariableUnshared(name))
                frame.variables[name] = variable->StoredInt();
        }
        // waveIndex stays -1 while there are no level settings; the end and win flags further down
        // are read either way.
        if (const eng::Ref<waves::LevelSettings> settings = waves::LevelSettings::Instance()) {
            frame.waveIndex = waves::LevelSettings::CurrentWaveIndex();
            frame.waveStarted = settings->waveStarted;
            frame.liveWaveSpawns = waves::LevelSettings::LiveWaveSpawnCount();
        }
        frame.gameOver = waves::LevelSettings::GameHasEnded();
        frame.gameWon = waves::LevelSettings::GameWon();
        for (const char* name : kPools) {
            // A pool without a state gets no entry, while an existing pool with nothing out gets
            // 0.
            if (const std::shared_ptr<waves::PoolItemState> state = waves::PoolManager::GetItemState(name))
                frame.spawned[name] = static_cast<int>(state->spawned.size());
        }
        if (const std::shared_ptr<waves::PoolItemState> state =
                waves::PoolManager::GetItemState(ArenaLayout::kExit)) {
            for (const eng::Ref<eng::Transform>& exit : state->spawned) {
                if (exit != nullptr) frame.exits.push_back(exit->position());
            }
        }
    }

    // In the arena's first frame: the trace's listener takes the recorder's place (passing its calls
    // on) and a receiver hears the level's custom events.
    void Listen() {
        if (listening) return;
        const eng::Ref<waves::LevelSettings> settings = waves::LevelSettings::Instance();
        // Without level settings listening stays false, so the next arena frame tries again.
        if (settings == nullptr) return;
        listening = true;
        const eng::Ref<TraceWavesListener> listener =
            settings->gameObject()->AddComponent<TraceWavesListener>();
        // Read before LinkToLevelSettings puts this listener in that place. Read afterwards, next
        // could be this listener itself, and each call would forward to itself without end.
        listener->next = settings->listener;
        listener->heard = [this](std::string what) { pendingOutcomes.push_back(std::move(what)); };
        listener->LinkToLevelSettings();
        const eng::Ref<TraceEventReceiver> receiver =
            settings->gameObject()->AddComponent<TraceEventReceiver>();
        receiver->heard = [this](std::string name) { pendingCustomEvents.push_back(std::move(name)); };
        receiver->RegisterReceiver();
        // Reached only in the frame that installs the hooks; exitSpawner stays empty when no
        // object of that name is found.
        if (const eng::Ref<eng::GameObject> spawner = eng::GameObject::Find(ArenaSceneLayout::kExit))
            trace.exitSpawner = spawner->transform()->position();
    }

    // The sound, upgrade and shield checks' fields.
    void ReadUpgrades(ArenaFrame& frame, eng::Engine& engine, bool inArena) {
        // Checked in every scene, so the frame after the arena shows which of the groups still
        // exist. The fields set after the inArena check keep their defaults outside the arena.
        for (const char* group : ArenaTrace::kArenaGroups) {
            if (audio::SoundDirector::GroupExists(group)) frame.arenaGroups.emplace_back(group);
        }
        if (!inArena) return;
        if (const eng::Ref<combat::UpgradeThresholds> thresholds =
                eng::Object::FindObjectOfType<combat::UpgradeThresholds>()) {
            frame.noticeShown = thresholds->Notice != nullptr && thresholds->Notice->activeInHierarchy();
        }
        if (const eng::Ref<game::UpgradePanel> panel = eng::Object::FindObjectOfType<game::UpgradePanel>())
            frame.panelShown = panel->panel != nullptr && panel->panel->activeInHierarchy();
        if (const eng::Ref<flow::GameManager> manager = flow::GameManager::FindInstance())
            frame.paused = manager->Paused;
        if (const eng::Ref<game::UpgradeStats> stats = game::UpgradeStats::Instance())
            frame.dodge = stats->dodgeChance;
        GameMixer()->GetFloat(game::mixertexts::kMuffleParameter, frame.muffle);
        GameMixer()->GetFloat(game::mixertexts::kShieldParameter, frame.shieldEcho);
        if (hero != nullptr) {
            // Uses the hero found by ReadHero in this or an earlier arena frame; without one
            // shieldActive stays false. The shield is judged by its own activeSelf flag, the
            // notice and the panel by activeInHierarchy.
            if (const eng::Ref<game::GameHealth> health = hero->GetComponent<game::GameHealth>())
                frame.shieldActive = health->shieldObject != nullptr && health->shieldObject->activeSelf();
        }
        // The comparison is strict: with the clock moving 1/64 s a frame from zero, frame 319 at
        // about 4.98 s is still taken and frame 320 at 5.0 s is not. Each frame's samples are
        // appended, so the output forms one continuous run.
        if (frame.time < ArenaTrace::kOutputSeconds) {
            const std::vector<float>& output = eng::Audio::virtualDevice(engine).lastFrame();
            trace.arenaOutput.insert(trace.arenaOutput.end(), output.begin(), output.end());
        }
    }

    // Read in every scene: the pool must be gone once the arena has unloaded.
    static void ReadRockPool(ArenaFrame& frame) {
        const std::shared_ptr<game::PoolEntry> pool = game::ObjectPool::FindPool(ArenaLayout::kRock);
        // No pool leaves rockPool empty, whereas a pool without instances gives 0.
        if (pool == nullptr) return;
        frame.rockPool = pool->TotalCount();
        for (const eng::Ref<eng::Transform>& rock : pool->spawned) {
            if (rock != nullptr) frame.rocks.push_back(rock->position());
        }
    }

    // The order of the steps matters. Stamp supplies the scene and time that later steps test,
    // ReadHero finds the hero that ReadUpgrades uses, and HandOver must empty the pending lists
    // before the next frame starts to fill them.
    void EndFrame(eng::Engine& engine) {
        if (done) return;
        ArenaFrame frame;
        Stamp(frame, engine);
        // References from the old scene are dropped before anything reads them. The first frame of
        // a named scene also comes through here, as scene starts out empty.
        if (frame.scene != scene) {
            scene = frame.scene;
            levelManager = {};
            hero = {};
        }
        const bool inArena = scene == ArenaSceneLayout::kSceneName;
        arenaSeen = arenaSeen || inArena;
        if (inArena) {
            // Comes before the reads but is retried only until it has succeeded once; callbacks
            // made before that are not in the trace.
            Listen();
            ReadHero(frame);
            ReadCamera(frame);
            ReadWaves(frame);
        }
        // Moved in every scene, so calls made while the arena is ending still reach a frame. The
        // clear is needed because a moved-from vector is valid but not guaranteed to be empty.
        frame.outcomes = std::move(pendingOutcomes);
        pendingOutcomes.clear();
        frame.customEvents = std::move(pendingCustomEvents);
        pendingCustomEvents.clear();
        ReadUpgrades(frame, engine, inArena);
        ReadRockPool(frame);
        // Read in every scene, so the points are also known in the frame after the arena.
        if (const eng::Ref<flow::GameManager> manager = flow::GameManager::FindInstance())
            frame.points = manager->Points;
        HandOver(frame);
        trace.frames.push_back(std::move(frame));
        // Evaluated after the frame is stored, so the first frame outside the arena is kept: two
        // arena frames followed by a loading frame give three entries, and the third sets done.
        done = arenaSeen && !inArena;
    }
};

ArenaTrace Run(const std::string& root) {
    ArenaTrace trace;
    // stopAtScene is not given, so the run goes on to the default loading scene, whose first frame
    // closes the trace.
    RunTraced(trace, {.root = root, .scene = ArenaSceneLayout::kSceneName, .systemName = "test.arena.trace"},
              [&trace](eng::Engine& engine, const RunRecorder&) {
                  const auto watcher = std::make_shared<Watcher>(trace, engine);
                  // The event types match the IEventListener bases of Watcher; a type listed here
                  // without its base would not compile.
                  ListenTo<character::EngineEvent, character::SWDamageTakenEvent, character::PointsEvent,
                           combat::SWInventoryEvent>(watcher);
                  return watcher;
              });
    // RunGame fills the summary, so the picture paths can be copied only after RunTraced has
    // returned.
    for (const auto& shot : trace.summary.screenshots) trace.shots.push_back(shot.path);
    return trace;
}

}  // namespace

// Searches from the back. With scenes Arena, Arena and a loading scene, i is 3 at the loading
// frame and 2 at the match, so the result is index 1. It also returns 0 when no frame is in the
// arena, so 0 alone does not prove that there was one.
std::size_t ArenaTrace::LastArenaFrame() const {
    for (std::size_t i = frames.size(); i > 0; --i) {
        if (frames[i - 1].scene == ArenaSceneLayout::kSceneName) return i - 1;
    }
    return 0;
}

const ArenaTrace& ArenaReplay() {
    // A function-local static is built once, on the first call, which therefore lasts as long as
    // the whole run. Its destructor removes the run's folder at program exit, so the picture paths
    // in the trace are good only until then.
    static const KeptRun<ArenaTrace> replay("demo-arena", Run);
    return replay.trace();
}

}  // namespace demo::test
