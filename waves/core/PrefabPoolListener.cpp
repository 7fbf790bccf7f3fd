/*
 * Connects a listener to its pool and checks the children of the pool holder when the level
 * starts. The check stops at the first problem, logs it and ends the game, so later children are
 * not examined.
 */
#include "waves/core/PrefabPoolListener.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/runtime/Format.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/PrefabPool.h"

namespace waves {

void PrefabPoolListener::LinkToPool() {
    const eng::Ref<PrefabPool> pool = GetComponent<PrefabPool>();
    if (pool == nullptr) return;
    pool->listener = eng::Ref<PrefabPoolListener>(this);
    sourcePrefabPoolName = gameObject()->name();
}

void PrefabPoolContainer::Start() {
    const eng::Ref<eng::Transform> holder = transform();
    std::vector<std::string> seen;
    for (int i = 0; i < holder->childCount(); ++i) {
        const eng::Ref<eng::GameObject> child = holder->GetChild(i)->gameObject();
        const std::string& name = child->name();
        // Names are compared exactly and before the component test, so a second child of the same
        // name is reported as a duplicate even if it has no pool.
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
            LevelSettings::LogThrottled(
                eng::Format("Prefab pools: two pools are named '{0}'; the game ends.", name));
            LevelSettings::SetGameHasEnded(true);
            return;
        }
        if (child->GetComponent<PrefabPool>() == nullptr) {
            LevelSettings::LogThrottled(
                eng::Format("Prefab pools: child '{0}' has no prefab pool; the game ends.", name));
            LevelSettings::SetGameHasEnded(true);
            return;
        }
        // Only children that passed both tests are remembered.
        seen.push_back(name);
    }
}

}  // namespace waves
