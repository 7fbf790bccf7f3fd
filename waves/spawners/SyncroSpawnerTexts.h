#pragma once

// Texts of the synchronised spawner, as arrays so that eng::Format takes them as patterns. Level and
// wave numbers count from 1.
namespace waves::texts {

/// Joins a record's level and wave indexes into its duplicate-check key.
inline constexpr const char* kSyncroDuplicateKeySeparator = ":";

/// {0}: the spawner, {1}: the level, {2}: the wave.
inline constexpr char kSyncroDuplicateWave[] =
    "Syncro spawner '{0}': level {1}, wave {2} is set up more than once; the spawner takes part in no wave.";
/// {0}: the level, {1}: the wave.
inline constexpr char kSyncroDuplicateWaveAuthoring[] =
    "Level {0}, wave {1} is set up more than once; remove one of them.";

/// {0}: the spawner, {1}: the level, {2}: the wave.
inline constexpr char kSyncroConditionIgnoredName[] =
    "Syncro spawner '{0}': a repeat condition of level {1}, wave {2} names no world variable.";
/// {0}: the spawner, {1}: the level, {2}: the wave, {3}: the variable.
inline constexpr char kSyncroConditionMissing[] =
    "Syncro spawner '{0}': the repeat condition of level {1}, wave {2} names world variable '{3}', which "
    "does not exist.";
/// {0}: the spawner, {1}: the level, {2}: the wave, {3}: the amount's variable.
inline constexpr char kSyncroConditionAmountMissing[] =
    "Syncro spawner '{0}': a repeat condition amount of level {1}, wave {2} names world variable '{3}', "
    "which does not exist.";
/// {0}: the spawner, {1}: the level, {2}: the wave.
inline constexpr char kSyncroConditionAmountUnchosen[] =
    "Syncro spawner '{0}': a repeat condition amount of level {1}, wave {2} has no world variable chosen.";
/// {0}: the kind.
inline constexpr char kSyncroUnknownKind[] =
    "Syncro spawner: unknown world-variable kind {0}; it was skipped.";

/// {0}: the spawner.
inline constexpr char kSyncroRangeIgnoredName[] =
    "Syncro spawner '{0}': an active range names no world variable.";
/// {0}: the spawner, {1}: the variable.
inline constexpr char kSyncroRangeMissing[] =
    "Syncro spawner '{0}': an active range names world variable '{1}', which does not exist.";
/// {0}: the spawner.
inline constexpr char kSyncroRangeReversed[] =
    "Syncro spawner '{0}': an active range has its minimum above its maximum; it stays out of the wave.";

/// {0}: the spawner, {1}: the level, {2}: the wave.
inline constexpr char kSyncroModifierIgnoredName[] =
    "Syncro spawner '{0}': a repeat modifier of level {1}, wave {2} names no world variable.";
/// {0}: the spawner, {1}: the level, {2}: the wave, {3}: the variable.
inline constexpr char kSyncroModifierMissing[] =
    "Syncro spawner '{0}': a repeat modifier of level {1}, wave {2} names world variable '{3}', which does "
    "not exist.";
/// {0}: the spawner, {1}: the level, {2}: the wave, {3}: the modifier's variable, {4}: the amount's.
inline constexpr char kSyncroModifierAmountMissing[] =
    "Syncro spawner '{0}': the amount of repeat modifier '{3}' of level {1}, wave {2} names world variable "
    "'{4}', which does not exist.";
/// {0}: the spawner, {1}: the level, {2}: the wave, {3}: the modifier's variable.
inline constexpr char kSyncroModifierAmountUnchosen[] =
    "Syncro spawner '{0}': the amount of repeat modifier '{3}' of level {1}, wave {2} has no world variable "
    "chosen.";

/// {0}: the spawner, {1}: the wave, {2}: the level.
inline constexpr char kSyncroTimedWaveTooShort[] =
    "Syncro spawner '{0}': its start delay and spawn duration last as long as timed wave {1} of level {2} "
    "or longer; it stays out of the wave.";
inline constexpr char kSyncroQuantityReversed[] =
    "Syncro spawner '{0}': the maximum quantity of wave {1}, level {2} is below the minimum; it stays out of "
    "the wave.";
inline constexpr char kSyncroPauseReversed[] =
    "Syncro spawner '{0}': the repeat pause minimum of wave {1}, level {2} is above the maximum; it stays "
    "out "
    "of the wave.";
inline constexpr char kSyncroPoolMissing[] =
    "Syncro spawner '{0}': the prefab pool of wave {1}, level {2} does not exist; the spawner stops.";
inline constexpr char kSyncroPrefabMissing[] =
    "Syncro spawner '{0}': wave {1}, level {2} has no prefab to spawn; the spawner stops.";
/// {0}: the spawner.
inline constexpr char kSyncroManualPrefabMissing[] =
    "Syncro spawner '{0}': the current wave has no prefab to spawn.";
/// {0}: the prefab.
inline constexpr char kSyncroSpawnFailed[] = "Syncro spawner: the pool manager gave no instance of '{0}'.";

// The set-up traces (verbose logging). {0}: the spawner, {1}: the wave, {2}: the level.
inline constexpr char kSyncroTraceRestart[] = "Syncro spawner '{0}' restarts wave {1} of level {2}.";
inline constexpr char kSyncroTraceNewWave[] = "Syncro spawner '{0}' begins wave {1} of level {2}.";
inline constexpr char kSyncroTraceRepeat[] = "Syncro spawner '{0}' repeats wave {1} of level {2}.";
inline constexpr char kSyncroTraceFinished[] = "Syncro spawner '{0}' has spawned wave {1} of level {2}.";

/// {0}: the pool, {1}: the level, {2}: the wave.
inline constexpr char kSyncroBonusPoolMissing[] =
    "Syncro spawner: the bonus prefab pool '{0}' of level {1}, wave {2} does not exist.";
/// {0}: the pool.
inline constexpr char kSyncroBonusPoolEmpty[] = "Syncro spawner: bonus prefab pool '{0}' gave no item.";
/// {0}: the level, {1}: the wave.
inline constexpr char kSyncroBonusPrefabMissing[] =
    "Syncro spawner: the completion bonus of level {0}, wave {1} has no prefab.";
/// {0}: the spawner, {1}: the variable.
inline constexpr char kSyncroRepeatVariableMissing[] =
    "Syncro spawner '{0}': repeat condition world variable '{1}' does not exist; it was skipped.";

// Wave switches. {0}: the enabling or disabling word, {1}: the wave, {2}: the level.
inline constexpr const char* kSyncroEnableWord = "enable";
inline constexpr const char* kSyncroDisableWord = "disable";
inline constexpr char kSyncroSwitchNoSpawner[] =
    "Cannot {0} wave {1} of level {2}: there is no syncro spawner.";
/// {0}: the wave, {1}: the level, {2}: the spawner.
inline constexpr char kSyncroSwitchNoWave[] =
    "Syncro spawner '{2}' has no settings for wave {0} of level {1}.";
/// {0}: the word, {1}: the spawner, {2}: the wave, {3}: the level.
inline constexpr char kSyncroSwitchDone[] = "Wave switch: {0} '{1}' for wave {2} of level {3}.";

}  // namespace waves::texts
