#pragma once

#include <string>
#include <string_view>

#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "waves/core/Enumerations.h"

namespace waves {

class TriggeredSpawnerBase;
class TriggeredWaveSettings;

/// Hears a triggered spawner of either generation. Every hook does nothing here; a game derives
/// and overrides the ones it needs. A spawner calls the hooks only while its `listener` is set and
/// alive.
class TriggeredSpawnerListener : public eng::MonoBehaviour {
    ENG_COMPONENT(TriggeredSpawnerListener, eng::MonoBehaviour)
public:
    std::string sourceSpawnerName;
    ENG_FIELDS(sourceSpawnerName);

    /// Links to the first-generation spawner on this object, if there is one: sets its listener and
    /// names it as the source. A second-generation spawner is linked only through its own field.
    void LinkToSpawner();

    /// Just before an event is passed on to `childCount` (at least 1) child spawners.
    virtual void PropagatingEventToChildren(TriggeredEventType /*kind*/, eng::Ref<eng::Transform> /*origin*/,
                                            int /*childCount*/) {}
    /// On a child, when its parent (`origin`) passes an event on.
    virtual void PropagatedEventReceived(TriggeredEventType /*kind*/, eng::Ref<eng::Transform> /*origin*/) {}
    /// A running wave of the kind was ended before it was done.
    virtual void WaveEndedEarly(TriggeredEventType /*kind*/) {}
    virtual void PropagatingWaveEndToChildren(TriggeredEventType /*kind*/,
                                              std::string_view /*customEventName*/,
                                              eng::Ref<eng::Transform> /*origin*/, int /*childCount*/) {}
    /// The pool manager gave nothing for an item of `prefab`.
    virtual void ItemFailedToSpawn(TriggeredEventType /*kind*/, eng::Ref<eng::Transform> /*prefab*/) {}
    /// After an item was spawned and finished (nudge, layer, tag).
    virtual void ItemSpawned(TriggeredEventType /*kind*/, eng::Ref<eng::Transform> /*instance*/) {}
    /// A run has spawned its whole count.
    virtual void WaveFinishedSpawning(TriggeredEventType /*kind*/, TriggeredWaveSettings& /*settings*/) {}
    /// Second generation: the wave's items are all gone.
    virtual void EliminationWaveCompleted(TriggeredEventType /*kind*/, TriggeredWaveSettings& /*settings*/) {}
    /// After an event started a wave.
    virtual void WaveStart(TriggeredEventType /*kind*/, TriggeredWaveSettings& /*settings*/) {}
    /// After a finished run started its next repeat.
    virtual void WaveRepeat(TriggeredEventType /*kind*/, TriggeredWaveSettings& /*settings*/) {}
    /// Just before the spawner despawns itself after a spawn step.
    virtual void SpawnerDespawning(eng::Ref<eng::Transform> /*spawner*/) {}
    /// A custom event that one of the custom-event waves listens to arrived from `origin`.
    virtual void CustomEventReceived(std::string_view /*eventName*/, const eng::Vector3& /*origin*/) {}
    /// The pool manager spawned or despawned the spawner's own object.
    virtual void SpawnerSpawned(eng::Ref<TriggeredSpawnerBase> /*spawner*/) {}
    virtual void SpawnerDespawned(eng::Ref<TriggeredSpawnerBase> /*spawner*/) {}

protected:
    /// Links at wake-up, so the link exists before the spawner's first notice when the listener
    /// comes first on the object (or is added after the spawner woke).
    void Awake() override { LinkToSpawner(); }
};

}  // namespace waves
