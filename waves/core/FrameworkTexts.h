#pragma once

// Fixed texts of the waves framework. Reserved and placeholder names are never real names.
namespace waves::texts {

/// Stands for "no variable" or "no pool" in name fields.
inline constexpr const char* kNoneName = "-None-";
/// The category of pool items that name none.
inline constexpr const char* kDefaultCategory = "General";

/// Marks where an object's item name ends: pooled copies are named item name, separator, number and
/// closing text ("Crate [#3]"). Our prefab names never contain it.
inline constexpr const char* kInstanceMarker = " [#";
/// Begins with the marker, so every copy maps back to its prefab's item name.
inline constexpr const char* kInstanceSeparator = " [#";
inline constexpr const char* kInstanceClosing = "]";

/// The tag a killable accepts hits from by default.
inline constexpr const char* kDefaultTag = "Untagged";
/// The message a click sends to an object; killables, despawners and spawners handle it.
inline constexpr const char* kClickMessage = "OnClick";
/// The child of the level settings that holds one prefab pool per child.
inline constexpr const char* kPrefabPoolsHolderName = "PrefabPools";
/// The child of the level settings whose children carry the synchronised spawners.
inline constexpr const char* kSyncroSpawnersHolderName = "Wave Spawners";
/// A further child of the level settings that only its lookup names.
inline constexpr const char* kAuxiliaryHolderName = "Level Extras";

/// The death scenario killables die under unless something names another.
inline constexpr const char* kDefaultScenario = "Default Death";

// The three custom-event names that are never fired: the default of every event-name field, the
// first choice of the event picker (the default of CustomEventEntry), and the name that stands for a
// missing owner in reports.
inline constexpr const char* kNoEventName = "-No Event-";
inline constexpr const char* kFirstPickerPlaceholder = "-Pick An Event-";
inline constexpr const char* kUnnamedOwner = "-Unnamed-";

/// The child of the level settings object whose children define the world variables.
inline constexpr const char* kWorldVariableHolder = "World Variables";
/// The store key of a world variable: the template with "{0}" replaced by the variable's name
/// (compared case-sensitively, like every store key).
inline constexpr char kWorldVariableKeyTemplate[] = "WorldVariable.{0}";
/// The key/value store's file, appended directly to the persistent data path.
inline constexpr const char* kStoreFileName = "/world-variables.txt";

// Messages, as arrays so that eng::Format takes them as patterns ("{0}", "{1}"); each names what it
// concerns.

inline constexpr char kPoolsNotReady[] = "Pool manager: the pools are not ready yet; wait for PoolsReady.";
/// {0}: the operation ("despawn all of", "count the spawned instances of" ...).
inline constexpr char kPoolPrefabMissing[] = "Pool manager: cannot {0} a prefab, the prefab is missing.";
/// {0}: the operation, {1}: the item.
inline constexpr char kPoolItemNotPooled[] = "Pool manager: cannot {0} item '{1}', it is in no pool.";
inline constexpr char kPoolRemoveWithoutPrefab[] =
    "Pool manager: cannot remove a pool item, the prefab is missing.";
inline constexpr char kPoolRemoveNotPooled[] = "Pool manager: cannot remove item '{0}', it is in no pool.";
inline constexpr char kPoolRemoveCategoryWithoutName[] =
    "Pool manager: cannot remove a category without a name.";

/// {0}: the line, {1}: the field count.
inline constexpr char kStoreShortLine[] =
    "World-variable store: line {0} has {1} fields, fewer than three; it was skipped.";
/// {0}: the line, {1}: the field count, {2}: the key.
inline constexpr char kStoreExtraFields[] =
    "World-variable store: line {0} ('{2}') has {1} fields; its first three were read.";
/// {0}: the type tag, {1}: the line, {2}: the key.
inline constexpr char kStoreUnknownTag[] =
    "World-variable store: unknown type '{0}' at line {1} ('{2}'); the entry is kept without a value.";
/// {0}: the key, {1}: the line, {2}: the type tag.
inline constexpr char kStoreBadValue[] =
    "World-variable store: the value of '{0}' at line {1} is not a valid {2}; the entry is kept without a "
    "value.";
/// {0}: the number of problems left out.
inline constexpr char kStoreMoreProblems[] =
    "World-variable store: {0} more problems in the file were not reported.";
/// {0}: the path, {1}: where it went.
inline constexpr char kStoreTooLarge[] =
    "World-variable store: '{0}' is larger than 4 MiB and was not read; it was kept as '{1}' and the store "
    "starts empty.";
/// {0}: the path, {1}: the reason.
inline constexpr char kStoreUnreadable[] =
    "World-variable store: '{0}' cannot be read ({1}); the store starts empty and will not write over it.";
inline constexpr char kStoreSaveFailed[] =
    "World-variable store: cannot write '{0}' ({1}); the old file was kept.";
inline constexpr char kStoreSaveRefused[] =
    "World-variable store: '{0}' was not read, so it is not written over.";

/// {0}: the child.
inline constexpr char kVariableChildWithoutDefinition[] =
    "World variables: the tracker's child '{0}' has no WorldVariable; it was skipped.";
/// {0}: the name.
inline constexpr char kVariableDuplicate[] =
    "World variables: '{0}' is defined twice (names ignore letter case); the first one stands.";
/// {0}: the name.
inline constexpr char kVariableUnknown[] = "World variables: there is no world variable named '{0}'.";

// A setting whose world variable cannot be read: the first part, then the trigger or the wave part
// (shown from 1) when given, then ".". {0}: the field label, {1}: the owner, {2}: the variable.
inline constexpr char kNumberNoVariableChosen[] = "'{0}' of '{1}' has no world variable chosen";
inline constexpr char kNumberVariableMissing[] =
    "'{0}' of '{1}' names world variable '{2}', which does not exist";
inline constexpr char kNumberReportTrigger[] = " (trigger '{0}')";
inline constexpr char kNumberReportWave[] = " (level {0}, wave {1})";

/// {0}: the source.
inline constexpr char kNumberUnknownSource[] = "Variable-backed number: unknown source {0}; it reads 0.";
/// {0}: the source.
inline constexpr char kNumberSetNotLiteral[] =
    "Variable-backed number: cannot set a number whose source is {0} (only a literal can be set); "
    "nothing was changed.";

// The world-variable listener's display: the name separator after the shown name, the group
// separator (removed when separators are off) and the pad put in front.
inline constexpr const char* kListenerNameSeparator = ": ";
inline constexpr const char* kListenerGroupSeparator = ",";
inline constexpr const char* kListenerPad = " ";

inline constexpr char kLevelsNone[] = "Level settings: waves are used but no level is set up.";
inline constexpr char kLevelsFirstEmpty[] = "Level settings: waves are used but level 1 has no waves.";
/// {0}: the object.
inline constexpr char kLevelSettingsDuplicate[] =
    "Level settings '{0}': there is more than one level settings object in the scene; waves do not start.";
/// {0}: the level.
inline constexpr char kLevelWithoutWaves[] = "Level settings: level {0} has no waves.";
/// {0}: the level, {1}: the wave.
inline constexpr char kLevelWaveTooShort[] =
    "Level settings: level {0}, wave {1} lasts less than 1 second; waves do not start.";
/// {0}: the custom start level, {1}: the level count.
inline constexpr char kCustomStartLevelBeyond[] =
    "Level settings: the custom start level {0} is beyond the {1} levels.";
/// {0}: the wave, {1}: the level, {2}: its wave count.
inline constexpr char kCustomStartWaveBeyond[] =
    "Level settings: the custom start wave {0} is beyond level {1}'s {2} waves.";
/// {0}: the custom start level, {1}: the wave.
inline constexpr char kCustomStartBelowOne[] =
    "Level settings: the custom start level {0}, wave {1} is below 1; level and wave numbers start at 1.";
inline constexpr char kLevelNoCurrentWave[] =
    "Level settings: the current level has no wave at the wave counter.";

/// {0}: the owner (or the missing-owner name), {1}: the variable.
inline constexpr char kModifierUnknownVariable[] =
    "World-variable modifier of '{0}': there is no world variable named '{1}'; nothing was changed.";
/// {0}: the kind, {1}: the variable.
inline constexpr char kModifierBadKind[] =
    "World-variable modifier: unknown variable kind {0} for '{1}'; nothing was changed.";
/// {0}: the mode, {1}: the variable.
inline constexpr char kModifierBadMode[] =
    "World-variable modifier: unknown modifier mode {0} for '{1}'; nothing was changed.";

/// {0}: the holder's name.
inline constexpr char kLevelHolderMissing[] =
    "Level settings: the child '{0}' of the level settings is missing.";
// The configuration check of skip conditions ("skip condition") and completion modifiers
// ("completion modifier"): {0}: that word, {1}: the level, {2}: the wave, {3}: the variable, {4}: the
// amount's variable.
inline constexpr char kLevelEntryNoVariable[] =
    "Level settings: level {1}, wave {2}: a {0} names no world variable.";
inline constexpr char kLevelEntryUnknownVariable[] =
    "Level settings: level {1}, wave {2}: the {0} names world variable '{3}', which does not exist.";
inline constexpr char kLevelEntryAmountNoVariable[] =
    "Level settings: level {1}, wave {2}: the {0} on '{3}' reads its amount from no world variable.";
inline constexpr char kLevelEntryAmountUnknown[] =
    "Level settings: level {1}, wave {2}: the {0} on '{3}' reads its amount from world variable '{4}', which "
    "does not exist.";
/// {0}: that word, {1}: the level, {2}: the wave, {3}: the kind.
inline constexpr char kLevelEntryBadKind[] =
    "Level settings: level {1}, wave {2}: a {0} has the unknown kind {3}.";
inline constexpr const char* kSkipConditionWord = "skip condition";
inline constexpr const char* kCompletionModifierWord = "completion modifier";
// Field labels of the wave numbers read by the configuration check.
inline constexpr const char* kBonusChanceLabel = "Completion bonus chance";
inline constexpr const char* kBonusQuantityLabel = "Completion bonus quantity";

// The wave sequence.
inline constexpr char kContinueAfterWin[] = "Level settings: the game was won; it cannot be continued.";
/// {0}: the level, {1}: the wave.
inline constexpr char kJumpBelowOne[] =
    "Level settings: cannot go to level {0}, wave {1}; level and wave numbers start at 1.";
inline constexpr char kJumpBeyond[] =
    "Level settings: cannot go to level {0}, wave {1}; there is no such wave.";
inline constexpr char kJumpDuringGameOver[] =
    "Level settings: the game is over; restart it before going to level {0}, wave {1}.";
inline constexpr char kRestartWaveDuringGameOver[] =
    "Level settings: the game is over; the current wave cannot be restarted.";
/// {0}: the pool, {1}: the level, {2}: the wave.
inline constexpr char kBonusPoolMissing[] =
    "Level settings: the completion bonus pool '{0}' of level {1}, wave {2} does not exist.";
/// {0}: the pool's object.
inline constexpr char kBonusPoolEmpty[] = "Level settings: prefab pool '{0}' gave no completion bonus item.";
/// {0}: the level, {1}: the wave.
inline constexpr char kBonusPrefabMissing[] =
    "Level settings: level {0}, wave {1} has no completion bonus prefab.";
// Verbose messages: {0}: the wave, {1}: the level, {2}: the real time.
inline constexpr char kWaveSkippedInfo[] = "Level settings: wave {0} of level {1} was skipped.";
inline constexpr char kLevelStartingInfo[] = "Level settings: level {0} begins at {1} s.";
inline constexpr char kWaveStartingInfo[] = "Level settings: wave {0} of level {1} begins at {2} s.";
inline constexpr char kGameWonInfo[] = "Level settings: the game was won.";
inline constexpr char kGameLostInfo[] = "Level settings: the game was lost.";
inline constexpr char kLevelsRepeatInfo[] = "Level settings: the last level is done; the levels repeat.";
inline constexpr char kSpawnersDisabledInfo[] = "Level settings: spawners disabled.";
inline constexpr char kSpawnersEnabledInfo[] = "Level settings: spawners enabled.";

}  // namespace waves::texts
