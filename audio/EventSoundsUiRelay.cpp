/*
 * Passes interface events on to the EventSounds component that asked for them. AddInterfaceRelay
 * turns an event kind into the matching relay component and attaches it; later that relay's
 * handler calls Relay with its own kind. Relay then looks up the owner's current switches and
 * setting, so changes on the owner take effect without attaching the relay again.
 */
#include "audio/EventSoundsUiRelay.h"

namespace audio {

void EventSoundsUiRelay::Relay(EventSoundKind kind) {
    EventSounds* owner = _owner.Get();
    // The null test comes first because the two later tests read through the pointer. A relay with
    // no live owner stays silent.
    if (owner == nullptr || owner->InterfaceEventsOff() || !owner->IsSwitchedOn(kind)) return;
    // SettingFor must return a setting for a kind that is switched on, because its result is
    // dereferenced directly.
    owner->RunEventActions(*owner->SettingFor(kind), kind);
}

// Each case must pair a kind with the relay that reports that same kind, or Relay would test the
// wrong switch.
eng::Ref<EventSoundsUiRelay> EventSounds::AddInterfaceRelay(EventSoundKind kind) {
    switch (kind) {
        case EventSoundKind::PointerDown:
            return AddEventSoundsRelay<EventSoundsPointerDownRelay>(*this);
        case EventSoundKind::PointerUp:
            return AddEventSoundsRelay<EventSoundsPointerUpRelay>(*this);
        case EventSoundKind::PointerEnter:
            return AddEventSoundsRelay<EventSoundsPointerEnterRelay>(*this);
        case EventSoundKind::PointerExit:
            return AddEventSoundsRelay<EventSoundsPointerExitRelay>(*this);
        case EventSoundKind::Drag:
            return AddEventSoundsRelay<EventSoundsDragRelay>(*this);
        case EventSoundKind::Drop:
            return AddEventSoundsRelay<EventSoundsDropRelay>(*this);
        case EventSoundKind::Scroll:
            return AddEventSoundsRelay<EventSoundsScrollRelay>(*this);
        case EventSoundKind::UpdateSelected:
            return AddEventSoundsRelay<EventSoundsUpdateSelectedRelay>(*this);
        case EventSoundKind::Select:
            return AddEventSoundsRelay<EventSoundsSelectRelay>(*this);
        case EventSoundKind::Deselect:
            return AddEventSoundsRelay<EventSoundsDeselectRelay>(*this);
        case EventSoundKind::Move:
            return AddEventSoundsRelay<EventSoundsMoveRelay>(*this);
        case EventSoundKind::InitializePotentialDrag:
            return AddEventSoundsRelay<EventSoundsInitializePotentialDragRelay>(*this);
        case EventSoundKind::BeginDrag:
            return AddEventSoundsRelay<EventSoundsBeginDragRelay>(*this);
        case EventSoundKind::EndDrag:
            return AddEventSoundsRelay<EventSoundsEndDragRelay>(*this);
        case EventSoundKind::Submit:
            return AddEventSoundsRelay<EventSoundsSubmitRelay>(*this);
        case EventSoundKind::Cancel:
            return AddEventSoundsRelay<EventSoundsCancelRelay>(*this);
        // Kinds without an interface relay give null, so callers must allow for an empty result.
        default:
            return nullptr;
    }
}

}  // namespace audio
