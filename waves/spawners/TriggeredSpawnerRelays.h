#pragma once

#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventSystemHandlers.h"

namespace waves {

class TriggeredSpawner;

// The interface relays of the first-generation triggered spawner: one component per interface event
// kind, added by the spawner to its own object and linked back through `spawner`. Each implements one
// handler interface and calls the spawner's matching Relay entry; without a live spawner it does nothing.

/// Base of the first-generation spawner's interface relays.
class SpawnerUiEventRelay : public eng::MonoBehaviour {
    ENG_COMPONENT(SpawnerUiEventRelay, eng::MonoBehaviour)
public:
    eng::Ref<TriggeredSpawner> spawner;
    ENG_FIELDS(spawner);
};

#define WAVES_SPAWNER_RELAY(Kind, Interface, Method, Data)                           \
    class Spawner##Kind##Relay : public SpawnerUiEventRelay, public eng::Interface { \
        ENG_COMPONENT(Spawner##Kind##Relay, SpawnerUiEventRelay)                     \
    public:                                                                          \
        void Method(eng::Data& eventData) override;                                  \
    };

WAVES_SPAWNER_RELAY(PointerDown, IPointerDownHandler, OnPointerDown, PointerEventData)
WAVES_SPAWNER_RELAY(PointerUp, IPointerUpHandler, OnPointerUp, PointerEventData)
WAVES_SPAWNER_RELAY(PointerEnter, IPointerEnterHandler, OnPointerEnter, PointerEventData)
WAVES_SPAWNER_RELAY(PointerExit, IPointerExitHandler, OnPointerExit, PointerEventData)
WAVES_SPAWNER_RELAY(Drag, IDragHandler, OnDrag, PointerEventData)
WAVES_SPAWNER_RELAY(Drop, IDropHandler, OnDrop, PointerEventData)
WAVES_SPAWNER_RELAY(Scroll, IScrollHandler, OnScroll, PointerEventData)
WAVES_SPAWNER_RELAY(UpdateSelected, IUpdateSelectedHandler, OnUpdateSelected, BaseEventData)
WAVES_SPAWNER_RELAY(Select, ISelectHandler, OnSelect, BaseEventData)
WAVES_SPAWNER_RELAY(Deselect, IDeselectHandler, OnDeselect, BaseEventData)
WAVES_SPAWNER_RELAY(Move, IMoveHandler, OnMove, AxisEventData)
WAVES_SPAWNER_RELAY(InitializePotentialDrag, IInitializePotentialDragHandler, OnInitializePotentialDrag,
                    PointerEventData)
WAVES_SPAWNER_RELAY(BeginDrag, IBeginDragHandler, OnBeginDrag, PointerEventData)
WAVES_SPAWNER_RELAY(EndDrag, IEndDragHandler, OnEndDrag, PointerEventData)
WAVES_SPAWNER_RELAY(Submit, ISubmitHandler, OnSubmit, BaseEventData)
WAVES_SPAWNER_RELAY(Cancel, ICancelHandler, OnCancel, BaseEventData)

#undef WAVES_SPAWNER_RELAY

}  // namespace waves
