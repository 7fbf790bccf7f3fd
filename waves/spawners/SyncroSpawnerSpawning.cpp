// The synchronised spawner's wave start and spawn steps.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/core/runtime/Format.h"
#include "engine/math/Mathf.h"
#include "engine/math/Numeric.h"
#include "engine/math/Random.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/LevelWave.h"
#include "waves/core/PoolManager.h"
#include "waves/core/PrefabPool.h"
#include "waves/core/SpawnUtility.h"
#include "waves/core/TransformHelpers.h"
#include "waves/core/WorldVariableTracker.h"
#include "waves/spawners/SyncroSpawner.h"
#include "waves/spawners/SyncroSpawnerTexts.h"

namespace waves {

// A restart keeps the record in use, while a normal start looks up the one for the level settings'
// wave. WaveStart is sent only after a complete set-up, so its hook can already read the run's
// quantity and duration.
bool SyncroSpawner::BeginWave(bool restarting) {
    // Neither repeats nor SetUpWave clear this, so without the reset a bonus could appear where an
    // item of an earlier wave fell.
    _lastEliminated = {};
    if (!_isValid) return false;
    if (!SetUpWave(true, restarting)) return false;
    if (listener != nullptr) listener->WaveStart(*CurrentWave());
    return true;
}

// Update and CheckWaveProgress both ask this, so a spawner stopped by it neither spawns, repeats
// nor finishes its part.
bool SyncroSpawner::StoppedByGameOver() const {
    return LevelSettings::GameHasEnded() && gameOverBehavior == 1;
}

// Update asks this before it does anything else with the run. CheckWaveProgress does not, so a
// despawn notice can still move a run on while spawners are switched off.
bool SyncroSpawner::StoppedBySpawnersDisabled() const {
    return LevelSettings::SpawnersDisabled() && spawnersDisabledBehavior == 1;
}

// Needs a current record. The first run always has the delay, repeats only if the record asks for
// it. Update calls this again each frame, so `_repeatsDone` must be right before a run starts.
float SyncroSpawner::CurrentStartDelay() {
    WaveSettings& settings = *CurrentWave();
    if (_repeatsDone >= 1 && !settings.delayBeforeRepeats) return 0.0f;
    return settings.startDelay.Value();
}

// Decides only whether a new wave is joined; restarts and repeats do not ask again. Each variable
// has to pass: for a range of 1 to 5, a value of 5 is inside because both ends count, and 6 is
// outside. An empty list or a missing variable keeps the spawner out.
bool SyncroSpawner::ActiveConditionsAllow() {
    if (activeMode != SpawnerActiveMode::WhileAllInRange &&
        activeMode != SpawnerActiveMode::WhileAllOutsideRange) {
        return true;
    }
    if (activeRanges.ranges.empty()) return false;
    const bool inside = activeMode == SpawnerActiveMode::WhileAllInRange;
    for (const WorldVariableRange& range : activeRanges.ranges) {
        const auto variable = WorldVariableTracker::FindWorldVariable(range.variableName);
        if (variable == nullptr) return false;
        const bool isFloat = range.kind == WorldVariableKind::Float;
        const float value = isFloat ? variable->StoredFloat() : static_cast<float>(variable->StoredInt());
        const float minimum = isFloat ? range.floatMinimum : static_cast<float>(range.intMinimum);
        const float maximum = isFloat ? range.floatMaximum : static_cast<float>(range.intMaximum);
        // No value lies inside a reversed range, so without this test the outside mode would
        // accept every value.
        if (minimum > maximum) {
            LevelSettings::LogThrottled(eng::Format(texts::kSyncroRangeReversed, Name()));
            return false;
        }
        const bool within = value >= minimum && value <= maximum;
        if (within != inside) return false;
    }
    return true;
}

// Prepares a run in one of three ways: `restarting` keeps the record and zeroes the repeat
// counters, `findWave` looks up and checks a record for a new wave, and neither means a repeat,
// which keeps both record and counters. After that all three share the path that fetches the pool,
// draws the quantity and sets the clock. On false no run has been started.
bool SyncroSpawner::SetUpWave(bool findWave, bool restarting) {
    // An old pause start would make CheckWaveProgress take the new run, once cleared, for one
    // whose pause is already running, and skip the listener's notice and the new pause draw.
    _repeatPauseStart.reset();
    if (activeMode == SpawnerActiveMode::Never) return false;

    bool counterReset = false;
    const LevelWave* levelWave = nullptr;
    enum class SetUpKind { Repeat, Restart, NewWave } kind = SetUpKind::Repeat;
    if (restarting) {
        if (CurrentWave() == nullptr) return false;
        counterReset = true;
        // The wave that starts again is the running one.
        levelWave = LevelSettings::CurrentWave();
        kind = SetUpKind::Restart;
    } else if (findWave) {
        // Stays set through every early return below, which keeps Update idle for this wave. It is
        // cleared once the record and its pool are accepted.
        _notTakingPart = true;
        levelWave = LevelSettings::GetCurrentWaveFromList();
        _currentWave = -1;
        if (levelWave == nullptr) return false;
        WaveSettings* found = FindWave(LevelSettings::CurrentLevelIndex(), levelWave->sequenceNumber);
        if (found == nullptr) return false;
        // Turns the pointer into an index, so the third record gives 2.
        _currentWave = static_cast<int>(found - waveSpawns.data());
        if (!found->isEnabled) return false;
        if (!ActiveConditionsAllow()) return false;

        WaveSettings& s = *found;
        // A zero at either end keeps the spawner out, even if the other end would allow items.
        if (s.minimumQuantity.Value() == 0 || s.maximumQuantity.Value() == 0) return false;
        const int waveNumber = s.waveIndex + 1;
        const int levelNumber = s.levelIndex + 1;
        // The last spawns must fit before the wave's time is up, and an exact fit is refused as
        // well: a delay of 5 s plus a duration of 25 s does not fit a wave of 30 s.
        if (levelWave->waveType == LevelWaveType::Timed &&
            s.startDelay.Value() + s.spawnDuration.Value() >=
                static_cast<float>(levelWave->duration->Value())) {
            LevelSettings::LogThrottled(
                eng::Format(texts::kSyncroTimedWaveTooShort, Name(), waveNumber, levelNumber));
            return false;
        }
        // The draw further down needs its lower bound first, so a reversed pair is reported and
        // refused here. The repeat pause gets the same test below.
        if (s.maximumQuantity.Value() < s.minimumQuantity.Value()) {
            LevelSettings::LogThrottled(
                eng::Format(texts::kSyncroQuantityReversed, Name(), waveNumber, levelNumber));
            return false;
        }
        if (s.repeatEnabled && s.repeatPauseMinimum.Value() > s.repeatPauseMaximum.Value()) {
            LevelSettings::LogThrottled(
                eng::Format(texts::kSyncroPauseReversed, Name(), waveNumber, levelNumber));
            return false;
        }
        counterReset = true;
        kind = SetUpKind::NewWave;
    }

    WaveSettings* current = CurrentWave();
    if (current == nullptr) return false;
    WaveSettings& s = *current;
    const int waveNumber = s.waveIndex + 1;
    const int levelNumber = s.levelIndex + 1;
    if (LevelSettings::VerboseLogging()) {
        eng::Debug::Log(kind == SetUpKind::Restart
                            ? eng::Format(texts::kSyncroTraceRestart, Name(), waveNumber, levelNumber)
                        : kind == SetUpKind::NewWave
                            ? eng::Format(texts::kSyncroTraceNewWave, Name(), waveNumber, levelNumber)
                            : eng::Format(texts::kSyncroTraceRepeat, Name(), waveNumber, levelNumber));
    }

    if (s.spawnSource == WaveSpawnSource::FromPrefabPool) {
        _wavePool = LevelSettings::GetPrefabPool(s.prefabPoolName);
        if (_wavePool == nullptr) {
            LevelSettings::LogThrottled(
                eng::Format(texts::kSyncroPoolMissing, Name(), waveNumber, levelNumber));
            // Goes further than the refusals above, which concern one wave: with this flag down,
            // BeginWave turns away later waves too.
            _isValid = false;
            _currentWave = -1;
            return false;
        }
    } else {
        _wavePool = {};
    }
    _notTakingPart = false;

    ValidateWaveNumbers(s);
    // In timed waves, and in elimination waves cleared by a share, items of the previous run may
    // still live. From here on they no longer count, and their despawns leave this run's numbers
    // alone.
    _liveSpawns.clear();

    const int drawn = eng::Random::Range(s.minimumQuantity.Value(), s.maximumQuantity.Value());
    _countToSpawn = drawn;
    _currentSpawnDuration = s.spawnDuration.Value();
    // The product is formed in 64 bits so that a large quantity cannot overflow it. For 75 percent
    // of 8 items it is 600, which the factor 0.01 turns into 6 items to eliminate.
    const float share = static_cast<float>(static_cast<std::int64_t>(s.eliminationPercent) * drawn);
    _remainingToEliminate = eng::FloatToInt(share * 0.01f);

    // Has to come before the repeat changes and CurrentStartDelay below, which read these
    // counters.
    if (counterReset) {
        _repeatsDone = 0;
        _repeatStep = 0;
    }
    if (s.repeatEnabled) {
        if (counterReset && levelWave != nullptr) {
            if (levelWave->waveType != LevelWaveType::Elimination ||
                s.repeatMode == WaveRepeatMode::Endless) {
                // Replaces the record's own number, so that the count of repetitions is in
                // practice never what ends an endless or non-elimination repeat.
                s.repetitions.SetValue(std::numeric_limits<int>::max());
            }
        }
        if (const int change = s.repeatQuantityChange.Value(); change != 0) {
            // The change builds on this run's fresh draw: 5 drawn, a change of 2 and step 3 give
            // 11. The 64-bit sum keeps large values from wrapping before the limits are tested.
            const std::int64_t grown =
                static_cast<std::int64_t>(drawn) + static_cast<std::int64_t>(_repeatStep) * change;
            const int minimum = s.repeatQuantityMinimum.Value();
            const int maximum = s.repeatQuantityMaximum.Value();
            if (grown < minimum || grown > maximum) {
                // With 11 against a maximum of 10, a reset goes back to the drawn 5 and starts the
                // steps anew, so the next repeat grows by one change. Otherwise the quantity is
                // held at 10 while the step goes on counting.
                if (s.repeatQuantityResetAtLimit) {
                    _countToSpawn = drawn;
                    _repeatStep = 0;
                } else {
                    _countToSpawn = grown < minimum ? minimum : maximum;
                }
            } else {
                _countToSpawn = static_cast<int>(grown);
            }
        }
        if (const float change = s.repeatDurationChange.Value(); change != 0.0f) {
            // Works like the quantity, from the record's duration: 10 s with a change of -2 at
            // step 3 gives 4 s. A quantity reset above has already put the step back to 0, and
            // then the duration does not change either.
            _currentSpawnDuration += change * static_cast<float>(_repeatStep);
            const float minimum = s.repeatDurationMinimum.Value();
            const float maximum = s.repeatDurationMaximum.Value();
            if (_currentSpawnDuration < minimum || _currentSpawnDuration > maximum) {
                if (s.repeatDurationResetAtLimit) {
                    _currentSpawnDuration = s.spawnDuration.Value();
                    _repeatStep = 0;
                } else {
                    _currentSpawnDuration = _currentSpawnDuration < minimum ? minimum : maximum;
                }
            }
        }
    }
    // A shrinking duration can pass zero if its minimum allows that, and a negative one would make
    // the spawn interval negative.
    _currentSpawnDuration = std::max(0.0f, _currentSpawnDuration);

    _waveStartTime = eng::Time::time();
    // Reopens the run: while this is false, CheckWaveProgress returns early and Update goes on to
    // spawn.
    _finishedSpawning = false;
    _completionNotified = false;
    _spawnedCount = 0;
    // A run of no items gets no interval and finishes at its first step.
    _spawnInterval = _countToSpawn > 0 ? _currentSpawnDuration / static_cast<float>(_countToSpawn) : 0.0f;
    // Dated back by one interval so that the first item is due when the delay ends. With a start
    // at 100 s, a delay of 3 s and an interval of 2 s this is 101, and the first item comes just
    // after 103 s. Without it, the first item would come one interval late.
    _lastSpawnTime = CurrentStartDelay() + _waveStartTime - _spawnInterval;
    if (s.enforceSpacing) {
        const float variance = s.spacingVariance.Value();
        // Serves the first item; SpawnOne draws a new one after each item. A distance of 5 with a
        // variance of 1 asks for something between 4 and 6.
        _spacingJitter = eng::Random::Range(-variance, variance);
    }
    return true;
}

// Drives the run: progress first, then the start delay, then the interval, and only then
// SpawnSteps. Pauses between repeats end here, as time passing brings no despawn notice.
void SyncroSpawner::Update() {
    // The spawner's own state first: most spawners wait for a wave or for their items, and then the
    // progress check would change nothing.
    if (_currentWave < 0 || !_isValid || _notTakingPart) return;
    if (_finishedSpawning &&
        (_completionNotified || (!_liveSpawns.empty() && _remainingToEliminate >= 1 &&
                                 CurrentWave() != nullptr && !CurrentWave()->repeatEnabled))) {
        return;
    }
    if (CurrentWave() == nullptr || StoppedByGameOver() || StoppedBySpawnersDisabled()) return;
    CheckWaveProgress();
    // The progress check may have finished the part or set up a new run.
    if (CurrentWave() == nullptr || _finishedSpawning) return;
    const float now = eng::Time::time();
    if (now - _waveStartTime < CurrentStartDelay()) return;
    const float frameTime = eng::Time::deltaTime();
    // An interval no longer than the frame never waits, because at least one item is then due in
    // each frame.
    if (now - _lastSpawnTime <= _spawnInterval && _spawnInterval > frameTime) return;
    SpawnSteps();
}

void SyncroSpawner::SpawnSteps() {
    const float frameTime = eng::Time::deltaTime();
    int steps = 1;
    // Catches up when several items fall into one frame: a frame of 0.05 s with an interval of
    // 0.02 s gives 2.5, rounded up to 3 steps. An interval of zero asks for the whole quantity at
    // once and must not reach the division.
    if (_spawnInterval < frameTime) {
        steps = _spawnInterval == 0.0f ? _countToSpawn : eng::Mathf::CeilToInt(frameTime / _spawnInterval);
    }
    // Never more steps than items still owed; a run that owes none (a run of 0 items) takes one
    // step to finish.
    steps = std::clamp(steps, 1, std::max(_countToSpawn - _spawnedCount, 1));
    for (int step = 0; step < steps; ++step) {
        // A refused or failed spawn leaves `_spawnedCount` as it is, so the item stays owed and a
        // later step tries again.
        if (_spawnedCount < _countToSpawn && IsSpawnAllowedNow()) SpawnOne(false);
        // A failed automatic spawn may have stopped the spawner.
        WaveSettings* current = CurrentWave();
        if (current == nullptr || !_isValid) return;
        // Set after failed tries too, so the next try waits a full interval like any other spawn.
        _lastSpawnTime = eng::Time::time();
        if (_spawnedCount >= _countToSpawn) {
            if (LevelSettings::VerboseLogging()) {
                eng::Debug::Log(eng::Format(texts::kSyncroTraceFinished, Name(), current->waveIndex + 1,
                                            current->levelIndex + 1));
            }
            // Set before the listener is called, so its hook already sees the run as finished.
            // From now on CheckWaveProgress watches for the items to go.
            _finishedSpawning = true;
            if (listener != nullptr) listener->WaveFinishedSpawning(*current);
            return;
        }
    }
}

eng::Ref<eng::Transform> SyncroSpawner::SpawnOneNow() { return SpawnOne(true); }

// Serves the automatic steps and SpawnOneNow. The limits on quantity and spacing are tested in
// SpawnSteps, so a manual call passes by both. Manual items raise `_spawnedCount` too: if one
// comes during a run of 5, the run adds only 4 of its own.
eng::Ref<eng::Transform> SyncroSpawner::SpawnOne(bool manual) {
    WaveSettings* current = CurrentWave();
    if (current == nullptr) return {};
    const eng::Ref<eng::Transform> prefab = ChooseWavePrefab(current);
    if (prefab == nullptr) {
        // A pool that yields nothing is no reason to stop the spawner; the next step simply draws
        // again.
        if (current->spawnSource == WaveSpawnSource::FromPrefabPool) return {};
        if (manual) {
            LevelSettings::LogThrottled(eng::Format(texts::kSyncroManualPrefabMissing, Name()));
        } else {
            LevelSettings::LogThrottled(eng::Format(texts::kSyncroPrefabMissing, Name(),
                                                    current->waveIndex + 1, current->levelIndex + 1));
            // A record without its prefab would fail at every step, so an automatic spawn stops
            // the spawner. A manual call only logs the problem.
            _isValid = false;
        }
        return {};
    }
    // The count before this spawn is the item's index from 0, which position and rotation use for
    // their increments.
    const eng::Vector3 position = ComputeSpawnPosition(_cachedTransform->position(), _spawnedCount);
    const eng::Quaternion rotation = ComputeSpawnRotation(prefab, _spawnedCount);
    const eng::Ref<eng::Transform> instance = CreateWaveItem(prefab, position, rotation);
    if (instance == nullptr) {
        LevelSettings::LogThrottled(eng::Format(texts::kSyncroSpawnFailed, prefab->gameObject()->name()));
        if (listener != nullptr) listener->ItemFailedToSpawn(prefab);
        return {};
    }
    SpawnUtility::RecordSpawner(instance, _cachedGameObject);
    // The tracker is in place before the listener's ItemSpawned hook runs in the next call. The
    // item joins the list only after that, so SpawnedItems does not show it to the hook yet.
    AttachTracker(instance);
    FinishSpawnedItem(instance);
    // Entered both here and with the level settings; ForgetSpawnedItem takes the item out of both
    // again, so the two calls must stay paired.
    _liveSpawns.push_back(instance);
    LevelSettings::AddWaveSpawnedObject(instance);
    ++_spawnedCount;
    // Drawn only after a success, so tries that the spacing refuses keep facing the same distance.
    if (current->enforceSpacing) {
        const float variance = current->spacingVariance.Value();
        _spacingJitter = eng::Random::Range(-variance, variance);
    }
    return instance;
}

// Null has two meanings for the caller: the record has no prefab of its own, or the pool gave no
// item. SpawnOne tells them apart by the spawn source.
eng::Ref<eng::Transform> SyncroSpawner::ChooseWavePrefab(WaveSettings* settings) {
    if (settings == nullptr) return {};
    switch (settings->spawnSource) {
        case WaveSpawnSource::SpecificPrefab:
            return settings->prefab;
        case WaveSpawnSource::FromPrefabPool:
            return _wavePool != nullptr ? _wavePool->GetNextItem() : eng::Ref<eng::Transform>{};
    }
    return {};
}

eng::Ref<eng::Transform> SyncroSpawner::CreateWaveItem(eng::Ref<eng::Transform> prefab,
                                                       const eng::Vector3& position,
                                                       const eng::Quaternion& rotation) {
    return spawnOutsidePool ? PoolManager::SpawnPrefabUnparented(prefab, position, rotation)
                            : PoolManager::SpawnPrefabUnderPool(prefab, position, rotation);
}

// Chooses a base for each axis on its own, then adds the wave offset, the random part and the
// increment. With a custom X of 10, an increment of 2, no other offset and index 3, the item lands
// at X 16.
eng::Vector3 SyncroSpawner::ComputeSpawnPosition(const eng::Vector3& origin, int itemIndex) {
    WaveSettings& s = *CurrentWave();
    const auto axis = [](WavePositionMode mode, float originValue, VariableFloat& custom,
                         const eng::Ref<eng::Transform>& object, int index) {
        switch (mode) {
            case WavePositionMode::CustomValue:
                return custom.Value();
            case WavePositionMode::OtherObjectPosition:
                // Without the object, this axis falls back to the spawner's own coordinate.
                return object != nullptr ? object->position()[index] : originValue;
            case WavePositionMode::SpawnerPosition:
                break;
        }
        return originValue;
    };
    eng::Vector3 base(axis(s.positionModeX, origin.x, s.customPositionX, s.positionObjectX, 0),
                      axis(s.positionModeY, origin.y, s.customPositionY, s.positionObjectY, 1),
                      axis(s.positionModeZ, origin.z, s.customPositionZ, s.positionObjectZ, 2));
    eng::Vector3 offset = s.GetNextWaveOffset();
    if (s.randomize) {
        // Spreads to both sides of the base: a distance of 3 gives an offset between -3 and 3.
        const float x = s.randomDistanceX.Value();
        offset.x += eng::Random::Range(-x, x);
        const float y = s.randomDistanceY.Value();
        offset.y += eng::Random::Range(-y, y);
        const float z = s.randomDistanceZ.Value();
        offset.z += eng::Random::Range(-z, z);
    }
    // The first item has index 0 and stays at the base, so the row starts there.
    if (s.incremental && itemIndex >= 1) {
        const float index = static_cast<float>(itemIndex);
        offset.x += index * s.positionIncrementX.Value();
        offset.y += index * s.positionIncrementY.Value();
        offset.z += index * s.positionIncrementZ.Value();
    }
    return base + offset;
}

// Starts from the prefab's, the spawner's or the custom rotation and then changes each axis
// separately by a random angle or an increment.
eng::Quaternion SyncroSpawner::ComputeSpawnRotation(eng::Ref<eng::Transform> prefab, int itemIndex) {
    WaveSettings& s = *CurrentWave();
    const bool anglesChange =
        (s.randomize && (s.randomRotationX || s.randomRotationY || s.randomRotationZ)) ||
        (s.incremental && itemIndex > 0);
    // Without a change of angle the base rotation is used as it is, sparing its round trip through
    // Euler angles.
    if (!anglesChange) {
        switch (s.rotationMode) {
            case WaveRotationMode::PrefabRotation:
                return prefab->rotation();
            case WaveRotationMode::SpawnerRotation:
                return _cachedTransform->rotation();
            case WaveRotationMode::CustomEuler:
                return eng::Quaternion::Euler(s.customRotationEuler);
        }
        return eng::Quaternion::identity();
    }
    eng::Vector3 angles = eng::Vector3::zero();
    switch (s.rotationMode) {
        case WaveRotationMode::PrefabRotation:
            angles = prefab->rotation().eulerAngles();
            break;
        case WaveRotationMode::SpawnerRotation:
            angles = _cachedTransform->rotation().eulerAngles();
            break;
        case WaveRotationMode::CustomEuler:
            angles = s.customRotationEuler;
            break;
    }
    const auto axis = [&](float& angle, bool randomFlag, VariableFloat& minimum, VariableFloat& maximum,
                          VariableFloat& increment) {
        if (s.randomize && randomFlag) {
            // Replaces the base angle instead of adding to it, and an axis that is random takes no
            // increment.
            angle = eng::Random::Range(minimum.Value(), maximum.Value());
        } else if (s.incremental && itemIndex > 0) {
            const float step = increment.Value();
            angle += step * static_cast<float>(itemIndex);
            // Turns every item back by half of step times the run's quantity: a step of 10 with 4
            // items takes off 20, so from a base of 0 the angles are -20, -10, 0 and 10.
            if (s.keepRotationCentered) angle += step * static_cast<float>(_countToSpawn) * -0.5f;
        }
    };
    axis(angles.x, s.randomRotationX, s.randomRotationMinX, s.randomRotationMaxX, s.rotationIncrementX);
    axis(angles.y, s.randomRotationY, s.randomRotationMinY, s.randomRotationMaxY, s.rotationIncrementY);
    axis(angles.z, s.randomRotationZ, s.randomRotationMinZ, s.randomRotationMaxZ, s.rotationIncrementZ);
    return eng::Quaternion::Euler(angles);
}

// Needs the instance already placed and rotated. The listener comes last, so that its hook sees
// the final position, layer and tag.
void SyncroSpawner::FinishSpawnedItem(eng::Ref<eng::Transform> instance) {
    WaveSettings& s = *CurrentWave();
    if (s.nudgeEnabled) {
        // The three moves follow the item's own axes, so the same nudge goes in different world
        // directions for items that are turned differently.
        instance->Translate(eng::Vector3::forward() * s.nudgeForward.Value(), eng::Space::Self);
        instance->Translate(eng::Vector3::right() * s.nudgeRight.Value(), eng::Space::Self);
        instance->Translate(eng::Vector3(0.0f, -1.0f, 0.0f) * s.nudgeDown.Value(), eng::Space::Self);
    }
    // In the remaining mode the instance's layer is left untouched; the tag below is handled in
    // the same way.
    if (spawnLayerMode == SpawnLayerTagMode::Custom ||
        spawnLayerMode == SpawnLayerTagMode::UseSpawnerSetting) {
        const int layer =
            spawnLayerMode == SpawnLayerTagMode::Custom ? spawnCustomLayer : _cachedGameObject->layer();
        if (applyLayerRecursively) {
            TransformHelpers::SetLayerRecursively(instance, layer);
        } else {
            instance->gameObject()->SetLayer(layer);
        }
    }
    if (spawnTagMode == SpawnLayerTagMode::Custom) {
        instance->gameObject()->SetTag(spawnCustomTag);
    } else if (spawnTagMode == SpawnLayerTagMode::UseSpawnerSetting) {
        instance->gameObject()->SetTag(_cachedGameObject->tag());
    }
    if (listener != nullptr) listener->ItemSpawned(instance);
}

// A refusal only postpones the item, since SpawnSteps tries again after another interval. The
// distance tested includes the variance drawn for this item.
bool SyncroSpawner::IsSpawnAllowedNow() {
    WaveSettings& s = *CurrentWave();
    if (!s.enforceSpacing) return true;
    return SpawnUtility::IsOutsideMinDistance(_cachedTransform, _liveSpawns,
                                              s.spacingDistance.Value() + _spacingJitter);
}

}  // namespace waves
