/*
 * Using the item runs the base use, then looks up the Health on the owner of the target inventory
 * and heals it by HealthBonus. With no target inventory, owner or Health component, only the base
 * use runs.
 */
#include "combat/inventory/items/StockholdHealth.h"

#include "character/Health.h"
#include "combat/inventory/Inventory.h"
#include "engine/core/GameObject.h"

namespace combat {

void StockholdHealth::Use() {
    InventoryItem::Use();
    Inventory* target = TargetInventory().Get();
    if (target == nullptr || target->Owner() == nullptr) return;
    if (const eng::Ref<character::Health> health = target->Owner()->GetComponent<character::Health>()) {
        health->GetHealth(HealthBonus, target->gameObject());
    }
}

}  // namespace combat
