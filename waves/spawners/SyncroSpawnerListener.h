#pragma once

#include <string>

#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace waves {

class WaveSettings;

/// Hears the SyncroSpawner on its own object. Every hook is empty; game code overrides the ones it
/// needs.
class SyncroSpawnerListener : public eng::MonoBehaviour {
    ENG_COMPONENT(SyncroSpawnerListener, eng::MonoBehaviour)
public:
    /// Object name of the spawner listened to.
    std::string sourceSpawnerName;
    ENG_FIELDS(sourceSpawnerName);

    /// Links this listener to the SyncroSpawner on the same object (nothing without one). Builders
    /// call it when they add the listener, so the link exists before the spawner's first notice.
    void LinkToSpawner();

    /// The pool manager gave no instance for an item of the wave.
    virtual void ItemFailedToSpawn(eng::Ref<eng::Transform> /*prefab*/) {}
    /// An item was spawned and finished (after nudge, layer and tag).
    virtual void ItemSpawned(eng::Ref<eng::Transform> /*instance*/) {}
    /// The run reached its quantity.
    virtual void WaveFinishedSpawning(const WaveSettings& /*settings*/) {}
    /// The spawner took part in a wave that just began.
    virtual void WaveStart(const WaveSettings& /*settings*/) {}
    /// A run (or its elimination share) is gone: before each repeat pause and once at the end.
    virtual void EliminationWaveCompleted(const WaveSettings& /*settings*/) {}
    /// A repeated run has been set up.
    virtual void WaveRepeat(const WaveSettings& /*settings*/) {}
};

}  // namespace waves
