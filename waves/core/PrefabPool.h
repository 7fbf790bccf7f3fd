#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "waves/core/Enumerations.h"
#include "waves/core/PrefabPoolListener.h"
#include "waves/core/VariableNumber.h"
#include "waves/core/WorldVariableModifier.h"

namespace waves {

enum class PoolDispersalMode : std::int32_t { Random = 0, InOrder = 1 };

/// One prefab of a pool, weighted by repetition and switched by world-variable conditions.
class PrefabPoolItem {
public:
    eng::Ref<eng::Transform> prefab;
    /// A note for the editing tools; not read at run time.
    std::string note;
    SpawnerActiveMode activeMode = SpawnerActiveMode::Always;
    WorldVariableRangeCollection conditions;
    VariableInt weight{1, 0, 256};
    bool reservedFlag = true;
    ENG_RECORD_FIELDS(prefab, note, activeMode, conditions, weight, reservedFlag)
};

/// A named list of prefabs from which spawners, killables and the level draw the next object. The
/// pool's object name is its name; it lives under the level settings' prefab-pool holder.
///
/// The bag holds one entry per point of weight; it is filled at Awake and refilled only when a
/// draw empties it, so conditions are evaluated at those moments.
class PrefabPool : public eng::MonoBehaviour {
    ENG_COMPONENT(PrefabPool, eng::MonoBehaviour)
public:
    bool reservedFlag = true;
    /// A drawn entry leaves the bag until the bag has been emptied.
    bool exhaustBeforeRepeat = true;
    PoolDispersalMode dispersalMode = PoolDispersalMode::Random;
    eng::Ref<PrefabPoolListener> listener;
    std::vector<PrefabPoolItem> poolItems;
    /// Run time: some fill gave at least one entry (never cleared).
    bool isValid = false;
    /// Run time: item indices, each once per point of weight.
    std::vector<int> bag;
    ENG_FIELDS(reservedFlag, exhaustBeforeRepeat, dispersalMode, listener, poolItems);

    /// The next prefab, or none while the pool is not valid.
    eng::Ref<eng::Transform> GetNextItem();
    /// Empties the bag and fills it again.
    void ResetBag();
    /// The bag entries naming that item.
    int CountInBag(int itemIndex) const;

protected:
    void Awake() override;

private:
    void FillBag();
    // Whether every range of the item's conditions lies in (or, with `inside` false, outside) the
    // window of its variable; false for an item without ranges.
    bool ConditionsHold(const PrefabPoolItem& item, bool inside) const;
};

}  // namespace waves
