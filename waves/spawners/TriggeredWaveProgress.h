#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace waves {

class PrefabPool;
class TriggeredWaveSettings;

/// One run of a triggered wave: made by the spawner at every (re)start, dropped when the wave ends.
/// It points at the settings record it runs, which lives in the spawner's fields for as long as the
/// spawner does.
struct TriggeredWaveProgress {
    /// The pool the items come from; none for a specific prefab.
    eng::Ref<PrefabPool> prefabPool;
    /// Second generation: the live items of this run.
    std::vector<eng::Ref<eng::Transform>> spawnedItems;
    int itemsToSpawn = 0;
    float startTime = 0.0f;
    /// Every item of this run has been spawned.
    bool finished = false;
    /// Items counted so far; also the item number given to placement.
    int spawnedCount = 0;
    float spawnInterval = 0.0f;
    /// The time base of the interval: reset to the current time at every item.
    float lastSpawnTime = 0.0f;
    TriggeredWaveSettings* settings = nullptr;
    /// Runs finished before this one.
    int repeatCount = 0;
    /// Repeat steps applied to the item count and the duration.
    int increaseSteps = 0;
    float finishedTime = 0.0f;
    /// Second generation: when the last item went away (-1 until then), and that item.
    float eliminatedTime = -1.0f;
    eng::Ref<eng::Transform> lastDespawned;

    /// Back to a new record's state, the item list emptied with its storage kept.
    void Restart() {
        // Every field, as a new record has it (the size check below catches a field added later).
        prefabPool = {};
        spawnedItems.clear();
        itemsToSpawn = 0;
        startTime = 0.0f;
        finished = false;
        spawnedCount = 0;
        spawnInterval = 0.0f;
        lastSpawnTime = 0.0f;
        settings = nullptr;
        repeatCount = 0;
        increaseSteps = 0;
        finishedTime = 0.0f;
        eliminatedTime = -1.0f;
        lastDespawned = {};
    }
};
static_assert(sizeof(TriggeredWaveProgress) == 88,
              "a new field of the run record needs its place in Restart");

}  // namespace waves
