#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "combat/inventory/InventoryEvent.h"
#include "combat/inventory/InventoryItem.h"
#include "combat/inventory/SerializedInventory.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "foundation/EventRecords.h"
#include "foundation/IEventListener.h"

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

namespace combat {

enum class InventoryType : int {
    Main = 0,
    Equipment = 1,
};

/// The data and control part of an item inventory: a fixed row of slots, each holding a copy of an
/// item with its quantity. It is addressed by its object's name: SWInventoryEvents for that name are
/// acted on here, and the notices raised here carry it. Shows nothing itself.
class Inventory : public eng::MonoBehaviour,
                  public foundation::IEventListener<SWInventoryEvent>,
                  public foundation::IEventListener<foundation::SWGameEvent> {
    ENG_COMPONENT(Inventory, eng::MonoBehaviour)
public:
    /// Item resources live under this prefix followed by the item id.
    static constexpr const char* kItemResourcesPrefix = "Items/";
    /// The save file is the object's name followed by this.
    static constexpr const char* kSaveFileSuffix = "_inventory";

    /// Editor aid, saved and restored with the content.
    bool DrawContentInInspector = false;
    /// The slots; the length is the inventory's size. An empty slot is none or an item with no id.
    std::vector<eng::Ref<InventoryItem>> Content;
    combat::InventoryType InventoryType = combat::InventoryType::Main;
    /// Where dropped items spawn.
    eng::Ref<eng::Transform> TargetTransform;
    /// Whether the save and load game events reach this inventory.
    bool Persistent = true;
    ENG_FIELDS(DrawContentInInspector, Content, InventoryType, TargetTransform, Persistent)

    void OnEvent(SWInventoryEvent record) override;
    void OnEvent(foundation::SWGameEvent record) override;

    eng::Ref<eng::GameObject> Owner() const { return _owner; }
    virtual void SetOwner(eng::Ref<eng::GameObject> newOwner);

    /// Tops up the last stack of the id, then fills free slots with full stacks and the rest. What
    /// finds no room is dropped, and the call still answers true; false for no item or no room at all.
    virtual bool AddItem(eng::Ref<InventoryItem> itemToAdd, int quantity);
    /// Onto an empty slot, or a swap when both items allow it.
    virtual bool MoveItem(int startIndex, int endIndex);
    virtual bool RemoveItem(int index, int quantity);
    virtual bool ClearSlot(int index);
    virtual void ClearAll();
    virtual bool PlaceInFirstFreeSlot(eng::Ref<InventoryItem> itemToAdd, int quantity);
    /// Keeps the item object in the slot and clears its id.
    virtual bool MarkSlotEmpty(int index);
    /// Keeps the first slots that still fit.
    virtual void Resize(int newSize);
    virtual int CountItem(std::string_view searchedItemID);
    /// Ascending indexes of the filled slots holding that id.
    virtual std::vector<int> IndexesOf(std::string_view searchedItemID);
    virtual std::vector<int> IndexesOfClass(ItemClass searchedClass);

    virtual void Save();
    /// Replaces the content by the saved one; a missing, damaged or foreign save changes nothing.
    /// InventoryLoaded is raised either way.
    virtual void Load();
    virtual void WriteRecord(SerializedInventory& serializedInventory);
    /// False, changing nothing, for a record that is not a whole inventory.
    virtual bool ReadRecord(const SerializedInventory* serializedInventory);
    virtual void DeleteSave();

    virtual bool UseItem(eng::Ref<InventoryItem> item, int index, eng::Ref<InventorySlot> slot = nullptr);
    /// Uses the item in the last slot holding that id; false when none does or the use is refused.
    virtual bool UseItem(std::string_view itemName);
    virtual void EquipItem(eng::Ref<InventoryItem> item, int index, eng::Ref<InventorySlot> slot = nullptr);
    virtual void DropItem(eng::Ref<InventoryItem> itemToDrop, int index,
                          eng::Ref<InventorySlot> slot = nullptr);
    virtual void DestroySlotItem(eng::Ref<InventoryItem> item, int index,
                                 eng::Ref<InventorySlot> slot = nullptr);
    virtual void UnEquipItem(eng::Ref<InventoryItem> item, int index, eng::Ref<InventorySlot> slot = nullptr);

    int FreeSlotCount() const;
    int FilledSlotCount() const;
    /// How much of an item of that id and stack size still fits.
    int RemainingCapacityFor(std::string_view itemID, int maxStack) const;

    /// The save file's name: the object's name and the suffix.
    std::string SaveFileName() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

    /// Raises an event of this inventory with no slot, item, quantity or index.
    void RaiseNotice(combat::InventoryEventType type) const;
    void RaiseError(eng::Ref<InventorySlot> slot, int index) const;
    /// The slot at index, or IndexOutOfRangeError.
    eng::Ref<InventoryItem>& SlotAt(int index);
    /// What AddItem would store of that item at most: the free room of the id's last stack, when
    /// AddItem tops that one up, and full stacks in the free slots. `freedIndex`, when not -1, is a
    /// slot counted as holding `freedQuantity` fewer units.
    int StorableQuantity(const InventoryItem& item, int freedIndex = -1, int freedQuantity = 0) const;

    eng::Ref<eng::GameObject> _owner;
};

}  // namespace combat
