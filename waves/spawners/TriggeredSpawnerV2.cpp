/*
 * Turns engine messages, interface events and events from a parent spawner into runs of the first
 * wave of the matching kind. Messages, some of them after a physics filter or a stay delay, end in
 * HandleEvent, which runs the pre-step, the gate and start, and then the passing on to child
 * spawners; Update steps the runs afterwards. A run sits in its kind's slot, or in the base's list
 * for custom events. The two trigger enter times carry the last enter over to the stay messages.
 * Awake must cache the controls before OnEnable listens to them.
 */
#include "waves/spawners/TriggeredSpawnerV2.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/runtime/Format.h"
#include "engine/physics2d/Collision2D.h"
#include "engine/physics3d/Physics.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/SpawnUtility.h"
#include "waves/core/WorldVariableTracker.h"

namespace waves {

using Kind = TriggeredEventType;

namespace {

int Index(Kind kind) { return static_cast<int>(kind); }

}  // namespace

// CustomEvent is left out because its runs are kept by name in a list, not in a slot. The size
// agrees with kSlotKinds: 43 slots less the six excluded kinds gives 37.
const std::array<TriggeredEventType, 37>& TriggeredSpawnerV2::SingleWaveKinds() {
    static constexpr std::array<Kind, 37> kinds{
        Kind::Enabled,        Kind::Disabled,       Kind::Visible,
        Kind::Invisible,      Kind::MouseOver,      Kind::MouseClick,
        Kind::Collision,      Kind::TriggerEnter,   Kind::TriggerStay,
        Kind::TriggerExit,    Kind::Spawned,        Kind::Despawned,
        Kind::CodeTriggered1, Kind::CodeTriggered2, Kind::Click,
        Kind::Collision2D,    Kind::TriggerEnter2D, Kind::TriggerStay2D,
        Kind::TriggerExit2D,  Kind::ButtonClicked,  Kind::SliderChanged,
        Kind::PointerDown,    Kind::PointerUp,      Kind::PointerEnter,
        Kind::PointerExit,    Kind::Drag,           Kind::Drop,
        Kind::Scroll,         Kind::UpdateSelected, Kind::Select,
        Kind::Deselect,       Kind::Move,           Kind::InitializePotentialDrag,
        Kind::BeginDrag,      Kind::EndDrag,        Kind::Submit,
        Kind::Cancel};
    return kinds;
}

// The pointer is to the member list itself, so it outlives changes to the list's contents, which
// pointers to its entries may not. CustomEvent is answered here although it has no slot, so code
// that wants single-wave kinds must rule it out first, as HandleEvent does.
[[gnu::hot]] TriggeredSpawnerV2::WaveList* TriggeredSpawnerV2::WavesOf(TriggeredEventType kind) {
    switch (kind) {
        case Kind::Enabled:
            return &enabledWaves;
        case Kind::Disabled:
            return &disabledWaves;
        case Kind::Visible:
            return &visibleWaves;
        case Kind::Invisible:
            return &invisibleWaves;
        case Kind::MouseOver:
            return &mouseOverWaves;
        case Kind::MouseClick:
            return &mouseClickWaves;
        case Kind::Collision:
            return &collisionWaves;
        case Kind::TriggerEnter:
            return &triggerEnterWaves;
        case Kind::TriggerStay:
            return &triggerStayWaves;
        case Kind::TriggerExit:
            return &triggerExitWaves;
        case Kind::Spawned:
            return &spawnedWaves;
        case Kind::Despawned:
            return &despawnedWaves;
        case Kind::CodeTriggered1:
            return &codeTriggered1Waves;
        case Kind::CodeTriggered2:
            return &codeTriggered2Waves;
        case Kind::Click:
            return &clickWaves;
        case Kind::Collision2D:
            return &collision2DWaves;
        case Kind::TriggerEnter2D:
            return &triggerEnter2DWaves;
        case Kind::TriggerStay2D:
            return &triggerStay2DWaves;
        case Kind::TriggerExit2D:
            return &triggerExit2DWaves;
        case Kind::CustomEvent:
            return &customEventWaves;
        case Kind::ButtonClicked:
            return &buttonClickedWaves;
        case Kind::SliderChanged:
            return &sliderChangedWaves;
        case Kind::PointerDown:
            return &pointerDownWaves;
        case Kind::PointerUp:
            return &pointerUpWaves;
        case Kind::PointerEnter:
            return &pointerEnterWaves;
        case Kind::PointerExit:
            return &pointerExitWaves;
        case Kind::Drag:
            return &dragWaves;
        case Kind::Drop:
            return &dropWaves;
        case Kind::Scroll:
            return &scrollWaves;
        case Kind::UpdateSelected:
            return &updateSelectedWaves;
        case Kind::Select:
            return &selectWaves;
        case Kind::Deselect:
            return &deselectWaves;
        case Kind::Move:
            return &moveWaves;
        case Kind::InitializePotentialDrag:
            return &initializePotentialDragWaves;
        case Kind::BeginDrag:
            return &beginDragWaves;
        case Kind::EndDrag:
            return &endDragWaves;
        case Kind::Submit:
            return &submitWaves;
        case Kind::Cancel:
            return &cancelWaves;
        default:
            return nullptr;
    }
}

// The result points into the vector and holds only until that list changes, so the callers here
// look it up again for each event.
[[gnu::hot]] TriggeredWaveSettings* TriggeredSpawnerV2::FirstWave(TriggeredEventType kind) {
    WaveList* list = WavesOf(kind);
    return list == nullptr || list->empty() ? nullptr : &list->front();
}

bool TriggeredSpawnerV2::PlaceRun(TriggeredEventType kind, RunPtr run) {
    // The kinds without a slot, as the bit set answers them.
    static_assert(!HasSlot(TriggeredEventType::Died) && !HasSlot(TriggeredEventType::SpawnerDestroyed) &&
                  !HasSlot(TriggeredEventType::TimeLimit) && !HasSlot(TriggeredEventType::CustomEvent) &&
                  !HasSlot(static_cast<TriggeredEventType>(39)) &&
                  !HasSlot(static_cast<TriggeredEventType>(40)) &&
                  HasSlot(TriggeredEventType::CodeTriggered1) && HasSlot(TriggeredEventType::TriggerStay2D) &&
                  !HasSlot(static_cast<TriggeredEventType>(kSlotCount)) &&
                  !HasSlot(static_cast<TriggeredEventType>(-1)));
    // Must come before the slot test, since HasSlot is false for CustomEvent and the run would be
    // refused.
    if (kind == Kind::CustomEvent) {
        PlaceCustomRun(std::move(run));
        return true;
    }
    // Also guards the indexing below: a kind of -1 becomes a huge unsigned index and is refused.
    // The refused run is released with the parameter.
    if (!HasSlot(kind)) return false;
    RunPtr& slot = _slots[static_cast<std::size_t>(Index(kind))];
    // A record held by its slot alone goes with this replacement, and nothing can read it again:
    // its item list's storage serves the new run.
    if (slot != nullptr && slot.use_count() == 1) {
        // Clearing a vector keeps its capacity. If the old run had room for 20 items and the new
        // one spawns 8, the swap hands that room over and the reserve below allocates nothing.
        slot->spawnedItems.clear();
        run->spawnedItems.swap(slot->spawnedItems);
    }
    // The count must not be negative, as the cast would turn it into an enormous size.
    run->spawnedItems.reserve(static_cast<std::size_t>(run->itemsToSpawn));
    SetSlot(kind, std::move(run));
    return true;
}

[[gnu::hot]] TriggeredWaveProgress* TriggeredSpawnerV2::ReuseRunRecord(TriggeredEventType kind, int count) {
    // Null tells the caller that there is nothing to reuse and a new record is needed.
    if (!HasSlot(kind)) return nullptr;
    const RunPtr& slot = _slots[static_cast<std::size_t>(Index(kind))];
    // A second owner, such as a holder of ActiveRun's copy, would see its record restart under it,
    // so the slot must be the sole one. Items still listed would be mixed into the new run.
    if (slot == nullptr || slot.use_count() != 1 || !slot->spawnedItems.empty()) return nullptr;
    // Its item list keeps its storage for the new run.
    TriggeredWaveProgress& run = *slot;
    run.Restart();
    run.spawnedItems.reserve(static_cast<std::size_t>(count));
    return &run;
}

// ---- Run rules of this generation ----

[[gnu::hot]] float TriggeredSpawnerV2::RunStartDelay(TriggeredWaveProgress& progress) {
    // The first run waits its start delay in any case, a repeat only with delayBeforeRepeats. With
    // a start delay of 3 and that flag off, the first run waits 3 and each repeat 0.
    if (progress.repeatCount > 0 && !progress.settings->delayBeforeRepeats) return 0.0f;
    return progress.settings->startDelay.Value();
}

float TriggeredSpawnerV2::RepeatReferenceTime(const TriggeredWaveProgress& progress) {
    // With elimination the pause counts from when the items were gone. If spawning finished at 10,
    // the items were gone at 25 and the pause is 5, the repeat falls due after 30 instead of after
    // 15.
    return progress.settings->completeByElimination ? progress.eliminatedTime : progress.finishedTime;
}

bool TriggeredSpawnerV2::EliminationDone(const TriggeredWaveProgress& progress) {
    // A wave that does not complete by elimination is done whatever items remain, so living items
    // do not hold back its repeat.
    return !progress.settings->completeByElimination || progress.spawnedItems.empty();
}

bool TriggeredSpawnerV2::RepeatDue(TriggeredWaveProgress& progress) {
    TriggeredWaveSettings& wave = *progress.settings;
    // EliminationDone stands before the time test because the elimination time means nothing while
    // items are left. The comparison is strict: with a reference time of 10 and a pause of 5, a
    // step at exactly 15 is not yet due.
    return wave.repeatEnabled && RepeatConditionsHold(progress) && EliminationDone(progress) &&
           eng::Time::time() - RepeatReferenceTime(progress) > wave.repeatPause.Value();
}

// Items that go while the run is still spawning report too early to complete it, and once the last
// of them is gone no further report will come. The test for an empty list after the base's finish
// catches that case.
[[gnu::hot]] void TriggeredSpawnerV2::FinishRun(TriggeredWaveProgress& progress, TriggeredEventType kind) {
    FinishRunAsBase(progress, kind);
    // Every item already gone (or none at all): the run is eliminated as it finishes.
    if (progress.spawnedItems.empty()) CompleteRun(progress, kind);
}

// ---- Life cycle ----

void TriggeredSpawnerV2::Awake() {
    CacheControls();
    // The choice of relays is made once, at wake-up, so a wave enabled later gets no relay from
    // here.
    if (UsesEventSystem()) AddInterfaceRelays();
    ResetRunState();
    SpawnUtility::DestroyPreviewChildren(CachedTransform());
}

void TriggeredSpawnerV2::OnEnable() {
    ListenToControls(*this);
    HandleEnabled(true);
}

void TriggeredSpawnerV2::OnDisable() {
    // Pairs with the listening in OnEnable, so that switching the spawner off and on does not
    // leave a control calling it twice.
    StopListeningToControls();
    HandleDisabled(true);
}

void TriggeredSpawnerV2::Start() {
    // Only first waves are checked, since entries behind them do not run. Custom-event waves are
    // not in this list of kinds.
    for (const Kind kind : SingleWaveKinds()) {
        if (TriggeredWaveSettings* wave = FirstWave(kind)) LogWaveErrors(*wave, kind);
    }
    LogActiveConditionErrors();
    ValidateEventNames();
}

void TriggeredSpawnerV2::Update() { StepRuns(SingleWaveKinds()); }

void TriggeredSpawnerV2::ResetRunState() {
    _isVisible = false;
    ClearSlots(SingleWaveKinds());
    // This is a snapshot: a child spawner added later is passed no events until the next reset.
    _childSpawners = GetChildSpawners(CachedTransform());
}

void TriggeredSpawnerV2::AddInterfaceRelays() {
    // An empty list or a disabled first wave gets no relay, which spares the object a component
    // that could start nothing.
    const auto on = [this](Kind kind) {
        const TriggeredWaveSettings* wave = FirstWave(kind);
        return wave != nullptr && wave->isEnabled;
    };
// K names both the relay class and the event kind; the remaining columns of the kind list are
// swallowed by the variadic part.
#define WAVES_ADD_RELAY(K, ...) AddUiEventRelay<SpawnerV2##K##Relay>(on(Kind::K));
    WAVES_TRIGGERED_RELAY_KINDS(WAVES_ADD_RELAY)
#undef WAVES_ADD_RELAY
}

// ---- Messages ----

void TriggeredSpawnerV2::OnSpawned() {
    // The reset must come first. A pooled object can return with runs from its former life, and a
    // reset after the event would wipe out the run that the event had just started.
    ResetRunState();
    HearSpawned();
    HandleEvent(Kind::Spawned, true);
}

void TriggeredSpawnerV2::OnDespawned() {
    HearDespawned();
    HandleEvent(Kind::Despawned, true);
}

void TriggeredSpawnerV2::OnClick() { HandleEvent(Kind::Click, true); }
void TriggeredSpawnerV2::OnMouseEnter() { HandleEvent(Kind::MouseOver, true); }
void TriggeredSpawnerV2::OnMouseDown() { HandleEvent(Kind::MouseClick, true); }

void TriggeredSpawnerV2::OnBecameVisible() {
    // While _isVisible is set, a further visible message starts nothing. ResetRunState clears the
    // flag, so an object spawned again answers anew.
    if (!_isVisible) HandleEvent(Kind::Visible, true);
}

void TriggeredSpawnerV2::OnBecameInvisible() { HandleEvent(Kind::Invisible, true); }

void TriggeredSpawnerV2::OnCollisionEnter(const eng::Collision& collision) {
    const TriggeredWaveSettings* wave = FirstWave(Kind::Collision);
    // Without a wave the event stops here, before even the pre-step; HandleEvent would start
    // nothing and pass nothing on for an empty list.
    if (wave != nullptr && PassesPhysicsFilter(*wave, collision.gameObject()))
        HandleEvent(Kind::Collision, true);
}

void TriggeredSpawnerV2::OnCollisionEnter2D(const eng::Collision2D& collision) {
    const TriggeredWaveSettings* wave = FirstWave(Kind::Collision2D);
    if (wave != nullptr && PassesPhysicsFilter(*wave, collision.gameObject()))
        HandleEvent(Kind::Collision2D, true);
}

namespace {

// Takes the common Component base so that 3D and 2D colliders share it. A null collider gives a
// null object, which leaves the decision to the filter.
eng::Ref<eng::GameObject> ObjectOf(eng::Ref<eng::Component> collider) {
    return collider ? collider->gameObject() : eng::Ref<eng::GameObject>();
}

}  // namespace

void TriggeredSpawnerV2::OnTriggerEnter(eng::Ref<eng::Collider> other) {
    // Set before the filter, so an object that the filter refuses restarts the stay clock too.
    // There is one clock for all colliders: with enters at 10 and 12, a stay at 13 has waited 1.
    _triggerEnterTime = eng::Time::realtimeSinceStartup();
    if (EnterFilterPasses(Kind::TriggerEnter, Kind::TriggerExit, ObjectOf(other)))
        HandleEvent(Kind::TriggerEnter, true);
}

void TriggeredSpawnerV2::OnTriggerStay(eng::Ref<eng::Collider> other) {
    // A delay of 0 lets the stay through even without an enter, because 0 < 0 is false.
    if (!_triggerEnterTime && HeldBackWithoutEnter(triggerStayWaves)) return;
    HandleStay(Kind::TriggerStay, _triggerEnterTime, other);
}

void TriggeredSpawnerV2::OnTriggerExit(eng::Ref<eng::Collider> other) {
    // Cleared whatever the filter says. Until the next enter, stays count as having waited 0 s.
    _triggerEnterTime.reset();
    if (ExitFilterPasses(Kind::TriggerExit, Kind::TriggerEnter, Kind::TriggerStay, ObjectOf(other)))
        HandleEvent(Kind::TriggerExit, true);
}

void TriggeredSpawnerV2::OnTriggerEnter2D(eng::Ref<eng::Collider2D> other) {
    // The 2D messages keep their own clock, so 3D enters and exits do not disturb 2D stays.
    _triggerEnterTime2D = eng::Time::realtimeSinceStartup();
    if (EnterFilterPasses(Kind::TriggerEnter2D, Kind::TriggerExit2D, ObjectOf(other)))
        HandleEvent(Kind::TriggerEnter2D, true);
}

void TriggeredSpawnerV2::OnTriggerStay2D(eng::Ref<eng::Collider2D> other) {
    if (!_triggerEnterTime2D && HeldBackWithoutEnter(triggerStay2DWaves)) return;
    HandleStay(Kind::TriggerStay2D, _triggerEnterTime2D, other);
}

void TriggeredSpawnerV2::OnTriggerExit2D(eng::Ref<eng::Collider2D> other) {
    _triggerEnterTime2D.reset();
    if (ExitFilterPasses(Kind::TriggerExit2D, Kind::TriggerEnter2D, Kind::TriggerStay2D, ObjectOf(other)))
        HandleEvent(Kind::TriggerExit2D, true);
}

bool TriggeredSpawnerV2::EnterFilterPasses(TriggeredEventType kind, TriggeredEventType exit,
                                           eng::Ref<eng::GameObject> other) {
    if (const TriggeredWaveSettings* own = FirstWave(kind); own != nullptr && own->isEnabled)
        return PassesPhysicsFilter(*own, other);
    // The entry can then only end the exit wave, so that wave's filter decides.
    const TriggeredWaveSettings* paired = FirstWave(exit);
    if (paired != nullptr && paired->isEnabled && paired->stopOnOppositeEvent)
        return PassesPhysicsFilter(*paired, other);
    // No enabled wave has a say, so the event goes on and the pre-step and gate in HandleEvent
    // decide.
    return true;
}

bool TriggeredSpawnerV2::ExitFilterPasses(TriggeredEventType kind, TriggeredEventType enter,
                                          TriggeredEventType stay, eng::Ref<eng::GameObject> other) {
    if (const TriggeredWaveSettings* own = FirstWave(kind); own != nullptr && own->isEnabled)
        return PassesPhysicsFilter(*own, other);
    // The order matters: the first wave that is enabled and ends on the exit decides alone. When
    // the enter wave qualifies, the stay wave's filter is not asked.
    for (const Kind paired : {enter, stay}) {
        const TriggeredWaveSettings* wave = FirstWave(paired);
        if (wave != nullptr && wave->isEnabled && wave->stopOnOppositeEvent)
            return PassesPhysicsFilter(*wave, other);
    }
    return true;
}

void TriggeredSpawnerV2::HandleStay(TriggeredEventType kind, const std::optional<float>& enterTime,
                                    eng::Ref<eng::Component> other) {
    // Any kind other than TriggerStay is taken as the 2D stay, so only the two stay kinds may be
    // passed in.
    WaveList& list = kind == Kind::TriggerStay ? triggerStayWaves : triggerStay2DWaves;
    if (!list.empty()) {
        const TriggeredWaveSettings& wave = list.front();
        // The delay first: it holds back most stays, and reads no clock without an enter since the
        // last exit (nothing has elapsed then).
        const float elapsed = enterTime ? eng::Time::realtimeSinceStartup() - *enterTime : 0.0f;
        // With an enter at 10 and a delay of 2, a stay at 11.5 has waited 1.5 and is dropped,
        // while one at 12 passes.
        if (elapsed < wave.stayDelay) return;
        if (wave.isEnabled && !PassesPhysicsFilter(wave, ObjectOf(other))) return;
    }
    HandleEvent(kind, true);
}

// ---- Entries ----

[[gnu::hot]] void TriggeredSpawnerV2::HandleEvent(TriggeredEventType kind, bool ownEvent) {
    // Custom events are kept out because each entry there listens to its own name, and taking the
    // front of the list would ignore the name. The list pointer stays good through the pre-step,
    // as it points to a member; a pointer to an entry might not.
    WaveList* const list = kind != Kind::CustomEvent ? WavesOf(kind) : nullptr;
    if (list == nullptr) return;

    // The pre-step.
    if (!RunPreStep(kind, [this](Kind paired) { return FirstWave(paired); })) return;

    // The gate, the start and the first items, then the passing on. The list is read again: the
    // pre-step may have run game code.
    if (list->empty() || !RunEntry(list->front(), kind, ownEvent)) return;
    // Reached only when RunEntry answered true, so an event that was refused here does not reach
    // the children.
    if (propagateToChildren && !_childSpawners.empty()) [[unlikely]]
        PropagateEvent(kind);
}

void TriggeredSpawnerV2::ReceivePropagatedEvent(TriggeredEventType kind, eng::Ref<eng::Transform> origin,
                                                bool quiet) {
    HearPropagatedEvent(kind, origin, quiet);
    // The child's own HandleEvent passes the event further down, so it descends one level at a
    // time and goes no deeper below a child whose list for the kind is empty.
    HandleEvent(kind, false);
}

std::vector<eng::Ref<TriggeredSpawnerV2>> TriggeredSpawnerV2::GetChildSpawners(
    eng::Ref<eng::Transform> parent) {
    return CollectChildSpawners<TriggeredSpawnerV2>(std::move(parent));
}

void TriggeredSpawnerV2::PropagateEvent(TriggeredEventType kind) { PassEventOn(_childSpawners, kind); }

void TriggeredSpawnerV2::PropagateEndWave(TriggeredEventType kind, std::string_view customEventName) {
    PassWaveEndOn(_childSpawners, kind, customEventName);
}

// ---- Ending and queries ----

TriggeredSpawnerV2::RunPtr TriggeredSpawnerV2::ActiveRun(TriggeredEventType kind,
                                                         std::string_view customEventName) const {
    // Any record still held counts as active, even one that has finished spawning.
    const RunPtr* run = FindActiveRun(kind, customEventName);
    // The copy keeps the record alive for the caller if the slot is replaced meanwhile. While it
    // is held, ReuseRunRecord finds a second owner and declines.
    return run != nullptr ? *run : nullptr;
}

bool TriggeredSpawnerV2::IsWaveActive(TriggeredEventType kind, std::string_view customEventName) {
    // CustomEvent has no slot but does have runs, so it is let through by name. The same test
    // opens the next two methods, which log an error where this one only logs.
    if (kind != Kind::CustomEvent && !HasSlot(kind)) {
        eng::Debug::Log(eng::Format("{0}: the event kind {1} has no waves; none is active.", SpawnerLabel(),
                                    ToString(kind)));
        return false;
    }
    return ActiveRun(kind, customEventName) != nullptr;
}

TriggeredWaveProgress* TriggeredSpawnerV2::GetActiveProgress(TriggeredEventType kind,
                                                             std::string_view customEventName) {
    if (kind != Kind::CustomEvent && !HasSlot(kind)) {
        eng::Debug::LogError(eng::Format("{0}: the event kind {1} has no waves to ask about.", SpawnerLabel(),
                                         ToString(kind)));
        return nullptr;
    }
    // The temporary copy is gone on return, so the raw pointer lives only as long as the slot or
    // list keeps the record. Fetch it again after anything that may end or replace the run.
    return ActiveRun(kind, customEventName).get();
}

void TriggeredSpawnerV2::EndWave(TriggeredEventType kind, std::string_view customEventName) {
    if (kind != Kind::CustomEvent && !HasSlot(kind)) {
        eng::Debug::LogError(eng::Format("{0}: cannot end a wave of the event kind {1}, which has none.",
                                         SpawnerLabel(), ToString(kind)));
        return;
    }
    // Asked before the removal, since afterwards the record is gone and the listener would not
    // hear of the early end.
    const bool wasRunning = ActiveRun(kind, customEventName) != nullptr;
    if (kind == Kind::CustomEvent) {
        EndCustomRun(customEventName);
    } else {
        SetSlot(kind, nullptr);
    }
    if (wasRunning) {
        if (TriggeredSpawnerListener* heard = Listener()) heard->WaveEndedEarly(kind);
    }
    // Passed on even when nothing ran here, because a child may have a run of this kind of its
    // own.
    PropagateEndWave(kind, customEventName);
}

}  // namespace waves
