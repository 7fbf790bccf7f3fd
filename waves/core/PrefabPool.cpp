/*
 * Draws prefabs from a bag of item indices in which an item appears once per point of weight.
 * Filling tests each item's mode and world-variable conditions; drawing picks an entry, may remove
 * it, refills an emptied bag and tells the listener. When a fill leaves the bag empty, the game is
 * ended.
 */
#include "waves/core/PrefabPool.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/runtime/Format.h"
#include "engine/math/Random.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/PrefabPoolListener.h"
#include "waves/core/WorldVariableTracker.h"

namespace waves {

using eng::Ref;
using eng::Transform;

void PrefabPool::Awake() { FillBag(); }

// Clearing first matters because FillBag only appends; without it the old entries would stay and
// double the weights.
void PrefabPool::ResetBag() {
    bag.clear();
    FillBag();
}

int PrefabPool::CountInBag(int itemIndex) const {
    return static_cast<int>(std::count(bag.begin(), bag.end(), itemIndex));
}

// All ranges must agree, so the first that fails decides. Both bounds belong to the window: with
// 10 to 20, a value of 20 holds for `inside` true and fails for false. A missing variable fails in
// both modes but is logged only for `inside`.
bool PrefabPool::ConditionsHold(const PrefabPoolItem& item, bool inside) const {
    const auto& ranges = item.conditions.ranges;
    if (ranges.empty()) return false;
    for (const WorldVariableRange& range : ranges) {
        if (!WorldVariableTracker::HasWorldVariable(range.variableName)) {
            if (inside) {
                eng::Debug::LogError(
                    eng::Format("Prefab pool '{0}': world variable '{1}' of a condition does not exist.",
                                gameObject()->name(), range.variableName));
            }
            return false;
        }
        const auto variable = WorldVariableTracker::FindWorldVariable(range.variableName);
        float value = 0.0f;
        float minimum = 0.0f;
        float maximum = 0.0f;
        if (range.kind == WorldVariableKind::Integer) {
            value = static_cast<float>(variable->StoredInt());
            minimum = static_cast<float>(range.intMinimum);
            maximum = static_cast<float>(range.intMaximum);
        } else {
            value = variable->StoredFloat();
            minimum = range.floatMinimum;
            maximum = range.floatMaximum;
        }
        // Without this test a window such as 5 to 3 would contain no value, and the item would
        // count as outside it at all times.
        if (minimum > maximum) {
            const std::string prefab = item.prefab != nullptr ? item.prefab->gameObject()->name() : "(none)";
            LevelSettings::LogThrottled(
                eng::Format("Prefab pool '{0}': a condition of item '{1}' has a minimum above its maximum; "
                            "the item is left out.",
                            gameObject()->name(), prefab));
            return false;
        }
        const bool within = value >= minimum && value <= maximum;
        if (within != inside) return false;
    }
    return true;
}

// Appends to the bag, so callers pass it empty. Weights 2, 0 and 1 give the entries 0, 0, 2; a
// weight of zero leaves an item out even when its mode includes it.
void PrefabPool::FillBag() {
    for (std::size_t i = 0; i < poolItems.size(); ++i) {
        PrefabPoolItem& item = poolItems[i];
        bool include = false;
        switch (item.activeMode) {
            case SpawnerActiveMode::Never:
                break;
            case SpawnerActiveMode::Always:
                include = true;
                break;
            case SpawnerActiveMode::WhileAllInRange:
                include = ConditionsHold(item, true);
                break;
            case SpawnerActiveMode::WhileAllOutsideRange:
                include = ConditionsHold(item, false);
                break;
        }
        if (!include) continue;
        const int weight = item.weight.Value();
        for (int n = 0; n < weight; ++n) bag.push_back(static_cast<int>(i));
    }
    if (!bag.empty()) {
        isValid = true;
        return;
    }
    LevelSettings::LogThrottled(
        eng::Format("Prefab pool '{0}' has no item to give; the game ends.", gameObject()->name()));
    LevelSettings::SetGameHasEnded(true);
}

Ref<Transform> PrefabPool::GetNextItem() {
    // `isValid` stays true after one good fill, so the bag needs its own test: a later refill may
    // have found nothing.
    if (!isValid || bag.empty()) return {};
    const int count = static_cast<int>(bag.size());
    // In-order draws take the front entry, which is then removed whatever `exhaustBeforeRepeat`
    // says; otherwise the first item would repeat forever. Weights 2 and 1 give the first item
    // twice, then the second.
    const int position = dispersalMode == PoolDispersalMode::Random ? eng::Random::Range(0, count) : 0;
    const int index = bag[static_cast<std::size_t>(position)];
    if (exhaustBeforeRepeat || dispersalMode == PoolDispersalMode::InOrder) {
        bag.erase(bag.begin() + position);
        if (bag.empty()) {
            if (LevelSettings::VerboseLogging()) {
                eng::Debug::Log(eng::Format("Prefab pool '{0}' is refilling its bag.", gameObject()->name()));
            }
            if (PrefabPoolListener* notice = listener.Get()) notice->BagRefilling();
            // The index was copied before the erase, so refilling here cannot change which prefab
            // this draw returns, even if the new bag is empty.
            FillBag();
        }
    }
    const Ref<Transform> prefab = poolItems[static_cast<std::size_t>(index)].prefab;
    if (LevelSettings::VerboseLogging()) {
        eng::Debug::Log(
            eng::Format("Prefab pool '{0}' gives '{1}'.", gameObject()->name(),
                        prefab != nullptr ? prefab->gameObject()->name() : std::string("(none)")));
    }
    if (PrefabPoolListener* notice = listener.Get()) notice->ItemChosen(prefab);
    return prefab;
}

}  // namespace waves
