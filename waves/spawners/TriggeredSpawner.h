#pragma once

#include <array>
#include <string_view>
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
class BaseEventData;
class Collision;
class Collision2D;
}  // namespace eng

namespace waves {

/// The first-generation event-triggered spawner: one wave per event kind (and a list of waves for
/// custom events), each started when its event reaches the spawner, from its own object's messages,
/// its button and slider, interface relays, other scripts, custom events or its parent spawner.
///
/// Superseded by the second generation; kept so that existing scenes still play.
class TriggeredSpawner : public TriggeredSpawnerBase {
    ENG_COMPONENT(TriggeredSpawner, TriggeredSpawnerBase,
                  eng::ExecOrder(ExecutionOrderAttribute::kTriggeredSpawner))
public:
    TriggeredWaveSettings enabledWave;
    TriggeredWaveSettings disabledWave;
    TriggeredWaveSettings visibleWave;
    TriggeredWaveSettings invisibleWave;
    TriggeredWaveSettings mouseOverWave;
    TriggeredWaveSettings mouseClickWave;
    TriggeredWaveSettings collisionWave;
    TriggeredWaveSettings triggerEnterWave;
    TriggeredWaveSettings triggerExitWave;
    TriggeredWaveSettings spawnedWave;
    TriggeredWaveSettings despawnedWave;
    TriggeredWaveSettings codeTriggered1Wave;
    TriggeredWaveSettings codeTriggered2Wave;
    TriggeredWaveSettings clickWave;
    TriggeredWaveSettings collision2DWave;
    TriggeredWaveSettings triggerEnter2DWave;
    TriggeredWaveSettings triggerExit2DWave;
    /// Waves of the CustomEvent kind, each listening to its own event name.
    std::vector<TriggeredWaveSettings> customEventWaves;
    TriggeredWaveSettings buttonClickedWave;
    TriggeredWaveSettings sliderChangedWave;
    TriggeredWaveSettings pointerDownWave;
    TriggeredWaveSettings pointerUpWave;
    TriggeredWaveSettings pointerEnterWave;
    TriggeredWaveSettings pointerExitWave;
    TriggeredWaveSettings dragWave;
    TriggeredWaveSettings dropWave;
    TriggeredWaveSettings scrollWave;
    TriggeredWaveSettings updateSelectedWave;
    TriggeredWaveSettings selectWave;
    TriggeredWaveSettings deselectWave;
    TriggeredWaveSettings moveWave;
    TriggeredWaveSettings initializePotentialDragWave;
    TriggeredWaveSettings beginDragWave;
    TriggeredWaveSettings endDragWave;
    TriggeredWaveSettings submitWave;
    TriggeredWaveSettings cancelWave;
    ENG_FIELDS(enabledWave, disabledWave, visibleWave, invisibleWave, mouseOverWave, mouseClickWave,
               collisionWave, triggerEnterWave, triggerExitWave, spawnedWave, despawnedWave,
               codeTriggered1Wave, codeTriggered2Wave, clickWave, collision2DWave, triggerEnter2DWave,
               triggerExit2DWave, customEventWaves, buttonClickedWave, sliderChangedWave, pointerDownWave,
               pointerUpWave, pointerEnterWave, pointerExitWave, dragWave, dropWave, scrollWave,
               updateSelectedWave, selectWave, deselectWave, moveWave, initializePotentialDragWave,
               beginDragWave, endDragWave, submitWave, cancelWave);
    ENG_MESSAGES(OnSpawned, OnDespawned, OnClick);

    /// The kinds that have a wave field, in field order (also the order Update steps them in).
    static const std::array<TriggeredEventType, 35>& SingleWaveKinds();
    /// The wave field of a kind; null for CustomEvent and the kinds without one.
    TriggeredWaveSettings* WaveOf(TriggeredEventType kind);
    /// The running record of a kind's wave; null while none runs or for a kind without a slot.
    TriggeredWaveProgress* ProgressOf(TriggeredEventType kind) const;
    /// The running custom-event records, in start order.
    const std::vector<RunPtr>& CustomEventProgress() const { return _customEventProgress; }

    // ---- Entries ----

    /// Runs the kind's entry: its pre-step, the gate, the end of the opposite kind's wave, the start
    /// (the listener hears WaveStart), the first spawn step and the passing on to child spawners.
    /// `ownEvent` is false when the parent passed the event on. Kinds without an entry do nothing.
    void HandleEvent(TriggeredEventType kind, bool ownEvent);
    void HandleCodeTriggered1() { HandleEvent(TriggeredEventType::CodeTriggered1, false); }
    void HandleCodeTriggered2() { HandleEvent(TriggeredEventType::CodeTriggered2, false); }
    void HandleEnabled(bool ownEvent) { HandleEvent(TriggeredEventType::Enabled, ownEvent); }
    void HandleDisabled(bool ownEvent) { HandleEvent(TriggeredEventType::Disabled, ownEvent); }
    void HandleVisible(bool ownEvent) { HandleEvent(TriggeredEventType::Visible, ownEvent); }
    void HandleInvisible(bool ownEvent) { HandleEvent(TriggeredEventType::Invisible, ownEvent); }
    void HandleSpawned(bool ownEvent) { HandleEvent(TriggeredEventType::Spawned, ownEvent); }
    void HandleDespawned(bool ownEvent) { HandleEvent(TriggeredEventType::Despawned, ownEvent); }
    void HandleButtonClicked(bool ownEvent) { HandleEvent(TriggeredEventType::ButtonClicked, ownEvent); }
    void HandleSliderChanged(bool ownEvent) { HandleEvent(TriggeredEventType::SliderChanged, ownEvent); }

    /// A parent passes an event on: the listener hears it (unless `silent`), then the kind's entry
    /// runs as not own. Kinds without an entry are ignored.
    void ReceivePropagatedEvent(TriggeredEventType kind, eng::Ref<eng::Transform> origin, bool silent);
    /// The direct children's spawners, in child order, that take events only from their parent.
    static std::vector<eng::Ref<TriggeredSpawner>> GetChildSpawners(eng::Ref<eng::Transform> parent);

    // The interface relays' entries; the event data is not read.
    void RelayPointerDown(eng::BaseEventData* /*data*/) {
        HandleEvent(TriggeredEventType::PointerDown, false);
    }
    void RelayPointerUp(eng::BaseEventData* /*data*/) { HandleEvent(TriggeredEventType::PointerUp, false); }
    void RelayPointerEnter(eng::BaseEventData* /*data*/) {
        HandleEvent(TriggeredEventType::PointerEnter, false);
    }
    void RelayPointerExit(eng::BaseEventData* /*data*/) {
        HandleEvent(TriggeredEventType::PointerExit, false);
    }
    void RelayDrag(eng::BaseEventData* /*data*/) { HandleEvent(TriggeredEventType::Drag, false); }
    void RelayDrop(eng::BaseEventData* /*data*/) { HandleEvent(TriggeredEventType::Drop, false); }
    void RelayScroll(eng::BaseEventData* /*data*/) { HandleEvent(TriggeredEventType::Scroll, false); }
    void RelayUpdateSelected(eng::BaseEventData* /*data*/) {
        HandleEvent(TriggeredEventType::UpdateSelected, false);
    }
    void RelaySelect(eng::BaseEventData* /*data*/) { HandleEvent(TriggeredEventType::Select, false); }
    void RelayDeselect(eng::BaseEventData* /*data*/) { HandleEvent(TriggeredEventType::Deselect, false); }
    void RelayMove(eng::BaseEventData* /*data*/) { HandleEvent(TriggeredEventType::Move, false); }
    void RelayInitializePotentialDrag(eng::BaseEventData* /*data*/) {
        HandleEvent(TriggeredEventType::InitializePotentialDrag, false);
    }
    void RelayBeginDrag(eng::BaseEventData* /*data*/) { HandleEvent(TriggeredEventType::BeginDrag, false); }
    void RelayEndDrag(eng::BaseEventData* /*data*/) { HandleEvent(TriggeredEventType::EndDrag, false); }
    void RelaySubmit(eng::BaseEventData* /*data*/) { HandleEvent(TriggeredEventType::Submit, false); }
    void RelayCancel(eng::BaseEventData* /*data*/) { HandleEvent(TriggeredEventType::Cancel, false); }

    // ---- Ending ----

    /// Whether the kind's wave runs (for CustomEvent: a listening run with that name).
    bool IsWaveActive(TriggeredEventType kind, std::string_view customEventName);
    void EndWave(TriggeredEventType kind, std::string_view customEventName) override;
    void PropagateEvent(TriggeredEventType kind);
    void PropagateEndWave(TriggeredEventType kind, std::string_view customEventName);

    // ---- Other operations ----

    /// Clears visibility and the single-kind runs, and collects the child spawners again.
    virtual void ResetRunState();
    /// Adds one relay per interface kind 23 to 38 whose wave is enabled.
    void AddInterfaceRelays();
    /// Adds a relay of type T to the spawner's object and links it back, when `add` is true.
    template <class T>
    void AddUiEventRelay(bool add);

    /// Whether an enabled wave draws from the prefab pool named like `pool`.
    bool UsesPrefabPool(eng::Ref<eng::Transform> pool);
    /// Every single-kind wave in field order with the custom-event waves after the 2D trigger-exit
    /// wave; filled once and kept.
    const std::vector<TriggeredWaveSettings*>& GetAllWaves();
    const std::vector<eng::Ref<TriggeredSpawner>>& ChildSpawners() const { return _childSpawners; }

    // Message entries.
    void OnSpawned();
    void OnDespawned();
    void OnClick();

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
    void OnTriggerExit(eng::Ref<eng::Collider> other) override;
    void OnCollisionEnter2D(const eng::Collision2D& collision) override;
    void OnTriggerEnter2D(eng::Ref<eng::Collider2D> other) override;
    void OnTriggerExit2D(eng::Ref<eng::Collider2D> other) override;

    std::vector<TriggeredWaveSettings>& CustomEventWaves() override { return customEventWaves; }
    bool PlaceRun(TriggeredEventType kind, RunPtr run) override;
    // Overrides none of the item operations: only a subclass may.
    bool KeepsBaseItemOperations() const override { return &TypeRecord() == &StaticType(); }

private:
    static constexpr int kSlotCount = 39;
    static_assert(kSlotCount <= kMaxSlotCount);

    /// The trigger kinds' filter: their own wave's when enabled; otherwise none unless the paired
    /// wave ends on this event, whose filter then applies.
    bool TriggerFilterPasses(TriggeredEventType kind, TriggeredEventType paired,
                             eng::Ref<eng::GameObject> other);
    static bool HasSlot(TriggeredEventType kind);

    std::vector<eng::Ref<TriggeredSpawner>> _childSpawners;
    std::vector<TriggeredWaveSettings*> _allWaves;
};

}  // namespace waves

#include "waves/spawners/TriggeredSpawnerRelays.h"

namespace waves {

template <class T>
void TriggeredSpawner::AddUiEventRelay(bool add) {
    if (!add) return;
    audio::AddUiEventRelay<SpawnerUiEventRelay, T>(
        *this, [this](T& relay) { relay.spawner = eng::Ref<TriggeredSpawner>(this); });
}

}  // namespace waves
