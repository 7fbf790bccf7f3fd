/*
 * Supplies the world that level flow tests run in and the means to observe it. Event records,
 * level names and pool requests all end up as strings in one log, so a test can check their order
 * across different sources by comparing a single list. The constructor spawns the services and
 * registers the hero prefab; a test then adds checkpoints and a level manager and steps the world
 * to start them. The player helpers read the level manager that was spawned last.
 */
#pragma once

// A level built in code: the time manager, a game manager with a mixer, a recording interface manager,
// an orthographic main camera with the camera controller, a recording pool, one log of every record
// the level raises, and a player prefab carrying a controller with its kinematic body, a 1x1 box,
// health and a player character. Frames are 1/64 s with one physics step each; loads through the
// loading scene only remember their destination.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "character/Character.h"
#include "character/EngineEvent.h"
#include "character/Health.h"
#include "character/PlatformLayers.h"
#include "character/PointsEvent.h"
#include "character/TalonfieldController.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/runtime/Format.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/scene/PrefabRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "flow/GameManager.h"
#include "flow/camera/CameraController.h"
#include "flow/checkpoints/Checkpoint.h"
#include "flow/checkpoints/IRespawnable.h"
#include "flow/level/LevelManager.h"
#include "flow/services/ObjectPoolService.h"
#include "foundation/EventManager.h"
#include "foundation/EventRecords.h"
#include "foundation/LoadingSceneManager.h"
#include "foundation/TimeEvents.h"
#include "foundation/TimeManager.h"
#include "tests/flow/FlowTestFakes.h"

namespace flowtest::level {

using Log = std::vector<std::string>;

// Durations in the log are written by the engine's formatter; expected strings built with this
// function therefore match them digit for digit.
inline std::string Text(float value) { return eng::Format("{0}", value); }

// These words are the log entries that tests compare and count, so renaming one here breaks the
// tests that spell it out.
inline std::string Name(character::EngineEventTypes type) {
    using character::EngineEventTypes;
    switch (type) {
        case EngineEventTypes::LevelStart:
            return "LevelStart";
        case EngineEventTypes::LevelComplete:
            return "LevelComplete";
        case EngineEventTypes::LevelEnd:
            return "LevelEnd";
        case EngineEventTypes::Pause:
            return "Pause";
        case EngineEventTypes::UnPause:
            return "UnPause";
        case EngineEventTypes::PlayerDeath:
            return "PlayerDeath";
        case EngineEventTypes::Respawn:
            return "Respawn";
        case EngineEventTypes::GameOver:
            return "GameOver";
        case EngineEventTypes::CharacterSwitch:
            return "CharacterSwitch";
    }
    // Reached by a value without a case above; the record then still shows up in the log, as a
    // question mark.
    return "?";
}

/// Writes every record the level flow raises into one log, in the order they come.
class RecordLog : public foundation::IEventListener<character::EngineEvent>,
                  public foundation::IEventListener<character::PointsEvent>,
                  public foundation::IEventListener<foundation::SWTimeScaleEvent>,
                  public foundation::IEventListener<foundation::SWFreezeFrameEvent>,
                  public foundation::IEventListener<foundation::SWFadeInEvent>,
                  public foundation::IEventListener<foundation::SWFadeOutEvent>,
                  public foundation::IEventListener<foundation::SWGameEvent> {
public:
    Log entries;
    // The log holds only the word TimeScale for these records, so the full records are kept here
    // for tests that check their values.
    std::vector<foundation::SWTimeScaleEvent> timeScales;
    /// Scaled time at which each entry was written.
    std::vector<float> times;

    // Each record type has its own listener base and OnEvent overload and needs its own
    // registration. A new type must be added to the bases, here and in the destructor.
    RecordLog() {
        using foundation::EventManager;
        EventManager::AddListener<character::EngineEvent>(*this);
        EventManager::AddListener<character::PointsEvent>(*this);
        EventManager::AddListener<foundation::SWTimeScaleEvent>(*this);
        EventManager::AddListener<foundation::SWFreezeFrameEvent>(*this);
        EventManager::AddListener<foundation::SWFadeInEvent>(*this);
        EventManager::AddListener<foundation::SWFadeOutEvent>(*this);
        EventManager::AddListener<foundation::SWGameEvent>(*this);
    }
    // Undoes every registration from the constructor, so that the event manager does not go on
    // calling a log that no longer exists.
    ~RecordLog() override {
        using foundation::EventManager;
        EventManager::RemoveListener<character::EngineEvent>(*this);
        EventManager::RemoveListener<character::PointsEvent>(*this);
        EventManager::RemoveListener<foundation::SWTimeScaleEvent>(*this);
        EventManager::RemoveListener<foundation::SWFreezeFrameEvent>(*this);
        EventManager::RemoveListener<foundation::SWFadeInEvent>(*this);
        EventManager::RemoveListener<foundation::SWFadeOutEvent>(*this);
        EventManager::RemoveListener<foundation::SWGameEvent>(*this);
    }
    // A copy would skip the registrations in the constructor, yet its destructor would still try
    // to remove them.
    RecordLog(const RecordLog&) = delete;
    RecordLog& operator=(const RecordLog&) = delete;

    // Besides the OnEvent overloads, the interface manager and the pool call this directly, which
    // puts their calls in sequence with the event records.
    void Write(std::string entry) {
        entries.push_back(std::move(entry));
        times.push_back(eng::Time::time());
    }
    void OnEvent(character::EngineEvent record) override { Write(Name(record.EventType)); }
    void OnEvent(character::PointsEvent record) override {
        // Any method other than Set is logged as Points Add.
        Write(std::string(record.PointsMethod == character::PointsMethods::Set ? "Points Set "
                                                                               : "Points Add ") +
              std::to_string(record.Points));
    }
    void OnEvent(foundation::SWTimeScaleEvent record) override {
        timeScales.push_back(record);
        Write("TimeScale");
    }
    void OnEvent(foundation::SWFreezeFrameEvent record) override {
        Write("FreezeFrame " + Text(record.FreezeDuration));
    }
    void OnEvent(foundation::SWFadeInEvent record) override { Write("FadeIn " + Text(record.Duration)); }
    void OnEvent(foundation::SWFadeOutEvent record) override { Write("FadeOut " + Text(record.Duration)); }
    void OnEvent(foundation::SWGameEvent record) override { Write("Game " + record.EventName); }

    int Count(const std::string& entry) const {
        // Compares whole entries: counting "Game" does not find an entry where an event name
        // follows that word.
        return static_cast<int>(std::count(entries.begin(), entries.end(), entry));
    }
    /// The scaled time of the first entry, or -1.
    float TimeOf(const std::string& entry) const {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i] == entry) return times[i];
        }
        return -1.0f;
    }
};

/// The interface manager, recording the level name it is given into the shared log.
class LevelGUIManager : public RecordingGUIManager {
    ENG_COMPONENT(LevelGUIManager, RecordingGUIManager)
public:
    // Not owned. The fixture sets it in the spawn callback, and while it is null a level name is
    // dropped without an entry.
    RecordLog* log = nullptr;
    void SetLevelName(std::string levelName) override {
        if (log != nullptr) log->Write("LevelName " + levelName);
    }
};

// Takes the place of the object pool for the level code. It holds no objects; DespawnAll only logs
// that it was asked for, so tests can see when in the sequence that happens.
class RecordingPool : public eng::MonoBehaviour, public flow::IObjectPool {
    ENG_COMPONENT(RecordingPool, eng::MonoBehaviour)
public:
    RecordLog* log = nullptr;
    void DespawnAll() override {
        if (log != nullptr) log->Write("DespawnAll");
    }
};

/// An object that the checkpoint brings back with the player.
class RecordingRespawnable : public eng::MonoBehaviour, public flow::IRespawnable {
    ENG_COMPONENT(RecordingRespawnable, eng::MonoBehaviour)
public:
    // One element per call, in call order, so its size tells how often the object was brought
    // back. The character passed along is not kept.
    std::vector<eng::Ref<flow::Checkpoint>> respawns;
    void OnPlayerRespawn(eng::Ref<flow::Checkpoint> checkpoint, eng::Ref<character::Character>) override {
        respawns.push_back(checkpoint);
    }
};

// GoogleTest builds a new fixture for each test, so the world, the log and the managers start
// fresh. State reached through static functions, such as the prefab registry, the pool provider
// and the loading scene name, is set again by the constructor.
class LevelFixture : public ::testing::Test {
protected:
    static constexpr int kPlayerLayer = 20;
    static constexpr const char* kHero = "Hero";

    LevelFixture() {
        // Comes before any spawn, so the layer names are in place for everything built below.
        character::PlatformLayers::DefineLayerNames();
        // 1/64 has an exact binary form, so frame times add up without rounding: 128 frames are
        // exactly 2 seconds.
        world.SetDeltaTime(1.0 / 64.0);
        world.LockPhysicsToFrames(true);
        // Not part of the world, so it is reset here rather than left to whatever an earlier test
        // assigned.
        foundation::LoadingSceneManager::LoadingSceneName() = std::nullopt;

        world.Spawn("Time", [](eng::GameObject& go) { go.AddComponent<foundation::TimeManager>(); });
        mixer = eng::AudioMixer::Create("Mixer");
        // Exposed under the game manager's own constant, so the name cannot drift from the one the
        // manager uses.
        mixer->ExposeParameter(flow::GameManager::MixerVolumeParameter, mixer->masterGroup(),
                               eng::AudioMixerSetting::Volume);
        // A data member cannot be named in a simple lambda capture, hence this local copy; the
        // pointer to the log below is taken for the same reason.
        const eng::Ref<eng::AudioMixer> target = mixer;
        gameManager = world
                          .Spawn("GameManager",
                                 [target](eng::GameObject& go) {
                                     go.AddComponent<flow::GameManager>()->TargetMixer = target;
                                 })
                          ->GetComponent<flow::GameManager>();
        RecordLog* records = &log;
        gui =
            world
                .Spawn("GUI",
                       [records](eng::GameObject& go) { go.AddComponent<LevelGUIManager>()->log = records; })
                ->GetComponent<LevelGUIManager>();
        pool = world
                   .Spawn("Pool",
                          [records](eng::GameObject& go) { go.AddComponent<RecordingPool>()->log = records; })
                   ->GetComponent<RecordingPool>();
        // The lambda reads the pool member when it is asked and converts it to the interface type,
        // so level code reaches the recording pool through the service.
        flow::ObjectPoolService::SetProvider([this] { return eng::Ref<flow::IObjectPool>(pool); });
        camera = world
                     .Spawn("Camera",
                            [](eng::GameObject& go) {
                                go.SetTag("MainCamera");
                                go.transform()->SetPosition({0.0f, 0.0f, -10.0f});
                                const auto cam = go.AddComponent<eng::Camera>();
                                cam->SetOrthographic(true);
                                cam->SetOrthographicSize(5.0f);
                                go.AddComponent<flow::CameraController>();
                            })
                     ->GetComponent<flow::CameraController>();
        AddPlayerPrefab(kHero, character::CharacterTypes::Player);
    }

    /// A prefab of a character with a controller (no gravity, so it stays where it is put), its
    /// kinematic body, a 1x1 box and 10 hit points.
    static void AddPlayerPrefab(const std::string& name, character::CharacterTypes type) {
        // The type is captured by value, so the builder stays valid even if it runs after this
        // function has returned.
        eng::PrefabRegistry::Add(name, [type](eng::GameObject& go) {
            go.SetLayer(kPlayerLayer);
            go.AddComponent<eng::BoxCollider2D>()->SetSize({1.0f, 1.0f});
            eng::AddKinematicBody2D(go);
            const auto controller = go.AddComponent<character::TalonfieldController>();
            controller->DefaultParameters.Gravity = 0.0f;
            // A layer mask has one bit per layer, so shifting 1 by the layer's index selects the
            // Platforms layer alone.
            controller->PlatformMask = 1 << character::PlatformLayers::Platforms;
            const auto health = go.AddComponent<character::Health>();
            health->InitialHealth = 10;
            health->MaximumHealth = 10;
            // Without a death force, and with no gravity, a killed character is not pushed away,
            // so its position stays predictable.
            health->DeathForce = eng::Vector2(0.0f, 0.0f);
            go.AddComponent<character::Character>()->CharacterType = type;
        });
    }

    static eng::Ref<character::Character> Prefab(const std::string& name) {
        // This is the character on the prefab itself, not one in play; pass it to Instantiate or
        // to a level manager to get a copy. The name must have been registered with
        // AddPlayerPrefab before.
        return eng::PrefabRegistry::Get(name)->GetComponent<character::Character>();
    }

    eng::Ref<flow::Checkpoint> SpawnCheckpoint(eng::Vector3 position,
                                               const std::function<void(flow::Checkpoint&)>& build = {}) {
        return world
            .Spawn("Checkpoint",
                   [&](eng::GameObject& go) {
                       go.transform()->SetPosition(position);
                       const auto checkpoint = go.AddComponent<flow::Checkpoint>();
                       // Runs inside the spawn callback, after the position is set, so it can
                       // adjust the checkpoint before the spawn completes. The test is needed
                       // because calling an empty std::function throws.
                       if (build) build(*checkpoint);
                   })
            ->GetComponent<flow::Checkpoint>();
    }

    /// A level manager of type M with one hero unless `build` says otherwise; not started yet.
    template <class M = flow::LevelManager>
    eng::Ref<M> SpawnLevelManager(const std::type_identity_t<std::function<void(M&)>>& build = {}) {
        // The parameter's type_identity_t keeps it out of template deduction: a plain lambda can
        // be passed, and M comes from the explicit argument or the default.
        const eng::Ref<character::Character> hero = Prefab(kHero);
        levelManager = world
                           .Spawn("LevelManager",
                                  [&](eng::GameObject& go) {
                                      const auto manager = go.AddComponent<M>();
                                      // Set before the callback runs, so `build` can replace or
                                      // extend the list of one hero.
                                      manager->PlayableCharacters = {hero};
                                      if (build) build(*manager);
                                  })
                           ->template GetComponent<M>();
        // The member keeps the base type for the player helpers, and the cast gives the caller
        // back the type M it asked for. A second call replaces the member, and the helpers then
        // follow the newer manager.
        return eng::RefCast<M>(levelManager);
    }

    eng::Ref<character::Character> Player(std::size_t index = 0) const {
        // Needs SpawnLevelManager to have run, and the manager to have its players. The index is
        // checked by at, so asking for a missing player fails instead of reading past the end.
        return levelManager->Players().at(index);
    }

    eng::Vector3 PlayerPosition(std::size_t index = 0) const {
        return Player(index)->transform()->position();
    }

    static std::string ActiveSceneName() { return eng::SceneManager::GetActiveScene().name(); }

    // Declared first, so the world exists before the log registers its listeners. Members are
    // destroyed in reverse order, so the log stops listening before the world goes, and records
    // raised while it is torn down are not logged.
    eng::test::TestWorld world;
    RecordLog log;
    eng::Ref<eng::AudioMixer> mixer;
    eng::Ref<flow::GameManager> gameManager;
    eng::Ref<LevelGUIManager> gui;
    eng::Ref<RecordingPool> pool;
    eng::Ref<flow::CameraController> camera;
    // Unset until SpawnLevelManager assigns it; the constructor leaves the level manager to the
    // test, since some tests need a world without one.
    eng::Ref<flow::LevelManager> levelManager;
};

}  // namespace flowtest::level
