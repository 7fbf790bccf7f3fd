#pragma once

#include "engine/core/runtime/Delegate.h"
#include "foundation/pools/ObjectBounds.h"

namespace foundation {

/// A pooled object that goes back to its pool (deactivates itself) LifeTime scaled seconds after each
/// activation. Deactivating it earlier cancels the pending return. Its size is measured on every
/// enable, so call Reset when adding it to a prefab (see ObjectBounds).
class PoolableObject : public ObjectBounds {
    ENG_COMPONENT(PoolableObject, ObjectBounds)
public:
    /// Seconds of scaled time before it deactivates itself; 0 or less: never.
    float LifeTime = 0.0f;
    ENG_FIELDS(LifeTime)
    ENG_MESSAGES(Destroy)

    /// Raised by TriggerOnSpawnComplete, after a spawner has placed the object.
    eng::Delegate<> OnSpawnComplete;

    /// Deactivates the object, which hands it back to its pool.
    void Destroy();
    void TriggerOnSpawnComplete();

    void Update() override {}
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace foundation
