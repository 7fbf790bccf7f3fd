// The level settings' queue of delayed killable respawns.

#include <vector>

#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "waves/core/Killable.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/PoolManager.h"

namespace waves {

namespace {

using Queue = std::vector<LevelSettings::DelayedRespawn>;

Queue& Respawns() {
    static eng::StaticState<Queue> queue;
    return queue.get();
}

}  // namespace

void LevelSettings::QueueRespawn(eng::Ref<eng::Transform> prefab, bool fireRespawnEvents, float delaySeconds,
                                 const eng::Vector3& position) {
    Respawns().push_back(DelayedRespawn{prefab, fireRespawnEvents,
                                        eng::Time::realtimeSinceStartup() + delaySeconds, position});
}

const std::vector<LevelSettings::DelayedRespawn>& LevelSettings::RespawnQueue() { return Respawns(); }

void LevelSettings::ProcessRespawnQueue() {
    Queue& queue = Respawns();
    if (queue.empty()) return;
    const float now = eng::Time::realtimeSinceStartup();
    // Spawning may queue respawns (a receiver of the spawn notice may despawn a killable): walk by
    // index over the entries present now and keep whatever is appended meanwhile.
    const std::size_t count = queue.size();
    std::vector<bool> done(count, false);
    for (std::size_t i = 0; i < count; ++i) {
        const DelayedRespawn entry = queue[i];
        if (entry.prefab == nullptr) {
            // Its object was destroyed (with its scene, say): it can never come back.
            done[i] = true;
            continue;
        }
        if (entry.spawnTime > now) continue;
        const eng::Ref<eng::Transform> spawned =
            PoolManager::SpawnPrefabUnderPool(entry.prefab, entry.position, entry.prefab->rotation());
        if (spawned == nullptr) continue;
        done[i] = true;
        if (entry.fireRespawnEvents) {
            if (Killable* killable = spawned->GetComponent<Killable>().Get())
                killable->FireRespawnCustomEvents();
        }
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < queue.size(); ++i) {
        if (i < count && done[i]) continue;
        queue[kept++] = queue[i];
    }
    queue.resize(kept);
}

}  // namespace waves
