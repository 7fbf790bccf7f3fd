#pragma once

#include "engine/core/MonoBehaviour.h"

namespace eng::bench {

// A pooled prefab's receivers of the spawn and despawn notices, each counting its calls; not inlined,
// so the notice's delivery is timed as it is for a real receiver.
class SpawnReceiver : public eng::MonoBehaviour {
    ENG_COMPONENT(SpawnReceiver, eng::MonoBehaviour)
public:
    ENG_MESSAGES(OnSpawned);
    [[gnu::noinline]] void OnSpawned() { ++count; }
    long count = 0;
};

class DespawnReceiver : public eng::MonoBehaviour {
    ENG_COMPONENT(DespawnReceiver, eng::MonoBehaviour)
public:
    ENG_MESSAGES(OnDespawned);
    [[gnu::noinline]] void OnDespawned() { ++count; }
    long count = 0;
};

}  // namespace eng::bench
