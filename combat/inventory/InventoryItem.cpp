/*
 * Finds the inventories an item refers to by name, clones items together with those look-ups, and
 * spawns a dropped item's prefab near its inventory's drop point. Both look-ups share one cached
 * search, so the scene is searched only until a match is found. Spawning relies on the target
 * look-up and gives up quietly when the inventory, the prefab or the drop point is missing.
 */
#include "combat/inventory/InventoryItem.h"

#include <cmath>

#include "combat/inventory/Inventory.h"
#include "combat/inventory/ItemPicker.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/scene/Instantiate.h"

namespace combat {

using eng::Ref;

namespace {

// The newest inventory of that name (creation order, so the last match wins); the cache is kept while
// its inventory lives.
Ref<Inventory> FindInventory(const std::string& inventoryName, Ref<Inventory>& cache) {
    if (inventoryName.empty()) return nullptr;
    // The name is not compared again on a hit, so changing it later has no effect while the cached
    // inventory lives.
    if (cache != nullptr) return cache;
    for (const Ref<Inventory>& inventory : eng::Object::FindObjectsOfType<Inventory>()) {
        if (inventory->name() == inventoryName) cache = inventory;
    }
    return cache;
}

}  // namespace

bool InventoryItem::IsNull(const InventoryItem* item) { return item == nullptr || item->ItemID.empty(); }

Ref<Inventory> InventoryItem::TargetInventory() {
    return FindInventory(TargetInventoryName, _targetInventory);
}

Ref<Inventory> InventoryItem::TargetEquipmentInventory() {
    return FindInventory(TargetEquipmentInventoryName, _targetEquipmentInventory);
}

Ref<InventoryItem> InventoryItem::Copy() {
    const Ref<InventoryItem> clone = eng::Instantiate(Ref<InventoryItem>(this));
    clone->SetName(name());
    // Run-time look-ups are not listed fields; the copy knows the same inventories.
    clone->_targetInventory = _targetInventory;
    clone->_targetEquipmentInventory = _targetEquipmentInventory;
    return clone;
}

void InventoryItem::SpawnPrefab() {
    const Ref<Inventory> target = TargetInventory();
    if (target == nullptr || Prefab == nullptr || target->TargetTransform == nullptr) return;
    const Ref<eng::GameObject> dropped = eng::Instantiate(Prefab);
    // A dropped stack of 5 becomes one object worth 5; a prefab without a picker is spawned all
    // the same.
    if (const Ref<ItemPicker> picker = dropped->GetComponent<ItemPicker>()) picker->Quantity = Quantity;
    const eng::Vector3 direction = eng::Random::insideUnitSphere().normalized();
    const eng::Vector3 distance{eng::Random::Range(DropMinDistance.x, DropMaxDistance.x),
                                eng::Random::Range(DropMinDistance.y, DropMaxDistance.y),
                                eng::Random::Range(DropMinDistance.z, DropMaxDistance.z)};
    // A direction of (0.6, -0.8, 0) with distances (2.5, 2, 0) gives (1.5, -1.6, 0); Above then
    // flips y to 1.6.
    eng::Vector3 offset = eng::Vector3::Scale(direction, distance);
    if (DropSide == combat::DropSide::Above) offset.y = std::abs(offset.y);
    dropped->transform()->SetPosition(target->TargetTransform->position() + offset);
}

}  // namespace combat
