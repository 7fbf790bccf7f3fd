#pragma once

#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventSystemHandlers.h"
#include "waves/spawners/TriggeredSpawnerRelayKinds.h"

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

WAVES_TRIGGERED_RELAY_KINDS(WAVES_SPAWNER_RELAY)

#undef WAVES_SPAWNER_RELAY

}  // namespace waves
