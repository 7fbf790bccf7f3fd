#include "waves/spawners/TriggeredSpawnedTracker.h"

#include "waves/spawners/TriggeredSpawnerV2.h"

namespace waves {

[[gnu::hot]] eng::Ref<eng::Transform> TriggeredSpawnedTracker::CachedTransform() {
    if (!_cachedTransform) _cachedTransform = transform();
    return _cachedTransform;
}

[[gnu::hot]] void TriggeredSpawnedTracker::ReportDespawn() {
    // A live run is only compared with the spawner's current one, so it need not be held.
    if (_progress.expired()) return;
    TriggeredSpawnerV2* const spawner = _spawner.Get();
    if (spawner == nullptr) return;
    if (!_customEventName.empty()) [[unlikely]] {
        ReportNamedDespawn(*spawner);
        return;
    }
    const TriggeredWaveProgress* const run = _run;
    // Cleared before the report: the spawner may spawn this very instance again from inside it.
    _spawner = {};
    _progress.reset();
    _run = nullptr;
    spawner->SpawnedItemDespawned(CachedTransform(), _eventKind, {}, run);
}

void TriggeredSpawnedTracker::ReportNamedDespawn(TriggeredSpawnerV2& spawner) {
    const TriggeredWaveProgress* const run = _run;
    const std::string name = std::move(_customEventName);
    _spawner = {};
    _progress.reset();
    _run = nullptr;
    _customEventName.clear();
    spawner.SpawnedItemDespawned(CachedTransform(), _eventKind, name, run);
}

}  // namespace waves
