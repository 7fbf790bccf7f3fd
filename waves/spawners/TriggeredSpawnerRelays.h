#pragma once

#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace waves {

class TriggeredSpawner;

// The interface relays of the first-generation triggered spawner: one component per interface event
// kind, added by the spawner to its own object and linked back through `spawner`.
// TODO(relays): each relay gets its handler interface and calls the spawner's matching Relay entry.

/// Base of the first-generation spawner's interface relays.
class SpawnerUiEventRelay : public eng::MonoBehaviour {
    ENG_COMPONENT(SpawnerUiEventRelay, eng::MonoBehaviour)
public:
    eng::Ref<TriggeredSpawner> spawner;
    ENG_FIELDS(spawner);
};

#define WAVES_SPAWNER_RELAY(Name)                \
    class Name : public SpawnerUiEventRelay {    \
        ENG_COMPONENT(Name, SpawnerUiEventRelay) \
    };

WAVES_SPAWNER_RELAY(SpawnerPointerDownRelay)
WAVES_SPAWNER_RELAY(SpawnerPointerUpRelay)
WAVES_SPAWNER_RELAY(SpawnerPointerEnterRelay)
WAVES_SPAWNER_RELAY(SpawnerPointerExitRelay)
WAVES_SPAWNER_RELAY(SpawnerDragRelay)
WAVES_SPAWNER_RELAY(SpawnerDropRelay)
WAVES_SPAWNER_RELAY(SpawnerScrollRelay)
WAVES_SPAWNER_RELAY(SpawnerUpdateSelectedRelay)
WAVES_SPAWNER_RELAY(SpawnerSelectRelay)
WAVES_SPAWNER_RELAY(SpawnerDeselectRelay)
WAVES_SPAWNER_RELAY(SpawnerMoveRelay)
WAVES_SPAWNER_RELAY(SpawnerInitializePotentialDragRelay)
WAVES_SPAWNER_RELAY(SpawnerBeginDragRelay)
WAVES_SPAWNER_RELAY(SpawnerEndDragRelay)
WAVES_SPAWNER_RELAY(SpawnerSubmitRelay)
WAVES_SPAWNER_RELAY(SpawnerCancelRelay)

#undef WAVES_SPAWNER_RELAY

}  // namespace waves
