/*
 * Declares one small component per interface event, all sharing a base that holds the owner and
 * the forwarding logic. Each subclass implements a single handler interface, drops the event data
 * and calls Relay with a fixed kind. AddEventSoundsRelay is the way they are attached: it adds the
 * component and sets its owner through a callback. Until that link is made, Relay does nothing.
 */
#pragma once

#include "audio/EventSounds.h"
#include "audio/UiEventRelayAdder.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/EventSystemHandlers.h"

namespace audio {

/// Base of the components that carry one interface event to the EventSounds that attached them.
class EventSoundsUiRelay : public eng::MonoBehaviour {
    ENG_COMPONENT(EventSoundsUiRelay, eng::MonoBehaviour)
public:
    eng::Ref<EventSounds> owner() const { return _owner; }
    /// Links the relay back to the component it forwards to.
    void SetOwner(eng::Ref<EventSounds> owner) { _owner = owner; }

protected:
    /// Runs the owner's event when the owner is alive, has interface events on and the event's switch on.
    void Relay(EventSoundKind kind);

private:
    // Starts empty and is set through SetOwner. Relay resolves it anew on each event, so an owner
    // that has been destroyed since the link was made is noticed.
    eng::Ref<EventSounds> _owner;
};

/// Adds a relay of type R to the component's object and links it back to the component.
template <class R>
eng::Ref<R> AddEventSoundsRelay(EventSounds& owner) {
    // The callback holds the owner by reference, so it must not be kept beyond the owner's life.
    // The relay itself stores a Ref instead, which can be tested later.
    return AddUiEventRelay<EventSoundsUiRelay, R>(
        owner, [&owner](R& r) { r.SetOwner(eng::Ref<EventSounds>(&owner)); });
}

// Handles the press alone; the release needs its own relay, so either can be attached without the
// other.
class EventSoundsPointerDownRelay : public EventSoundsUiRelay, public eng::IPointerDownHandler {
    ENG_COMPONENT(EventSoundsPointerDownRelay, EventSoundsUiRelay)
public:
    // The event data is ignored, so the owner's actions cannot depend on which pointer or position
    // caused the press.
    void OnPointerDown(eng::PointerEventData& /*eventData*/) override { Relay(EventSoundKind::PointerDown); }
};

class EventSoundsPointerUpRelay : public EventSoundsUiRelay, public eng::IPointerUpHandler {
    ENG_COMPONENT(EventSoundsPointerUpRelay, EventSoundsUiRelay)
public:
    void OnPointerUp(eng::PointerEventData& /*eventData*/) override { Relay(EventSoundKind::PointerUp); }
};

// Enter and exit are separate kinds with separate settings on the owner, so a hover sound can play
// on entry without one on leaving.
class EventSoundsPointerEnterRelay : public EventSoundsUiRelay, public eng::IPointerEnterHandler {
    ENG_COMPONENT(EventSoundsPointerEnterRelay, EventSoundsUiRelay)
public:
    void OnPointerEnter(eng::PointerEventData& /*eventData*/) override {
        Relay(EventSoundKind::PointerEnter);
    }
};

class EventSoundsPointerExitRelay : public EventSoundsUiRelay, public eng::IPointerExitHandler {
    ENG_COMPONENT(EventSoundsPointerExitRelay, EventSoundsUiRelay)
public:
    void OnPointerExit(eng::PointerEventData& /*eventData*/) override { Relay(EventSoundKind::PointerExit); }
};

// Reports the drag while it moves; its start and end go through EventSoundsBeginDragRelay and
// EventSoundsEndDragRelay.
class EventSoundsDragRelay : public EventSoundsUiRelay, public eng::IDragHandler {
    ENG_COMPONENT(EventSoundsDragRelay, EventSoundsUiRelay)
public:
    void OnDrag(eng::PointerEventData& /*eventData*/) override { Relay(EventSoundKind::Drag); }
};

class EventSoundsDropRelay : public EventSoundsUiRelay, public eng::IDropHandler {
    ENG_COMPONENT(EventSoundsDropRelay, EventSoundsUiRelay)
public:
    // What was dropped is not passed on, so each drop runs the same setting.
    void OnDrop(eng::PointerEventData& /*eventData*/) override { Relay(EventSoundKind::Drop); }
};

class EventSoundsScrollRelay : public EventSoundsUiRelay, public eng::IScrollHandler {
    ENG_COMPONENT(EventSoundsScrollRelay, EventSoundsUiRelay)
public:
    // The scroll amount is discarded: a small and a large scroll both make one Relay call.
    void OnScroll(eng::PointerEventData& /*eventData*/) override { Relay(EventSoundKind::Scroll); }
};

class EventSoundsUpdateSelectedRelay : public EventSoundsUiRelay, public eng::IUpdateSelectedHandler {
    ENG_COMPONENT(EventSoundsUpdateSelectedRelay, EventSoundsUiRelay)
public:
    // Takes the base event data, not pointer data, as do the select, deselect, submit and cancel
    // handlers.
    void OnUpdateSelected(eng::BaseEventData& /*eventData*/) override {
        Relay(EventSoundKind::UpdateSelected);
    }
};

class EventSoundsSelectRelay : public EventSoundsUiRelay, public eng::ISelectHandler {
    ENG_COMPONENT(EventSoundsSelectRelay, EventSoundsUiRelay)
public:
    void OnSelect(eng::BaseEventData& /*eventData*/) override { Relay(EventSoundKind::Select); }
};

class EventSoundsDeselectRelay : public EventSoundsUiRelay, public eng::IDeselectHandler {
    ENG_COMPONENT(EventSoundsDeselectRelay, EventSoundsUiRelay)
public:
    void OnDeselect(eng::BaseEventData& /*eventData*/) override { Relay(EventSoundKind::Deselect); }
};

class EventSoundsMoveRelay : public EventSoundsUiRelay, public eng::IMoveHandler {
    ENG_COMPONENT(EventSoundsMoveRelay, EventSoundsUiRelay)
public:
    // The direction in the axis data is lost here, so a move left and a move right run the same
    // actions.
    void OnMove(eng::AxisEventData& /*eventData*/) override { Relay(EventSoundKind::Move); }
};

// A kind of its own, distinct from BeginDrag: attaching this relay does not make the owner hear
// the drag's start, and the reverse holds too.
class EventSoundsInitializePotentialDragRelay : public EventSoundsUiRelay,
                                                public eng::IInitializePotentialDragHandler {
    ENG_COMPONENT(EventSoundsInitializePotentialDragRelay, EventSoundsUiRelay)
public:
    void OnInitializePotentialDrag(eng::PointerEventData& /*eventData*/) override {
        Relay(EventSoundKind::InitializePotentialDrag);
    }
};

class EventSoundsBeginDragRelay : public EventSoundsUiRelay, public eng::IBeginDragHandler {
    ENG_COMPONENT(EventSoundsBeginDragRelay, EventSoundsUiRelay)
public:
    void OnBeginDrag(eng::PointerEventData& /*eventData*/) override { Relay(EventSoundKind::BeginDrag); }
};

class EventSoundsEndDragRelay : public EventSoundsUiRelay, public eng::IEndDragHandler {
    ENG_COMPONENT(EventSoundsEndDragRelay, EventSoundsUiRelay)
public:
    void OnEndDrag(eng::PointerEventData& /*eventData*/) override { Relay(EventSoundKind::EndDrag); }
};

class EventSoundsSubmitRelay : public EventSoundsUiRelay, public eng::ISubmitHandler {
    ENG_COMPONENT(EventSoundsSubmitRelay, EventSoundsUiRelay)
public:
    // Submit has its own switch and setting, so a sound set for PointerDown is not run by this
    // handler.
    void OnSubmit(eng::BaseEventData& /*eventData*/) override { Relay(EventSoundKind::Submit); }
};

class EventSoundsCancelRelay : public EventSoundsUiRelay, public eng::ICancelHandler {
    ENG_COMPONENT(EventSoundsCancelRelay, EventSoundsUiRelay)
public:
    void OnCancel(eng::BaseEventData& /*eventData*/) override { Relay(EventSoundKind::Cancel); }
};

}  // namespace audio
