#pragma once

#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace waves {

class SyncroSpawner;

/// Put on every item a SyncroSpawner spawns: reports the item's despawn to the spawner that spawned
/// it last, once per spawn. It stays on the pooled item and is re-pointed at each spawn. Final, so a
/// search of an item's components finds it by its type record alone.
class SyncroSpawnedTracker final : public eng::MonoBehaviour {
    ENG_COMPONENT(SyncroSpawnedTracker, eng::MonoBehaviour)
public:
    ENG_MESSAGES(OnDespawned);

    eng::Ref<SyncroSpawner> Spawner() const { return _spawner; }
    void SetSpawner(eng::Ref<SyncroSpawner> spawner) { _spawner = spawner; }
    /// The tracker's own transform, looked up on first use.
    eng::Ref<eng::Transform> CachedTransform();

    /// The pool manager's despawn notice: tells the spawner, then forgets it.
    void OnDespawned();

private:
    eng::Ref<SyncroSpawner> _spawner;
    eng::Ref<eng::Transform> _cachedTransform;
};

}  // namespace waves
