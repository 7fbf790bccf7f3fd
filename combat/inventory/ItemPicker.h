#pragma once

#include <string>

#include "combat/inventory/InventoryItem.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace eng {
class Collider2D;
}  // namespace eng

namespace combat {

class Inventory;

/// Makes a scene object collectable into an inventory: a player entering its trigger adds the item to
/// the item's target inventory, as much as fits, and the rest stays on the object for a later pick.
/// Pickups on the same object ask it whether they may be picked.
class ItemPicker : public eng::MonoBehaviour {
    ENG_COMPONENT(ItemPicker, eng::MonoBehaviour)
public:
    /// The tag of the objects that pick.
    static constexpr const char* kPlayerTag = "Player";

    /// The item asset added when picked.
    eng::Ref<InventoryItem> Item;
    /// How much of it is still on this object.
    int Quantity = 1;
    /// Picks even when the inventory has no free slot.
    bool PickableIfInventoryIsFull = false;
    /// A further condition nothing reads.
    bool DisableIfInventoryIsFull = false;
    /// Deactivates the object once nothing is left on it.
    bool DisableObjectWhenDepleted = false;
    ENG_FIELDS(Item, Quantity, PickableIfInventoryIsFull, DisableIfInventoryIsFull, DisableObjectWhenDepleted)

    virtual void Initialization();
    /// Picks into the item's target inventory.
    virtual void Pick();
    virtual void Pick(const std::string& targetInventoryName);
    /// Whether the target inventory can take the item now: a free slot, or the flag.
    virtual bool Pickable();

    eng::Ref<combat::Inventory> TargetInventory() const { return _targetInventory; }

protected:
    void Start() override;
    void OnTriggerEnter2D(eng::Ref<eng::Collider2D> collider) override;
    virtual void PickSuccess() {}
    virtual void PickFail() {}
    virtual void DisableObjectIfNeeded();
    /// The amount of this pick: what is left here, clipped to the room in the inventory.
    virtual void DetermineMaxQuantity();
    /// The newest inventory of that name, or none.
    virtual void FindTargetInventory(const std::string& targetInventoryName);

    int _pickedQuantity = 0;
    eng::Ref<combat::Inventory> _targetInventory;
};

}  // namespace combat
