#include "waves/spawners/TriggeredSpawnedTracker.h"

#include "waves/spawners/TriggeredSpawnerV2.h"

namespace waves {

void TriggeredSpawnedTracker::Init(eng::Ref<TriggeredSpawnerV2> spawner, TriggeredEventType kind,
                                   std::string_view customEventName,
                                   const std::shared_ptr<TriggeredWaveProgress>& progress) {
    _spawner = spawner;
    _eventKind = kind;
    _customEventName.assign(customEventName);
    _progress = progress;
}

eng::Ref<eng::Transform> TriggeredSpawnedTracker::CachedTransform() {
    if (!_cachedTransform) _cachedTransform = transform();
    return _cachedTransform;
}

void TriggeredSpawnedTracker::ReportDespawn() {
    const std::shared_ptr<TriggeredWaveProgress> progress = _progress.lock();
    TriggeredSpawnerV2* const spawner = _spawner.Get();
    if (spawner == nullptr || progress == nullptr) return;
    // Cleared before the report: the spawner may spawn this very instance again from inside it.
    const std::string name = std::move(_customEventName);
    _spawner = {};
    _progress.reset();
    _customEventName.clear();
    spawner->SpawnedItemDespawned(CachedTransform(), _eventKind, name, progress.get());
}

}  // namespace waves
