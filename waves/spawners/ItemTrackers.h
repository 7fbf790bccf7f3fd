#pragma once

#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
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

/// An item's take-over by a spawner of the other kind: the other kind's tracker goes, and the item
/// gets one of `Ours` when it has none. It is kept disabled: it only answers the pool's despawn
/// message, which reaches disabled components too, and a disabled component adds nothing to its item's
/// activation at every spawn and despawn.
template <class Ours, class Other>
eng::Ref<Ours> ReplaceItemTracker(eng::GameObject& object) {
    if (const eng::Ref<Other> other = object.GetComponent<Other>()) eng::Object::DestroyImmediate(other);
    eng::Ref<Ours> ours = object.GetComponent<Ours>();
    if (!ours) {
        ours = object.AddComponent<Ours>();
        ours->SetEnabled(false);
    }
    return ours;
}

}  // namespace waves
