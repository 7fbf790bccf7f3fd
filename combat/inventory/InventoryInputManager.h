#pragma once

#include <string>
#include <vector>

#include "combat/inventory/InventoryEvent.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "flow/input/IInventoryInputManager.h"
#include "foundation/IEventListener.h"

namespace eng {
class CanvasGroup;
class GameObject;
}  // namespace eng

namespace combat {

class InventoryDisplay;
class InventoryHotbar;
class InventorySlot;

/// Opens and closes the inventory panel (fading its container and overlay on unscaled time, telling the
/// inventory and the game), maps keys to slot actions, display changes and hotbars, and offers the slot
/// actions to on-screen buttons.
class InventoryInputManager : public eng::MonoBehaviour,
                              public flow::IInventoryInputManager,
                              public foundation::IEventListener<SWInventoryEvent> {
    ENG_COMPONENT(InventoryInputManager, eng::MonoBehaviour)
public:
    static constexpr float kFadeDuration = 0.2f;
    static constexpr float kOverlayOpenAlpha = 0.85f;

    /// The panel shown and hidden.
    eng::Ref<eng::CanvasGroup> TargetInventoryContainer;
    /// The main display: the first to get the focus.
    eng::Ref<InventoryDisplay> TargetInventoryDisplay;
    /// The dimming layer under the panel.
    eng::Ref<eng::CanvasGroup> Overlay;
    bool HideContainerOnStart = true;
    /// While closed, only the toggle keys act.
    bool InputOnlyWhenOpen = true;
    std::string ToggleInventoryKey = "i";
    std::string ToggleInventoryAltKey = "joystick button 6";
    std::string MoveKey = "insert";
    std::string MoveAltKey = "joystick button 2";
    std::string EquipKey = "home";
    std::string EquipAltKey = "home";
    std::string UseKey = "end";
    std::string UseAltKey = "end";
    std::string EquipOrUseKey = "space";
    std::string EquipOrUseAltKey = "joystick button 0";
    std::string DropKey = "delete";
    std::string DropAltKey = "joystick button 1";
    std::string NextInvKey = "page down";
    std::string NextInvAltKey = "joystick button 4";
    std::string PrevInvKey = "page up";
    std::string PrevInvAltKey = "joystick button 5";
    ENG_FIELDS(TargetInventoryContainer, TargetInventoryDisplay, Overlay, HideContainerOnStart,
               InputOnlyWhenOpen, ToggleInventoryKey, ToggleInventoryAltKey, MoveKey, MoveAltKey, EquipKey,
               EquipAltKey, UseKey, UseAltKey, EquipOrUseKey, EquipOrUseAltKey, DropKey, DropAltKey,
               NextInvKey, NextInvAltKey, PrevInvKey, PrevInvAltKey)

    eng::Ref<InventorySlot> CurrentlySelectedInventorySlot() const { return _currentInventorySlot; }
    bool InventoryIsOpen() const { return _isOpen; }
    /// The display that has the focus.
    eng::Ref<InventoryDisplay> CurrentInventoryDisplay() const { return _currentInventoryDisplay; }

    void OnEvent(SWInventoryEvent record) override;
    void Start() override;
    void Update() override;
    virtual void CheckCurrentlySelectedSlot();
    virtual void ToggleInventory();
    /// Does nothing while open.
    virtual void OpenInventory();
    /// Does nothing while closed.
    virtual void CloseInventory();
    virtual void HandleInventoryInput();
    /// Only while closed: each live hotbar whose key went down acts.
    virtual void HandleHotbarsInput();
    /// Equips the selected slot's item when it may be equipped, then uses it when it may be used.
    virtual void EquipOrUseButton();
    virtual void EquipButton();
    virtual void UseButton();
    virtual void UnEquipButton();
    virtual void MoveButton();
    virtual void DropButton();

protected:
    void OnEnable() override;
    void OnDisable() override;

    /// Fades the container to `containerAlpha` and the overlay to `overlayAlpha` on unscaled time.
    void FadePanel(float containerAlpha, float overlayAlpha);

    eng::Ref<eng::CanvasGroup> _canvasGroup;
    bool _isOpen = false;
    eng::Ref<eng::GameObject> _currentSelection;
    eng::Ref<InventorySlot> _currentInventorySlot;
    std::vector<eng::Ref<InventoryHotbar>> _targetInventoryHotbars;
    eng::Ref<InventoryDisplay> _currentInventoryDisplay;
};

}  // namespace combat
