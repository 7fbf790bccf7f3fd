#pragma once

// The configured levels and their waves. A run-time wave is a copy of its configured wave: the copy
// shares the duration number, the lists and the modifier collections (shared pointers), so a change
// made through one is seen through the other.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "waves/core/CustomEventEntry.h"
#include "waves/core/Enumerations.h"
#include "waves/core/VariableNumber.h"
#include "waves/core/WorldVariableModifier.h"

namespace waves {

enum class LevelWaveOrder : std::int32_t { InOrder = 0, Random = 1 };
enum class LevelWaveType : std::int32_t { Timed = 0, Elimination = 1 };
enum class WaveSkipMode : std::int32_t { Never = 0, Always = 1, IfAllAtLeast = 2, IfAllAtMost = 3 };
enum class WaveSpawnerSelection : std::int32_t { AllInOrder = 0, RandomSubset = 1 };
enum class WaveRestartMode : std::int32_t { KeepSpawns = 0, KillSpawns = 1, DespawnSpawns = 2 };
enum class LastLevelAction : std::int32_t { WinGame = 0, RepeatAllLevels = 1 };
enum class WaveMusicMode : std::int32_t { KeepPlaying = 0, PlayClip = 1, FadeOut = 2 };

struct WaveMusicSettings {
    WaveMusicMode musicMode = WaveMusicMode::PlayClip;
    // The clip arrives with the wave music changer; `hasClip` stands for it until then.
    bool hasClip = false;
    float volume = 1.0f;
    float fadeSeconds = 2.0f;
    ENG_RECORD_FIELDS(musicMode, hasClip, volume, fadeSeconds)
};

/// A triggered wave an elimination wave waits for; the spawner is compared by identity.
struct TriggeredWaveRequirement {
    eng::Ref<eng::MonoBehaviour> spawner;
    TriggeredEventType eventType{};
    std::string customEventName;
    ENG_RECORD_FIELDS(spawner, eventType, customEventName)
};

inline constexpr const char* kDefaultLevelName = "UNNAMED";

/// One wave of a level.
struct LevelWave {
    LevelWaveType waveType = LevelWaveType::Timed;
    WaveSkipMode skipMode = WaveSkipMode::Never;
    std::shared_ptr<WorldVariableModifierCollection> skipConditions =
        std::make_shared<WorldVariableModifierCollection>();
    bool disableSpawnersWhenCompleted = false;
    std::string waveName = kDefaultLevelName;
    WaveMusicSettings musicSettings;
    int legacyDuration = 5;
    std::shared_ptr<VariableInt> duration = std::make_shared<VariableInt>(5, 0, 5000);
    bool endEarlyWhenSpawnersDone = false;
    bool useCompletionModifiers = false;
    bool fireCompletionEvents = false;
    bool spawnCompletionBonus = false;
    WaveSpawnSource bonusSource = WaveSpawnSource::SpecificPrefab;
    std::string bonusPrefabPoolName;
    eng::Ref<eng::Transform> bonusPrefab;
    std::shared_ptr<VariableInt> bonusChancePercent = std::make_shared<VariableInt>(100, 0, 100);
    std::shared_ptr<VariableInt> bonusQuantity = std::make_shared<VariableInt>(1, 0, 100);
    WaveSpawnerSelection spawnerSelection = WaveSpawnerSelection::AllInOrder;
    int minSpawners = 1;
    int maxSpawners = 1;
    bool isEndPlaceholder = false;
    bool waitForTriggeredWaves = false;
    std::shared_ptr<std::vector<TriggeredWaveRequirement>> triggeredWaveRequirements =
        std::make_shared<std::vector<TriggeredWaveRequirement>>();
    std::shared_ptr<std::vector<CustomEventEntry>> completionEvents =
        std::make_shared<std::vector<CustomEventEntry>>();
    std::shared_ptr<WorldVariableModifierCollection> completionModifiers =
        std::make_shared<WorldVariableModifierCollection>();
    /// Run time: the 0-based position in the level's configured list.
    int sequenceNumber = 0;
    /// Run time: the sort key of a later reshuffle.
    int shuffleKey = 0;
    ENG_RECORD_FIELDS(waveType, skipMode, skipConditions, disableSpawnersWhenCompleted, waveName,
                      musicSettings, legacyDuration, duration, endEarlyWhenSpawnersDone,
                      useCompletionModifiers, fireCompletionEvents, spawnCompletionBonus, bonusSource,
                      bonusPrefabPoolName, bonusPrefab, bonusChancePercent, bonusQuantity, spawnerSelection,
                      minSpawners, maxSpawners, isEndPlaceholder, waitForTriggeredWaves,
                      triggeredWaveRequirements, completionEvents, completionModifiers, sequenceNumber,
                      shuffleKey)
};

struct LevelDefinition {
    std::string levelName = kDefaultLevelName;
    LevelWaveOrder waveOrder = LevelWaveOrder::InOrder;
    std::vector<LevelWave> waves;
    ENG_RECORD_FIELDS(levelName, waveOrder, waves)
};

}  // namespace waves
