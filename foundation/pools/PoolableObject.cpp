#include "foundation/pools/PoolableObject.h"

#include "engine/core/GameObject.h"

namespace foundation {

void PoolableObject::OnEnable() {
    SetSize(GetBounds().extents() * 2.0f);
    if (LifeTime > 0.0f) Invoke("Destroy", LifeTime);
}

// Pending invokes outlive deactivation, so the return is cancelled here.
void PoolableObject::OnDisable() { CancelInvoke(); }

void PoolableObject::Destroy() { gameObject()->SetActive(false); }

void PoolableObject::TriggerOnSpawnComplete() {
    if (OnSpawnComplete != nullptr) OnSpawnComplete();
}

}  // namespace foundation
