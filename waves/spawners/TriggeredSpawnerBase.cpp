/*
 * Turns events into timed runs of spawned items. RunEntry takes an event through the gate, ends
 * the opposite kind's wave, starts a run and gives it its first step; SpawnStep carries the run on
 * later. A run's record holds its count, interval, times and a pointer to the wave's settings,
 * which the steps read again as they go. Each due step works out how many items to make, then
 * picks, places, creates and finishes them one by one. Once a run has finished, its steps only ask
 * whether it should repeat.
 */
#include "waves/spawners/TriggeredSpawnerBase.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/runtime/Format.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics3d/Colliders.h"
#include "engine/scene/Instantiate.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/PoolManager.h"
#include "waves/core/PrefabPool.h"
#include "waves/core/RuntimeWorldVariable.h"
#include "waves/core/SpawnUtility.h"
#include "waves/core/SpawnerPreviewMarker.h"
#include "waves/core/TransformHelpers.h"
#include "waves/core/WorldVariableTracker.h"

namespace waves {

// The operations of a wave start, a spawn step and an item's report are marked hot, here and in the
// second generation's files: the linker places them side by side, so the cache lines their common
// paths need hold little else.

namespace {

// Whether every component equals 0 (-0 does, NaN does not), from the bits: one test for the three.
bool IsZero(const eng::Vector3& v) {
    // The shift drops the sign bit, so -0.0 (0x80000000) becomes 0, while 1.0 (0x3F800000) keeps
    // other bits set. Joining the three words with "or" first lets one comparison answer for the
    // whole vector.
    const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    return ((bits(v.x) | bits(v.y) | bits(v.z)) << 1) == 0;
}

// The value of a world variable by its kind, as a float.
float StoredValue(RuntimeWorldVariable& variable) {
    // An integer beyond 16,777,216 may be rounded here, because a float holds only 24 significant
    // bits.
    return variable.Kind() == WorldVariableKind::Float ? variable.StoredFloat()
                                                       : static_cast<float>(variable.StoredInt());
}

// Runs a path that builds a message (an error or verbose logging) out of line, so that the common path
// around it stays short.
template <class F>
[[gnu::cold, gnu::noinline]] void OutOfLine(const F& run) {
    run();
}

}  // namespace

std::string TriggeredSpawnerBase::SpawnerLabel() const {
    return eng::Format("Triggered spawner '{0}'", gameObject()->name());
}

// The object is looked up at the first call and kept, as SpawnItems asks for it again with each
// item it records.
[[gnu::hot]] eng::Ref<eng::GameObject> TriggeredSpawnerBase::CachedObject() {
    if (!_cachedObject) [[unlikely]]
        _cachedObject = gameObject();
    return _cachedObject;
}

// ---- Spawner-wide tests ----

[[gnu::hot]] bool TriggeredSpawnerBase::StoppedByGameOver() const {
    // Asked at the gate, so the end of the game refuses new waves. With any value of
    // gameOverBehavior other than 1 the game's state is not even looked up.
    return gameOverBehavior == 1 && LevelSettings::GameHasEnded();
}

// StepRun asks this, not PassesGate. A wave can therefore start while spawners are disabled; its
// steps then do nothing, and the record keeps its counts until the spawners are enabled again.
[[gnu::hot]] bool TriggeredSpawnerBase::StoppedBySpawnersDisabled() const {
    return spawnersDisabledBehavior == 1 && LevelSettings::SpawnersDisabled();
}

// Decides from the active mode and, for the two range modes, from the current values of the named
// world variables. The ranges are joined by "and": the first one that does not fit makes the
// spawner inactive.
bool TriggeredSpawnerBase::IsActiveNow() {
    switch (activeMode) {
        case SpawnerActiveMode::Always:
            return true;
        case SpawnerActiveMode::Never:
            return false;
        case SpawnerActiveMode::WhileAllInRange:
        case SpawnerActiveMode::WhileAllOutsideRange:
            break;
        default:
            // A mode value outside the enumeration counts as active, like Always.
            return true;
    }
    // A range mode without ranges is inactive, even though "all of none" would hold by plain
    // logic.
    if (activeConditions.ranges.empty()) return false;
    const bool inside = activeMode == SpawnerActiveMode::WhileAllInRange;
    for (const WorldVariableRange& range : activeConditions.ranges) {
        const std::shared_ptr<RuntimeWorldVariable> variable =
            WorldVariableTracker::FindWorldVariable(range.variableName);
        // An unknown variable makes the spawner inactive in both range modes, also in the one that
        // asks for values outside.
        if (variable == nullptr) return false;
        const float value = StoredValue(*variable);
        const bool isFloat = range.kind == WorldVariableKind::Float;
        const float minimum = isFloat ? range.floatMinimum : static_cast<float>(range.intMinimum);
        const float maximum = isFloat ? range.floatMaximum : static_cast<float>(range.intMaximum);
        // No value can lie inside a crossed range, so WhileAllOutsideRange would hold for every
        // value. Returning here keeps both modes inactive instead.
        if (minimum > maximum) {
            LevelSettings::LogThrottled(eng::Format(
                "{0}: the active range of '{1}' has a minimum above its maximum; the spawner is inactive.",
                SpawnerLabel(), range.variableName));
            return false;
        }
        // Both bounds belong to the range. For 1 to 5, the value 5 is within: WhileAllInRange goes
        // on to the next range, while WhileAllOutsideRange returns false.
        const bool within = value >= minimum && value <= maximum;
        if (within != inside) return false;
    }
    return true;
}

// ---- The gate and the start ----

[[gnu::hot]] bool TriggeredSpawnerBase::CanStartWave(TriggeredWaveSettings& wave, TriggeredEventType kind,
                                                     bool own) {
    // RunEntry calls PassesGate itself, so a test added here would reach callers such as
    // StartCustomEventWave but not the entries that go through RunEntry.
    return PassesGate(wave, kind, own);
}

// The tests run from the spawner as a whole to the single wave, and the first that fails refuses
// the event. Nothing is recorded here: the trigger time is stamped in StartRun, so a refused event
// does not lengthen a retrigger limit.
[[gnu::always_inline]] inline bool TriggeredSpawnerBase::PassesGate(TriggeredWaveSettings& wave,
                                                                    TriggeredEventType kind, bool own) {
    if (StoppedByGameOver()) [[unlikely]]
        return false;
    if (!wave.isEnabled) return false;
    if (activeMode != SpawnerActiveMode::Always && !IsActiveNow()) return false;
    if (eventSourceMode == EventSourceMode::NoEvents) return false;
    // FromParentOnly refuses only events that count as the spawner's own; callers that pass false
    // for `own` get through.
    if (eventSourceMode == EventSourceMode::FromParentOnly && own) return false;

    if (wave.retriggerLimitMode == RetriggerLimitMode::Seconds ||
        wave.retriggerLimitMode == RetriggerLimitMode::Frames) [[unlikely]] {
        if (HeldBackByRetriggerLimit(wave, kind)) return false;
    }
    // This only reports bad numbers and cannot refuse the wave. It comes last so that events which
    // start nothing cause no reports.
    CheckWaveNumbers(wave, kind);
    return true;
}

// Compares the time or frames since the last recorded start with the wave's minimum. With a
// minimum of 2 seconds and a start at 10, an event at 11.5 is held back and one at 12 passes,
// because the comparison is strict.
bool TriggeredSpawnerBase::HeldBackByRetriggerLimit(TriggeredWaveSettings& wave, TriggeredEventType kind) {
    const bool seconds = wave.retriggerLimitMode == RetriggerLimitMode::Seconds;
    const bool held = seconds
                          ? eng::Time::time() - wave.lastTriggerTime < wave.retriggerMinSeconds.Value()
                          : eng::Time::frameCount() - wave.lastTriggerFrame < wave.retriggerMinFrames.Value();
    if (held && LevelSettings::VerboseLogging()) {
        OutOfLine([&] {
            eng::Debug::LogError(eng::Format("{0}: the {1} wave is held back by its retrigger limit in {2}.",
                                             SpawnerLabel(), ToString(kind), seconds ? "seconds" : "frames"));
        });
    }
    return held;
}

namespace {

// A repeat's changed number held at a limit, where the reset switch starts the steps over instead.
template <class Changed, class Value>
void HoldAtLimits(Changed changed, Value minimum, Value maximum, bool resetAtLimit, Value& value,
                  int& steps) {
    // `changed` may have a wider type than the limits, as the item count's 64-bit sum does. It is
    // compared before it is converted, and what lies between the limits fits in `Value`.
    const bool below = changed < minimum;
    if (!below && !(changed > maximum)) {
        value = static_cast<Value>(changed);
    } else if (resetAtLimit) {
        // `value` stays as the caller drew it. With a count of 5, a change of 2, a maximum of 8
        // and the reset on, the runs make 5, 7, 5, 7 items: two steps would give 9, so the steps
        // return to 0 and CountRepeat then raises them to 1.
        steps = 0;
    } else {
        value = below ? minimum : maximum;
    }
}

// A repeat's change of the item count (repeatEnabled only): the count moved by the steps taken.
[[gnu::noinline]] void ApplyRepeatQuantity(TriggeredWaveSettings& wave, int increaseSteps, int& count,
                                           int& steps) {
    const int change = wave.repeatQuantityChange.Value();
    // Without a change the limits are not applied either, so the drawn count stands even if it
    // lies outside them.
    if (change == 0) return;
    // The sum is made in 64 bits because steps times change can leave the int range, for example 3
    // steps of 1,000,000,000. A count of 5 with 3 steps of 2 gives 11, which a maximum of 10
    // brings back to 10.
    const std::int64_t changed =
        static_cast<std::int64_t>(count) + static_cast<std::int64_t>(increaseSteps) * change;
    const int minimum = wave.repeatQuantityMinimum.Value();
    const int maximum = wave.repeatQuantityMaximum.Value();
    HoldAtLimits(changed, minimum, maximum, wave.repeatQuantityResetAtLimit, count, steps);
}

// The same for the spawn duration.
[[gnu::noinline]] void ApplyRepeatDuration(TriggeredWaveSettings& wave, float& duration, int& steps) {
    const float change = wave.repeatDurationChange.Value();
    if (change == 0.0f) return;
    // `steps` is what ApplyRepeatQuantity left, so a reset of the item count also returns the
    // duration to its base value. Otherwise 4 seconds with a change of -0.5 and 3 steps gives 2.5
    // seconds.
    const float changed = duration + change * static_cast<float>(steps);
    const float minimum = wave.repeatDurationMinimum.Value();
    const float maximum = wave.repeatDurationMaximum.Value();
    HoldAtLimits(changed, minimum, maximum, wave.repeatDurationResetAtLimit, duration, steps);
}

// Stores the angle that item 0 must start from so that the stepped rotations lie evenly around the
// base rotation. For 5 items and an increment of 10 it is -20, and TurnedRotation then gives -20,
// -10, 0, 10 and 20.
[[gnu::noinline]] void CentreRotation(TriggeredWaveSettings& wave, int count) {
    const float half = static_cast<float>(count - 1) * -0.5f;
    wave.centeringRotation =
        eng::Vector3(half * wave.rotationIncrementX.Value(), half * wave.rotationIncrementY.Value(),
                     half * wave.rotationIncrementZ.Value());
}

}  // namespace

// Applies the world variable modifiers and fires the custom events of a start. The modifiers
// choose between first run and repeats by `repeatCount`; the start events fire for both.
void TriggeredSpawnerBase::RunStartActions(TriggeredWaveSettings& wave, int repeatCount) {
    const eng::Ref<eng::Transform> self = CachedTransform();
    if (wave.useStartActions) {
        if ((repeatCount == 0 && wave.startModifiersOnFirstRun) ||
            (repeatCount > 0 && wave.startModifiersOnRepeats)) {
            for (const WorldVariableModifier& modifier : wave.startModifiers.modifiers) {
                WorldVariableTracker::ApplyModifier(modifier, self.Get());
            }
        }
        if (wave.fireStartCustomEvents) {
            for (const CustomEventEntry& entry : wave.startCustomEvents) {
                LevelSettings::FireNamedCustomEvent(entry.customEventName, self);
            }
        }
    }
    // These events do not depend on useStartActions, which is why StartRun tests for them
    // separately before calling here.
    if (repeatCount >= 1 && wave.fireRepeatCustomEvents) {
        for (const CustomEventEntry& entry : wave.repeatCustomEvents) {
            LevelSettings::FireNamedCustomEvent(entry.customEventName, self);
        }
    }
}

// This and the other operations the second generation overrides stay out of line: a copy inlined on
// the guess that the spawner is of the first generation would lengthen the start and the step.
[[gnu::noinline]] TriggeredSpawnerBase::RunPtr TriggeredSpawnerBase::NewRunRecord(
    TriggeredEventType /*kind*/) {
    return std::make_shared<TriggeredWaveProgress>();
}

// Starts a wave without asking the gate. RepeatStep relies on this: a repeat is held back neither
// by the active mode nor by a retrigger limit, though its start still renews the limit's stamp.
[[gnu::hot]] bool TriggeredSpawnerBase::StartWave(TriggeredWaveSettings& wave, TriggeredEventType kind,
                                                  int repeatCount, int increaseSteps) {
    return StartRun(wave, kind, repeatCount, increaseSteps, eng::Time::time());
}

// Draws the numbers of a run, fills a record and places it in the kind's slot. No item is made
// here; the spawn steps do that. It returns false when the wave is disabled, its pool is not found
// or the kind has no place for a run. `now` comes from the caller so that an entry's start and
// first step agree on the time.
[[gnu::always_inline]] inline bool TriggeredSpawnerBase::StartRun(TriggeredWaveSettings& wave,
                                                                  TriggeredEventType kind, int repeatCount,
                                                                  int increaseSteps, float now) {
    if (!wave.isEnabled) return false;
    if (LevelSettings::VerboseLogging()) [[unlikely]] {
        OutOfLine([&] {
            eng::Debug::Log(eng::Format("{0}: the {1} wave starts.", SpawnerLabel(), ToString(kind)));
        });
    }
    // The rarely used parts of a start stay out of line, so a plain start runs a short stretch of code.
    if (wave.useStartActions || (repeatCount >= 1 && wave.fireRepeatCustomEvents)) [[unlikely]] {
        RunStartActions(wave, repeatCount);
    }

    eng::Ref<PrefabPool> pool;
    if (wave.spawnSource == WaveSpawnSource::FromPrefabPool) [[unlikely]] {
        // The pool is looked up by name once per start and kept in the record, so the steps need
        // no lookup.
        pool = LevelSettings::GetPrefabPool(wave.prefabPoolName);
        if (!pool) {
            OutOfLine([&] {
                LevelSettings::LogThrottled(
                    eng::Format("{0}: the {1} wave draws from prefab pool '{2}', which does not exist; it "
                                "does not start.",
                                SpawnerLabel(), ToString(kind), wave.prefabPoolName));
            });
            return false;
        }
    }

    // The draw includes both bounds, whichever way round they were set.
    const int a = wave.minimumQuantity.Value();
    // Either bound may be the larger one: 7 and 3 draw from 3 to 7, just as 3 and 7 do.
    const int b = wave.maximumQuantity.Value();
    const int low = std::min(a, b);
    const int high = std::max(a, b);
    // The integer draw leaves out its upper bound, hence the `high + 1`. For the largest int that
    // sum would overflow, so the count is then `high` itself without a draw.
    int count = high < std::numeric_limits<int>::max() ? eng::Random::Range(low, high + 1) : high;

    // `increaseSteps` stays as the caller gave it, while `steps` may be set back to 0 at a limit.
    // The record receives `steps`, and the next repeat counts on from there.
    int steps = increaseSteps;
    if (wave.repeatEnabled) [[unlikely]] {
        ApplyRepeatQuantity(wave, increaseSteps, count, steps);
    }
    // A negative quantity, or a repeat change that goes below zero, becomes a run of no items.
    count = std::max(count, 0);

    float duration = wave.spawnDuration.Value();
    if (wave.repeatEnabled) [[unlikely]] {
        ApplyRepeatDuration(wave, duration, steps);
    }
    // A run of no items has no interval: it finishes at its first due step.
    const float interval = count > 0 ? std::max(0.0f, duration) / static_cast<float>(count) : 0.0f;

    // A record filled again in place needs no new one and no placing.
    RunPtr run;
    TriggeredWaveProgress* reused = ReuseRunRecord(kind, count);
    // `run` stays empty when a record is reused, and that decides below whether anything has to be
    // placed. Fields not set in this function, such as spawnedCount and finished, keep what
    // NewRunRecord or ReuseRunRecord left in them.
    TriggeredWaveProgress& placed = reused != nullptr ? *reused : *(run = NewRunRecord(kind));
    placed.prefabPool = std::move(pool);
    placed.itemsToSpawn = count;
    placed.startTime = now;
    // The record points at the wave's settings and does not copy them. Changes to the settings
    // reach a run under way, except for the count and interval fixed above, and the settings
    // object must stay where it is as long as the run is stepped.
    placed.settings = &wave;
    placed.spawnInterval = interval;
    placed.repeatCount = repeatCount;
    placed.increaseSteps = steps;

    if (wave.keepRotationCentered) [[unlikely]] {
        CentreRotation(wave, count);
    } else {
        // The angle lives in the settings and not in the record, so a start without centering has
        // to clear what an earlier start left there.
        wave.centeringRotation = eng::Vector3::zero();
    }

    // The move hands over the pointer and not the record, so `placed` stays valid once the slot
    // holds it. If placing fails, nothing may own the record any more, and the function returns
    // without touching `placed` again.
    if (reused == nullptr && !PlaceRun(kind, std::move(run))) [[unlikely]] {
        OutOfLine([&] {
            LevelSettings::LogThrottled(
                eng::Format("{0}: no wave runs for the event kind {1}.", SpawnerLabel(), ToString(kind)));
        });
        return false;
    }

    // Stamped only after the run is placed, so a start that failed does not count towards the
    // retrigger limit.
    if (wave.retriggerLimitMode == RetriggerLimitMode::Seconds) {
        wave.lastTriggerTime = now;
    } else if (wave.retriggerLimitMode == RetriggerLimitMode::Frames) {
        wave.lastTriggerFrame = eng::Time::frameCount();
    }
    // The first item is due once the start delay has passed.
    placed.lastSpawnTime = now + RunStartDelay(placed) - interval;
    return true;
}

// StepRun asks again at each step of an unfinished run, so a delay that reads a changing world
// variable can move while the run waits.
[[gnu::hot, gnu::noinline]] float TriggeredSpawnerBase::RunStartDelay(TriggeredWaveProgress& progress) {
    return progress.settings->startDelay.Value();
}

// The pause counts from finishedTime, which CountRepeat sets, and must be exceeded. With a pause
// of 3 and a finish at 20, the repeat is due only after 23. The conditions are asked again at each
// step until then.
[[gnu::noinline]] bool TriggeredSpawnerBase::RepeatDue(TriggeredWaveProgress& progress) {
    TriggeredWaveSettings& wave = *progress.settings;
    return wave.repeatEnabled && RepeatConditionsHold(progress) &&
           eng::Time::time() - progress.finishedTime > wave.repeatPause.Value();
}

// ---- The spawn step ----

// The start and the first spawn step of an entry share one reading of the clock: game time stands
// still within the call.
[[gnu::hot]] bool TriggeredSpawnerBase::RunEntry(TriggeredWaveSettings& wave, TriggeredEventType kind,
                                                 bool ownEvent) {
    if (!PassesGate(wave, kind, CountsAsOwn(kind, ownEvent))) return false;
    // This follows the gate, so a refused event leaves the opposite kind's wave running, and it
    // precedes the start, so the old wave has ended before the new one is announced.
    EndOppositeWave(kind);
    const float now = eng::Time::time();
    if (StartRun(wave, kind, 0, 0, now)) {
        if (TriggeredSpawnerListener* heard = Listener()) {
            const RunPtr& placed = Slot(kind);
            heard->WaveStart(kind, placed != nullptr ? *placed->settings : wave);
        }
    }
    // A wake-up before the pools are ready waits for Update.
    if (kind == TriggeredEventType::Enabled && !PoolManager::PoolsReady()) return false;
    // A copy of the pointer, not a reference to the slot: the step may end the wave or call a
    // listener, and the record has to outlive the slot's hold on it until StepRun returns.
    const RunPtr held = Slot(kind);
    if (held != nullptr) StepRun(*held, kind, &now);
    return true;
}

// The step for a run already started. `progress` is taken by value, which keeps the record alive
// during the step, and null does nothing. Without a clock from the caller, StepRun reads the time
// itself.
[[gnu::hot]] void TriggeredSpawnerBase::SpawnStep(RunPtr progress, TriggeredEventType kind) {
    if (progress != nullptr) StepRun(*progress, kind, nullptr);
}

// Decides whether anything is due now: a finished run only looks for its repeat, then the start
// delay and the interval must have passed. Only after that are items made. `clock` is null when
// the caller has not read the time.
[[gnu::always_inline]] inline void TriggeredSpawnerBase::StepRun(TriggeredWaveProgress& run,
                                                                 TriggeredEventType kind,
                                                                 const float* clock) {
    if (StoppedBySpawnersDisabled()) return;

    if (run.finished) {
        RepeatStep(run, kind);
        return;
    }

    const float now = clock != nullptr ? *clock : eng::Time::time();
    if (now - run.startTime < RunStartDelay(run)) return;
    const float deltaTime = eng::Time::deltaTime();
    // An interval no longer than the frame makes every step due. Without the second test, an
    // interval equal to the frame time could miss a frame on the strict comparison.
    const bool due = now - run.lastSpawnTime > run.spawnInterval || run.spawnInterval <= deltaTime;
    if (!due) return;

    if (run.itemsToSpawn < 1) [[unlikely]] {
        // A run of no items still finishes in the normal way, so it can repeat and can despawn the
        // spawner just like one that made items.
        FinishRun(run, kind);
        AfterSpawnStep(run);
        return;
    }

    // A negative value means "not asked yet". The answer depends only on the object's class, so
    // the virtual call is made once and the result kept as 0 or 1.
    if (_baseItemOperations < 0) [[unlikely]]
        _baseItemOperations = KeepsBaseItemOperations() ? 1 : 0;
    if (_baseItemOperations != 0) [[likely]] {
        SpawnItems<true>(run, kind, now, deltaTime);
    } else {
        SpawnItems<false>(run, kind, now, deltaTime);
    }
}

// The item operations of a generation's own class are the base's: called here directly, without a
// virtual hop. A subclass may override any of them, so its step makes the virtual calls.
template <bool Direct>
[[gnu::hot]] void TriggeredSpawnerBase::SpawnItems(TriggeredWaveProgress& run, TriggeredEventType kind,
                                                   float now, float deltaTime) {
    // Makes the items owed in this step. `Direct` changes only how the item operations are called:
    // both branches must do the same work in the same order, so a change to one belongs in the
    // other too.
    TriggeredWaveSettings& wave = *run.settings;
    int batch = 1;
    if (run.spawnInterval < deltaTime) {
        // When the interval is shorter than the frame, several items fall into one step: 0.05
        // seconds of frame time at an interval of 0.02 gives 2.5, rounded up to 3. An interval of
        // 0 takes the whole run at once and also avoids the division by zero.
        batch = run.spawnInterval == 0.0f ? run.itemsToSpawn
                                          : eng::Mathf::CeilToInt(deltaTime / run.spawnInterval);
    }
    // Keeps the rounding up from making too many: with 10 items to spawn and 8 counted, a batch of
    // 3 becomes 2.
    batch = std::min(batch, run.itemsToSpawn - run.spawnedCount);
    if constexpr (Direct) {
        batch = TriggeredSpawnerBase::CapBatch(run, batch);
    } else {
        batch = CapBatch(run, batch);
    }
    if (batch < 1) [[unlikely]] {
        AfterSpawnStep(run);
        return;
    }

    // `finished` is tested on each pass because FinishRun is called inside the loop, and the
    // finish must not be followed by another item.
    for (int i = 0; i < batch && !run.finished; ++i) {
        bool allowed;
        if constexpr (Direct) {
            allowed = TriggeredSpawnerBase::IsSpawnAllowedNow();
        } else {
            allowed = IsSpawnAllowedNow();
        }
        // When spawning is not allowed the item is still counted below, so its turn is lost and
        // not postponed, and the run ends on schedule.
        if (allowed) {
            eng::Ref<eng::Transform> prefab;
            if constexpr (Direct) {
                prefab = BasePrefab(run);
            } else {
                prefab = ChooseWavePrefab(run);
            }
            // The prefab's transform, read once for the test and the rotation.
            const eng::Transform* const shape = prefab.Get();
            if (shape == nullptr) [[unlikely]] {
                // A pool that gives nothing this time leaves the item owed.
                if (wave.spawnSource == WaveSpawnSource::FromPrefabPool) continue;
                OutOfLine([&] {
                    LevelSettings::LogThrottled(
                        eng::Format("{0}: the {1} wave has no prefab to spawn; it ends.", SpawnerLabel(),
                                    ToString(kind)));
                });
                // A missing prefab would fail at every step, so the wave is ended instead of
                // retried. The return skips AfterSpawnStep, so the spawner is not despawned on
                // this path.
                EndWave(kind, wave.customEventName);
                return;
            }
            // Read for each item and not once per batch, so a spawner moved between two items
            // places the second from its new position.
            const eng::Vector3 origin = OwnTransform().position();
            eng::Ref<eng::Transform> item;
            if constexpr (Direct) {
                const eng::Vector3 position = BaseSpawnPosition(origin, run.spawnedCount, run);
                const eng::Quaternion rotation = BaseSpawnRotation(prefab, shape, run.spawnedCount, run);
                item = TriggeredSpawnerBase::CreateWaveItem(prefab, position, rotation);
            } else {
                const eng::Vector3 position = ComputeSpawnPosition(origin, run.spawnedCount, run);
                const eng::Quaternion rotation = ComputeSpawnRotation(prefab, run.spawnedCount, run);
                item = CreateWaveItem(prefab, position, rotation);
            }
            // Recording the spawner runs no game code: the item's state is asked once.
            const bool made = static_cast<bool>(item);
            // While the application quits, an instance that was not made is no error: nothing is
            // reported and the item is simply counted.
            if (!LevelSettings::IsQuitting()) [[likely]] {
                if (!made) [[unlikely]] {
                    // Returning before the count leaves the item owed, and with lastSpawnTime
                    // unchanged since the previous item the next step can try again.
                    ReportFailedItem(prefab, kind);
                    return;
                }
                SpawnUtility::RecordSpawner(item, CachedObject());
            }
            if (made) FinishSpawnedItem(item, run, kind);
        }
        ++run.spawnedCount;
        // The finish comes after the item's own completion, so the last item is adjusted and
        // reported before the run is marked as done.
        if (run.spawnedCount >= run.itemsToSpawn) FinishRun(run, kind);
        // Game time stands still within a step.
        run.lastSpawnTime = now;
    }
    AfterSpawnStep(run);
}

// The counts go to StartWave by value, because the start may fill this very record again. They
// were already raised by CountRepeat, so the new run carries on the numbering of the one before.
void TriggeredSpawnerBase::RepeatStep(TriggeredWaveProgress& run, TriggeredEventType kind) {
    TriggeredWaveSettings& wave = *run.settings;
    if (RepeatDue(run) && StartWave(wave, kind, run.repeatCount, run.increaseSteps)) {
        if (TriggeredSpawnerListener* heard = Listener()) heard->WaveRepeat(kind, wave);
    }
}

// `prefab` must not be null, as its name goes into the message; SpawnItems has tested it by then.
// The listener hears of the failure before it is logged.
void TriggeredSpawnerBase::ReportFailedItem(const eng::Ref<eng::Transform>& prefab, TriggeredEventType kind) {
    if (TriggeredSpawnerListener* heard = Listener()) heard->ItemFailedToSpawn(kind, prefab);
    LevelSettings::LogThrottled(eng::Format("{0}: the pool manager gave no instance of '{1}'.",
                                            SpawnerLabel(), prefab->gameObject()->name()));
}

[[gnu::hot, gnu::noinline]] void TriggeredSpawnerBase::FinishRun(TriggeredWaveProgress& progress,
                                                                 TriggeredEventType kind) {
    FinishRunAsBase(progress, kind);
}

void TriggeredSpawnerBase::LogRunFinished(TriggeredEventType kind) {
    eng::Debug::Log(
        eng::Format("{0}: the {1} wave has spawned all its items.", SpawnerLabel(), ToString(kind)));
}

// Prepares the record for a repeat. repeatCount and increaseSteps are counted apart because a
// limit with its reset switch sets only the steps back to 0, while repeatCount must go on for the
// limit on repetitions.
void TriggeredSpawnerBase::CountRepeat(TriggeredWaveProgress& progress) {
    progress.finishedTime = eng::Time::time();
    ++progress.repeatCount;
    ++progress.increaseSteps;
}

// Runs at the end of a due step, not only at the end of the wave. With despawnSpawnerAfterStep
// set, the spawner goes after its first such step, even if items are still owed. The listener is
// told first, while the spawner is still in place.
[[gnu::hot]] void TriggeredSpawnerBase::AfterSpawnStep(TriggeredWaveProgress& progress) {
    if (!progress.settings->despawnSpawnerAfterStep) [[likely]]
        return;
    if (TriggeredSpawnerListener* heard = Listener()) heard->SpawnerDespawning(CachedTransform());
    DespawnSelf();
}

void TriggeredSpawnerBase::DespawnSelf() { PoolManager::DespawnInstance(CachedTransform(), false); }

// Says whether a finished run should be followed by another. The variable modes repeat as long as
// at least one variable has not reached its goal, so all the goals must be met to stop the wave.
bool TriggeredSpawnerBase::RepeatConditionsHold(TriggeredWaveProgress& progress) {
    TriggeredWaveSettings& wave = *progress.settings;
    switch (wave.repeatMode) {
        case WaveRepeatMode::Endless:
            return true;
        case WaveRepeatMode::NumberOfRepetitions:
            // With repetitions at 3, counts of 1 and 2 repeat and 3 does not. Since CountRepeat
            // counts a finished run, that makes three runs altogether, the first included.
            return progress.repeatCount < wave.repetitions.Value();
        case WaveRepeatMode::UntilVariablesAtLeast:
        case WaveRepeatMode::UntilVariablesAtMost:
            break;
        default:
            LevelSettings::LogThrottled(eng::Format("{0}: unknown repeat mode {1}; the wave does not repeat.",
                                                    SpawnerLabel(), static_cast<int>(wave.repeatMode)));
            return false;
    }
    const bool atLeast = wave.repeatMode == WaveRepeatMode::UntilVariablesAtLeast;
    for (WorldVariableModifier& target : wave.repeatConditions.modifiers) {
        if (!WorldVariableTracker::HasWorldVariable(target.variableName)) {
            LevelSettings::LogThrottled(
                eng::Format("{0}: the repeat condition names world variable '{1}', which does not exist.",
                            SpawnerLabel(), target.variableName));
            return false;
        }
        const std::shared_ptr<RuntimeWorldVariable> variable =
            WorldVariableTracker::FindWorldVariable(target.variableName);
        if (variable == nullptr) return false;
        const float value = StoredValue(*variable);
        const float goal = target.kind == WorldVariableKind::Float
                               ? target.floatAmount.Value()
                               : static_cast<float>(target.intAmount.Value());
        // With a goal of 10, UntilVariablesAtLeast repeats at 7 and is satisfied at 10;
        // UntilVariablesAtMost repeats at 12 and is satisfied at 10. The first unmet goal decides,
        // and the entries after it are not looked at.
        if (atLeast ? value < goal : value > goal) return true;
    }
    // All goals are met here, or the list is empty; a variable mode without conditions therefore
    // does not repeat.
    return false;
}

// ---- Items ----

[[gnu::always_inline]] inline eng::Ref<eng::Transform> TriggeredSpawnerBase::BasePrefab(
    TriggeredWaveProgress& progress) {
    // Null means "no prefab now". SpawnItems tells the cases apart by the source: for a pool the
    // item stays owed, for the other sources the wave ends.
    switch (progress.settings->spawnSource) {
        case WaveSpawnSource::FromPrefabPool:
            return progress.prefabPool ? progress.prefabPool->GetNextItem() : eng::Ref<eng::Transform>();
        case WaveSpawnSource::SpecificPrefab:
            return progress.settings->prefab;
        default:
            return {};
    }
}

// The overridable form of the choice. SpawnItems calls BasePrefab directly when the class keeps
// the base operations, so both must give the same result.
eng::Ref<eng::Transform> TriggeredSpawnerBase::ChooseWavePrefab(TriggeredWaveProgress& progress) {
    return BasePrefab(progress);
}

[[gnu::hot]] eng::Ref<eng::Transform> TriggeredSpawnerBase::CreateWaveItem(eng::Ref<eng::Transform> prefab,
                                                                           const eng::Vector3& position,
                                                                           const eng::Quaternion& rotation) {
    return spawnOutsidePool ? PoolManager::SpawnPrefabUnparented(prefab, position, rotation)
                            : PoolManager::SpawnPrefabUnderPool(prefab, position, rotation);
}

// The common case, all three axes at the spawner, returns at once; a single axis with another mode
// sends all three through OtherBasePosition.
eng::Vector3 TriggeredSpawnerBase::BasePosition(TriggeredWaveSettings& wave,
                                                const eng::Vector3& spawnerPosition) {
    if (wave.positionModeX == WavePositionMode::SpawnerPosition &&
        wave.positionModeY == WavePositionMode::SpawnerPosition &&
        wave.positionModeZ == WavePositionMode::SpawnerPosition) [[likely]] {
        return spawnerPosition;
    }
    return OtherBasePosition(wave, spawnerPosition);
}

eng::Vector3 TriggeredSpawnerBase::OtherBasePosition(TriggeredWaveSettings& wave,
                                                     const eng::Vector3& spawnerPosition) {
    // Each axis is resolved alone, so one position can mix sources, such as x from another object,
    // a fixed y and the spawner's z. `index` picks the matching coordinate of the object, and a
    // missing object falls back to the spawner's coordinate.
    const auto axis = [](WavePositionMode mode, VariableFloat& custom, const eng::Ref<eng::Transform>& object,
                         float own, int index) {
        switch (mode) {
            case WavePositionMode::OtherObjectPosition:
                return object ? object->position()[index] : own;
            case WavePositionMode::CustomValue:
                return custom.Value();
            default:
                return own;
        }
    };
    return eng::Vector3(
        axis(wave.positionModeX, wave.customPositionX, wave.positionObjectX, spawnerPosition.x, 0),
        axis(wave.positionModeY, wave.customPositionY, wave.positionObjectY, spawnerPosition.y, 1),
        axis(wave.positionModeZ, wave.customPositionZ, wave.positionObjectZ, spawnerPosition.z, 2));
}

// Adds up an item's displacement: the wave's offset, then a random spread, then the increments.
// Only the first part follows the spawner's axes; the other two are added as they stand. The
// preview passes false for `alongAxes` and gets the offset unturned.
[[gnu::always_inline]] inline eng::Vector3 TriggeredSpawnerBase::NextItemOffset(TriggeredWaveSettings& wave,
                                                                                int itemNumber,
                                                                                bool alongAxes) {
    eng::Vector3 offset = wave.GetNextWaveOffset();
    if (alongAxes && !IsZero(offset)) [[unlikely]] {
        // A turned spawner mirrors its offsets.
        const eng::Transform& self = OwnTransform();
        // For a spawner turned by 180 degrees about y, right().x and forward().z are -1 and up().y
        // is 1, so an offset of (2, 1, 3) becomes (-2, 1, -3).
        offset = eng::Vector3(offset.x * self.right().x, offset.y * self.up().y, offset.z * self.forward().z);
    }
    if (wave.randomize) [[unlikely]] {
        const float dx = wave.randomDistanceX.Value();
        // The distance is read once into a local, so both ends of the draw use the same value: 1.5
        // gives a shift between -1.5 and 1.5.
        offset.x += eng::Random::Range(-dx, dx);
        const float dy = wave.randomDistanceY.Value();
        offset.y += eng::Random::Range(-dy, dy);
        const float dz = wave.randomDistanceZ.Value();
        offset.z += eng::Random::Range(-dz, dz);
    }
    // Item 0 stays at the base and the others move in proportion to their number: an x increment
    // of 2 puts item 3 six units along.
    if (itemNumber >= 1 && wave.incremental) [[unlikely]] {
        const float n = static_cast<float>(itemNumber);
        offset += eng::Vector3(wave.positionIncrementX.Value(), wave.positionIncrementY.Value(),
                               wave.positionIncrementZ.Value()) *
                  n;
    }
    return offset;
}

eng::Vector3 TriggeredSpawnerBase::ItemOffset(TriggeredWaveSettings& wave, int itemNumber, bool alongAxes) {
    return NextItemOffset(wave, itemNumber, alongAxes);
}

[[gnu::always_inline]] inline eng::Vector3 TriggeredSpawnerBase::BaseSpawnPosition(
    const eng::Vector3& spawnerPosition, int itemNumber, TriggeredWaveProgress& progress) {
    TriggeredWaveSettings& wave = *progress.settings;
    return BasePosition(wave, spawnerPosition) + NextItemOffset(wave, itemNumber, true);
}

// The overridable form, used by the step of a subclass that replaces item operations. It shares
// BaseSpawnPosition with the direct path, so the two cannot drift apart.
eng::Vector3 TriggeredSpawnerBase::ComputeSpawnPosition(const eng::Vector3& spawnerPosition, int itemNumber,
                                                        TriggeredWaveProgress& progress) {
    return BaseSpawnPosition(spawnerPosition, itemNumber, progress);
}

[[gnu::always_inline]] inline eng::Quaternion TriggeredSpawnerBase::BaseSpawnRotation(
    const eng::Ref<eng::Transform>& prefab, const eng::Transform* shape, int itemNumber,
    TriggeredWaveProgress& progress) {
    TriggeredWaveSettings& wave = *progress.settings;
    // Item 0 takes no increment, so even in an incremental wave it can use the short way below.
    const bool step = itemNumber >= 1 && wave.incremental;
    const bool drawn =
        wave.randomize && (wave.randomRotationX || wave.randomRotationY || wave.randomRotationZ);
    // The short way returns the stored rotation without going through Euler angles and back.
    // Centering has to be excluded as well, because it turns even the first item.
    if (!step && !drawn && !wave.keepRotationCentered) [[likely]] {
        // Nothing changes the base angles: the base rotation as it is.
        if (wave.rotationMode == TriggeredRotationMode::PrefabRotation) [[likely]]
            return shape != nullptr ? shape->rotation() : prefab->rotation();
        if (wave.rotationMode == TriggeredRotationMode::SpawnerRotation) return OwnTransform().rotation();
    }
    // Also reached by an unturned wave whose mode is neither the prefab's nor the spawner's
    // rotation, as those modes take their angles from the settings.
    return TurnedRotation(prefab, itemNumber, wave, step);
}

eng::Quaternion TriggeredSpawnerBase::ComputeSpawnRotation(eng::Ref<eng::Transform> prefab, int itemNumber,
                                                           TriggeredWaveProgress& progress) {
    return BaseSpawnRotation(prefab, nullptr, itemNumber, progress);
}

namespace {

// The rotation of `euler` with each axis, x, y then z, through
// angle(current, random, minimum, maximum, increment) with that axis' settings.
template <class Angle>
eng::Quaternion TurnAxes(TriggeredWaveSettings& wave, eng::Vector3 euler, const Angle& angle) {
    // Changing the order of the axes would change which random number each of them receives.
    euler.x = angle(euler.x, wave.randomRotationX, wave.randomRotationMinX, wave.randomRotationMaxX,
                    wave.rotationIncrementX);
    euler.y = angle(euler.y, wave.randomRotationY, wave.randomRotationMinY, wave.randomRotationMaxY,
                    wave.rotationIncrementY);
    euler.z = angle(euler.z, wave.randomRotationZ, wave.randomRotationMinZ, wave.randomRotationMaxZ,
                    wave.rotationIncrementZ);
    return eng::Quaternion::Euler(euler);
}

}  // namespace

// Builds the rotation from Euler angles in three layers: the base of the rotation mode, the
// centering offset, then each axis' random angle or increment.
eng::Quaternion TriggeredSpawnerBase::TurnedRotation(const eng::Ref<eng::Transform>& prefab, int itemNumber,
                                                     TriggeredWaveSettings& wave, bool step) {
    eng::Vector3 euler = eng::Vector3::zero();
    switch (wave.rotationMode) {
        case TriggeredRotationMode::PrefabRotation:
            euler = prefab->rotation().eulerAngles();
            break;
        case TriggeredRotationMode::SpawnerRotation:
            euler = CachedTransform()->eulerAngles();
            break;
        case TriggeredRotationMode::CustomEuler:
            euler = wave.customRotationEuler;
            break;
        case TriggeredRotationMode::FaceEventOrigin:
            if (wave.isCustomEventWave) {
                // ReceiveEvent stores these angles just before it starts the wave, so they point
                // to where the latest event came from.
                euler = wave.eventOriginEuler;
            } else {
                eng::Debug::LogError(eng::Format(
                    "{0}: only a custom-event wave can face the event origin; the items get no rotation.",
                    SpawnerLabel()));
            }
            break;
        default:
            break;
    }
    if (wave.keepRotationCentered) euler += wave.centeringRotation;

    const float n = static_cast<float>(itemNumber);
    const auto angle = [&](float current, bool random, VariableFloat& minimum, VariableFloat& maximum,
                           VariableFloat& increment) {
        // A random angle replaces all that came before it on this axis: base, centering and
        // increment. With limits of 0 and 90 the item ends between these angles, whatever the
        // prefab's own angle is.
        if (wave.randomize && random) return eng::Random::Range(minimum.Value(), maximum.Value());
        return step ? current + n * increment.Value() : current;
    };
    return TurnAxes(wave, euler, angle);
}

[[gnu::hot, gnu::noinline]] void TriggeredSpawnerBase::FinishSpawnedItem(eng::Ref<eng::Transform> item,
                                                                         TriggeredWaveProgress& progress,
                                                                         TriggeredEventType kind) {
    FinishItemAsBase(item, progress, kind);
}

// Applies the settings that need a finished instance: the nudges, the layer and the tag. A mode
// that is neither Custom nor UseSpawnerSetting leaves the item's own layer or tag as it is.
void TriggeredSpawnerBase::AdjustSpawnedItem(const eng::Ref<eng::Transform>& item,
                                             TriggeredWaveSettings& wave) {
    if (wave.nudgeEnabled) {
        item->Translate(eng::Vector3::forward() * wave.nudgeForward.Value());
        item->Translate(eng::Vector3::right() * wave.nudgeRight.Value());
        item->Translate(eng::Vector3::down() * wave.nudgeDown.Value());
    }
    if (spawnLayerMode == SpawnLayerTagMode::Custom ||
        spawnLayerMode == SpawnLayerTagMode::UseSpawnerSetting) {
        const int layer =
            spawnLayerMode == SpawnLayerTagMode::Custom ? spawnCustomLayer : gameObject()->layer();
        // Only the layer can be carried on to the item's children; the tag below is set on the
        // item alone.
        if (applyLayerRecursively) {
            TransformHelpers::SetLayerRecursively(item, layer);
        } else {
            item->gameObject()->SetLayer(layer);
        }
    }
    if (spawnTagMode == SpawnLayerTagMode::Custom) {
        item->gameObject()->SetTag(spawnCustomTag);
    } else if (spawnTagMode == SpawnLayerTagMode::UseSpawnerSetting) {
        item->gameObject()->SetTag(gameObject()->tag());
    }
}

// Both filters must pass when both are on. A filter that is on with an empty list lets nothing
// through, and one that is off is not looked at.
bool TriggeredSpawnerBase::PassesPhysicsFilter(const TriggeredWaveSettings& wave,
                                               eng::Ref<eng::GameObject> other) {
    // Without an object there is no layer or tag to compare, so it passes only when neither filter
    // is on.
    if (!other) return !wave.useLayerFilter && !wave.useTagFilter;
    if (wave.useLayerFilter && std::find(wave.layerFilter.begin(), wave.layerFilter.end(), other->layer()) ==
                                   wave.layerFilter.end()) {
        return false;
    }
    if (wave.useTagFilter && std::none_of(wave.tagFilter.begin(), wave.tagFilter.end(),
                                          [&](const std::string& tag) { return other->CompareTag(tag); })) {
        return false;
    }
    return true;
}

// A disabled wave does not count as using its pool, even when it names one.
bool TriggeredSpawnerBase::WaveUsesPool(const TriggeredWaveSettings& wave, std::string_view poolName) {
    return wave.isEnabled && wave.spawnSource == WaveSpawnSource::FromPrefabPool &&
           wave.prefabPoolName == poolName;
}

// ---- Validation ----

void TriggeredSpawnerBase::LogWaveErrors(TriggeredWaveSettings& wave, TriggeredEventType kind) {
    CheckWaveNumbers(wave, kind);
}

// Runs for each event that passes the gate. A new number in the wave's settings needs its own line
// here, or a world variable it names wrongly will go unreported.
[[gnu::always_inline]] inline void TriggeredSpawnerBase::CheckWaveNumbers(TriggeredWaveSettings& wave,
                                                                          TriggeredEventType kind) {
    if (!wave.isEnabled) return;
    // A literal always reads: only numbers that read a world variable can be reported, and the
    // reporting stays out of line, so a start with literal numbers runs a short string of tests.
    const auto check = [&](auto& number, std::string_view label) __attribute__((always_inline)) {
        if (number.variableSource != VariableSource::Literal) [[unlikely]]
            ReportNumber(number, label, kind);
    };
    check(wave.minimumQuantity, "Min To Spawn");
    check(wave.maximumQuantity, "Max To Spawn");
    check(wave.repetitions, "Repetitions");
    check(wave.repeatQuantityChange, "Repeat Item Change");
    check(wave.repeatQuantityMinimum, "Repeat Item Minimum");
    check(wave.repeatQuantityMaximum, "Repeat Item Maximum");
    check(wave.repeatDurationChange, "Repeat Duration Change");
    check(wave.repeatDurationMinimum, "Repeat Duration Minimum");
    check(wave.repeatDurationMaximum, "Repeat Duration Maximum");
    check(wave.retriggerMinFrames, "Retrigger Minimum Frames");
    // The custom position is read only in the CustomValue mode, so a leftover variable name under
    // another mode raises no report.
    if (wave.positionModeX == WavePositionMode::CustomValue) check(wave.customPositionX, "Custom X");
    if (wave.positionModeY == WavePositionMode::CustomValue) check(wave.customPositionY, "Custom Y");
    if (wave.positionModeZ == WavePositionMode::CustomValue) check(wave.customPositionZ, "Custom Z");
    check(wave.startDelay, "Start Delay");
    check(wave.spawnDuration, "Spawn Duration");
    check(wave.repeatPause, "Repeat Pause");
    check(wave.randomDistanceX, "Random Distance X");
    check(wave.randomDistanceY, "Random Distance Y");
    check(wave.randomDistanceZ, "Random Distance Z");
    check(wave.randomRotationMinX, "Random Rotation X Minimum");
    check(wave.randomRotationMaxX, "Random Rotation X Maximum");
    check(wave.randomRotationMinY, "Random Rotation Y Minimum");
    check(wave.randomRotationMaxY, "Random Rotation Y Maximum");
    check(wave.randomRotationMinZ, "Random Rotation Z Minimum");
    check(wave.randomRotationMaxZ, "Random Rotation Z Maximum");
    check(wave.positionIncrementX, "Position Increment X");
    check(wave.positionIncrementY, "Position Increment Y");
    check(wave.positionIncrementZ, "Position Increment Z");
    check(wave.rotationIncrementX, "Rotation Increment X");
    check(wave.rotationIncrementY, "Rotation Increment Y");
    check(wave.rotationIncrementZ, "Rotation Increment Z");
    check(wave.nudgeForward, "Nudge Forward");
    check(wave.nudgeRight, "Nudge Right");
    check(wave.nudgeDown, "Nudge Down");
    check(wave.retriggerMinSeconds, "Retrigger Minimum Seconds");
    // The lists of conditions and modifiers are walked only when the wave uses them, which keeps
    // the common start free of these loops.
    if (wave.repeatMode == WaveRepeatMode::UntilVariablesAtLeast ||
        wave.repeatMode == WaveRepeatMode::UntilVariablesAtMost || wave.useStartActions) [[unlikely]] {
        LogModifierErrors(wave, kind);
    }
}

template <class Number>
void TriggeredSpawnerBase::ReportNumber(Number& number, std::string_view label, TriggeredEventType kind) {
    number.LogIfInvalid(CachedTransform().Get(), label, std::nullopt, std::nullopt, ToString(kind));
}

void TriggeredSpawnerBase::LogModifierErrors(TriggeredWaveSettings& wave, TriggeredEventType kind) {
    // The kind's name, made only when a message needs it.
    std::string triggerText;
    // One error or several, the text is made at most once per call, as the later messages find it
    // already filled.
    const auto trigger = [&]() -> const std::string& {
        if (triggerText.empty()) triggerText = ToString(kind);
        return triggerText;
    };
    // The amount of the entry's kind, when it reads a world variable, must name an existing one.
    const auto checkAmount = [&](const WorldVariableModifier& entry, std::string_view what) {
        const VariableNumber* amount = nullptr;
        if (entry.kind == WorldVariableKind::Float) {
            amount = &entry.floatAmount;
        } else if (entry.kind == WorldVariableKind::Integer) {
            amount = &entry.intAmount;
        } else {
            LevelSettings::LogThrottled(eng::Format("{0}: the {1} wave's {2} has unknown variable kind {3}.",
                                                    SpawnerLabel(), trigger(), what,
                                                    static_cast<int>(entry.kind)));
            // With an unknown kind there is no telling which of the two amounts applies, so
            // neither is checked.
            return;
        }
        if (amount->variableSource != VariableSource::FromWorldVariable) return;
        if (WorldVariableTracker::IsIgnoredVariableName(amount->worldVariableName)) {
            LevelSettings::LogThrottled(eng::Format("{0}: the {1} wave's {2} reads no world variable.",
                                                    SpawnerLabel(), trigger(), what));
        } else if (!WorldVariableTracker::HasWorldVariable(amount->worldVariableName)) {
            LevelSettings::LogThrottled(
                eng::Format("{0}: the {1} wave's {2} reads world variable '{3}', which does not exist.",
                            SpawnerLabel(), trigger(), what, amount->worldVariableName));
        }
    };
    if (wave.repeatMode == WaveRepeatMode::UntilVariablesAtLeast ||
        wave.repeatMode == WaveRepeatMode::UntilVariablesAtMost) {
        for (const WorldVariableModifier& entry : wave.repeatConditions.modifiers)
            checkAmount(entry, "repeat condition");
    }
    if (wave.useStartActions) {
        for (const WorldVariableModifier& modifier : wave.startModifiers.modifiers) {
            // The name of the variable to change is checked first; the amount is looked at only
            // when that variable exists, so one entry gives one message at a time.
            if (WorldVariableTracker::IsIgnoredVariableName(modifier.variableName)) {
                LevelSettings::LogThrottled(
                    eng::Format("{0}: a start modifier of the {1} wave names no world variable.",
                                SpawnerLabel(), trigger()));
            } else if (!WorldVariableTracker::HasWorldVariable(modifier.variableName)) {
                LevelSettings::LogThrottled(eng::Format(
                    "{0}: a start modifier of the {1} wave names world variable '{2}', which does not exist.",
                    SpawnerLabel(), trigger(), modifier.variableName));
            } else {
                // The formatted text is a temporary that lives until the call returns, so
                // checkAmount may use the view but not keep it.
                checkAmount(modifier, eng::Format("start modifier of '{0}'", modifier.variableName));
            }
        }
    }
}

// ---- Custom-event receiver ----

void TriggeredSpawnerBase::ValidateEventNames() {
    for (TriggeredWaveSettings& wave : CustomEventWaves()) ReportMissingCustomEvent(wave);
}

void TriggeredSpawnerBase::ReportMissingCustomEvent(TriggeredWaveSettings& wave) {
    if (!logMissingCustomEvents || !wave.listenToCustomEvent) return;
    // An empty name and the "no event" text both mean that no event was chosen, which is not
    // reported as a missing one.
    if (wave.customEventName.empty() || wave.customEventName == texts::kNoEventName) return;
    if (LevelSettings::HasCustomEvent(wave.customEventName)) return;
    LevelSettings::LogThrottled(
        eng::Format("{0}: a wave listens to custom event '{1}', which is not defined.", SpawnerLabel(),
                    wave.customEventName));
}

// Offers one fired event to the waves in list order; several waves may listen to the same name,
// and each match gets its own facing angles and its own start.
void TriggeredSpawnerBase::ReceiveEvent(std::string_view eventName, const eng::Vector3& origin) {
    std::vector<TriggeredWaveSettings>& waves = CustomEventWaves();
    // By index with the bound re-read: a listener may change the list while this runs.
    for (std::size_t i = 0; i < waves.size(); ++i) {
        TriggeredWaveSettings& wave = waves[i];
        if (!wave.listenToCustomEvent || wave.customEventName.empty() || wave.customEventName != eventName)
            continue;
        if (TriggeredSpawnerListener* heard = Listener()) heard->CustomEventReceived(eventName, origin);
        const eng::Ref<eng::Transform> self = CachedTransform();
        const eng::Quaternion kept = self->rotation();
        const eng::Vector3 own = self->position();
        // An ignored axis takes the spawner's own coordinate, so the direction has no part along
        // it. Ignoring y, for example, keeps the facing level even if the event came from above.
        const eng::Vector3 target(wave.ignoreOriginX ? own.x : origin.x,
                                  wave.ignoreOriginY ? own.y : origin.y,
                                  wave.ignoreOriginZ ? own.z : origin.z);
        // The spawner itself is turned to face the target, the resulting angles are read, and the
        // old rotation is put back unless the wave wants to keep facing the origin. `kept` must
        // therefore be read before this line.
        self->LookAt(target, eng::Vector3::up());
        wave.eventOriginEuler = self->eulerAngles();
        if (!wave.keepFacingEventOrigin) self->SetRotation(kept);
        // Starts the wave only after eventOriginEuler is set, as the items of a FaceEventOrigin
        // wave read it.
        StartCustomEventWave(wave);
    }
}

void TriggeredSpawnerBase::StartCustomEventWave(TriggeredWaveSettings& wave) {
    // Passing false for `own` lets a FromParentOnly spawner accept custom events. Unlike RunEntry,
    // this takes no first spawn step, so the items wait for a later SpawnStep.
    if (CanStartWave(wave, TriggeredEventType::CustomEvent, false)) {
        StartWave(wave, TriggeredEventType::CustomEvent, 0, 0);
    }
}

bool TriggeredSpawnerBase::ListensToEvent(std::string_view eventName) {
    const std::vector<TriggeredWaveSettings>& waves = CustomEventWaves();
    // The test must match the one in ReceiveEvent. A disabled wave still counts as listening here;
    // the gate refuses it when the event arrives.
    return std::any_of(waves.begin(), waves.end(), [&](const TriggeredWaveSettings& wave) {
        return wave.listenToCustomEvent && !wave.customEventName.empty() && wave.customEventName == eventName;
    });
}

void TriggeredSpawnerBase::RegisterReceiver() {
    if (CustomEventWaves().empty()) return;
    LevelSettings::RegisterEventReceiver(this, CachedTransform());
}

void TriggeredSpawnerBase::UnregisterReceiver() {
    if (CustomEventWaves().empty()) return;
    LevelSettings::UnregisterEventReceiver(this);
}

// ---- Editing preview ----

eng::Vector3 TriggeredSpawnerBase::PreviewPosition(TriggeredWaveSettings& wave, int itemNumber,
                                                   const eng::Vector3& spawnerPosition) {
    // Built from the same parts as a running item's position. A wave with random distances is
    // drawn anew for each preview, so the copies show its spread and not the later positions.
    return BasePosition(wave, spawnerPosition) + ItemOffset(wave, itemNumber, false);
}

eng::Quaternion TriggeredSpawnerBase::PreviewRotation(TriggeredWaveSettings& wave, int itemNumber) {
    eng::Vector3 euler = eng::Vector3::zero();
    if (wave.rotationMode == TriggeredRotationMode::CustomEuler) {
        euler = wave.customRotationEuler;
    } else if (wave.rotationMode == TriggeredRotationMode::SpawnerRotation) {
        euler = CachedTransform()->eulerAngles();
    }
    const float n = static_cast<float>(itemNumber);
    const bool step = itemNumber >= 1 && wave.incremental;
    // Without a run there is no centering offset: each stepped axis takes half the count back.
    const float centre =
        wave.keepRotationCentered ? -0.5f * static_cast<float>(wave.minimumQuantity.Value()) : 0.0f;
    const auto angle = [&](float current, bool random, VariableFloat& minimum, VariableFloat& maximum,
                           VariableFloat& increment) {
        // As in TurnedRotation, a random angle replaces the base and the increment.
        if (wave.randomize && random) return eng::Random::Range(minimum.Value(), maximum.Value());
        if (!step) return current;
        const float by = increment.Value();
        return current + n * by + centre * by;
    };
    return TurnAxes(wave, euler, angle);
}

// Repeats the nudges of AdjustSpawnedItem, so a change to them there belongs here too. Layer and
// tag are left out.
void TriggeredSpawnerBase::ApplyPreviewSettings(eng::Ref<eng::Transform> copy, TriggeredWaveSettings& wave) {
    if (!wave.nudgeEnabled) return;
    copy->Translate(eng::Vector3::forward() * wave.nudgeForward.Value());
    copy->Translate(eng::Vector3::right() * wave.nudgeRight.Value());
    copy->Translate(eng::Vector3::down() * wave.nudgeDown.Value());
}

void TriggeredSpawnerBase::PreviewWave(TriggeredWaveSettings& wave) {
    if (eng::Application::isPlaying()) return;
    const eng::Ref<eng::Transform> self = CachedTransform();
    // At most 100 copies are made, however large the quantity; a count of 0 or less makes none.
    const int count = std::min(SpawnUtility::ClampPercent(wave.minimumQuantity), 100);
    for (int i = 0; i < count; ++i) {
        const eng::Vector3 position = PreviewPosition(wave, i, self->position());
        const eng::Quaternion rotation = PreviewRotation(wave, i);
        eng::Ref<eng::Transform> copy;
        if (wave.spawnSource != WaveSpawnSource::SpecificPrefab || !wave.prefab) {
            // The engine makes no primitive meshes: a sphere collider stands for the item.
            const eng::Ref<eng::GameObject> sphere = eng::GameObject::Create("Sphere");
            sphere->AddComponent<eng::SphereCollider>()->SetRadius(0.5f);
            copy = sphere->transform();
            copy->SetPositionAndRotation(position, rotation);
        } else {
            copy = eng::Instantiate(wave.prefab, position, rotation);
        }
        if (!copy) continue;
        copy->SetParent(self, true);
        copy->gameObject()->AddComponent<SpawnerPreviewMarker>();
        // Applied last, so the nudge starts from the copy's computed position and rotation.
        ApplyPreviewSettings(copy, wave);
    }
}

}  // namespace waves
