#include "waves/spawners/TriggeredSpawnerListener.h"

#include "engine/core/GameObject.h"
#include "waves/spawners/TriggeredSpawner.h"

namespace waves {

void TriggeredSpawnerListener::LinkToSpawner() {
    const eng::Ref<TriggeredSpawner> spawner = gameObject()->GetComponent<TriggeredSpawner>();
    if (!spawner) return;
    spawner->listener = eng::Ref<TriggeredSpawnerListener>(this);
    sourceSpawnerName = gameObject()->name();
}

}  // namespace waves
