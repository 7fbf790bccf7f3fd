/*
 * Declares a stateless set of static calls, so game code can use the pools without holding a
 * manager or creating an object. Prefabs and instances are both passed as transform references,
 * and the compiler cannot tell them apart: Despawn takes a spawned instance, while the calls named
 * after a prefab take the prefab itself. The last two members return their argument, so they can
 * be nested around a spawn.
 */
#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace waves {

/// Short entry points to the pool manager's most used operations; each forwards to the PoolManager
/// operation of the same name.
class PoolShortcuts {
public:
    static bool IsPoolExhausted(eng::Ref<eng::Transform> prefab);
    // Counts, flags and name reach the manager as given, with no range check on the way. A caller
    // that no longer needs its string can move it in.
    static void CreateNewPoolItem(eng::Ref<eng::Transform> prefab, int preloadCount,
                                  bool allowInstantiateMore, int maxInstances, bool logMessages,
                                  std::string categoryName);
    // The amount is handed on as it is, zero and negative values included.
    static void DamageAllOfPrefab(eng::Ref<eng::Transform> prefab, int damage);
    /// DespawnInstance back under the pool manager.
    static bool Despawn(eng::Ref<eng::Transform> instance);
    static void DespawnAllOfPrefab(eng::Ref<eng::Transform> prefab);
    static std::string ItemNameOfPrefab(eng::Ref<eng::Transform> prefab);
    static void KillAllOfPrefab(eng::Ref<eng::Transform> prefab);
    static eng::Ref<eng::Transform> PeekNextInstanceOfPrefab(eng::Ref<eng::Transform> prefab);
    static int DespawnedCountOfPrefab(eng::Ref<eng::Transform> prefab);
    static bool IsPrefabPooled(eng::Ref<eng::Transform> prefab);
    static int SpawnedCountOfPrefab(eng::Ref<eng::Transform> prefab);
    // As in the other spawn calls, position comes before rotation and both have to be given; there
    // are no defaults.
    static eng::Ref<eng::Transform> SpawnPrefabUnderPool(eng::Ref<eng::Transform> prefab,
                                                         const eng::Vector3& position,
                                                         const eng::Quaternion& rotation);
    static eng::Ref<eng::Transform> SpawnPrefabUnparented(eng::Ref<eng::Transform> prefab,
                                                          const eng::Vector3& position,
                                                          const eng::Quaternion& rotation);
    // The parent is the second argument, ahead of the position; being of the same type as the
    // prefab, the two can be swapped without a compile error.
    static eng::Ref<eng::Transform> SpawnPrefabWithParent(eng::Ref<eng::Transform> prefab,
                                                          eng::Ref<eng::Transform> parent,
                                                          const eng::Vector3& position,
                                                          const eng::Quaternion& rotation);
    /// Sets the layer of the transform's object; returns the transform.
    static eng::Ref<eng::Transform> SetLayer(eng::Ref<eng::Transform> transform, int layer);
    /// Sets the transform's local scale; returns the transform.
    static eng::Ref<eng::Transform> SetLocalScale(eng::Ref<eng::Transform> transform,
                                                  const eng::Vector3& scale);
};

}  // namespace waves
