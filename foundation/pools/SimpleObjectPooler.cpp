/*
 * Fills a list with copies of one prefab and hands out the first inactive one, growing the list
 * when allowed. Filling and growing go through the same method, so both kinds of copy are parked
 * and named alike.
 */
#include "foundation/pools/SimpleObjectPooler.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/runtime/NumberText.h"
#include "engine/scene/Instantiate.h"

namespace foundation {

std::string SimpleObjectPooler::DetermineObjectPoolName() {
    return std::string(kWaitingPoolPrefix) + gameObject()->name();
}

void SimpleObjectPooler::FillObjectPool() {
    // Must come before the copies are made, since Stow parents each one to this container.
    CreateWaitingPool();
    _pooledGameObjects.clear();
    // Without a prefab, each pass logs its own warning and adds nothing.
    for (int i = 0; i < PoolSize; ++i) AddOneObjectToThePool();
}

eng::Ref<eng::GameObject> SimpleObjectPooler::GetPooledGameObject() {
    for (const eng::Ref<eng::GameObject>& copy : _pooledGameObjects) {
        if (copy != nullptr && !copy->activeInHierarchy()) return copy;
    }
    if (PoolCanExpand) return AddOneObjectToThePool();
    return {};
}

eng::Ref<eng::GameObject> SimpleObjectPooler::AddOneObjectToThePool() {
    if (GameObjectToPool == nullptr) {
        std::string warning(kMissingPrefabStart);
        warning += gameObject()->name();
        warning += kMissingPrefabEnd;
        eng::Debug::LogWarning(warning, this);
        return {};
    }
    const eng::Ref<eng::GameObject> copy = eng::Instantiate(GameObjectToPool);
    Stow(copy);
    // The size is read before the copy is appended, so the first suffix is 0.
    copy->SetName(GameObjectToPool->name() + std::string(kCopySeparator) +
                  eng::FormatInt(static_cast<int>(_pooledGameObjects.size())));
    _pooledGameObjects.push_back(copy);
    return copy;
}

}  // namespace foundation
