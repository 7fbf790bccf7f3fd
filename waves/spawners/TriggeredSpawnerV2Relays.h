#pragma once

#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventSystemHandlers.h"
#include "waves/spawners/TriggeredSpawnerRelayKinds.h"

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

WAVES_TRIGGERED_RELAY_KINDS(WAVES_SPAWNER_V2_RELAY)

#undef WAVES_SPAWNER_V2_RELAY

}  // namespace waves
