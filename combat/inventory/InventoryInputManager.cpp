/*
 * Turns key presses into inventory actions and owns the open or closed state of the inventory
 * panel. Each frame the panel and slot keys are handled first, then the hotbar keys, and last the
 * current selection is recorded. Slot actions therefore work on the slot remembered from an
 * earlier frame. Opening and closing both flip _isOpen, raise an inventory event and a game event,
 * then start the fades; a close request arriving as an event takes the same path as the toggle
 * key.
 */
#include "combat/inventory/InventoryInputManager.h"

#include "combat/inventory/Inventory.h"
#include "combat/inventory/display/InventoryDisplay.h"
#include "combat/inventory/display/InventoryHotbar.h"
#include "combat/inventory/display/InventorySlot.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "foundation/EventManager.h"
#include "foundation/EventRecords.h"
#include "foundation/FadeHelpers.h"
#include "foundation/GameEventNames.h"

namespace combat {

using eng::Input;
using eng::Ref;

namespace {

// Two keys going down in the same frame count as one press, so ToggleInventory is not run twice
// and cancelled out.
bool EitherDown(const std::string& key, const std::string& altKey) {
    // Both are read so that each unknown name warns; an unset key (a hotbar without one) is not read.
    const bool first = !key.empty() && Input::GetKeyDown(key);
    const bool second = !altKey.empty() && Input::GetKeyDown(altKey);
    return first || second;
}

}  // namespace

void InventoryInputManager::Start() {
    // Only the starting point: the previous and next keys move _currentInventoryDisplay, while the
    // open and close events keep naming TargetInventoryDisplay's inventory.
    _currentInventoryDisplay = TargetInventoryDisplay;
    _isOpen = false;
    // Gathered once, so a hotbar created after Start is not polled for its keys.
    _targetInventoryHotbars = eng::Object::FindObjectsOfType<InventoryHotbar>();
    _canvasGroup = GetComponent<eng::CanvasGroup>();
    if (!HideContainerOnStart) return;
    if (TargetInventoryContainer != nullptr) TargetInventoryContainer->SetAlpha(0.0f);
    if (Overlay != nullptr) Overlay->SetAlpha(0.0f);
    if (const Ref<eng::EventSystem> events = eng::EventSystem::current(); events != nullptr) {
        events->sendNavigationEvents = false;
    }
    if (_canvasGroup != nullptr) _canvasGroup->SetBlocksRaycasts(false);
}

void InventoryInputManager::Update() {
    HandleInventoryInput();
    HandleHotbarsInput();
    CheckCurrentlySelectedSlot();
}

void InventoryInputManager::CheckCurrentlySelectedSlot() {
    const Ref<eng::EventSystem> events = eng::EventSystem::current();
    _currentSelection = events != nullptr ? events->currentSelectedGameObject() : nullptr;
    // Leaves _currentInventorySlot as it was. Losing the selection, or selecting something that is
    // not a slot, keeps the last slot as the target of the action keys.
    if (_currentSelection == nullptr) return;
    if (const Ref<InventorySlot> slot = _currentSelection->GetComponent<InventorySlot>(); slot != nullptr) {
        _currentInventorySlot = slot;
    }
}

void InventoryInputManager::ToggleInventory() {
    if (_isOpen) {
        CloseInventory();
    } else {
        OpenInventory();
    }
}

// The container and the overlay fade side by side over the same duration, and either may be unset.
void InventoryInputManager::FadePanel(float containerAlpha, float overlayAlpha) {
    if (TargetInventoryContainer != nullptr) {
        StartCoroutine(foundation::FadeHelpers::FadeCanvasGroup(TargetInventoryContainer, kFadeDuration,
                                                                containerAlpha, true));
    }
    if (Overlay != nullptr) {
        StartCoroutine(foundation::FadeHelpers::FadeCanvasGroup(Overlay, kFadeDuration, overlayAlpha, true));
    }
}

void InventoryInputManager::OpenInventory() {
    if (_isOpen) return;
    // Changed before the events are raised, so code that reacts to them finds the new state, and a
    // repeated call stops at the check above.
    _isOpen = true;
    if (_canvasGroup != nullptr) _canvasGroup->SetBlocksRaycasts(true);
    std::string inventoryName;
    Ref<InventoryItem> firstItem;
    if (TargetInventoryDisplay != nullptr) {
        inventoryName = TargetInventoryDisplay->TargetInventoryName;
        const Ref<Inventory> inventory = TargetInventoryDisplay->TargetInventory();
        // front() needs a non-empty Content. The first slot's item goes out with the event so that
        // a detail panel can fill itself on opening; an empty first slot is passed on as it is.
        if (inventory != nullptr && !inventory->Content.empty()) firstItem = inventory->Content.front();
    }
    // The inventory event carries the name and item for listeners tied to one inventory; the game
    // event after it carries neither.
    foundation::EventManager::TriggerEvent(
        SWInventoryEvent(InventoryEventType::InventoryOpens, nullptr, inventoryName, firstItem, 0, 0));
    foundation::EventManager::TriggerEvent(
        foundation::SWGameEvent(foundation::GameEventNames::InventoryOpens));
    FadePanel(1.0f, kOverlayOpenAlpha);
}

void InventoryInputManager::CloseInventory() {
    if (!_isOpen) return;
    _isOpen = false;
    if (_canvasGroup != nullptr) _canvasGroup->SetBlocksRaycasts(false);
    const std::string inventoryName =
        TargetInventoryDisplay != nullptr ? TargetInventoryDisplay->TargetInventoryName : std::string();
    foundation::EventManager::TriggerEvent(
        SWInventoryEvent(InventoryEventType::InventoryCloses, nullptr, inventoryName, nullptr, 0, 0));
    foundation::EventManager::TriggerEvent(
        foundation::SWGameEvent(foundation::GameEventNames::InventoryCloses));
    FadePanel(0.0f, 0.0f);
}

void InventoryInputManager::HandleInventoryInput() {
    // Without a display even the toggle key is ignored, though hotbar keys are still handled.
    if (_currentInventoryDisplay == nullptr) return;
    if (EitherDown(ToggleInventoryKey, ToggleInventoryAltKey)) ToggleInventory();
    // Tested after the toggle, which must work while closed. The press that opens the panel also
    // lets the keys below through in the same frame.
    if (InputOnlyWhenOpen && !_isOpen) return;
    if (EitherDown(PrevInvKey, PrevInvAltKey)) {
        if (const Ref<InventoryDisplay> previous = _currentInventoryDisplay->GoToInventory(-1);
            previous != nullptr) {
            _currentInventoryDisplay = previous;
        }
    }
    // Starts from the display the previous key may just have reached. When GoToInventory gives
    // none, the current display stays.
    if (EitherDown(NextInvKey, NextInvAltKey)) {
        if (const Ref<InventoryDisplay> next = _currentInventoryDisplay->GoToInventory(1); next != nullptr) {
            _currentInventoryDisplay = next;
        }
    }
    if (EitherDown(MoveKey, MoveAltKey)) MoveButton();
    if (EitherDown(EquipOrUseKey, EquipOrUseAltKey)) EquipOrUseButton();
    if (EitherDown(EquipKey, EquipAltKey)) EquipButton();
    if (EitherDown(UseKey, UseAltKey)) UseButton();
    if (EitherDown(DropKey, DropAltKey)) DropButton();
}

void InventoryInputManager::HandleHotbarsInput() {
    // Hotbars answer only while the panel is closed. Since the toggle ran earlier in the frame, a
    // key that has just opened the panel cannot also trigger a hotbar.
    if (_isOpen) return;
    for (const Ref<InventoryHotbar>& hotbar : _targetInventoryHotbars) {
        if (hotbar == nullptr) continue;
        if (EitherDown(hotbar->HotbarKey, hotbar->HotbarAltKey)) hotbar->Action();
    }
}

void InventoryInputManager::EquipOrUseButton() {
    const Ref<InventorySlot> slot = _currentInventorySlot;
    if (slot == nullptr) return;
    // The two checks are independent, so an item that is both equippable and usable is equipped
    // first and then used, if the slot still reports it usable.
    if (slot->Equippable()) slot->Equip();
    if (slot->Usable()) slot->Use();
}

void InventoryInputManager::EquipButton() {
    if (_currentInventorySlot != nullptr) _currentInventorySlot->Equip();
}

void InventoryInputManager::UseButton() {
    if (_currentInventorySlot != nullptr) _currentInventorySlot->Use();
}

void InventoryInputManager::UnEquipButton() {
    if (_currentInventorySlot != nullptr) _currentInventorySlot->UnEquip();
}

void InventoryInputManager::MoveButton() {
    if (_currentInventorySlot != nullptr) _currentInventorySlot->Move();
}

void InventoryInputManager::DropButton() {
    if (_currentInventorySlot != nullptr) _currentInventorySlot->Drop();
}

void InventoryInputManager::OnEvent(SWInventoryEvent record) {
    // The request is honoured whichever inventory it names. CloseInventory's own InventoryCloses
    // notice has a different type, so it causes no further call if it comes back here.
    if (record.InventoryEventType == InventoryEventType::InventoryCloseRequest) CloseInventory();
}

// Close requests are received only between OnEnable and OnDisable; the two calls must stay paired.
void InventoryInputManager::OnEnable() { foundation::EventManager::AddListener<SWInventoryEvent>(*this); }

void InventoryInputManager::OnDisable() { foundation::EventManager::RemoveListener<SWInventoryEvent>(*this); }

}  // namespace combat
