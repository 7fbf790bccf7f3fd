#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "waves/core/FrameworkTexts.h"

namespace waves {

/// The settings of one pooled prefab.
struct PoolItem {
    /// The object that is copied.
    eng::Ref<eng::Transform> prefab;
    /// Instances made at scene start; below 1 the item gets no pool at all.
    int preloadCount = 1;
    bool isExpanded = true;  // editing state only
    /// Informational logging of this item's spawns and despawns.
    bool logMessages = false;
    /// A spawn that finds no despawned instance makes a new one.
    bool allowInstantiateMore = false;
    /// Switch on the instance's navigation agent at every spawn (when the prefab has one).
    bool enableNavMeshAgentOnSpawn = false;
    /// Bound of the item's total instance count when growing.
    int maxInstances = 10;
    /// A spawn that finds no despawned instance and may not grow takes back the oldest spawned one.
    bool recycleOldest = false;
    std::string categoryName = texts::kDefaultCategory;
    ENG_RECORD_FIELDS(prefab, preloadCount, isExpanded, logMessages, allowInstantiateMore,
                      enableNavMeshAgentOnSpawn, maxInstances, recycleOldest, categoryName)

    PoolItem Clone() const { return *this; }
};

/// The live pool of one item. Every live instance is in exactly one of the two lists.
struct PoolItemState {
    bool logMessages = false;
    bool allowInstantiateMore = false;
    /// Absent for pools made on the fly: they grow without bound.
    std::optional<int> maxInstances;
    /// The item's flag, and the prefab has a navigation agent.
    bool enableNavMeshAgentOnSpawn = false;
    eng::Ref<eng::Transform> prefab;
    /// Instances in use, oldest spawn first.
    std::vector<eng::Ref<eng::Transform>> spawned;
    /// Instances ready for use, the one despawned longest ago first.
    std::vector<eng::Ref<eng::Transform>> despawned;
    bool recycleOldest = false;
    std::string categoryName;
    /// Largest size `spawned` has reached, and the real time when it was last raised.
    int peakSpawned = 0;
    float peakTime = 0.0f;
};

/// A named group of pool items; only `name` matters at run time.
struct PoolCategory {
    std::string name = texts::kDefaultCategory;
    bool isExpanded = true;                             // editing state
    bool isEditing = false;                             // editing state
    std::string pendingName = texts::kDefaultCategory;  // editing state
    ENG_RECORD_FIELDS(name, isExpanded, isEditing, pendingName)
};

}  // namespace waves
