/*
 * Lets a listener find the spawner on its own object, register itself there as the listener and
 * note the object's name.
 */
#include "waves/spawners/SyncroSpawnerListener.h"

#include "engine/core/GameObject.h"
#include "waves/spawners/SyncroSpawner.h"

namespace waves {

void SyncroSpawnerListener::LinkToSpawner() {
    const eng::Ref<SyncroSpawner> spawner = gameObject()->GetComponent<SyncroSpawner>();
    if (spawner == nullptr) return;
    spawner->listener = eng::Ref<SyncroSpawnerListener>(this);
    sourceSpawnerName = gameObject()->name();
}

}  // namespace waves
