#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/math/Vector3.h"
#include "waves/core/CustomEventEntry.h"
#include "waves/core/Enumerations.h"
#include "waves/core/FrameworkTexts.h"
#include "waves/core/VariableNumber.h"
#include "waves/core/WorldVariableModifier.h"
#include "waves/spawners/SpawnerEnumerations.h"

namespace waves {

/// Where a triggered wave's base rotation comes from; 0 to 2 mean what WaveRotationMode means.
enum class TriggeredRotationMode : std::int32_t {
    PrefabRotation = 0,
    SpawnerRotation = 1,
    CustomEuler = 2,
    /// The spawner turned toward the last custom-event origin; custom-event waves only.
    FaceEventOrigin = 3,
};

/// The least spacing between two starts of a wave; any other value behaves as None.
enum class RetriggerLimitMode : std::int32_t { None = 0, Frames = 1, Seconds = 2 };

/// One wave a triggered spawner can start: what it spawns, when, where, how it repeats and which
/// events count. Shared by both spawner generations; the fields marked second generation are read
/// only by the later one. The run-time fields are written by the spawner while it plays.
///
/// The records live in the spawner's fields and lists, so Instantiate copies them deep: each pooled
/// copy of a spawner owns its own.
class TriggeredWaveSettings {
    static constexpr float kMaxFloat = std::numeric_limits<float>::max();
    static constexpr int kMaxInt = std::numeric_limits<int>::max();

public:
    bool isEnabled = false;
    VariableInt minimumQuantity{1, 0, 1024};
    VariableInt maximumQuantity{1, 0, 1024};
    VariableFloat startDelay{0.0f, 0.0f, kMaxFloat};
    bool delayBeforeRepeats = false;  // second generation
    VariableFloat spawnDuration{0.0f, 0.0f, kMaxFloat};
    eng::Ref<eng::Transform> prefab;
    WaveSpawnSource spawnSource = WaveSpawnSource::SpecificPrefab;
    std::string prefabPoolName;
    bool repeatEnabled = false;
    bool completeByElimination = false;  // second generation
    WaveRepeatMode repeatMode = WaveRepeatMode::NumberOfRepetitions;
    /// -1 below its minimum on purpose: reading caps only at the maximum, so by default the next run
    /// starts in the first step after a run finished.
    VariableFloat repeatPause{-1.0f, 0.1f, kMaxFloat};
    VariableInt repetitions{2, 2, kMaxInt};
    VariableInt repeatQuantityChange{0, -100, 100};
    VariableInt repeatQuantityMinimum{1, 0, kMaxInt};
    VariableInt repeatQuantityMaximum{100, 0, kMaxInt};
    bool repeatQuantityResetAtLimit = false;
    VariableFloat repeatDurationChange{0.0f, -kMaxFloat, kMaxFloat};
    VariableFloat repeatDurationMinimum{1.0f, 0.0f, kMaxFloat};
    VariableFloat repeatDurationMaximum{100.0f, 0.0f, kMaxFloat};
    bool repeatDurationResetAtLimit = false;
    bool startModifiersOnRepeats = false;
    bool startModifiersOnFirstRun = true;
    bool fireStartCustomEvents = false;
    std::vector<CustomEventEntry> startCustomEvents;
    bool fireRepeatCustomEvents = false;
    std::vector<CustomEventEntry> repeatCustomEvents;
    /// Targets of the UntilVariablesAtLeast and UntilVariablesAtMost repeat modes.
    WorldVariableModifierCollection repeatConditions;
    bool despawnSpawnerAfterStep = false;
    WaveOffsetChoice offsetChoice = WaveOffsetChoice::PickRandom;
    std::vector<eng::Vector3> waveOffsets;
    /// Master switch of startModifiers and startCustomEvents.
    bool useStartActions = false;
    WorldVariableModifierCollection startModifiers;
    // Second generation: completion actions and bonus.
    bool useCompletionActions = false;
    WorldVariableModifierCollection completionModifiers;
    bool fireCompletionCustomEvents = false;
    std::vector<CustomEventEntry> completionCustomEvents;
    bool bonusEnabled = false;
    WaveSpawnSource bonusSource = WaveSpawnSource::SpecificPrefab;
    std::string bonusPrefabPoolName;
    eng::Ref<eng::Transform> bonusPrefab;
    VariableInt bonusChance{100, 0, 100};
    VariableInt bonusQuantity{1, 0, 100};

    bool useLayerFilter = false;
    bool useTagFilter = false;
    std::vector<std::string> tagFilter{texts::kDefaultTag};
    std::vector<int> layerFilter{0};

    WavePositionMode positionModeX = WavePositionMode::SpawnerPosition;
    WavePositionMode positionModeY = WavePositionMode::SpawnerPosition;
    WavePositionMode positionModeZ = WavePositionMode::SpawnerPosition;
    VariableFloat customPositionX{0.0f, -kMaxFloat, kMaxFloat};
    VariableFloat customPositionY{0.0f, -kMaxFloat, kMaxFloat};
    VariableFloat customPositionZ{0.0f, -kMaxFloat, kMaxFloat};
    eng::Ref<eng::Transform> positionObjectX;
    eng::Ref<eng::Transform> positionObjectY;
    eng::Ref<eng::Transform> positionObjectZ;
    TriggeredRotationMode rotationMode = TriggeredRotationMode::PrefabRotation;
    eng::Vector3 customRotationEuler = eng::Vector3::zero();
    /// Run time: the Euler offset that centres the rotation increments, set at each start.
    eng::Vector3 centeringRotation = eng::Vector3::zero();
    bool keepFacingEventOrigin = false;
    bool ignoreOriginX = false;
    bool ignoreOriginY = false;
    bool ignoreOriginZ = false;
    bool listenToCustomEvent = false;
    bool isCustomEventWave = false;
    std::string customEventName;
    /// Run time: the spawner's Euler angles when turned toward the last custom-event origin.
    eng::Vector3 eventOriginEuler = eng::Vector3::zero();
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
    bool keepRotationCentered = false;
    VariableFloat positionIncrementX{0.0f, -kMaxFloat, kMaxFloat};
    VariableFloat positionIncrementY{0.0f, -kMaxFloat, kMaxFloat};
    VariableFloat positionIncrementZ{0.0f, -kMaxFloat, kMaxFloat};
    VariableFloat rotationIncrementX{0.0f, -180.0f, 180.0f};
    VariableFloat rotationIncrementY{0.0f, -180.0f, 180.0f};
    VariableFloat rotationIncrementZ{0.0f, -180.0f, 180.0f};
    bool nudgeEnabled = false;
    VariableFloat nudgeForward{0.0f, -kMaxFloat, kMaxFloat};
    VariableFloat nudgeRight{0.0f, -kMaxFloat, kMaxFloat};
    VariableFloat nudgeDown{0.0f, -kMaxFloat, kMaxFloat};
    /// The running wave ends when the opposite event kind happens.
    bool stopOnOppositeEvent = false;
    bool disableAfterFirstRun = false;
    RetriggerLimitMode retriggerLimitMode = RetriggerLimitMode::None;
    VariableInt retriggerMinFrames{1, 1, kMaxInt};
    VariableFloat retriggerMinSeconds{0.1f, 0.1f, kMaxFloat};
    float stayDelay = 0.0f;  // second generation
    /// Run time: the frame and game time of the last start (written only in their limit modes).
    int lastTriggerFrame = -10000;
    float lastTriggerTime = -10000.0f;
    /// Run time: the index of the next InOrder offset.
    int offsetCursor = 0;

    // The list is longer than one field macro takes, so it is written out in two halves.
#define WAVES_TRIGGERED_WAVE_FIELDS_A                                                                     \
    isEnabled, minimumQuantity, maximumQuantity, startDelay, delayBeforeRepeats, spawnDuration, prefab,   \
        spawnSource, prefabPoolName, repeatEnabled, completeByElimination, repeatMode, repeatPause,       \
        repetitions, repeatQuantityChange, repeatQuantityMinimum, repeatQuantityMaximum,                  \
        repeatQuantityResetAtLimit, repeatDurationChange, repeatDurationMinimum, repeatDurationMaximum,   \
        repeatDurationResetAtLimit, startModifiersOnRepeats, startModifiersOnFirstRun,                    \
        fireStartCustomEvents, startCustomEvents, fireRepeatCustomEvents, repeatCustomEvents,             \
        repeatConditions, despawnSpawnerAfterStep, offsetChoice, waveOffsets, useStartActions,            \
        startModifiers, useCompletionActions, completionModifiers, fireCompletionCustomEvents,            \
        completionCustomEvents, bonusEnabled, bonusSource, bonusPrefabPoolName, bonusPrefab, bonusChance, \
        bonusQuantity, useLayerFilter, useTagFilter, tagFilter, layerFilter
#define WAVES_TRIGGERED_WAVE_FIELDS_B                                                                       \
    positionModeX, positionModeY, positionModeZ, customPositionX, customPositionY, customPositionZ,         \
        positionObjectX, positionObjectY, positionObjectZ, rotationMode, customRotationEuler,               \
        centeringRotation, keepFacingEventOrigin, ignoreOriginX, ignoreOriginY, ignoreOriginZ,              \
        listenToCustomEvent, isCustomEventWave, customEventName, eventOriginEuler, randomize,               \
        randomRotationX, randomRotationY, randomRotationZ, randomDistanceX, randomDistanceY,                \
        randomDistanceZ, randomRotationMinX, randomRotationMaxX, randomRotationMinY, randomRotationMaxY,    \
        randomRotationMinZ, randomRotationMaxZ, incremental, keepRotationCentered, positionIncrementX,      \
        positionIncrementY, positionIncrementZ, rotationIncrementX, rotationIncrementY, rotationIncrementZ, \
        nudgeEnabled, nudgeForward, nudgeRight, nudgeDown, stopOnOppositeEvent, disableAfterFirstRun,       \
        retriggerLimitMode, retriggerMinFrames, retriggerMinSeconds, stayDelay, lastTriggerFrame,           \
        lastTriggerTime, offsetCursor
    template <class V>
    void VisitFields(V& visitor) {
        ENG_PP_FOR_EACH(ENG_DETAIL_VISIT_FIELD, WAVES_TRIGGERED_WAVE_FIELDS_A)
        ENG_PP_FOR_EACH(ENG_DETAIL_VISIT_FIELD, WAVES_TRIGGERED_WAVE_FIELDS_B)
    }
    template <class V>
    void VisitFields(V& visitor) const {
        ENG_PP_FOR_EACH(ENG_DETAIL_VISIT_FIELD, WAVES_TRIGGERED_WAVE_FIELDS_A)
        ENG_PP_FOR_EACH(ENG_DETAIL_VISIT_FIELD, WAVES_TRIGGERED_WAVE_FIELDS_B)
    }
    template <class S, class C>
    static void EngCopyRecordFields(S& d, const S& s, C& c) {
        ENG_PP_FOR_EACH(ENG_DETAIL_COPY_FIELD, WAVES_TRIGGERED_WAVE_FIELDS_A)
        ENG_PP_FOR_EACH(ENG_DETAIL_COPY_FIELD, WAVES_TRIGGERED_WAVE_FIELDS_B)
    }
#undef WAVES_TRIGGERED_WAVE_FIELDS_A
#undef WAVES_TRIGGERED_WAVE_FIELDS_B

    bool IsEnabled() const { return isEnabled; }

    /// The position offset of the next item. An empty list first gets one zero offset; then
    /// PickRandom draws an entry, InOrder takes the cursor's and advances it (wrapping), and any
    /// other choice takes the first.
    eng::Vector3 GetNextWaveOffset() {
        // The common case, a drawn entry of a filled list, inline in the spawn step.
        if (offsetChoice == WaveOffsetChoice::PickRandom && !waveOffsets.empty()) [[likely]] {
            const int index = eng::Random::Range(0, static_cast<int>(waveOffsets.size()));
            return waveOffsets[static_cast<std::size_t>(index)];
        }
        return OtherWaveOffset();
    }

private:
    /// GetNextWaveOffset for an empty list or another choice than PickRandom.
    eng::Vector3 OtherWaveOffset();
};

}  // namespace waves
