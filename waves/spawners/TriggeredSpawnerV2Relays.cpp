/*
 * Generates the relays' handlers from the shared kind list: each ignores the event data and hands
 * its kind to the linked spawner, if one is live.
 */
#include "waves/spawners/TriggeredSpawnerV2Relays.h"

#include "waves/core/Enumerations.h"
#include "waves/spawners/TriggeredSpawnerV2.h"

namespace waves {

#define WAVES_SPAWNER_V2_RELAY(Kind, Interface, Method, Data)     \
    void SpawnerV2##Kind##Relay::Method(eng::Data&) {             \
        if (TriggeredSpawnerV2* target = spawner.Get())           \
            target->HandleEvent(TriggeredEventType::Kind, false); \
    }

WAVES_TRIGGERED_RELAY_KINDS(WAVES_SPAWNER_V2_RELAY)

#undef WAVES_SPAWNER_V2_RELAY

}  // namespace waves
