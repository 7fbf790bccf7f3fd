#pragma once

#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "waves/spawners/SyncroSpawnedTracker.h"
#include "waves/spawners/TriggeredSpawnedTracker.h"

namespace waves {

/// The first tracker of each spawner kind on an item, or null.
struct ItemTrackers {
    TriggeredSpawnedTracker* triggered = nullptr;
    SyncroSpawnedTracker* syncro = nullptr;
};

// Both trackers are final: a component is one when its type record is the tracker's, so one walk over
// the item's components compares records and climbs no class chains.
static_assert(std::is_final_v<SyncroSpawnedTracker> && std::is_final_v<TriggeredSpawnedTracker>);

/// Asked by the spawners at every spawn.
[[gnu::always_inline]] inline ItemTrackers FindItemTrackers(const eng::GameObject& object) {
    struct Types {
        const eng::TypeInfo* triggered;
        const eng::TypeInfo* syncro;
    };
    static const Types types{&TriggeredSpawnedTracker::StaticType(), &SyncroSpawnedTracker::StaticType()};
    const std::vector<eng::Component*>& components = object.components();
    ItemTrackers found;
    // The first component is the object's Transform, neither tracker.
    for (auto it = components.begin() + 1; it != components.end(); ++it) {
        const eng::TypeInfo* const type = &(*it)->TypeRecord();
        if (type == types.triggered) {
            if (found.triggered == nullptr) found.triggered = static_cast<TriggeredSpawnedTracker*>(*it);
        } else if (type == types.syncro) {
            if (found.syncro == nullptr) found.syncro = static_cast<SyncroSpawnedTracker*>(*it);
        }
    }
    return found;
}

}  // namespace waves
