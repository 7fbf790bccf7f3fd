// The wave sequence of the level settings: the routine that polls ten times a second, the launch
// and completion of waves, the walk through the levels, the game-flow operations and the spawners'
// reports.

#include <algorithm>
#include <climits>
#include <cstddef>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "engine/core/runtime/Format.h"
#include "engine/math/Numeric.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "waves/core/ForwardCalls.h"
#include "waves/core/FrameworkTexts.h"
#include "waves/core/Killable.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/LevelSettingsState.h"
#include "waves/core/PoolManager.h"
#include "waves/core/PrefabPool.h"
#include "waves/core/WorldVariableTracker.h"

namespace waves {

namespace detail {

LevelWaveState& WaveState() {
    // Built on the first call, so code that runs during static initialisation can use the state
    // without depending on the order of source files.
    static eng::StaticState<LevelWaveState> statics;
    return statics.get();
}

}  // namespace detail

namespace {

using detail::LevelWaveState;
using detail::WaveState;

void NotifyLiveSpawnCount() {
    if (LevelSettingsListener* listener = LevelSettings::Listener().Get()) {
        // Reports the list's present size, so it has to be called after the list was changed.
        listener->LiveWaveSpawnCountChanged(static_cast<int>(WaveState().liveWaveSpawns.size()));
    }
}

// The wave hooks go through the listener field whenever it holds a live object.
LevelSettingsListener* WaveListener(const LevelSettings& settings) { return settings.listener.Get(); }

// The real waves of a run-time list: the end placeholder does not count.
int RealWaveCount(const std::vector<LevelWave>& list) {
    // Four waves and a placeholder give 4. The empty test comes first because back() needs an
    // element.
    const int count = static_cast<int>(list.size());
    return !list.empty() && list.back().isEndPlaceholder ? count - 1 : count;
}

}  // namespace

// ---- The routine and its poll ----

eng::Routine LevelSettings::RunWaves() {
    ++WaveState().waveRoutineStarts;
    for (;;) {
        // Waits before polling, so the first poll comes one wait after the routine starts.
        co_yield pollWait;
        PollWaves();
    }
}

void LevelSettings::PollWaves() {
    LevelWaveState& state = WaveState();
    // Until the pools are ready nothing below runs, the start events included.
    if (!PoolManager::PoolsReady()) return;
    if (fireStartCustomEvents && !startEventsFired) {
        // Set before firing, so a poll reached from one of the receivers would not fire the events
        // again.
        startEventsFired = true;
        for (std::size_t i = 0; i < startCustomEvents.size(); ++i)
            FireNamedCustomEvent(startCustomEvents[i].customEventName, state.levelSettingsTransform);
    }
    // Stands above the game-over, pause and useWaves checks, so queued respawns are processed in
    // those states too.
    ProcessRespawnQueue();
    // A pending restart has to pass, because AdvanceWaves is where the ended flag is cleared for
    // it.
    if (GameHasEnded() && !state.restartRequested) return;
    if (SpawnersDisabled()) return;
    if (!useWaves) return;

    // A requested jump bypasses this block, so the wave being left gets no completion modifiers or
    // events.
    if (waveStarted && !state.jumpRequested) {
        const LevelWave* wave = CurrentWave();
        if (wave == nullptr) return;
        switch (wave->waveType) {
            case LevelWaveType::Elimination:
                // Both the started spawners and the awaited triggered waves must be done. If no
                // spawner started, both lists are empty and the wave completes at the next poll
                // that gets here.
                if (!state.spawnersRunningWave.empty() || !state.pendingTriggeredWaves.empty()) return;
                CompleteWave();
                break;
            case LevelWaveType::Timed: {
                const float elapsed = eng::Time::realtimeSinceStartup() - waveStartTime;
                const int duration = wave->duration->Value();
                // Paused time is given back: 30 seconds of duration, 12.5 elapsed and 2 paused
                // leave 19.5 before the conversion to a whole number.
                const int remaining =
                    eng::FloatToInt(static_cast<float>(duration) - elapsed + state.pauseSeconds);
                // Several polls fall within one second, so the setter is called just when the
                // whole number changes.
                if (remaining != state.waveSecondsRemaining) SetWaveSecondsRemaining(remaining);
                // With 30 seconds and 2 paused, the wave is over once 32 have elapsed. The early
                // end also applies when no spawner started, as the list is empty then.
                const bool over = (wave->endEarlyWhenSpawnersDone && state.spawnersRunningWave.empty()) ||
                                  elapsed - state.pauseSeconds >= static_cast<float>(duration);
                if (!over) return;
                CompleteWave();
                break;
            }
            default:
                // Not a wave type: over at once, without completion.
                break;
        }
    }
    // Reached when no wave has begun yet, when a jump was requested or when the running wave is
    // over.
    AdvanceWaves();
}

// Begins the next wave and goes on through skipped ones until one stays. The indices move past a
// wave as it begins, so during play activeWave is the running wave and the current indices name
// the one to come.
void LevelSettings::AdvanceWaves() {
    LevelWaveState& state = WaveState();
    if (state.jumpRequested) {
        // The restart request is used up here: the game counts as running again before its first
        // wave is looked up.
        if (state.restartRequested) {
            SetGameHasEnded(false);
            state.restartRequested = false;
        }
        // activeWave has not moved yet, so the listener gets the wave being left.
        if (LevelSettingsListener* hooks = WaveListener(*this)) hooks->WaveEndedEarly(state.activeWave);
    }
    for (;;) {
        const LevelWave* wave = GetCurrentWaveFromList();
        if (wave == nullptr) return;  // logged by the lookup
        // Stays false when the synchronised spawners are disabled: the wave then counts as begun
        // without a launch, and the loop ends after it.
        bool skipped = false;
        if (!disableSyncroSpawners) {
            skipped = SkipOrLaunchWave(*wave);
            if (skipped && VerboseLogging())
                eng::Debug::Log(eng::Format(texts::kWaveSkippedInfo, state.currentWaveIndex + 1,
                                            state.currentLevelIndex + 1));
        }
        if (VerboseLogging()) {
            const float now = eng::Time::realtimeSinceStartup();
            if (state.currentLevelIndex >= 1 && state.currentWaveIndex == 0) {
                eng::Debug::Log(eng::Format(texts::kLevelStartingInfo, state.currentLevelIndex + 1, now));
            } else if (state.currentWaveIndex >= 1) {
                eng::Debug::Log(eng::Format(texts::kWaveStartingInfo, state.currentWaveIndex + 1,
                                            state.currentLevelIndex + 1, now));
            }
        }
        // A pointer, so the end of the last level can put other music in its place, or none.
        const WaveMusicSettings* music = &wave->musicSettings;
        // Assigned after the launch, so listener calls made during the launch still find the
        // previous wave here.
        state.activeWave = wave;
        ++state.currentWaveIndex;
        // In a list of 3, beginning the entry at index 2 raises the index to 3. The level index
        // then goes up and the wave index returns to 0 while that entry is the active one, so
        // LevelChanged comes at its start and not at its end.
        if (state.currentWaveIndex >= static_cast<int>(CurrentLevelWaves().size())) {
            // Kept because the shuffle below needs the list of the level just left.
            const int finished = state.currentLevelIndex;
            ++state.currentLevelIndex;
            state.currentWaveIndex = 0;
            if (LevelSettingsListener* hooks = WaveListener(*this))
                hooks->LevelChanged(state.currentLevelIndex);
            if (!GameHasEnded() && state.currentLevelIndex >= LevelCount()) {
                switch (afterLastLevel) {
                    case LastLevelAction::WinGame:
                        music = &gameOverMusic;
                        // Marked before the game is ended, so code run by the ending already finds
                        // the game won.
                        MarkGameWon();
                        SetGameHasEnded(true);
                        break;
                    case LastLevelAction::RepeatAllLevels: {
                        if (VerboseLogging()) eng::Debug::Log(texts::kLevelsRepeatInfo);
                        std::vector<LevelWave>& list = state.levelWaves[static_cast<std::size_t>(finished)];
                        if (static_cast<std::size_t>(finished) < levels.size() &&
                            levels[static_cast<std::size_t>(finished)].waveOrder == LevelWaveOrder::Random) {
                            // Fisher-Yates over the real waves; the end placeholder (the running
                            // wave) stays last, so the active-wave pointer keeps its wave.
                            for (int i = RealWaveCount(list) - 1; i > 0; --i) {
                                // The i + 1 lets an entry also stay where it is, as an even
                                // shuffle needs.
                                const int j = eng::Random::Range(0, i + 1);
                                std::swap(list[static_cast<std::size_t>(i)],
                                          list[static_cast<std::size_t>(j)]);
                            }
                        }
                        // Puts the indices back to 0 and raises jumpRequested. The end of this
                        // method lowers the flag again, so the next poll does not cut short the
                        // wave just begun.
                        GoToLevelAndWave(1, 1);
                        // Null makes PlayWaveMusic return without a change.
                        music = nullptr;
                        break;
                    }
                }
            }
        }
        PlayWaveMusic(music);
        // A skipped wave sends the loop on to the entry the indices now name, which may be in the
        // next level.
        if (!skipped) break;
    }
    // Taken after the loop, so time spent on skipped waves does not count. A failed lookup returns
    // before this point and leaves the flags as they were.
    waveStartTime = eng::Time::realtimeSinceStartup();
    waveStarted = true;
    state.jumpRequested = false;
}

// Returns true when the wave is passed over and false when it was launched.
bool LevelSettings::SkipOrLaunchWave(const LevelWave& wave) {
    LevelWaveState& state = WaveState();
    if (useCustomStart) {
        // The settings count from 1 and the indices from 0. A start at level 2, wave 3 gives 1 and
        // 2, so all of level index 0 and the waves 0 and 1 of level index 1 are passed over.
        // WaveSkipped is not called for these.
        const int level = customStartLevel.Value() - 1;
        const int waveIndex = customStartWave.Value() - 1;
        if (state.currentLevelIndex < level ||
            (state.currentLevelIndex == level && state.currentWaveIndex < waveIndex))
            return true;
        useCustomStart = false;  // the start point is reached
    }
    // Without conditions no mode skips. The test is needed because SkipConditionsMet is true for
    // an empty list.
    if (!wave.skipConditions->modifiers.empty() && wave.skipMode != WaveSkipMode::Never) {
        // Stays true for a mode without a case below, which then skips without comparing values.
        bool skip = true;
        switch (wave.skipMode) {
            case WaveSkipMode::IfAllAtMost:
                skip = SkipConditionsMet(wave, false);
                break;
            case WaveSkipMode::IfAllAtLeast:
                skip = SkipConditionsMet(wave, true);
                break;
            default:
                break;
        }
        if (skip) {
            if (LevelSettingsListener* hooks = WaveListener(*this)) hooks->WaveSkipped(&wave);
            return true;
        }
    }
    // Set for launched waves, so skipped ones do not show. These indices keep naming the launched
    // wave when the current ones move on.
    state.displayedLevelIndex = state.currentLevelIndex;
    state.displayedWaveIndex = state.currentWaveIndex;
    LaunchWave(wave, false);
    return false;
}

bool LevelSettings::SkipConditionsMet(const LevelWave& wave, bool asMinimums) {
    for (WorldVariableModifier& condition : wave.skipConditions->modifiers) {
        const auto variable = WorldVariableTracker::FindWorldVariable(condition.variableName);
        // A condition on an unknown variable counts as not met, so the wave is played.
        if (variable == nullptr) return false;
        const bool isFloat = condition.kind == WorldVariableKind::Float;
        const float value = isFloat ? variable->StoredFloat() : static_cast<float>(variable->StoredInt());
        const float threshold =
            isFloat ? condition.floatAmount.Value() : static_cast<float>(condition.intAmount.Value());
        // Equality meets the condition both ways. With a threshold of 5, 4 fails as a minimum and
        // 6 fails as a maximum.
        if (asMinimums ? value < threshold : value > threshold) return false;
    }
    return true;
}

// Serves both a first launch and a restart. It does not set waveStartTime; the callers do that
// afterwards.
void LevelSettings::LaunchWave(const LevelWave& wave, bool restarting) {
    LevelWaveState& state = WaveState();
    // What the previous wave left in these lists must go, or it would hold up an elimination wave
    // and distort the live count. The spawned objects themselves are not touched.
    state.spawnersRunningWave.clear();
    state.liveWaveSpawns.clear();
    NotifyLiveSpawnCount();
    state.pauseSeconds = 0.0f;
    state.pendingTriggeredWaves.clear();

    // A destroyed spawner cannot be asked; it leaves the list.
    std::erase_if(syncroSpawners, [](const eng::Ref<ISyncroSpawner>& spawner) { return spawner == nullptr; });
    // Counted after the removal of destroyed spawners; outside the random case each one left gets
    // its turn.
    int count = static_cast<int>(syncroSpawners.size());
    if (wave.spawnerSelection == WaveSpawnerSelection::RandomSubset) {
        // Random keys and the sort below shuffle the spawners, so taking them from the front gives
        // a random selection.
        for (const eng::Ref<ISyncroSpawner>& spawner : syncroSpawners)
            spawner->SetOrderKey(eng::Random::Range(INT_MIN, INT_MAX));
        count = eng::Random::Range(wave.minSpawners, wave.maxSpawners);
    } else {
        // Keys equal to the positions keep the list as it stands. That may be the order an earlier
        // random wave left, since the sort works on the list itself.
        for (std::size_t i = 0; i < syncroSpawners.size(); ++i)
            syncroSpawners[i]->SetOrderKey(static_cast<int>(i));
    }
    static constexpr auto kByOrderKey = [](const eng::Ref<ISyncroSpawner>& a,
                                           const eng::Ref<ISyncroSpawner>& b) {
        return a->OrderKey() < b->OrderKey();
    };
    std::sort(syncroSpawners.begin(), syncroSpawners.end(), kByOrderKey);

    int started = 0;
    bool requirementsAdded = false;
    // Spawners that decline do not use up the count, so the next one in order gets the chance.
    for (std::size_t i = 0; i < syncroSpawners.size() && started < count; ++i) {
        // A copy of the handle, as BeginWave could change the list it comes from.
        const eng::Ref<ISyncroSpawner> spawner = syncroSpawners[i];
        if (spawner == nullptr || !spawner->BeginWave(restarting)) continue;
        ++started;
        switch (wave.waveType) {
            case LevelWaveType::Timed:
                // The id is stored beside the handle because SpawnerWaveFinished looks the entry
                // up by id.
                state.spawnersRunningWave.emplace_back(spawner.id(), spawner);
                // Set as soon as a spawner starts, so the countdown shows without waiting for the
                // next poll.
                SetWaveSecondsRemaining(wave.duration->Value());
                break;
            case LevelWaveType::Elimination:
                state.spawnersRunningWave.emplace_back(spawner.id(), spawner);
                // Once per launch, so one completion of each awaited wave ends the wait.
                if (!requirementsAdded) AddTriggeredWaveRequirements(wave);
                requirementsAdded = true;
                break;
            default:
                break;
        }
    }

    LevelSettingsListener* hooks = WaveListener(*this);
    if (hooks == nullptr) return;
    // At a launch the current index still names this wave's level. At a restart it may have moved
    // on: when the last wave of the first level is restarted, it is 1 and the displayed index 0.
    const int level = restarting ? state.displayedLevelIndex : state.currentLevelIndex;
    if (level >= 0 && level < LevelCount()) {
        const std::vector<LevelWave>& list = state.levelWaves[static_cast<std::size_t>(level)];
        // Compared by address, so equal settings elsewhere do not match. Restarting the first wave
        // reports the level again, and skipping that wave means LevelStarted is not called for the
        // level.
        if (!list.empty() && &list.front() == &wave) hooks->LevelStarted(level);
    }
    hooks->WaveStarted(&wave);
}

// Runs before AdvanceWaves moves on, so the finished wave is still the active one. Modifiers come
// first, then the events, then the listener, so the later steps see the changed variables.
void LevelSettings::CompleteWave() {
    LevelWaveState& state = WaveState();
    const LevelWave* wave = CurrentWave();
    if (wave == nullptr) return;
    const eng::Object* owner = state.levelSettingsTransform.Get();
    if (wave->useCompletionModifiers && !wave->completionModifiers->modifiers.empty()) {
        // Told before the first modifier is applied, while the variables still hold their earlier
        // values.
        if (LevelSettingsListener* hooks = WaveListener(*this))
            hooks->WaveCompletionModifiersApplying(wave->completionModifiers->modifiers);
        const std::vector<WorldVariableModifier>& modifiers = wave->completionModifiers->modifiers;
        // By index with the size read each round, as applying a modifier notifies listeners that
        // could change the list.
        for (std::size_t i = 0; i < modifiers.size(); ++i)
            WorldVariableTracker::ApplyModifier(modifiers[i], owner);
    }
    if (wave->fireCompletionEvents) {
        const std::vector<CustomEventEntry>& events = *wave->completionEvents;
        for (std::size_t i = 0; i < events.size(); ++i)
            FireNamedCustomEvent(events[i].customEventName, state.levelSettingsTransform);
    }
    if (LevelSettingsListener* hooks = WaveListener(*this)) hooks->WaveCompleted(state.activeWave);
    // The poll that called this still goes on to begin the next wave. Later polls then stop at the
    // paused check until EnableSpawners is called.
    if (wave->disableSpawnersWhenCompleted) DisableSpawners();
}

void LevelSettings::MarkGameWon() {
    if (VerboseLogging()) eng::Debug::Log(texts::kGameWonInfo);
    SetGameWon(true);
}

void LevelSettings::AddTriggeredWaveRequirements(const LevelWave& wave) {
    if (!wave.waitForTriggeredWaves) return;
    for (const TriggeredWaveRequirement& requirement : *wave.triggeredWaveRequirements) {
        // The wave keeps its own list: the entries are copied, and completions are taken off the
        // copy. One without a spawner is left out, as it would keep the wave waiting.
        if (requirement.spawner != nullptr) WaveState().pendingTriggeredWaves.push_back(requirement);
    }
}

void LevelSettings::PlayWaveMusic(const WaveMusicSettings* settings) {
    const LevelSettings* instance = Instance().Get();
    // Null settings mean that the music stays as it is.
    if (instance == nullptr || !instance->useMusicSettings || !instance->useWaves || settings == nullptr)
        return;
    // An unset hook leaves the request without effect.
    if (const auto& hook = ForwardCalls::Get().startWaveMusic) hook(*settings);
}

// ---- The spawners' reports ----

void LevelSettings::SpawnerWaveFinished(int spawnerInstanceId, eng::Ref<eng::Transform> lastPosition) {
    // A spawner that is not in the running list is ignored, so a repeated report cannot bring a
    // second bonus.
    auto& running = WaveState().spawnersRunningWave;
    const auto it = std::find_if(running.begin(), running.end(),
                                 [&](const auto& entry) { return entry.first == spawnerInstanceId; });
    if (it == running.end()) return;
    // The bonus goes to the last item's position if there is one, else to the spawner's, else to
    // the world origin.
    eng::Vector3 position = eng::Vector3::zero();
    if (lastPosition != nullptr) {
        position = lastPosition->position();
    } else if (const auto* spawner = dynamic_cast<const eng::Component*>(it->second.Get())) {
        position = spawner->transform()->position();
    }
    // Erased after the position was read, because the fallback uses the entry's handle.
    running.erase(it);
    // The bonus waits for the last running spawner to finish.
    if (!running.empty()) return;
    SpawnWaveCompletionBonus(position);
}

void LevelSettings::SpawnWaveCompletionBonus(const eng::Vector3& position) {
    const LevelWave* wave = WaveState().activeWave;
    if (wave == nullptr || !wave->spawnCompletionBonus) return;
    // At 30 percent a roll of 29 goes on and a roll of 30 returns.
    if (eng::Random::Range(0, 100) >= wave->bonusChancePercent->Value()) return;
    // Stays empty for a specific prefab, which is how the loop below tells the two sources apart.
    eng::Ref<PrefabPool> pool;
    switch (wave->bonusSource) {
        case WaveSpawnSource::FromPrefabPool:
            pool = GetPrefabPool(wave->bonusPrefabPoolName);
            if (pool == nullptr) {
                LogThrottled(eng::Format(texts::kBonusPoolMissing, wave->bonusPrefabPoolName,
                                         DisplayLevelNumber(), DisplayWaveNumber()));
                return;
            }
            break;
        case WaveSpawnSource::SpecificPrefab:
            if (wave->bonusPrefab == nullptr) {
                LogThrottled(
                    eng::Format(texts::kBonusPrefabMissing, DisplayLevelNumber(), DisplayWaveNumber()));
                return;
            }
            break;
        default:
            return;
    }
    // Read once for the whole bonus; 0 or less spawns nothing.
    const int quantity = wave->bonusQuantity->Value();
    for (int i = 0; i < quantity; ++i) {
        eng::Ref<eng::Transform> item = wave->bonusPrefab;
        if (pool != nullptr) {
            // The pool is asked again each round, so the items of one bonus may differ.
            item = pool->GetNextItem();
            if (item == nullptr) {
                LogThrottled(eng::Format(texts::kBonusPoolEmpty, pool->gameObject()->name()));
                return;
            }
        }
        // A failed spawn drops the rest of the bonus; items already spawned stay.
        if (PoolManager::SpawnPrefabUnderPool(item, position, eng::Quaternion::identity()) == nullptr) return;
    }
}

bool LevelSettings::RemoveTriggeredWaveRequirement(TriggeredEventType eventType,
                                                   eng::Ref<eng::MonoBehaviour> spawner,
                                                   std::string_view customEventName) {
    auto& pending = WaveState().pendingTriggeredWaves;
    const auto it =
        std::find_if(pending.begin(), pending.end(), [&](const TriggeredWaveRequirement& requirement) {
            // The event name matters for custom events and is ignored for other types.
            return requirement.spawner == spawner && requirement.eventType == eventType &&
                   (eventType != TriggeredEventType::CustomEvent ||
                    requirement.customEventName == customEventName);
        });
    if (it == pending.end()) return false;
    // Takes off one entry per call, so two equal requirements need two completions.
    pending.erase(it);
    return true;
}

const std::vector<TriggeredWaveRequirement>& LevelSettings::PendingTriggeredWaves() {
    return WaveState().pendingTriggeredWaves;
}

// ---- Game flow ----

void LevelSettings::ContinueGame() {
    // A lost game can be continued, a won one cannot.
    if (GameWon()) {
        LogThrottled(texts::kContinueAfterWin);
        return;
    }
    WorldVariableTracker::RebuildRegistry();
    // The wave indices are left alone, so the sequence goes on from where it stood.
    SetGameHasEnded(false);
}

void LevelSettings::RestartGame() {
    const LevelSettings* settings = Instance().Get();
    if (settings == nullptr || !settings->useWaves) return;
    WorldVariableTracker::RebuildRegistry();
    // Must be set before the jump below, which is refused for an ended game without it.
    WaveState().restartRequested = true;
    // A restarted game can be continued, and a later loss is reported as one.
    SetGameWon(false);
    // Only requests the jump; the wave begins at a later poll.
    GoToLevelAndWave(1, 1);
}

void LevelSettings::GoToLevelAndWave(int levelNumber, int waveNumber) {
    LevelWaveState& state = WaveState();
    // Must come first, as levelNumber - 1 indexes the level lists further down.
    if (levelNumber < 1 || waveNumber < 1) {
        LogThrottled(eng::Format(texts::kJumpBelowOne, levelNumber, waveNumber));
        return;
    }
    if (GameHasEnded() && !state.restartRequested) {
        LogThrottled(eng::Format(texts::kJumpDuringGameOver, levelNumber, waveNumber), true);
        return;
    }
    // Past the configured waves the sequence would find no wave to begin.
    if (levelNumber > LevelCount() ||
        waveNumber > RealWaveCount(state.levelWaves[static_cast<std::size_t>(levelNumber - 1)])) {
        LogThrottled(eng::Format(texts::kJumpBeyond, levelNumber, waveNumber));
        return;
    }
    // The running wave is left at the next poll that gets past its checks. Level 2, wave 3 gives
    // the indices 1 and 2, and the displayed pair changes at once.
    state.jumpRequested = true;
    state.currentLevelIndex = state.displayedLevelIndex = levelNumber - 1;
    state.currentWaveIndex = state.displayedWaveIndex = waveNumber - 1;
}

// The flag is enough, because the current indices already point past the running wave.
void LevelSettings::SkipToNextWave() { WaveState().jumpRequested = true; }

void LevelSettings::RestartCurrentWave() {
    if (GameHasEnded()) {
        LogThrottled(texts::kRestartWaveDuringGameOver);
        return;
    }
    LevelSettings* settings = Instance().Get();
    if (settings == nullptr) return;
    // Kept spawns stay in the scene, but the launch below clears the live list, so they no longer
    // count.
    if (settings->waveRestartMode != WaveRestartMode::KeepSpawns) {
        // Each despawn removes its object from the live list at once: walk a copy.
        const std::vector<eng::Ref<eng::Transform>> live = WaveState().liveWaveSpawns;
        for (const eng::Ref<eng::Transform>& spawn : live) {
            // An object in the copy may be gone by its turn, removed as a result of an earlier
            // one.
            if (spawn == nullptr) continue;
            Killable* killable = settings->waveRestartMode == WaveRestartMode::KillSpawns
                                     ? spawn->GetComponent<Killable>().Get()
                                     : nullptr;
            if (killable != nullptr) {
                killable->RequestDeath(texts::kDefaultScenario, false);
            } else {
                // Also taken in KillSpawns mode for an object without a Killable.
                PoolManager::DespawnInstance(spawn, false);
            }
        }
    }
    // Before the launch, which sets the pause time to 0. The other way round, the pause that ends
    // here would be added to the restarted wave.
    EnableSpawners();
    const LevelWave* wave = CurrentWave();
    if (wave == nullptr) return;
    settings->LaunchWave(*wave, true);
    // Restarts the clock of a timed wave. The current indices are unchanged, so the same wave as
    // before comes next.
    settings->waveStartTime = eng::Time::realtimeSinceStartup();
    if (LevelSettingsListener* hooks = WaveListener(*settings)) hooks->WaveRestarted(wave);
}

void LevelSettings::SetCustomStart(int levelNumber, int waveNumber) {
    LevelSettings* settings = Instance().Get();
    if (settings == nullptr) return;
    // Only skips forward: if the sequence is already at or past the point, the next wave
    // considered clears the flag and is handled as usual.
    settings->useCustomStart = true;
    settings->customStartLevel.SetValue(levelNumber);
    settings->customStartWave.SetValue(waveNumber);
}

// ---- Pauses and live spawns ----

void LevelSettings::DisableSpawners() {
    // A second call must not move the time stamp, or the first part of the pause would be lost.
    if (SpawnersDisabled()) return;
    SetSpawnersDisabled(true);
    WaveState().spawnersDisabledAt = eng::Time::realtimeSinceStartup();
    if (VerboseLogging()) eng::Debug::LogWarning(texts::kSpawnersDisabledInfo);
}

// Pauses add up within a running wave; a launch or restart sets them to 0.
void LevelSettings::EnableSpawners() {
    // Without a pause in progress, an old time stamp would be counted again.
    if (!SpawnersDisabled()) return;
    SetSpawnersDisabled(false);
    LevelWaveState& state = WaveState();
    // Disabled at 100 and enabled at 107.5 adds 7.5 seconds, by which a timed wave then runs
    // longer.
    state.pauseSeconds += eng::Time::realtimeSinceStartup() - state.spawnersDisabledAt;
    if (VerboseLogging()) eng::Debug::LogWarning(texts::kSpawnersEnabledInfo);
}

float LevelSettings::WavePauseSeconds() { return WaveState().pauseSeconds; }

namespace {

// The list's entry equal to the handle. A live handle can only equal an entry with its id (ids are
// never reused), so the walk compares ids: each handle comparison would look both handles up, and a
// wave adds its items one by one to a list that holds the earlier ones.
std::vector<eng::Ref<eng::Transform>>::iterator FindSpawn(std::vector<eng::Ref<eng::Transform>>& live,
                                                          const eng::Ref<eng::Transform>& spawned) {
    // The id shortcut holds for live handles, so others go through the handles' own comparison.
    if (!spawned.IsAlive()) return std::find(live.begin(), live.end(), spawned);
    const int id = spawned.id();
    return std::find_if(live.begin(), live.end(),
                        [id](const eng::Ref<eng::Transform>& entry) { return entry.id() == id; });
}

}  // namespace

void LevelSettings::AddWaveSpawnedObject(eng::Ref<eng::Transform> spawned) {
    std::vector<eng::Ref<eng::Transform>>& live = WaveState().liveWaveSpawns;
    // An object already listed is not added again and causes no notice, so the count is one of
    // distinct objects.
    if (FindSpawn(live, spawned) != live.end()) return;
    live.push_back(spawned);
    NotifyLiveSpawnCount();
}

void LevelSettings::RemoveWaveSpawnedObject(eng::Ref<eng::Transform> spawned) {
    std::vector<eng::Ref<eng::Transform>>& live = WaveState().liveWaveSpawns;
    const auto it = FindSpawn(live, spawned);
    // Objects of an earlier wave were dropped from the list at the launch, so their removal
    // changes no count and sends no notice.
    if (it == live.end()) return;
    live.erase(it);
    NotifyLiveSpawnCount();
}

const std::vector<eng::Ref<eng::Transform>>& LevelSettings::LiveWaveSpawns() {
    // A reference to the list itself. It shrinks as objects despawn, so walk a copy when
    // despawning.
    return WaveState().liveWaveSpawns;
}

}  // namespace waves
