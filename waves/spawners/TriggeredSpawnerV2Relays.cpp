#include "waves/spawners/TriggeredSpawnerV2Relays.h"

#include "waves/core/Enumerations.h"
#include "waves/spawners/TriggeredSpawnerV2.h"

namespace waves {

#define WAVES_SPAWNER_V2_RELAY(Kind, Method, Data)                \
    void SpawnerV2##Kind##Relay::Method(eng::Data&) {             \
        if (TriggeredSpawnerV2* target = spawner.Get())           \
            target->HandleEvent(TriggeredEventType::Kind, false); \
    }

WAVES_SPAWNER_V2_RELAY(PointerDown, OnPointerDown, PointerEventData)
WAVES_SPAWNER_V2_RELAY(PointerUp, OnPointerUp, PointerEventData)
WAVES_SPAWNER_V2_RELAY(PointerEnter, OnPointerEnter, PointerEventData)
WAVES_SPAWNER_V2_RELAY(PointerExit, OnPointerExit, PointerEventData)
WAVES_SPAWNER_V2_RELAY(Drag, OnDrag, PointerEventData)
WAVES_SPAWNER_V2_RELAY(Drop, OnDrop, PointerEventData)
WAVES_SPAWNER_V2_RELAY(Scroll, OnScroll, PointerEventData)
WAVES_SPAWNER_V2_RELAY(UpdateSelected, OnUpdateSelected, BaseEventData)
WAVES_SPAWNER_V2_RELAY(Select, OnSelect, BaseEventData)
WAVES_SPAWNER_V2_RELAY(Deselect, OnDeselect, BaseEventData)
WAVES_SPAWNER_V2_RELAY(Move, OnMove, AxisEventData)
WAVES_SPAWNER_V2_RELAY(InitializePotentialDrag, OnInitializePotentialDrag, PointerEventData)
WAVES_SPAWNER_V2_RELAY(BeginDrag, OnBeginDrag, PointerEventData)
WAVES_SPAWNER_V2_RELAY(EndDrag, OnEndDrag, PointerEventData)
WAVES_SPAWNER_V2_RELAY(Submit, OnSubmit, BaseEventData)
WAVES_SPAWNER_V2_RELAY(Cancel, OnCancel, BaseEventData)

#undef WAVES_SPAWNER_V2_RELAY

}  // namespace waves
