/*
 * Builds and refreshes the on-screen slots of one inventory, found by name, and moves the focus
 * between displays. Building goes through sprites, then grid, then slots, because each slot takes
 * its sprite state and its parent from the first two. Events for the same inventory name drive the
 * rest: a content change in play is compared with a snapshot of copies and redraws just the slots
 * that differ, while redraw and load events rebuild them all. An equip request lends the focus to
 * a choice display, which hands it back after a click or an item action.
 */
#include "combat/inventory/display/InventoryDisplay.h"

#include <cstddef>
#include <string>

#include "combat/inventory/Inventory.h"
#include "combat/inventory/InventorySoundPlayer.h"
#include "combat/inventory/display/InventoryDisplayParts.h"
#include "combat/inventory/display/InventorySlot.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/core/runtime/NumberText.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "foundation/EventManager.h"

namespace combat {

using eng::Ref;

namespace {

constexpr const char* kNoNameError = "This inventory display (";
constexpr const char* kNoNameErrorEnd = ") has no target inventory name set.";
constexpr const char* kNoInventoryError = "This inventory display (";
constexpr const char* kNoInventoryErrorMiddle = ") finds no inventory named ";
constexpr const char* kUpdateSlotWarning =
    "An inventory display was asked to update a slot it does not have.";
constexpr const char* kNoChoiceWarning = "The equipment display ";
constexpr const char* kNoChoiceWarningEnd = " has no choice inventory display to pick items from.";

// The size of a rect transform; other transforms have none.
void SetSize(const Ref<eng::Transform>& transform, const eng::Vector2& size) {
    if (const Ref<eng::RectTransform> rect = eng::RefTryCast<eng::RectTransform>(transform))
        rect->SetSizeDelta(size);
}

}  // namespace

// The cached inventory is used only while its name still matches, so a changed TargetInventoryName
// leads to a new search. The last match in the list wins. When nothing matches the result is null,
// and the next call searches again.
Ref<Inventory> InventoryDisplay::TargetInventory() {
    if (TargetInventoryName.empty()) return nullptr;
    if (_targetInventory != nullptr && _targetInventory->name() == TargetInventoryName)
        return _targetInventory;
    _targetInventory = nullptr;
    for (const Ref<Inventory>& inventory : eng::Object::FindObjectsOfType<Inventory>()) {
        if (inventory->name() == TargetInventoryName) _targetInventory = inventory;
    }
    return _targetInventory;
}

// The full setup, including the title and the resize that RedrawInventoryDisplay leaves out. A
// missing name or inventory is logged and nothing is built. The order matters: the resize comes
// before the drawing because one slot is considered for each inventory entry.
void InventoryDisplay::SetupInventoryDisplay() {
    if (TargetInventoryName.empty()) {
        eng::Debug::LogError(std::string(kNoNameError) + name() + kNoNameErrorEnd, this);
        return;
    }
    if (TargetInventory() == nullptr) {
        eng::Debug::LogError(
            std::string(kNoInventoryError) + name() + kNoInventoryErrorMiddle + TargetInventoryName, this);
        return;
    }
    InitializeSprites();
    AddGridLayoutGroup();
    DrawInventoryTitle();
    ResizeInventoryDisplay();
    DrawInventoryContent();
    // The sound player holds its own copy of the inventory name, so it is refreshed whenever the
    // display is set up.
    if (const Ref<InventorySoundPlayer> sounds = GetComponent<InventorySoundPlayer>(); sounds != nullptr) {
        sounds->SetupInventorySoundPlayer();
    }
}

void InventoryDisplay::Awake() {
    _contentLastUpdate.clear();
    _slotContainer.clear();
    _comparison.clear();
    const Ref<Inventory> inventory = TargetInventory();
    // A persistent inventory is not drawn here; the InventoryLoaded event handled in OnEvent
    // redraws its display.
    if (inventory != nullptr && !inventory->Persistent) RedrawInventoryDisplay();
}

void InventoryDisplay::OnEnable() { foundation::EventManager::AddListener<SWInventoryEvent>(*this); }

void InventoryDisplay::OnDisable() { foundation::EventManager::RemoveListener<SWInventoryEvent>(*this); }

// Rebuilds the slots and then takes the snapshot, so the next ContentHasChanged compares against
// what has just been drawn.
void InventoryDisplay::RedrawInventoryDisplay() {
    InitializeSprites();
    AddGridLayoutGroup();
    DrawInventoryContent();
    FillLastUpdateContent();
}

void InventoryDisplay::InitializeSprites() {
    // DrawSlot copies this state into each new slot, so a changed image reaches only the slots
    // drawn after this call.
    _spriteState = eng::SpriteState{};
    _spriteState.highlightedSprite = HighlightedSlotImage;
    _spriteState.pressedSprite = PressedSlotImage;
    _spriteState.disabledSprite = DisabledSlotImage;
}

void InventoryDisplay::DrawInventoryTitle() {
    if (!DisplayTitle) return;
    // Earlier titles are removed first, so running the setup again does not stack one title on
    // another.
    for (const Ref<InventoryDisplayTitle>& title : GetComponentsInChildren<InventoryDisplayTitle>(true)) {
        eng::Object::DestroyImmediate(title);
    }
    const Ref<eng::GameObject> titleObject = eng::GameObject::Create(kTitleName);
    const Ref<eng::RectTransform> rect = titleObject->AddComponent<eng::RectTransform>();
    rect->SetParent(transform(), true);
    if (const Ref<eng::RectTransform> panel = eng::RefTryCast<eng::RectTransform>(transform())) {
        rect->SetSizeDelta(panel->sizeDelta());
    }
    // Position and scale are local to the panel, so they are set after the parent.
    rect->SetLocalPosition(TitleOffset);
    rect->SetLocalScale(eng::Vector3::one());
    _inventoryTitle = titleObject->AddComponent<InventoryDisplayTitle>();
    _inventoryTitle->SetText(Title);
    _inventoryTitle->SetColor(TitleColor);
    _inventoryTitle->SetFont(TitleFont);
    _inventoryTitle->SetFontSize(TitleFontSize);
    _inventoryTitle->SetAlignment(TitleAlignment);
}

void InventoryDisplay::AddGridLayoutGroup() {
    // An existing grid is reused; one is created only when no child has it.
    _inventoryGrid = GetComponentInChildren<eng::GridLayoutGroup>(true);
    if (_inventoryGrid == nullptr) {
        const Ref<eng::GameObject> grid = eng::GameObject::Create(kGridName);
        const Ref<eng::RectTransform> rect = grid->AddComponent<eng::RectTransform>();
        rect->SetParent(transform(), true);
        rect->SetPosition(transform()->position());
        rect->SetLocalScale(eng::Vector3::one());
        grid->AddComponent<InventoryDisplayGrid>();
        _inventoryGrid = grid->AddComponent<eng::GridLayoutGroup>();
    }
    // Applied to a found grid as well as a new one, so edited padding, slot size and margins take
    // effect on each redraw.
    _inventoryGrid->padding.top = PaddingTop;
    _inventoryGrid->padding.right = PaddingRight;
    _inventoryGrid->padding.bottom = PaddingBottom;
    _inventoryGrid->padding.left = PaddingLeft;
    _inventoryGrid->cellSize = SlotSize;
    _inventoryGrid->spacing = SlotMargin;
}

void InventoryDisplay::ResizeInventoryDisplay() {
    // Margins lie between cells, so there is one fewer than there are columns: 4 columns of 50
    // with a margin of 5 and a padding of 10 on either side give 200 + 10 + 15 + 10 = 235. The
    // height follows the same rule with rows.
    const float width = SlotSize.x * static_cast<float>(NumberOfColumns) + static_cast<float>(PaddingLeft) +
                        SlotMargin.x * static_cast<float>(NumberOfColumns - 1) +
                        static_cast<float>(PaddingRight);
    const float height = SlotSize.y * static_cast<float>(NumberOfRows) + static_cast<float>(PaddingTop) +
                         SlotMargin.y * static_cast<float>(NumberOfRows - 1) +
                         static_cast<float>(PaddingBottom);
    // The inventory is asked for one entry per cell, for example 3 rows of 4 columns ask for 12.
    // Drawing goes by the inventory's entries and not by rows and columns, so this has to come
    // first.
    if (const Ref<Inventory> inventory = TargetInventory()) inventory->Resize(NumberOfRows * NumberOfColumns);
    SetSize(transform(), {width, height});
    if (_inventoryGrid != nullptr) SetSize(_inventoryGrid->transform(), {width, height});
}

// Throws away the present slots and draws new ones from the inventory's content. Without an
// inventory the display ends up with no slots.
void InventoryDisplay::DrawInventoryContent() {
    _slotContainer.clear();
    if (EmptySlotImage == nullptr) InitializeSprites();
    for (const Ref<InventorySlot>& slot : GetComponentsInChildren<InventorySlot>(true)) {
        eng::Object::Destroy(slot->gameObject());
    }
    const Ref<Inventory> inventory = TargetInventory();
    if (inventory != nullptr) {
        for (int i = 0; i < static_cast<int>(inventory->Content.size()); ++i) DrawSlot(i);
    }
    // The template serves a single pass. Clearing the reference makes the next DrawSlot build a
    // new one.
    if (_slotPrefab != nullptr) eng::Object::DestroyImmediate(_slotPrefab);
    _slotPrefab = nullptr;
    // Linked last, because a slot's neighbours must all exist before they can be referred to.
    if (EnableNavigation) SetupSlotNavigation();
}

// Builds the template that DrawSlot clones. It holds just what all slots share; the sprites, the
// index and the owning display are set on each clone.
void InventoryDisplay::InitializeSlotPrefab() {
    _slotPrefab = eng::GameObject::Create(kSlotTemplateName);
    _slotPrefab->AddComponent<eng::RectTransform>();
    const Ref<eng::Image> image = _slotPrefab->AddComponent<eng::Image>();
    const Ref<InventorySlot> slot = _slotPrefab->AddComponent<InventorySlot>();
    slot->transition = eng::Selectable::Transition::SpriteSwap;
    // In explicit mode the neighbours are the ones assigned in SetupSlotNavigation.
    slot->navigation.mode = eng::Navigation::Mode::Explicit;
    slot->targetGraphic = image;
    slot->SetInteractable(true);
    const Ref<eng::CanvasGroup> group = _slotPrefab->AddComponent<eng::CanvasGroup>();
    group->SetAlpha(1.0f);
    group->SetInteractable(true);
    group->SetBlocksRaycasts(true);
    group->SetIgnoreParentGroups(false);
}

// Adds the slot for inventory entry i. An index outside the content is ignored, and an empty entry
// gets no object when DrawEmptySlots is off.
void InventoryDisplay::DrawSlot(int i) {
    const Ref<Inventory> inventory = TargetInventory();
    if (inventory == nullptr || i < 0 || i >= static_cast<int>(inventory->Content.size())) return;
    const Ref<InventoryItem> item = inventory->Content[static_cast<std::size_t>(i)];
    const bool empty = InventoryItem::IsNull(item);
    if (!DrawEmptySlots && empty) return;
    // Made on first use, so a pass that draws no slot creates no template.
    if (_slotPrefab == nullptr) InitializeSlotPrefab();
    const Ref<eng::GameObject> slotObject =
        eng::Instantiate(_slotPrefab, _inventoryGrid != nullptr ? _inventoryGrid->transform() : transform());
    slotObject->transform()->SetLocalScale(eng::Vector3::one());
    slotObject->transform()->SetPosition(transform()->position());
    slotObject->SetName(std::string(kSlotNamePrefix) + eng::FormatInt(i));
    const Ref<eng::Image> image = slotObject->GetComponent<eng::Image>();
    image->SetSprite(empty ? EmptySlotImage : FilledSlotImage);
    image->SetType(SlotImageType);
    const Ref<InventorySlot> slot = slotObject->GetComponent<InventorySlot>();
    slot->spriteState = _spriteState;
    slot->MovedSprite = MovedSlotImage;
    slot->ParentInventoryDisplay = Ref<InventoryDisplay>(this);
    // The slot carries its own inventory index, which DisableAllBut uses to find the item behind
    // it.
    slot->Index = i;
    _slotContainer.push_back(slotObject);
    slotObject->SetActive(true);
    slot->DrawIcon(item, i);
}

// In play only the slots that differ are redrawn. Outside play the snapshot is not consulted: the
// grid settings are applied and all slots are rebuilt.
void InventoryDisplay::ContentChangedHandler() {
    if (eng::Application::isPlaying()) {
        ContentHasChanged();
    } else {
        AddGridLayoutGroup();
        DrawInventoryContent();
    }
}

// Stores copies and not references: a quantity changed on a live item would otherwise change in
// the snapshot too, and the comparison would find nothing. Empty entries are stored as null, which
// keeps the snapshot's indexes in step with the content.
void InventoryDisplay::FillLastUpdateContent() {
    _contentLastUpdate.clear();
    _comparison.clear();
    const Ref<Inventory> inventory = TargetInventory();
    if (inventory == nullptr) return;
    for (const Ref<InventoryItem>& item : inventory->Content) {
        _contentLastUpdate.push_back(InventoryItem::IsNull(item) ? nullptr : item->Copy());
    }
}

void InventoryDisplay::ContentHasChanged() {
    if (_contentLastUpdate.empty()) FillLastUpdateContent();
    const Ref<Inventory> inventory = TargetInventory();
    if (inventory == nullptr) return;
    _comparison.clear();
    for (int i = 0; i < static_cast<int>(inventory->Content.size()); ++i) {
        const Ref<InventoryItem>& now = inventory->Content[static_cast<std::size_t>(i)];
        // A snapshot shorter than the content (the inventory grew) counts as empty there.
        const Ref<InventoryItem> before = i < static_cast<int>(_contentLastUpdate.size())
                                              ? _contentLastUpdate[static_cast<std::size_t>(i)]
                                              : nullptr;
        const bool hasNow = now != nullptr;
        const bool hadBefore = before != nullptr;
        // An entry counts as changed when it appears, disappears, or has another id or quantity.
        // If A x3, nothing, B x1 becomes A x2, C x1, B x1, then indexes 0 and 1 are listed and 2
        // is left alone.
        if (hasNow != hadBefore ||
            (hasNow && (now->ItemID != before->ItemID || now->Quantity != before->Quantity))) {
            _comparison.push_back(i);
        }
    }
    for (const int i : _comparison) UpdateSlot(i);
    // Renewed after drawing, so the same change is not found again at the next event.
    FillLastUpdateContent();
}

void InventoryDisplay::UpdateSlot(int i) {
    if (i < 0 || i >= static_cast<int>(_slotContainer.size())) {
        eng::Debug::LogWarning(kUpdateSlotWarning, this);
        return;
    }
    const Ref<eng::GameObject> slotObject = _slotContainer[static_cast<std::size_t>(i)];
    // The slot's object may be gone by now; there is nothing to redraw then.
    if (slotObject == nullptr) return;
    const Ref<Inventory> inventory = TargetInventory();
    const Ref<InventoryItem> item = inventory != nullptr && i < static_cast<int>(inventory->Content.size())
                                        ? inventory->Content[static_cast<std::size_t>(i)]
                                        : nullptr;
    const bool empty = InventoryItem::IsNull(item);
    slotObject->GetComponent<eng::Image>()->SetSprite(empty ? EmptySlotImage : FilledSlotImage);
    const Ref<eng::Transform> slotTransform = slotObject->transform();
    // Going from the last child down, the removal of one cannot shift the indexes of those still
    // to come.
    for (int child = slotTransform->childCount() - 1; child >= 0; --child) {
        eng::Object::Destroy(slotTransform->GetChild(child)->gameObject());
    }
    // The old children are removed above, so a slot that has become empty keeps only its
    // background sprite.
    if (!empty) slotObject->GetComponent<InventorySlot>()->DrawIcon(item, i);
}

void InventoryDisplay::SetupSlotNavigation() {
    if (!EnableNavigation) return;
    const int count = static_cast<int>(_slotContainer.size());
    const int columns = NumberOfColumns;
    const auto slotAt = [&](int i) {
        return _slotContainer[static_cast<std::size_t>(i)]->GetComponent<InventorySlot>();
    };
    // Slots are linked as a grid filled row by row. With 3 columns and 8 slots, slot 4 gets 1
    // above, 7 below, 3 to the left and 5 to the right. Slot 5 ends its row and has nothing to the
    // right, nor below, as 8 is past the end; slot 7 has nothing to the right because it is the
    // last.
    for (int i = 0; i < count; ++i) {
        const Ref<InventorySlot> slot = slotAt(i);
        if (slot == nullptr) continue;
        // Changed as a copy and assigned back, so the links take effect only with the assignment
        // at the end of the loop.
        eng::Navigation navigation = slot->navigation;
        navigation.mode = eng::Navigation::Mode::Explicit;
        navigation.selectOnUp = i - columns >= 0 ? slotAt(i - columns) : nullptr;
        navigation.selectOnDown = i + columns < count ? slotAt(i + columns) : nullptr;
        // The test for a positive column count comes before the remainder, which would otherwise
        // divide by zero.
        navigation.selectOnLeft = i > 0 && columns > 0 && i % columns != 0 ? slotAt(i - 1) : nullptr;
        navigation.selectOnRight =
            columns > 0 && (i + 1) % columns != 0 && i < count - 1 ? slotAt(i + 1) : nullptr;
        slot->navigation = navigation;
    }
}

// Selects the first slot found among the children. Does nothing when navigation is off or there is
// no slot.
void InventoryDisplay::Focus() {
    if (!EnableNavigation) return;
    const Ref<InventorySlot> first = GetComponentInChildren<InventorySlot>();
    if (first == nullptr) return;
    first->Select();
    const Ref<eng::EventSystem> events = eng::EventSystem::current();
    // If nothing is selected after Select, the slot's object is handed to the event system
    // directly.
    if (events != nullptr && events->currentSelectedGameObject() == nullptr) {
        events->SetSelectedGameObject(first->gameObject());
    }
}

Ref<InventorySlot> InventoryDisplay::CurrentlySelectedInventorySlot() const {
    return _currentlySelectedInventorySlot;
}

void InventoryDisplay::SetCurrentlySelectedInventorySlot(Ref<InventorySlot> slot) {
    _currentlySelectedInventorySlot = slot;
}

// A direction of -1 means the previous display and any other value the next. Null tells the caller
// that there is no such display and that the focus was not moved.
Ref<InventoryDisplay> InventoryDisplay::GoToInventory(int direction) {
    const Ref<InventoryDisplay> target = direction == -1 ? PreviousInventory : NextInventory;
    if (target == nullptr) return nullptr;
    target->Focus();
    return target;
}

void InventoryDisplay::SetReturnInventory(Ref<InventoryDisplay> display) { _returnInventory = display; }

// Ends a choice begun by an equip request and does nothing on a display that has no return display
// set. Slots disabled for the choice are enabled again before the focus goes back, and the
// reference is cleared so that later clicks and item actions leave the focus where it is.
void InventoryDisplay::ReturnInventory() {
    if (_returnInventory == nullptr) return;
    ResetDisabledStates();
    _returnInventory->Focus();
    _returnInventory = nullptr;
}

// Disables the slots that hold an item of another class; matching and empty slots are left as they
// are. It enables nothing, so slots disabled by an earlier call need ResetDisabledStates first.
void InventoryDisplay::DisableAllBut(combat::ItemClass itemClass) {
    const Ref<Inventory> inventory = TargetInventory();
    if (inventory == nullptr) return;
    for (const Ref<eng::GameObject>& slotObject : _slotContainer) {
        if (slotObject == nullptr) continue;
        const Ref<InventorySlot> slot = slotObject->GetComponent<InventorySlot>();
        // The index was set when the slot was drawn, so it is checked against the content as it is
        // now.
        if (slot == nullptr || slot->Index < 0 ||
            slot->Index >= static_cast<int>(inventory->Content.size())) {
            continue;
        }
        const Ref<InventoryItem>& item = inventory->Content[static_cast<std::size_t>(slot->Index)];
        if (!InventoryItem::IsNull(item) && item->ItemClass != itemClass) slot->DisableSlot();
    }
}

void InventoryDisplay::ResetDisabledStates() {
    for (const Ref<eng::GameObject>& slotObject : _slotContainer) {
        if (slotObject == nullptr) continue;
        if (const Ref<InventorySlot> slot = slotObject->GetComponent<InventorySlot>()) slot->EnableSlot();
    }
}

void InventoryDisplay::OnEvent(SWInventoryEvent record) {
    // Displays are matched by inventory name, so two displays of the same inventory both react to
    // one event.
    if (record.TargetInventoryName != TargetInventoryName) return;
    const Ref<eng::EventSystem> events = eng::EventSystem::current();
    switch (record.InventoryEventType) {
        case InventoryEventType::Select:
            SetCurrentlySelectedInventorySlot(record.Slot);
            break;
        case InventoryEventType::Click:
            // A click in a choice display completes the choice, so the focus goes back to the
            // display that asked.
            ReturnInventory();
            SetCurrentlySelectedInventorySlot(record.Slot);
            break;
        // Each of these actions also ends a pending choice; without one, ReturnInventory does
        // nothing.
        case InventoryEventType::Move:
        case InventoryEventType::ItemUsed:
        case InventoryEventType::ItemEquipped:
        case InventoryEventType::ItemUnEquipped:
        case InventoryEventType::Drop:
            ReturnInventory();
            break;
        case InventoryEventType::EquipRequest: {
            const Ref<Inventory> inventory = TargetInventory();
            // Only the display of an equipment inventory answers an equip request.
            if (inventory == nullptr || inventory->InventoryType != InventoryType::Equipment) break;
            if (TargetChoiceInventory == nullptr) {
                eng::Debug::LogWarning(std::string(kNoChoiceWarning) + name() + kNoChoiceWarningEnd, this);
                break;
            }
            // The choice display keeps items of this display's ItemClass enabled, takes the focus,
            // and is told where to return it. Its own ReturnInventory undoes all of this once a
            // click or an item action arrives for its inventory.
            TargetChoiceInventory->DisableAllBut(ItemClass);
            TargetChoiceInventory->Focus();
            TargetChoiceInventory->SetReturnInventory(Ref<InventoryDisplay>(this));
            break;
        }
        case InventoryEventType::Redraw:
            RedrawInventoryDisplay();
            break;
        case InventoryEventType::ContentChanged:
            ContentChangedHandler();
            break;
        case InventoryEventType::InventoryOpens:
            Focus();
            // No slot has the index -1, so no item counts as being moved when the inventory opens;
            // closing resets it in the same way.
            _currentlyBeingMovedItemIndex = -1;
            // This switches the whole event system, not just this display; closing turns it off
            // again.
            if (events != nullptr) events->sendNavigationEvents = true;
            break;
        case InventoryEventType::InventoryCloses:
            _currentlyBeingMovedItemIndex = -1;
            if (events != nullptr) events->sendNavigationEvents = false;
            SetCurrentlySelectedInventorySlot(record.Slot);
            break;
        case InventoryEventType::InventoryLoaded:
            RedrawInventoryDisplay();
            // GetFocusOnStart is acted on here, once the loaded content has been drawn.
            if (GetFocusOnStart) Focus();
            break;
        default:
            break;
    }
}

}  // namespace combat
