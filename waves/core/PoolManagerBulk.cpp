// The pool manager's bulk despawn, damage and kill, its counts and lookups, and the pool edits at
// run time.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/runtime/Format.h"
#include "waves/core/FrameworkTexts.h"
#include "waves/core/Killable.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/PoolManager.h"

namespace waves {

namespace {

using eng::Ref;
using eng::Transform;
using StatePtr = std::shared_ptr<PoolItemState>;

}  // namespace

// ---- bulk operations ----

StatePtr PoolManager::StateForPrefab(const Ref<Transform>& prefab, std::string_view what,
                                     std::string* itemName) {
    // A missing prefab is caught before the lookup. Its item name would be empty and find no pool,
    // so the report would wrongly speak of an unpooled item with a blank name.
    if (prefab == nullptr) {
        LevelSettings::LogThrottled(eng::Format(texts::kPoolPrefabMissing, what));
        return nullptr;
    }
    // Asking for the name can add a PooledItemInfo to the prefab, so even a plain count may change
    // it.
    std::string name = ItemNameOfPrefab(prefab);
    StatePtr state = GetItemState(name);
    if (state == nullptr) {
        LevelSettings::LogThrottled(eng::Format(texts::kPoolItemNotPooled, what, name));
        return nullptr;
    }
    // Purging here means callers can take the list sizes as live counts.
    DropDestroyed(*state, name);
    // The name is moved out last because the purge above still needs it. On both failure paths the
    // caller's string stays untouched.
    if (itemName != nullptr) *itemName = std::move(name);
    return state;
}

// Despawning shrinks the spawned list, so that branch keeps taking the front entry. Damage and
// kill leave the entries in place and walk by index instead.
void PoolManager::RunBulk(const PoolEntry& entry, BulkAction action, int damage) {
    // The entry holds the pool, so it outlives notices that remove it.
    PoolItemState& state = *entry.state;
    // Fixed before the first notice goes out. With A, B and C spawned there are three rounds, so
    // an instance D that a notice spawns behind them is left alone.
    const std::size_t rounds = state.spawned.size();
    if (action == BulkAction::Despawn) {
        // A refused despawn keeps its entry first; the bound stops the walk meeting it forever.
        const std::uint64_t removals = PoolRemovals();
        for (std::size_t round = 0; round < rounds && !state.spawned.empty(); ++round) {
            const Ref<Transform> first = state.spawned.front();
            if (first == nullptr) {
                // One call clears the destroyed entries together and costs one round, which the
                // bound can afford because the list shrinks by at least one. If despawning A
                // destroys B, round two drops B and round three still reaches C.
                DropDestroyed(state, entry.itemName);  // destroyed by an earlier notice
                continue;
            }
            DespawnInstance(first, false);
            // Comparing the counter is the cheap test. The starting value is not refreshed, so
            // once some pool has been removed, each later round also looks this one up.
            if (PoolRemovals() != removals && !IsCurrent(entry)) return;  // a notice removed the pool
        }
        return;
    }
    // Death is only requested, so the list does not shrink under the index.
    for (std::size_t index = 0; index < rounds && index < state.spawned.size(); ++index) {
        // The loop also tests the live size, so a list shortened by a callee cannot be read past
        // its end.
        const Ref<Transform> instance = state.spawned[index];
        // Skipped rather than erased: erasing would shift the later entries under the index, and
        // the next one would be missed.
        if (instance == nullptr) continue;
        Killable* killable = instance->GetComponent<Killable>().Get();
        if (killable == nullptr) continue;
        if (action == BulkAction::Damage) {
            killable->TakeDamage(damage);
        } else {
            killable->RequestDeath(texts::kDefaultScenario, false);
        }
    }
}

// Without a manager this returns before the prefab is examined, so a missing prefab goes
// unreported then.
void PoolManager::RunBulkOnPrefab(const Ref<Transform>& prefab, BulkAction action, int damage) {
    if (Instance() == nullptr) return;
    const char* what = action == BulkAction::Despawn  ? "despawn all of"
                       : action == BulkAction::Damage ? "damage all of"
                                                      : "kill all of";
    PoolEntry entry;
    // The entry needs the name as well as the pool, since IsCurrent and DropDestroyed work with it
    // during the walk.
    entry.state = StateForPrefab(prefab, what, &entry.itemName);
    if (entry.state != nullptr) RunBulk(entry, action, damage);
}

// A null pointer selects the pools of every category. An empty name is still a filter and matches
// just the pools whose category name is empty.
void PoolManager::RunBulkOnPools(const std::string_view* categoryName, BulkAction action, int damage) {
    if (Instance() == nullptr) return;
    // The list is a snapshot whose entries share ownership, so notices may add or remove pools
    // without upsetting the loop.
    for (const PoolEntry& entry : PoolEntries()) {
        if (categoryName != nullptr && entry.state->categoryName != *categoryName) continue;
        if (!IsCurrent(entry)) continue;  // removed by a notice of an earlier pool
        // Done before RunBulk takes its bound, so destroyed instances do not use up rounds.
        DropDestroyed(*entry.state, entry.itemName);
        RunBulk(entry, action, damage);
    }
}

void PoolManager::DespawnAllOfPrefab(Ref<Transform> prefab) {
    // The 0 is a filler; RunBulk reads the damage for BulkAction::Damage alone.
    RunBulkOnPrefab(prefab, BulkAction::Despawn, 0);
}
void PoolManager::DespawnAll() { RunBulkOnPools(nullptr, BulkAction::Despawn, 0); }
void PoolManager::DespawnAllInCategory(std::string_view categoryName) {
    // Passing the parameter's address is fine because the walk finishes before this call returns.
    RunBulkOnPools(&categoryName, BulkAction::Despawn, 0);
}

void PoolManager::DamageAllOfPrefab(Ref<Transform> prefab, int damage) {
    RunBulkOnPrefab(prefab, BulkAction::Damage, damage);
}
void PoolManager::DamageAll(int damage) { RunBulkOnPools(nullptr, BulkAction::Damage, damage); }
void PoolManager::DamageAllInCategory(std::string_view categoryName, int damage) {
    RunBulkOnPools(&categoryName, BulkAction::Damage, damage);
}

void PoolManager::KillAllOfPrefab(Ref<Transform> prefab) { RunBulkOnPrefab(prefab, BulkAction::Kill, 0); }
void PoolManager::KillAll() { RunBulkOnPools(nullptr, BulkAction::Kill, 0); }
void PoolManager::KillAllInCategory(std::string_view categoryName) {
    RunBulkOnPools(&categoryName, BulkAction::Kill, 0);
}

// ---- counts and lookups ----

int PoolManager::SpawnedCountOfPrefab(Ref<Transform> prefab) {
    if (Instance() == nullptr) return -1;
    const StatePtr state = StateForPrefab(prefab, "count the spawned instances of", nullptr);
    // A pool with nothing spawned gives 0, so callers can tell it from the -1 of a failed lookup.
    return state != nullptr ? static_cast<int>(state->spawned.size()) : -1;
}

int PoolManager::DespawnedCountOfPrefab(Ref<Transform> prefab) {
    if (Instance() == nullptr) return -1;
    const StatePtr state = StateForPrefab(prefab, "count the despawned instances of", nullptr);
    return state != nullptr ? static_cast<int>(state->despawned.size()) : -1;
}

// Looks at idle instances alone: a pool that may still grow counts as exhausted while none is
// idle. The -1 of a missing manager gives false.
bool PoolManager::IsPoolExhausted(Ref<Transform> prefab) { return DespawnedCountOfPrefab(prefab) == 0; }

int PoolManager::PoolItemCount() {
    if (!PoolsReady()) {
        LevelSettings::LogThrottled(texts::kPoolsNotReady);
        return -1;
    }
    return static_cast<int>(PoolEntries().size());
}

int PoolManager::SpawnedCountInCategory(std::string_view categoryName) {
    // Readiness is not required, so during pre-creation this sums the pools that exist so far.
    if (Instance() == nullptr) return 0;
    int count = 0;
    for (const PoolEntry& entry : PoolEntries()) {
        if (entry.state->categoryName != categoryName) continue;
        DropDestroyed(*entry.state, entry.itemName);
        count += static_cast<int>(entry.state->spawned.size());
    }
    return count;
}

int PoolManager::DespawnedCountInCategory(std::string_view categoryName) {
    if (Instance() == nullptr) return 0;
    int count = 0;
    for (const PoolEntry& entry : PoolEntries()) {
        if (entry.state->categoryName != categoryName) continue;
        DropDestroyed(*entry.state, entry.itemName);
        count += static_cast<int>(entry.state->despawned.size());
    }
    return count;
}

std::vector<Ref<Transform>> PoolManager::SpawnedInCategory(std::string_view categoryName) {
    std::vector<Ref<Transform>> spawned;
    if (Instance() == nullptr) return spawned;
    for (const PoolEntry& entry : PoolEntries()) {
        if (entry.state->categoryName != categoryName) continue;
        DropDestroyed(*entry.state, entry.itemName);
        // The handles are copied, so the caller can despawn while walking the result without
        // disturbing the pools' own lists.
        spawned.insert(spawned.end(), entry.state->spawned.begin(), entry.state->spawned.end());
    }
    return spawned;
}

bool PoolManager::IsPrefabPooled(Ref<Transform> prefab) {
    if (!PoolsReady()) {
        LevelSettings::LogThrottled(texts::kPoolsNotReady);
        return false;
    }
    // By the prefab's item name, which is its object name unless one was authored.
    return prefab != nullptr && GetItemState(ItemNameOfPrefab(prefab)) != nullptr;
}

bool PoolManager::IsItemPooled(std::string_view objectName) {
    if (!PoolsReady()) {
        eng::Debug::LogWarning(texts::kPoolsNotReady);
        return false;
    }
    // Cutting the name at the number marker lets an instance's name find its pool too.
    return GetItemState(ItemNameFromObjectName(objectName)) != nullptr;
}

Ref<Transform> PoolManager::PeekNextInstance(std::string_view itemName) {
    // Reported without returning, because the wanted pool may already exist while others are still
    // being made.
    if (!PoolsReady()) LevelSettings::LogThrottled(texts::kPoolsNotReady);
    const StatePtr state = GetItemState(itemName);
    if (state == nullptr) return {};
    // Must precede the steps below: the front entry has to be a live object, and destroyed ones
    // must not count towards the limit.
    DropDestroyed(*state, itemName);
    if (!state->despawned.empty()) return state->despawned.front();
    const int total = static_cast<int>(state->spawned.size() + state->despawned.size());
    // With a limit of 5, five spawned instances give none, while four let number 5 be made.
    // Without a limit, only the growth flag decides.
    if (!state->allowInstantiateMore || (state->maxInstances.has_value() && total >= *state->maxInstances))
        return {};
    const Ref<Transform> instance = CreateInstance(state->prefab, total + 1);
    // Listing the new instance makes a second peek return the same one instead of creating
    // another.
    state->despawned.push_back(instance);
    return instance;
}

Ref<Transform> PoolManager::PeekNextInstanceOfPrefab(Ref<Transform> prefab) {
    if (prefab == nullptr) return {};
    return PeekNextInstance(ItemNameOfPrefab(prefab));
}

// ---- pool edits at run time ----

void PoolManager::CreateNewPoolItem(Ref<Transform> prefab, int preloadCount, bool allowInstantiateMore,
                                    int maxInstances, bool logMessages, std::string categoryName) {
    const Ref<PoolManager> manager = Instance();
    if (manager == nullptr) return;
    PoolItem item;
    item.prefab = prefab;
    item.preloadCount = preloadCount;
    item.isExpanded = true;
    item.allowInstantiateMore = allowInstantiateMore;
    item.maxInstances = maxInstances;
    item.logMessages = logMessages;
    // An empty name falls back to the manager's first category, or to the default text when the
    // manager has no categories.
    if (categoryName.empty()) {
        categoryName = manager->categories.empty() ? std::string(texts::kDefaultCategory)
                                                   : manager->categories.front().name;
    }
    item.categoryName = std::move(categoryName);
    // The false marks a run-time item, which is what gets it appended to the manager's
    // `poolItems`.
    CreatePoolItem(item, false);
}

void PoolManager::RemovePoolItem(Ref<Transform> prefab) {
    if (Instance() == nullptr) return;
    if (prefab == nullptr) {
        eng::Debug::LogWarning(texts::kPoolRemoveWithoutPrefab);
        return;
    }
    PoolEntry entry;
    entry.itemName = ItemNameOfPrefab(prefab);
    // Looked up directly instead of through StateForPrefab, so destroyed instances are not purged
    // first and a failure is logged as a plain warning.
    entry.state = GetItemState(entry.itemName);
    if (entry.state == nullptr) {
        eng::Debug::LogWarning(eng::Format(texts::kPoolRemoveNotPooled, entry.itemName));
        return;
    }
    RemovePool(entry);
}

void PoolManager::RemoveCategory(std::string_view categoryName) {
    if (Instance() == nullptr) return;
    // Unlike the bulk operations, an empty name is refused here instead of matching pools with an
    // empty category.
    if (categoryName.empty()) {
        eng::Debug::LogWarning(texts::kPoolRemoveCategoryWithoutName);
        return;
    }
    // RemovePool changes the set of pools, so the loop has to run over a snapshot.
    for (const PoolEntry& entry : PoolEntries()) {
        // Each by its own key, which differs from the prefab's object name when one was authored.
        if (entry.state->categoryName == categoryName && IsCurrent(entry)) RemovePool(entry);
    }
}

}  // namespace waves
