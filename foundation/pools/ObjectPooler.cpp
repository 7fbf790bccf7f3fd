/*
 * Gives derived poolers a fill step at wake-up, an optional container object and a way to park new
 * copies in it.
 */
#include "foundation/pools/ObjectPooler.h"

#include "engine/core/Transform.h"

namespace foundation {

void ObjectPooler::Awake() { FillObjectPool(); }

void ObjectPooler::CreateWaitingPool() {
    // Leaves _waitingPool null, which Stow tests before it sets a parent.
    if (!NestWaitingPool) return;
    const std::string name = DetermineObjectPoolName();
    if (MutualizeWaitingPools) {
        // The name is the only key, so poolers whose objects share a name and prefix share one
        // container.
        const eng::Ref<eng::GameObject> existing = eng::GameObject::Find(name);
        if (existing != nullptr) {
            _waitingPool = existing;
            return;
        }
    }
    _waitingPool = eng::GameObject::Create(name);
}

std::string ObjectPooler::DetermineObjectPoolName() {
    return std::string(kWaitingPoolPrefix) + gameObject()->name();
}

void ObjectPooler::FillObjectPool() {}

eng::Ref<eng::GameObject> ObjectPooler::GetPooledGameObject() { return {}; }

void ObjectPooler::Stow(const eng::Ref<eng::GameObject>& copy) {
    copy->SetActive(false);
    if (NestWaitingPool && _waitingPool != nullptr)
        copy->transform()->SetParent(_waitingPool->transform(), true);
}

}  // namespace foundation
