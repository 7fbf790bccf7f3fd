// The synchronised spawner's clearing, repeats, completion bonus and finish.

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/runtime/Format.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/LevelWave.h"
#include "waves/core/PoolManager.h"
#include "waves/core/PrefabPool.h"
#include "waves/core/WorldVariableTracker.h"
#include "waves/spawners/SyncroSpawner.h"
#include "waves/spawners/SyncroSpawnerTexts.h"

namespace waves {
namespace {

// `wave` is LevelSettings::CurrentWave: the running wave (before the first wave, the one at the counters).
bool IsWaveOfType(const LevelWave* wave, LevelWaveType type) {
    // With no running wave this is false for every type, so callers then treat the wave as neither
    // elimination nor timed.
    return wave != nullptr && wave->waveType == type;
}

}  // namespace

// Takes the item off the run's books and then lets CheckWaveProgress decide what follows. With
// nothing tracked it returns at once, because Update keeps running that check itself while the
// list is empty.
void SyncroSpawner::ForgetSpawnedItem(eng::Ref<eng::Transform> item) {
    if (_liveSpawns.empty()) return;
    const auto found = std::find(_liveSpawns.begin(), _liveSpawns.end(), item);
    // SetUpWave clears the list for each new run, so an item left over from an earlier run is not
    // found here. It must not lower the present run's count.
    if (found == _liveSpawns.end()) {
        CheckWaveProgress();
        return;
    }
    _liveSpawns.erase(found);
    LevelSettings::RemoveWaveSpawnedObject(item);
    // This can fall below zero once the required share is gone and more items follow, so the tests
    // elsewhere ask for "< 1" or ">= 1" and not for zero.
    --_remainingToEliminate;
    // Recorded before the check below, since that check may call Finish, which reads the position
    // through LastPosition. An item that falls while the run is still spawning is not recorded.
    if (_liveSpawns.empty() && _finishedSpawning) _lastEliminated = item;
    CheckWaveProgress();
}

// Acts as a small state machine that needs repeated calls: one call finds the run cleared and
// starts the repeat pause, a later one finds the pause over and repeats or finishes. Despawn
// notices and Update both call it, and the waiting relies on Update, since no notice marks the end
// of a pause.
void SyncroSpawner::CheckWaveProgress() {
    // The part is finished until the next wave begins.
    if (CurrentWave() == nullptr || !_isValid || !_finishedSpawning || _completionNotified) return;
    WaveSettings& s = *CurrentWave();
    // A run that is not cleared waits, unless a timed wave repeats it on a clock.
    if (!s.repeatEnabled && !_liveSpawns.empty() &&
        (s.eliminationPercent > 99 || _remainingToEliminate >= 1)) {
        return;
    }
    if (StoppedByGameOver() || !s.IsUsable()) return;

    const LevelWave* active = LevelSettings::CurrentWave();
    const bool elimination = IsWaveOfType(active, LevelWaveType::Elimination);
    const float now = eng::Time::time();
    if (s.repeatEnabled && IsWaveOfType(active, LevelWaveType::Timed)) {
        // Timed waves repeat on a clock, whether items live or not.
        if (!_repeatPauseStart) {
            // The clock starts at the first check after the run has spawned its quantity. If that
            // is at 20 s and the pause drawn is 3 s, the repeat comes at the first check later
            // than 23 s.
            _repeatPauseStart = now;
            _repeatPause = eng::Random::Range(s.repeatPauseMinimum.Value(), s.repeatPauseMaximum.Value());
            return;
        }
        if (now - *_repeatPauseStart <= _repeatPause) return;
        // Both counters go up before the set-up: SetUpWave scales quantity and duration by
        // `_repeatStep`, and CurrentStartDelay looks at `_repeatsDone`. They differ because
        // reaching a limit sets only the step back to 0.
        ++_repeatsDone;
        ++_repeatStep;
        RepeatOrFinish();
        return;
    }

    // In an elimination wave a share can be enough: with 50 percent of 10 items, the run is
    // cleared after 5 have gone, though 5 still live.
    const bool cleared =
        _liveSpawns.empty() || (elimination && s.eliminationPercent <= 99 && _remainingToEliminate < 1);
    if (!cleared) return;

    // The first run counts as one of the repetitions: with 3 of them, the part ends when
    // `_repeatsDone` is 2, after three runs in all.
    if (elimination && (!s.repeatEnabled || (s.repeatMode == WaveRepeatMode::NumberOfRepetitions &&
                                             _repeatsDone + 1 >= s.repetitions.Value()))) {
        // Set before the listener is told, so that a hook which despawns items and thereby comes
        // back into this method finds the part already finished.
        _completionNotified = true;
        if (listener != nullptr) listener->EliminationWaveCompleted(s);
        Finish();
        return;
    }
    if (s.repeatEnabled) {
        if (_repeatPauseStart) {
            if (now - *_repeatPauseStart <= _repeatPause) return;
            ++_repeatsDone;
            ++_repeatStep;
            RepeatOrFinish();
            return;
        }
        if (listener != nullptr) listener->EliminationWaveCompleted(s);
        _repeatPauseStart = now;
        // When the variables have already reached their goal there is nothing to wait for, so the
        // pause is 0 and the next later check goes to RepeatOrFinish, which tests the goal afresh.
        _repeatPause = elimination && RepeatConditionsHold(s)
                           ? eng::Random::Range(s.repeatPauseMinimum.Value(), s.repeatPauseMaximum.Value())
                           : 0.0f;
        return;
    }
    // Only a run without repeats outside an elimination wave gets here, and it needs all of its
    // items gone. The listener gets no EliminationWaveCompleted for it.
    Finish();
}

eng::Ref<eng::Transform> SyncroSpawner::LastPosition() {
    return _lastEliminated != nullptr ? _lastEliminated : _cachedTransform;
}

// The flag comes first so that nested progress checks do nothing. The bonus comes before the
// report because it still depends on the type of the running wave.
void SyncroSpawner::Finish() {
    _completionNotified = true;
    const eng::Ref<eng::Transform> last = LastPosition();
    SpawnCompletionBonus(last->position());
    LevelSettings::SpawnerWaveFinished(_instanceId, last);
}

void SyncroSpawner::RepeatOrFinish() {
    WaveSettings& s = *CurrentWave();
    const LevelWave* active = LevelSettings::CurrentWave();
    if (IsWaveOfType(active, LevelWaveType::Elimination)) {
        switch (s.repeatMode) {
            case WaveRepeatMode::UntilVariablesAtLeast:
            case WaveRepeatMode::UntilVariablesAtMost:
                // Tested after the pause, so a variable that changed during the pause decides
                // whether another run follows.
                if (RepeatGoalReached(s)) {
                    Finish();
                    return;
                }
                GiveRepeatBonus(LastPosition()->position());
                RepeatWave();
                return;
            case WaveRepeatMode::Endless:
            case WaveRepeatMode::NumberOfRepetitions:
                GiveRepeatBonus(LastPosition()->position());
                RepeatWave();
                return;
        }
        return;
    }
    if (IsWaveOfType(active, LevelWaveType::Timed) && (s.timedRepeatMode == 0 || s.timedRepeatMode == 1)) {
        GiveRepeatBonus(LastPosition()->position());
        RepeatWave();
    }
}

namespace {

// The condition's variable, or none (logged) when it does not exist.
std::shared_ptr<RuntimeWorldVariable> ConditionVariable(const WorldVariableModifier& condition,
                                                        const std::string& spawnerName) {
    // Returning a copy of the shared pointer keeps the variable alive while the caller compares
    // it.
    if (const auto* found = WorldVariableTracker::Registry().Find(condition.variableName)) return *found;
    LevelSettings::LogThrottled(
        eng::Format(texts::kSyncroRepeatVariableMissing, spawnerName, condition.variableName));
    return nullptr;
}

// Compares the variable's value with the condition's threshold: -1 below, 0 equal, 1 above.
int CompareToThreshold(RuntimeWorldVariable& variable, WorldVariableModifier& condition) {
    if (condition.kind == WorldVariableKind::Float) {
        const float value = variable.StoredFloat();
        const float threshold = condition.floatAmount.Value();
        return value < threshold ? -1 : (value > threshold ? 1 : 0);
    }
    const int value = variable.StoredInt();
    const int threshold = condition.intAmount.Value();
    return value < threshold ? -1 : (value > threshold ? 1 : 0);
}

}  // namespace

// True while another repeat is still due, which for the variable modes means that one condition
// falls short: "at least 100" with a value of 80 gives true. Missing variables are passed over, so
// if none exists the result is false.
bool SyncroSpawner::RepeatConditionsHold(WaveSettings& s) {
    switch (s.repeatMode) {
        case WaveRepeatMode::Endless:
        case WaveRepeatMode::NumberOfRepetitions:
            return true;
        case WaveRepeatMode::UntilVariablesAtLeast:
        case WaveRepeatMode::UntilVariablesAtMost:
            break;
        default:
            return false;
    }
    const bool atLeast = s.repeatMode == WaveRepeatMode::UntilVariablesAtLeast;
    for (WorldVariableModifier& condition : s.repeatConditions.modifiers) {
        const auto variable = ConditionVariable(condition, Name());
        if (variable == nullptr) continue;
        const int order = CompareToThreshold(*variable, condition);
        if (atLeast ? order < 0 : order > 0) return true;
    }
    return false;
}

// One unmet condition is enough for false. Missing variables are passed over here too, so an empty
// list, or one with no existing variable, counts as reached and ends the repeats.
bool SyncroSpawner::RepeatGoalReached(WaveSettings& s) {
    const bool atLeast = s.repeatMode == WaveRepeatMode::UntilVariablesAtLeast;
    for (WorldVariableModifier& condition : s.repeatConditions.modifiers) {
        const auto variable = ConditionVariable(condition, Name());
        if (variable == nullptr) continue;
        const int order = CompareToThreshold(*variable, condition);
        if (atLeast ? order < 0 : order > 0) return false;
    }
    return true;
}

// Modifiers and events go out before SetUpWave, so what they change is in place when the next
// run's numbers are read. The record stays the same, and the listener hears of the repeat only if
// the set-up succeeds.
void SyncroSpawner::RepeatWave() {
    WaveSettings& s = *CurrentWave();
    if (s.applyRepeatModifiers) {
        for (const WorldVariableModifier& modifier : s.repeatModifiers.modifiers) {
            WorldVariableTracker::ApplyModifier(modifier, this);
        }
    }
    if (s.fireRepeatCustomEvents) {
        for (const CustomEventEntry& entry : s.repeatCustomEvents) {
            LevelSettings::FireNamedCustomEvent(entry.customEventName, _cachedTransform);
        }
    }
    if (!SetUpWave(false, false)) return;
    if (listener != nullptr) listener->WaveRepeat(*CurrentWave());
}

// Covers repeats only; Finish spawns the bonus in either mode.
void SyncroSpawner::GiveRepeatBonus(const eng::Vector3& position) {
    if (CurrentWave()->repeatBonusMode == RepeatBonusMode::EachRepeat) SpawnCompletionBonus(position);
}

void SyncroSpawner::SpawnCompletionBonus(const eng::Vector3& position) {
    WaveSettings& s = *CurrentWave();
    if (!IsWaveOfType(LevelSettings::CurrentWave(), LevelWaveType::Elimination) || !s.bonusEnabled) return;
    // A chance of 30 lets a draw of 29 through and stops one of 30; a chance of 0 never gives a
    // bonus.
    if (eng::Random::Range(0, 100) >= s.bonusChance.Value()) return;
    const int quantity = s.bonusQuantity.Value();
    switch (s.bonusSource) {
        case WaveSpawnSource::FromPrefabPool: {
            const eng::Ref<PrefabPool> pool = LevelSettings::GetPrefabPool(s.bonusPrefabPoolName);
            if (pool == nullptr) {
                LevelSettings::LogThrottled(eng::Format(texts::kSyncroBonusPoolMissing, s.bonusPrefabPoolName,
                                                        LevelSettings::DisplayLevelNumber(),
                                                        LevelSettings::DisplayWaveNumber()));
                return;
            }
            for (int i = 0; i < quantity; ++i) {
                // Each bonus item is a new draw from the pool, so one bonus can mix prefabs. The
                // first empty draw or failed spawn ends the loop, and the items already spawned
                // stay.
                const eng::Ref<eng::Transform> item = pool->GetNextItem();
                if (item == nullptr) {
                    LevelSettings::LogThrottled(
                        eng::Format(texts::kSyncroBonusPoolEmpty, pool->gameObject()->name()));
                    return;
                }
                if (PoolManager::SpawnPrefabUnderPool(item, position, eng::Quaternion::identity()) == nullptr)
                    return;
            }
            return;
        }
        case WaveSpawnSource::SpecificPrefab:
            if (s.bonusPrefab == nullptr) {
                LevelSettings::LogThrottled(eng::Format(texts::kSyncroBonusPrefabMissing,
                                                        LevelSettings::DisplayLevelNumber(),
                                                        LevelSettings::DisplayWaveNumber()));
                return;
            }
            for (int i = 0; i < quantity; ++i) {
                if (PoolManager::SpawnPrefabUnderPool(s.bonusPrefab, position, eng::Quaternion::identity()) ==
                    nullptr) {
                    return;
                }
            }
            return;
    }
}

}  // namespace waves
