/*
 * Holds items in numbered slots and carries out the events that name this inventory. OnEvent sends
 * a request to the matching method, which checks it, changes Content and raises a notice, or an
 * error with the requested slot. A slot is empty when it is null or when its item's id has been
 * blanked, so a null test alone does not find the free slots. Moves between inventories rely on
 * StorableQuantity predicting what AddItem will store, so the two must change together. Game
 * events save and load the slots of a persistent inventory.
 */
#include "combat/inventory/Inventory.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/runtime/Format.h"
#include "engine/persist/Path.h"
#include "engine/persist/nrbf/AnyRecord.h"
#include "engine/persist/nrbf/Registry.h"
#include "engine/resources/Resources.h"
#include "flow/SaveFolderNames.h"
#include "foundation/EventManager.h"
#include "foundation/GameEventNames.h"
#include "foundation/SaveLoadManager.h"

namespace combat {

using eng::Ref;
using foundation::EventManager;
using foundation::SaveLoadManager;

namespace {

constexpr const char* kNullItemWarning = " : AddItem : you're trying to add a null item to the inventory.";
constexpr const char* kEmptyStartSlotWarning = "InventoryEngine : you're trying to move an empty slot.";
constexpr const char* kNoEquipmentInventoryStart = "InventoryEngine Warning : ";
constexpr const char* kNoEquipmentInventoryEnd = "'s target equipment inventory couldn't be found.";
constexpr const char* kSaveDeletedInformation = "save file deleted";

bool IsEmpty(const Ref<InventoryItem>& item) { return InventoryItem::IsNull(item); }

}  // namespace

// A disabled inventory receives neither item requests nor save and load events; direct calls still
// work.
void Inventory::OnEnable() {
    EventManager::AddListener<foundation::SWGameEvent>(*this);
    EventManager::AddListener<SWInventoryEvent>(*this);
}

void Inventory::OnDisable() {
    EventManager::RemoveListener<foundation::SWGameEvent>(*this);
    EventManager::RemoveListener<SWInventoryEvent>(*this);
}

void Inventory::SetOwner(Ref<eng::GameObject> newOwner) { _owner = newOwner; }

// The range is checked before the cast, as a negative index would turn into a huge size_t. The
// reference is good only until Content is replaced, as Resize and ReadRecord do.
Ref<InventoryItem>& Inventory::SlotAt(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= Content.size()) {
        throw eng::IndexOutOfRangeError(eng::Format("Index {0} is outside the inventory's {1} slots", index,
                                                    static_cast<int>(Content.size())));
    }
    return Content[static_cast<std::size_t>(index)];
}

void Inventory::RaiseNotice(combat::InventoryEventType type) const {
    EventManager::TriggerEvent(SWInventoryEvent(type, nullptr, name(), nullptr, 0, 0));
}

void Inventory::RaiseError(Ref<InventorySlot> slot, int index) const {
    EventManager::TriggerEvent(
        SWInventoryEvent(combat::InventoryEventType::Error, slot, name(), nullptr, 0, index));
}

int Inventory::FilledSlotCount() const {
    return static_cast<int>(std::count_if(Content.begin(), Content.end(),
                                          [](const Ref<InventoryItem>& item) { return !IsEmpty(item); }));
}

int Inventory::FreeSlotCount() const { return static_cast<int>(Content.size()) - FilledSlotCount(); }

// Adds up the room in every stack of the id: with a limit of 10, an empty slot and a stack of 4
// give 10 + 6 = 16. AddItem tops up only one stack, which StorableQuantity takes into account.
int Inventory::RemainingCapacityFor(std::string_view itemID, int maxStack) const {
    int capacity = 0;
    for (const Ref<InventoryItem>& item : Content) {
        if (IsEmpty(item)) {
            capacity += maxStack;
        } else if (item->ItemID == itemID) {
            capacity += maxStack - item->Quantity;
        }
    }
    return capacity;
}

// Predicts how many units AddItem would store, and has to follow its rules. The freed pair treats
// some units as already gone from one slot, for a swap in which the item leaves first. With a
// stack size of 10, slots of 4 and 7 units of the id and one empty slot give 3 + 10 = 13.
int Inventory::StorableQuantity(const InventoryItem& item, int freedIndex, int freedQuantity) const {
    const int maxStack = item.MaximumStackSize();
    int freeSlots = 0;
    int topUp = 0;
    for (std::size_t i = 0; i < Content.size(); ++i) {
        const InventoryItem* held = Content[i].Get();
        int quantity = InventoryItem::IsNull(held) ? 0 : held->Quantity;
        if (static_cast<int>(i) == freedIndex) quantity -= freedQuantity;
        // A slot whose units would all leave counts as free.
        if (InventoryItem::IsNull(held) || quantity <= 0) {
            ++freeSlots;
        } else if (held->ItemID == item.ItemID) {
            // Only the id's last stack is topped up, and only below the added item's stack size.
            topUp =
                maxStack >= 2 && quantity < maxStack ? std::max(0, held->MaximumStackSize() - quantity) : 0;
        }
    }
    return topUp + freeSlots * maxStack;
}

// Tops up the last stack of the id if it has room, then fills free slots with new stacks; earlier
// partial stacks are left alone. True does not promise that every unit was stored, so EquipItem
// and UnEquipItem ask StorableQuantity beforehand.
bool Inventory::AddItem(Ref<InventoryItem> itemToAdd, int quantity) {
    if (itemToAdd == nullptr) {
        eng::Debug::LogWarning(name() + kNullItemWarning, gameObject());
        return false;
    }
    const int maxStack = itemToAdd->MaximumStackSize();
    const std::vector<int> list = IndexesOf(itemToAdd->ItemID);
    if (!list.empty() && maxStack >= 2) {
        InventoryItem& last = *Content[static_cast<std::size_t>(list.back())];
        if (last.Quantity < maxStack) {
            // The whole quantity goes in first and the surplus is taken back out: 7 held plus 5
            // with a limit of 10 makes 12, so 2 go through AddItem again, which now finds this
            // stack full.
            last.Quantity += quantity;
            const int ownMax = last.MaximumStackSize();
            if (last.Quantity > ownMax) {
                const int extra = last.Quantity - ownMax;
                last.Quantity = ownMax;
                AddItem(itemToAdd, extra);
            }
            RaiseNotice(combat::InventoryEventType::ContentChanged);
            return true;
        }
    }
    if (FilledSlotCount() >= static_cast<int>(Content.size())) return false;
    // Splits the quantity into stacks: 25 units at 10 a stack become two nested calls of 10 and a
    // last stack of 5. The stack size must be at least 1, or quantity would not shrink. Each
    // nested call that stores something raises its own ContentChanged.
    while (quantity > 0) {
        if (maxStack >= quantity) {
            PlaceInFirstFreeSlot(itemToAdd, quantity);
            break;
        }
        AddItem(itemToAdd, maxStack);
        quantity -= maxStack;
    }
    RaiseNotice(combat::InventoryEventType::ContentChanged);
    return true;
}

bool Inventory::MoveItem(int startIndex, int endIndex) {
    Ref<InventoryItem>& start = SlotAt(startIndex);
    Ref<InventoryItem>& end = SlotAt(endIndex);
    if (IsEmpty(start)) {
        eng::Debug::LogWarning(kEmptyStartSlotWarning, gameObject());
        return false;
    }
    const bool swappable = start->CanSwapObject && !IsEmpty(end) && end->CanSwapObject;
    if (IsEmpty(end)) {
        // The copy has to come first, because emptying the start slot blanks the id on the object
        // it still holds.
        end = start->Copy();
        MarkSlotEmpty(startIndex);
        RaiseNotice(combat::InventoryEventType::ContentChanged);
        return true;
    }
    if (!swappable) return false;
    Ref<InventoryItem> startCopy = start->Copy();
    Ref<InventoryItem> endCopy = end->Copy();
    end = std::move(startCopy);
    start = std::move(endCopy);
    RaiseNotice(combat::InventoryEventType::ContentChanged);
    return true;
}

// Taking more than the slot holds simply empties it: 5 from a stack of 3 leaves -2, and anything
// at or below 0 is marked empty.
bool Inventory::RemoveItem(int index, int quantity) {
    InventoryItem* item = SlotAt(index).Get();
    // A cleared slot holds nothing to take from.
    if (item == nullptr) return false;
    item->Quantity -= quantity;
    bool removed = true;
    if (item->Quantity <= 0) removed = MarkSlotEmpty(index);
    RaiseNotice(combat::InventoryEventType::ContentChanged);
    return removed;
}

// Drops the reference and leaves the item object unchanged, unlike MarkSlotEmpty, which alters the
// object.
bool Inventory::ClearSlot(int index) {
    SlotAt(index) = nullptr;
    RaiseNotice(combat::InventoryEventType::ContentChanged);
    return true;
}

void Inventory::ClearAll() {
    Content.assign(Content.size(), nullptr);
    RaiseNotice(combat::InventoryEventType::ContentChanged);
}

bool Inventory::PlaceInFirstFreeSlot(Ref<InventoryItem> itemToAdd, int quantity) {
    if (FreeSlotCount() == 0) return false;
    for (Ref<InventoryItem>& slot : Content) {
        if (!IsEmpty(slot)) continue;
        // Each slot gets its own copy, so later quantity changes do not reach the item passed in.
        slot = itemToAdd->Copy();
        slot->Quantity = quantity;
        return true;
    }
    return false;
}

// Blanks the id on the item itself, so other holders of the same object see it as empty too. An
// index past the end returns false, while a negative one throws in SlotAt.
bool Inventory::MarkSlotEmpty(int index) {
    if (index >= static_cast<int>(Content.size())) return false;
    if (InventoryItem* item = SlotAt(index).Get()) item->ItemID.clear();
    return true;
}

// Shrinking loses the items in the last slots: going from 5 to 3 drops slots 3 and 4. No notice is
// raised.
void Inventory::Resize(int newSize) {
    if (newSize < 0) throw eng::ArgumentOutOfRangeError("An inventory cannot have a negative size");
    std::vector<Ref<InventoryItem>> resized(static_cast<std::size_t>(newSize));
    std::copy_n(Content.begin(), std::min(resized.size(), Content.size()), resized.begin());
    Content = std::move(resized);
}

int Inventory::CountItem(std::string_view searchedItemID) {
    int total = 0;
    for (const Ref<InventoryItem>& item : Content) {
        if (!IsEmpty(item) && item->ItemID == searchedItemID) total += item->Quantity;
    }
    return total;
}

// Indexes come in ascending order; AddItem and UseItem take the last one as the highest slot.
std::vector<int> Inventory::IndexesOf(std::string_view searchedItemID) {
    std::vector<int> found;
    for (std::size_t i = 0; i < Content.size(); ++i) {
        if (!IsEmpty(Content[i]) && Content[i]->ItemID == searchedItemID)
            found.push_back(static_cast<int>(i));
    }
    return found;
}

std::vector<int> Inventory::IndexesOfClass(ItemClass searchedClass) {
    std::vector<int> found;
    for (std::size_t i = 0; i < Content.size(); ++i) {
        if (!IsEmpty(Content[i]) && Content[i]->ItemClass == searchedClass)
            found.push_back(static_cast<int>(i));
    }
    return found;
}

// Tied to the object's name: renaming the object makes it look for another file, and two
// inventories with one name share a file.
std::string Inventory::SaveFileName() const { return name() + kSaveFileSuffix; }

void Inventory::Save() {
    SerializedInventory record;
    WriteRecord(record);
    SaveLoadManager::Save(record, SaveFileName(), flow::SaveFolderNames::Inventory);
}

void Inventory::Load() {
    eng::nrbf::Register<SerializedInventory>();
    // A damaged file is reported and set aside by the reader; it counts as nothing saved.
    const std::optional<eng::nrbf::AnyRecord> record =
        SaveLoadManager::Load(SaveFileName(), flow::SaveFolderNames::Inventory);
    if (record) {
        if (const std::optional<SerializedInventory> saved =
                eng::nrbf::RecordAs<SerializedInventory>(*record)) {
            ReadRecord(&*saved);
        } else {
            eng::Debug::LogWarning(eng::Format("The save of inventory '{0}' holds a '{1}' record, not an "
                                               "inventory; the content is kept",
                                               name(), record->className()),
                                   gameObject());
        }
    }
    // Raised even if nothing was read; CharacterInventory equips the weapon inventory's first item
    // in answer to it.
    RaiseNotice(combat::InventoryEventType::InventoryLoaded);
}

// Writes two parallel lists with one entry per slot, so positions survive: 3 units in slot 0 and
// an empty slot 1 give quantities 3 and 0, with no id for slot 1.
void Inventory::WriteRecord(SerializedInventory& serializedInventory) {
    serializedInventory.InventoryType = static_cast<std::int32_t>(InventoryType);
    serializedInventory.DrawContentInInspector = DrawContentInInspector;
    eng::nrbf::StringArray::value_type ids(Content.size());
    eng::nrbf::Array<std::int32_t>::value_type quantities(Content.size(), 0);
    for (std::size_t i = 0; i < Content.size(); ++i) {
        if (IsEmpty(Content[i])) continue;
        ids[i] = Content[i]->ItemID;
        quantities[i] = Content[i]->Quantity;
    }
    serializedInventory.ContentType = std::move(ids);
    serializedInventory.ContentQuantity = std::move(quantities);
}

// The lists are checked before anything is changed, and the new content is built aside, so a
// refused record leaves the inventory as it was. The saved lists also set the number of slots.
bool Inventory::ReadRecord(const SerializedInventory* serializedInventory) {
    if (serializedInventory == nullptr) return false;
    const SerializedInventory& record = *serializedInventory;
    if (!record.ContentType || !record.ContentQuantity ||
        record.ContentType->size() != record.ContentQuantity->size()) {
        eng::Debug::LogWarning(
            eng::Format("The save of inventory '{0}' does not list an id and a quantity for "
                        "every slot; the content is kept",
                        name()),
            gameObject());
        return false;
    }
    InventoryType = static_cast<combat::InventoryType>(record.InventoryType);
    DrawContentInInspector = record.DrawContentInInspector;
    std::vector<Ref<InventoryItem>> content(record.ContentType->size());
    for (std::size_t i = 0; i < content.size(); ++i) {
        const eng::nrbf::String& id = (*record.ContentType)[i];
        if (!id || id->empty()) continue;
        // Saved ids are device data: only a plain name reaches the resources registry.
        Ref<InventoryItem> asset;
        if (eng::Path::IsSafeComponent(*id)) {
            asset = eng::RefTryCast<InventoryItem>(eng::Resources::Load(kItemResourcesPrefix + *id));
        }
        if (asset == nullptr) {
            eng::Debug::LogWarning(
                eng::Format("Inventory '{0}': the saved item '{1}' is not a known item; its "
                            "slot stays empty",
                            name(), *id),
                gameObject());
            continue;
        }
        // The loaded asset may be shared, so the quantity is set on a copy.
        content[i] = asset->Copy();
        content[i]->Quantity = (*record.ContentQuantity)[i];
    }
    Content = std::move(content);
    return true;
}

// Only the file goes; the items in memory stay.
void Inventory::DeleteSave() {
    SaveLoadManager::DeleteSave(SaveFileName(), flow::SaveFolderNames::Inventory);
    eng::Debug::Log(kSaveDeletedInformation);
}

bool Inventory::UseItem(Ref<InventoryItem> item, int index, Ref<InventorySlot> slot) {
    if (IsEmpty(item)) {
        RaiseError(slot, index);
        return false;
    }
    if (!item->Usable) return false;
    // Use comes before the removal, which blanks the item's id when the last unit goes.
    item->Use();
    RemoveItem(index, 1);
    EventManager::TriggerEvent(
        SWInventoryEvent(combat::InventoryEventType::ItemUsed, slot, name(), item, 0, index));
    return true;
}

// Matches the item's id, not its display name, and takes from the highest slot, the same stack
// AddItem tops up.
bool Inventory::UseItem(std::string_view itemName) {
    const std::vector<int> list = IndexesOf(itemName);
    if (list.empty()) return false;
    // The answer is the use's own: an item that cannot be used was not used.
    return UseItem(Content[static_cast<std::size_t>(list.back())], list.back(), nullptr);
}

// Moves the whole stack into its equipment inventory and, for a swap, brings the old item back
// here. All tests come before the first change, so a refusal leaves both inventories untouched.
void Inventory::EquipItem(Ref<InventoryItem> item, int index, Ref<InventorySlot> slot) {
    if (InventoryType != combat::InventoryType::Main) return;
    if (IsEmpty(item)) {
        RaiseError(slot, index);
        return;
    }
    if (!item->Equippable) return;
    Inventory* equipment = item->TargetEquipmentInventory().Get();
    if (equipment == nullptr) {
        const InventoryItem* held = SlotAt(index).Get();
        eng::Debug::LogWarning(std::string(kNoEquipmentInventoryStart) +
                                   (held != nullptr ? held->ItemName : item->ItemName) +
                                   kNoEquipmentInventoryEnd,
                               gameObject());
        return;
    }
    if (!item->CanMoveObject) {
        RaiseError(slot, index);
        return;
    }
    Ref<InventoryItem> swapped;
    // A swap happens only with a one-slot equipment inventory; with more slots the item needs free
    // room or a stack to join.
    if (equipment->Content.size() == 1 && !IsEmpty(equipment->Content[0]) && item->CanSwapObject &&
        equipment->Content[0]->CanMoveObject && equipment->Content[0]->CanSwapObject) {
        swapped = equipment->Content[0];
    }
    // Nothing moves unless every unit finds room: the equipment inventory (emptied first for a swap),
    // and here the swapped stack once the item's units have left.
    const int equipmentRoom =
        swapped != nullptr ? item->MaximumStackSize() : equipment->StorableQuantity(*item);
    // With every slot here full, an item of 1 unit at index 2 can still be swapped: its slot
    // counts as free for the returning item.
    const bool fits =
        equipmentRoom >= item->Quantity &&
        (swapped == nullptr || StorableQuantity(*swapped, index, item->Quantity) >= swapped->Quantity);
    if (!fits) {
        RaiseError(slot, index);
        return;
    }
    // Read before the removal below, which empties the item's own slot object.
    const int quantity = item->Quantity;
    item->Equip();
    if (swapped != nullptr) {
        swapped = swapped->Copy();
        equipment->ClearAll();
    }
    // Added before the removal, since RemoveItem blanks the id that the copy needs.
    equipment->AddItem(item->Copy(), quantity);
    RemoveItem(index, quantity);
    if (swapped != nullptr) {
        swapped->Swap();
        // Comes last, because the room for it was counted with the equipped units gone.
        AddItem(swapped, swapped->Quantity);
    }
    EventManager::TriggerEvent(
        SWInventoryEvent(combat::InventoryEventType::ItemEquipped, slot, name(), item, quantity, index));
}

void Inventory::DropItem(Ref<InventoryItem> itemToDrop, int index, Ref<InventorySlot> slot) {
    if (IsEmpty(itemToDrop)) {
        RaiseError(slot, index);
        return;
    }
    itemToDrop->SpawnPrefab();
    itemToDrop->UnEquip();
    ClearSlot(index);
}

// Discards the stack without the SpawnPrefab and UnEquip calls that DropItem makes.
void Inventory::DestroySlotItem(Ref<InventoryItem> item, int index, Ref<InventorySlot> slot) {
    if (IsEmpty(item)) {
        RaiseError(slot, index);
        return;
    }
    ClearSlot(index);
}

void Inventory::UnEquipItem(Ref<InventoryItem> item, int index, Ref<InventorySlot> slot) {
    if (IsEmpty(item) || InventoryType != combat::InventoryType::Equipment) {
        RaiseError(slot, index);
        return;
    }
    item->UnEquip();
    EventManager::TriggerEvent(SWInventoryEvent(combat::InventoryEventType::ItemUnEquipped, slot, name(),
                                                item, item->Quantity, index));
    Inventory* target = item->TargetInventory().Get();
    if (target == nullptr) return;
    // Only a target with room for every unit takes the item; otherwise it is dropped into the world.
    if (target->StorableQuantity(*item) >= item->Quantity && target->AddItem(item, item->Quantity)) {
        ClearSlot(index);
        return;
    }
    // Sent under this inventory's own name, so OnEvent hands it to DropItem, which clears the
    // slot.
    EventManager::TriggerEvent(
        SWInventoryEvent(combat::InventoryEventType::Drop, slot, name(), item, item->Quantity, index));
}

// Events raised by this inventory come back here too; ContentChanged, ItemUsed and the other
// notices fall to default, which keeps them from starting more work.
void Inventory::OnEvent(SWInventoryEvent record) {
    if (record.TargetInventoryName != name()) return;
    switch (record.InventoryEventType) {
        case combat::InventoryEventType::Pick:
            AddItem(record.EventItem, record.Quantity);
            break;
        case combat::InventoryEventType::UseRequest:
            UseItem(record.EventItem, record.Index, record.Slot);
            break;
        case combat::InventoryEventType::EquipRequest:
            EquipItem(record.EventItem, record.Index, record.Slot);
            break;
        case combat::InventoryEventType::UnEquipRequest:
            UnEquipItem(record.EventItem, record.Index, record.Slot);
            break;
        case combat::InventoryEventType::Drop:
            DropItem(record.EventItem, record.Index, record.Slot);
            break;
        case combat::InventoryEventType::Destroy:
            DestroySlotItem(record.EventItem, record.Index, record.Slot);
            break;
        default:
            break;
    }
}

void Inventory::OnEvent(foundation::SWGameEvent record) {
    if (!Persistent) return;
    if (record.EventName == foundation::GameEventNames::Save) {
        Save();
    } else if (record.EventName == foundation::GameEventNames::Load) {
        Load();
    }
}

}  // namespace combat
