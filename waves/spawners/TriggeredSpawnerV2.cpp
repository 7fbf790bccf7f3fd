#include "waves/spawners/TriggeredSpawnerV2.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/runtime/Format.h"
#include "engine/physics2d/Collision2D.h"
#include "engine/physics3d/Physics.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/PoolManager.h"
#include "waves/core/SpawnUtility.h"
#include "waves/core/WorldVariableTracker.h"

namespace waves {

using Kind = TriggeredEventType;

namespace {

int Index(Kind kind) { return static_cast<int>(kind); }

bool IsInterfaceKind(Kind kind) {
    return Index(kind) >= Index(Kind::ButtonClicked) && Index(kind) <= Index(Kind::Cancel);
}

}  // namespace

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

[[gnu::hot]] TriggeredWaveSettings* TriggeredSpawnerV2::FirstWave(TriggeredEventType kind) {
    WaveList* list = WavesOf(kind);
    return list == nullptr || list->empty() ? nullptr : &list->front();
}

void TriggeredSpawnerV2::SetSlot(TriggeredEventType kind, RunPtr run) {
    // The kinds without a slot, as the bit set answers them.
    static_assert(!HasSlot(TriggeredEventType::Died) && !HasSlot(TriggeredEventType::SpawnerDestroyed) &&
                  !HasSlot(TriggeredEventType::TimeLimit) && !HasSlot(TriggeredEventType::CustomEvent) &&
                  !HasSlot(static_cast<TriggeredEventType>(39)) &&
                  !HasSlot(static_cast<TriggeredEventType>(40)) &&
                  HasSlot(TriggeredEventType::CodeTriggered1) && HasSlot(TriggeredEventType::TriggerStay2D) &&
                  !HasSlot(static_cast<TriggeredEventType>(kSlotCount)) &&
                  !HasSlot(static_cast<TriggeredEventType>(-1)));
    RunPtr& slot = _slots[static_cast<std::size_t>(Index(kind))];
    _runningSlots += (run != nullptr ? 1 : 0) - (slot != nullptr ? 1 : 0);
    slot = std::move(run);
}

bool TriggeredSpawnerV2::PlaceRun(TriggeredEventType kind, RunPtr run) {
    if (kind == Kind::CustomEvent) {
        const std::string& name = run->settings->customEventName;
        const auto same = std::find_if(_customEventProgress.begin(), _customEventProgress.end(),
                                       [&](const RunPtr& r) { return r->settings->customEventName == name; });
        if (same != _customEventProgress.end()) _customEventProgress.erase(same);
        _customEventProgress.push_back(std::move(run));
        _customRuns = static_cast<int>(_customEventProgress.size());
        return true;
    }
    if (!HasSlot(kind)) return false;
    RunPtr& slot = _slots[static_cast<std::size_t>(Index(kind))];
    // A record held by its slot alone goes with this replacement, and nothing can read it again:
    // its item list's storage serves the new run.
    if (slot != nullptr && slot.use_count() == 1) {
        slot->spawnedItems.clear();
        run->spawnedItems.swap(slot->spawnedItems);
    }
    run->spawnedItems.reserve(static_cast<std::size_t>(run->itemsToSpawn));
    SetSlot(kind, std::move(run));
    return true;
}

[[gnu::hot]] TriggeredWaveProgress* TriggeredSpawnerV2::ReuseRunRecord(TriggeredEventType kind, int count) {
    if (!HasSlot(kind)) return nullptr;
    const RunPtr& slot = _slots[static_cast<std::size_t>(Index(kind))];
    if (slot == nullptr || slot.use_count() != 1 || !slot->spawnedItems.empty()) return nullptr;
    // Its item list keeps its storage for the new run.
    TriggeredWaveProgress& run = *slot;
    run.Restart();
    run.spawnedItems.reserve(static_cast<std::size_t>(count));
    return &run;
}

bool TriggeredSpawnerV2::AnyWaveRunning() const {
    if (_runningSlots > 0) return true;
    if (_customRuns == 0) return false;
    return std::any_of(_customEventProgress.begin(), _customEventProgress.end(),
                       [](const RunPtr& r) { return r->settings->listenToCustomEvent; });
}

// ---- Run rules of this generation ----

[[gnu::hot]] float TriggeredSpawnerV2::RunStartDelay(TriggeredWaveProgress& progress) {
    if (progress.repeatCount > 0 && !progress.settings->delayBeforeRepeats) return 0.0f;
    return progress.settings->startDelay.Value();
}

float TriggeredSpawnerV2::RepeatReferenceTime(const TriggeredWaveProgress& progress) {
    return progress.settings->completeByElimination ? progress.eliminatedTime : progress.finishedTime;
}

bool TriggeredSpawnerV2::EliminationDone(const TriggeredWaveProgress& progress) {
    return !progress.settings->completeByElimination || progress.spawnedItems.empty();
}

bool TriggeredSpawnerV2::RepeatDue(TriggeredWaveProgress& progress) {
    TriggeredWaveSettings& wave = *progress.settings;
    return wave.repeatEnabled && RepeatConditionsHold(progress) && EliminationDone(progress) &&
           eng::Time::time() - RepeatReferenceTime(progress) > wave.repeatPause.Value();
}

[[gnu::hot]] void TriggeredSpawnerV2::FinishRun(TriggeredWaveProgress& progress, TriggeredEventType kind) {
    TriggeredSpawnerBase::FinishRun(progress, kind);
    // Every item already gone (or none at all): the run is eliminated as it finishes.
    if (progress.spawnedItems.empty()) CompleteRun(progress, kind);
}

// ---- Life cycle ----

void TriggeredSpawnerV2::Awake() {
    _cachedButton = gameObject()->GetComponent<eng::Button>();
    _cachedSlider = gameObject()->GetComponent<eng::Slider>();
    if (UsesEventSystem()) AddInterfaceRelays();
    ResetRunState();
    SpawnUtility::DestroyPreviewChildren(CachedTransform());
}

void TriggeredSpawnerV2::OnEnable() {
    const eng::Ref<TriggeredSpawnerV2> self(this);
    // The listeners go again at disable, so repeated enables never stack them.
    if (_cachedSlider) {
        _sliderToken = _cachedSlider->onValueChanged.AddListener([self](float) {
            if (TriggeredSpawnerV2* spawner = self.Get()) spawner->HandleSliderChanged(true);
        });
    }
    if (_cachedButton) {
        _buttonToken = _cachedButton->onClick.AddListener([self]() {
            if (TriggeredSpawnerV2* spawner = self.Get()) spawner->HandleButtonClicked(false);
        });
    }
    HandleEnabled(true);
}

void TriggeredSpawnerV2::OnDisable() {
    if (_sliderToken.IsValid() && _cachedSlider) _cachedSlider->onValueChanged.RemoveListener(_sliderToken);
    if (_buttonToken.IsValid() && _cachedButton) _cachedButton->onClick.RemoveListener(_buttonToken);
    _sliderToken = {};
    _buttonToken = {};
    HandleDisabled(true);
}

void TriggeredSpawnerV2::Start() {
    for (const Kind kind : SingleWaveKinds()) {
        if (TriggeredWaveSettings* wave = FirstWave(kind)) LogWaveErrors(*wave, kind);
    }
    if (activeMode == SpawnerActiveMode::WhileAllInRange ||
        activeMode == SpawnerActiveMode::WhileAllOutsideRange) {
        for (const WorldVariableRange& range : activeConditions.ranges) {
            if (WorldVariableTracker::IsIgnoredVariableName(range.variableName)) {
                LevelSettings::LogThrottled(
                    eng::Format("{0}: an active condition names no world variable.", SpawnerLabel()));
            } else if (!WorldVariableTracker::HasWorldVariable(range.variableName)) {
                LevelSettings::LogThrottled(
                    eng::Format("{0}: an active condition names world variable '{1}', which does not exist.",
                                SpawnerLabel(), range.variableName));
            }
        }
    }
    ValidateEventNames();
}

void TriggeredSpawnerV2::Update() {
    // The idle test first: it reads only the two counters at the start of the component.
    if (!AnyWaveRunning() || StoppedByGameOver() || StoppedBySpawnersDisabled() || !IsActiveNow()) return;
    for (const Kind kind : SingleWaveKinds()) {
        const RunPtr& slot = _slots[static_cast<std::size_t>(Index(kind))];
        if (slot != nullptr) SpawnStep(slot, kind);
    }
    // By index with the bound re-read: a step may add or remove records.
    for (std::size_t i = 0; i < _customEventProgress.size(); ++i) {
        const RunPtr run = _customEventProgress[i];
        if (run->settings->listenToCustomEvent) SpawnStep(run, Kind::CustomEvent);
    }
}

void TriggeredSpawnerV2::ResetRunState() {
    _isVisible = false;
    for (const Kind kind : SingleWaveKinds()) SetSlot(kind, nullptr);
    _childSpawners = GetChildSpawners(CachedTransform());
}

void TriggeredSpawnerV2::AddInterfaceRelays() {
    const auto on = [this](Kind kind) {
        const TriggeredWaveSettings* wave = FirstWave(kind);
        return wave != nullptr && wave->isEnabled;
    };
    AddUiEventRelay<SpawnerV2PointerEnterRelay>(on(Kind::PointerEnter));
    AddUiEventRelay<SpawnerV2PointerExitRelay>(on(Kind::PointerExit));
    AddUiEventRelay<SpawnerV2PointerDownRelay>(on(Kind::PointerDown));
    AddUiEventRelay<SpawnerV2PointerUpRelay>(on(Kind::PointerUp));
    AddUiEventRelay<SpawnerV2DragRelay>(on(Kind::Drag));
    AddUiEventRelay<SpawnerV2DropRelay>(on(Kind::Drop));
    AddUiEventRelay<SpawnerV2ScrollRelay>(on(Kind::Scroll));
    AddUiEventRelay<SpawnerV2UpdateSelectedRelay>(on(Kind::UpdateSelected));
    AddUiEventRelay<SpawnerV2SelectRelay>(on(Kind::Select));
    AddUiEventRelay<SpawnerV2DeselectRelay>(on(Kind::Deselect));
    AddUiEventRelay<SpawnerV2MoveRelay>(on(Kind::Move));
    AddUiEventRelay<SpawnerV2InitializePotentialDragRelay>(on(Kind::InitializePotentialDrag));
    AddUiEventRelay<SpawnerV2BeginDragRelay>(on(Kind::BeginDrag));
    AddUiEventRelay<SpawnerV2EndDragRelay>(on(Kind::EndDrag));
    AddUiEventRelay<SpawnerV2SubmitRelay>(on(Kind::Submit));
    AddUiEventRelay<SpawnerV2CancelRelay>(on(Kind::Cancel));
}

// ---- Messages ----

void TriggeredSpawnerV2::OnSpawned() {
    ResetRunState();
    if (TriggeredSpawnerListener* heard = Listener())
        heard->SpawnerSpawned(eng::Ref<TriggeredSpawnerBase>(this));
    HandleEvent(Kind::Spawned, true);
}

void TriggeredSpawnerV2::OnDespawned() {
    if (TriggeredSpawnerListener* heard = Listener())
        heard->SpawnerDespawned(eng::Ref<TriggeredSpawnerBase>(this));
    HandleEvent(Kind::Despawned, true);
}

void TriggeredSpawnerV2::OnClick() { HandleEvent(Kind::Click, true); }
void TriggeredSpawnerV2::OnMouseEnter() { HandleEvent(Kind::MouseOver, true); }
void TriggeredSpawnerV2::OnMouseDown() { HandleEvent(Kind::MouseClick, true); }

void TriggeredSpawnerV2::OnBecameVisible() {
    if (!_isVisible) HandleEvent(Kind::Visible, true);
}

void TriggeredSpawnerV2::OnBecameInvisible() { HandleEvent(Kind::Invisible, true); }

void TriggeredSpawnerV2::OnCollisionEnter(const eng::Collision& collision) {
    const TriggeredWaveSettings* wave = FirstWave(Kind::Collision);
    if (wave != nullptr && PassesPhysicsFilter(*wave, collision.gameObject()))
        HandleEvent(Kind::Collision, true);
}

void TriggeredSpawnerV2::OnCollisionEnter2D(const eng::Collision2D& collision) {
    const TriggeredWaveSettings* wave = FirstWave(Kind::Collision2D);
    if (wave != nullptr && PassesPhysicsFilter(*wave, collision.gameObject()))
        HandleEvent(Kind::Collision2D, true);
}

namespace {

eng::Ref<eng::GameObject> ObjectOf(eng::Ref<eng::Component> collider) {
    return collider ? collider->gameObject() : eng::Ref<eng::GameObject>();
}

}  // namespace

void TriggeredSpawnerV2::OnTriggerEnter(eng::Ref<eng::Collider> other) {
    _triggerEnterTime = eng::Time::realtimeSinceStartup();
    if (EnterFilterPasses(Kind::TriggerEnter, Kind::TriggerExit, ObjectOf(other)))
        HandleEvent(Kind::TriggerEnter, true);
}

void TriggeredSpawnerV2::OnTriggerStay(eng::Ref<eng::Collider> other) {
    HandleStay(Kind::TriggerStay, _triggerEnterTime, other);
}

void TriggeredSpawnerV2::OnTriggerExit(eng::Ref<eng::Collider> other) {
    _triggerEnterTime.reset();
    if (ExitFilterPasses(Kind::TriggerExit, Kind::TriggerEnter, Kind::TriggerStay, ObjectOf(other)))
        HandleEvent(Kind::TriggerExit, true);
}

void TriggeredSpawnerV2::OnTriggerEnter2D(eng::Ref<eng::Collider2D> other) {
    _triggerEnterTime2D = eng::Time::realtimeSinceStartup();
    if (EnterFilterPasses(Kind::TriggerEnter2D, Kind::TriggerExit2D, ObjectOf(other)))
        HandleEvent(Kind::TriggerEnter2D, true);
}

void TriggeredSpawnerV2::OnTriggerStay2D(eng::Ref<eng::Collider2D> other) {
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
    return true;
}

bool TriggeredSpawnerV2::ExitFilterPasses(TriggeredEventType kind, TriggeredEventType enter,
                                          TriggeredEventType stay, eng::Ref<eng::GameObject> other) {
    if (const TriggeredWaveSettings* own = FirstWave(kind); own != nullptr && own->isEnabled)
        return PassesPhysicsFilter(*own, other);
    for (const Kind paired : {enter, stay}) {
        const TriggeredWaveSettings* wave = FirstWave(paired);
        if (wave != nullptr && wave->isEnabled && wave->stopOnOppositeEvent)
            return PassesPhysicsFilter(*wave, other);
    }
    return true;
}

void TriggeredSpawnerV2::HandleStay(TriggeredEventType kind, const std::optional<float>& enterTime,
                                    eng::Ref<eng::Component> other) {
    WaveList& list = kind == Kind::TriggerStay ? triggerStayWaves : triggerStay2DWaves;
    if (!list.empty()) {
        const TriggeredWaveSettings& wave = list.front();
        // The delay first: it holds back most stays, and reads no clock without an enter since the
        // last exit (nothing has elapsed then).
        const float elapsed = enterTime ? eng::Time::realtimeSinceStartup() - *enterTime : 0.0f;
        if (elapsed < wave.stayDelay) return;
        if (wave.isEnabled && !PassesPhysicsFilter(wave, ObjectOf(other))) return;
    }
    HandleEvent(kind, true);
}

// ---- Entries ----

[[gnu::hot]] void TriggeredSpawnerV2::HandleEvent(TriggeredEventType kind, bool ownEvent) {
    WaveList* const list = kind != Kind::CustomEvent ? WavesOf(kind) : nullptr;
    if (list == nullptr) return;

    // The pre-step.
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
            StopWaveIfOpposite(FirstWave(Kind::Visible), Kind::Visible);
            _isVisible = false;
            break;
        case Kind::MouseOver:
        case Kind::MouseClick:
            if (!UsesLegacyMessages()) return;
            break;
        case Kind::TriggerEnter:
            StopWaveIfOpposite(FirstWave(Kind::TriggerExit), Kind::TriggerExit);
            break;
        case Kind::TriggerExit:
            StopWaveIfOpposite(FirstWave(Kind::TriggerEnter), Kind::TriggerEnter);
            break;
        case Kind::TriggerEnter2D:
            StopWaveIfOpposite(FirstWave(Kind::TriggerExit2D), Kind::TriggerExit2D);
            break;
        case Kind::TriggerExit2D:
            StopWaveIfOpposite(FirstWave(Kind::TriggerEnter2D), Kind::TriggerEnter2D);
            break;
        default:
            if (IsInterfaceKind(kind) && UsesLegacyMessages()) return;
            break;
    }

    // The gate. Code calls never count as own; the button and the relays always do. The list is read
    // again: the pre-step may have run game code.
    if (list->empty()) return;
    TriggeredWaveSettings* const wave = &list->front();
    bool own = ownEvent;
    if (kind == Kind::CodeTriggered1 || kind == Kind::CodeTriggered2) {
        own = false;
    } else if (kind == Kind::ButtonClicked || (IsInterfaceKind(kind) && kind != Kind::SliderChanged)) {
        own = true;
    }
    if (!CanStartWave(*wave, kind, own)) return;

    // The end of the opposite kind's wave.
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

    if (StartWave(*wave, kind, 0, 0)) {
        if (TriggeredSpawnerListener* heard = Listener()) {
            const RunPtr& placed = _slots[static_cast<std::size_t>(Index(kind))];
            heard->WaveStart(kind, placed != nullptr ? *placed->settings : *wave);
        }
    }

    // The first items and the passing on; a wake-up before the pools are ready waits for Update.
    if (kind == Kind::Enabled && !PoolManager::PoolsReady()) return;
    SpawnStep(_slots[static_cast<std::size_t>(Index(kind))], kind);
    if (propagateToChildren && !_childSpawners.empty()) [[unlikely]]
        PropagateEvent(kind);
}

void TriggeredSpawnerV2::ReceivePropagatedEvent(TriggeredEventType kind, eng::Ref<eng::Transform> origin,
                                                bool quiet) {
    if (!quiet) {
        if (TriggeredSpawnerListener* heard = Listener()) heard->PropagatedEventReceived(kind, origin);
    }
    HandleEvent(kind, false);
}

std::vector<eng::Ref<TriggeredSpawnerV2>> TriggeredSpawnerV2::GetChildSpawners(
    eng::Ref<eng::Transform> parent) {
    std::vector<eng::Ref<TriggeredSpawnerV2>> children;
    if (!parent) return children;
    for (int i = 0; i < parent->childCount(); ++i) {
        const eng::Ref<TriggeredSpawnerV2> child =
            parent->GetChild(i)->gameObject()->GetComponent<TriggeredSpawnerV2>();
        if (child && child->eventSourceMode == EventSourceMode::FromParentOnly) children.push_back(child);
    }
    return children;
}

void TriggeredSpawnerV2::PropagateEvent(TriggeredEventType kind) {
    if (!propagateToChildren || _childSpawners.empty()) return;
    const eng::Ref<eng::Transform> self = CachedTransform();
    if (TriggeredSpawnerListener* heard = Listener()) {
        heard->PropagatingEventToChildren(kind, self, static_cast<int>(_childSpawners.size()));
    }
    // A copy: a child's entry may reset this spawner's list.
    const std::vector<eng::Ref<TriggeredSpawnerV2>> children = _childSpawners;
    for (const eng::Ref<TriggeredSpawnerV2>& child : children) {
        if (TriggeredSpawnerV2* spawner = child.Get()) spawner->ReceivePropagatedEvent(kind, self, false);
    }
}

void TriggeredSpawnerV2::PropagateEndWave(TriggeredEventType kind, std::string_view customEventName) {
    if (!propagateToChildren || _childSpawners.empty()) return;
    if (TriggeredSpawnerListener* heard = Listener()) {
        heard->PropagatingWaveEndToChildren(kind, customEventName, CachedTransform(),
                                            static_cast<int>(_childSpawners.size()));
    }
    const std::vector<eng::Ref<TriggeredSpawnerV2>> children = _childSpawners;
    for (const eng::Ref<TriggeredSpawnerV2>& child : children) {
        if (TriggeredSpawnerV2* spawner = child.Get()) spawner->EndWave(kind, customEventName);
    }
}

// ---- Ending and queries ----

const TriggeredSpawnerV2::RunPtr* TriggeredSpawnerV2::FindCustomRun(TriggeredEventType kind,
                                                                    std::string_view customEventName) const {
    if (kind != Kind::CustomEvent) return nullptr;
    for (const RunPtr& run : _customEventProgress) {
        if (run->settings->listenToCustomEvent && run->settings->customEventName == customEventName)
            return &run;
    }
    return nullptr;
}

TriggeredSpawnerV2::RunPtr TriggeredSpawnerV2::ActiveRun(TriggeredEventType kind,
                                                         std::string_view customEventName) const {
    const RunPtr* run = FindActiveRun(kind, customEventName);
    return run != nullptr ? *run : nullptr;
}

bool TriggeredSpawnerV2::IsWaveActive(TriggeredEventType kind, std::string_view customEventName) {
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
    return ActiveRun(kind, customEventName).get();
}

void TriggeredSpawnerV2::EndWave(TriggeredEventType kind, std::string_view customEventName) {
    if (kind != Kind::CustomEvent && !HasSlot(kind)) {
        eng::Debug::LogError(eng::Format("{0}: cannot end a wave of the event kind {1}, which has none.",
                                         SpawnerLabel(), ToString(kind)));
        return;
    }
    const bool wasRunning = ActiveRun(kind, customEventName) != nullptr;
    if (kind == Kind::CustomEvent) {
        const auto first =
            std::find_if(_customEventProgress.begin(), _customEventProgress.end(), [&](const RunPtr& r) {
                return r->settings->listenToCustomEvent && r->settings->customEventName == customEventName;
            });
        if (first != _customEventProgress.end()) _customEventProgress.erase(first);
        _customRuns = static_cast<int>(_customEventProgress.size());
    } else {
        SetSlot(kind, nullptr);
    }
    if (wasRunning) {
        if (TriggeredSpawnerListener* heard = Listener()) heard->WaveEndedEarly(kind);
    }
    PropagateEndWave(kind, customEventName);
}

void TriggeredSpawnerV2::StopWaveIfOpposite(const TriggeredWaveSettings* settings, TriggeredEventType kind) {
    if (settings != nullptr && settings->isEnabled && settings->stopOnOppositeEvent) EndWave(kind, {});
}

}  // namespace waves
