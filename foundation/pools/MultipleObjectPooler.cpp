/*
 * Fills a pool with copies of several templates and hands out inactive ones, chosen by
 * PoolingMethod. FillObjectPool has to run first, since the getters search the copies it made. A
 * copy handed out stays in the list and is not activated here: it counts as free until the caller
 * activates it, and becomes free again when deactivated. Copies are tied to their Pool entry by
 * name alone. When no copy is free, an entry that can expand gets a new one; otherwise the caller
 * receives an empty reference and must check for it.
 */
#include "foundation/pools/MultipleObjectPooler.h"

#include <algorithm>

#include "engine/math/Random.h"
#include "engine/scene/Instantiate.h"

namespace foundation {

using eng::GameObject;
using eng::Ref;

std::string MultipleObjectPooler::DetermineObjectPoolName() {
    return std::string(kWaitingPoolPrefix) + gameObject()->name();
}

void MultipleObjectPooler::FillObjectPool() {
    CreateWaitingPool();
    _pooledGameObjects.clear();
    _pooledGameObjectsOriginalOrder.clear();
    // With at most one entry there is nothing to alternate with, so the rule against repeats is
    // switched off, and it stays off if entries are added later.
    if (Pool.size() <= 1) CanPoolSameObjectTwice = true;

    if (PoolingMethod == PoolingMethods::OriginalOrder) {
        // Interleave: one copy of each entry with copies left per pass (sizes 3, 1, 2 give A B C A C A).
        // Indices, not references: adding a copy may run code that edits Pool.
        std::vector<int> remaining;
        for (const MultipleObjectPoolerObject& entry : Pool) remaining.push_back(entry.PoolSize);
        // A pass that adds nothing ends the loop, so entries with a size of zero or less are
        // simply skipped.
        bool added = true;
        while (added) {
            added = false;
            for (std::size_t i = 0; i < remaining.size() && i < Pool.size(); ++i) {
                if (remaining[i] <= 0) continue;
                AddOneObjectToThePool(Pool[i].GameObjectToPool);
                --remaining[i];
                added = true;
            }
        }
    } else {
        for (std::size_t i = 0; i < Pool.size(); ++i) {
            // Read once before the copies are made, so a change to PoolSize during the fill does
            // not alter this loop.
            const int size = Pool[i].PoolSize;
            for (int k = 0; k < size; ++k) AddOneObjectToThePool(Pool[i].GameObjectToPool);
        }
    }

    if (PoolingMethod == PoolingMethods::OriginalOrder ||
        PoolingMethod == PoolingMethods::OriginalOrderSequential) {
        // Growth appends only to _pooledGameObjects, so this snapshot keeps the filled length, and
        // each position in it matches the same position in the live list.
        _pooledGameObjectsOriginalOrder = _pooledGameObjects;
    }
}

Ref<GameObject> MultipleObjectPooler::AddOneObjectToThePool(const Ref<GameObject>& typeOfObject) {
    const Ref<GameObject> copy = eng::Instantiate(typeOfObject);
    Stow(copy);
    // The copy must carry its template's exact name: GetPoolObject and the searches for free
    // copies match on it. Renaming a copy later cuts it off from its entry.
    copy->SetName(typeOfObject->name());
    _pooledGameObjects.push_back(copy);
    return copy;
}

Ref<GameObject> MultipleObjectPooler::GetPooledGameObject() {
    Ref<GameObject> result;
    switch (PoolingMethod) {
        case PoolingMethods::OriginalOrder:
        case PoolingMethods::OriginalOrderSequential:
            result = GetPooledGameObjectOriginalOrder();
            break;
        case PoolingMethods::RandomBetweenObjects:
            result = GetPooledGameObjectRandomBetweenObjects();
            break;
        case PoolingMethods::PoolSizeBased:
            result = GetPooledGameObjectPoolSizeBased();
            break;
    }
    // Remembered for the two random methods, which use it to avoid giving the same name twice in a
    // row.
    _lastPooledObjectName = result != nullptr ? result->name() : std::string();
    return result;
}

// Walks the filled copies by position, one step per call. A disabled entry uses up its turn: with
// A, B, C and B disabled, three calls give A, nothing, C. If the copy at this position is busy, a
// free one of the same name takes its place, then a new one if the entry can expand.
Ref<GameObject> MultipleObjectPooler::GetPooledGameObjectOriginalOrder() {
    // Copies added by growth sit past the filled ones and are never reached by position.
    if (_currentIndex >= static_cast<int>(_pooledGameObjectsOriginalOrder.size())) _currentIndex = 0;
    if (_pooledGameObjectsOriginalOrder.empty()) return {};

    // Indexing the live list is in range because the index was checked against the snapshot, which
    // is no longer than it.
    const Ref<GameObject> candidate = _pooledGameObjects[static_cast<std::size_t>(_currentIndex)];
    MultipleObjectPoolerObject* entry = GetPoolObject(candidate);
    if (entry == nullptr || !entry->Enabled) {
        ++_currentIndex;
        return {};
    }
    if (!candidate->activeInHierarchy()) {
        ++_currentIndex;
        return candidate;
    }
    if (const Ref<GameObject> other = FindInactiveObject(candidate->name(), _pooledGameObjects);
        other != nullptr) {
        ++_currentIndex;
        return other;
    }
    if (entry->PoolCanExpand) {
        ++_currentIndex;
        return AddOneObjectToThePool(entry->GameObjectToPool);
    }
    // The index stays put here, so the next call tries the same position again.
    return {};
}

// Draws among copies rather than entries, so pool size acts as a weight: with 6 copies of A and 2
// of B, A comes up about three times in four. Copies added by growth count too and shift the odds.
Ref<GameObject> MultipleObjectPooler::GetPooledGameObjectPoolSizeBased() {
    const int count = static_cast<int>(_pooledGameObjects.size());
    if (count == 0) return {};
    auto draw = [&] { return _pooledGameObjects[static_cast<std::size_t>(eng::Random::Range(0, count))]; };

    Ref<GameObject> drawn = draw();
    // The cap on redraws ends the loop even when every entry is disabled; the check after it then
    // returns nothing.
    for (int redraws = 0; !PoolObjectEnabled(drawn) && redraws < count; ++redraws) drawn = draw();
    if (!PoolObjectEnabled(drawn)) return {};

    if (!CanPoolSameObjectTwice) {
        for (int redraws = 0; drawn->name() == _lastPooledObjectName && redraws < count; ++redraws) {
            drawn = draw();
        }
    }
    if (!drawn->activeInHierarchy()) return drawn;
    if (const Ref<GameObject> other = FindInactiveObject(drawn->name(), _pooledGameObjects);
        other != nullptr) {
        return other;
    }
    MultipleObjectPoolerObject* entry = GetPoolObject(drawn);
    if (entry != nullptr && entry->PoolCanExpand) return AddOneObjectToThePool(entry->GameObjectToPool);
    return {};
}

// Draws among entries, so a template with 1 copy is as likely to be the starting point as one with
// 20.
Ref<GameObject> MultipleObjectPooler::GetPooledGameObjectRandomBetweenObjects() {
    const int entries = static_cast<int>(Pool.size());
    if (entries == 0) return {};
    const int copies = static_cast<int>(_pooledGameObjects.size());

    int index = eng::Random::Range(0, entries);
    if (!CanPoolSameObjectTwice) {
        // Capped because every entry might share the last name, in which case redrawing would
        // never end.
        for (int redraws = 0;
             redraws < copies && Pool[static_cast<std::size_t>(index)].GameObjectToPool != nullptr &&
             Pool[static_cast<std::size_t>(index)].GameObjectToPool->name() == _lastPooledObjectName;
             ++redraws) {
            index = eng::Random::Range(0, entries);
        }
    }

    const int visits = std::min(entries, copies);
    for (int visited = 0; visited < visits; ++visited) {
        // Wraps round from the drawn entry: with 3 entries, at least 3 copies and a draw of 2, the
        // order is 2, 0, 1. A disabled or exhausted entry passes the turn to the next.
        const MultipleObjectPoolerObject& entry = Pool[static_cast<std::size_t>((index + visited) % entries)];
        if (!entry.Enabled) continue;
        if (Ref<GameObject> copy = FreeOrNewCopy(entry); copy != nullptr) return copy;
    }
    return {};
}

// Serves a request for one name, outside the pooling method: it neither moves the order index nor
// updates the last pooled name. Growth needs an existing copy of that name as well as an entry
// that can expand, so an unknown name gives nothing.
Ref<GameObject> MultipleObjectPooler::GetPooledGameObjectOfType(std::string_view searchedName) {
    if (const Ref<GameObject> free = FindInactiveObject(searchedName, _pooledGameObjects); free != nullptr) {
        return free;
    }
    const Ref<GameObject> existing = FindObject(searchedName, _pooledGameObjects);
    if (existing == nullptr) return {};
    MultipleObjectPoolerObject* entry = GetPoolObject(existing);
    if (entry == nullptr || !entry->PoolCanExpand) return {};
    // Grown like the fill's copies, so that lookups by exact name find it.
    return AddOneObjectToThePool(entry->GameObjectToPool);
}

// The search covers the whole list by name, so entries whose templates share a name also share
// their copies.
Ref<GameObject> MultipleObjectPooler::FreeOrNewCopy(const MultipleObjectPoolerObject& entry) {
    if (entry.GameObjectToPool == nullptr) return {};
    if (const Ref<GameObject> free = FindInactiveObject(entry.GameObjectToPool->name(), _pooledGameObjects);
        free != nullptr) {
        return free;
    }
    if (entry.PoolCanExpand) return AddOneObjectToThePool(entry.GameObjectToPool);
    return {};
}

Ref<GameObject> MultipleObjectPooler::FindInactiveObject(std::string_view searchedName,
                                                         const std::vector<Ref<GameObject>>& list) {
    for (const Ref<GameObject>& copy : list) {
        // The null test comes first because the name and active state are read through the
        // reference.
        if (copy != nullptr && copy->name() == searchedName && !copy->activeInHierarchy()) return copy;
    }
    return {};
}

Ref<GameObject> MultipleObjectPooler::FindAnyInactiveObject(const std::vector<Ref<GameObject>>& list) {
    for (const Ref<GameObject>& copy : list) {
        if (copy != nullptr && !copy->activeInHierarchy()) return copy;
    }
    return {};
}

Ref<GameObject> MultipleObjectPooler::FindObject(std::string_view searchedName,
                                                 const std::vector<Ref<GameObject>>& list) {
    for (const Ref<GameObject>& copy : list) {
        if (copy != nullptr && copy->name() == searchedName) return copy;
    }
    return {};
}

// Returns the first match when names repeat. The pointer leads into Pool itself, so it must not be
// kept across a change to that list.
MultipleObjectPoolerObject* MultipleObjectPooler::EntryNamed(std::string_view name) {
    for (MultipleObjectPoolerObject& entry : Pool) {
        if (entry.GameObjectToPool != nullptr && entry.GameObjectToPool->name() == name) return &entry;
    }
    return nullptr;
}

MultipleObjectPoolerObject* MultipleObjectPooler::GetPoolObject(const Ref<GameObject>& testedObject) {
    if (testedObject == nullptr) return nullptr;
    return EntryNamed(testedObject->name());
}

bool MultipleObjectPooler::PoolObjectEnabled(const Ref<GameObject>& testedObject) {
    const MultipleObjectPoolerObject* entry = GetPoolObject(testedObject);
    // A copy whose name matches no entry counts as disabled.
    return entry != nullptr && entry->Enabled;
}

void MultipleObjectPooler::EnableObjects(std::string_view name, bool newStatus) {
    // Goes through the whole list instead of stopping at the first match, so entries sharing a
    // name keep the same status.
    for (MultipleObjectPoolerObject& entry : Pool) {
        if (entry.GameObjectToPool != nullptr && entry.GameObjectToPool->name() == name)
            entry.Enabled = newStatus;
    }
}

}  // namespace foundation
