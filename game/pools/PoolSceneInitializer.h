#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/core/runtime/Comparers.h"
#include "engine/core/runtime/OrderedMap.h"
#include "game/pools/PoolItem.h"

namespace game {

/// Pools that belong to one scene: enabled, the initializer registers its items with the object pool at
/// the end of that frame, making the instances under its own category objects; disabled, it despawns
/// and unregisters them; enabled again it registers the same pools without making new instances.
///
/// A pool is its own from the moment it is created, so a disable during a spread preload removes it
/// and stops the preload. Items with a preload amount of 0 or less become empty pools that grow.
class PoolSceneInitializer : public eng::MonoBehaviour {
    ENG_COMPONENT(PoolSceneInitializer, eng::MonoBehaviour)
public:
    std::vector<PoolItem> items;
    ENG_FIELDS(items)

    void RegisterPools();
    void UnregisterPools();
    /// This initializer's category object of the item's category (trimmed and stored back; empty
    /// becomes the default), made as its child when missing.
    eng::Ref<eng::Transform> GetCategoryParent(PoolItem& item);
    void RebuildCategories();
    bool PoolsCreated() const { return _poolsCreated; }
    bool IsRegistered() const { return _isRegistered; }
    /// The pools this initializer created, by prefab name (any letter case).
    const eng::OrderedMap<std::string, std::shared_ptr<PoolEntry>, eng::OrdinalIgnoreCase>& ownPools() const {
        return _ownPools;
    }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    eng::Routine RegisterAtEndOfFrame();
    eng::Ref<eng::Transform> CategoryObject(const std::string& name);

    eng::OrderedMap<std::string, std::shared_ptr<PoolEntry>, eng::OrdinalIgnoreCase> _ownPools;  // run-time
    eng::OrderedMap<std::string, eng::Ref<eng::Transform>, eng::OrdinalIgnoreCase>
        _categoryParents;                   // run-time
    std::vector<eng::Coroutine> _preloads;  // run-time state: the manager's preload routines of own pools
    bool _isRegistered = false;             // run-time state
    bool _poolsCreated = false;             // run-time state
};

}  // namespace game
