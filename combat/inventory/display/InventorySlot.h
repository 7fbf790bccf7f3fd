#pragma once

#include "combat/inventory/InventoryEvent.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"

namespace combat {

class InventoryDisplay;
class InventoryItem;

/// The button of one inventory slot in a display: it raises the use, equip, unequip, drop and move
/// requests for the item in its inventory slot and takes part in two-click moves.
class InventorySlot : public eng::Button {
    ENG_COMPONENT(InventorySlot, eng::Button)
public:
    static constexpr const char* kIconName = "Icon";
    /// The quantity text is named by these around the slot's index.
    static constexpr const char* kQuantityNamePrefix = "Slot ";
    static constexpr const char* kQuantityNameSuffix = " Quantity";

    /// The background shown while this slot's item is being moved.
    eng::Ref<eng::Sprite> MovedSprite;
    eng::Ref<InventoryDisplay> ParentInventoryDisplay;
    /// The inventory slot shown.
    int Index = 0;
    bool SlotEnabled = true;
    ENG_FIELDS(MovedSprite, ParentInventoryDisplay, Index, SlotEnabled)

    /// Draws the item's icon and, for a stack of 2 or more, its quantity.
    virtual void DrawIcon(eng::Ref<InventoryItem> item, int index);
    virtual void SlotClicked();
    /// The first call picks the item up, the next one puts it here.
    virtual void Move();
    virtual void Use();
    virtual void Equip();
    virtual void UnEquip();
    virtual void Drop();
    virtual void DisableSlot();
    virtual void EnableSlot();
    virtual bool Equippable();
    virtual bool Usable();

    void Start() override;
    void OnSelect(eng::BaseEventData& eventData) override;

protected:
    /// The item in the inventory slot shown, or none.
    eng::Ref<InventoryItem> SlotItem() const;
    /// Raises an event of the display's inventory for this slot, with quantity 0 and this index.
    void Raise(InventoryEventType type, eng::Ref<InventoryItem> item);
};

}  // namespace combat
