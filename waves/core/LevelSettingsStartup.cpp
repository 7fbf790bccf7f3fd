// Start-up of the level settings: the run-time wave lists, the configuration check and the queries
// of the wave counters.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/StaticState.h"
#include "engine/core/runtime/Comparers.h"
#include "engine/core/runtime/Format.h"
#include "engine/math/Random.h"
#include "waves/core/FrameworkTexts.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/LevelSettingsState.h"
#include "waves/core/WorldVariableTracker.h"

namespace waves {

namespace {

using detail::LevelWaveState;
using detail::WaveState;

// Closes the last level's list. The flag tells it apart from a configured wave, and its sequence
// number is the count of configured waves: after waves 0, 1 and 2 it gets 3.
LevelWave EndPlaceholder(int sequenceNumber) {
    LevelWave wave;
    wave.waveType = LevelWaveType::Timed;
    wave.duration->literalValue = 1;
    wave.legacyDuration = 1;
    wave.musicSettings = WaveMusicSettings{};
    wave.musicSettings.musicMode = WaveMusicMode::KeepPlaying;
    wave.isEndPlaceholder = true;
    wave.sequenceNumber = sequenceNumber;
    return wave;
}

}  // namespace

// Resets the shared wave state, checks the configured levels and copies them into the run-time
// lists. It has to run before Start, whose check indexes those lists. A failed check clears
// isValid, and the checks that return at once also skip the spawner list and the end-of-game flags
// set at the bottom.
void LevelSettings::BuildLevelWaves() {
    LevelWaveState& waves = WaveState();
    waves.levelSettingsTransform = transform();
    waveStarted = false;
    isValid = true;
    SetSpawnersDisabled(false);
    // While this is null, CurrentWave falls back to the list entry that the two counters point at.
    waves.activeWave = nullptr;
    waves.restartRequested = waves.jumpRequested = false;
    waves.currentLevelIndex = waves.currentWaveIndex = 0;
    waves.displayedLevelIndex = waves.displayedWaveIndex = 0;
    if (persistBetweenScenes) DontDestroyOnLoad(gameObject());

    // The emptiness test comes first because front() on an empty vector is undefined. Without
    // useWaves, having no levels is accepted and the loop below builds nothing.
    if (useWaves && (levels.empty() || levels.front().waves.empty())) {
        LogThrottled(levels.empty() ? texts::kLevelsNone : texts::kLevelsFirstEmpty);
        isValid = false;
        return;
    }
    // The search finds this component too, so a count of two means that another one exists.
    if (eng::Object::FindObjectsOfType<LevelSettings>().size() >= 2) {
        LogThrottled(eng::Format(texts::kLevelSettingsDuplicate, gameObject()->name()));
        isValid = false;
        return;
    }

    waves.levelWaves.clear();
    for (std::size_t level = 0; level < levels.size(); ++level) {
        std::vector<LevelWave>& configured = levels[level].waves;
        // A later level without waves does not end the loop, so the levels after it are still
        // checked. It adds no list, which shifts the following levels down by one index; the
        // cleared isValid keeps Start from launching the sequence on such lists.
        if (configured.empty()) {
            LogThrottled(eng::Format(texts::kLevelWithoutWaves, static_cast<int>(level) + 1));
            isValid = false;
            continue;
        }
        std::vector<LevelWave> copies;
        for (std::size_t i = 0; i < configured.size(); ++i) {
            LevelWave& wave = configured[i];
            // Applies to each wave type, Elimination included, and reads the configured duration
            // before the 500 below replaces it. Returning here leaves the lists of earlier levels
            // in place but adds none for this level.
            if (wave.duration->Value() < 1) {
                LogThrottled(eng::Format(texts::kLevelWaveTooShort, static_cast<int>(level) + 1,
                                         static_cast<int>(i) + 1));
                isValid = false;
                return;
            }
            LevelWave copy = wave;  // shares the numbers, lists and collections
            // Remembers the configured position, which survives the shuffle below.
            copy.sequenceNumber = static_cast<int>(i);
            if (wave.waveType == LevelWaveType::Elimination) {
                copy.legacyDuration = 500;
                copy.duration->literalValue = 500;
            }
            copies.push_back(std::move(copy));
        }
        std::vector<LevelWave> ordered;
        switch (levels[level].waveOrder) {
            case LevelWaveOrder::InOrder:
                ordered = std::move(copies);
                break;
            case LevelWaveOrder::Random:
                // Draws without replacement. The upper bound of Range is exclusive, so the pick is
                // a valid index. With waves 0, 1, 2 and picks 1, 1, 0 the order becomes 1, 2, 0.
                // The erase drops the moved-from element, so no wave is drawn twice.
                while (!copies.empty()) {
                    const int pick = eng::Random::Range(0, static_cast<int>(copies.size()));
                    ordered.push_back(std::move(copies[static_cast<std::size_t>(pick)]));
                    copies.erase(copies.begin() + pick);
                }
                break;
        }
        // Added after the ordering, so a shuffle can't move the placeholder away from the end.
        if (level + 1 == levels.size())
            ordered.push_back(EndPlaceholder(static_cast<int>(configured.size())));
        waves.levelWaves.push_back(std::move(ordered));
    }
    FillSyncroSpawners();
    waves.waveSecondsRemaining = 0;
    waves.liveWaveSpawns.clear();
    SetGameHasEnded(false);
    SetGameWon(false);
}

// Rebuilds the cached list behind SyncroSpawners from the holder's direct children, in child
// order, passing over children without a spawner component. A missing holder is logged and leaves
// the list empty, but does not clear isValid.
void LevelSettings::FillSyncroSpawners() {
    syncroSpawners.clear();
    const eng::Ref<eng::Transform> holder = transform()->Find(texts::kSyncroSpawnersHolderName);
    if (holder == nullptr) {
        LogThrottled(eng::Format(texts::kLevelHolderMissing, texts::kSyncroSpawnersHolderName));
        return;
    }
    for (int i = 0; i < holder->childCount(); ++i) {
        const eng::Ref<ISyncroSpawner> spawner = holder->GetChild(i)->GetComponent<ISyncroSpawner>();
        if (spawner != nullptr) syncroSpawners.push_back(spawner);
    }
}

// Reports problems in two ways: a bad custom start returns false, while faulty wave entries clear
// isValid inside ValidateEntries and still return true. Start has to heed both.
bool LevelSettings::ValidateWaveSettings() {
    if (!useWaves) return true;
    if (useCustomStart) {
        const int level = customStartLevel.Value();
        const int wave = customStartWave.Value();
        // A number read from a world variable is not held to its minimum.
        if (level < 1 || wave < 1) {
            LogThrottled(eng::Format(texts::kCustomStartBelowOne, level, wave));
            return false;
        }
        // Together with the minimum check above, this keeps the index level - 1 below within the
        // built lists.
        if (LevelCount() < level) {
            LogThrottled(eng::Format(texts::kCustomStartLevelBeyond, level, LevelCount()));
            return false;
        }
        const auto& list = WaveState().levelWaves[static_cast<std::size_t>(level - 1)];
        int count = static_cast<int>(list.size());
        // The last level's list also holds the end placeholder, which is no valid starting point.
        // With three configured waves the list has four entries, count becomes 3, and a custom
        // start at wave 4 is refused.
        if (level == static_cast<int>(levels.size())) --count;
        if (count < wave) {
            LogThrottled(eng::Format(texts::kCustomStartWaveBeyond, wave, level, count));
            return false;
        }
    }
    const std::vector<std::vector<LevelWave>>& lists = WaveState().levelWaves;
    for (std::size_t level = 0; level < lists.size(); ++level) {
        for (std::size_t i = 0; i < lists[level].size(); ++i) {
            const LevelWave& wave = lists[level][i];
            const int levelNumber = static_cast<int>(level) + 1;
            const int waveNumber = static_cast<int>(i) + 1;
            // Skip conditions are checked just for the two modes that compare variables; leftovers
            // under another mode raise no error.
            if (wave.skipMode == WaveSkipMode::IfAllAtLeast || wave.skipMode == WaveSkipMode::IfAllAtMost)
                ValidateEntries(*wave.skipConditions, texts::kSkipConditionWord, levelNumber, waveNumber);
            if (!wave.useCompletionModifiers) continue;
            if (wave.waveType == LevelWaveType::Elimination) {
                // These two calls get 0-based indexes, unlike ValidateEntries, which gets numbers
                // counted from 1.
                wave.bonusChancePercent->LogIfInvalid(transform().Get(), texts::kBonusChanceLabel,
                                                      static_cast<int>(level), static_cast<int>(i));
                wave.bonusQuantity->LogIfInvalid(transform().Get(), texts::kBonusQuantityLabel,
                                                 static_cast<int>(level), static_cast<int>(i));
            }
            ValidateEntries(*wave.completionModifiers, texts::kCompletionModifierWord, levelNumber,
                            waveNumber);
        }
    }
    // The per-wave errors act through isValid only.
    return true;
}

// Checks the target variable and the amount of each entry and goes on after an error, so one entry
// can log two messages and a single run reports them all. The word, level and wave only serve the
// message texts; level and wave count from 1.
void LevelSettings::ValidateEntries(const WorldVariableModifierCollection& entries, const char* word,
                                    int level, int wave) {
    for (const WorldVariableModifier& entry : entries.modifiers) {
        if (WorldVariableTracker::IsIgnoredVariableName(entry.variableName)) {
            LogThrottled(eng::Format(texts::kLevelEntryNoVariable, word, level, wave));
            isValid = false;
        } else if (!WorldVariableTracker::HasWorldVariable(entry.variableName)) {
            LogThrottled(
                eng::Format(texts::kLevelEntryUnknownVariable, word, level, wave, entry.variableName));
            isValid = false;
        }
        const VariableNumber* amount = nullptr;
        switch (entry.kind) {
            case WorldVariableKind::Integer:
                amount = &entry.intAmount;
                break;
            case WorldVariableKind::Float:
                amount = &entry.floatAmount;
                break;
            default:
                // With an unknown kind there is no amount to look at, so the entry ends here. This
                // case is logged without clearing isValid.
                LogThrottled(
                    eng::Format(texts::kLevelEntryBadKind, word, level, wave, static_cast<int>(entry.kind)));
                continue;
        }
        // An amount passes if it is not read from a world variable, or if the variable it names
        // exists. The two branches below differ only in their message; both end in clearing
        // isValid.
        if (amount->variableSource != VariableSource::FromWorldVariable ||
            WorldVariableTracker::HasWorldVariable(amount->worldVariableName))
            continue;
        if (WorldVariableTracker::IsIgnoredVariableName(amount->worldVariableName)) {
            LogThrottled(
                eng::Format(texts::kLevelEntryAmountNoVariable, word, level, wave, entry.variableName));
        } else {
            LogThrottled(eng::Format(texts::kLevelEntryAmountUnknown, word, level, wave, entry.variableName,
                                     amount->worldVariableName));
        }
        isValid = false;
    }
}

// Validation must come before the isValid test, since it may clear the flag even when it returns
// true. The spawner switch is applied whether or not the settings are valid; only the wave
// coroutine depends on that.
void LevelSettings::Start() {
    if (!ValidateWaveSettings()) isValid = false;
    if (!spawnersEnabledAtStart) SetSpawnersDisabled(true);
    if (isValid) StartCoroutine(RunWaves());
}

// Counts the built run-time lists, not the configured levels, so it is 0 until BuildLevelWaves has
// filled them.
int LevelSettings::LevelCount() { return static_cast<int>(WaveState().levelWaves.size()); }
int LevelSettings::CurrentLevelIndex() { return WaveState().currentLevelIndex; }
int LevelSettings::CurrentWaveIndex() { return WaveState().currentWaveIndex; }

// Gives a shared empty list when the level counter is out of range, so callers can read the size
// without a check. The reference otherwise points into the shared state and must not be kept
// across a rebuild.
const std::vector<LevelWave>& LevelSettings::CurrentLevelWaves() {
    static const std::vector<LevelWave> kNone;
    const LevelWaveState& waves = WaveState();
    const int index = waves.currentLevelIndex;
    if (index < 0 || index >= LevelCount()) return kNone;
    return waves.levelWaves[static_cast<std::size_t>(index)];
}

// The pointer leads into the run-time lists, so it goes stale when BuildLevelWaves clears them.
const LevelWave* LevelSettings::GetCurrentWaveFromList() {
    const std::vector<LevelWave>& list = CurrentLevelWaves();
    const int index = WaveState().currentWaveIndex;
    // Past the end (a jump beyond the configured waves) reads like an empty list.
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
        LogThrottled(texts::kLevelNoCurrentWave);
        return nullptr;
    }
    return &list[static_cast<std::size_t>(index)];
}

// The last level's list counts its placeholder. With three configured waves the size is 4: index 2
// still gives true, and index 3, the placeholder, gives false. The cast to int matters for an
// empty list, where an unsigned size minus one would wrap to a huge value.
bool LevelSettings::HasMoreWaves() {
    const LevelWaveState& waves = WaveState();
    if (waves.currentLevelIndex < LevelCount() - 1) return true;
    return waves.currentWaveIndex < static_cast<int>(CurrentLevelWaves().size()) - 1;
}

// The displayed indexes are stored apart from the current ones, so these numbers can differ from
// the counters plus one.
int LevelSettings::DisplayLevelNumber() { return WaveState().displayedLevelIndex + 1; }
int LevelSettings::DisplayWaveNumber() { return WaveState().displayedWaveIndex + 1; }
const LevelWave* LevelSettings::ActiveWave() { return WaveState().activeWave; }

// The active wave wins over the counters, even if they have already moved on. Without one, the
// list lookup may log and return null.
const LevelWave* LevelSettings::CurrentWave() {
    const LevelWave* active = WaveState().activeWave;
    return active != nullptr ? active : GetCurrentWaveFromList();
}

int LevelSettings::LiveWaveSpawnCount() { return static_cast<int>(WaveState().liveWaveSpawns.size()); }
int LevelSettings::RunningSpawnerCount() { return static_cast<int>(WaveState().spawnersRunningWave.size()); }

// Returns -1 when there is no wave or it is not timed, which callers can tell from a timed wave at
// 0.
int LevelSettings::WaveSecondsRemaining() {
    const LevelWave* wave = CurrentWave();
    if (wave == nullptr || wave->waveType != LevelWaveType::Timed) return -1;
    return WaveState().waveSecondsRemaining;
}

// Stores the value for any wave type but tells the listener only about a timed wave. It does not
// compare with the old value, so setting the same number twice notifies twice.
void LevelSettings::SetWaveSecondsRemaining(int seconds) {
    WaveState().waveSecondsRemaining = seconds;
    const LevelWave* wave = CurrentWave();
    if (wave == nullptr || wave->waveType != LevelWaveType::Timed) return;
    if (LevelSettingsListener* listener = Listener().Get()) listener->WaveSecondsRemainingChanged(seconds);
}

namespace {

// Looks the holder up on each call and stays silent when it or the settings are absent;
// HolderChildren adds the log message.
eng::Ref<eng::Transform> HolderNamed(const char* name) {
    const LevelSettings* settings = LevelSettings::Instance().Get();
    return settings != nullptr ? settings->transform()->Find(name) : eng::Ref<eng::Transform>();
}

std::vector<eng::Ref<eng::Transform>> HolderChildren(const char* name) {
    const eng::Ref<eng::Transform> holder = HolderNamed(name);
    if (holder == nullptr) {
        LevelSettings::LogThrottled(eng::Format(texts::kLevelHolderMissing, name));
        return {};
    }
    std::vector<eng::Ref<eng::Transform>> children;
    for (int i = 0; i < holder->childCount(); ++i) children.push_back(holder->GetChild(i));
    return children;
}

}  // namespace

eng::Ref<eng::Transform> LevelSettings::PrefabPoolHolder() {
    return HolderNamed(texts::kPrefabPoolsHolderName);
}
eng::Ref<eng::Transform> LevelSettings::WorldVariableHolder() {
    return HolderNamed(texts::kWorldVariableHolder);
}
eng::Ref<eng::Transform> LevelSettings::GetAuxiliaryHolder() {
    return HolderNamed(texts::kAuxiliaryHolderName);
}

std::vector<eng::Ref<eng::Transform>> LevelSettings::GetPrefabPoolTransforms() {
    return HolderChildren(texts::kPrefabPoolsHolderName);
}
std::vector<eng::Ref<eng::Transform>> LevelSettings::GetWorldVariableTransforms() {
    return HolderChildren(texts::kWorldVariableHolder);
}
std::vector<eng::Ref<eng::Transform>> LevelSettings::GetSyncroSpawnerTransforms() {
    return HolderChildren(texts::kSyncroSpawnersHolderName);
}

// Reads the hierarchy afresh, so it also sees children added after FillSyncroSpawners ran, whereas
// SyncroSpawners returns the cached list.
std::vector<eng::Ref<ISyncroSpawner>> LevelSettings::GetSyncroSpawnerComponents() {
    std::vector<eng::Ref<ISyncroSpawner>> spawners;
    for (const eng::Ref<eng::Transform>& child : GetSyncroSpawnerTransforms()) {
        const eng::Ref<ISyncroSpawner> spawner = child->GetComponent<ISyncroSpawner>();
        if (spawner != nullptr) spawners.push_back(spawner);
    }
    return spawners;
}

const std::vector<eng::Ref<ISyncroSpawner>>& LevelSettings::SyncroSpawners() {
    static const std::vector<eng::Ref<ISyncroSpawner>> kNone;
    const LevelSettings* settings = Instance().Get();
    return settings != nullptr ? settings->syncroSpawners : kNone;
}

eng::Ref<ISyncroSpawner> LevelSettings::GetRandomSyncroSpawner() {
    const std::vector<eng::Ref<ISyncroSpawner>>& spawners = SyncroSpawners();
    // Without this check, the draw would index into an empty list.
    if (spawners.empty()) return {};
    return spawners[static_cast<std::size_t>(eng::Random::Range(0, static_cast<int>(spawners.size())))];
}

std::vector<std::string> LevelSettings::GetPrefabPoolNames() {
    const eng::Ref<eng::Transform> holder = PrefabPoolHolder();
    if (holder == nullptr) return {};
    std::vector<std::string> names;
    for (int i = 0; i < holder->childCount(); ++i) names.push_back(holder->GetChild(i)->gameObject()->name());
    std::sort(names.begin(), names.end(), eng::DefaultStringLess{});
    // Inserted after the sort so that it stays first whatever the pools are called. Pools
    // "Zombies" and "Ammo" give the none entry, "Ammo", "Zombies". A holder without children
    // yields the none entry alone, a missing holder an empty list.
    names.insert(names.begin(), texts::kNoneName);
    return names;
}

int LevelSettings::WaveRoutineStarts() { return WaveState().waveRoutineStarts; }

// Moves just the two current counters, without a range check; the displayed indexes and the active
// wave stay. CurrentWave therefore follows the new counters only while no wave is active.
void LevelSettings::SetWaveCountersForTest(int levelIndex, int waveIndex) {
    WaveState().currentLevelIndex = levelIndex;
    WaveState().currentWaveIndex = waveIndex;
}

}  // namespace waves
