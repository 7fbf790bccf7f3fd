#pragma once

#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventSystemHandlers.h"

namespace waves {

class TriggeredSpawnerV2;

// The interface relays of the second-generation triggered spawner: one component per interface event
// kind, added by the spawner to its own object and linked back through `spawner`. Each implements one
// handler interface and runs the spawner's entry for its kind as a passed-on event; without a live
// spawner it does nothing.

/// Base of the second-generation spawner's interface relays.
class SpawnerV2UiEventRelay : public eng::MonoBehaviour {
    ENG_COMPONENT(SpawnerV2UiEventRelay, eng::MonoBehaviour)
public:
    eng::Ref<TriggeredSpawnerV2> spawner;
    ENG_FIELDS(spawner);
};

#define WAVES_SPAWNER_V2_RELAY(Kind, Interface, Method, Data)                            \
    class SpawnerV2##Kind##Relay : public SpawnerV2UiEventRelay, public eng::Interface { \
        ENG_COMPONENT(SpawnerV2##Kind##Relay, SpawnerV2UiEventRelay)                     \
    public:                                                                              \
        void Method(eng::Data& eventData) override;                                      \
    };

WAVES_SPAWNER_V2_RELAY(PointerDown, IPointerDownHandler, OnPointerDown, PointerEventData)
WAVES_SPAWNER_V2_RELAY(PointerUp, IPointerUpHandler, OnPointerUp, PointerEventData)
WAVES_SPAWNER_V2_RELAY(PointerEnter, IPointerEnterHandler, OnPointerEnter, PointerEventData)
WAVES_SPAWNER_V2_RELAY(PointerExit, IPointerExitHandler, OnPointerExit, PointerEventData)
WAVES_SPAWNER_V2_RELAY(Drag, IDragHandler, OnDrag, PointerEventData)
WAVES_SPAWNER_V2_RELAY(Drop, IDropHandler, OnDrop, PointerEventData)
WAVES_SPAWNER_V2_RELAY(Scroll, IScrollHandler, OnScroll, PointerEventData)
WAVES_SPAWNER_V2_RELAY(UpdateSelected, IUpdateSelectedHandler, OnUpdateSelected, BaseEventData)
WAVES_SPAWNER_V2_RELAY(Select, ISelectHandler, OnSelect, BaseEventData)
WAVES_SPAWNER_V2_RELAY(Deselect, IDeselectHandler, OnDeselect, BaseEventData)
WAVES_SPAWNER_V2_RELAY(Move, IMoveHandler, OnMove, AxisEventData)
WAVES_SPAWNER_V2_RELAY(InitializePotentialDrag, IInitializePotentialDragHandler, OnInitializePotentialDrag,
                       PointerEventData)
WAVES_SPAWNER_V2_RELAY(BeginDrag, IBeginDragHandler, OnBeginDrag, PointerEventData)
WAVES_SPAWNER_V2_RELAY(EndDrag, IEndDragHandler, OnEndDrag, PointerEventData)
WAVES_SPAWNER_V2_RELAY(Submit, ISubmitHandler, OnSubmit, BaseEventData)
WAVES_SPAWNER_V2_RELAY(Cancel, ICancelHandler, OnCancel, BaseEventData)

#undef WAVES_SPAWNER_V2_RELAY

}  // namespace waves
