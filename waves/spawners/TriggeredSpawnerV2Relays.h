#pragma once

#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace waves {

class TriggeredSpawnerV2;

// The interface relays of the second-generation triggered spawner: one component per interface event
// kind, added by the spawner to its own object and linked back through `spawner`.
// TODO(relays): each relay gets its handler interface and calls the spawner's matching entry.

/// Base of the second-generation spawner's interface relays.
class SpawnerV2UiEventRelay : public eng::MonoBehaviour {
    ENG_COMPONENT(SpawnerV2UiEventRelay, eng::MonoBehaviour)
public:
    eng::Ref<TriggeredSpawnerV2> spawner;
    ENG_FIELDS(spawner);
};

#define WAVES_SPAWNER_V2_RELAY(Name)               \
    class Name : public SpawnerV2UiEventRelay {    \
        ENG_COMPONENT(Name, SpawnerV2UiEventRelay) \
    };

WAVES_SPAWNER_V2_RELAY(SpawnerV2PointerDownRelay)
WAVES_SPAWNER_V2_RELAY(SpawnerV2PointerUpRelay)
WAVES_SPAWNER_V2_RELAY(SpawnerV2PointerEnterRelay)
WAVES_SPAWNER_V2_RELAY(SpawnerV2PointerExitRelay)
WAVES_SPAWNER_V2_RELAY(SpawnerV2DragRelay)
WAVES_SPAWNER_V2_RELAY(SpawnerV2DropRelay)
WAVES_SPAWNER_V2_RELAY(SpawnerV2ScrollRelay)
WAVES_SPAWNER_V2_RELAY(SpawnerV2UpdateSelectedRelay)
WAVES_SPAWNER_V2_RELAY(SpawnerV2SelectRelay)
WAVES_SPAWNER_V2_RELAY(SpawnerV2DeselectRelay)
WAVES_SPAWNER_V2_RELAY(SpawnerV2MoveRelay)
WAVES_SPAWNER_V2_RELAY(SpawnerV2InitializePotentialDragRelay)
WAVES_SPAWNER_V2_RELAY(SpawnerV2BeginDragRelay)
WAVES_SPAWNER_V2_RELAY(SpawnerV2EndDragRelay)
WAVES_SPAWNER_V2_RELAY(SpawnerV2SubmitRelay)
WAVES_SPAWNER_V2_RELAY(SpawnerV2CancelRelay)

#undef WAVES_SPAWNER_V2_RELAY

}  // namespace waves
