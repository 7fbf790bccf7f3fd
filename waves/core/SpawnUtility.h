#pragma once

#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "waves/core/VariableNumber.h"

namespace waves {

/// Helpers shared by the spawners and killables. Switching a synchronised spawner's waves on and off
/// is in waves/spawners/SyncroWaveSwitches.h.
class SpawnUtility {
public:
    // The pool manager's bulk operations of the same names.
    static void DamageAllOfPrefab(eng::Ref<eng::Transform> prefab, int damage);
    static void DespawnAllOfPrefab(eng::Ref<eng::Transform> prefab);
    static void KillAllOfPrefab(eng::Ref<eng::Transform> prefab);
    static void DespawnAll();
    static void DamageAll(int damage);
    static void KillAll();
    static void DespawnAllInCategory(std::string_view categoryName);
    static void DamageAllInCategory(std::string_view categoryName, int damage);
    static void KillAllInCategory(std::string_view categoryName);

    /// False when an existing, active (own flag) entry of `others` is closer to `transform` than
    /// |minDistance|; an entry exactly at the distance does not count.
    static bool IsOutsideMinDistance(eng::Ref<eng::Transform> transform,
                                     const std::vector<eng::Ref<eng::Transform>>& others, float minDistance);
    /// True for a missing (destroyed or unset) object, or one whose own active flag is off.
    static bool IsInactive(eng::Ref<eng::GameObject> gameObject);
    /// The object's own active flag.
    static bool IsActive(eng::Ref<eng::GameObject> gameObject);
    static void SetActive(eng::Ref<eng::GameObject> gameObject, bool active);
    /// Destroys, at the end of the frame, at most this many of the direct children that carry a
    /// SpawnerPreviewMarker, first in child order; the rest wait for the next call.
    static void DestroyPreviewChildren(eng::Ref<eng::Transform> transform);
    static constexpr int kMaxPreviewsPerCall = 200;

    /// The current value of a variable-backed integer, capped at 100 (no lower bound).
    static int ClampPercent(VariableInt& number) {
        const int value = number.Value();
        return value > 100 ? 100 : value;
    }

    /// Records `spawner` in the live Killable of the spawned object, if it has one, so the killable
    /// can tell later whether its spawner still exists.
    static void RecordSpawner(eng::Ref<eng::Transform> spawned, eng::Ref<eng::GameObject> spawner);
};

}  // namespace waves
