/*
 * Turns engine messages into waves of spawned items, one wave setting per event kind plus a list
 * of custom-event waves. A message passes its physics filter where it has one, then HandleEvent
 * runs the pre-step and the entry, and passes the event on to the child spawners if the entry
 * allows it. Running waves sit in slots by kind, which Update steps and EndWave empties.
 * ResetRunState clears those slots and gathers the children, so it has to run before events
 * arrive, at Awake and again at each OnSpawned.
 */
#include "waves/spawners/TriggeredSpawner.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/runtime/Format.h"
#include "engine/math/Random.h"
#include "engine/physics2d/Collision2D.h"
#include "engine/physics3d/Colliders.h"
#include "engine/physics3d/Physics.h"
#include "engine/scene/Instantiate.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/SpawnUtility.h"
#include "waves/core/SpawnerPreviewMarker.h"
#include "waves/core/WorldVariableTracker.h"

namespace waves {

using Kind = TriggeredEventType;

namespace {

int Index(Kind kind) { return static_cast<int>(kind); }

}  // namespace

// The kinds that have one wave setting each. Callers dereference WaveOf for these without a null
// check, so a kind added here needs a case there too. The order also matters: GetAllWaves returns
// the waves in this order and inserts the custom-event waves after TriggerExit2D.
const std::array<TriggeredEventType, 35>& TriggeredSpawner::SingleWaveKinds() {
    static constexpr std::array<Kind, 35> kinds{Kind::Enabled,
                                                Kind::Disabled,
                                                Kind::Visible,
                                                Kind::Invisible,
                                                Kind::MouseOver,
                                                Kind::MouseClick,
                                                Kind::Collision,
                                                Kind::TriggerEnter,
                                                Kind::TriggerExit,
                                                Kind::Spawned,
                                                Kind::Despawned,
                                                Kind::CodeTriggered1,
                                                Kind::CodeTriggered2,
                                                Kind::Click,
                                                Kind::Collision2D,
                                                Kind::TriggerEnter2D,
                                                Kind::TriggerExit2D,
                                                Kind::ButtonClicked,
                                                Kind::SliderChanged,
                                                Kind::PointerDown,
                                                Kind::PointerUp,
                                                Kind::PointerEnter,
                                                Kind::PointerExit,
                                                Kind::Drag,
                                                Kind::Drop,
                                                Kind::Scroll,
                                                Kind::UpdateSelected,
                                                Kind::Select,
                                                Kind::Deselect,
                                                Kind::Move,
                                                Kind::InitializePotentialDrag,
                                                Kind::BeginDrag,
                                                Kind::EndDrag,
                                                Kind::Submit,
                                                Kind::Cancel};
    return kinds;
}

// Maps a kind to the address of the spawner's own setting, so changes through the pointer take
// effect on the spawner. Kinds without a single setting, such as CustomEvent, give null; code that
// takes a kind from outside, as HandleEvent does, has to test for it.
TriggeredWaveSettings* TriggeredSpawner::WaveOf(TriggeredEventType kind) {
    switch (kind) {
        case Kind::Enabled:
            return &enabledWave;
        case Kind::Disabled:
            return &disabledWave;
        case Kind::Visible:
            return &visibleWave;
        case Kind::Invisible:
            return &invisibleWave;
        case Kind::MouseOver:
            return &mouseOverWave;
        case Kind::MouseClick:
            return &mouseClickWave;
        case Kind::Collision:
            return &collisionWave;
        case Kind::TriggerEnter:
            return &triggerEnterWave;
        case Kind::TriggerExit:
            return &triggerExitWave;
        case Kind::Spawned:
            return &spawnedWave;
        case Kind::Despawned:
            return &despawnedWave;
        case Kind::CodeTriggered1:
            return &codeTriggered1Wave;
        case Kind::CodeTriggered2:
            return &codeTriggered2Wave;
        case Kind::Click:
            return &clickWave;
        case Kind::Collision2D:
            return &collision2DWave;
        case Kind::TriggerEnter2D:
            return &triggerEnter2DWave;
        case Kind::TriggerExit2D:
            return &triggerExit2DWave;
        case Kind::ButtonClicked:
            return &buttonClickedWave;
        case Kind::SliderChanged:
            return &sliderChangedWave;
        case Kind::PointerDown:
            return &pointerDownWave;
        case Kind::PointerUp:
            return &pointerUpWave;
        case Kind::PointerEnter:
            return &pointerEnterWave;
        case Kind::PointerExit:
            return &pointerExitWave;
        case Kind::Drag:
            return &dragWave;
        case Kind::Drop:
            return &dropWave;
        case Kind::Scroll:
            return &scrollWave;
        case Kind::UpdateSelected:
            return &updateSelectedWave;
        case Kind::Select:
            return &selectWave;
        case Kind::Deselect:
            return &deselectWave;
        case Kind::Move:
            return &moveWave;
        case Kind::InitializePotentialDrag:
            return &initializePotentialDragWave;
        case Kind::BeginDrag:
            return &beginDragWave;
        case Kind::EndDrag:
            return &endDragWave;
        case Kind::Submit:
            return &submitWave;
        case Kind::Cancel:
            return &cancelWave;
        default:
            return nullptr;
    }
}

// Guards the slot array: a value cast from outside the enumeration fails the range test, and the
// four named kinds are refused even if their index lies within it. Slot and SetSlot are called
// here after this test.
bool TriggeredSpawner::HasSlot(TriggeredEventType kind) {
    const int index = Index(kind);
    return index >= 0 && index < kSlotCount && index != Index(Kind::Died) &&
           index != Index(Kind::SpawnerDestroyed) && index != Index(Kind::TimeLimit) &&
           index != Index(Kind::CustomEvent);
}

// Null has two meanings here: the kind has no slot, or its slot holds no run at present.
TriggeredWaveProgress* TriggeredSpawner::ProgressOf(TriggeredEventType kind) const {
    return HasSlot(kind) ? Slot(kind).get() : nullptr;
}

// Custom-event runs are kept apart from the slots, so they are tested first; HasSlot would refuse
// them. On false the run was not stored and goes away with the parameter.
bool TriggeredSpawner::PlaceRun(TriggeredEventType kind, RunPtr run) {
    if (kind == Kind::CustomEvent) {
        PlaceCustomRun(std::move(run));
        return true;
    }
    if (!HasSlot(kind)) return false;
    SetSlot(kind, std::move(run));
    return true;
}

// ---- Life cycle ----

void TriggeredSpawner::Awake() {
    LevelSettings::LogThrottled(
        eng::Format("Triggered spawner '{0}' is of the first generation, which the second generation "
                    "supersedes; it still runs, "
                    "but new scenes should use the second.",
                    gameObject()->name()));
    CacheControls();
    if (UsesEventSystem()) AddInterfaceRelays();
    ResetRunState();
    SpawnUtility::DestroyPreviewChildren(CachedTransform());
}

void TriggeredSpawner::OnEnable() {
    ListenToControls(*this);
    HandleEnabled(true);
}

void TriggeredSpawner::OnDisable() {
    StopListeningToControls();
    HandleDisabled(true);
}

void TriggeredSpawner::Start() {
    // Safe to dereference because each listed kind has a case in WaveOf.
    for (const Kind kind : SingleWaveKinds()) LogWaveErrors(*WaveOf(kind), kind);
    LogActiveConditionErrors();
    ValidateEventNames();
}

void TriggeredSpawner::Update() { StepRuns(SingleWaveKinds()); }

// Brings the spawner back to a state with no single-kind wave running. Clearing the visibility
// flag lets the next OnBecameVisible through, and the child list is gathered again because the
// hierarchy may have changed since the last time.
void TriggeredSpawner::ResetRunState() {
    _isVisible = false;
    ClearSlots(SingleWaveKinds());
    _childSpawners = GetChildSpawners(CachedTransform());
}

// ---- Messages ----

void TriggeredSpawner::OnSpawned() {
    // The reset has to precede HandleSpawned: done afterwards, it would clear the slot of a wave
    // that the spawn event had just started.
    ResetRunState();
    HearSpawned();
    HandleSpawned(true);
}

void TriggeredSpawner::OnDespawned() {
    HearDespawned();
    HandleDespawned(true);
}

void TriggeredSpawner::OnClick() { HandleEvent(Kind::Click, true); }
void TriggeredSpawner::OnMouseEnter() { HandleEvent(Kind::MouseOver, true); }
void TriggeredSpawner::OnMouseDown() { HandleEvent(Kind::MouseClick, true); }

void TriggeredSpawner::OnBecameVisible() {
    // A repeated notice while the flag is set, for instance from a second camera, does not count
    // as a new event.
    if (!_isVisible) HandleVisible(true);
}

void TriggeredSpawner::OnBecameInvisible() { HandleInvisible(true); }

void TriggeredSpawner::OnCollisionEnter(const eng::Collision& collision) {
    if (PassesPhysicsFilter(collisionWave, collision.gameObject())) HandleEvent(Kind::Collision, true);
}

void TriggeredSpawner::OnTriggerEnter(eng::Ref<eng::Collider> other) {
    // A null collider becomes a null object, so the choice is left to the filter instead of
    // failing on the access here.
    const eng::Ref<eng::GameObject> object = other ? other->gameObject() : eng::Ref<eng::GameObject>();
    if (TriggerFilterPasses(Kind::TriggerEnter, Kind::TriggerExit, object))
        HandleEvent(Kind::TriggerEnter, true);
}

void TriggeredSpawner::OnTriggerExit(eng::Ref<eng::Collider> other) {
    const eng::Ref<eng::GameObject> object = other ? other->gameObject() : eng::Ref<eng::GameObject>();
    if (TriggerFilterPasses(Kind::TriggerExit, Kind::TriggerEnter, object))
        HandleEvent(Kind::TriggerExit, true);
}

void TriggeredSpawner::OnCollisionEnter2D(const eng::Collision2D& collision) {
    if (PassesPhysicsFilter(collision2DWave, collision.gameObject())) HandleEvent(Kind::Collision2D, true);
}

void TriggeredSpawner::OnTriggerEnter2D(eng::Ref<eng::Collider2D> other) {
    const eng::Ref<eng::GameObject> object = other ? other->gameObject() : eng::Ref<eng::GameObject>();
    if (TriggerFilterPasses(Kind::TriggerEnter2D, Kind::TriggerExit2D, object)) {
        HandleEvent(Kind::TriggerEnter2D, true);
    }
}

void TriggeredSpawner::OnTriggerExit2D(eng::Ref<eng::Collider2D> other) {
    const eng::Ref<eng::GameObject> object = other ? other->gameObject() : eng::Ref<eng::GameObject>();
    if (TriggerFilterPasses(Kind::TriggerExit2D, Kind::TriggerEnter2D, object))
        HandleEvent(Kind::TriggerExit2D, true);
}

// Decides which wave's filter applies to a trigger message. The kind's own wave comes first if
// enabled. Example: the enter wave is off while the exit wave is on with stopOnOppositeEvent; an
// enter message is then checked against the exit wave's filter, so an object that this filter
// rejects cannot end the exit wave. If neither wave has a say, no filter applies and the event
// goes on to HandleEvent.
bool TriggeredSpawner::TriggerFilterPasses(TriggeredEventType kind, TriggeredEventType paired,
                                           eng::Ref<eng::GameObject> other) {
    const TriggeredWaveSettings& own = *WaveOf(kind);
    if (own.isEnabled) return PassesPhysicsFilter(own, other);
    const TriggeredWaveSettings& opposite = *WaveOf(paired);
    // The entry can then only end the paired wave, so that wave's filter decides.
    if (!opposite.isEnabled || !opposite.stopOnOppositeEvent) return true;
    return PassesPhysicsFilter(opposite, other);
}

// ---- Entries ----

void TriggeredSpawner::HandleEvent(TriggeredEventType kind, bool ownEvent) {
    TriggeredWaveSettings* wave = WaveOf(kind);
    if (wave == nullptr) return;

    // 1. The pre-step.
    if (!RunPreStep(kind, [this](Kind paired) { return WaveOf(paired); })) return;

    // 2 to 5. The gate, the end of the opposite kind's wave, the start and the first items; 6. the
    // passing on.
    if (RunEntry(*wave, kind, ownEvent)) PropagateEvent(kind);
}

// Because HandleEvent may pass the event on again, it can travel down several levels of spawners,
// each one applying its own entry rules.
void TriggeredSpawner::ReceivePropagatedEvent(TriggeredEventType kind, eng::Ref<eng::Transform> origin,
                                              bool silent) {
    HearPropagatedEvent(kind, origin, silent);
    HandleEvent(kind, false);
}

std::vector<eng::Ref<TriggeredSpawner>> TriggeredSpawner::GetChildSpawners(eng::Ref<eng::Transform> parent) {
    return CollectChildSpawners<TriggeredSpawner>(std::move(parent));
}

// Uses the list that ResetRunState gathered and does not search the hierarchy at each event.
void TriggeredSpawner::PropagateEvent(TriggeredEventType kind) { PassEventOn(_childSpawners, kind); }

// ---- Ending ----

bool TriggeredSpawner::IsWaveActive(TriggeredEventType kind, std::string_view customEventName) {
    if (kind == Kind::CustomEvent) return FindCustomRun(customEventName) != nullptr;
    if (!HasSlot(kind)) {
        if (LevelSettings::VerboseLogging()) {
            eng::Debug::Log(
                eng::Format("{0}: no wave runs for the event kind {1}.", SpawnerLabel(), ToString(kind)));
        }
        return false;
    }
    return Slot(kind) != nullptr;
}

void TriggeredSpawner::EndWave(TriggeredEventType kind, std::string_view customEventName) {
    // Read before anything is ended, since afterwards the slot or custom run is gone and the
    // listener could not be told correctly.
    const bool wasRunning = IsWaveActive(kind, customEventName);
    if (kind == Kind::CustomEvent) {
        EndCustomRun(customEventName);
    } else if (HasSlot(kind)) {
        SetSlot(kind, nullptr);
    } else {
        eng::Debug::LogError(eng::Format("{0}: cannot end a wave of the event kind {1}, which has none.",
                                         SpawnerLabel(), ToString(kind)));
        // A kind without a slot leaves here, so neither the listener nor the children hear of it.
        return;
    }
    if (wasRunning) {
        if (TriggeredSpawnerListener* heard = Listener()) heard->WaveEndedEarly(kind);
    }
    // Done even if no wave was running here, because a child may still be running one of this
    // kind.
    PropagateEndWave(kind, customEventName);
}

void TriggeredSpawner::PropagateEndWave(TriggeredEventType kind, std::string_view customEventName) {
    PassWaveEndOn(_childSpawners, kind, customEventName);
}

// ---- Other operations ----

void TriggeredSpawner::AddInterfaceRelays() {
// Expands to one relay call per kind in the list; the kind's name is pasted into the relay's type
// name, and further list arguments are ignored. WaveOf is dereferenced unchecked, so a kind in
// that list needs a case there. The enabled flag is read at this moment, during Awake.
#define WAVES_ADD_RELAY(K, ...) AddUiEventRelay<Spawner##K##Relay>(WaveOf(Kind::K)->isEnabled);
    WAVES_TRIGGERED_RELAY_KINDS(WAVES_ADD_RELAY)
#undef WAVES_ADD_RELAY
}

bool TriggeredSpawner::UsesPrefabPool(eng::Ref<eng::Transform> pool) {
    if (!pool) return false;
    // Pools are compared by object name, not by identity, so two pools with the same name count as
    // the same one.
    const std::string& name = pool->gameObject()->name();
    for (const Kind kind : SingleWaveKinds()) {
        if (WaveUsesPool(*WaveOf(kind), name)) return true;
    }
    return std::any_of(customEventWaves.begin(), customEventWaves.end(),
                       [&](const TriggeredWaveSettings& wave) { return WaveUsesPool(wave, name); });
}

const std::vector<TriggeredWaveSettings*>& TriggeredSpawner::GetAllWaves() {
    // Built on the first call and reused afterwards. The list holds addresses of the spawner's own
    // settings, not copies.
    if (!_allWaves.empty()) return _allWaves;
    _allWaves.reserve(30);
    for (const Kind kind : SingleWaveKinds()) {
        _allWaves.push_back(WaveOf(kind));
        // TriggerExit2D is the 17th kind, so with two custom-event waves these take indexes 17 and
        // 18, ButtonClicked follows at 19, and the list has 37 entries. Without this kind in
        // SingleWaveKinds the custom-event waves would be left out.
        if (kind == Kind::TriggerExit2D) {
            for (TriggeredWaveSettings& wave : customEventWaves) _allWaves.push_back(&wave);
        }
    }
    return _allWaves;
}

}  // namespace waves
