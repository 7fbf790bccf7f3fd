/*
 * Keeps inactive copies of prefabs ready, switches them on for a spawn and off for a despawn
 * instead of creating and destroying them. The pools are class-wide and found by the item name
 * held in an object's PooledItemInfo. Initialize empties them and starts the creation, which
 * CreatePoolsStep spreads over frames from Update; once `poolsReady` is up, Update takes in pooled
 * scene objects that have registered as pending. Spawns by prefab find or add the pool and end in
 * SpawnItem, which moves an instance from the despawned to the spawned list; DespawnInstance moves
 * it back. Both spawning by prefab and despawning are refused until the pools are ready.
 */
#include "waves/core/PoolManager.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Object.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "engine/core/runtime/Comparers.h"
#include "engine/core/runtime/Format.h"
#include "engine/core/runtime/NumberText.h"
#include "engine/core/runtime/OrderedMap.h"
#include "engine/math/Numeric.h"
#include "engine/physics3d/NavMeshAgent.h"
#include "engine/scene/Instantiate.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/PoolManagerListener.h"
#include "waves/core/PooledItemInfo.h"

namespace waves {

namespace {

using eng::Ref;
using eng::Transform;
using StatePtr = std::shared_ptr<PoolItemState>;

namespace text {
constexpr const char* kRunTimeItemWithoutPrefab =
    "Pool manager: a pool item added at run time has no prefab.";
constexpr const char* kSpawnWithoutPrefab = "Pool manager: cannot spawn, the prefab is missing.";
constexpr const char* kDespawnWithoutInstance = "Pool manager: cannot despawn, the instance is missing.";
constexpr const char* kNoManagerToSpawnUnder =
    "Pool manager: cannot spawn under the pool manager, there is no pool manager in the scene.";
constexpr const char* kCreatingPools = "Pool manager: creating the pools.";
}  // namespace text

// Shared by the static methods and the manager in the scene. The cached references turn null when
// their object is destroyed and are then looked up again.
struct PoolStatics {
    // Keys compare ordinally ignoring case; walks go in the order the pools were added.
    eng::OrderedMap<std::string, StatePtr, eng::OrdinalIgnoreCase> statesByName;
    Ref<Transform> poolTransformCache;
    // Filled and emptied within AdoptPendingInstances; kept here so its storage is reused from
    // call to call.
    std::vector<Ref<PooledItemInfo>> adoptionScratch;
    std::vector<Ref<PooledItemInfo>> pendingInstances;  // a set: no entry twice
    Ref<PoolManager> instance;
    // The batch of a frame is worked out from this start frame and the items per frame, which may
    // be a fraction.
    int preloadStartFrame = 0;
    float itemsPerFrame = 0.0f;
    // -1 lies before any frame number, so the first step runs even in frame 0.
    int lastPreloadFrame = -1;
    bool poolsReady = false;
    // Goes up at each RemovePool and each Initialize. Two equal readings tell a caller that no
    // pool was removed in between.
    std::uint64_t poolRemovals = 0;

    PoolStatics() {
        adoptionScratch.reserve(16);
        pendingInstances.reserve(16);
    }
};

PoolStatics& Statics() {
    static eng::StaticState<PoolStatics> statics;
    return statics.get();
}

// Returns a shared pointer, not a reference into the table, so a caller can go on using the state
// after its pool has been removed. Null when there is no such pool.
StatePtr FindState(std::string_view itemName) {
    const StatePtr* found = Statics().statesByName.Find(itemName);
    return found != nullptr ? *found : nullptr;
}

bool ManagerLogs() {
    const PoolManager* manager = PoolManager::Instance().Get();
    return manager != nullptr && manager->logMessages;
}

// Also answers false for a missing or destroyed object.
bool HasNavMeshAgent(const Ref<Transform>& object) {
    const Transform* t = object.Get();
    return t != nullptr && t->GetComponent<eng::NavMeshAgent>() != nullptr;
}

std::string FirstCategoryName(const PoolManager& manager) {
    // front() must not be called on an empty list, hence the default name.
    return manager.categories.empty() ? std::string(texts::kDefaultCategory)
                                      : manager.categories.front().name;
}

bool Contains(const std::vector<Ref<Transform>>& list, const Ref<Transform>& entry) {
    return std::find(list.begin(), list.end(), entry) != list.end();
}

// Erasing shifts the later entries up and keeps their order, on which both lists rely for finding
// the oldest. An entry that is not listed changes nothing.
void RemoveFirst(std::vector<Ref<Transform>>& list, const Ref<Transform>& entry) {
    const auto found = std::find(list.begin(), list.end(), entry);
    if (found != list.end()) list.erase(found);
}

// The item name stored in the object's PooledItemInfo, which is added when missing.
const std::string& ItemNameRef(const Ref<Transform>& object) {
    // The caller must pass a live object. For a prefab the component is added to the prefab
    // itself.
    Ref<PooledItemInfo> info = object->gameObject()->GetComponent<PooledItemInfo>();
    if (info == nullptr) info = object->gameObject()->AddComponent<PooledItemInfo>();
    return info->ItemName();
}

// An instance without a receiver for the message is no error. `extra` adds to the options, for
// example to reach inactive objects.
void Broadcast(const Ref<Transform>& instance, const char* message, eng::SendMessageOptions extra = {}) {
    instance->gameObject()->BroadcastMessage(message, eng::SendMessageOptions::DontRequireReceiver | extra);
}

}  // namespace

// ---- singleton and state ----

Ref<PoolManager> PoolManager::Instance() {
    // The search runs when there is no cached manager or it was destroyed, and again at each call
    // while the scene has none. Callers have to expect null.
    Ref<PoolManager>& cached = Statics().instance;
    if (cached == nullptr) cached = eng::Object::FindObjectOfType<PoolManager>();
    return cached;
}

bool PoolManager::PoolsReady() { return Statics().poolsReady; }

// The parent under which idle instances are kept; null without a manager.
Ref<Transform> PoolManager::PoolTransform() {
    Ref<Transform>& cached = Statics().poolTransformCache;
    if (cached == nullptr) {
        const Ref<PoolManager> manager = Instance();
        if (manager != nullptr) cached = manager->transform();
    }
    return cached;
}

// A snapshot with its own names and shared pointers, so a caller can add or remove pools while
// walking it. IsCurrent tells whether an entry still stands.
std::vector<PoolManager::PoolEntry> PoolManager::PoolEntries() {
    std::vector<PoolEntry> entries;
    entries.reserve(static_cast<std::size_t>(Statics().statesByName.Count()));
    for (const auto& [name, state] : Statics().statesByName) entries.push_back({name, state});
    return entries;
}

// Compares the state object and not just the name: after a pool was removed and another made under
// the same name, the old entry is no longer current.
bool PoolManager::IsCurrent(const PoolEntry& entry) { return FindState(entry.itemName) == entry.state; }

std::uint64_t PoolManager::PoolRemovals() { return Statics().poolRemovals; }

// Instances destroyed while pooled (by game code, or with a scene they were parented to) neither
// block spawns and bulk walks nor count against the bound.
void PoolManager::DropDestroyed(PoolItemState& state, std::string_view itemName) {
    const auto dead = [](const Ref<Transform>& entry) { return entry == nullptr; };
    // The sum makes both lists get purged. With || the second would be skipped whenever the first
    // had lost something.
    if (std::erase_if(state.spawned, dead) + std::erase_if(state.despawned, dead) == 0) return;
    LevelSettings::LogThrottled(eng::Format(
        "Pool manager: instances of item '{0}' were destroyed while pooled; they were dropped.", itemName));
}

// Destroys the idle instances and also those in use, then drops the pool and its settings entry.
void PoolManager::RemovePool(const PoolEntry& entry) {
    // `entry` shares ownership of the state, so this reference stays valid after the table has let
    // go of it below.
    PoolItemState& state = *entry.state;
    for (const auto* list : {&state.despawned, &state.spawned}) {
        for (const Ref<Transform>& instance : *list) {
            if (instance != nullptr) eng::Object::Destroy(instance->gameObject());
        }
    }
    Statics().statesByName.Remove(entry.itemName);
    ++Statics().poolRemovals;
    const Ref<PoolManager> manager = Instance();
    const Transform* prefab = state.prefab.Get();
    // The pool is gone at this point either way; just the settings entry needs a manager and a
    // live prefab to be found.
    if (manager == nullptr || prefab == nullptr) return;
    std::vector<PoolItem>& items = manager->poolItems;
    // Matches by the name of the prefab's object, not by reference, and takes out the first match
    // alone.
    const auto match = std::find_if(items.begin(), items.end(), [&](const PoolItem& item) {
        return item.prefab != nullptr && item.prefab->gameObject()->name() == prefab->gameObject()->name();
    });
    if (match != items.end()) items.erase(match);
}

// ---- pre-creation ----

void PoolManager::Awake() {
    if (logMessages) eng::Debug::Log(text::kCreatingPools);
    Initialize();
}

void PoolManager::Update() {
    // With several managers in a scene just the one that Instance gives does the work; another
    // would run steps with its own item list on the shared state.
    if (Ref<PoolManager>(this) != Instance()) return;
    if (!PoolsReady()) {
        CreatePoolsStep();
    } else {
        AdoptPendingInstances();
    }
}

// Starts the shared state afresh and runs the first creation step at once. With `preloadFrames` at
// 1 or below, that step covers all items, so the pools are ready without waiting for an Update.
void PoolManager::Initialize() {
    PoolStatics& statics = Statics();
    statics.poolsReady = false;
    statics.lastPreloadFrame = -1;
    statics.preloadStartFrame = eng::Time::frameCount();
    statics.statesByName.Clear();
    // Clearing the table removes all pools, so readers of the counter must see a change.
    ++statics.poolRemovals;
    const Ref<PoolManager> manager = Instance();
    if (manager == nullptr) return;
    // Fewer than one frame would create nothing per frame and never finish.
    const int frames = std::max(1, manager->preloadFrames);
    statics.itemsPerFrame = static_cast<float>(manager->poolItems.size()) / static_cast<float>(frames);
    manager->CreatePoolsStep();
}

// One step of the creation, run until the pools are ready. The total to reach is worked out first,
// then the items up to it are made.
void PoolManager::CreatePoolsStep() {
    PoolStatics& statics = Statics();
    if (statics.poolsReady) return;
    const int frame = eng::Time::frameCount();
    // At most one step a frame: Initialize may have run one in the same frame in which Update
    // calls again.
    if (frame <= statics.lastPreloadFrame) return;
    statics.lastPreloadFrame = frame;

    const int count = static_cast<int>(poolItems.size());
    int end = count;
    // `end` is the total to reach by this frame, not the size of a batch: 8 items over 4 frames
    // give 2 a frame and ends of 2, 4, 6 and 8. As it follows from the frame number, a step after
    // skipped frames makes up for them.
    if (preloadFrames > 1) {
        // Single precision on purpose: 10 items over 3 frames give 3.3333333 x 3 = 10 exactly.
        const float batchEnd =
            statics.itemsPerFrame * static_cast<float>(frame + 1 - statics.preloadStartFrame);
        // Later frames would give a total beyond the list; the clamp stops it at the last item.
        end = std::clamp(eng::FloatToInt(batchEnd), 0, count);
    }
    if (logMessages) {
        eng::Debug::Log(eng::Format("Pool manager: frame {0} creates pool items {1} to {2}.", frame,
                                    itemsCreated + 1, end));
    }
    // Told ahead of the loop, so it names the share that this batch will reach: an end of 4 out of
    // 8 items is 50.
    if (listener != nullptr) {
        // No items at all count as done.
        const float percent =
            count == 0 ? 100.0f : static_cast<float>(end) / static_cast<float>(count) * 100.0f;
        listener->PreloadProgress(percent);
    }
    for (int index = itemsCreated; index < end; ++index) {
        // A copy, so a callback or log that changes `poolItems` during the call cannot pull the
        // item away from CreatePoolItem.
        const PoolItem item = poolItems[static_cast<std::size_t>(index)];
        CreatePoolItem(item, true);
        // Counts items that were skipped too; it is the index at which the next step goes on.
        ++itemsCreated;
    }
    if (end != count) return;
    if (logMessages) eng::Debug::Log(eng::Format("Pool manager: the pools are ready in frame {0}.", frame));
    if (listener != nullptr) listener->PoolsInitialized();
    // Raised last. From here on prefab spawns and despawns are accepted, and Update turns from
    // creating to adopting.
    statics.poolsReady = true;
}

// Builds the full pool of one item. `initial` marks an item that is already in the manager's list;
// one added at run time is appended to it first, even when it then gets no pool.
void PoolManager::CreatePoolItem(const PoolItem& item, bool initial) {
    const Ref<PoolManager> manager = Instance();
    if (manager == nullptr) return;
    if (!initial) manager->poolItems.push_back(item);
    if (item.preloadCount < 1) return;
    if (item.prefab == nullptr) {
        if (initial) {
            LevelSettings::LogThrottled(
                eng::Format("Pool manager: a pool item in category '{0}' has no prefab; it was skipped.",
                            item.categoryName));
        } else {
            LevelSettings::LogThrottled(text::kRunTimeItemWithoutPrefab);
        }
        return;
    }
    // Comes before the copies are made: it puts the PooledItemInfo on the prefab when missing, and
    // the copies then carry it too.
    const std::string itemName = ItemNameOfPrefab(item.prefab);
    PoolStatics& statics = Statics();
    // Checked before any instance is made, so a duplicate leaves no stray copies behind.
    if (statics.statesByName.Contains(itemName)) {
        LevelSettings::LogThrottled(
            eng::Format("Pool manager: item '{0}' is pooled twice; the first pool stands.", itemName));
        return;
    }

    auto state = std::make_shared<PoolItemState>();
    state->despawned.reserve(static_cast<std::size_t>(item.preloadCount));
    // Numbers start at 1, and SpawnItem goes on with the total plus 1: after 5 preloaded copies
    // the next is number 6.
    for (int number = 1; number <= item.preloadCount; ++number) {
        state->despawned.push_back(CreateInstance(item.prefab, number));
    }
    // Room for all preloaded instances to be in use at once without the list having to grow.
    state->spawned.reserve(state->despawned.size());
    state->logMessages = item.logMessages;
    state->allowInstantiateMore = item.allowInstantiateMore;
    state->prefab = item.prefab;
    // Bounds growth, not the preload: with 20 preloaded and a bound of 10, all 20 are made and a
    // further one is refused.
    state->maxInstances = item.maxInstances;
    state->recycleOldest = item.recycleOldest;
    state->categoryName = item.categoryName;
    // The prefab is examined once here, so spawns of a prefab without an agent need not look for
    // one.
    state->enableNavMeshAgentOnSpawn = item.enableNavMeshAgentOnSpawn && HasNavMeshAgent(item.prefab);

    // A category that an item names but the manager does not list is added, with upper and lower
    // case taken as different.
    std::vector<PoolCategory>& categories = manager->categories;
    const bool known = std::any_of(categories.begin(), categories.end(),
                                   [&](const PoolCategory& c) { return c.name == item.categoryName; });
    if (!known) {
        PoolCategory category;
        category.name = item.categoryName;
        categories.push_back(std::move(category));
    }
    // The state enters the table once it is complete, so a lookup does not find a half-filled
    // pool.
    statics.statesByName.Add(itemName, std::move(state));
}

// Makes one copy at the pool's position, or at the origin without a pool, with the prefab's
// rotation. The copy comes back inactive and in no list; the caller has to file it.
Ref<Transform> PoolManager::CreateInstance(Ref<Transform> prefab, int number) {
    const Ref<Transform> pool = PoolTransform();
    const eng::Vector3 position = pool != nullptr ? pool->position() : eng::Vector3::zero();
    const Ref<Transform> copy = eng::Instantiate(prefab, position, prefab->rotation());
    std::string name = prefab->gameObject()->name();
    name.append(texts::kInstanceSeparator).append(eng::FormatInt(number)).append(texts::kInstanceClosing);
    copy->gameObject()->SetName(std::move(name));
    SetParentOf(copy, pool);
    copy->gameObject()->SetActive(false);
    return copy;
}

void PoolManager::SetParentOf(Ref<Transform> child, Ref<Transform> parent) {
    // A rectangle transform keeps its world pose the same way here.
    child->SetParent(parent, true);
}

// Makes a pool for an object that has none, without a bound on its growth, and lists a matching
// settings item. The caller must have checked that the name is not taken. Without a manager
// nothing is added, though the name still comes back.
std::string PoolManager::AddItemForObject(Ref<Transform> object, const std::string& itemName,
                                          bool createInstance, bool enableAgent) {
    const Ref<PoolManager> manager = Instance();
    if (manager == nullptr) return itemName;
    auto state = std::make_shared<PoolItemState>();
    // Callers that already hold the instance, when adopting or despawning, pass false and file it
    // themselves; a spawn passes true to have one to hand out.
    if (createInstance) state->despawned.push_back(CreateInstance(object, 1));
    state->allowInstantiateMore = true;
    // When adopting or despawning, this is the scene object itself, so later copies are made from
    // it.
    state->prefab = object;
    state->enableNavMeshAgentOnSpawn = enableAgent && HasNavMeshAgent(object);
    state->categoryName = FirstCategoryName(*manager);
    Statics().statesByName.Add(itemName, std::move(state));

    // RemovePool later finds this entry through the name of the prefab's object.
    PoolItem item;
    item.prefab = object;
    item.preloadCount = 1;
    item.allowInstantiateMore = true;
    item.categoryName = FirstCategoryName(*manager);
    manager->poolItems.push_back(std::move(item));

    if (manager->logMessages) {
        eng::Debug::LogWarning(
            eng::Format("Pool manager: item '{0}' was added to the pools automatically at time {1}.",
                        itemName, eng::Time::time()));
    }
    return itemName;
}

// ---- adoption of pooled scene objects ----

void PoolManager::RegisterPendingInstance(Ref<PooledItemInfo> info) {
    std::vector<Ref<PooledItemInfo>>& pending = Statics().pendingInstances;
    // Registering twice has no effect; a second entry would put the object into the spawned list
    // twice.
    if (std::find(pending.begin(), pending.end(), info) == pending.end()) pending.push_back(info);
}

void PoolManager::UnregisterPendingInstance(Ref<PooledItemInfo> info) {
    std::vector<Ref<PooledItemInfo>>& pending = Statics().pendingInstances;
    const auto found = std::find(pending.begin(), pending.end(), info);
    if (found != pending.end()) pending.erase(found);
}

// Enters pending scene objects into their pools as spawned, since they are already in use. Where
// no pool exists, one is made if `addMissingItems` allows it.
void PoolManager::AdoptPendingInstances() {
    PoolStatics& statics = Statics();
    if (statics.pendingInstances.empty()) return;
    // Collect first: adding pools may log, and logs may reach code that changes the pending set.
    std::vector<Ref<PooledItemInfo>>& scratch = statics.adoptionScratch;
    scratch.clear();
    // Goes by index and reads the size anew each time, since the list may grow during the walk and
    // growth would invalidate iterators. The entry is copied for the same reason.
    for (std::size_t i = 0; i < statics.pendingInstances.size(); ++i) {
        const Ref<PooledItemInfo> info = statics.pendingInstances[i];
        // Noted before the null check, so destroyed entries are cleared from the pending list as
        // well.
        scratch.push_back(info);
        if (info == nullptr) continue;
        const Ref<Transform> object = info->transform();
        const std::string itemName = info->ItemName();
        StatePtr state = FindState(itemName);
        if (state == nullptr && addMissingItems) {
            // No new copy is needed: the object itself is the first instance and is listed just
            // below.
            AddItemForObject(object, itemName, false, true);
            state = FindState(itemName);
        }
        if (state != nullptr) {
            state->spawned.push_back(object);
        } else {
            eng::Debug::LogWarning(eng::Format(
                "Pool manager: scene object '{0}' of item '{1}' belongs to no pool; it was left alone.",
                object->gameObject()->name(), itemName));
        }
    }
    // Objects left without a pool are taken out too, so their warning does not come back in the
    // next frame.
    for (const Ref<PooledItemInfo>& info : scratch) UnregisterPendingInstance(info);
    scratch.clear();
}

// ---- spawning ----

Ref<Transform> PoolManager::SpawnItem(std::string_view itemName, Ref<Transform> parent,
                                      const eng::Vector3& position, const eng::Quaternion& rotation) {
    // Held for the whole call: notices may add or remove pools meanwhile.
    const StatePtr state = FindState(itemName);
    if (state == nullptr) {
        LevelSettings::LogThrottled(eng::Format("Pool manager: item '{0}' is in no pool.", itemName));
        return {};
    }
    // Done before the lists are looked at, so that the choice below and the instance count start
    // from live instances.
    DropDestroyed(*state, itemName);

    Ref<Transform> candidate;
    bool recycled = false;
    // With nothing idle, growing comes first, taking back the oldest second, and giving up last.
    // The second is tried just for items that may not grow, so an item at its bound gives an empty
    // result even with `recycleOldest` set.
    if (state->despawned.empty()) {
        if (state->allowInstantiateMore) {
            const int total = TotalInstanceCount(*state);
            // With a bound of 10, a total of 9 still allows number 10, and a total of 10 is
            // refused.
            if (state->maxInstances.has_value() && total >= *state->maxInstances) {
                LevelSettings::LogThrottled(
                    eng::Format("Pool manager: item '{0}' has reached its limit of {1} instances.", itemName,
                                *state->maxInstances),
                    true);
                return {};
            }
            // Filed as despawned, so the common path below picks it up like any idle instance.
            state->despawned.push_back(CreateInstance(state->prefab, total + 1));
            if (ManagerLogs() || state->logMessages) {
                eng::Debug::LogWarning(
                    eng::Format("Pool manager: item '{0}' had to create a new instance at time {1}.",
                                itemName, eng::Time::time()));
            }
        } else if (state->recycleOldest && !state->spawned.empty()) {
            // Spawns append to the list, so the front is the oldest. The reference is copied
            // because the despawn takes the entry out.
            candidate = state->spawned.front();
            if (!DespawnInstance(candidate, false)) {
                // Carrying on would list the instance as spawned twice.
                LevelSettings::LogThrottled(
                    eng::Format("Pool manager: item '{0}' could not take back its oldest instance.",
                                itemName),
                    true);
                return {};
            }
            // The despawn deactivated it, so the second notice must reach inactive objects.
            if (candidate != nullptr)
                Broadcast(candidate, DespawnedMessage, eng::SendMessageOptions::IncludeInactive);
            // The instance to use is settled, so the pick from the front below is skipped.
            recycled = true;
        } else {
            LevelSettings::LogThrottled(
                eng::Format("Pool manager: item '{0}' has no despawned instance left.", itemName), true);
            return {};
        }
    }
    // The front has been idle the longest, so instances are used in turn.
    if (!recycled) candidate = state->despawned.front();
    // Also catches a recycled instance that a receiver of the second notice destroyed.
    if (candidate == nullptr) {
        LevelSettings::LogThrottled(
            eng::Format("Pool manager: the next instance of item '{0}' was destroyed.", itemName));
        return {};
    }

    // The pose is set while the instance is still inactive, so code that runs on activation
    // already finds it in its new place.
    candidate->SetPosition(position);
    candidate->SetRotation(rotation);
    candidate->gameObject()->SetActive(true);
    if (ManagerLogs() || state->logMessages) {
        eng::Debug::Log(
            eng::Format("Pool manager: spawned item '{0}' at time {1}.", itemName, eng::Time::time()));
    }
    // Reparenting keeps the world pose, so the position and rotation set above hold under any
    // parent.
    SetParentOf(candidate, parent);
    // Comes after the activation, since without IncludeInactive the message would not reach an
    // inactive object.
    Broadcast(candidate, SpawnedMessage);
    if (state->enableNavMeshAgentOnSpawn) {
        // The prefab had an agent when the pool was made, but this instance may have lost its own
        // since.
        if (eng::NavMeshAgent* agent = candidate->GetComponent<eng::NavMeshAgent>().Get())
            agent->SetEnabled(true);
    }
    // Looked up by identity, which also covers a recycled instance: DespawnInstance has just
    // listed it as despawned. Leaving it there would put it in both lists.
    RemoveFirst(state->despawned, candidate);
    state->spawned.push_back(candidate);
    const int spawnedCount = static_cast<int>(state->spawned.size());
    // Raised on a true increase alone: counts of 5, 4 and 5 again leave the time of the first 5.
    if (spawnedCount > state->peakSpawned) {
        state->peakSpawned = spawnedCount;
        state->peakTime = eng::Time::realtimeSinceStartup();
    }
    // Looked up anew, as the notices above may have led to the manager's destruction.
    const PoolManager* manager = Instance().Get();
    if (manager != nullptr && manager->listener != nullptr) manager->listener->InstanceSpawned(candidate);
    return candidate;
}

Ref<Transform> PoolManager::SpawnItemUnderPool(std::string_view itemName, const eng::Vector3& position,
                                               const eng::Quaternion& rotation) {
    const Ref<Transform> pool = PoolTransform();
    // Stops here, because an empty parent handed to SpawnItem would mean a spawn without a parent.
    if (pool == nullptr) {
        LevelSettings::LogThrottled(text::kNoManagerToSpawnUnder);
        return {};
    }
    return SpawnItem(itemName, pool, position, rotation);
}

Ref<Transform> PoolManager::SpawnItemUnparented(std::string_view itemName, const eng::Vector3& position,
                                                const eng::Quaternion& rotation) {
    return SpawnItem(itemName, {}, position, rotation);
}

Ref<Transform> PoolManager::SpawnPrefabWithParent(Ref<Transform> prefab, Ref<Transform> parent,
                                                  const eng::Vector3& position,
                                                  const eng::Quaternion& rotation) {
    // During preloading a missing pool may just not have had its turn. Adding it here would take
    // the name, and the configured item would then be dropped as a duplicate.
    if (!PoolsReady()) {
        LevelSettings::LogThrottled(texts::kPoolsNotReady);
        return {};
    }
    if (prefab == nullptr) {
        LevelSettings::LogThrottled(text::kSpawnWithoutPrefab);
        return {};
    }
    const Ref<PoolManager> manager = Instance();
    if (manager == nullptr) return {};
    const std::string itemName = ItemNameOfPrefab(prefab);
    if (!Statics().statesByName.Contains(itemName)) {
        if (!manager->addMissingItems) {
            LevelSettings::LogThrottled(eng::Format("Pool manager: item '{0}' is in no pool.", itemName));
            return {};
        }
        // Asks for a first copy, so that SpawnItem finds an idle instance right away.
        AddItemForObject(prefab, itemName, true, true);
    }
    return SpawnItem(itemName, parent, position, rotation);
}

Ref<Transform> PoolManager::SpawnPrefabUnderPool(Ref<Transform> prefab, const eng::Vector3& position,
                                                 const eng::Quaternion& rotation) {
    // Without a manager the parent is empty, and the called method then gives an empty result.
    return SpawnPrefabWithParent(prefab, PoolTransform(), position, rotation);
}

Ref<Transform> PoolManager::SpawnPrefabUnparented(Ref<Transform> prefab, const eng::Vector3& position,
                                                  const eng::Quaternion& rotation) {
    return SpawnPrefabWithParent(prefab, {}, position, rotation);
}

// ---- despawning and queries ----

bool PoolManager::DespawnInstance(Ref<Transform> instance, bool keepParent) {
    if (!PoolsReady()) {
        LevelSettings::LogThrottled(texts::kPoolsNotReady);
        return false;
    }
    if (instance == nullptr) {
        LevelSettings::LogThrottled(text::kDespawnWithoutInstance);
        return false;
    }
    const Ref<PoolManager> manager = Instance();
    if (manager == nullptr) return false;
    // Turns away an instance that is already back, so it gets no second notice. This is logged
    // just when the manager's own logging is on.
    if (!IsSpawned(instance->gameObject())) {
        if (manager->logMessages) {
            eng::Debug::LogWarning(eng::Format("Pool manager: cannot despawn '{0}', it is not spawned.",
                                               instance->gameObject()->name()));
        }
        return false;
    }
    // The name stays stored in the instance's PooledItemInfo for the whole call.
    const std::string& itemName = ItemNameRef(instance);
    // Held through the call, so the state outlives a removal of the pool by a receiver of the
    // notice.
    StatePtr state = FindState(itemName);
    // Reached without strict tracking, where any active object passes IsSpawned; strict tracking
    // has already found the pool by then.
    if (state == nullptr) {
        if (!manager->addMissingItems) {
            LevelSettings::LogThrottled(eng::Format("Pool manager: item '{0}' is in no pool.", itemName));
            return false;
        }
        // No copy is made, since the instance itself joins the new pool's despawned list below.
        AddItemForObject(instance, itemName, false, true);
        state = FindState(itemName);
    }

    // Sent while the instance is still active and under its old parent, so its receivers are
    // reached and can still use both.
    Broadcast(instance, DespawnedMessage);
    if (instance == nullptr) return false;  // a receiver destroyed it at once
    if (!keepParent) SetParentOf(instance, PoolTransform());
    instance->gameObject()->SetActive(false);
    // The manager is checked again, since a receiver of the notice may have destroyed it.
    if (manager != nullptr && manager->listener != nullptr) manager->listener->InstanceDespawned(instance);
    if (ManagerLogs() || state->logMessages) {
        eng::Debug::Log(
            eng::Format("Pool manager: despawned item '{0}' at time {1}.", itemName, eng::Time::time()));
    }
    RemoveFirst(state->spawned, instance);
    // Never listed twice, so it can never be handed out twice.
    if (!Contains(state->despawned, instance)) state->despawned.push_back(instance);
    return true;
}

// Without strict tracking the object's own active flag decides, whether or not it belongs to a
// pool. With it, the instance has to be in the spawned list of its item. The object must not be
// null.
bool PoolManager::IsSpawned(Ref<eng::GameObject> gameObject) {
    const PoolManager* manager = Instance().Get();
    if (manager == nullptr || !manager->strictSpawnTracking) return gameObject->activeSelf();
    const StatePtr state = GetItemState(ItemNameOfObject(gameObject));
    return state != nullptr && Contains(state->spawned, gameObject->transform());
}

int PoolManager::TotalInstanceCount(const PoolItemState& state) {
    if (!PoolsReady()) {
        LevelSettings::LogThrottled(texts::kPoolsNotReady);
        return -1;
    }
    // Both lists count: 7 in use and 3 idle make 10, the number that SpawnItem holds against the
    // bound.
    return static_cast<int>(state.spawned.size() + state.despawned.size());
}

// Cuts the name at the first instance marker; a name without one comes back whole.
std::string PoolManager::ItemNameFromObjectName(std::string_view name) {
    const std::size_t marker = name.find(texts::kInstanceMarker);
    return std::string(marker == std::string_view::npos ? name : name.substr(0, marker));
}

// Just reads: an object without a PooledItemInfo gives an empty name and, unlike in
// ItemNameOfPrefab, gets no component added.
std::string PoolManager::ItemNameOfObject(Ref<eng::GameObject> gameObject) {
    if (gameObject == nullptr) return {};
    const Ref<PooledItemInfo> info = gameObject->GetComponent<PooledItemInfo>();
    return info != nullptr ? info->ItemName() : std::string();
}

std::shared_ptr<PoolItemState> PoolManager::GetItemState(std::string_view itemName) {
    // ItemNameOfObject gives an empty name for an object that is not pooled, so this means no
    // pool.
    if (itemName.empty()) return nullptr;
    return FindState(itemName);
}

// Can change the prefab, as a missing PooledItemInfo is added to it. A null prefab gives an empty
// name.
std::string PoolManager::ItemNameOfPrefab(Ref<Transform> prefab) {
    if (prefab == nullptr) return {};
    return ItemNameRef(prefab);
}

}  // namespace waves
