/*
 * Sets the manager on this object to report to this component, then records the object's name;
 * without a manager both stay unchanged.
 */
#include "waves/core/PoolManagerListener.h"

#include "engine/core/GameObject.h"
#include "waves/core/PoolManager.h"

namespace waves {

void PoolManagerListener::LinkToManager() {
    const eng::Ref<PoolManager> manager = gameObject()->GetComponent<PoolManager>();
    if (manager == nullptr) return;
    manager->listener = eng::Ref<PoolManagerListener>(this);
    sourcePoolManagerName = gameObject()->name();
}

}  // namespace waves
