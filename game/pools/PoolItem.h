#pragma once

#include <string>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/pools/PoolTexts.h"

namespace game {

/// The definition of one pool of the object pool: which prefab, how many copies up front, and how the
/// pool behaves when it runs out.
struct PoolItem {
    /// Category object the instances are kept under; trimmed, empty means the default category.
    std::string category = pooltexts::kDefaultCategory;
    /// The prefab; its object name is the pool's key (it must not contain the instance separator).
    eng::Ref<eng::Transform> prefab;
    /// Copies made when the pool is registered; 0 or less: the item is not registered at start-up.
    int preloadAmount = 1;
    /// Caps growth at limitAmount instances (spawned plus available).
    bool limitInstances = false;
    int limitAmount = 10;
    /// Spreads the preload over frames: firstFrameAmount at once, then after delayFrames frames of
    /// waiting one frame after every instance whose number is a multiple of instancesPerFrame (0: no
    /// further waits).
    bool preloadOverFrames = false;
    int firstFrameAmount = 10;
    int instancesPerFrame = 20;
    int delayFrames = 0;
    /// A pool without an available instance makes a new one.
    bool allowGrowth = true;
    /// Without growth, the oldest live instance is despawned and handed out again.
    bool recycleOldest = false;
    /// Logs spawns, growth and despawns of this pool even when the manager's debugLog is off.
    bool logMessages = false;
    ENG_RECORD_FIELDS(category, prefab, preloadAmount, limitInstances, limitAmount, preloadOverFrames,
                      firstFrameAmount, instancesPerFrame, delayFrames, allowGrowth, recycleOldest,
                      logMessages)

    /// A copy of every field.
    PoolItem Clone() const { return *this; }
};

/// A registered pool: the item's settings as copied at registration, its owner and its two lists.
struct PoolEntry : PoolItem {
    /// The manager's transform (or that of the scene initializer that made the pool).
    eng::Ref<eng::Transform> ownerRoot;
    /// Where available instances are kept.
    eng::Ref<eng::Transform> categoryParent;
    /// Live instances, oldest spawn first.
    std::vector<eng::Ref<eng::Transform>> spawned;
    /// Available (inactive) instances, in the order they became available.
    std::vector<eng::Ref<eng::Transform>> despawned;

    PoolEntry() = default;
    explicit PoolEntry(std::vector<eng::Ref<eng::Transform>> initial) : despawned(std::move(initial)) {}

    /// Spawned plus available instances.
    int TotalCount() const { return static_cast<int>(spawned.size() + despawned.size()); }
};

}  // namespace game
