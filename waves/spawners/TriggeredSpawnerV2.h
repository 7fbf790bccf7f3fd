#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "audio/UiEventRelayAdder.h"
#include "engine/core/Declare.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics3d/Collider.h"
#include "waves/core/ExecutionOrderAttribute.h"
#include "waves/spawners/TriggeredSpawnerBase.h"

namespace eng {
class Collision;
class Collision2D;
}  // namespace eng

namespace waves {

class TriggeredSpawnedTracker;

/// One wave of the spawner with its event kind (the items of GetEliminationWaves).
struct TriggeredWaveEntry {
    TriggeredEventType eventType = TriggeredEventType::Enabled;
    TriggeredWaveSettings* settings = nullptr;
};

/// The second-generation event-triggered spawner. Every event kind has a list of waves of which only
/// the first runs (custom events: every entry listens to its own name); trigger stays start waves
/// after a stay delay; every spawned item is followed by a tracker, so a wave can complete by
/// elimination: its repeat waits for the last item, a bonus appears where that item went, completion
/// actions pay out and the level settings stop waiting for the wave.
class TriggeredSpawnerV2 : public TriggeredSpawnerBase {
    ENG_COMPONENT(TriggeredSpawnerV2, TriggeredSpawnerBase,
                  eng::ExecOrder(ExecutionOrderAttribute::kTriggeredSpawner))
public:
    using WaveList = std::vector<TriggeredWaveSettings>;

    WaveList enabledWaves;
    WaveList disabledWaves;
    WaveList visibleWaves;
    WaveList invisibleWaves;
    WaveList mouseOverWaves;
    WaveList mouseClickWaves;
    WaveList collisionWaves;
    WaveList triggerEnterWaves;
    WaveList triggerStayWaves;
    WaveList triggerExitWaves;
    WaveList spawnedWaves;
    WaveList despawnedWaves;
    WaveList codeTriggered1Waves;
    WaveList codeTriggered2Waves;
    WaveList clickWaves;
    WaveList collision2DWaves;
    WaveList triggerEnter2DWaves;
    WaveList triggerStay2DWaves;
    WaveList triggerExit2DWaves;
    WaveList customEventWaves;
    WaveList buttonClickedWaves;
    WaveList sliderChangedWaves;
    WaveList pointerDownWaves;
    WaveList pointerUpWaves;
    WaveList pointerEnterWaves;
    WaveList pointerExitWaves;
    WaveList dragWaves;
    WaveList dropWaves;
    WaveList scrollWaves;
    WaveList updateSelectedWaves;
    WaveList selectWaves;
    WaveList deselectWaves;
    WaveList moveWaves;
    WaveList initializePotentialDragWaves;
    WaveList beginDragWaves;
    WaveList endDragWaves;
    WaveList submitWaves;
    WaveList cancelWaves;
    ENG_FIELDS(enabledWaves, disabledWaves, visibleWaves, invisibleWaves, mouseOverWaves, mouseClickWaves,
               collisionWaves, triggerEnterWaves, triggerStayWaves, triggerExitWaves, spawnedWaves,
               despawnedWaves, codeTriggered1Waves, codeTriggered2Waves, clickWaves, collision2DWaves,
               triggerEnter2DWaves, triggerStay2DWaves, triggerExit2DWaves, customEventWaves,
               buttonClickedWaves, sliderChangedWaves, pointerDownWaves, pointerUpWaves, pointerEnterWaves,
               pointerExitWaves, dragWaves, dropWaves, scrollWaves, updateSelectedWaves, selectWaves,
               deselectWaves, moveWaves, initializePotentialDragWaves, beginDragWaves, endDragWaves,
               submitWaves, cancelWaves);
    ENG_MESSAGES(OnSpawned, OnDespawned, OnClick);

    /// The kinds with a single running wave, in declaration order (also the order Update steps them in).
    static const std::array<TriggeredEventType, 37>& SingleWaveKinds();
    /// The wave list of a kind; null for the kinds without one.
    WaveList* WavesOf(TriggeredEventType kind);
    /// The first entry of the kind's list, the only one that runs; null when the list is empty.
    TriggeredWaveSettings* FirstWave(TriggeredEventType kind);

    // ---- Entries ----

    /// Runs the kind's entry: its pre-step, the gate, the end of the opposite kind's wave, the start
    /// (the listener hears WaveStart), the first spawn step and the passing on to child spawners.
    /// `ownEvent` is false when the parent passed the event on. Kinds without an entry do nothing.
    void HandleEvent(TriggeredEventType kind, bool ownEvent);
    void HandleCodeTriggered1() { HandleEvent(TriggeredEventType::CodeTriggered1, false); }
    void HandleCodeTriggered2() { HandleEvent(TriggeredEventType::CodeTriggered2, false); }
    void HandleEnabled(bool ownEvent) { HandleEvent(TriggeredEventType::Enabled, ownEvent); }
    void HandleDisabled(bool ownEvent) { HandleEvent(TriggeredEventType::Disabled, ownEvent); }
    void HandleButtonClicked(bool ownEvent) { HandleEvent(TriggeredEventType::ButtonClicked, ownEvent); }
    void HandleSliderChanged(bool ownEvent) { HandleEvent(TriggeredEventType::SliderChanged, ownEvent); }

    /// A parent passes an event on: the listener hears it (unless `quiet`), then the kind's entry runs
    /// as not own.
    void ReceivePropagatedEvent(TriggeredEventType kind, eng::Ref<eng::Transform> origin, bool quiet);
    /// The direct children's second-generation spawners, in child order, that take events only from
    /// their parent (no first-generation ones).
    static std::vector<eng::Ref<TriggeredSpawnerV2>> GetChildSpawners(eng::Ref<eng::Transform> parent);
    void PropagateEvent(TriggeredEventType kind);
    void PropagateEndWave(TriggeredEventType kind, std::string_view customEventName);

    // ---- Ending and queries ----

    /// Whether the kind's wave runs (for CustomEvent: a listening run with that name).
    bool IsWaveActive(TriggeredEventType kind, std::string_view customEventName);
    /// The kind's running record (for CustomEvent: the first listening run with that name), or null.
    TriggeredWaveProgress* GetActiveProgress(TriggeredEventType kind, std::string_view customEventName);
    void EndWave(TriggeredEventType kind, std::string_view customEventName) override;

    // ---- Items and tracking ----

    /// Replaces a synchronised spawner's tracker and points the item's tracker at this run.
    void AttachTracker(eng::Ref<eng::Transform> instance, TriggeredEventType kind, const RunPtr& progress);
    /// A tracked item went back to its pool. Only a report for an item of the kind's current run
    /// counts; the run completes by elimination once, when it has spawned everything and its last
    /// item is gone.
    void SpawnedItemDespawned(eng::Ref<eng::Transform> item, TriggeredEventType kind,
                              std::string_view customEventName, const TriggeredWaveProgress* progress);
    /// The wave's completion bonus at `position`; reads nothing of the spawner's state.
    static void SpawnCompletionBonus(TriggeredWaveSettings& settings, const eng::Vector3& position);
    void ApplyCompletionActions(TriggeredWaveSettings& settings);

    // ---- Queries ----

    /// The waves of each kind, in the order the kinds were added: a kind with waves maps to its first
    /// wave alone, the custom-event kind to the whole custom-event list (the spawner's own storage).
    /// The views stay valid until a wave list changes.
    using WavesByEvent = std::vector<std::pair<TriggeredEventType, std::span<TriggeredWaveSettings>>>;

    /// Whether a first wave of any kind, or any custom-event wave, spawns from the pool on `poolTransform`.
    bool UsesPrefabPool(eng::Ref<eng::Transform> poolTransform);
    /// Rebuilds and returns the spawner's one map of waves by kind.
    const WavesByEvent& GetWavesByEvent();
    /// The enabled waves that complete by elimination, each with its kind.
    std::vector<TriggeredWaveEntry> GetEliminationWaves();

    // ---- Other operations ----

    /// The editor's reset: every wave list, the custom-event list included, emptied; nothing while playing.
    void Reset() override;

    /// Clears visibility and the single-kind runs, and collects the child spawners again.
    virtual void ResetRunState();
    /// Adds a relay of type T to the spawner's object and links it back, when `add` is true.
    template <class T>
    void AddUiEventRelay(bool add);

    const std::vector<eng::Ref<TriggeredSpawnerV2>>& ChildSpawners() const { return _childSpawners; }

    // The custom-event receiver.
    void ValidateEventNames() override;
    void ReceiveEvent(std::string_view eventName, const eng::Vector3& origin) override;
    bool ListensToEvent(std::string_view eventName) override;
    void RegisterReceiver() override;
    void UnregisterReceiver() override;

    // Message entries.
    void OnSpawned();
    void OnDespawned();
    void OnClick();

    void FinishSpawnedItem(eng::Ref<eng::Transform> item, TriggeredWaveProgress& progress,
                           TriggeredEventType kind) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;
    void OnMouseEnter() override;
    void OnMouseDown() override;
    void OnCollisionEnter(const eng::Collision& collision) override;
    void OnTriggerEnter(eng::Ref<eng::Collider> other) override;
    void OnTriggerStay(eng::Ref<eng::Collider> other) override;
    void OnTriggerExit(eng::Ref<eng::Collider> other) override;
    void OnCollisionEnter2D(const eng::Collision2D& collision) override;
    void OnTriggerEnter2D(eng::Ref<eng::Collider2D> other) override;
    void OnTriggerStay2D(eng::Ref<eng::Collider2D> other) override;
    void OnTriggerExit2D(eng::Ref<eng::Collider2D> other) override;

    std::vector<TriggeredWaveSettings>& CustomEventWaves() override { return customEventWaves; }
    bool PlaceRun(TriggeredEventType kind, RunPtr run) override;
    // Overrides none of the item operations: only a subclass may.
    bool KeepsBaseItemOperations() const override { return &TypeRecord() == &StaticType(); }
    /// The kind's current record, reset, when only its slot holds it and no item of it is left (no
    /// tracker can then report to it); else null.
    TriggeredWaveProgress* ReuseRunRecord(TriggeredEventType kind, int count) override;
    float RunStartDelay(TriggeredWaveProgress& progress) override;
    bool RepeatDue(TriggeredWaveProgress& progress) override;
    void FinishRun(TriggeredWaveProgress& progress, TriggeredEventType kind) override;

    /// The time a finished run's repeat pause counts from.
    static float RepeatReferenceTime(const TriggeredWaveProgress& progress);
    /// With completion by elimination, whether every item of the run is gone.
    static bool EliminationDone(const TriggeredWaveProgress& progress);

private:
    static constexpr int kSlotCount = 43;
    static_assert(kSlotCount <= kMaxSlotCount);

    /// The enter kinds' filter: their own first wave's when enabled, else the paired wave's when it
    /// ends on this event, else none.
    bool EnterFilterPasses(TriggeredEventType kind, TriggeredEventType exit, eng::Ref<eng::GameObject> other);
    /// The exit kinds' filter: their own, else the enter wave's, else the stay wave's (each when
    /// enabled and ending on the exit), else none.
    bool ExitFilterPasses(TriggeredEventType kind, TriggeredEventType enter, TriggeredEventType stay,
                          eng::Ref<eng::GameObject> other);
    /// A stay without an enter since the last exit has waited 0 s: whether the stay delay holds it
    /// back. Tested before HandleStay so that the stays a delay holds back, most of them, make no call.
    static bool HeldBackWithoutEnter(const WaveList& list) {
        return !list.empty() && 0.0f < list.front().stayDelay;
    }
    /// The stay kinds: the stay delay since the last enter, then their own filter.
    void HandleStay(TriggeredEventType kind, const std::optional<float>& enterTime,
                    eng::Ref<eng::Component> other);
    /// Removes a synchronised spawner's tracker from the item and answers the item's own tracker,
    /// added when it has none (null only when game code destroyed it meanwhile).
    static TriggeredSpawnedTracker* TakeOverItem(eng::GameObject& object);
    /// TakeOverItem's rare part: the synchronised spawner's tracker goes, ours is added when missing.
    [[gnu::cold, gnu::noinline]] static TriggeredSpawnedTracker* ReplaceTracker(eng::GameObject& object);
    /// A handle to this spawner, made once (a handle from a pointer asks the object table): an
    /// object's id and slot never change, so once set it is the handle `this` would give.
    eng::Ref<TriggeredSpawnerV2> SelfRef() {
        if (!_self.IsSet()) [[unlikely]]
            _self = this;
        return _self;
    }
    /// The elimination completion of a run (once).
    void CompleteRun(TriggeredWaveProgress& progress, TriggeredEventType kind);
    RunPtr ActiveRun(TriggeredEventType kind, std::string_view customEventName) const;
    /// The stored record ActiveRun answers with, without a copy; null when none runs. Valid until
    /// the kind's records change.
    const RunPtr* FindActiveRun(TriggeredEventType kind, std::string_view customEventName) const {
        if (HasSlot(kind)) {
            const RunPtr& slot = Slot(kind);
            return slot != nullptr ? &slot : nullptr;
        }
        // Kinds without a slot and without custom-event runs: null.
        return kind == TriggeredEventType::CustomEvent ? FindCustomRun(customEventName) : nullptr;
    }
    /// The kinds with a slot, one bit each: every kind below kSlotCount but the death, destruction,
    /// time-limit, custom-event and two distance kinds (13, 18, 19, 20, 39, 40).
    static constexpr std::uint64_t kSlotKinds =
        ((std::uint64_t{1} << kSlotCount) - 1) &
        ~((std::uint64_t{1} << 13) | (std::uint64_t{1} << 18) | (std::uint64_t{1} << 19) |
          (std::uint64_t{1} << 20) | (std::uint64_t{1} << 39) | (std::uint64_t{1} << 40));
    static constexpr bool HasSlot(TriggeredEventType kind) {
        const auto index = static_cast<std::uint32_t>(kind);
        return index < static_cast<std::uint32_t>(kSlotCount) && ((kSlotKinds >> index) & 1u) != 0;
    }
    void AddInterfaceRelays();

    std::optional<float> _triggerEnterTime;
    std::optional<float> _triggerEnterTime2D;
    std::vector<eng::Ref<TriggeredSpawnerV2>> _childSpawners;
    WavesByEvent _wavesByEvent;
    eng::Ref<TriggeredSpawnerV2> _self;
};

}  // namespace waves

#include "waves/spawners/TriggeredSpawnerV2Relays.h"

namespace waves {

template <class T>
void TriggeredSpawnerV2::AddUiEventRelay(bool add) {
    if (!add) return;
    audio::AddUiEventRelay<SpawnerV2UiEventRelay, T>(
        *this, [this](T& relay) { relay.spawner = eng::Ref<TriggeredSpawnerV2>(this); });
}

}  // namespace waves
