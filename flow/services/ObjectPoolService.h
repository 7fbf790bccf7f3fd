#pragma once

#include <functional>

#include "engine/core/Ref.h"

namespace flow {

/// The game's object pool as the interface manager sees it.
class IObjectPool {
public:
    virtual ~IObjectPool() = default;
    /// Returns every spawned instance to the pool.
    virtual void DespawnAll() = 0;
};

/// Where the object pool comes from. The game layer installs a provider; without one there is no pool.
/// Per-run state, emptied by the static-state reset.
class ObjectPoolService {
public:
    using Provider = std::function<eng::Ref<IObjectPool>()>;

    /// Replaces the provider (an empty function removes it).
    static void SetProvider(Provider provider);
    /// The provider's pool, or null without a provider.
    static eng::Ref<IObjectPool> Get();
};

}  // namespace flow
