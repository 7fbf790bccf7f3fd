/*
 * Ties a listener to the first-generation spawner on its own object, in both directions: the
 * spawner gets the reference, the listener the name.
 */
#include "waves/spawners/TriggeredSpawnerListener.h"

#include "engine/core/GameObject.h"
#include "waves/spawners/TriggeredSpawnerBase.h"

namespace waves {

void TriggeredSpawnerListener::LinkToSpawner() {
    const eng::Ref<TriggeredSpawnerBase> spawner = gameObject()->GetComponent<TriggeredSpawnerBase>();
    if (!spawner) return;
    spawner->listener = eng::Ref<TriggeredSpawnerListener>(this);
    sourceSpawnerName = gameObject()->name();
}

}  // namespace waves
