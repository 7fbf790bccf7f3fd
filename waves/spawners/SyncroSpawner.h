#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "waves/core/Enumerations.h"
#include "waves/core/FrameworkTexts.h"
#include "waves/core/ISyncroSpawner.h"
#include "waves/core/WorldVariableModifier.h"
#include "waves/spawners/SpawnerEnumerations.h"
#include "waves/spawners/SyncroSpawnerListener.h"
#include "waves/spawners/WaveSettings.h"

namespace waves {

struct LevelWave;
class PrefabPool;

/// Spawns its part of the level settings' waves: for each wave it has enabled settings for, it draws
/// a quantity, spreads the spawns over the wave's duration through the pool manager, follows the items
/// until they are gone, repeats its run if told to and then reports its part finished.
///
/// Everything runs in the per-frame update, in the level settings' BeginWave call and in the pool
/// manager's despawn notices (which may set up the next run or finish the part on the spot).
class SyncroSpawner : public eng::MonoBehaviour, public ISyncroSpawner {
    ENG_COMPONENT(SyncroSpawner, eng::MonoBehaviour)
    // Run-time state. What the per-frame step of a waiting spawner reads comes first, so it touches
    // one cache line of the spawner.
    int _currentWave = -1;  ///< index into `waveSpawns` of the record being run; -1 for none
    bool _isValid = true;
    bool _notTakingPart = false;
    bool _finishedSpawning = true;
    bool _completionNotified = false;
    int _remainingToEliminate = 0;
    std::vector<eng::Ref<eng::Transform>> _liveSpawns;
    int _countToSpawn = 0;
    int _spawnedCount = 0;
    float _spawnInterval = 0.0f;
    float _lastSpawnTime = 0.0f;
    float _waveStartTime = 0.0f;
    float _currentSpawnDuration = 0.0f;

public:
    /// At most one record per (level, wave) pair.
    std::vector<WaveSettings> waveSpawns;
    SpawnerActiveMode activeMode = SpawnerActiveMode::Always;
    WorldVariableRangeCollection activeRanges;
    /// Written by the level settings to order their spawners; never read here.
    int orderKey = 0;
    /// Spawned items get no parent (else they go under the pool manager).
    bool spawnOutsidePool = false;
    /// 1: the spawner stops once the game has ended.
    int gameOverBehavior = 1;
    /// 1: the spawner stops while the level settings switch spawners off.
    int spawnersDisabledBehavior = 1;
    eng::Ref<SyncroSpawnerListener> listener;
    SpawnLayerTagMode spawnLayerMode = SpawnLayerTagMode::KeepPrefabSetting;
    SpawnLayerTagMode spawnTagMode = SpawnLayerTagMode::KeepPrefabSetting;
    int spawnCustomLayer = 0;
    bool applyLayerRecursively = false;
    std::string spawnCustomTag = texts::kDefaultTag;
    bool levelSelectionOn = false;
    int selectedLevel = 0;
    ENG_FIELDS(waveSpawns, activeMode, activeRanges, orderKey, spawnOutsidePool, gameOverBehavior,
               spawnersDisabledBehavior, listener, spawnLayerMode, spawnTagMode, spawnCustomLayer,
               applyLayerRecursively, spawnCustomTag, levelSelectionOn, selectedLevel);

    // ---- The level settings' side ----

    /// Takes part in the wave the level settings are beginning (or run the current settings again
    /// with `restarting`); false when the spawner stays out.
    bool BeginWave(bool restarting) override;
    int OrderKey() const override { return orderKey; }
    void SetOrderKey(int key) override { orderKey = key; }

    // ---- Game code ----

    /// One extra item of the current wave at once, also past the run's quantity; none without one.
    eng::Ref<eng::Transform> SpawnOneNow();
    /// The live items of the current run.
    const std::vector<eng::Ref<eng::Transform>>& SpawnedItems() const { return _liveSpawns; }
    /// The first record for the level and wave (both from 0), or null. Points into `waveSpawns`.
    WaveSettings* FindWave(int levelIndex, int waveIndex);
    /// The authoring message about two records of one level and wave; empty when there is none or
    /// while playing (then the error is logged). Either way a duplicate makes the spawner invalid.
    std::string CheckDuplicateWaves();

    // ---- The tracker's side ----

    /// The item was despawned: it stops counting for the run, and the run's progress is checked.
    void ForgetSpawnedItem(eng::Ref<eng::Transform> item);
    /// Clears, repeats or finishes the run once it has spawned its quantity.
    void CheckWaveProgress();
    /// Points the instance's SyncroSpawnedTracker (added when missing) at this spawner, after
    /// removing a triggered spawner's tracker from it.
    void AttachTracker(eng::Ref<eng::Transform> instance);

    // ---- Run-time state ----

    bool IsValid() const { return _isValid; }
    /// The record of the wave being run, or null.
    WaveSettings* CurrentWave();
    int CountToSpawn() const { return _countToSpawn; }
    int SpawnedCount() const { return _spawnedCount; }
    bool FinishedSpawning() const { return _finishedSpawning; }
    int RemainingToEliminate() const { return _remainingToEliminate; }
    int RepeatsDone() const { return _repeatsDone; }
    float CurrentSpawnDuration() const { return _currentSpawnDuration; }
    /// The engine instance id, cached at Awake; the level settings key running spawners by it.
    int InstanceId() const { return _instanceId; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

    // Steps of a spawn; a subclass may override them.
    /// Nudge, layer and tag, then the listener's ItemSpawned.
    virtual void FinishSpawnedItem(eng::Ref<eng::Transform> instance);
    /// With spacing on, false while a live item of the run is nearer to the spawner than the distance.
    virtual bool IsSpawnAllowedNow();
    virtual eng::Ref<eng::Transform> ChooseWavePrefab(WaveSettings* settings);
    virtual eng::Vector3 ComputeSpawnPosition(const eng::Vector3& origin, int itemIndex);
    virtual eng::Quaternion ComputeSpawnRotation(eng::Ref<eng::Transform> prefab, int itemIndex);
    virtual eng::Ref<eng::Transform> CreateWaveItem(eng::Ref<eng::Transform> prefab,
                                                    const eng::Vector3& position,
                                                    const eng::Quaternion& rotation);

private:
    bool SetUpWave(bool findWave, bool restarting);
    bool ActiveConditionsAllow();
    void ValidateWaveNumbers(WaveSettings& settings);
    void ValidateConditions();
    /// Reports a threshold or amount that names no existing variable; false when it does.
    bool CheckAmount(const WorldVariableModifier& modifier, const WaveSettings& settings, bool isCondition);
    eng::Ref<eng::Transform> SpawnOne(bool manual);
    void SpawnSteps();
    float CurrentStartDelay();
    bool StoppedByGameOver() const;
    bool StoppedBySpawnersDisabled() const;

    void RepeatOrFinish();
    bool RepeatConditionsHold(WaveSettings& settings);
    /// Every condition holds (at least or at most its threshold, by the mode).
    bool RepeatGoalReached(WaveSettings& settings);
    void RepeatWave();
    void GiveRepeatBonus(const eng::Vector3& position);
    void SpawnCompletionBonus(const eng::Vector3& position);
    void Finish();
    /// Where the last item fell, or the spawner itself when none was recorded.
    eng::Ref<eng::Transform> LastPosition();
    std::string Name() const;

    // The rest of the run-time state. Nothing resizes `waveSpawns` during play, so the index stays valid.
    eng::Ref<eng::Transform> _cachedTransform;
    eng::Ref<eng::GameObject> _cachedGameObject;
    std::optional<float> _repeatPauseStart;
    float _repeatPause = 0.0f;
    int _repeatsDone = 0;
    int _repeatStep = 0;
    eng::Ref<PrefabPool> _wavePool;
    int _instanceId = 0;
    eng::Ref<eng::Transform> _lastEliminated;
    float _spacingJitter = 0.0f;
};

}  // namespace waves
