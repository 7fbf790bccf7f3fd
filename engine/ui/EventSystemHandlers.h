/*
 * Declares the contracts between event senders and components: one interface with one pure virtual
 * method per event. A component takes part by inheriting the interfaces it wants, and a sender
 * names the interface to ExecuteEvents, as the EventSystem does for select and deselect. Pointer
 * events carry PointerEventData, moves carry AxisEventData, and selection, submit and cancel carry
 * BaseEventData.
 */
#pragma once

#include "engine/ui/AxisEventData.h"
#include "engine/ui/BaseEventData.h"
#include "engine/ui/PointerEventData.h"

namespace eng {

/// Base of every interface event handler. A component implements one interface per event it handles;
/// every such component on the target object receives the event (ExecuteEvents).
class IEventSystemHandler {
public:
    // Virtual, so deleting a component through an interface pointer runs its full destructor.
    virtual ~IEventSystemHandler() = default;
};

// The virtual inheritance gives a component with several handler interfaces a single
// IEventSystemHandler base; without it, converting such a component to that base would be
// ambiguous.
class IPointerEnterHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IPointerDownHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IInitializePotentialDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
class IDropHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDrop(PointerEventData& eventData) = 0;
};
class IScrollHandler : public virtual IEventSystemHandler {
public:
    virtual void OnScroll(PointerEventData& eventData) = 0;
};
class IUpdateSelectedHandler : public virtual IEventSystemHandler {
public:
    virtual void OnUpdateSelected(BaseEventData& eventData) = 0;
};
class ISelectHandler : public virtual IEventSystemHandler {
public:
    // The EventSystem passes the same data object to OnDeselect on the old selection first, so
    // changes made there arrive here.
    virtual void OnSelect(BaseEventData& eventData) = 0;
};
// Runs while alreadySelecting() is true, so changing the selection from here, or from OnSelect,
// throws InvalidOperationError.
class IDeselectHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDeselect(BaseEventData& eventData) = 0;
};
class IMoveHandler : public virtual IEventSystemHandler {
public:
    virtual void OnMove(AxisEventData& eventData) = 0;
};
class ISubmitHandler : public virtual IEventSystemHandler {
public:
    virtual void OnSubmit(BaseEventData& eventData) = 0;
};
class ICancelHandler : public virtual IEventSystemHandler {
public:
    virtual void OnCancel(BaseEventData& eventData) = 0;
};

}  // namespace eng
