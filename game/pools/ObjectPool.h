#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "flow/services/ObjectPoolService.h"
#include "foundation/PoolNoticeNames.h"
#include "game/pools/PoolItem.h"
#include "game/pools/PoolTexts.h"

namespace game {

/// The program-wide pool of prefab instances: projectiles, effects and enemies are spawned from it and
/// despawned back to it instead of being created and destroyed.
///
/// One manager lives for the whole run (kept across scene loads); the pool tables are static. A spawn
/// takes the first available instance, places it, activates it and broadcasts `SpawnedMessage` to it
/// and its descendants (no receiver required); only then is it counted as spawned. A despawn
/// broadcasts `DespawnedMessage` while the instance is still active, deactivates it and keeps it under
/// its category object. A pool without an available instance grows, recycles its oldest live instance
/// or refuses, as its item says. Refusals are log lines and empty results, never errors.
///
/// Destroyed instances (killed by game code or with the scene they were parented to) are dropped from
/// a pool whenever it is used. A despawn issued while the instance is being spawned (from its spawn
/// message, or from an OnEnable the activation runs) is carried out as soon as the spawn has finished.
///
/// As flow::IObjectPool the manager clears the board for the interface and level managers.
class ObjectPool : public eng::MonoBehaviour, public flow::IObjectPool {
    ENG_COMPONENT(ObjectPool, eng::MonoBehaviour)
public:
    static constexpr const char* SpawnedMessage = foundation::PoolNoticeNames::Spawned;
    static constexpr const char* DespawnedMessage = foundation::PoolNoticeNames::Despawned;

    /// Information lines for every spawn, growth, despawn, pool made on the fly and duplicate manager.
    bool debugLog = false;
    /// A prefab or instance without a pool gets one on the fly instead of being refused.
    bool addUnknownPrefabs = false;
    /// The manager's pools; pools made on the fly are appended.
    std::vector<PoolItem> items;
    ENG_FIELDS(debugLog, addUnknownPrefabs, items)

    // ---- manager and set-up ----

    /// The manager, created (kept across loads) when there is none; none once the application quits.
    static eng::Ref<ObjectPool> Instance();
    /// The manager's transform, parent of the category objects.
    static eng::Ref<eng::Transform> Root();
    /// Not yet initialised, or preloads still running.
    static bool IsBusy();
    /// Makes the manager (created on demand) the flow layer's object pool. Called by the game's set-up.
    static void InstallPoolService();

    /// Registers `prefab` under `key` with the item defaults and the default category, with one new
    /// instance when `preloadOne`; also appends an item for it to the manager's items.
    static std::shared_ptr<PoolEntry> CreatePool(eng::Ref<eng::Transform> prefab, std::string_view key,
                                                 bool preloadOne);
    static void RemovePool(std::string_view key);
    /// Registers an existing pool under `key` (a scene initializer's pool registered again).
    static void AddPool(std::string_view key, std::shared_ptr<PoolEntry> entry);
    /// Starts the pre-instantiation of `item` on the manager for a pool owned by `owner`, its instances
    /// under `category`; `created` gets the pool as soon as it is registered, before its instances are
    /// made. The handle stops the preload (on the manager); an empty handle without a manager.
    static eng::Coroutine PreloadFor(const PoolItem& item, eng::Ref<eng::Transform> owner,
                                     eng::Ref<eng::Transform> category,
                                     std::function<void(std::shared_ptr<PoolEntry>)> created);
    /// Despawns every live instance of the pools owned by `owner`.
    static void DespawnInitializerPools(const eng::Ref<eng::Transform>& owner);
    /// The manager's category object of the item's category (trimmed and stored back into the item;
    /// empty becomes the default), created under Root when missing.
    static eng::Ref<eng::Transform> GetCategoryParent(PoolItem& item);
    static eng::Ref<eng::Transform> GetCategoryParent(std::string_view category);
    /// The registered pool of a key (cut at the instance separator, any letter case); none without.
    static std::shared_ptr<PoolEntry> FindPool(std::string_view key);
    /// An object's key: its name up to the instance separator.
    static std::string_view KeyOf(std::string_view objectName);

    // ---- spawning ----

    static eng::Ref<eng::Transform> Spawn(eng::Ref<eng::Transform> prefab, eng::Ref<eng::Transform> parent,
                                          const eng::Vector3& position, const eng::Quaternion& rotation);
    static eng::Ref<eng::Transform> SpawnByName(std::string_view key, eng::Ref<eng::Transform> parent,
                                                const eng::Vector3& position,
                                                const eng::Quaternion& rotation);

    static eng::Ref<eng::Transform> Spawn(eng::Ref<eng::Transform> prefab, eng::Ref<eng::Transform> parent,
                                          const eng::Vector3& position, const eng::Vector3& euler) {
        return Spawn(prefab, parent, position, eng::Quaternion::Euler(euler));
    }
    static eng::Ref<eng::Transform> Spawn(eng::Ref<eng::Transform> prefab, const eng::Vector3& position,
                                          const eng::Vector3& euler) {
        return Spawn(prefab, {}, position, eng::Quaternion::Euler(euler));
    }
    static eng::Ref<eng::Transform> Spawn(eng::Ref<eng::Transform> prefab, const eng::Vector3& position,
                                          const eng::Quaternion& rotation) {
        return Spawn(prefab, {}, position, rotation);
    }
    static eng::Ref<eng::Transform> Spawn(eng::Ref<eng::Transform> prefab, eng::Ref<eng::Transform> parent,
                                          const eng::Vector3& position, const eng::Vector3& euler,
                                          const eng::Vector3& scale) {
        return Scaled(Spawn(prefab, parent, position, eng::Quaternion::Euler(euler)), scale);
    }
    static eng::Ref<eng::Transform> Spawn(eng::Ref<eng::Transform> prefab, const eng::Vector3& position,
                                          const eng::Vector3& euler, const eng::Vector3& scale) {
        return Scaled(Spawn(prefab, {}, position, eng::Quaternion::Euler(euler)), scale);
    }
    static eng::Ref<eng::Transform> Spawn(eng::Ref<eng::Transform> prefab, const eng::Vector3& position,
                                          const eng::Quaternion& rotation, const eng::Vector3& scale) {
        return Scaled(Spawn(prefab, {}, position, rotation), scale);
    }
    static eng::Ref<eng::Transform> Spawn(eng::Ref<eng::Transform> prefab, eng::Ref<eng::Transform> parent,
                                          const eng::Vector3& position, const eng::Quaternion& rotation,
                                          const eng::Vector3& scale) {
        return Scaled(Spawn(prefab, parent, position, rotation), scale);
    }
    static eng::Ref<eng::Transform> SpawnByName(std::string_view key, eng::Ref<eng::Transform> parent,
                                                const eng::Vector3& position, const eng::Vector3& euler) {
        return SpawnByName(key, parent, position, eng::Quaternion::Euler(euler));
    }
    static eng::Ref<eng::Transform> SpawnByName(std::string_view key, const eng::Vector3& position,
                                                const eng::Vector3& euler) {
        return SpawnByName(key, {}, position, eng::Quaternion::Euler(euler));
    }
    static eng::Ref<eng::Transform> SpawnByName(std::string_view key, const eng::Vector3& position,
                                                const eng::Quaternion& rotation) {
        return SpawnByName(key, {}, position, rotation);
    }
    static eng::Ref<eng::Transform> SpawnByName(std::string_view key, eng::Ref<eng::Transform> parent,
                                                const eng::Vector3& position, const eng::Vector3& euler,
                                                const eng::Vector3& scale) {
        return Scaled(SpawnByName(key, parent, position, eng::Quaternion::Euler(euler)), scale);
    }
    static eng::Ref<eng::Transform> SpawnByName(std::string_view key, const eng::Vector3& position,
                                                const eng::Vector3& euler, const eng::Vector3& scale) {
        return Scaled(SpawnByName(key, {}, position, eng::Quaternion::Euler(euler)), scale);
    }
    static eng::Ref<eng::Transform> SpawnByName(std::string_view key, const eng::Vector3& position,
                                                const eng::Quaternion& rotation, const eng::Vector3& scale) {
        return Scaled(SpawnByName(key, {}, position, rotation), scale);
    }
    static eng::Ref<eng::Transform> SpawnByName(std::string_view key, eng::Ref<eng::Transform> parent,
                                                const eng::Vector3& position, const eng::Quaternion& rotation,
                                                const eng::Vector3& scale) {
        return Scaled(SpawnByName(key, parent, position, rotation), scale);
    }

    // ---- despawning ----

    static void Despawn(eng::Ref<eng::Transform> instance);
    /// Despawns the prefab's live instances, newest first.
    static void DespawnAllOf(eng::Ref<eng::Transform> prefab);
    static void DespawnAllByName(std::string_view key);
    /// Despawns every live instance of every pool (the static form of flow::IObjectPool::DespawnAll;
    /// C++ cannot give a static member the interface member's name).
    static void DespawnAllPools();
    /// Despawns the pools whose category is exactly `category` (letter case counts).
    static void DespawnCategory(std::string_view category);

    /// flow::IObjectPool: DespawnAllPools.
    void DespawnAll() override;

    // ---- queries (-1 or false when the key has no pool; `log` reports that) ----

    static int CountSpawned(eng::Ref<eng::Transform> prefab, bool log = false);
    static int CountSpawned(std::string_view key, bool log = false);
    static bool HasSpawned(eng::Ref<eng::Transform> prefab, bool log = false);
    static bool HasSpawned(std::string_view key, bool log = false);
    static int CountDespawned(eng::Ref<eng::Transform> prefab, bool log = false);
    static int CountDespawned(std::string_view key, bool log = false);
    static bool HasDespawned(eng::Ref<eng::Transform> prefab, bool log = false);
    static bool HasDespawned(std::string_view key, bool log = false);
    /// Spawned plus available; -1 with a warning before the manager is initialised.
    static int TotalCount(const PoolEntry& pool);

    /// The number of preload routines still running.
    static int PendingPreloads();

protected:
    void Awake() override;
    void OnApplicationQuit() override;

private:
    void Initialize();
    eng::Routine Preload(PoolItem item, eng::Ref<eng::Transform> owner, eng::Ref<eng::Transform> category,
                         std::function<void(std::shared_ptr<PoolEntry>)> created = {});
    static eng::Ref<eng::Transform> SpawnFromPool(const std::shared_ptr<PoolEntry>& entry,
                                                  std::string_view key, eng::Ref<eng::Transform> parent,
                                                  const eng::Vector3& position,
                                                  const eng::Quaternion& rotation);
    static eng::Ref<eng::Transform> CreateInstance(const eng::Ref<eng::Transform>& prefab, int number,
                                                   const eng::Ref<eng::Transform>& category);
    static eng::Ref<eng::Transform> Scaled(eng::Ref<eng::Transform> instance, const eng::Vector3& scale) {
        if (instance != nullptr) instance->SetLocalScale(scale);
        return instance;
    }
};

}  // namespace game
