#pragma once

#include <string>

#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"

namespace waves {

/// Gives a prefab and each of its pooled copies their item name, and announces pooled objects placed
/// in a scene to the pool manager, which adopts them once its pools are ready.
class PooledItemInfo : public eng::MonoBehaviour {
    ENG_COMPONENT(PooledItemInfo, eng::MonoBehaviour)
public:
    /// The item name under which the object's pool is known; computed on first use when empty.
    std::string itemName;
    ENG_FIELDS(itemName);

    /// The stored name, computed from the object name first when it is empty.
    const std::string& ItemName();
    void SetItemName(std::string value) { itemName = std::move(value); }
    /// When `itemName` is empty: the object name up to the instance-number marker.
    void ComputeItemName();

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace waves
