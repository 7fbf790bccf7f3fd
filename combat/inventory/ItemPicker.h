#pragma once

#include "combat/inventory/InventoryItem.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace combat {

/// Makes a scene object collectable into an inventory. Pickups on the same object ask it whether
/// they may be picked.
class ItemPicker : public eng::MonoBehaviour {
    ENG_COMPONENT(ItemPicker, eng::MonoBehaviour)
public:
    /// The item asset added when picked.
    eng::Ref<InventoryItem> Item;
    /// How much of it is still on this object.
    int Quantity = 1;
    ENG_FIELDS(Item, Quantity)

    /// Whether the target inventory can take the item now.
    virtual bool Pickable();
};

}  // namespace combat
