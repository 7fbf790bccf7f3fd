/*
 * Passes pool requests on to the static operations of PoolManager and hands their results back
 * unchanged. Nothing is stored or checked here, so the manager alone decides what a null or
 * unpooled prefab leads to. SetLayer and SetLocalScale do not involve the manager: they change the
 * given transform at once and return it, which lets a caller wrap them around a spawn call.
 */
#include "waves/core/PoolShortcuts.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "waves/core/PoolManager.h"

namespace waves {

using eng::Ref;
using eng::Transform;

bool PoolShortcuts::IsPoolExhausted(Ref<Transform> prefab) { return PoolManager::IsPoolExhausted(prefab); }

void PoolShortcuts::CreateNewPoolItem(Ref<Transform> prefab, int preloadCount, bool allowInstantiateMore,
                                      int maxInstances, bool logMessages, std::string categoryName) {
    // The name was taken by value, so moving it on saves a second copy; the parameter must not be
    // read after this call.
    PoolManager::CreateNewPoolItem(prefab, preloadCount, allowInstantiateMore, maxInstances, logMessages,
                                   std::move(categoryName));
}

void PoolShortcuts::DamageAllOfPrefab(Ref<Transform> prefab, int damage) {
    PoolManager::DamageAllOfPrefab(prefab, damage);
}

// The fixed `false` is the manager's second argument, which callers of this shortcut cannot
// choose; code that needs the other setting has to call DespawnInstance itself.
bool PoolShortcuts::Despawn(Ref<Transform> instance) { return PoolManager::DespawnInstance(instance, false); }

void PoolShortcuts::DespawnAllOfPrefab(Ref<Transform> prefab) { PoolManager::DespawnAllOfPrefab(prefab); }

std::string PoolShortcuts::ItemNameOfPrefab(Ref<Transform> prefab) {
    return PoolManager::ItemNameOfPrefab(prefab);
}

void PoolShortcuts::KillAllOfPrefab(Ref<Transform> prefab) { PoolManager::KillAllOfPrefab(prefab); }

Ref<Transform> PoolShortcuts::PeekNextInstanceOfPrefab(Ref<Transform> prefab) {
    return PoolManager::PeekNextInstanceOfPrefab(prefab);
}

int PoolShortcuts::DespawnedCountOfPrefab(Ref<Transform> prefab) {
    return PoolManager::DespawnedCountOfPrefab(prefab);
}

bool PoolShortcuts::IsPrefabPooled(Ref<Transform> prefab) { return PoolManager::IsPrefabPooled(prefab); }

int PoolShortcuts::SpawnedCountOfPrefab(Ref<Transform> prefab) {
    return PoolManager::SpawnedCountOfPrefab(prefab);
}

Ref<Transform> PoolShortcuts::SpawnPrefabUnderPool(Ref<Transform> prefab, const eng::Vector3& position,
                                                   const eng::Quaternion& rotation) {
    return PoolManager::SpawnPrefabUnderPool(prefab, position, rotation);
}

Ref<Transform> PoolShortcuts::SpawnPrefabUnparented(Ref<Transform> prefab, const eng::Vector3& position,
                                                    const eng::Quaternion& rotation) {
    return PoolManager::SpawnPrefabUnparented(prefab, position, rotation);
}

Ref<Transform> PoolShortcuts::SpawnPrefabWithParent(Ref<Transform> prefab, Ref<Transform> parent,
                                                    const eng::Vector3& position,
                                                    const eng::Quaternion& rotation) {
    return PoolManager::SpawnPrefabWithParent(prefab, parent, position, rotation);
}

// The layer is set on the transform's object, not on the transform. The reference is used without
// a test, so a spawn result that may be none has to be tested before it is passed in.
Ref<Transform> PoolShortcuts::SetLayer(Ref<Transform> transform, int layer) {
    transform->gameObject()->SetLayer(layer);
    return transform;
}

// Replaces the local scale rather than multiplying it, and needs a transform that is not none, as
// SetLayer does.
Ref<Transform> PoolShortcuts::SetLocalScale(Ref<Transform> transform, const eng::Vector3& scale) {
    transform->SetLocalScale(scale);
    return transform;
}

}  // namespace waves
