#include "waves/spawners/TriggeredSpawnerV2.h"

namespace waves {

// The custom-event receiver. This generation follows the rules both generations share (the base):
// every matching entry of customEventWaves turns the spawner toward the event's origin, records the
// angles in eventOriginEuler (also when the gate then refuses), turns back unless it keeps facing the
// origin, and only then passes the gate; registration happens only with custom-event waves.

void TriggeredSpawnerV2::ValidateEventNames() { TriggeredSpawnerBase::ValidateEventNames(); }

void TriggeredSpawnerV2::ReceiveEvent(std::string_view eventName, const eng::Vector3& origin) {
    TriggeredSpawnerBase::ReceiveEvent(eventName, origin);
}

bool TriggeredSpawnerV2::ListensToEvent(std::string_view eventName) {
    return TriggeredSpawnerBase::ListensToEvent(eventName);
}

void TriggeredSpawnerV2::RegisterReceiver() { TriggeredSpawnerBase::RegisterReceiver(); }

void TriggeredSpawnerV2::UnregisterReceiver() { TriggeredSpawnerBase::UnregisterReceiver(); }

}  // namespace waves
