#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "waves/core/CustomEventEntry.h"
#include "waves/core/EventPayload.h"
#include "waves/core/ExecutionOrderAttribute.h"
#include "waves/core/ISyncroSpawner.h"
#include "waves/core/LevelCustomEvent.h"
#include "waves/core/LevelSettingsListener.h"
#include "waves/core/LevelWave.h"
#include "waves/core/VariableNumber.h"

namespace waves {

class ILevelEventReceiver;
class PrefabPool;

/// The level settings of a scene, and the class-wide services every framework component uses: the
/// lookup of the scene's level settings, the quitting, game-over, won and spawners-disabled flags,
/// verbose logging, the throttled logger and the names that stand for no variable.
///
/// The class-wide state lasts for the whole run and survives scene loads; it works whether or not
/// the scene has a level settings object.
class LevelSettings : public eng::MonoBehaviour {
    // Runs before every other framework component but the triggered spawners.
    ENG_COMPONENT(LevelSettings, eng::MonoBehaviour, eng::ExecOrder(ExecutionOrderAttribute::kLevelSettings))
public:
    /// Information messages of the framework are written only while this is on.
    bool verboseLogging = false;
    /// The custom events of the level, looked up by exact name.
    std::vector<LevelCustomEvent> customEvents;
    std::vector<LevelCustomEventCategory> customEventCategories{LevelCustomEventCategory{}};
    /// Hears the wave sequence; set by LevelSettingsListener::LinkToLevelSettings.
    eng::Ref<LevelSettingsListener> listener;
    bool spawnersEnabledAtStart = true;
    bool useCustomStart = false;
    /// 1-based level and wave numbers of a custom start.
    VariableInt customStartLevel{1, 1, 2147483647};
    VariableInt customStartWave{1, 1, 2147483647};
    bool persistBetweenScenes = false;
    /// The configured levels in play order.
    std::vector<LevelDefinition> levels;
    bool useWaves = true;
    LastLevelAction afterLastLevel = LastLevelAction::WinGame;
    /// Waves and the game's end change the music (through PlayWaveMusic).
    bool useMusicSettings = true;
    /// The music whenever the game is set to ended.
    WaveMusicSettings gameOverMusic;
    /// Waves advance on their timers without being launched on the synchronised spawners.
    bool disableSyncroSpawners = false;
    /// What a wave restart does to the wave's live spawns.
    WaveRestartMode waveRestartMode = WaveRestartMode::KeepSpawns;
    /// Fire `startCustomEvents` once, at the first poll with the pools ready.
    bool fireStartCustomEvents = false;
    std::vector<CustomEventEntry> startCustomEvents;
    ENG_FIELDS(verboseLogging, customEvents, customEventCategories, listener, spawnersEnabledAtStart,
               useCustomStart, customStartLevel, customStartWave, persistBetweenScenes, useWaves,
               afterLastLevel, levels, useMusicSettings, gameOverMusic, disableSyncroSpawners,
               waveRestartMode, fireStartCustomEvents, startCustomEvents);

    /// Run time: the configuration passed its checks; the wave routine starts only then.
    bool isValid = false;
    /// Run time: the spawner holder's children that carry a synchronised spawner, in child order
    /// (the launches re-sort it by order key).
    std::vector<eng::Ref<ISyncroSpawner>> syncroSpawners;
    bool startEventsFired = false;
    /// Run time: real time at which the running wave began.
    float waveStartTime = 0.0f;
    /// Run time: a wave has begun since start-up.
    bool waveStarted = false;

    // ---- Levels and waves (class-wide) ----

    /// The number of levels that have run-time waves.
    static int LevelCount();
    /// The wave counters: the next wave to begin (0-based).
    static int CurrentLevelIndex();
    static int CurrentWaveIndex();
    static int CurrentLevel() { return CurrentLevelIndex(); }
    static int CurrentLevelWave() { return CurrentWaveIndex(); }
    /// The last wave launched (or jumped to), 1-based.
    static int DisplayLevelNumber();
    static int DisplayWaveNumber();
    /// The wave now running; none before the first.
    static const LevelWave* ActiveWave();
    /// ActiveWave, or GetCurrentWaveFromList before the first wave.
    static const LevelWave* CurrentWave();
    static int LiveWaveSpawnCount();
    /// How many spawners still run the wave.
    static int RunningSpawnerCount();
    /// The run-time waves of the current level; empty when it has none.
    static const std::vector<LevelWave>& CurrentLevelWaves();
    /// The current level's wave at the wave counter; none (with a throttled error) when the list is
    /// empty or the counter is past its end.
    static const LevelWave* GetCurrentWaveFromList();
    /// True while a later level exists, else whether the current level has a wave after the counter
    /// (the end placeholder counts).
    static bool HasMoreWaves();
    /// -1 unless the current wave is Timed.
    static int WaveSecondsRemaining();
    /// Stores the seconds; the listener hears them while the current wave is Timed.
    static void SetWaveSecondsRemaining(int seconds);
    /// The names of the prefab-pool holder's children in the default string sort, after the
    /// no-pool placeholder; empty without the holder.
    static std::vector<std::string> GetPrefabPoolNames();
    /// How many wave routines were started in this run (a diagnostic; tests read it).
    static int WaveRoutineStarts();
    /// Internal, for tests: sets the wave counters without the checks of GoToLevelAndWave.
    static void SetWaveCountersForTest(int levelIndex, int waveIndex);

    // ---- Holders ----

    /// The named children of the scene's level settings; none without level settings or child.
    static eng::Ref<eng::Transform> PrefabPoolHolder();
    static eng::Ref<eng::Transform> WorldVariableHolder();
    static eng::Ref<eng::Transform> GetPrefabPoolHolder() { return PrefabPoolHolder(); }
    static eng::Ref<eng::Transform> GetWorldVariableHolder() { return WorldVariableHolder(); }
    static eng::Ref<eng::Transform> GetAuxiliaryHolder();
    /// The holder's children in child order; a missing holder is one throttled error naming it.
    static std::vector<eng::Ref<eng::Transform>> GetPrefabPoolTransforms();
    static std::vector<eng::Ref<eng::Transform>> GetWorldVariableTransforms();
    static std::vector<eng::Ref<eng::Transform>> GetSyncroSpawnerTransforms();
    /// The spawner of each child of the spawner holder that has one (same error without the holder).
    static std::vector<eng::Ref<ISyncroSpawner>> GetSyncroSpawnerComponents();
    /// The scene's level settings' `syncroSpawners`; empty without level settings.
    static const std::vector<eng::Ref<ISyncroSpawner>>& SyncroSpawners();
    /// A uniformly drawn entry of SyncroSpawners, none when it is empty.
    static eng::Ref<ISyncroSpawner> GetRandomSyncroSpawner();

    /// Hands the settings to the wave music changer, when the level settings use waves and music.
    static void PlayWaveMusic(const WaveMusicSettings* settings);

    /// The scene's level settings: the cached one while it lives, else the first found among the
    /// active objects (then cached); none without one, and nothing is logged.
    static eng::Ref<LevelSettings> Instance();

    /// True from the application's quit on; never set back.
    static bool IsQuitting();
    static bool GameHasEnded();
    /// A change to true tells the listener GameOver (with the won flag), then GameLost unless won.
    static void SetGameHasEnded(bool value);
    static bool GameWon();
    /// Setting it tells the listener GameWon.
    static void SetGameWon(bool value);
    /// The wave sequence is paused; each spawner reacts by its own setting.
    static bool SpawnersDisabled();
    static void SetSpawnersDisabled(bool value);

    /// True when the scene has level settings with `verboseLogging` on.
    static bool VerboseLogging();

    /// Logs the message as an error (a warning with `asWarning`), unless the same text, compared
    /// ignoring letter case, was logged within the last second of real time.
    static void LogThrottled(std::string_view message, bool asWarning = false);

    /// World-variable names that mean no variable at all: the none-placeholder and "".
    static const std::vector<std::string>& IgnoredVariableNames();

    // ---- Custom events and prefab pools ----
    // The receiver table, the payloads of events being delivered and the candidate buffers are
    // class-wide and outlive scene loads; definitions live on the scene's level settings.

    /// The pool on the child named `poolName` of the prefab-pool holder; none for an empty or
    /// placeholder name, without level settings, holder, child or pool. Logs nothing.
    static eng::Ref<PrefabPool> GetPrefabPool(std::string_view poolName);

    /// Registers the receiver, with the transform it gives, for every defined event it listens to;
    /// a receiver already registered for a name keeps its first transform. Nothing while quitting
    /// or without level settings.
    static void RegisterEventReceiver(eng::Ref<ILevelEventReceiver> receiver,
                                      eng::Ref<eng::Transform> receiverTransform);
    /// Removes the receiver from the defined events it listens to, or from every name when there
    /// are no level settings; nothing while quitting with level settings.
    static void UnregisterEventReceiver(eng::Ref<ILevelEventReceiver> receiver);

    /// The framework's entry point: a reserved name fires nothing; otherwise FireCustomEvent with
    /// duplicate warnings.
    static void FireNamedCustomEvent(std::string_view eventName, eng::Ref<eng::Transform> origin);
    /// Delivers the event to the receivers its mode and filter choose, at most once per frame
    /// (modes 0 to 3) or once per frame and origin position (modes 4 to 8).
    static void FireCustomEvent(std::string_view eventName, eng::Ref<eng::Transform> origin,
                                bool warnOnDuplicate);
    /// FireCustomEvent with a payload readable through GetEventPayload while it is delivered; a
    /// firing of the same name from the same position during that delivery is dropped.
    template <class T>
    static void FireCustomEventWithPayload(std::string_view eventName, eng::Ref<eng::Transform> origin,
                                           T payload, bool warnOnDuplicate) {
        FirePayload(eventName, origin, EventPayload::Of(std::move(payload)), warnOnDuplicate);
    }
    /// The payload of the event being delivered with this name from this position, as T (see
    /// EventPayload::As; raises InvalidCastError when it does not convert).
    template <class T>
    static T GetEventPayload(std::string_view eventName, const eng::Vector3& position) {
        return FiringPayload(eventName, position).As<T>();
    }
    /// The origin of the event being delivered with this name from this position, or none.
    static eng::Ref<eng::Transform> GetFiringEventOrigin(std::string_view eventName,
                                                         const eng::Vector3& position);

    /// True while quitting; otherwise whether the level settings define the name (exact case).
    static bool HasCustomEvent(std::string_view eventName);
    /// The first definition with exactly this name; null without one or without level settings.
    /// Points into the level settings' list: do not keep it beyond the call.
    static LevelCustomEvent* GetCustomEvent(std::string_view eventName);
    /// The registered transforms of the name's receivers that still listen to it.
    static std::vector<eng::Ref<eng::Transform>> GetReceiverTransforms(std::string_view eventName);
    /// The event picker's entries: the two placeholders, then every defined name.
    static std::vector<std::string> GetCustomEventNameChoices();
    /// The hash of (name, x, y, z) that keys the duplicate guard and the payloads.
    static int HashEventOrigin(std::string_view eventName, const eng::Vector3& position);

    /// Listening receivers on the origin's object and its active descendants (self first, then
    /// pre-order), without those on the origin itself unless `includeOrigin`.
    static std::vector<eng::Ref<ILevelEventReceiver>> FindReceiversBelow(eng::Ref<eng::Transform> origin,
                                                                         std::string_view eventName,
                                                                         bool includeOrigin);
    /// The same over the origin's object and its ancestors.
    static std::vector<eng::Ref<ILevelEventReceiver>> FindReceiversAbove(eng::Ref<eng::Transform> origin,
                                                                         std::string_view eventName,
                                                                         bool includeOrigin);
    /// Removes the receivers that are components of the origin's object, at most 20 of them.
    static void ExcludeReceiversOnOrigin(std::vector<eng::Ref<ILevelEventReceiver>>& receivers,
                                         eng::Ref<eng::Transform> origin);

    /// The scene's level settings' listener, or none (also none while quitting): the count and
    /// game-over hooks are reached through this.
    static eng::Ref<LevelSettingsListener> Listener();

    // ---- Wave sequence ----

    /// Clears the game over (never after a win: one error) and rebuilds the world variables; the
    /// sequence resumes where it stood.
    static void ContinueGame();
    /// With waves in use: rebuilds the world variables, clears the win and jumps to level 1, wave 1,
    /// ending the game over at the next poll.
    static void RestartGame();
    /// Jumps to the 1-based level and wave at the next poll, ending the running wave without its
    /// completion. Numbers below 1 or past the configured waves are one error and change nothing;
    /// during a game over without a restart it is one warning.
    static void GoToLevelAndWave(int levelNumber, int waveNumber);
    /// Ends the running wave without completion at the next poll; the wave at the counters begins.
    static void SkipToNextWave();
    /// Treats the live spawns by `waveRestartMode`, ends any pause and launches the running wave
    /// again (its timer from now); one error during a game over.
    static void RestartCurrentWave();
    /// Turns the custom start on at the 1-based level and wave.
    static void SetCustomStart(int levelNumber, int waveNumber);
    /// A spawner's part of the wave is done; when it was the last running spawner the wave's
    /// completion bonus is spawned at `lastPosition` (at the spawner when none is given).
    static void SpawnerWaveFinished(int spawnerInstanceId, eng::Ref<eng::Transform> lastPosition);
    /// One awaited triggered wave (of `spawner`, of this kind and, for the custom-event kind, this
    /// event name) is done: removes the first matching pending requirement and returns true, false
    /// without one. The triggered spawner passes its wave's custom-event name.
    static bool RemoveTriggeredWaveRequirement(TriggeredEventType eventType,
                                               eng::Ref<eng::MonoBehaviour> spawner,
                                               std::string_view customEventName);
    static const std::vector<TriggeredWaveRequirement>& PendingTriggeredWaves();

    /// One poll of the wave sequence; the wave routine runs it every 0.1 s of game time.
    void PollWaves();

    /// Pauses the wave sequence (once; the time is noted).
    static void DisableSpawners();
    /// Ends the pause and adds its length to the running wave's pause time.
    static void EnableSpawners();
    /// The running wave's pauses so far, in seconds of real time.
    static float WavePauseSeconds();
    /// The running wave's spawner reports a spawn: added once, and the listener hears the count.
    static void AddWaveSpawnedObject(eng::Ref<eng::Transform> spawned);
    /// A spawn of the running wave is gone: removed when held, and the listener hears the count.
    static void RemoveWaveSpawnedObject(eng::Ref<eng::Transform> spawned);
    static const std::vector<eng::Ref<eng::Transform>>& LiveWaveSpawns();

    // ---- Delayed respawns ----
    // The queue is class-wide and outlives scene loads; the wave sequence's poll works it off.

    /// A killable object waiting to be spawned again through the pool manager.
    struct DelayedRespawn {
        eng::Ref<eng::Transform> prefab;
        bool fireRespawnEvents = false;
        float spawnTime = 0.0f;
        eng::Vector3 position = eng::Vector3::zero();
    };
    /// Queues the object to be spawned again at `position` once `delaySeconds` of real time passed.
    static void QueueRespawn(eng::Ref<eng::Transform> prefab, bool fireRespawnEvents, float delaySeconds,
                             const eng::Vector3& position);
    static const std::vector<DelayedRespawn>& RespawnQueue();
    /// One pass over the queue: due entries are spawned (firing their killable's respawn events
    /// when asked) and removed; entries whose object is gone are dropped; the rest keep their order.
    static void ProcessRespawnQueue();

private:
    static void FirePayload(std::string_view eventName, eng::Ref<eng::Transform> origin, EventPayload payload,
                            bool warnOnDuplicate);
    static const EventPayload& FiringPayload(std::string_view eventName, const eng::Vector3& position);

    /// Start-up: resets the class-wide wave state and builds the run-time wave lists; an error stops it.
    void BuildLevelWaves();
    /// The custom start must lie within the levels and waves.
    bool ValidateWaveSettings();
    /// Checks the skip conditions or completion modifiers of one wave (1-based numbers).
    void ValidateEntries(const WorldVariableModifierCollection& entries, const char* word, int level,
                         int wave);
    void FillSyncroSpawners();
    eng::Routine RunWaves();

    // The steps of a poll.
    void AdvanceWaves();
    bool SkipOrLaunchWave(const LevelWave& wave);
    static bool SkipConditionsMet(const LevelWave& wave, bool asMinimums);
    void LaunchWave(const LevelWave& wave, bool restarting);
    void CompleteWave();
    static void SpawnWaveCompletionBonus(const eng::Vector3& position);
    static void MarkGameWon();
    static void AddTriggeredWaveRequirements(const LevelWave& wave);

    eng::WaitForSeconds pollWait{0.1f};

protected:
    /// Registers the scene-loaded handler that empties the lookup cache (once per run), then builds
    /// the run-time wave lists.
    void Awake() override;
    /// Checks the configuration and starts the wave routine when it is valid.
    void Start() override;
    /// Sets IsQuitting, then writes the world-variable store.
    void OnApplicationQuit() override;
    /// Write the store when the application is paused or loses focus.
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    /// Writes the store as the level goes (a scene unload).
    void OnDestroy() override;
};

}  // namespace waves
