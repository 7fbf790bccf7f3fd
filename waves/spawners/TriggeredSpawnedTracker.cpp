/*
 * Hands an item's despawn over to its spawner. The target is copied to locals and the fields are
 * cleared before the call, so a second notice without a new Init does nothing.
 */
#include "waves/spawners/TriggeredSpawnedTracker.h"

#include "waves/spawners/TriggeredSpawnerV2.h"

namespace waves {

[[gnu::hot]] void TriggeredSpawnedTracker::ReportDespawn() {
    const TriggeredWaveProgress* const run = _run;
    if (run == nullptr) return;
    TriggeredSpawnerV2* const spawner = _spawner.Get();
    if (spawner == nullptr) return;
    if (!_customEventName.empty()) [[unlikely]] {
        ReportNamedDespawn(*spawner);
        return;
    }
    // Cleared before the report: the spawner may spawn this very instance again from inside it.
    _spawner = {};
    _run = nullptr;
    spawner->SpawnedItemDespawned(CachedTransform(), _eventKind, {}, run);
}

void TriggeredSpawnedTracker::ReportNamedDespawn(TriggeredSpawnerV2& spawner) {
    const TriggeredWaveProgress* const run = _run;
    // The report reads this local, since a re-spawn during the call may assign the field again.
    const std::string name = std::move(_customEventName);
    _spawner = {};
    _run = nullptr;
    // A moved-from string has no specified value, and ReportDespawn and Init both test it for
    // empty.
    _customEventName.clear();
    spawner.SpawnedItemDespawned(CachedTransform(), _eventKind, name, run);
}

}  // namespace waves
