#include "waves/spawners/TriggeredSpawnerRelays.h"

#include "waves/spawners/TriggeredSpawner.h"

namespace waves {

#define WAVES_SPAWNER_RELAY(Kind, Method, Data)                                        \
    void Spawner##Kind##Relay::Method(eng::Data& eventData) {                          \
        if (TriggeredSpawner* target = spawner.Get()) target->Relay##Kind(&eventData); \
    }

WAVES_SPAWNER_RELAY(PointerDown, OnPointerDown, PointerEventData)
WAVES_SPAWNER_RELAY(PointerUp, OnPointerUp, PointerEventData)
WAVES_SPAWNER_RELAY(PointerEnter, OnPointerEnter, PointerEventData)
WAVES_SPAWNER_RELAY(PointerExit, OnPointerExit, PointerEventData)
WAVES_SPAWNER_RELAY(Drag, OnDrag, PointerEventData)
WAVES_SPAWNER_RELAY(Drop, OnDrop, PointerEventData)
WAVES_SPAWNER_RELAY(Scroll, OnScroll, PointerEventData)
WAVES_SPAWNER_RELAY(UpdateSelected, OnUpdateSelected, BaseEventData)
WAVES_SPAWNER_RELAY(Select, OnSelect, BaseEventData)
WAVES_SPAWNER_RELAY(Deselect, OnDeselect, BaseEventData)
WAVES_SPAWNER_RELAY(Move, OnMove, AxisEventData)
WAVES_SPAWNER_RELAY(InitializePotentialDrag, OnInitializePotentialDrag, PointerEventData)
WAVES_SPAWNER_RELAY(BeginDrag, OnBeginDrag, PointerEventData)
WAVES_SPAWNER_RELAY(EndDrag, OnEndDrag, PointerEventData)
WAVES_SPAWNER_RELAY(Submit, OnSubmit, BaseEventData)
WAVES_SPAWNER_RELAY(Cancel, OnCancel, BaseEventData)

#undef WAVES_SPAWNER_RELAY

}  // namespace waves
