#pragma once

#include <string>
#include <vector>

#include "combat/inventory/InventoryEvent.h"
#include "combat/inventory/InventoryItem.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Font.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteState.h"
#include "engine/ui/TextAnchor.h"
#include "foundation/IEventListener.h"

namespace eng {
class GameObject;
class GridLayoutGroup;
}  // namespace eng

namespace combat {

class Inventory;
class InventoryDisplayTitle;
class InventorySlot;

/// Shows one inventory as a grid of interface slots built at run time. It draws once (at Awake for a
/// non-persistent inventory, when the inventory is loaded otherwise), then rebuilds only the slots whose
/// id or quantity changed. Slots navigate explicitly within the grid and, through the previous and next
/// displays, between displays; an equipment display hands the choice of an item to a choice display.
class InventoryDisplay : public eng::MonoBehaviour, public foundation::IEventListener<SWInventoryEvent> {
    ENG_COMPONENT(InventoryDisplay, eng::MonoBehaviour)
public:
    static constexpr const char* kGridName = "InventoryDisplayGrid";
    static constexpr const char* kTitleName = "InventoryTitle";
    static constexpr const char* kSlotTemplateName = "SlotPrefab";
    /// Slots are named by this followed by their index.
    static constexpr const char* kSlotNamePrefix = "Slot ";

    std::string TargetInventoryName = kMainInventoryName;
    int NumberOfRows = 3;
    int NumberOfColumns = 2;
    /// The display in which the player picks items for this equipment display.
    eng::Ref<InventoryDisplay> TargetChoiceInventory;
    /// The class of items this equipment display accepts.
    combat::ItemClass ItemClass = static_cast<combat::ItemClass>(0);
    /// When false, empty inventory slots get no interface slot.
    bool DrawEmptySlots = true;
    int PaddingTop = 20;
    int PaddingRight = 20;
    int PaddingBottom = 20;
    int PaddingLeft = 20;
    eng::Vector2 SlotSize = {50.0f, 50.0f};
    eng::Vector2 IconSize = {30.0f, 30.0f};
    eng::Vector2 SlotMargin = {5.0f, 5.0f};
    eng::Ref<eng::Sprite> EmptySlotImage;
    eng::Ref<eng::Sprite> FilledSlotImage;
    eng::Ref<eng::Sprite> HighlightedSlotImage;
    eng::Ref<eng::Sprite> PressedSlotImage;
    eng::Ref<eng::Sprite> DisabledSlotImage;
    /// The background of a slot whose item is being moved.
    eng::Ref<eng::Sprite> MovedSlotImage;
    eng::Image::Type SlotImageType = eng::Image::Type::Simple;
    bool EnableNavigation = true;
    /// Takes the focus once the inventory is loaded.
    bool GetFocusOnStart = false;
    bool DisplayTitle = true;
    std::string Title;
    eng::Ref<eng::Font> TitleFont;
    int TitleFontSize = 20;
    eng::Color TitleColor = eng::Color::black();
    eng::Vector3 TitleOffset = eng::Vector3::zero();
    eng::TextAnchor TitleAlignment = eng::TextAnchor::LowerRight;
    eng::Ref<eng::Font> QuantityFont;
    int QuantityFontSize = 12;
    eng::Color QuantityColor = eng::Color::black();
    /// Inset of the quantity text from the slot's edges.
    float QuantityPadding = 10.0f;
    eng::TextAnchor QuantityAlignment = eng::TextAnchor::LowerRight;
    eng::Ref<InventoryDisplay> PreviousInventory;
    eng::Ref<InventoryDisplay> NextInventory;
    ENG_FIELDS(TargetInventoryName, NumberOfRows, NumberOfColumns, TargetChoiceInventory, ItemClass,
               DrawEmptySlots, PaddingTop, PaddingRight, PaddingBottom, PaddingLeft, SlotSize, IconSize,
               SlotMargin, EmptySlotImage, FilledSlotImage, HighlightedSlotImage, PressedSlotImage,
               DisabledSlotImage, MovedSlotImage, SlotImageType, EnableNavigation, GetFocusOnStart,
               DisplayTitle, Title, TitleFont, TitleFontSize, TitleColor, TitleOffset, TitleAlignment,
               QuantityFont, QuantityFontSize, QuantityColor, QuantityPadding, QuantityAlignment,
               PreviousInventory, NextInventory)

    /// The inventory whose object is named TargetInventoryName (the newest of several), cached.
    eng::Ref<Inventory> TargetInventory();
    int InventorySize() const { return NumberOfRows * NumberOfColumns; }
    eng::Ref<eng::GridLayoutGroup> InventoryGrid() const { return _inventoryGrid; }
    eng::Ref<InventoryDisplayTitle> InventoryTitle() const { return _inventoryTitle; }
    /// The slot objects, in inventory order.
    const std::vector<eng::Ref<eng::GameObject>>& SlotContainer() const { return _slotContainer; }
    eng::Ref<InventoryDisplay> ReturnInventoryDisplay() const { return _returnInventory; }
    /// The index of the item picked up for a two-step move, -1 when none is.
    int CurrentlyBeingMovedItemIndex() const { return _currentlyBeingMovedItemIndex; }
    void SetCurrentlyBeingMovedItemIndex(int index) { _currentlyBeingMovedItemIndex = index; }

    void OnEvent(SWInventoryEvent record) override;
    /// The editor's set-up: builds the grid, the title and the slots and sizes the panel and the
    /// inventory to rows × columns.
    virtual void SetupInventoryDisplay();
    void Awake() override;
    virtual void RedrawInventoryDisplay();
    virtual void InitializeSprites();
    virtual void DrawInventoryTitle();
    virtual void AddGridLayoutGroup();
    virtual void DrawInventoryContent();
    virtual void ContentChangedHandler();
    virtual void FillLastUpdateContent();
    /// Rebuilds the slots whose id or quantity changed since the last snapshot.
    virtual void ContentHasChanged();
    virtual void UpdateSlot(int i);
    virtual void InitializeSlotPrefab();
    virtual void DrawSlot(int i);
    virtual void SetupSlotNavigation();
    /// Selects the first slot.
    virtual void Focus();
    virtual eng::Ref<InventorySlot> CurrentlySelectedInventorySlot() const;
    virtual void SetCurrentlySelectedInventorySlot(eng::Ref<InventorySlot> slot);
    /// -1 goes to the previous display, anything else to the next; the display reached (focused), or none.
    virtual eng::Ref<InventoryDisplay> GoToInventory(int direction);
    virtual void SetReturnInventory(eng::Ref<InventoryDisplay> display);
    /// Gives the focus back to the display that asked for a choice here.
    virtual void ReturnInventory();
    /// Disables the slots holding items of other classes.
    virtual void DisableAllBut(combat::ItemClass itemClass);
    virtual void ResetDisabledStates();
    /// Sizes the panel and the grid from the slots and paddings, and the inventory to rows × columns.
    void ResizeInventoryDisplay();

protected:
    void OnEnable() override;
    void OnDisable() override;

    eng::Ref<Inventory> _targetInventory;
    eng::Ref<eng::GridLayoutGroup> _inventoryGrid;
    eng::Ref<InventoryDisplayTitle> _inventoryTitle;
    std::vector<eng::Ref<eng::GameObject>> _slotContainer;
    eng::Ref<InventoryDisplay> _returnInventory;
    int _currentlyBeingMovedItemIndex = -1;
    /// The content as last drawn: none for an empty slot.
    std::vector<eng::Ref<InventoryItem>> _contentLastUpdate;
    std::vector<int> _comparison;
    eng::SpriteState _spriteState;
    eng::Ref<InventorySlot> _currentlySelectedInventorySlot;
    eng::Ref<eng::GameObject> _slotPrefab;
};

}  // namespace combat
