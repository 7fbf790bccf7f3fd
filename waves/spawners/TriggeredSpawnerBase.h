#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/runtime/Delegate.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "waves/core/Enumerations.h"
#include "waves/core/FrameworkTexts.h"
#include "waves/core/ILevelEventReceiver.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/WorldVariableModifier.h"
#include "waves/spawners/SpawnerEnumerations.h"
#include "waves/spawners/TriggeredSpawnerListener.h"
#include "waves/spawners/TriggeredWaveProgress.h"
#include "waves/spawners/TriggeredWaveSettings.h"

namespace waves {

/// Which family of pointer events a triggered spawner answers: the collider's legacy mouse messages,
/// or (any other value) the interface event system's buttons, sliders and relays.
enum class InterfaceEventMode : std::int32_t { Legacy = 0, EventSystem = 1 };

/// Which events may start a triggered spawner's waves.
enum class EventSourceMode : std::int32_t {
    /// Only events its parent spawner passes on, the code-triggered kinds and custom events.
    FromParentOnly = 0,
    OwnEvents = 1,
    NoEvents = 2,
};

/// The run engine both triggered-spawner generations share: the spawner-wide settings, the halt
/// tests and the start gate, the start of a run (count, duration, start actions), the per-frame
/// spawn step with placement and finishing of each item, repeats, self-despawn and the custom-event
/// receiver side; the run records (a slot per event kind and the custom-event runs), the button and
/// slider listeners and the passing on to child spawners.
///
/// A generation keeps its waves in its own layout, says which kinds have a slot and supplies both
/// through the hooks below; where the generations differ (repeat delay and gate, batch cap, item
/// tracking) the difference is a virtual operation. Each generation declares its own execution order.
class TriggeredSpawnerBase : public eng::MonoBehaviour, public ILevelEventReceiver {
    ENG_COMPONENT(TriggeredSpawnerBase, eng::MonoBehaviour)
protected:
    // What an idle frame reads comes first, beside the component's own state, so it touches one
    // cache line of a spawner whose wave records fill many.
    /// Filled single-kind run slots, and running custom-event records, of the generation's layout.
    int _runningSlots = 0;
    int _customRuns = 0;

public:
    using Progress = TriggeredWaveProgress;
    using RunPtr = std::shared_ptr<TriggeredWaveProgress>;

    InterfaceEventMode interfaceEventMode = InterfaceEventMode::EventSystem;
    /// At start, report custom-event waves whose event is not defined.
    bool logMissingCustomEvents = true;
    SpawnerActiveMode activeMode = SpawnerActiveMode::Always;
    WorldVariableRangeCollection activeConditions;
    /// 1: nothing starts or steps once the game has ended; 0: keep running.
    int gameOverBehavior = 1;
    /// 1: no wave spawns or repeats while spawners are switched off (events still start waves).
    int spawnersDisabledBehavior = 1;
    EventSourceMode eventSourceMode = EventSourceMode::OwnEvents;
    /// Pass every handled event and every wave end on to the child spawners.
    bool propagateToChildren = true;
    /// Spawned items get no parent instead of the pool manager's transform.
    bool spawnOutsidePool = false;
    SpawnLayerTagMode spawnLayerMode = SpawnLayerTagMode::KeepPrefabSetting;
    SpawnLayerTagMode spawnTagMode = SpawnLayerTagMode::KeepPrefabSetting;
    int spawnCustomLayer = 0;
    std::string spawnCustomTag = texts::kDefaultTag;
    bool applyLayerRecursively = false;
    eng::Ref<TriggeredSpawnerListener> listener;
    ENG_FIELDS(interfaceEventMode, logMissingCustomEvents, activeMode, activeConditions, gameOverBehavior,
               spawnersDisabledBehavior, eventSourceMode, propagateToChildren, spawnOutsidePool,
               spawnLayerMode, spawnTagMode, spawnCustomLayer, spawnCustomTag, applyLayerRecursively,
               listener);

    // ---- Spawner-wide tests ----

    bool StoppedByGameOver() const;
    bool StoppedBySpawnersDisabled() const;
    /// By activeMode; range modes test every range of activeConditions (none: inactive).
    bool IsActiveNow();

    bool UsesEventSystem() const { return interfaceEventMode != InterfaceEventMode::Legacy; }
    bool UsesLegacyMessages() const { return interfaceEventMode == InterfaceEventMode::Legacy; }
    bool IsVisible() const { return _isVisible; }
    /// Whether a slot holds a run or a custom-event run listens; the idle test reads the counters only.
    bool AnyWaveRunning() const {
        if (_runningSlots > 0) return true;
        if (_customRuns == 0) return false;
        return std::any_of(_customEventProgress.begin(), _customEventProgress.end(),
                           [](const RunPtr& r) { return r->settings->listenToCustomEvent; });
    }

    // ---- Runs ----

    /// The start gate: game over, the wave's switch, activity, the event source and the retrigger
    /// limit; then the wave's settings are validated.
    bool CanStartWave(TriggeredWaveSettings& wave, TriggeredEventType kind, bool own);
    /// Makes a new run of the wave and puts it in the kind's place (PlaceRun); no gate.
    bool StartWave(TriggeredWaveSettings& wave, TriggeredEventType kind, int repeatCount, int increaseSteps);
    /// One frame of a run: a repeat when it is finished, else the items that are due. The run is
    /// held for the whole step, so a listener that ends or replaces it meanwhile frees nothing in use.
    void SpawnStep(RunPtr progress, TriggeredEventType kind);
    /// The repeat modes' test of whether a finished run goes on.
    bool RepeatConditionsHold(TriggeredWaveProgress& progress);
    /// Despawns the spawner when the wave asks for it after each step.
    void AfterSpawnStep(TriggeredWaveProgress& progress);
    /// Reads every variable-backed number of an enabled wave once, reporting unusable ones, and
    /// checks the variables its repeat conditions and start modifiers name.
    void LogWaveErrors(TriggeredWaveSettings& wave, TriggeredEventType kind);
    /// The wave's layer and tag filters for a collision or trigger with `other`.
    static bool PassesPhysicsFilter(const TriggeredWaveSettings& wave, eng::Ref<eng::GameObject> other);
    /// Whether an enabled wave draws from the prefab pool of that name.
    static bool WaveUsesPool(const TriggeredWaveSettings& wave, std::string_view poolName);

    eng::Ref<eng::Transform> CachedTransform() {
        if (!_cachedTransform) [[unlikely]]
            _cachedTransform = transform();
        return _cachedTransform;
    }
    /// The spawner's transform for use within one call, its handle read once.
    eng::Transform& OwnTransform() {
        if (eng::Transform* self = _cachedTransform.Get()) [[likely]]
            return *self;
        return *CachedTransform();
    }
    /// The spawner's game object, looked up once (every spawned item records it).
    eng::Ref<eng::GameObject> CachedObject();

    /// Editing only (not while playing): places preview copies of the wave's minimum count under the
    /// spawner, each marked so that the next Awake removes it. Unlike play, the wave offset is not
    /// turned with the spawner, prefab and face-origin rotations preview as (0, 0, 0), and the centering
    /// is half the minimum count, from the second item on.
    void PreviewWave(TriggeredWaveSettings& wave);
    eng::Vector3 PreviewPosition(TriggeredWaveSettings& wave, int itemNumber,
                                 const eng::Vector3& spawnerPosition);
    eng::Quaternion PreviewRotation(TriggeredWaveSettings& wave, int itemNumber);
    static void ApplyPreviewSettings(eng::Ref<eng::Transform> copy, TriggeredWaveSettings& wave);

    /// The base position of a wave's item: per axis the spawner's coordinate, a custom value or
    /// another object's coordinate.
    static eng::Vector3 BasePosition(TriggeredWaveSettings& wave, const eng::Vector3& spawnerPosition);
    /// The next wave offset (scaled by the matching component of the spawner's own axes when
    /// `alongAxes`), plus the random offset and the item number's increments.
    eng::Vector3 ItemOffset(TriggeredWaveSettings& wave, int itemNumber, bool alongAxes);

    // ---- Items (overridable) ----

    virtual eng::Ref<eng::Transform> CreateWaveItem(eng::Ref<eng::Transform> prefab,
                                                    const eng::Vector3& position,
                                                    const eng::Quaternion& rotation);
    virtual void DespawnSelf();
    virtual eng::Ref<eng::Transform> ChooseWavePrefab(TriggeredWaveProgress& progress);
    [[gnu::hot]] virtual bool IsSpawnAllowedNow() { return true; }
    virtual eng::Vector3 ComputeSpawnPosition(const eng::Vector3& spawnerPosition, int itemNumber,
                                              TriggeredWaveProgress& progress);
    virtual eng::Quaternion ComputeSpawnRotation(eng::Ref<eng::Transform> prefab, int itemNumber,
                                                 TriggeredWaveProgress& progress);
    /// Nudge, layer and tag, then the listener's ItemSpawned.
    virtual void FinishSpawnedItem(eng::Ref<eng::Transform> item, TriggeredWaveProgress& progress,
                                   TriggeredEventType kind);
    /// The base's FinishSpawnedItem, inline for a generation that extends it.
    void FinishItemAsBase(const eng::Ref<eng::Transform>& item, TriggeredWaveProgress& progress,
                          TriggeredEventType kind) {
        if (progress.settings->nudgeEnabled || spawnLayerMode != SpawnLayerTagMode::KeepPrefabSetting ||
            spawnTagMode != SpawnLayerTagMode::KeepPrefabSetting) [[unlikely]] {
            AdjustSpawnedItem(item, *progress.settings);
        }
        if (TriggeredSpawnerListener* heard = Listener()) heard->ItemSpawned(kind, item);
    }

    // ---- Ending (the generation's layout) ----

    /// Ends the running wave of the kind (for CustomEvent, the first run listening to the name).
    virtual void EndWave(TriggeredEventType kind, std::string_view customEventName) = 0;

    // ---- Custom-event receiver ----

    void ValidateEventNames() override;
    /// Per listening custom-event wave: the listener hears it, the spawner turns toward the origin
    /// (restored unless the wave keeps facing it), and the wave may start (StartCustomEventWave).
    void ReceiveEvent(std::string_view eventName, const eng::Vector3& origin) override;
    bool ListensToEvent(std::string_view eventName) override;
    /// Registers only when the spawner has custom-event waves.
    void RegisterReceiver() override;
    void UnregisterReceiver() override;
    void ReportMissingCustomEvent(TriggeredWaveSettings& wave);

    /// Ends the kind's wave when `settings` exists, is enabled and stops on the opposite event.
    void StopWaveIfOpposite(const TriggeredWaveSettings* settings, TriggeredEventType kind) {
        if (settings != nullptr && settings->isEnabled && settings->stopOnOppositeEvent) EndWave(kind, {});
    }

    /// The listener while it is set and alive, else null.
    TriggeredSpawnerListener* Listener() const { return listener.Get(); }

protected:
    /// The generation's custom-event waves.
    virtual std::vector<TriggeredWaveSettings>& CustomEventWaves() = 0;
    /// Puts a new run in the kind's place, replacing a running one; false for a kind without one.
    virtual bool PlaceRun(TriggeredEventType kind, RunPtr run) = 0;
    /// The record a start of the kind fills: a new one here.
    virtual RunPtr NewRunRecord(TriggeredEventType kind);
    /// The kind's current record, emptied and with room for `count` items, when the start may fill it
    /// again where it stands (no new record, no placing); null otherwise, as here.
    virtual TriggeredWaveProgress* ReuseRunRecord(TriggeredEventType /*kind*/, int /*count*/) {
        return nullptr;
    }
    /// A custom event reached the wave, after the spawner turned: gate and start.
    virtual void StartCustomEventWave(TriggeredWaveSettings& wave);
    /// The delay before a run's first item (every run's in the first generation).
    virtual float RunStartDelay(TriggeredWaveProgress& progress);
    /// Whether a finished run starts its next repeat now.
    virtual bool RepeatDue(TriggeredWaveProgress& progress);
    /// The items one step may release, already capped at what the run still owes.
    [[gnu::hot]] virtual int CapBatch(TriggeredWaveProgress& /*progress*/, int batch) { return batch; }
    /// Marks a run whose count is reached: finished, the wave's disable-after-first-run, the
    /// listener's notice and the repeat counters.
    virtual void FinishRun(TriggeredWaveProgress& progress, TriggeredEventType kind);
    /// The base's FinishRun, inline for a generation that extends it.
    void FinishRunAsBase(TriggeredWaveProgress& progress, TriggeredEventType kind) {
        TriggeredWaveSettings& wave = *progress.settings;
        if (LevelSettings::VerboseLogging()) [[unlikely]]
            LogRunFinished(kind);
        progress.finished = true;
        if (wave.disableAfterFirstRun) wave.isEnabled = false;
        if (TriggeredSpawnerListener* heard = Listener()) heard->WaveFinishedSpawning(kind, wave);
        if (wave.repeatEnabled) [[unlikely]]
            CountRepeat(progress);
    }

    /// Whether this object is of exactly the generation's own class, which keeps the base's item
    /// operations (prefab choice, placement, creation, the batch cap and the spawn permission): the
    /// spawn step then calls them directly. Any subclass (it has its own type record) answers false.
    virtual bool KeepsBaseItemOperations() const { return false; }

    /// "Triggered spawner 'name'": how messages name the spawner.
    std::string SpawnerLabel() const;

    // ---- Run records ----
    // A slot per event kind, indexed by kind; which kinds have one is the generation's HasSlot (the
    // first generation's slots end at kind 38, the second's at 42).

    static constexpr int kMaxSlotCount = 43;
    const RunPtr& Slot(TriggeredEventType kind) const { return _slots[static_cast<std::size_t>(kind)]; }
    /// Puts the run (or null) in the kind's slot, which the generation has checked exists.
    void SetSlot(TriggeredEventType kind, RunPtr run) {
        RunPtr& slot = _slots[static_cast<std::size_t>(kind)];
        _runningSlots += (run != nullptr ? 1 : 0) - (slot != nullptr ? 1 : 0);
        slot = std::move(run);
    }
    /// Empties the slots of the kinds.
    template <std::size_t N>
    void ClearSlots(const std::array<TriggeredEventType, N>& kinds) {
        for (const TriggeredEventType kind : kinds) SetSlot(kind, nullptr);
    }
    /// PlaceRun of a custom-event run: it replaces the run of the same event name, listening or not,
    /// and goes last.
    void PlaceCustomRun(RunPtr run);
    /// The first listening custom-event run of that event name; null when none.
    const RunPtr* FindCustomRun(std::string_view customEventName) const;
    /// Removes the first listening custom-event run of that event name, if any.
    void EndCustomRun(std::string_view customEventName);
    /// A frame of the generation's Update: unless idle or halted, a spawn step of every held slot in
    /// the order of `kinds`, then of every listening custom-event run.
    template <std::size_t N>
    [[gnu::always_inline]] void StepRuns(const std::array<TriggeredEventType, N>& kinds) {
        // The idle test first: it reads only the two counters at the start of the component.
        if (!AnyWaveRunning() || StoppedByGameOver() || StoppedBySpawnersDisabled() || !IsActiveNow()) return;
        for (const TriggeredEventType kind : kinds) {
            const RunPtr& slot = Slot(kind);
            if (slot != nullptr) SpawnStep(slot, kind);
        }
        // By index with the bound re-read: a step may add or remove records.
        for (std::size_t i = 0; i < _customEventProgress.size(); ++i) {
            const RunPtr run = _customEventProgress[i];
            if (run->settings->listenToCustomEvent) SpawnStep(run, TriggeredEventType::CustomEvent);
        }
    }

    // ---- Entry steps (HandleEvent of both generations) ----

    /// The interface kinds, ButtonClicked to Cancel.
    static constexpr bool IsInterfaceKind(TriggeredEventType kind) {
        return kind >= TriggeredEventType::ButtonClicked && kind <= TriggeredEventType::Cancel;
    }
    /// The pre-step: the receiver's registration, visibility, the end of the paired trigger kind's
    /// wave; false when the interface mode refuses the kind. `waveOf(kind)` is the wave the generation
    /// runs for a kind (null: none).
    template <class WaveOf>
    [[gnu::always_inline]] bool RunPreStep(TriggeredEventType kind, const WaveOf& waveOf) {
        using Kind = TriggeredEventType;
        switch (kind) {
            case Kind::Enabled:
                RegisterReceiver();
                break;
            case Kind::Disabled:
                UnregisterReceiver();
                break;
            case Kind::Visible:
                _isVisible = true;
                break;
            case Kind::Invisible:
                StopWaveIfOpposite(waveOf(Kind::Visible), Kind::Visible);
                _isVisible = false;
                break;
            case Kind::MouseOver:
            case Kind::MouseClick:
                if (!UsesLegacyMessages()) return false;
                break;
            case Kind::TriggerEnter:
                StopWaveIfOpposite(waveOf(Kind::TriggerExit), Kind::TriggerExit);
                break;
            case Kind::TriggerExit:
                StopWaveIfOpposite(waveOf(Kind::TriggerEnter), Kind::TriggerEnter);
                break;
            case Kind::TriggerEnter2D:
                StopWaveIfOpposite(waveOf(Kind::TriggerExit2D), Kind::TriggerExit2D);
                break;
            case Kind::TriggerExit2D:
                StopWaveIfOpposite(waveOf(Kind::TriggerEnter2D), Kind::TriggerEnter2D);
                break;
            default:
                if (IsInterfaceKind(kind) && UsesLegacyMessages()) return false;
                break;
        }
        return true;
    }
    /// Whether the entry's event counts as own at the gate: code calls never do; the button and the
    /// relays always do.
    static bool CountsAsOwn(TriggeredEventType kind, bool ownEvent) {
        if (kind == TriggeredEventType::CodeTriggered1 || kind == TriggeredEventType::CodeTriggered2)
            return false;
        if (kind == TriggeredEventType::ButtonClicked ||
            (IsInterfaceKind(kind) && kind != TriggeredEventType::SliderChanged))
            return true;
        return ownEvent;
    }
    /// An entry's steps after its pre-step (HandleEvent of both generations): the gate, the end of the
    /// opposite kind's wave, the start (the listener hears WaveStart with the wave of the kind's run)
    /// and the first spawn step. False when the gate refuses or a wake-up comes before the pools are
    /// ready (the step then waits for Update): nothing is passed on to child spawners.
    bool RunEntry(TriggeredWaveSettings& wave, TriggeredEventType kind, bool ownEvent);
    /// After the gate: a start of one of a pair of opposite kinds ends the other's wave (Spawned ends
    /// Invisible's, Despawned Visible's).
    void EndOppositeWave(TriggeredEventType kind) {
        using Kind = TriggeredEventType;
        switch (kind) {
            case Kind::Enabled:
                EndWave(Kind::Disabled, {});
                break;
            case Kind::Disabled:
                EndWave(Kind::Enabled, {});
                break;
            case Kind::Visible:
            case Kind::Spawned:
                EndWave(Kind::Invisible, {});
                break;
            case Kind::Invisible:
            case Kind::Despawned:
                EndWave(Kind::Visible, {});
                break;
            default:
                break;
        }
    }

    // ---- Life-cycle pieces ----

    /// Start's report of active conditions that name no world variable or a missing one.
    void LogActiveConditionErrors();
    /// Awake: the object's button and slider, looked up once.
    void CacheControls();
    /// OnEnable: the slider raises SliderChanged as own, the button ButtonClicked as passed on.
    /// The listeners go again at disable (StopListeningToControls), so repeated enables never stack them.
    template <class Generation>
    void ListenToControls(Generation& spawner) {
        const eng::Ref<Generation> self(&spawner);
        if (_cachedSlider) {
            _sliderToken = _cachedSlider->onValueChanged.AddListener([self](float) {
                if (Generation* target = self.Get()) target->HandleSliderChanged(true);
            });
        }
        if (_cachedButton) {
            _buttonToken = _cachedButton->onClick.AddListener([self]() {
                if (Generation* target = self.Get()) target->HandleButtonClicked(false);
            });
        }
    }
    void StopListeningToControls();
    /// The listener's notices of OnSpawned and OnDespawned, and of an event a parent passed on
    /// (unless `quiet`).
    void HearSpawned();
    void HearDespawned();
    void HearPropagatedEvent(TriggeredEventType kind, const eng::Ref<eng::Transform>& origin, bool quiet);

    // ---- Child spawners (of the generation's own class) ----

    /// The direct children's spawners of that class, in child order, that take events only from
    /// their parent.
    template <class Generation>
    static std::vector<eng::Ref<Generation>> CollectChildSpawners(eng::Ref<eng::Transform> parent) {
        std::vector<eng::Ref<Generation>> children;
        if (!parent) return children;
        for (int i = 0; i < parent->childCount(); ++i) {
            const eng::Ref<Generation> child = parent->GetChild(i)->gameObject()->GetComponent<Generation>();
            if (child && child->eventSourceMode == EventSourceMode::FromParentOnly) children.push_back(child);
        }
        return children;
    }
    /// Passes the event on to the children (when propagating), after the listener hears it.
    template <class Generation>
    void PassEventOn(const std::vector<eng::Ref<Generation>>& childSpawners, TriggeredEventType kind) {
        if (!propagateToChildren || childSpawners.empty()) return;
        const eng::Ref<eng::Transform> self = CachedTransform();
        if (TriggeredSpawnerListener* heard = Listener()) {
            heard->PropagatingEventToChildren(kind, self, static_cast<int>(childSpawners.size()));
        }
        // A copy: a child's entry may reset this spawner's list.
        const std::vector<eng::Ref<Generation>> children = childSpawners;
        for (const eng::Ref<Generation>& child : children) {
            if (Generation* spawner = child.Get()) spawner->ReceivePropagatedEvent(kind, self, false);
        }
    }
    /// Ends the kind's wave in the children (when propagating), after the listener hears it.
    template <class Generation>
    void PassWaveEndOn(const std::vector<eng::Ref<Generation>>& childSpawners, TriggeredEventType kind,
                       std::string_view customEventName) {
        if (!propagateToChildren || childSpawners.empty()) return;
        if (TriggeredSpawnerListener* heard = Listener()) {
            heard->PropagatingWaveEndToChildren(kind, customEventName, CachedTransform(),
                                                static_cast<int>(childSpawners.size()));
        }
        const std::vector<eng::Ref<Generation>> children = childSpawners;
        for (const eng::Ref<Generation>& child : children) {
            if (Generation* spawner = child.Get()) spawner->EndWave(kind, customEventName);
        }
    }

    std::array<RunPtr, kMaxSlotCount> _slots{};
    /// The custom-event runs, in start order.
    std::vector<RunPtr> _customEventProgress;
    bool _isVisible = false;

private:
    // LogWaveErrors' reports, out of line: the common start tests only that its numbers are literals.
    template <class Number>
    [[gnu::cold, gnu::noinline]] void ReportNumber(Number& number, std::string_view label,
                                                   TriggeredEventType kind);
    /// CanStartWave's retrigger limit of a wave in seconds or frames: whether it holds the start back.
    [[gnu::noinline]] bool HeldBackByRetriggerLimit(TriggeredWaveSettings& wave, TriggeredEventType kind);
    [[gnu::noinline]] void LogModifierErrors(TriggeredWaveSettings& wave, TriggeredEventType kind);
    /// A start's modifiers and custom events, and a repeat's custom events.
    [[gnu::noinline]] void RunStartActions(TriggeredWaveSettings& wave, int repeatCount);
    // The parts of a spawn step that a plain wave's items never reach, out of line so that the step
    // of such a wave runs in a short stretch of code.
    /// A finished run: its repeat when one is due.
    [[gnu::noinline]] void RepeatStep(TriggeredWaveProgress& run, TriggeredEventType kind);
    /// The spawn step's items; with `Direct` the item operations are called as the base's.
    template <bool Direct>
    void SpawnItems(TriggeredWaveProgress& run, TriggeredEventType kind, float now, float deltaTime);
    [[gnu::cold, gnu::noinline]] void ReportFailedItem(const eng::Ref<eng::Transform>& prefab,
                                                       TriggeredEventType kind);
    /// BasePosition with a custom value or another object on some axis.
    [[gnu::noinline]] static eng::Vector3 OtherBasePosition(TriggeredWaveSettings& wave,
                                                            const eng::Vector3& spawnerPosition);
    /// ComputeSpawnRotation when the base angles are changed or not those of the prefab or spawner.
    [[gnu::noinline]] eng::Quaternion TurnedRotation(const eng::Ref<eng::Transform>& prefab, int itemNumber,
                                                     TriggeredWaveSettings& wave, bool step);
    // FinishRun's verbose message and its repeat counters.
    [[gnu::cold, gnu::noinline]] void LogRunFinished(TriggeredEventType kind);
    [[gnu::noinline]] static void CountRepeat(TriggeredWaveProgress& progress);
    /// FinishSpawnedItem's nudge, layer and tag.
    [[gnu::noinline]] void AdjustSpawnedItem(const eng::Ref<eng::Transform>& item,
                                             TriggeredWaveSettings& wave);
    // The bodies of CanStartWave, LogWaveErrors, StartWave and SpawnStep (without the hold), inline in
    // an entry's run.
    bool PassesGate(TriggeredWaveSettings& wave, TriggeredEventType kind, bool own);
    void CheckWaveNumbers(TriggeredWaveSettings& wave, TriggeredEventType kind);
    bool StartRun(TriggeredWaveSettings& wave, TriggeredEventType kind, int repeatCount, int increaseSteps,
                  float now);
    /// `clock`: the game time already read in this call, else null.
    void StepRun(TriggeredWaveProgress& run, TriggeredEventType kind, const float* clock);
    // The base's item operations, inline in the spawn step of a generation's own class (the virtual
    // ones call them too).
    eng::Ref<eng::Transform> BasePrefab(TriggeredWaveProgress& progress);
    eng::Vector3 BaseSpawnPosition(const eng::Vector3& spawnerPosition, int itemNumber,
                                   TriggeredWaveProgress& progress);
    /// `shape`: the prefab's transform when the caller has looked it up, else null.
    eng::Quaternion BaseSpawnRotation(const eng::Ref<eng::Transform>& prefab, const eng::Transform* shape,
                                      int itemNumber, TriggeredWaveProgress& progress);
    eng::Vector3 NextItemOffset(TriggeredWaveSettings& wave, int itemNumber, bool alongAxes);

    eng::Ref<eng::Transform> _cachedTransform;
    eng::Ref<eng::GameObject> _cachedObject;
    /// KeepsBaseItemOperations, asked once: -1 until then.
    std::int8_t _baseItemOperations = -1;
    eng::Ref<eng::Button> _cachedButton;
    eng::Ref<eng::Slider> _cachedSlider;
    eng::DelegateToken _buttonToken;
    eng::DelegateToken _sliderToken;
};

}  // namespace waves
