#include "waves/spawners/TriggeredSpawnerV2.h"

namespace waves {

// The custom-event receiver of this generation.
// TODO(receiver): this generation's own receiver rules; until then the shared ones of the base.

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
