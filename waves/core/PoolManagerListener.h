#pragma once

#include <string>

#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace waves {

/// Hears the notices of the pool manager on its own object. The hooks are empty; game code
/// overrides what it needs.
class PoolManagerListener : public eng::MonoBehaviour {
    ENG_COMPONENT(PoolManagerListener, eng::MonoBehaviour)
public:
    /// Object name of the pool manager listened to.
    std::string sourcePoolManagerName;
    ENG_FIELDS(sourcePoolManagerName);

    /// Links this listener to the PoolManager on the same object (nothing without one). Scene and
    /// prefab builders call it when they add the listener, so the link is saved before the manager's
    /// first notice.
    void LinkToManager();

    /// Each pre-creation step, before its items are made: the share of pool items processed once the
    /// step is done, 0-100.
    virtual void PreloadProgress(float /*percent*/) {}
    /// Once, when the last pool item is processed, just before the pools become ready.
    virtual void PoolsInitialized() {}
    /// At the end of every successful spawn.
    virtual void InstanceSpawned(eng::Ref<eng::Transform> /*instance*/) {}
    /// During every successful despawn, after the instance was deactivated.
    virtual void InstanceDespawned(eng::Ref<eng::Transform> /*instance*/) {}
};

}  // namespace waves
