#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "foundation/PoolNoticeNames.h"
#include "waves/core/FrameworkTexts.h"
#include "waves/core/PoolItem.h"
#include "waves/core/PoolManagerListener.h"

namespace waves {

class PooledItemInfo;

/// The scene's prefab pools: every framework object is spawned from here and returns here.
///
/// For each pool item the manager makes instances in advance (spread over `preloadFrames` frames),
/// keeps them inactive under its own transform, and switches them on (spawn) and off (despawn). The
/// first active PoolManager of the loaded scenes is the one every static operation uses; the pools
/// themselves are class-wide and rebuilt by the next scene's manager.
///
/// A spawned instance and all its descendants hear `SpawnedMessage` after it is placed and
/// activated, and `DespawnedMessage` before it is deactivated; receivers are components with
/// `ENG_MESSAGES(OnSpawned, OnDespawned)`, none required.
class PoolManager : public eng::MonoBehaviour {
    ENG_COMPONENT(PoolManager, eng::MonoBehaviour)
public:
    /// The notice names; the game's object pool and the event sounds use the same texts.
    static constexpr const char* SpawnedMessage = foundation::PoolNoticeNames::Spawned;
    static constexpr const char* DespawnedMessage = foundation::PoolNoticeNames::Despawned;

    std::vector<PoolItem> poolItems;
    /// Informational logging of pre-creation, spawns and despawns of every item.
    bool logMessages = false;
    bool isRootExpanded = false;     // editing state
    bool isSettingsExpanded = true;  // editing state
    std::string newItemFilter;       // editing state
    /// Objects that belong to no pool item get one on the fly (spawn by prefab, despawn, adoption).
    bool addMissingItems = false;
    /// IsSpawned asks the pool's spawned list instead of the object's active flag.
    bool strictSpawnTracking = false;
    std::string addToCategory = texts::kDefaultCategory;     // editing state
    std::string selectedCategory = texts::kDefaultCategory;  // editing state
    /// Frames over which pre-creation is spread; below 1 counts as 1.
    int preloadFrames = 1;
    /// Hears this manager's notices; set by PoolManagerListener::LinkToManager.
    eng::Ref<PoolManagerListener> listener;
    std::vector<PoolCategory> categories{PoolCategory{}};
    ENG_FIELDS(poolItems, logMessages, isRootExpanded, isSettingsExpanded, newItemFilter, addMissingItems,
               strictSpawnTracking, addToCategory, selectedCategory, preloadFrames, listener, categories);

    /// Entries of `poolItems` the pre-creation has processed.
    int itemsCreated = 0;

    // ---- singleton and state ----

    /// The cached manager while it lives, else the first active one (then cached); none without one.
    static eng::Ref<PoolManager> Instance();
    /// Every pool item has been processed by the pre-creation.
    static bool PoolsReady();
    /// The manager's transform (cached); none without a manager.
    static eng::Ref<eng::Transform> PoolTransform();

    // ---- spawning ----

    /// Hands out an instance of the item (case-insensitive name) at that world pose, under `parent`
    /// (none: a root), growing or recycling as the pool allows; none on failure, reported.
    static eng::Ref<eng::Transform> SpawnItem(std::string_view itemName, eng::Ref<eng::Transform> parent,
                                              const eng::Vector3& position, const eng::Quaternion& rotation);
    /// SpawnItem under the manager's transform; the entry point of the rest of the game.
    static eng::Ref<eng::Transform> SpawnItemUnderPool(std::string_view itemName,
                                                       const eng::Vector3& position,
                                                       const eng::Quaternion& rotation);
    static eng::Ref<eng::Transform> SpawnItemUnparented(std::string_view itemName,
                                                        const eng::Vector3& position,
                                                        const eng::Quaternion& rotation);
    /// Spawn of the prefab's item; refused until the pools are ready. With `addMissingItems` a prefab
    /// without a pool gets one.
    static eng::Ref<eng::Transform> SpawnPrefabWithParent(eng::Ref<eng::Transform> prefab,
                                                          eng::Ref<eng::Transform> parent,
                                                          const eng::Vector3& position,
                                                          const eng::Quaternion& rotation);
    static eng::Ref<eng::Transform> SpawnPrefabUnderPool(eng::Ref<eng::Transform> prefab,
                                                         const eng::Vector3& position,
                                                         const eng::Quaternion& rotation);
    static eng::Ref<eng::Transform> SpawnPrefabUnparented(eng::Ref<eng::Transform> prefab,
                                                          const eng::Vector3& position,
                                                          const eng::Quaternion& rotation);

    // ---- despawning and queries ----

    /// Returns a spawned instance to its pool (under the manager's transform unless `keepParent`);
    /// false, changing nothing, when refused.
    static bool DespawnInstance(eng::Ref<eng::Transform> instance, bool keepParent = false);
    /// Without `strictSpawnTracking` the object's own active flag; with it, whether its pool lists it
    /// as spawned.
    static bool IsSpawned(eng::Ref<eng::GameObject> gameObject);
    /// Both lists of the pool; -1, with an error, before the pools are ready.
    static int TotalInstanceCount(const PoolItemState& state);
    /// The object name up to the instance-number marker (the whole name without one).
    static std::string ItemNameFromObjectName(std::string_view name);
    /// The item name of the object's PooledItemInfo; empty for a missing object or one without it.
    static std::string ItemNameOfObject(eng::Ref<eng::GameObject> gameObject);
    /// The live pool of the item; none for an empty name or a name without a pool. Shared, so it
    /// stays usable while notices change the pools.
    static std::shared_ptr<PoolItemState> GetItemState(std::string_view itemName);
    /// The prefab's item name, adding a PooledItemInfo to the prefab when it has none; empty for a
    /// missing prefab.
    static std::string ItemNameOfPrefab(eng::Ref<eng::Transform> prefab);

    // ---- bulk operations ----
    // Each walks the pools as they were when it started: a pool removed meanwhile (by a notice) is
    // skipped, one added meanwhile waits for the next call. Nothing happens without a manager.

    /// Despawns every spawned instance of the prefab's pool, oldest spawn first; bounded by the count
    /// at the start, so an instance that refuses is met again but never loops.
    static void DespawnAllOfPrefab(eng::Ref<eng::Transform> prefab);
    static void DespawnAll();
    /// Category names compare exactly.
    static void DespawnAllInCategory(std::string_view categoryName);
    /// Killable::TakeDamage on every spawned instance of the pool that has a Killable.
    static void DamageAllOfPrefab(eng::Ref<eng::Transform> prefab, int damage);
    static void DamageAll(int damage);
    static void DamageAllInCategory(std::string_view categoryName, int damage);
    /// Killable::RequestDeath (default scenario, with the death delay) on every spawned instance of
    /// the pool that has a Killable.
    static void KillAllOfPrefab(eng::Ref<eng::Transform> prefab);
    static void KillAll();
    static void KillAllInCategory(std::string_view categoryName);

    // ---- counts and lookups ----
    // Destroyed instances are dropped from a pool before it is counted or walked (one error).

    /// Size of the pool's spawned list; -1 without a manager (quietly) or pool (reported).
    static int SpawnedCountOfPrefab(eng::Ref<eng::Transform> prefab);
    /// Size of the pool's despawned list; -1 without a manager (quietly) or pool (reported).
    static int DespawnedCountOfPrefab(eng::Ref<eng::Transform> prefab);
    /// The despawned count is exactly 0 (so false for a prefab without a pool).
    static bool IsPoolExhausted(eng::Ref<eng::Transform> prefab);
    /// Number of pools; -1, with an error, before the pools are ready.
    static int PoolItemCount();
    /// Sums over the category's pools; 0 without a manager.
    static int SpawnedCountInCategory(std::string_view categoryName);
    static int DespawnedCountInCategory(std::string_view categoryName);
    /// The spawned instances of the category's pools, pool after pool; empty without a manager.
    static std::vector<eng::Ref<eng::Transform>> SpawnedInCategory(std::string_view categoryName);
    /// Whether the prefab's item has a pool; false, with an error, before the pools are ready.
    static bool IsPrefabPooled(eng::Ref<eng::Transform> prefab);
    /// Whether the item of that object name has a pool; false, with an unthrottled warning, before
    /// the pools are ready.
    static bool IsItemPooled(std::string_view objectName);
    /// The instance the next spawn of the item takes, made (inactive, last in `despawned`) when the
    /// pool has none left and may grow; none otherwise. Spawns nothing and sends no notice.
    static eng::Ref<eng::Transform> PeekNextInstance(std::string_view itemName);
    static eng::Ref<eng::Transform> PeekNextInstanceOfPrefab(eng::Ref<eng::Transform> prefab);

    // ---- pool edits at run time ----

    /// Appends a pool item with these settings (an empty category: the first category) and builds
    /// its pool at once.
    static void CreateNewPoolItem(eng::Ref<eng::Transform> prefab, int preloadCount,
                                  bool allowInstantiateMore, int maxInstances, bool logMessages,
                                  std::string categoryName);
    /// Destroys the pool's instances at the end of the frame (without notices) and removes the pool
    /// and its item.
    static void RemovePoolItem(eng::Ref<eng::Transform> prefab);
    /// RemovePoolItem for every pool of the category; the category itself stays.
    static void RemoveCategory(std::string_view categoryName);

    // ---- scene objects that wait for adoption ----

    static void RegisterPendingInstance(eng::Ref<PooledItemInfo> info);
    static void UnregisterPendingInstance(eng::Ref<PooledItemInfo> info);

    // ---- building blocks of the pool edits ----

    /// An inactive copy of the prefab under the manager's transform, named for its pool and number.
    static eng::Ref<eng::Transform> CreateInstance(eng::Ref<eng::Transform> prefab, int number);
    /// Gives an object that belongs to no pool an unbounded, growing pool of its own (with one new
    /// instance when `createInstance`), and a pool item in the first category; returns the name.
    static std::string AddItemForObject(eng::Ref<eng::Transform> object, const std::string& itemName,
                                        bool createInstance, bool enableAgent);
    /// Builds the item's pool; a run-time (not initial) item is first appended to `poolItems`.
    static void CreatePoolItem(const PoolItem& item, bool initial);
    /// Re-parents keeping the world pose; none detaches.
    static void SetParentOf(eng::Ref<eng::Transform> child, eng::Ref<eng::Transform> parent);

protected:
    /// Starts the pre-creation; with one preload frame every pool exists when it returns.
    void Awake() override;
    /// One pre-creation step while the pools are not ready, afterwards the adoption of scene objects.
    void Update() override;

private:
    struct PoolEntry {
        std::string itemName;
        std::shared_ptr<PoolItemState> state;
    };
    enum class BulkAction { Despawn, Damage, Kill };

    static void Initialize();
    /// The pools as they are now, in the order they were added.
    static std::vector<PoolEntry> PoolEntries();
    /// Whether the pool is still the one under its name.
    static bool IsCurrent(const PoolEntry& entry);
    /// Counts every removal of a pool, so walks check IsCurrent only after one.
    static std::uint64_t PoolRemovals();
    /// Drops destroyed instances from both lists, with one throttled error naming the item.
    static void DropDestroyed(PoolItemState& state, std::string_view itemName);
    /// The prefab's pool for a bulk operation or a count; none, reported, for a missing prefab or
    /// pool (`what` names the operation).
    static std::shared_ptr<PoolItemState> StateForPrefab(const eng::Ref<eng::Transform>& prefab,
                                                         std::string_view what, std::string* itemName);
    static void RunBulk(const PoolEntry& entry, BulkAction action, int damage);
    static void RunBulkOnPrefab(const eng::Ref<eng::Transform>& prefab, BulkAction action, int damage);
    /// Every pool, or those of the category when one is given.
    static void RunBulkOnPools(const std::string_view* categoryName, BulkAction action, int damage);
    static void RemovePool(const PoolEntry& entry);
    void CreatePoolsStep();
    void AdoptPendingInstances();
};

}  // namespace waves
