/*
 * Declares the component's whole surface: its event numbers, its serialized setup and the methods
 * that link them. Most events have two parallel members, a setting holding the actions and a bool
 * switch, and SettingFor and SwitchFor lead from an event number to them; custom events and
 * animator states use lists of settings instead. Engine messages, control callbacks and interface
 * calls come in as separate methods, while the actions themselves go through PerformEventAction,
 * which hands them to the private Perform helpers. Setup fields must also appear in the field
 * macros, whereas the underscored run-time members stay out of them.
 */
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "audio/CustomEventReceiver.h"
#include "audio/EventSoundSetting.h"
#include "audio/SoundloomScriptOrder.h"
#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Routine.h"

namespace eng {
// Forward declarations are enough here, since the header uses these types only as the target of
// eng::Ref members.
class Animator;
class Button;
class Slider;
class Toggle;
}  // namespace eng

namespace audio {

/// Where an event-sound component's sounds sit.
enum class SoundSpawnMode { NoPosition = 0, AtPosition = 1, FollowTransform = 2 };

/// The events of EventSounds; the number is what RunEventActions receives.
enum class EventSoundKind {
    // The values are written out, so moving an entry within the list doesn't change its number.
    // Keep them as they are: the ranges that other comments rely on, such as 8-9 for the pool,
    // 22-26 for the application and 30-45 for the interface, depend on these numbers.
    Start = 0,
    Visible = 1,
    Invisible = 2,
    CollisionEnter = 3,
    TriggerEnter = 4,
    TriggerExit = 5,
    // The reserved numbers are full members of the scheme: 6, 7, 19, 20 and 21 each have their own
    // setting and switch below, and they keep the numbers after them in place.
    Reserved6 = 6,
    Reserved7 = 7,
    Spawned = 8,
    Despawned = 9,
    Enable = 10,
    Disable = 11,
    CollisionEnter2D = 12,
    TriggerEnter2D = 13,
    TriggerExit2D = 14,
    ParticleCollision = 15,
    CustomEvent = 16,
    CollisionExit = 17,
    CollisionExit2D = 18,
    Reserved19 = 19,
    Reserved20 = 20,
    Reserved21 = 21,
    ApplicationQuit = 22,
    ApplicationPaused = 23,
    ApplicationResumed = 24,
    ApplicationFocused = 25,
    ApplicationUnfocused = 26,
    AnimatorStateEntered = 27,
    SliderChanged = 28,
    ButtonClicked = 29,
    PointerDown = 30,
    PointerUp = 31,
    PointerEnter = 32,
    PointerExit = 33,
    Drag = 34,
    Drop = 35,
    Scroll = 36,
    UpdateSelected = 37,
    Select = 38,
    Deselect = 39,
    Move = 40,
    InitializePotentialDrag = 41,
    BeginDrag = 42,
    EndDrag = 43,
    Submit = 44,
    Cancel = 45,
    ToggleChanged = 46,
    // The two stay events come last, away from the other trigger events, so code can't treat the
    // trigger kinds as one continuous range: 3D enter and exit are 4 and 5, but stay is 47.
    TriggerStay = 47,
    TriggerStay2D = 48,
};

// One more than the highest value, TriggerStay2D = 48, because numbering starts at 0. A loop from
// 0 up to but not including 49 meets every kind, reserved ones included. Raise it together with
// any new highest value.
inline constexpr int kEventSoundKindCount = 49;

class EventSoundsUiRelay;

/// Turns what happens to its object into audio commands: life-cycle, visibility, physics, pool,
/// application, animator-state, interface and control events, and custom events. Each event has a
/// switch and a setting whose actions run in order when the switch is on.
class EventSounds : public eng::MonoBehaviour, public ICustomEventReceiver {
    ENG_COMPONENT(EventSounds, eng::MonoBehaviour, eng::ExecOrder(SoundloomScriptOrder::kEventSounds))
public:
    bool showGizmo = false;
    // This is the mode for ordinary events. PerformEventAction overrides it with AtPosition for
    // Despawned and Disable, even when NoPosition is chosen here.
    SoundSpawnMode soundSpawnMode = SoundSpawnMode::FollowTransform;
    // Stops more than sounds: PerformEventAction returns at once when this is set, so bus,
    // playlist, snapshot, saved-setting and custom-event actions are dropped as well.
    bool disableSounds = false;
    /// Master switch of the pool events (8, 9).
    bool usePoolEvents = false;
    /// Master switch of the application events (22-26).
    bool useApplicationEvents = false;
    /// 0: the interface events (30-45) are off; else on, and their relays are attached in Awake.
    int interfaceEventMode = 1;
    bool logMissingCustomEvents = true;

    // One setting for each plain event. A setting carries data as well as actions:
    // PerformEventAction reads its sliderValue when a slider event supplies the volume. The
    // matching switch is a separate bool further down, so a filled-in setting has no effect
    // through its event while that switch is off.
    EventSoundSetting startSound;
    EventSoundSetting visibleSound;
    EventSoundSetting invisibleSound;
    EventSoundSetting collisionSound;
    EventSoundSetting collisionExitSound;
    // The names of settings and switches don't always line up: this one has no "Enter" in its
    // name, while its switch is useTriggerEnterSound. Look members up through SettingFor and
    // SwitchFor rather than by name pattern.
    EventSoundSetting triggerSound;
    EventSoundSetting triggerExitSound;
    EventSoundSetting triggerStaySound;
    EventSoundSetting reservedSound6;
    EventSoundSetting reservedSound7;
    EventSoundSetting reservedSound19;
    EventSoundSetting reservedSound20;
    EventSoundSetting reservedSound21;
    EventSoundSetting spawnedSound;
    EventSoundSetting despawnedSound;
    EventSoundSetting enableSound;
    EventSoundSetting disableSound;
    // The 2D physics events have settings and switches of their own, because the engine reports 2D
    // contacts through separate messages with separate argument types.
    EventSoundSetting collision2dSound;
    EventSoundSetting collisionExit2dSound;
    EventSoundSetting triggerEnter2dSound;
    EventSoundSetting triggerStay2dSound;
    EventSoundSetting triggerExit2dSound;
    EventSoundSetting particleCollisionSound;
    EventSoundSetting appQuitSound;
    EventSoundSetting appPausedSound;
    EventSoundSetting appResumedSound;
    EventSoundSetting appFocusedSound;
    EventSoundSetting appUnfocusedSound;
    // The one plain event whose setting can supply a live value: for SliderChanged, an action with
    // valueSource Slider takes sliderValue from this setting in place of its own volume or target
    // volume.
    EventSoundSetting sliderChangedSound;
    EventSoundSetting buttonClickedSound;
    EventSoundSetting pointerDownSound;
    EventSoundSetting dragSound;
    EventSoundSetting pointerUpSound;
    EventSoundSetting pointerEnterSound;
    EventSoundSetting pointerExitSound;
    EventSoundSetting dropSound;
    EventSoundSetting scrollSound;
    EventSoundSetting updateSelectedSound;
    EventSoundSetting selectSound;
    EventSoundSetting deselectSound;
    EventSoundSetting moveSound;
    EventSoundSetting initializePotentialDragSound;
    EventSoundSetting beginDragSound;
    EventSoundSetting endDragSound;
    EventSoundSetting submitSound;
    EventSoundSetting cancelSound;
    EventSoundSetting toggleChangedSound;
    /// Event 16: one entry per custom event answered.
    std::vector<EventSoundSetting> customEventSettings;
    /// Event 27: one entry per animator state watched.
    std::vector<EventSoundSetting> animatorStateSettings;

    // Every switch starts false, so a newly added component reacts to no plain event until one is
    // turned on. For the pool, application and interface events the switch isn't enough by itself,
    // as their master switches above must be on too.
    bool useStartSound = false;
    bool useVisibleSound = false;
    bool useInvisibleSound = false;
    bool useCollisionSound = false;
    bool useCollisionExitSound = false;
    bool useTriggerEnterSound = false;
    bool useTriggerExitSound = false;
    bool useTriggerStaySound = false;
    bool useReservedSound6 = false;
    bool useReservedSound7 = false;
    bool useReservedSound19 = false;
    bool useReservedSound20 = false;
    bool useReservedSound21 = false;
    bool useSpawnedSound = false;
    bool useDespawnedSound = false;
    bool useEnableSound = false;
    bool useDisableSound = false;
    bool useCollision2dSound = false;
    bool useCollisionExit2dSound = false;
    bool useTriggerEnter2dSound = false;
    bool useTriggerStay2dSound = false;
    bool useTriggerExit2dSound = false;
    bool useParticleCollisionSound = false;
    bool useAppQuitSound = false;
    bool useAppPausedSound = false;
    bool useAppResumedSound = false;
    bool useAppFocusedSound = false;
    bool useAppUnfocusedSound = false;
    bool useSliderChangedSound = false;
    bool useButtonClickedSound = false;
    bool usePointerDownSound = false;
    bool useDragSound = false;
    bool usePointerUpSound = false;
    bool usePointerEnterSound = false;
    bool usePointerExitSound = false;
    bool useDropSound = false;
    bool useScrollSound = false;
    bool useUpdateSelectedSound = false;
    bool useSelectSound = false;
    bool useDeselectSound = false;
    bool useMoveSound = false;
    bool useInitializePotentialDragSound = false;
    bool useBeginDragSound = false;
    bool useEndDragSound = false;
    bool useSubmitSound = false;
    bool useCancelSound = false;
    bool useToggleChangedSound = false;

    // Too many fields for one ENG_FIELDS list: the same members, visited and copied in two halves.
#define AUDIO_EVENT_SOUNDS_FIELDS_A                                                                      \
    showGizmo, soundSpawnMode, disableSounds, usePoolEvents, useApplicationEvents, interfaceEventMode,   \
        logMissingCustomEvents, startSound, visibleSound, invisibleSound, collisionSound,                \
        collisionExitSound, triggerSound, triggerExitSound, triggerStaySound, reservedSound6,            \
        reservedSound7, reservedSound19, reservedSound20, reservedSound21, spawnedSound, despawnedSound, \
        enableSound, disableSound, collision2dSound, collisionExit2dSound, triggerEnter2dSound,          \
        triggerStay2dSound, triggerExit2dSound, particleCollisionSound, appQuitSound, appPausedSound,    \
        appResumedSound, appFocusedSound, appUnfocusedSound, sliderChangedSound, buttonClickedSound,     \
        pointerDownSound, dragSound, pointerUpSound, pointerEnterSound, pointerExitSound, dropSound,     \
        scrollSound, updateSelectedSound, selectSound, deselectSound, moveSound,                         \
        initializePotentialDragSound, beginDragSound, endDragSound, submitSound, cancelSound,            \
        toggleChangedSound, customEventSettings, animatorStateSettings
// The first half holds the general options, the settings and the two lists; this half holds only
// the switches. A new setup field has to be added to one of them, or it will be neither visited
// nor copied. A new event therefore needs its setting in the first list and its switch in this
// one.
#define AUDIO_EVENT_SOUNDS_FIELDS_B                                                                         \
    useStartSound, useVisibleSound, useInvisibleSound, useCollisionSound, useCollisionExitSound,            \
        useTriggerEnterSound, useTriggerExitSound, useTriggerStaySound, useReservedSound6,                  \
        useReservedSound7, useReservedSound19, useReservedSound20, useReservedSound21, useSpawnedSound,     \
        useDespawnedSound, useEnableSound, useDisableSound, useCollision2dSound, useCollisionExit2dSound,   \
        useTriggerEnter2dSound, useTriggerStay2dSound, useTriggerExit2dSound, useParticleCollisionSound,    \
        useAppQuitSound, useAppPausedSound, useAppResumedSound, useAppFocusedSound, useAppUnfocusedSound,   \
        useSliderChangedSound, useButtonClickedSound, usePointerDownSound, useDragSound, usePointerUpSound, \
        usePointerEnterSound, usePointerExitSound, useDropSound, useScrollSound, useUpdateSelectedSound,    \
        useSelectSound, useDeselectSound, useMoveSound, useInitializePotentialDragSound, useBeginDragSound, \
        useEndDragSound, useSubmitSound, useCancelSound, useToggleChangedSound
    // Visits the base class's fields first, then the first half and then the second, so the
    // visitor meets the members in list order, not in the order they are declared.
    template <class V>
    void VisitFields(V& visitor) {
        Super::VisitFields(visitor);
        ENG_PP_FOR_EACH(ENG_DETAIL_VISIT_FIELD, AUDIO_EVENT_SOUNDS_FIELDS_A)
        ENG_PP_FOR_EACH(ENG_DETAIL_VISIT_FIELD, AUDIO_EVENT_SOUNDS_FIELDS_B)
    }
    // The same walk for a const component, for visitors that only read. Both overloads expand the
    // same two lists, so they can't drift apart in which fields they cover.
    template <class V>
    void VisitFields(V& visitor) const {
        Super::VisitFields(visitor);
        ENG_PP_FOR_EACH(ENG_DETAIL_VISIT_FIELD, AUDIO_EVENT_SOUNDS_FIELDS_A)
        ENG_PP_FOR_EACH(ENG_DETAIL_VISIT_FIELD, AUDIO_EVENT_SOUNDS_FIELDS_B)
    }
    // Copies from s into d, base class first. Only listed fields are copied here: the cached
    // references, delegate tokens, timers and watched-state indexes aren't in the lists, since
    // they belong to one running object and would be wrong on its copy.
    static void EngCopyFields(Self& d, const Self& s, ::eng::FieldCopier& c) {
        Super::EngCopyFields(d, s, c);
        ENG_PP_FOR_EACH(ENG_DETAIL_COPY_FIELD, AUDIO_EVENT_SOUNDS_FIELDS_A)
        ENG_PP_FOR_EACH(ENG_DETAIL_COPY_FIELD, AUDIO_EVENT_SOUNDS_FIELDS_B)
    }
#undef AUDIO_EVENT_SOUNDS_FIELDS_A
#undef AUDIO_EVENT_SOUNDS_FIELDS_B
    ENG_MESSAGES(OnSpawned, OnDespawned)

    /// The setting and the switch of an event; null for 16 and 27, whose entries live in lists.
    EventSoundSetting* SettingFor(EventSoundKind kind);
    // Returns a pointer rather than a value so that callers can also change the switch. Check for
    // null before using it: custom events and animator states have no single switch.
    bool* SwitchFor(EventSoundKind kind);
    // Folds the null case into "off", so the result is false for CustomEvent and
    // AnimatorStateEntered whatever their lists hold. Don't use it to decide whether those two are
    // active.
    bool IsSwitchedOn(EventSoundKind kind) {
        const bool* on = SwitchFor(kind);
        return on != nullptr && *on;
    }

    // Any value except 0 counts as on, so 1 and 2 give the same answer here.
    bool InterfaceEventsOn() const { return interfaceEventMode != 0; }
    bool InterfaceEventsOff() const { return interfaceEventMode == 0; }

    /// Runs the setting's actions for that event, under its retrigger limit; while the manager warms up,
    /// one default action instead. Whether it ran.
    bool RunEventActions(EventSoundSetting& setting, EventSoundKind kind);
    /// Carries out one action for that event.
    void PerformEventAction(EventSoundSetting& setting, EventSoundAction& action, EventSoundKind kind);
    // Only answers the question: the setting is const, so this check can't record that a run took
    // place. Whoever runs the actions has to do that separately.
    static bool IsRetriggerAllowed(const EventSoundSetting& setting);
    /// The first watched state of that name (exact), or null.
    EventSoundSetting* FindWatchedState(std::string_view stateName);

    /// Adds the relay of that interface event (30-45) to this object and links it back; null for other
    /// events.
    eng::Ref<EventSoundsUiRelay> AddInterfaceRelay(EventSoundKind kind);

    /// Resets the per-life state; called by Awake and OnSpawned.
    virtual void SpawnedOrAwake();
    // The pools' notices.
    void OnSpawned();
    void OnDespawned();

    // The interface events, under the same gate as the relays.
    void PointerDown() { RunInterfaceEvent(EventSoundKind::PointerDown); }
    // Like its neighbours, it only supplies the event's number; the decision whether anything runs
    // is left to RunInterfaceEvent, so the gate is kept in one place. Being public and without
    // arguments, these methods can also be called straight from other code.
    void PointerUp() { RunInterfaceEvent(EventSoundKind::PointerUp); }
    void PointerEnter() { RunInterfaceEvent(EventSoundKind::PointerEnter); }
    void PointerExit() { RunInterfaceEvent(EventSoundKind::PointerExit); }
    void Drag() { RunInterfaceEvent(EventSoundKind::Drag); }
    void Drop() { RunInterfaceEvent(EventSoundKind::Drop); }
    void Scroll() { RunInterfaceEvent(EventSoundKind::Scroll); }
    void UpdateSelected() { RunInterfaceEvent(EventSoundKind::UpdateSelected); }
    void Select() { RunInterfaceEvent(EventSoundKind::Select); }
    void Deselect() { RunInterfaceEvent(EventSoundKind::Deselect); }
    void Move() { RunInterfaceEvent(EventSoundKind::Move); }
    void InitializePotentialDrag() { RunInterfaceEvent(EventSoundKind::InitializePotentialDrag); }
    void BeginDrag() { RunInterfaceEvent(EventSoundKind::BeginDrag); }
    void EndDrag() { RunInterfaceEvent(EventSoundKind::EndDrag); }
    void Submit() { RunInterfaceEvent(EventSoundKind::Submit); }
    void Cancel() { RunInterfaceEvent(EventSoundKind::Cancel); }
    /// Runs an interface event when interface events are on and its switch is on (the relays' gate).
    void RunInterfaceEvent(EventSoundKind kind);

    // ICustomEventReceiver.
    void CheckForIllegalCustomEvents() override;
    void ReceiveEvent(std::string_view eventName, const eng::Vector3& origin) override;
    bool SubscribesToEvent(std::string_view eventName) override;
    void RegisterReceiver() override;
    void UnregisterReceiver() override;
    // Returned by value, so the caller gets a copy of the list, and editing that copy doesn't
    // change what this component answers.
    std::vector<EventSoundSetting> GetAllEvents() override { return customEventSettings; }

    /// Run-time state, for inspection.
    bool VisibleFired() const { return _visibleFired; }
    bool HasWatchedStates() const { return _hasWatchedStates; }
    // Empty means that no stay timer is set, which is different from a timer that holds 0.
    std::optional<float> TriggerStayStart() const { return _triggerStayStart; }
    std::optional<float> TriggerStayStart2D() const { return _triggerStayStart2D; }
    // The entries are positions in animatorStateSettings, so they survive a reallocation of that
    // list but point to the wrong setting once entries are removed or reordered. The returned
    // reference shows the live list, not a snapshot of it.
    const std::vector<size_t>& WatchedStates() const { return _watchedStates; }

protected:
    // From here on come the overrides of engine messages. They are protected because the engine
    // calls them; other code should go through the public methods above.
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;
    void OnCollisionEnter(const eng::Collision& collision) override;
    void OnCollisionExit(const eng::Collision& collision) override;
    void OnTriggerEnter(eng::Ref<eng::Collider> other) override;
    void OnTriggerExit(eng::Ref<eng::Collider> other) override;
    void OnTriggerStay(eng::Ref<eng::Collider> other) override;
    void OnCollisionEnter2D(const eng::Collision2D& collision) override;
    void OnCollisionExit2D(const eng::Collision2D& collision) override;
    void OnTriggerEnter2D(eng::Ref<eng::Collider2D> other) override;
    void OnTriggerExit2D(eng::Ref<eng::Collider2D> other) override;
    void OnTriggerStay2D(eng::Ref<eng::Collider2D> other) override;
    void OnParticleCollision(eng::Ref<eng::GameObject> other) override;
    void OnApplicationQuit() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnDrawGizmos() override;

private:
    void SliderChanged(float value);
    void ButtonClicked();
    void ToggleChanged(bool value);
    void RestoreSlider();
    /// The physics events' switch and filters, then the run.
    void RunFiltered(EventSoundKind kind, const eng::GameObject* other);
    // The timer comes in by reference, so one body can serve both 3D and 2D stays while each keeps
    // its own start time.
    void RunStay(EventSoundKind kind, std::optional<float>& timer);
    /// Runs a plain event when its switch is on.
    void RunIfOn(EventSoundKind kind);
    // A coroutine: it returns a Routine, so it can watch the animator over many frames instead of
    // finishing within one call.
    eng::Routine WatchAnimatorStates();
    // An empty pitch means that the action sets no fixed pitch, and an empty variation means that
    // no variation was named. The volume is passed separately from the action, because a slider
    // may have replaced the action's own.
    void PerformPlay(EventSoundAction& action, SoundSpawnMode mode, float volume, std::optional<float> pitch,
                     std::string_view variation);
    void PerformGroupCommand(EventSoundAction& action, SoundSpawnMode mode, float fadeTarget,
                             std::optional<float> pitch, std::string_view variation);
    void PerformBusCommand(EventSoundAction& action, float fadeTarget);
    void PerformPlaylistCommand(EventSoundAction& action, float fadeTarget);
    void PerformSnapshot(EventSoundAction& action);
    void PerformSavedSetting(EventSoundAction& action, float level);

    // The emitter handed to the sound director: sounds are placed at it or follow it, and the "of
    // transform" commands use it to pick out this object's voices.
    eng::Ref<eng::Transform> _transform;
    eng::Ref<eng::Animator> _animator;
    eng::Ref<eng::Slider> _slider;
    eng::Ref<eng::Button> _button;
    eng::Ref<eng::Toggle> _toggle;
    // One token for each kind of control, kept so that the matching handler can be taken off
    // again. Each starts out value-initialized.
    eng::DelegateToken _sliderToken{};
    eng::DelegateToken _buttonToken{};
    eng::DelegateToken _toggleToken{};
    bool _visibleFired = false;
    bool _hasWatchedStates = false;
    // Two timers, so that a 3D and a 2D stay on the same object don't overwrite each other's start
    // time.
    std::optional<float> _triggerStayStart;
    std::optional<float> _triggerStayStart2D;
    /// Indexes into animatorStateSettings.
    std::vector<size_t> _watchedStates;
};

}  // namespace audio
