#pragma once

// One synchronised spawner's settings for one wave of one level. Records live in the spawner's
// `waveSpawns` list and are copied deep with it; nothing here is shared through pointers.

#include <limits>
#include <string>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "waves/core/CustomEventEntry.h"
#include "waves/core/Enumerations.h"
#include "waves/core/VariableNumber.h"
#include "waves/core/WorldVariableModifier.h"
#include "waves/spawners/SpawnerEnumerations.h"

namespace waves {

class WaveSettings {
    static constexpr int kMaxInt = std::numeric_limits<int>::max();
    static constexpr float kMaxFloat = std::numeric_limits<float>::max();

public:
    /// False keeps the spawner out of this wave; SyncroWaveSwitches flips it at run time.
    bool isEnabled = true;
    /// Level and wave this record belongs to, counted from 0 (messages show them plus 1).
    int levelIndex = 0;
    int waveIndex = 0;
    /// The run's quantity is drawn from minimum (inclusive) to maximum (exclusive), or is exactly
    /// the minimum when both are equal.
    VariableInt minimumQuantity{1, 0, kMaxInt};
    VariableInt maximumQuantity{2, 0, kMaxInt};
    VariableFloat startDelay{0.0f, 0.0f, kMaxFloat};
    /// The start delay also applies to repeated runs.
    bool delayBeforeRepeats = false;
    /// Seconds over which one run's quantity is spawned.
    VariableFloat spawnDuration{3.0f, 0.0f, kMaxFloat};
    eng::Ref<eng::Transform> prefab;
    WaveSpawnSource spawnSource = WaveSpawnSource::SpecificPrefab;
    std::string prefabPoolName;
    bool repeatEnabled = false;
    /// In an elimination wave, the share of the run that must be gone before it counts as cleared.
    int eliminationPercent = 100;
    bool bonusEnabled = false;
    WaveSpawnSource bonusSource = WaveSpawnSource::SpecificPrefab;
    std::string bonusPrefabPoolName;
    eng::Ref<eng::Transform> bonusPrefab;
    VariableInt bonusChance{100, 0, 100};
    VariableInt bonusQuantity{1, 0, 100};
    RepeatBonusMode repeatBonusMode = RepeatBonusMode::EachRepeat;
    WaveRepeatMode repeatMode = WaveRepeatMode::NumberOfRepetitions;
    /// In timed waves 0 and 1 repeat; any other value ends the repeating.
    int timedRepeatMode = 0;
    VariableFloat repeatPauseMinimum{0.0f, 0.0f, kMaxFloat};
    VariableFloat repeatPauseMaximum{0.0f, 0.0f, kMaxFloat};
    VariableInt repeatQuantityChange{0, -100, 100};
    VariableInt repeatQuantityMinimum{1, 0, kMaxInt};
    VariableInt repeatQuantityMaximum{100, 0, kMaxInt};
    bool repeatQuantityResetAtLimit = false;
    VariableFloat repeatDurationChange{0.0f, -kMaxFloat, kMaxFloat};
    VariableFloat repeatDurationMinimum{1.0f, 0.0f, kMaxFloat};
    VariableFloat repeatDurationMaximum{100.0f, 0.0f, kMaxFloat};
    bool repeatDurationResetAtLimit = false;
    /// Total runs in NumberOfRepetitions mode, the first included.
    VariableInt repetitions{2, 2, kMaxInt};
    /// Thresholds of the two Until modes: each names a variable; its amount of the kind is the bound.
    WorldVariableModifierCollection repeatConditions;
    bool applyRepeatModifiers = false;
    WorldVariableModifierCollection repeatModifiers;
    bool fireRepeatCustomEvents = false;
    std::vector<CustomEventEntry> repeatCustomEvents;
    WavePositionMode positionModeX = WavePositionMode::SpawnerPosition;
    WavePositionMode positionModeY = WavePositionMode::SpawnerPosition;
    WavePositionMode positionModeZ = WavePositionMode::SpawnerPosition;
    VariableFloat customPositionX{0.0f};
    VariableFloat customPositionY{0.0f};
    VariableFloat customPositionZ{0.0f};
    eng::Ref<eng::Transform> positionObjectX;
    eng::Ref<eng::Transform> positionObjectY;
    eng::Ref<eng::Transform> positionObjectZ;
    WaveRotationMode rotationMode = WaveRotationMode::PrefabRotation;
    eng::Vector3 customRotationEuler = eng::Vector3::zero();
    /// Spawn only while no live item of the run is near the spawner.
    bool enforceSpacing = false;
    VariableFloat spacingDistance{5.0f, 0.1f, kMaxFloat};
    VariableFloat spacingVariance{0.0f, 0.1f, kMaxFloat};
    bool randomize = false;
    bool randomRotationX = false;
    bool randomRotationY = false;
    bool randomRotationZ = false;
    VariableFloat randomDistanceX{0.0f, 0.0f, 5000.0f};
    VariableFloat randomDistanceY{0.0f, 0.0f, 5000.0f};
    VariableFloat randomDistanceZ{0.0f, 0.0f, 5000.0f};
    VariableFloat randomRotationMinX{0.0f, 0.0f, 360.0f};
    VariableFloat randomRotationMaxX{360.0f, 0.0f, 360.0f};
    VariableFloat randomRotationMinY{0.0f, 0.0f, 360.0f};
    VariableFloat randomRotationMaxY{360.0f, 0.0f, 360.0f};
    VariableFloat randomRotationMinZ{0.0f, 0.0f, 360.0f};
    VariableFloat randomRotationMaxZ{360.0f, 0.0f, 360.0f};
    bool incremental = false;
    /// Rotation increments are shifted back by half the run's total.
    bool keepRotationCentered = false;
    VariableFloat positionIncrementX{0.0f};
    VariableFloat positionIncrementY{0.0f};
    VariableFloat positionIncrementZ{0.0f};
    VariableFloat rotationIncrementX{0.0f, -180.0f, 180.0f};
    VariableFloat rotationIncrementY{0.0f, -180.0f, 180.0f};
    VariableFloat rotationIncrementZ{0.0f, -180.0f, 180.0f};
    WaveOffsetChoice offsetChoice = WaveOffsetChoice::PickRandom;
    /// Extra offsets added to the spawn position, one per item.
    std::vector<eng::Vector3> waveOffsets;
    /// Moves each item along its own axes after it is spawned.
    bool nudgeEnabled = false;
    VariableFloat nudgeForward{0.0f};
    VariableFloat nudgeRight{0.0f};
    VariableFloat nudgeDown{0.0f};
    /// The next InOrder offset; kept across runs and waves.
    int offsetCursor = 0;

    ENG_RECORD_FIELDS(isEnabled, levelIndex, waveIndex, minimumQuantity, maximumQuantity, startDelay,
                      delayBeforeRepeats, spawnDuration, prefab, spawnSource, prefabPoolName, repeatEnabled,
                      eliminationPercent, bonusEnabled, bonusSource, bonusPrefabPoolName, bonusPrefab,
                      bonusChance, bonusQuantity, repeatBonusMode, repeatMode, timedRepeatMode,
                      repeatPauseMinimum, repeatPauseMaximum, repeatQuantityChange, repeatQuantityMinimum,
                      repeatQuantityMaximum, repeatQuantityResetAtLimit, repeatDurationChange,
                      repeatDurationMinimum, repeatDurationMaximum, repeatDurationResetAtLimit, repetitions,
                      repeatConditions, applyRepeatModifiers, repeatModifiers, fireRepeatCustomEvents,
                      repeatCustomEvents, positionModeX, positionModeY, positionModeZ, customPositionX,
                      customPositionY, customPositionZ, positionObjectX, positionObjectY, positionObjectZ,
                      rotationMode, customRotationEuler, enforceSpacing, spacingDistance, spacingVariance,
                      randomize, randomRotationX, randomRotationY, randomRotationZ, randomDistanceX,
                      randomDistanceY, randomDistanceZ, randomRotationMinX, randomRotationMaxX,
                      randomRotationMinY, randomRotationMaxY, randomRotationMinZ, randomRotationMaxZ,
                      incremental, keepRotationCentered, positionIncrementX, positionIncrementY,
                      positionIncrementZ, rotationIncrementX, rotationIncrementY, rotationIncrementZ,
                      offsetChoice, waveOffsets, nudgeEnabled, nudgeForward, nudgeRight, nudgeDown,
                      offsetCursor)

    /// Enabled, with a repeat pause minimum not above its maximum and a maximum quantity not below
    /// the minimum.
    bool IsUsable();
    /// The next entry of `waveOffsets` by `offsetChoice`; an empty list first gains one (0, 0, 0).
    eng::Vector3 GetNextWaveOffset();
};

}  // namespace waves
