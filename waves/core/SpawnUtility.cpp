/*
 * Gives spawners one place for bulk pool operations and small object checks. The damage, kill and
 * despawn calls go straight to PoolManager, which does the work. The rest act on the handles they
 * are given and keep no state, apart from the type record RecordSpawner holds on to. IsInactive
 * and RecordSpawner accept an empty handle, while IsActive and SetActive expect an object.
 */
#include "waves/core/SpawnUtility.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "waves/core/Killable.h"
#include "waves/core/PoolManager.h"
#include "waves/core/SpawnerPreviewMarker.h"

namespace waves {

void SpawnUtility::DamageAllOfPrefab(eng::Ref<eng::Transform> prefab, int damage) {
    PoolManager::DamageAllOfPrefab(prefab, damage);
}
void SpawnUtility::DespawnAllOfPrefab(eng::Ref<eng::Transform> prefab) {
    PoolManager::DespawnAllOfPrefab(prefab);
}
void SpawnUtility::KillAllOfPrefab(eng::Ref<eng::Transform> prefab) { PoolManager::KillAllOfPrefab(prefab); }
void SpawnUtility::DespawnAll() { PoolManager::DespawnAll(); }
void SpawnUtility::DamageAll(int damage) { PoolManager::DamageAll(damage); }
void SpawnUtility::KillAll() { PoolManager::KillAll(); }
void SpawnUtility::DespawnAllInCategory(std::string_view categoryName) {
    PoolManager::DespawnAllInCategory(categoryName);
}
void SpawnUtility::DamageAllInCategory(std::string_view categoryName, int damage) {
    PoolManager::DamageAllInCategory(categoryName, damage);
}
void SpawnUtility::KillAllInCategory(std::string_view categoryName) {
    PoolManager::KillAllInCategory(categoryName);
}

bool SpawnUtility::IsOutsideMinDistance(eng::Ref<eng::Transform> transform,
                                        const std::vector<eng::Ref<eng::Transform>>& others,
                                        float minDistance) {
    const eng::Vector3 origin = transform->position();
    // Comparing squares saves a square root and drops the sign of the distance. With 5, an entry
    // offset by (3, 4, 0) gives 25 > 25, which is false, so it does not count as too close.
    const float minSquared = minDistance * minDistance;
    bool outside = true;
    for (const eng::Ref<eng::Transform>& other : others) {
        // The null test must come first, as the flag is read through the handle.
        if (other == nullptr || !other->gameObject()->activeSelf()) continue;
        if (minSquared > (other->position() - origin).sqrMagnitude()) outside = false;
    }
    return outside;
}

bool SpawnUtility::IsInactive(eng::Ref<eng::GameObject> gameObject) {
    return gameObject == nullptr || !gameObject->activeSelf();
}

bool SpawnUtility::IsActive(eng::Ref<eng::GameObject> gameObject) { return gameObject->activeSelf(); }

void SpawnUtility::SetActive(eng::Ref<eng::GameObject> gameObject, bool active) {
    gameObject->SetActive(active);
}

void SpawnUtility::DestroyPreviewChildren(eng::Ref<eng::Transform> transform) {
    // The previews are gathered before the first is destroyed, so the child indices stay valid
    // during the walk.
    std::vector<eng::Ref<eng::GameObject>> previews;
    const int count = transform->childCount();
    for (int i = 0; i < count; ++i) {
        const eng::Ref<eng::GameObject> child = transform->GetChild(i)->gameObject();
        if (child->GetComponent<SpawnerPreviewMarker>() != nullptr) previews.push_back(child);
    }
    // With 250 previews, 200 go now and 50 are left for a later call.
    const std::size_t rounds = std::min(previews.size(), static_cast<std::size_t>(kMaxPreviewsPerCall));
    for (std::size_t i = 0; i < rounds; ++i) eng::Object::Destroy(previews[i]);
}

namespace {

// Out of line: the record's first construction would otherwise give RecordSpawner a long entry.
[[gnu::noinline]] const eng::TypeInfo* KillableType() { return &Killable::StaticType(); }

}  // namespace

[[gnu::hot]] void SpawnUtility::RecordSpawner(eng::Ref<eng::Transform> spawned,
                                              eng::Ref<eng::GameObject> spawner) {
    const eng::Transform* const item = spawned.Get();
    // An empty handle is ignored.
    if (item == nullptr) return;
    // Every spawned item passes here: its components are read in place, no handle made, and each one's
    // type record is compared inline with the killable's, kept once. The first component is the
    // object's Transform, never a killable.
    static const eng::TypeInfo* const killableType = KillableType();
    const std::vector<eng::Component*>& components = item->owner()->components();
    // Starting at the second entry relies on the list holding at least the Transform.
    for (auto it = components.begin() + 1; it != components.end(); ++it) {
        // Types derived from Killable match as well. The first match gets the spawner and ends the
        // search.
        if ((*it)->TypeRecord().IsSubclassOf(*killableType)) {
            static_cast<Killable*>(*it)->SetSpawnedFrom(spawner);
            return;
        }
    }
}

}  // namespace waves
