/*
 * Turns engine callbacks, interface signals, animator states and custom events into runs of
 * configured actions. Where a handler starts from an event kind, the slot table finds that kind's
 * setting and switch on this object; filters may reject the other object, and RunEventActions then
 * applies the retrigger limit before handing actions to PerformEventAction. Awake has to come
 * before OnEnable, because it caches the components OnEnable listens to and builds the list that
 * decides whether the animator loop starts. OnDisable undoes the subscriptions with the tokens
 * OnEnable stored.
 */
#include "audio/EventSounds.h"

#include <algorithm>
#include <array>
#include <string>

#include "audio/AudioConstants.h"
#include "audio/EventSoundsUiRelay.h"
#include "audio/SoundDirector.h"
#include "audio/SoundPrefs.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Gizmos.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Collision2D.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Physics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace audio {
namespace {

// Holds pointers to members, not to objects, so one static table serves all EventSounds instances;
// SettingFor and SwitchFor apply a slot to `this`. Both pointers are null in a slot for a kind
// that has no single setting.
struct Slot {
    EventSoundSetting EventSounds::*setting = nullptr;
    bool EventSounds::*on = nullptr;
};

// The setting and switch of each event number; 16 and 27 keep theirs in lists.
const std::array<Slot, kEventSoundKindCount>& Slots() {
    using E = EventSounds;
    // The row position is the event number, so rows must stay in numeric order and the empty ones
    // must stay in place. The slider row, for example, is number 28; dropping the empty row 27
    // would shift it and all later kinds by one.
    static const std::array<Slot, kEventSoundKindCount> slots = {{
        {&E::startSound, &E::useStartSound},
        {&E::visibleSound, &E::useVisibleSound},
        {&E::invisibleSound, &E::useInvisibleSound},
        {&E::collisionSound, &E::useCollisionSound},
        {&E::triggerSound, &E::useTriggerEnterSound},
        {&E::triggerExitSound, &E::useTriggerExitSound},
        {&E::reservedSound6, &E::useReservedSound6},
        {&E::reservedSound7, &E::useReservedSound7},
        {&E::spawnedSound, &E::useSpawnedSound},
        {&E::despawnedSound, &E::useDespawnedSound},
        {&E::enableSound, &E::useEnableSound},
        {&E::disableSound, &E::useDisableSound},
        {&E::collision2dSound, &E::useCollision2dSound},
        {&E::triggerEnter2dSound, &E::useTriggerEnter2dSound},
        {&E::triggerExit2dSound, &E::useTriggerExit2dSound},
        {&E::particleCollisionSound, &E::useParticleCollisionSound},
        {},
        {&E::collisionExitSound, &E::useCollisionExitSound},
        {&E::collisionExit2dSound, &E::useCollisionExit2dSound},
        {&E::reservedSound19, &E::useReservedSound19},
        {&E::reservedSound20, &E::useReservedSound20},
        {&E::reservedSound21, &E::useReservedSound21},
        {&E::appQuitSound, &E::useAppQuitSound},
        {&E::appPausedSound, &E::useAppPausedSound},
        {&E::appResumedSound, &E::useAppResumedSound},
        {&E::appFocusedSound, &E::useAppFocusedSound},
        {&E::appUnfocusedSound, &E::useAppUnfocusedSound},
        {},
        {&E::sliderChangedSound, &E::useSliderChangedSound},
        {&E::buttonClickedSound, &E::useButtonClickedSound},
        {&E::pointerDownSound, &E::usePointerDownSound},
        {&E::pointerUpSound, &E::usePointerUpSound},
        {&E::pointerEnterSound, &E::usePointerEnterSound},
        {&E::pointerExitSound, &E::usePointerExitSound},
        {&E::dragSound, &E::useDragSound},
        {&E::dropSound, &E::useDropSound},
        {&E::scrollSound, &E::useScrollSound},
        {&E::updateSelectedSound, &E::useUpdateSelectedSound},
        {&E::selectSound, &E::useSelectSound},
        {&E::deselectSound, &E::useDeselectSound},
        {&E::moveSound, &E::useMoveSound},
        {&E::initializePotentialDragSound, &E::useInitializePotentialDragSound},
        {&E::beginDragSound, &E::useBeginDragSound},
        {&E::endDragSound, &E::useEndDragSound},
        {&E::submitSound, &E::useSubmitSound},
        {&E::cancelSound, &E::useCancelSound},
        {&E::toggleChangedSound, &E::useToggleChangedSound},
        {&E::triggerStaySound, &E::useTriggerStaySound},
        {&E::triggerStay2dSound, &E::useTriggerStay2dSound},
    }};
    return slots;
}

// Both filters must pass, and a filter that is off lets everything through. A missing object
// counts as layer 0 but fails the tag filter: with the default layer list {0} a null `other`
// passes the layer test, yet it is rejected as soon as tags are checked. A filter that is on with
// an empty list rejects everything.
bool PassesFilters(const EventSoundSetting& setting, const eng::GameObject* other) {
    if (setting.useLayerFilter) {
        const int layer = other != nullptr ? other->layer() : 0;
        if (std::find(setting.matchingLayers.begin(), setting.matchingLayers.end(), layer) ==
            setting.matchingLayers.end())
            return false;
    }
    if (setting.useTagFilter) {
        if (other == nullptr) return false;
        const std::string& tag = other->tag();
        if (std::find(setting.matchingTags.begin(), setting.matchingTags.end(), tag) ==
            setting.matchingTags.end())
            return false;
    }
    return true;
}

// The interface events in the order Awake attaches their relays.
constexpr std::array<EventSoundKind, 16> kRelayOrder = {
    EventSoundKind::PointerEnter, EventSoundKind::PointerExit,    EventSoundKind::PointerDown,
    EventSoundKind::PointerUp,    EventSoundKind::Drag,           EventSoundKind::Drop,
    EventSoundKind::Scroll,       EventSoundKind::UpdateSelected, EventSoundKind::Select,
    EventSoundKind::Deselect,     EventSoundKind::Move,           EventSoundKind::InitializePotentialDrag,
    EventSoundKind::BeginDrag,    EventSoundKind::EndDrag,        EventSoundKind::Submit,
    EventSoundKind::Cancel,
};

}  // namespace

// Gives null for a number outside the table and for the kinds whose settings live in lists, so a
// caller must know the kind has a slot before dereferencing. The pointer refers to a member of
// this object and lives as long as it does.
EventSoundSetting* EventSounds::SettingFor(EventSoundKind kind) {
    const int index = static_cast<int>(kind);
    if (index < 0 || index >= kEventSoundKindCount) return nullptr;
    const Slot& slot = Slots()[static_cast<size_t>(index)];
    return slot.setting != nullptr ? &(this->*slot.setting) : nullptr;
}

bool* EventSounds::SwitchFor(EventSoundKind kind) {
    const int index = static_cast<int>(kind);
    if (index < 0 || index >= kEventSoundKindCount) return nullptr;
    const Slot& slot = Slots()[static_cast<size_t>(index)];
    return slot.on != nullptr ? &(this->*slot.on) : nullptr;
}

// Life cycle.

void EventSounds::Awake() {
    _transform = transform();
    _animator = GetComponent<eng::Animator>();
    _slider = GetComponent<eng::Slider>();
    _button = GetComponent<eng::Button>();
    _toggle = GetComponent<eng::Toggle>();
    // Relays are attached once, for the kinds switched on at this moment. Turning on an interface
    // event later does not add its relay here.
    if (interfaceEventMode != 0) {
        for (const EventSoundKind kind : kRelayOrder) {
            if (IsSwitchedOn(kind)) AddInterfaceRelay(kind);
        }
    }
    SpawnedOrAwake();
}

// Resets the per-life state, both at Awake and each time a pool spawns the object. The watch list
// is emptied before the early return, so a component with sounds disabled or without an animator
// ends up watching nothing.
void EventSounds::SpawnedOrAwake() {
    _visibleFired = false;
    _watchedStates.clear();
    _hasWatchedStates = false;
    if (disableSounds || !_animator) return;
    for (size_t i = 0; i < animatorStateSettings.size(); ++i) {
        const EventSoundSetting& entry = animatorStateSettings[i];
        if (!entry.stateWatchActive || entry.stateName.empty()) continue;
        // Stores the position rather than a pointer, because a pointer into the vector would
        // dangle once the vector reallocates. Users check the position against the current size.
        _watchedStates.push_back(i);
        _hasWatchedStates = true;
    }
}

void EventSounds::Start() {
    CheckForIllegalCustomEvents();
    RunIfOn(EventSoundKind::Start);
}

void EventSounds::OnEnable() {
    // The listeners capture a Ref and test it on every call instead of capturing `this`, so a call
    // that comes after the component is gone does nothing.
    const eng::Ref<EventSounds> self(this);
    if (_slider) {
        _sliderToken = _slider->onValueChanged.AddListener([self](float value) {
            if (EventSounds* s = self.Get()) s->SliderChanged(value);
        });
        RestoreSlider();
    }
    if (_button) {
        _buttonToken = _button->onClick.AddListener([self] {
            if (EventSounds* s = self.Get()) s->ButtonClicked();
        });
    }
    if (_toggle) {
        _toggleToken = _toggle->onValueChanged.AddListener([self](bool value) {
            if (EventSounds* s = self.Get()) s->ToggleChanged(value);
        });
    }
    RegisterReceiver();
    if (_hasWatchedStates) {
        // Ends any earlier watch loop first. Two loops would share the same `inState` flags and
        // the same list. It also stops every other coroutine of this component.
        StopAllCoroutines();
        StartCoroutine(WatchAnimatorStates());
    }
    RunIfOn(EventSoundKind::Enable);
}

// Moves the slider to the stored volume for SavedSetting actions that take their value from it. A
// setting that was never saved leaves the slider alone, and if several actions have a stored
// value, each is applied in turn and the last one stays.
void EventSounds::RestoreSlider() {
    if (!useSliderChangedSound) return;
    for (const EventSoundAction& action : sliderChangedSound.actions) {
        if (action.actionType != EventActionType::SavedSetting ||
            action.valueSource != ActionValueSource::Slider)
            continue;
        std::optional<float> saved;
        switch (action.savedSettingCommand) {
            case SavedSettingCommand::BusVolume:
                if (!action.allBuses) saved = SoundPrefs::LoadBusVolume(action.busName);
                break;
            case SavedSettingCommand::GroupVolume:
                if (!action.allSoundGroups) saved = SoundPrefs::LoadGroupVolume(action.soundGroup);
                break;
            case SavedSettingCommand::MasterVolume:
                saved = SoundPrefs::LoadMasterVolume();
                break;
            case SavedSettingCommand::MusicMasterVolume:
                saved = SoundPrefs::LoadMusicMasterVolume();
                break;
            default:
                break;
        }
        // The listener is already on, so a saved value that differs from the slider runs event 28.
        if (saved && _slider) _slider->SetValue(*saved);
    }
}

void EventSounds::OnDisable() {
    // With the director gone or quitting, the method ends here, so the Disable event does not run
    // either. Otherwise that event comes last, after the listeners and the registration have been
    // removed.
    if (!SoundDirector::InstanceExists() || SoundDirector::IsQuitting()) return;
    if (_slider) _slider->onValueChanged.RemoveListener(_sliderToken);
    if (_button) _button->onClick.RemoveListener(_buttonToken);
    if (_toggle) _toggle->onValueChanged.RemoveListener(_toggleToken);
    UnregisterReceiver();
    RunIfOn(EventSoundKind::Disable);
}

void EventSounds::OnSpawned() {
    // The reset happens even when pool events are off, since the visible event and the animator
    // watch depend on it too.
    SpawnedOrAwake();
    if (usePoolEvents) RunIfOn(EventSoundKind::Spawned);
}

void EventSounds::OnDespawned() {
    if (usePoolEvents) RunIfOn(EventSoundKind::Despawned);
}

void EventSounds::OnDrawGizmos() {
    if (showGizmo)
        eng::Gizmos::DrawIcon(transform()->position(), std::string(text::kEventSoundsGizmoIcon), true);
}

// Handlers.

void EventSounds::RunIfOn(EventSoundKind kind) {
    // The setting is dereferenced without a null test, so IsSwitchedOn must be true only for kinds
    // that have a slot.
    if (IsSwitchedOn(kind)) RunEventActions(*SettingFor(kind), kind);
}

void EventSounds::RunFiltered(EventSoundKind kind, const eng::GameObject* other) {
    if (!IsSwitchedOn(kind)) return;
    EventSoundSetting& setting = *SettingFor(kind);
    if (!PassesFilters(setting, other)) return;
    RunEventActions(setting, kind);
}

// Runs the stay event once the interval has passed since the timer's start. With an interval of 2
// and an enter at 10.0, a call at 11.5 returns and one at 12.0 runs; if restartStayTimer is set
// the timer becomes 12.0 and the next run is due at 14.0, otherwise each later call passes this
// test. An unset timer counts as 0 seconds elapsed, which is enough only for an interval of 0 or
// less.
void EventSounds::RunStay(EventSoundKind kind, std::optional<float>& timer) {
    if (!IsSwitchedOn(kind)) return;
    EventSoundSetting& setting = *SettingFor(kind);
    const float now = eng::Time::realtimeSinceStartup();
    const float elapsed = timer ? now - *timer : 0.0f;
    if (elapsed < setting.stayInterval) return;
    // The timer restarts only if the actions ran. When the retrigger limit refuses, it keeps its
    // old start, so the next stay call tries again.
    if (RunEventActions(setting, kind) && setting.restartStayTimer) timer = eng::Time::realtimeSinceStartup();
}

void EventSounds::OnCollisionEnter(const eng::Collision& collision) {
    RunFiltered(EventSoundKind::CollisionEnter, collision.gameObject().Get());
}

void EventSounds::OnCollisionExit(const eng::Collision& collision) {
    RunFiltered(EventSoundKind::CollisionExit, collision.gameObject().Get());
}

void EventSounds::OnTriggerEnter(eng::Ref<eng::Collider> other) {
    // The timer starts before the filters are looked at and whether or not the enter event is
    // switched on, because the stay event relies on it independently.
    _triggerStayStart = eng::Time::realtimeSinceStartup();
    RunFiltered(EventSoundKind::TriggerEnter, other ? other->gameObject().Get() : nullptr);
}

void EventSounds::OnTriggerExit(eng::Ref<eng::Collider> other) {
    // Without a start time a positive stay interval cannot be reached, so stay runs cease until
    // the next enter.
    _triggerStayStart.reset();
    RunFiltered(EventSoundKind::TriggerExit, other ? other->gameObject().Get() : nullptr);
}

void EventSounds::OnTriggerStay(eng::Ref<eng::Collider> /*other*/) {
    RunStay(EventSoundKind::TriggerStay, _triggerStayStart);
}

void EventSounds::OnCollisionEnter2D(const eng::Collision2D& collision) {
    RunFiltered(EventSoundKind::CollisionEnter2D, collision.gameObject().Get());
}

void EventSounds::OnCollisionExit2D(const eng::Collision2D& collision) {
    RunFiltered(EventSoundKind::CollisionExit2D, collision.gameObject().Get());
}

void EventSounds::OnTriggerEnter2D(eng::Ref<eng::Collider2D> other) {
    // The 2D callbacks have their own timer, so 2D and 3D triggers on one object do not restart
    // each other's interval.
    _triggerStayStart2D = eng::Time::realtimeSinceStartup();
    RunFiltered(EventSoundKind::TriggerEnter2D, other ? other->gameObject().Get() : nullptr);
}

void EventSounds::OnTriggerExit2D(eng::Ref<eng::Collider2D> other) {
    _triggerStayStart2D.reset();
    RunFiltered(EventSoundKind::TriggerExit2D, other ? other->gameObject().Get() : nullptr);
}

void EventSounds::OnTriggerStay2D(eng::Ref<eng::Collider2D> /*other*/) {
    RunStay(EventSoundKind::TriggerStay2D, _triggerStayStart2D);
}

void EventSounds::OnParticleCollision(eng::Ref<eng::GameObject> other) {
    RunFiltered(EventSoundKind::ParticleCollision, other.Get());
}

void EventSounds::OnBecameVisible() {
    if (!useVisibleSound || _visibleFired) return;
    // Set before the actions run and kept even if the retrigger limit refuses them; further
    // visible callbacks are then ignored until the flag is cleared.
    _visibleFired = true;
    RunEventActions(visibleSound, EventSoundKind::Visible);
}

void EventSounds::OnBecameInvisible() {
    if (!useInvisibleSound) return;
    // Makes the visible event available again. This is not reached while the invisible event is
    // off, in which case the visible event waits for the next SpawnedOrAwake.
    _visibleFired = false;
    RunEventActions(invisibleSound, EventSoundKind::Invisible);
}

void EventSounds::OnApplicationQuit() {
    if (useApplicationEvents) RunIfOn(EventSoundKind::ApplicationQuit);
}

void EventSounds::OnApplicationPause(bool paused) {
    if (useApplicationEvents)
        RunIfOn(paused ? EventSoundKind::ApplicationPaused : EventSoundKind::ApplicationResumed);
}

void EventSounds::OnApplicationFocus(bool focused) {
    if (useApplicationEvents)
        RunIfOn(focused ? EventSoundKind::ApplicationFocused : EventSoundKind::ApplicationUnfocused);
}

void EventSounds::SliderChanged(float value) {
    if (!useSliderChangedSound) return;
    // Stored first, because PerformEventAction is given the setting and not the new value.
    sliderChangedSound.sliderValue = value;
    RunEventActions(sliderChangedSound, EventSoundKind::SliderChanged);
}

void EventSounds::ButtonClicked() { RunIfOn(EventSoundKind::ButtonClicked); }

void EventSounds::ToggleChanged(bool /*value*/) { RunIfOn(EventSoundKind::ToggleChanged); }

void EventSounds::RunInterfaceEvent(EventSoundKind kind) {
    if (interfaceEventMode == 0) return;
    RunIfOn(kind);
}

// Checks layer 0 of the animator at the end of each frame and runs an entry's actions on the
// change into its state, not while it stays there. For the checks out, in, in, out, in, the
// actions run at the second and the fifth.
eng::Routine EventSounds::WatchAnimatorStates() {
    co_yield eng::WaitForEndOfFrame{};
    while (true) {
        if (_animator) {
            const eng::AnimatorStateInfo info = _animator->GetCurrentAnimatorStateInfo(0);
            for (const size_t index : _watchedStates) {
                // The settings list may have become shorter since SpawnedOrAwake collected the
                // positions.
                if (index >= animatorStateSettings.size()) continue;
                EventSoundSetting& entry = animatorStateSettings[index];
                if (!info.IsName(entry.stateName)) {
                    entry.inState = false;
                } else if (!entry.inState) {
                    // Marked before running, so an entry refused by the retrigger limit is not
                    // tried again until the state has been left and entered anew.
                    entry.inState = true;
                    RunEventActions(entry, EventSoundKind::AnimatorStateEntered);
                }
            }
        }
        co_yield eng::WaitForEndOfFrame{};
    }
}

// Searches only the entries collected by SpawnedOrAwake and returns the first match, or null. The
// pointer becomes invalid when the settings list reallocates.
EventSoundSetting* EventSounds::FindWatchedState(std::string_view stateName) {
    for (const size_t index : _watchedStates) {
        if (index < animatorStateSettings.size() && animatorStateSettings[index].stateName == stateName)
            return &animatorStateSettings[index];
    }
    return nullptr;
}

// Running actions.

bool EventSounds::IsRetriggerAllowed(const EventSoundSetting& setting) {
    switch (setting.retriggerLimitMode) {
        case RetriggerLimitMode::TimeBased:
            return !(setting.lastTime > 0.0f &&
                     eng::Time::unscaledTime() - setting.lastTime < setting.minSecondsBetween);
        case RetriggerLimitMode::FrameBased:
            return !(setting.lastFrame > 0 &&
                     eng::Time::frameCount() - setting.lastFrame < setting.minFramesBetween);
        default:
            return true;
    }
}

// Returns true when the run was accepted, which RunStay uses to restart its timer, and not as a
// sign that a sound played; an empty action list also gives true. The time or frame is recorded
// only after both refusals, so a refused call does not extend the limit, and before the actions,
// so an action that triggers the same setting again meets the limit.
bool EventSounds::RunEventActions(EventSoundSetting& setting, EventSoundKind kind) {
    if (!IsRetriggerAllowed(setting)) return false;
    if (!SoundDirector::InstanceExists()) return false;
    if (setting.retriggerLimitMode == RetriggerLimitMode::TimeBased)
        setting.lastTime = eng::Time::unscaledTime();
    else if (setting.retriggerLimitMode == RetriggerLimitMode::FrameBased)
        setting.lastFrame = eng::Time::frameCount();
    if (!SoundDirector::IsQuitting() && SoundDirector::IsWarming()) {
        // While the director is warming, one default action takes the place of the configured
        // list, so none of the real actions is performed.
        EventSoundAction warmUp;
        PerformEventAction(setting, warmUp, kind);
        return true;
    }
    // Actions may change the list (a custom event answered by this object); walk by index.
    for (size_t i = 0; i < setting.actions.size(); ++i) PerformEventAction(setting, setting.actions[i], kind);
    return true;
}

// The custom-event receiver side.

void EventSounds::CheckForIllegalCustomEvents() {
    if (!logMissingCustomEvents) return;
    const auto check = [this](const EventSoundSetting& setting) {
        // An inactive or unnamed custom-event entry is skipped because ReceiveEvent would not run
        // it, so its actions need no check.
        if (setting.isCustomEventSetting && (!setting.customEventActive || setting.customEventName.empty()))
            return;
        for (const EventSoundAction& action : setting.actions) {
            if (action.actionType != EventActionType::CustomEvent) continue;
            if (SoundDirector::HasCustomEvent(action.customEventName)) continue;
            SoundDirector::LogWarning(std::string(text::kIllegalCustomEventBefore) + gameObject()->name() +
                                      std::string(text::kIllegalCustomEventMiddle) + action.customEventName +
                                      std::string(text::kIllegalCustomEventAfter));
        }
    };
    for (int n = 0; n < kEventSoundKindCount; ++n) {
        const auto kind = static_cast<EventSoundKind>(n);
        if (kind == EventSoundKind::ToggleChanged || kind == EventSoundKind::TriggerStay ||
            kind == EventSoundKind::TriggerStay2D)
            continue;
        if (IsSwitchedOn(kind)) check(*SettingFor(kind));
    }
    for (const EventSoundSetting& entry : customEventSettings) check(entry);
}

// Runs every matching entry in list order, so two active entries with the same name both respond.
// The walk is by index with the size read each time, since an action may change the list.
void EventSounds::ReceiveEvent(std::string_view eventName, const eng::Vector3& /*origin*/) {
    for (size_t i = 0; i < customEventSettings.size(); ++i) {
        EventSoundSetting& entry = customEventSettings[i];
        if (!entry.customEventActive || entry.customEventName.empty() || entry.customEventName != eventName)
            continue;
        RunEventActions(entry, EventSoundKind::CustomEvent);
    }
}

bool EventSounds::SubscribesToEvent(std::string_view eventName) {
    return std::any_of(
        customEventSettings.begin(), customEventSettings.end(), [&](const EventSoundSetting& e) {
            // These conditions must stay the same as those in ReceiveEvent; otherwise the object
            // would claim events it ignores or miss ones it could answer.
            return e.customEventActive && !e.customEventName.empty() && e.customEventName == eventName;
        });
}

void EventSounds::RegisterReceiver() {
    // An object without custom-event entries stays out of the registry, so an entry added to an
    // empty list takes effect only at the next registration. The cached transform is preferred,
    // with a direct lookup in case Awake has not set it.
    if (!customEventSettings.empty())
        SoundDirector::RegisterEventReceiver(*this, _transform ? _transform : transform());
}

void EventSounds::UnregisterReceiver() {
    if (!customEventSettings.empty()) SoundDirector::UnregisterEventReceiver(*this);
}

}  // namespace audio
