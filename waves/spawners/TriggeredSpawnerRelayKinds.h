#pragma once

// The sixteen interface event kinds both triggered-spawner generations relay, in the order the
// spawners add their relays: X(Kind, Interface, Method, Data) for a relay of the event kind `Kind` that
// implements eng::Interface by `Method(eng::Data&)`.
#define WAVES_TRIGGERED_RELAY_KINDS(X)                                                                       \
    X(PointerEnter, IPointerEnterHandler, OnPointerEnter, PointerEventData)                                  \
    X(PointerExit, IPointerExitHandler, OnPointerExit, PointerEventData)                                     \
    X(PointerDown, IPointerDownHandler, OnPointerDown, PointerEventData)                                     \
    X(PointerUp, IPointerUpHandler, OnPointerUp, PointerEventData)                                           \
    X(Drag, IDragHandler, OnDrag, PointerEventData)                                                          \
    X(Drop, IDropHandler, OnDrop, PointerEventData)                                                          \
    X(Scroll, IScrollHandler, OnScroll, PointerEventData)                                                    \
    X(UpdateSelected, IUpdateSelectedHandler, OnUpdateSelected, BaseEventData)                               \
    X(Select, ISelectHandler, OnSelect, BaseEventData)                                                       \
    X(Deselect, IDeselectHandler, OnDeselect, BaseEventData)                                                 \
    X(Move, IMoveHandler, OnMove, AxisEventData)                                                             \
    X(InitializePotentialDrag, IInitializePotentialDragHandler, OnInitializePotentialDrag, PointerEventData) \
    X(BeginDrag, IBeginDragHandler, OnBeginDrag, PointerEventData)                                           \
    X(EndDrag, IEndDragHandler, OnEndDrag, PointerEventData)                                                 \
    X(Submit, ISubmitHandler, OnSubmit, BaseEventData)                                                       \
    X(Cancel, ICancelHandler, OnCancel, BaseEventData)
