#pragma once

#include <string_view>
#include <vector>

#include "foundation/pools/ObjectPooler.h"

namespace foundation {

/// A reserve of copies of one prefab. Copies are named prefab name + kCopySeparator + the number of
/// copies made before it ("Bullet-0", "Bullet-1" ...).
class SimpleObjectPooler : public ObjectPooler {
    ENG_COMPONENT(SimpleObjectPooler, ObjectPooler)
public:
    static constexpr std::string_view kWaitingPoolPrefix = "[SimpleObjectPooler] ";
    static constexpr std::string_view kCopySeparator = "-";
    /// The missing-prefab warning: kMissingPrefabStart + pooler name + kMissingPrefabEnd.
    static constexpr std::string_view kMissingPrefabStart = "The ";
    static constexpr std::string_view kMissingPrefabEnd =
        " ObjectPooler doesn't have any GameObjectToPool defined.";

    eng::Ref<eng::GameObject> GameObjectToPool;
    int PoolSize = 20;
    bool PoolCanExpand = true;
    ENG_FIELDS(GameObjectToPool, PoolSize, PoolCanExpand)

    /// The first inactive copy in creation order; when all are active, a new inactive copy if the pool
    /// may grow, else null.
    eng::Ref<eng::GameObject> GetPooledGameObject() override;
    /// A new inactive copy, appended to the reserve; null (with a warning) without a prefab.
    virtual eng::Ref<eng::GameObject> AddOneObjectToThePool();

    /// Every copy, in creation order.
    const std::vector<eng::Ref<eng::GameObject>>& pooledGameObjects() const { return _pooledGameObjects; }

protected:
    std::string DetermineObjectPoolName() override;
    void FillObjectPool() override;

    std::vector<eng::Ref<eng::GameObject>> _pooledGameObjects;
};

}  // namespace foundation
