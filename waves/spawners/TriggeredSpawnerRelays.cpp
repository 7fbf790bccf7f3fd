/*
 * Expands the shared kind list into one handler body per relay class, each passing its event data
 * to the linked spawner's matching entry.
 */
#include "waves/spawners/TriggeredSpawnerRelays.h"

#include "waves/spawners/TriggeredSpawner.h"

namespace waves {

#define WAVES_SPAWNER_RELAY(Kind, Interface, Method, Data)                             \
    void Spawner##Kind##Relay::Method(eng::Data& eventData) {                          \
        if (TriggeredSpawner* target = spawner.Get()) target->Relay##Kind(&eventData); \
    }

WAVES_TRIGGERED_RELAY_KINDS(WAVES_SPAWNER_RELAY)

#undef WAVES_SPAWNER_RELAY

}  // namespace waves
