#include "waves/spawners/SyncroSpawnedTracker.h"

#include "waves/spawners/SyncroSpawner.h"

namespace waves {

eng::Ref<eng::Transform> SyncroSpawnedTracker::CachedTransform() {
    if (_cachedTransform == nullptr) _cachedTransform = transform();
    return _cachedTransform;
}

void SyncroSpawnedTracker::OnDespawned() {
    if (_spawner == nullptr) return;
    // Cleared before the report: the spawner may spawn this very instance again from inside it.
    const eng::Ref<SyncroSpawner> spawner = _spawner;
    _spawner = {};
    spawner->ForgetSpawnedItem(CachedTransform());
}

}  // namespace waves
