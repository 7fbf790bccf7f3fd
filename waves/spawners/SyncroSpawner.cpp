/*
 * Prepares a spawner's waves for play, reports settings that cannot work, and links spawned items
 * back to the spawner. Awake resets the run state and sets _isValid, then looks for duplicate
 * waves; Start checks the amounts, conditions, ranges and modifiers. These checks clear _isValid
 * and never set it again, so the reset has to come before them. Waves are identified by level and
 * wave indexes that count from 0, while the messages built here show them from 1. AttachTracker
 * works per item: it points the item's tracker at this spawner, and that tracker reports the
 * despawn through ForgetSpawnedItem.
 */
#include "waves/spawners/SyncroSpawner.h"

#include <string>
#include <unordered_set>

#include "engine/core/Application.h"
#include "engine/core/Object.h"
#include "engine/core/runtime/Format.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/SpawnUtility.h"
#include "waves/core/WorldVariableTracker.h"
#include "waves/spawners/ItemTrackers.h"
#include "waves/spawners/SyncroSpawnedTracker.h"
#include "waves/spawners/SyncroSpawnerTexts.h"
#include "waves/spawners/TriggeredSpawnedTracker.h"

namespace waves {

std::string SyncroSpawner::Name() const { return gameObject()->name(); }

WaveSettings* SyncroSpawner::CurrentWave() {
    // Null for a negative index or one past the end, so callers must test the result. The pointer
    // refers to an element of waveSpawns and is invalid once the vector reallocates or that
    // element is removed.
    if (_currentWave < 0 || _currentWave >= static_cast<int>(waveSpawns.size())) return nullptr;
    return &waveSpawns[static_cast<std::size_t>(_currentWave)];
}

// Returns the first match in list order, so of two waves with the same indexes the later one
// cannot be reached here. Null when none matches.
WaveSettings* SyncroSpawner::FindWave(int levelIndex, int waveIndex) {
    for (WaveSettings& settings : waveSpawns) {
        if (settings.levelIndex == levelIndex && settings.waveIndex == waveIndex) return &settings;
    }
    return nullptr;
}

void SyncroSpawner::Awake() {
    _cachedGameObject = gameObject();
    _cachedTransform = transform();
    _finishedSpawning = true;
    _completionNotified = false;
    _repeatPauseStart.reset();
    // Must precede CheckDuplicateWaves, whose finding would otherwise be overwritten.
    _isValid = true;
    _repeatsDone = 0;
    _repeatStep = 0;
    _instanceId = GetInstanceID();
    // The returned text can be ignored in play, where the method logs the problem itself and
    // returns an empty string.
    CheckDuplicateWaves();
    SpawnUtility::DestroyPreviewChildren(_cachedTransform);
}

// Reports the first repeated pair of level and wave, then stops. In play the message is logged and
// the result is empty; outside play the message is returned for the caller to show. An empty
// result therefore means no duplicate only outside play, while _isValid is cleared in both cases.
std::string SyncroSpawner::CheckDuplicateWaves() {
    std::unordered_set<std::string> seen;
    for (const WaveSettings& settings : waveSpawns) {
        std::string key = std::to_string(settings.levelIndex);
        // The numbers need something between them: run together, level 1 wave 12 and level 11 wave
        // 2 would both give 112 and count as duplicates.
        key += texts::kSyncroDuplicateKeySeparator;
        key += std::to_string(settings.waveIndex);
        // The second member of the insert result is true for a key not seen before, so the code
        // below runs for a repeat.
        if (seen.insert(std::move(key)).second) continue;
        _isValid = false;
        const int level = settings.levelIndex + 1;
        const int wave = settings.waveIndex + 1;
        if (eng::Application::isPlaying()) {
            LevelSettings::LogThrottled(eng::Format(texts::kSyncroDuplicateWave, Name(), level, wave));
            return {};
        }
        return eng::Format(texts::kSyncroDuplicateWaveAuthoring, level, wave);
    }
    return {};
}

void SyncroSpawner::Start() {
    // Unlike the duplicate check, these steps go on after a problem, so several bad settings can
    // be reported in one start.
    for (WaveSettings& settings : waveSpawns) ValidateWaveNumbers(settings);
    ValidateConditions();
}

// Checks where a modifier's amount comes from, not the variable it changes or compares; callers
// check that name first. False means that the amount refers to a world variable that is not
// registered, and the callers then clear _isValid.
bool SyncroSpawner::CheckAmount(const WorldVariableModifier& modifier, const WaveSettings& settings,
                                bool isCondition) {
    const VariableNumber* amount = nullptr;
    if (modifier.kind == WorldVariableKind::Integer) {
        amount = &modifier.intAmount;
    } else if (modifier.kind == WorldVariableKind::Float) {
        amount = &modifier.floatAmount;
    } else {
        LevelSettings::LogThrottled(eng::Format(texts::kSyncroUnknownKind, static_cast<int>(modifier.kind)));
        // An unknown kind has no amount to check. It is logged, but the result stays true, so it
        // does not clear _isValid.
        return true;
    }
    // A literal amount needs no variable, so whatever name is left in the field is ignored.
    if (amount->variableSource == VariableSource::Literal ||
        WorldVariableTracker::HasWorldVariable(amount->worldVariableName)) {
        return true;
    }
    const int level = settings.levelIndex + 1;
    const int wave = settings.waveIndex + 1;
    // Only the exact placeholder counts as unchosen; any other unregistered name is reported as
    // missing and quoted in the message.
    const bool unchosen = amount->worldVariableName == texts::kNoneName;
    if (isCondition) {
        LevelSettings::LogThrottled(
            unchosen ? eng::Format(texts::kSyncroConditionAmountUnchosen, Name(), level, wave)
                     : eng::Format(texts::kSyncroConditionAmountMissing, Name(), level, wave,
                                   amount->worldVariableName));
    } else {
        LevelSettings::LogThrottled(unchosen ? eng::Format(texts::kSyncroModifierAmountUnchosen, Name(),
                                                           level, wave, modifier.variableName)
                                             : eng::Format(texts::kSyncroModifierAmountMissing, Name(), level,
                                                           wave, modifier.variableName,
                                                           amount->worldVariableName));
    }
    return false;
}

// Has each number report its own problems, then checks the repeat conditions. The method itself
// clears _isValid for the conditions only; the number checks return nothing that it uses.
void SyncroSpawner::ValidateWaveNumbers(WaveSettings& s) {
    const int level = s.levelIndex;
    const int wave = s.waveIndex;
    // A generic lambda, because the numbers are of more than one type. It passes the indexes on as
    // they are, counted from 0.
    const auto check = [&](auto& number, const char* label) {
        number.LogIfInvalid(this, label, level, wave);
    };
    check(s.minimumQuantity, "Minimum Quantity");
    check(s.maximumQuantity, "Maximum Quantity");
    check(s.repetitions, "Repetitions");
    // A custom coordinate is checked only if its own axis uses it, so a leftover variable name on
    // an axis that takes the spawner's position is not reported.
    if (s.positionModeX == WavePositionMode::CustomValue) check(s.customPositionX, "Custom Position X");
    if (s.positionModeY == WavePositionMode::CustomValue) check(s.customPositionY, "Custom Position Y");
    if (s.positionModeZ == WavePositionMode::CustomValue) check(s.customPositionZ, "Custom Position Z");
    check(s.startDelay, "Start Delay");
    check(s.spawnDuration, "Spawn Duration");
    check(s.repeatPauseMinimum, "Repeat Pause Minimum");
    check(s.repeatPauseMaximum, "Repeat Pause Maximum");
    check(s.repeatQuantityChange, "Repeat Quantity Change");
    check(s.repeatQuantityMinimum, "Repeat Quantity Minimum");
    check(s.repeatQuantityMaximum, "Repeat Quantity Maximum");
    check(s.repeatDurationChange, "Repeat Duration Change");
    check(s.repeatDurationMinimum, "Repeat Duration Minimum");
    check(s.repeatDurationMaximum, "Repeat Duration Maximum");
    check(s.spacingDistance, "Spacing Distance");
    check(s.spacingVariance, "Spacing Variance");
    check(s.randomDistanceX, "Random Distance X");
    check(s.randomDistanceY, "Random Distance Y");
    check(s.randomDistanceZ, "Random Distance Z");
    check(s.randomRotationMinX, "Random Rotation Min X");
    check(s.randomRotationMaxX, "Random Rotation Max X");
    check(s.randomRotationMinY, "Random Rotation Min Y");
    check(s.randomRotationMaxY, "Random Rotation Max Y");
    check(s.randomRotationMinZ, "Random Rotation Min Z");
    check(s.randomRotationMaxZ, "Random Rotation Max Z");
    check(s.positionIncrementX, "Position Increment X");
    check(s.positionIncrementY, "Position Increment Y");
    check(s.positionIncrementZ, "Position Increment Z");
    check(s.rotationIncrementX, "Rotation Increment X");
    check(s.rotationIncrementY, "Rotation Increment Y");
    check(s.rotationIncrementZ, "Rotation Increment Z");
    check(s.nudgeForward, "Nudge Forward");
    check(s.nudgeDown, "Nudge Down");
    check(s.nudgeRight, "Nudge Right");

    // The conditions matter in the two variable-driven modes only. Entries kept from an earlier
    // choice of mode are not checked and cannot make the spawner invalid.
    if (s.repeatMode != WaveRepeatMode::UntilVariablesAtLeast &&
        s.repeatMode != WaveRepeatMode::UntilVariablesAtMost) {
        return;
    }
    for (const WorldVariableModifier& condition : s.repeatConditions.modifiers) {
        // The order gives each condition at most one message: no variable chosen, then a name that
        // is not registered, then the amount it is compared with.
        if (WorldVariableTracker::IsIgnoredVariableName(condition.variableName)) {
            LevelSettings::LogThrottled(
                eng::Format(texts::kSyncroConditionIgnoredName, Name(), level + 1, wave + 1));
            _isValid = false;
        } else if (!WorldVariableTracker::HasWorldVariable(condition.variableName)) {
            LevelSettings::LogThrottled(eng::Format(texts::kSyncroConditionMissing, Name(), level + 1,
                                                    wave + 1, condition.variableName));
            _isValid = false;
        } else if (!CheckAmount(condition, s, true)) {
            _isValid = false;
        }
    }
}

void SyncroSpawner::ValidateConditions() {
    // Ranges are checked just for the two modes that use them; in other modes their entries are
    // skipped.
    if (activeMode == SpawnerActiveMode::WhileAllInRange ||
        activeMode == SpawnerActiveMode::WhileAllOutsideRange) {
        for (const WorldVariableRange& range : activeRanges.ranges) {
            // The bounds of a range are plain numbers, so the variable name is all there is to
            // check and CheckAmount is not needed.
            if (WorldVariableTracker::IsIgnoredVariableName(range.variableName)) {
                LevelSettings::LogThrottled(eng::Format(texts::kSyncroRangeIgnoredName, Name()));
                _isValid = false;
            } else if (!WorldVariableTracker::HasWorldVariable(range.variableName)) {
                LevelSettings::LogThrottled(
                    eng::Format(texts::kSyncroRangeMissing, Name(), range.variableName));
                _isValid = false;
            }
        }
    }
    for (const WaveSettings& s : waveSpawns) {
        // Modifiers that are switched off are skipped, so their unfinished entries do not clear
        // _isValid.
        if (!s.applyRepeatModifiers) continue;
        for (const WorldVariableModifier& modifier : s.repeatModifiers.modifiers) {
            if (WorldVariableTracker::IsIgnoredVariableName(modifier.variableName)) {
                LevelSettings::LogThrottled(eng::Format(texts::kSyncroModifierIgnoredName, Name(),
                                                        s.levelIndex + 1, s.waveIndex + 1));
                _isValid = false;
            } else if (WorldVariableTracker::HasWorldVariable(modifier.variableName)) {
                // The amount is looked at once the changed variable is known to exist. A modifier
                // that adds the value of an unregistered variable to a registered one is caught
                // here.
                if (!CheckAmount(modifier, s, false)) _isValid = false;
            } else {
                LevelSettings::LogThrottled(eng::Format(texts::kSyncroModifierMissing, Name(),
                                                        s.levelIndex + 1, s.waveIndex + 1,
                                                        modifier.variableName));
                _isValid = false;
            }
        }
    }
}

// The instance must not be null, as it is dereferenced at once.
void SyncroSpawner::AttachTracker(eng::Ref<eng::Transform> instance) {
    eng::GameObject& object = *instance->gameObject();
    const ItemTrackers found = FindItemTrackers(object);
    // An item with this kind of tracker and no triggered one keeps it, which is the case for an
    // item reused from the pool by such spawners. Otherwise ReplaceItemTracker removes the other
    // kind and adds a disabled tracker where none exists, so a new item and one taken over from a
    // triggered spawner both end with the right kind.
    const eng::Ref<SyncroSpawnedTracker> tracker =
        found.syncro != nullptr && found.triggered == nullptr
            ? eng::Ref<SyncroSpawnedTracker>(found.syncro)
            : ReplaceItemTracker<SyncroSpawnedTracker, TriggeredSpawnedTracker>(object);
    // Needed at each spawn, even for a reused tracker: OnDespawned clears the spawner before
    // reporting, and a tracker without one reports nothing.
    tracker->SetSpawner(eng::Ref<SyncroSpawner>(this));
}

}  // namespace waves
