/*
 * Turns input on one slot button into inventory events. Methods look the item up afresh through
 * the parent display's inventory and Index, so the slot keeps no item of its own. The index of an
 * item being moved is kept on the display, which lets one slot pick the item up and another put it
 * down. Without a parent display no event is raised.
 */
#include "combat/inventory/display/InventorySlot.h"

#include <cstddef>
#include <string>

#include "combat/inventory/Inventory.h"
#include "combat/inventory/InventoryItem.h"
#include "combat/inventory/display/InventoryDisplay.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/runtime/NumberText.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/EventManager.h"

namespace combat {

using eng::Ref;

void InventorySlot::Start() {
    Button::Start();
    const Ref<InventorySlot> self(this);
    // Clicks reach the virtual SlotClicked through this listener, so an override in a derived slot
    // is honoured.
    onClick.AddListener([self] {
        if (self != nullptr) self->SlotClicked();
    });
}

void InventorySlot::OnSelect(eng::BaseEventData& eventData) {
    Button::OnSelect(eventData);
    if (ParentInventoryDisplay != nullptr) Raise(InventoryEventType::Select, SlotItem());
}

Ref<InventoryItem> InventorySlot::SlotItem() const {
    if (ParentInventoryDisplay == nullptr) return nullptr;
    const Ref<Inventory> inventory = ParentInventoryDisplay->TargetInventory();
    // Index is checked on every lookup because it is compared with the inventory's current size:
    // with 6 entries, 0 to 5 are valid and 6 yields none.
    if (inventory == nullptr || Index < 0 || Index >= static_cast<int>(inventory->Content.size()))
        return nullptr;
    return inventory->Content[static_cast<std::size_t>(Index)];
}

void InventorySlot::Raise(InventoryEventType type, Ref<InventoryItem> item) {
    if (ParentInventoryDisplay == nullptr) return;
    foundation::EventManager::TriggerEvent(SWInventoryEvent(
        type, Ref<InventorySlot>(this), ParentInventoryDisplay->TargetInventoryName, item, 0, Index));
}

// Adds new child objects on each call and removes none, so the caller must start from a slot
// without an icon. The index only names the quantity object: 3 gives "Slot 3 Quantity".
void InventorySlot::DrawIcon(Ref<InventoryItem> item, int index) {
    if (ParentInventoryDisplay == nullptr || InventoryItem::IsNull(item)) return;
    const Ref<eng::GameObject> icon = eng::GameObject::Create(kIconName);
    const Ref<eng::RectTransform> iconRect = icon->AddComponent<eng::RectTransform>();
    iconRect->SetParent(transform(), true);
    icon->AddComponent<eng::Image>()->SetSprite(item->Icon);
    // Set after parenting, since local position and scale are relative to the slot.
    iconRect->SetLocalPosition(eng::Vector3::zero());
    iconRect->SetLocalScale(eng::Vector3::one());
    iconRect->SetSizeDelta(ParentInventoryDisplay->IconSize);
    // A single item shows its icon alone; a quantity of 2 is the first to get a text.
    if (item->Quantity < 2) return;
    const Ref<eng::GameObject> quantity = eng::GameObject::Create(
        std::string(kQuantityNamePrefix) + eng::FormatInt(index) + kQuantityNameSuffix);
    const Ref<eng::RectTransform> quantityRect = quantity->AddComponent<eng::RectTransform>();
    quantityRect->SetParent(transform(), true);
    const Ref<eng::Text> text = quantity->AddComponent<eng::Text>();
    text->SetText(eng::FormatInt(item->Quantity));
    text->SetFont(ParentInventoryDisplay->QuantityFont);
    text->SetFontSize(ParentInventoryDisplay->QuantityFontSize);
    text->SetColor(ParentInventoryDisplay->QuantityColor);
    text->SetAlignment(ParentInventoryDisplay->QuantityAlignment);
    quantityRect->SetLocalPosition(eng::Vector3::zero());
    quantityRect->SetLocalScale(eng::Vector3::one());
    const float padding = ParentInventoryDisplay->QuantityPadding;
    // With the default 50 by 50 slot and padding of 10, the text area is 40 by 40.
    quantityRect->SetSizeDelta(ParentInventoryDisplay->SlotSize - eng::Vector2(padding, padding));
}

void InventorySlot::SlotClicked() {
    if (ParentInventoryDisplay == nullptr) return;
    Raise(InventoryEventType::Click, SlotItem());
    // Only the second half of a move starts from a click here; with -1 on the display, the click
    // just raises its event.
    if (ParentInventoryDisplay->CurrentlyBeingMovedItemIndex() != -1) Move();
}

// The display's index selects the step: -1 picks up this slot's item, anything else is the source
// slot to move from. For example, Move on slot 2 stores 2, and a click on slot 5 then calls
// MoveItem(2, 5).
void InventorySlot::Move() {
    if (!SlotEnabled || ParentInventoryDisplay == nullptr) return;
    const int moving = ParentInventoryDisplay->CurrentlyBeingMovedItemIndex();
    if (moving == -1) {
        const Ref<InventoryItem> item = SlotItem();
        if (InventoryItem::IsNull(item)) {
            Raise(InventoryEventType::Error, nullptr);
            return;
        }
        // An item that can't be moved ends the attempt with no event, unlike an empty slot, which
        // raises Error.
        if (!item->CanMoveObject) return;
        if (const Ref<eng::Image> image = GetComponent<eng::Image>()) image->SetSprite(MovedSprite);
        ParentInventoryDisplay->SetCurrentlyBeingMovedItemIndex(Index);
        return;
    }
    const Ref<Inventory> inventory = ParentInventoryDisplay->TargetInventory();
    if (inventory != nullptr && inventory->MoveItem(moving, Index)) {
        // Cleared before the event is raised, so listeners already see the move as finished.
        // SlotItem is then read again and gives what now lies at this index. On failure the index
        // is kept, so another destination can still be clicked.
        ParentInventoryDisplay->SetCurrentlyBeingMovedItemIndex(-1);
        Raise(InventoryEventType::Move, SlotItem());
    } else {
        Raise(InventoryEventType::Error, nullptr);
    }
}

// Raises the request even when the slot is empty; only a disabled slot stops it.
void InventorySlot::Use() {
    if (SlotEnabled) Raise(InventoryEventType::UseRequest, SlotItem());
}

void InventorySlot::Equip() {
    if (SlotEnabled) Raise(InventoryEventType::EquipRequest, SlotItem());
}

void InventorySlot::UnEquip() {
    if (SlotEnabled) Raise(InventoryEventType::UnEquipRequest, SlotItem());
}

void InventorySlot::Drop() {
    if (!SlotEnabled) return;
    const Ref<InventoryItem> item = SlotItem();
    if (InventoryItem::IsNull(item)) {
        Raise(InventoryEventType::Error, nullptr);
        return;
    }
    Raise(InventoryEventType::Drop, item);
}

// Interactable governs the button's own input, while SlotEnabled stops direct calls to Move, Use,
// Equip, UnEquip and Drop. Both must change together, here and in EnableSlot. Dimming needs a
// CanvasGroup and is skipped without one.
void InventorySlot::DisableSlot() {
    SetInteractable(false);
    SlotEnabled = false;
    if (const Ref<eng::CanvasGroup> group = GetComponent<eng::CanvasGroup>()) group->SetAlpha(0.5f);
}

void InventorySlot::EnableSlot() {
    SetInteractable(true);
    SlotEnabled = true;
    if (const Ref<eng::CanvasGroup> group = GetComponent<eng::CanvasGroup>()) group->SetAlpha(1.0f);
}

bool InventorySlot::Equippable() {
    const Ref<InventoryItem> item = SlotItem();
    return !InventoryItem::IsNull(item) && item->Equippable;
}

bool InventorySlot::Usable() {
    const Ref<InventoryItem> item = SlotItem();
    return !InventoryItem::IsNull(item) && item->Usable;
}

}  // namespace combat
