/*
 * Derives an object's item name on demand and keeps it, so later renames of the object do not
 * change it. Awake registers the component with the manager as pending; disabling or destroying it
 * withdraws that registration, so unregistering can happen twice for one object.
 */
#include "waves/core/PooledItemInfo.h"

#include "engine/core/GameObject.h"
#include "waves/core/PoolManager.h"

namespace waves {

const std::string& PooledItemInfo::ItemName() {
    ComputeItemName();
    return itemName;
}

void PooledItemInfo::ComputeItemName() {
    if (itemName.empty()) itemName = PoolManager::ItemNameFromObjectName(gameObject()->name());
}

void PooledItemInfo::Awake() { PoolManager::RegisterPendingInstance(eng::Ref<PooledItemInfo>(this)); }
void PooledItemInfo::OnDisable() { PoolManager::UnregisterPendingInstance(eng::Ref<PooledItemInfo>(this)); }
void PooledItemInfo::OnDestroy() { PoolManager::UnregisterPendingInstance(eng::Ref<PooledItemInfo>(this)); }

}  // namespace waves
