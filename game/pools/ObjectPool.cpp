/*
 * Keeps reusable prefab instances in pools keyed by prefab name and moves them between two lists,
 * available and spawned. The manager's Initialize starts a preload routine for the items that ask
 * for one, which registers a pool and fills it; spawns and despawns then find the pool through the
 * object's name. The pool table, the category objects and the list of running spawns are static,
 * and spawning is refused until Initialize has finished. Spawn and despawn messages run game code
 * that may call back in, which decides the order of many steps below.
 */
#include "game/pools/ObjectPool.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/StaticState.h"
#include "engine/core/runtime/Comparers.h"
#include "engine/core/runtime/Format.h"
#include "engine/core/runtime/NumberText.h"
#include "engine/core/runtime/OrderedMap.h"
#include "engine/scene/Instantiate.h"

namespace game {

namespace {

using eng::Ref;
using eng::Transform;
using EntryPtr = std::shared_ptr<PoolEntry>;

namespace text {
constexpr char kDuplicateManager[] =
    "ObjectPool: another manager is already running; this one removes itself.";
constexpr char kItemWithoutPrefab[] = "ObjectPool: a pool item of category '{0}' has no prefab; skipped.";
constexpr char kDuplicateItem[] = "ObjectPool: '{0}' is pooled twice; the first pool stands.";
constexpr char kNotReady[] = "ObjectPool: the pools are not initialised yet.";
constexpr char kSpawnWithoutPrefab[] = "ObjectPool: cannot spawn, the prefab is missing.";
constexpr char kNoPool[] = "ObjectPool: '{0}' has no pool.";
constexpr char kAtLimit[] = "ObjectPool: '{0}' is at its instance limit.";
constexpr char kExhausted[] = "ObjectPool: '{0}' has no available instance and may neither grow nor recycle.";
constexpr char kNoInstance[] = "ObjectPool: no available instance of '{0}' could be obtained.";
constexpr char kGrew[] = "ObjectPool: '{0}' grew to {1} instances.";
constexpr char kSpawned[] = "ObjectPool: spawned '{0}'.";
constexpr char kDespawnMissing[] = "ObjectPool: cannot despawn, the instance is missing or destroyed.";
constexpr char kNotSpawned[] = "ObjectPool: '{0}' was not spawned by its pool, or was despawned twice.";
constexpr char kDespawned[] = "ObjectPool: despawned '{0}'.";
constexpr char kCreatedOnTheFly[] = "ObjectPool: created a pool for '{0}' on the fly.";
constexpr char kEmptyCategory[] = "ObjectPool: a category despawn needs a category name.";
constexpr char kDespawnUnknownName[] = "ObjectPool: cannot despawn all of '{0}', it has no pool.";
constexpr char kTotalNotReady[] = "ObjectPool: TotalCount asked before the pools are initialised.";
}  // namespace text

// An instance between activation and the end of its spawn, and whether a despawn was asked for then.
struct SpawnInProgress {
    Ref<Transform> instance;
    bool despawnAsked = false;
};

// State that outlives a single manager: the Initialize of a new manager clears the pools but
// leaves the category objects and the running spawns.
struct PoolStatics {
    // Keys compare ordinally ignoring case; walks go in registration order.
    eng::OrderedMap<std::string, EntryPtr, eng::OrdinalIgnoreCase> pools;
    eng::OrderedMap<std::string, Ref<Transform>, eng::OrdinalIgnoreCase> categoryParents;
    std::vector<SpawnInProgress> spawning;  // innermost last
    // Raised and lowered by the guard in Preload; IsBusy stays true until it is back at 0.
    int pendingPreloads = 0;
    bool isReady = false;
    Ref<Transform> root;
    Ref<ObjectPool> instance;
    bool isQuitting = false;

    // Room for four nested spawns before the list has to allocate again.
    PoolStatics() { spawning.reserve(4); }
};

PoolStatics& Statics() {
    static eng::StaticState<PoolStatics> statics;
    return statics.get();
}

// Returns a view into the same characters, so it is valid no longer than the text passed in. Blank
// text gives an empty view, which callers replace with a default or refuse.
std::string_view Trimmed(std::string_view text) {
    const auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

// Reads the registered manager directly instead of through Instance, so a mere check never creates
// one.
bool ManagerLogs() {
    const ObjectPool* manager = Statics().instance.Get();
    return manager != nullptr && manager->debugLog;
}

bool AddsUnknown() {
    const ObjectPool* manager = Statics().instance.Get();
    return manager != nullptr && manager->addUnknownPrefabs;
}

// Instances destroyed while pooled neither block spawns nor count against the cap.
void DropDestroyed(PoolEntry& entry) {
    const auto dead = [](const Ref<Transform>& t) { return t == nullptr; };
    std::erase_if(entry.spawned, dead);
    std::erase_if(entry.despawned, dead);
}

// Erases in place and keeps the order, because the front of the spawned list has to remain the
// oldest instance for recycling.
bool RemoveFirst(std::vector<Ref<Transform>>& list, const Ref<Transform>& entry) {
    const auto found = std::find(list.begin(), list.end(), entry);
    if (found == list.end()) return false;
    list.erase(found);
    return true;
}

// The returned pointer leads into the list of running spawns and holds only until another spawn
// starts or ends.
SpawnInProgress* FindSpawning(const Ref<Transform>& instance) {
    for (SpawnInProgress& s : Statics().spawning) {
        if (s.instance == instance) return &s;
    }
    return nullptr;
}

void Broadcast(const Ref<Transform>& instance, const char* message) {
    instance->gameObject()->BroadcastMessage(message, eng::SendMessageOptions::DontRequireReceiver);
}

bool PoolLogs(const PoolEntry& entry) { return entry.logMessages || ManagerLogs(); }

}  // namespace

// ---- manager and set-up ----

Ref<ObjectPool> ObjectPool::Instance() {
    // A live manager is returned even while quitting; the flag only keeps a new one from being
    // created then. A destroyed manager compares as null and is replaced.
    PoolStatics& statics = Statics();
    if (statics.instance != nullptr) return statics.instance;
    if (statics.isQuitting) return {};
    const Ref<eng::GameObject> object =
        eng::GameObject::Create(std::string(pooltexts::kManagerNamePrefix) + "ObjectPool");
    // Awake registers the component and keeps its object.
    const Ref<ObjectPool> manager = object->AddComponent<ObjectPool>();
    statics.instance = manager;
    return manager;
}

// Caches the manager's transform and fetches it again once the cached one is destroyed. The result
// is empty when no manager can be had.
Ref<Transform> ObjectPool::Root() {
    Ref<Transform>& root = Statics().root;
    if (root == nullptr) {
        const Ref<ObjectPool> manager = Instance();
        if (manager != nullptr) root = manager->transform();
    }
    return root;
}

bool ObjectPool::IsBusy() { return !Statics().isReady || Statics().pendingPreloads != 0; }

int ObjectPool::PendingPreloads() { return Statics().pendingPreloads; }

// The provider calls Instance each time it runs, so it follows a replaced manager instead of
// holding on to the first.
void ObjectPool::InstallPoolService() {
    flow::ObjectPoolService::SetProvider([] { return Ref<flow::IObjectPool>(Instance()); });
}

void ObjectPool::Awake() {
    PoolStatics& statics = Statics();
    // A second manager destroys its whole object and returns before Initialize, which would have
    // cleared the running manager's pools.
    if (statics.instance != nullptr && statics.instance != Ref<ObjectPool>(this)) {
        if (debugLog) eng::Debug::Log(text::kDuplicateManager, GetInstanceID());
        eng::Object::Destroy(gameObject());
        return;
    }
    // Registered before Initialize, because the Root and category lookups made there go through
    // Instance, which would otherwise create another manager.
    statics.instance = Ref<ObjectPool>(this);
    eng::Object::DontDestroyOnLoad(gameObject());
    Initialize();
}

void ObjectPool::OnApplicationQuit() { Statics().isQuitting = true; }

void ObjectPool::Initialize() {
    PoolStatics& statics = Statics();
    statics.isReady = false;
    const Ref<Transform> own = transform();
    for (auto& [key, entry] : statics.pools) {
        if (entry == nullptr || entry->ownerRoot != own) continue;
        entry->categoryParent = GetCategoryParent(static_cast<PoolItem&>(*entry));
        entry->ownerRoot = Root();
    }
    // Only the table is emptied; a pool that someone else still holds by shared pointer lives on
    // with its instances.
    statics.pools.Clear();
    for (PoolItem& item : items) {
        // An item with nothing to preload gets no pool here, so spawning its prefab depends on
        // addUnknownPrefabs or on a pool registered elsewhere.
        if (item.preloadAmount <= 0) continue;
        if (item.prefab == nullptr) {
            eng::Debug::Log(eng::Format(text::kItemWithoutPrefab, item.category), GetInstanceID());
            continue;
        }
        const std::string& name = item.prefab->gameObject()->name();
        // Keys ignore letter case, so prefabs named Bullet and bullet collide here.
        if (statics.pools.Contains(name)) {
            eng::Debug::Log(eng::Format(text::kDuplicateItem, name), GetInstanceID());
            continue;
        }
        // Done before the item is copied into the routine, because this call also stores the
        // trimmed category in the item, and DespawnCategory later compares that text exactly.
        const Ref<Transform> category = GetCategoryParent(item);
        StartCoroutine(Preload(item, Root(), category));
    }
    // Spawning is allowed from here on, even while preloads spread over frames are still running;
    // IsBusy covers those.
    statics.isReady = true;
}

// The item and references are taken by value because the routine can outlive the call that starts
// it. The pool is registered and handed to `created` before its first instance exists, so between
// yields it can already be used with what it has so far.
eng::Routine ObjectPool::Preload(PoolItem item, Ref<Transform> owner, Ref<Transform> category,
                                 std::function<void(std::shared_ptr<PoolEntry>)> created) {
    PoolStatics& statics = Statics();
    // Counted down however the routine ends, a stopped preload included.
    struct PendingGuard {
        PendingGuard() { ++Statics().pendingPreloads; }
        ~PendingGuard() { --Statics().pendingPreloads; }
        PendingGuard(const PendingGuard&) = delete;
        PendingGuard& operator=(const PendingGuard&) = delete;
    } pending;
    auto entry = std::make_shared<PoolEntry>();
    // Copies only the item's settings; the instance lists of the new entry stay empty.
    static_cast<PoolItem&>(*entry) = item;
    entry->ownerRoot = owner;
    entry->categoryParent = category;
    // A scene initializer also registers items with a preload amount of 0 or less.
    const std::size_t expected = static_cast<std::size_t>(std::max(item.preloadAmount, 0));
    // Reserving the spawned list also sets when it is first swept, since SpawnFromPool drops dead
    // instances when its size reaches its capacity.
    entry->despawned.reserve(expected);
    entry->spawned.reserve(expected);
    statics.pools.Add(item.prefab->gameObject()->name(), entry);
    if (created) created(entry);

    int i = 1;
    // The captured references point to locals and parameters in the coroutine frame, which stays
    // alive across the yields.
    const auto create = [&] { entry->despawned.push_back(CreateInstance(item.prefab, i, category)); };
    if (!item.preloadOverFrames) {
        for (; i <= item.preloadAmount; ++i) create();
    } else {
        if (item.firstFrameAmount > 0) {
            for (; i <= item.preloadAmount && i <= item.firstFrameAmount; ++i) create();
        }
        if (item.delayFrames > 0) {
            // delayFrames + 1 frames of waiting in all.
            int resumed = 0;
            // With delayFrames 2 the routine yields three times: `resumed` becomes 1, 2 and 3, and
            // 3 ends the loop.
            do {
                co_yield nullptr;
                ++resumed;
            } while (resumed <= item.delayFrames);
        }
        while (i <= item.preloadAmount) {
            create();
            // Tested against the running number, not a count per frame. With preloadAmount 10,
            // firstFrameAmount 4 and instancesPerFrame 3, instances 1 to 4 come first, then 5 and
            // 6, then 7 to 9, then 10. A value of 0 skips the modulo and makes the rest without a
            // pause.
            if (item.instancesPerFrame != 0 && i % item.instancesPerFrame == 0) co_yield nullptr;
            ++i;
        }
    }
}

// Names the copy with the prefab's name, the separator, the number and the closing text. KeyOf
// cuts at the separator to find the pool again, so changing the part before it sends a later
// despawn to another pool or to none.
Ref<Transform> ObjectPool::CreateInstance(const Ref<Transform>& prefab, int number,
                                          const Ref<Transform>& category) {
    const Ref<Transform> copy = eng::Instantiate(prefab, category->position(), prefab->rotation());
    std::string name = prefab->gameObject()->name();
    name.append(pooltexts::kInstanceSeparator)
        .append(eng::FormatInt(number))
        .append(pooltexts::kInstanceClosing);
    copy->gameObject()->SetName(std::move(name));
    copy->SetParent(category, true);
    copy->gameObject()->SetActive(false);
    return copy;
}

// Does not check whether the key is taken, so look it up first. An empty result means there is no
// manager or no prefab, and Spawn and Despawn treat it as a refusal. When Despawn calls this, the
// instance itself becomes the pool's prefab.
std::shared_ptr<PoolEntry> ObjectPool::CreatePool(Ref<Transform> prefab, std::string_view key,
                                                  bool preloadOne) {
    const Ref<ObjectPool> manager = Instance();
    if (manager == nullptr || prefab == nullptr) return nullptr;
    auto entry = std::make_shared<PoolEntry>();
    entry->prefab = prefab;
    entry->ownerRoot = Root();
    entry->categoryParent = GetCategoryParent(std::string_view(pooltexts::kDefaultCategory));
    if (preloadOne) entry->despawned.push_back(CreateInstance(prefab, 1, entry->categoryParent));
    PoolItem item;
    item.prefab = prefab;
    manager->items.push_back(std::move(item));
    Statics().pools.Add(std::string(key), entry);
    if (manager->debugLog)
        eng::Debug::Log(eng::Format(text::kCreatedOnTheFly, key), manager->GetInstanceID());
    return entry;
}

// Only the table entry goes; instances are neither despawned nor destroyed. The key is used as
// given, not cut at the separator as in FindPool.
void ObjectPool::RemovePool(std::string_view key) { Statics().pools.Remove(key); }

// A null pool or a key already in use is ignored silently, so the registered pool stands.
void ObjectPool::AddPool(std::string_view key, std::shared_ptr<PoolEntry> entry) {
    if (entry != nullptr && !Statics().pools.Contains(key))
        Statics().pools.Add(std::string(key), std::move(entry));
}

// The routine runs on the manager, not on the owner, so it is the manager's coroutine that has to
// be stopped. A missing prefab gives an empty handle too.
eng::Coroutine ObjectPool::PreloadFor(const PoolItem& item, Ref<Transform> owner, Ref<Transform> category,
                                      std::function<void(std::shared_ptr<PoolEntry>)> created) {
    const Ref<ObjectPool> manager = Instance();
    if (manager == nullptr || item.prefab == nullptr) return {};
    return manager->StartCoroutine(manager->Preload(item, owner, category, std::move(created)));
}

Ref<Transform> ObjectPool::GetCategoryParent(PoolItem& item) {
    std::string_view name = Trimmed(item.category);
    if (name.empty()) name = pooltexts::kDefaultCategory;
    // The view may point into item.category itself, so the text is copied to a new string before
    // the assignment replaces it.
    item.category = std::string(name);
    return GetCategoryParent(std::string_view(item.category));
}

Ref<Transform> ObjectPool::GetCategoryParent(std::string_view category) {
    std::string_view name = Trimmed(category);
    if (name.empty()) name = pooltexts::kDefaultCategory;
    PoolStatics& statics = Statics();
    // A cached parent that was destroyed compares as null and falls through to be rebuilt.
    if (const Ref<Transform>* found = statics.categoryParents.Find(name);
        found != nullptr && *found != nullptr) {
        return *found;
    }
    const Ref<Transform> root = Root();
    if (root == nullptr) return {};
    const Ref<Transform> parent = eng::GameObject::Create(std::string(name))->transform();
    parent->SetParent(root, false);
    // The second lookup tells a destroyed parent, which is overwritten under its key, from a
    // category not seen before.
    if (Ref<Transform>* stale = statics.categoryParents.Find(name); stale != nullptr) {
        *stale = parent;
    } else {
        statics.categoryParents.Add(std::string(name), parent);
    }
    return parent;
}

// Returns a view into the given name, valid only while that name is unchanged. The cut is at the
// first separator, so a copy made from a pooled instance still leads to the same key.
std::string_view ObjectPool::KeyOf(std::string_view objectName) {
    const std::size_t at = objectName.find(pooltexts::kInstanceSeparator);
    return at == std::string_view::npos ? objectName : objectName.substr(0, at);
}

std::shared_ptr<PoolEntry> ObjectPool::FindPool(std::string_view key) {
    const EntryPtr* found = Statics().pools.Find(KeyOf(key));
    return found != nullptr ? *found : nullptr;
}

// ---- spawning ----

Ref<Transform> ObjectPool::Spawn(Ref<Transform> prefab, Ref<Transform> parent, const eng::Vector3& position,
                                 const eng::Quaternion& rotation) {
    PoolStatics& statics = Statics();
    // Tested before Instance is called, so a spawn does not set up the first manager by itself;
    // one has to exist and be initialised already.
    if (!statics.isReady) {
        eng::Debug::LogWarning(text::kNotReady);
        return {};
    }
    if (prefab == nullptr) {
        eng::Debug::LogWarning(text::kSpawnWithoutPrefab);
        return {};
    }
    if (Instance() == nullptr) return {};
    // Cut from the name and looked up without building a string.
    const std::string_view key = KeyOf(prefab->gameObject()->name());
    EntryPtr entry;
    if (const EntryPtr* found = statics.pools.Find(key); found != nullptr) {
        entry = *found;
        if (entry == nullptr) {
            statics.pools.Remove(key);
            return {};
        }
    } else {
        if (!AddsUnknown()) {
            eng::Debug::Log(eng::Format(text::kNoPool, key));
            return {};
        }
        // One instance is made right away, so this spawn finds it available without relying on the
        // growth settings.
        entry = CreatePool(prefab, key, true);
        if (entry == nullptr) return {};
    }
    return SpawnFromPool(entry, key, parent, position, rotation);
}

// The key is matched whole, without cutting it at a separator. An unknown key is refused even with
// addUnknownPrefabs, since a name alone gives no prefab to copy.
Ref<Transform> ObjectPool::SpawnByName(std::string_view key, Ref<Transform> parent,
                                       const eng::Vector3& position, const eng::Quaternion& rotation) {
    PoolStatics& statics = Statics();
    if (!statics.isReady) {
        eng::Debug::LogWarning(text::kNotReady);
        return {};
    }
    // Instance comes before the lookup because creating a manager clears the pool table, which
    // would leave a pointer into it dangling.
    if (key.empty() || Instance() == nullptr) return {};
    const EntryPtr* found = statics.pools.Find(key);
    if (found == nullptr) {
        eng::Debug::Log(eng::Format(text::kNoPool, key));
        return {};
    }
    if (*found == nullptr) {
        statics.pools.Remove(key);
        return {};
    }
    // Kept alive while messages change the tables.
    const EntryPtr entry = *found;
    return SpawnFromPool(entry, key, parent, position, rotation);
}

Ref<Transform> ObjectPool::SpawnFromPool(const std::shared_ptr<PoolEntry>& entry, std::string_view key,
                                         Ref<Transform> parent, const eng::Vector3& position,
                                         const eng::Quaternion& rotation) {
    // The first live available instance; destroyed ones met on the way are dropped. An instance whose
    // spawn is still running is not available, although it is not yet counted as spawned.
    Ref<Transform> instance;
    std::vector<Ref<Transform>>& despawned = entry->despawned;
    // Despawn appends at the back, so the front holds the instance that has been available
    // longest. Those skipped here belong to outer spawns whose messages led to this call.
    for (auto it = despawned.begin(); it != despawned.end();) {
        if (*it == nullptr) {
            it = despawned.erase(it);
        } else if (FindSpawning(*it) == nullptr) {
            instance = *it;
            break;
        } else {
            ++it;
        }
    }
    if (instance == nullptr) {
        // The cap and the oldest live instance are judged on live instances only.
        DropDestroyed(*entry);
        if (entry->allowGrowth) {
            // At the limit the spawn is refused even if recycleOldest is set, as growth is judged
            // first. With limitAmount 20, 19 spawned instances and one still being spawned already
            // refuse the next.
            if (entry->limitInstances && entry->TotalCount() >= entry->limitAmount) {
                eng::Debug::LogWarning(eng::Format(text::kAtLimit, key));
                return {};
            }
            // Numbers can repeat: if one of 5 instances was destroyed, the total is 4 and the new
            // one is number 5 again. Lookup uses only the part before the separator.
            const int number = entry->TotalCount() + 1;
            instance = CreateInstance(entry->prefab, number, entry->categoryParent);
            // New instances enter the available list as well, so the steps below treat them like
            // reused ones.
            despawned.push_back(instance);
            if (PoolLogs(*entry)) eng::Debug::Log(eng::Format(text::kGrew, key, entry->TotalCount()));
        } else if (entry->recycleOldest) {
            if (!entry->spawned.empty()) {
                // Held as an own copy, because Despawn erases the list element it came from.
                const Ref<Transform> oldest = entry->spawned.front();
                Despawn(oldest);
                // Despawn works by the instance's name and runs game code, so it may not have
                // brought the instance back to this pool; then the spawn ends with the warning
                // below.
                if (std::find(despawned.begin(), despawned.end(), oldest) != despawned.end())
                    instance = oldest;
            }
        } else {
            eng::Debug::LogWarning(eng::Format(text::kExhausted, key));
            return {};
        }
    }
    if (instance == nullptr) {
        eng::Debug::LogWarning(eng::Format(text::kNoInstance, key));
        return {};
    }

    // Placed before activation, so code run by the activation sees the final position. Setting the
    // parent afterwards keeps that world pose.
    instance->SetPositionAndRotation(position, rotation);
    if (parent != nullptr) instance->SetParent(parent, true);
    PoolStatics& statics = Statics();
    // Listed before activation, so a nested spawn passes over this instance and a nested despawn
    // is noted instead of carried out.
    statics.spawning.push_back(SpawnInProgress{instance});
    instance->gameObject()->SetActive(true);
    Broadcast(instance, SpawnedMessage);
    // Taken off the available list only now, so the instance counted towards the total, and thus
    // the limit, while its messages ran.
    RemoveFirst(despawned, instance);
    // Instances that died while spawned are swept whenever the list would have to grow.
    if (entry->spawned.size() == entry->spawned.capacity()) DropDestroyed(*entry);
    entry->spawned.push_back(instance);
    if (PoolLogs(*entry)) eng::Debug::Log(eng::Format(text::kSpawned, key));

    bool despawnAsked = false;
    std::vector<SpawnInProgress>& spawning = statics.spawning;
    // Searched from the back because the innermost spawn is last.
    for (auto it = spawning.end(); it != spawning.begin();) {
        --it;
        if (it->instance == instance) {
            despawnAsked = it->despawnAsked;
            spawning.erase(it);
            break;
        }
    }
    // Runs after the entry has left the running spawns; otherwise Despawn would only note the
    // request again. The caller still receives the instance, by then back in its pool.
    if (despawnAsked && instance != nullptr) Despawn(instance);
    return instance;
}

// ---- despawning ----

void ObjectPool::Despawn(Ref<Transform> instance) {
    PoolStatics& statics = Statics();
    if (!statics.isReady) {
        eng::Debug::LogWarning(text::kNotReady);
        return;
    }
    if (instance == nullptr) {
        eng::Debug::LogWarning(text::kDespawnMissing);
        return;
    }
    if (Instance() == nullptr) return;
    const std::string_view key = KeyOf(instance->gameObject()->name());
    EntryPtr entry;
    bool created = false;
    // Looked up by the instance's own name, so the caller need not know the pool.
    if (const EntryPtr* found = statics.pools.Find(key); found != nullptr && *found != nullptr) {
        entry = *found;
    } else {
        if (!AddsUnknown()) {
            eng::Debug::Log(eng::Format(text::kNoPool, key));
            return;
        }
        // The name's storage may move with the tables below.
        const std::string ownKey(key);
        entry = CreatePool(instance, ownKey, false);
        if (entry == nullptr) return;
        created = true;
    }
    // Has to come before the spawned list is searched: an instance still being spawned is not in
    // it yet and would be reported as not spawned.
    if (SpawnInProgress* spawning = FindSpawning(instance); spawning != nullptr) {
        spawning->despawnAsked = true;
        return;
    }
    // Leaving the spawned list first makes a second despawn, also one from the message below, end
    // here. An instance whose pool was just created was never listed, so it may pass.
    if (!RemoveFirst(entry->spawned, instance) && !created) {
        eng::Debug::Log(eng::Format(text::kNotSpawned, key));
        return;
    }
    if (instance->parent() != entry->categoryParent) instance->SetParent(entry->categoryParent, true);
    Broadcast(instance, DespawnedMessage);
    instance->gameObject()->SetActive(false);
    // Made available only after the broadcast and deactivation, so a spawn started by either
    // cannot take an instance that is still being put away.
    entry->despawned.push_back(instance);
    if (PoolLogs(*entry))
        eng::Debug::Log(eng::Format(text::kDespawned, KeyOf(instance->gameObject()->name())));
}

namespace {

// Walks backwards by index because despawn messages may shrink the list. With 5 live instances, if
// the first despawn takes two others along, 2 remain; indexes 3 and 2 are skipped and the walk
// goes on at 1.
void DespawnSpawnedOf(const EntryPtr& entry) {
    DropDestroyed(*entry);
    for (std::size_t i = entry->spawned.size(); i > 0; --i) {
        if (i - 1 >= entry->spawned.size()) continue;
        ObjectPool::Despawn(entry->spawned[i - 1]);
    }
}

// The prefabs of the registered pools, taken before despawn messages can change the table.
std::vector<Ref<Transform>> PoolPrefabs(std::string_view category, bool anyCategory) {
    // Holds prefabs rather than pools: DespawnAllOf looks each one up again, so a pool removed in
    // the meantime is passed over.
    std::vector<Ref<Transform>> prefabs;
    for (const auto& [key, entry] : Statics().pools) {
        if (entry != nullptr && (anyCategory || entry->category == category))
            prefabs.push_back(entry->prefab);
    }
    return prefabs;
}

}  // namespace

// Silent when the prefab has no pool, unlike DespawnAllByName, which warns.
void ObjectPool::DespawnAllOf(Ref<Transform> prefab) {
    if (prefab == nullptr || Statics().pools.Count() == 0) return;
    const EntryPtr entry = FindPool(prefab->gameObject()->name());
    if (entry != nullptr) DespawnSpawnedOf(entry);
}

// The key is trimmed but not cut at the separator, so the name of a single instance does not lead
// to its pool.
void ObjectPool::DespawnAllByName(std::string_view key) {
    key = Trimmed(key);
    if (key.empty() || Statics().pools.Count() == 0) return;
    const EntryPtr* found = Statics().pools.Find(key);
    if (found == nullptr || *found == nullptr) {
        eng::Debug::LogWarning(eng::Format(text::kDespawnUnknownName, key));
        return;
    }
    DespawnSpawnedOf(*found);
}

void ObjectPool::DespawnAllPools() {
    if (Instance() == nullptr) return;
    for (const Ref<Transform>& prefab : PoolPrefabs({}, true)) DespawnAllOf(prefab);
}

void ObjectPool::DespawnAll() { DespawnAllPools(); }

// The category is compared as given, without trimming, and an empty one is refused instead of
// meaning the default category.
void ObjectPool::DespawnCategory(std::string_view category) {
    if (Instance() == nullptr) return;
    if (category.empty()) {
        eng::Debug::LogWarning(text::kEmptyCategory);
        return;
    }
    for (const Ref<Transform>& prefab : PoolPrefabs(category, false)) DespawnAllOf(prefab);
}

void ObjectPool::DespawnInitializerPools(const Ref<Transform>& owner) {
    if (owner == nullptr) return;
    // Taken first: despawn messages may change the table.
    std::vector<EntryPtr> owned;
    for (const auto& [key, entry] : Statics().pools) {
        if (entry != nullptr && entry->ownerRoot == owner) owned.push_back(entry);
    }
    // The copied pointers keep each pool alive even if a message removes it from the table.
    for (const EntryPtr& entry : owned) DespawnSpawnedOf(entry);
}

// ---- queries ----

namespace {

// Sweeps destroyed instances before returning the pool, so the counts below cover live ones only.
// The sweep changes the lists, so do not query while walking them.
EntryPtr QueriedPool(std::string_view key, bool log) {
    EntryPtr entry = ObjectPool::FindPool(key);
    if (entry == nullptr) {
        if (log) eng::Debug::Log(eng::Format(text::kNoPool, ObjectPool::KeyOf(key)));
        return nullptr;
    }
    DropDestroyed(*entry);
    return entry;
}

std::string_view NameOf(const Ref<Transform>& prefab) {
    return prefab != nullptr ? std::string_view(prefab->gameObject()->name()) : std::string_view();
}

}  // namespace

// Returns -1 for a missing pool, which keeps it apart from a pool with 0 spawned; the Has forms
// turn both into false.
int ObjectPool::CountSpawned(std::string_view key, bool log) {
    const EntryPtr entry = QueriedPool(key, log);
    return entry != nullptr ? static_cast<int>(entry->spawned.size()) : -1;
}
int ObjectPool::CountSpawned(Ref<Transform> prefab, bool log) { return CountSpawned(NameOf(prefab), log); }
bool ObjectPool::HasSpawned(std::string_view key, bool log) { return CountSpawned(key, log) > 0; }
bool ObjectPool::HasSpawned(Ref<Transform> prefab, bool log) { return CountSpawned(prefab, log) > 0; }

// An instance whose spawn is still running is counted here, as it leaves this list only after its
// spawn message.
int ObjectPool::CountDespawned(std::string_view key, bool log) {
    const EntryPtr entry = QueriedPool(key, log);
    return entry != nullptr ? static_cast<int>(entry->despawned.size()) : -1;
}
int ObjectPool::CountDespawned(Ref<Transform> prefab, bool log) {
    return CountDespawned(NameOf(prefab), log);
}
bool ObjectPool::HasDespawned(std::string_view key, bool log) { return CountDespawned(key, log) > 0; }
bool ObjectPool::HasDespawned(Ref<Transform> prefab, bool log) { return CountDespawned(prefab, log) > 0; }

// Unlike the counts above, this does not sweep first, so destroyed instances not yet dropped are
// still included.
int ObjectPool::TotalCount(const PoolEntry& pool) {
    if (!Statics().isReady) {
        eng::Debug::LogWarning(text::kTotalNotReady);
        return -1;
    }
    return pool.TotalCount();
}

}  // namespace game
