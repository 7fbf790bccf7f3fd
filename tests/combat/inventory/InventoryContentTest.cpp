/*
 * Drives one inventory, or two side by side, through direct calls and through events, then
 * compares a text picture of the slots with the expected one. In that picture "_" is an empty slot
 * and "gem 3" is an item id with its quantity. The fixture's event recorder is cleared after the
 * setup, so the counts that follow belong to the operation under test. A slot counts as empty when
 * it has no item or when its item has lost its id, and several tests rely on that second form.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/inventory/Inventory.h"
#include "combat/inventory/InventoryEvent.h"
#include "combat/inventory/InventoryItem.h"
#include "engine/core/Debug.h"
#include "engine/core/Errors.h"
#include "foundation/EventManager.h"
#include "tests/combat/inventory/InventoryFixture.h"

namespace combat::test {
namespace {

using eng::Ref;

using InventoryContent = InventoryFixture;

// One row of the table: the slots before, the amount added, the slots after and the number of
// change notices.
struct AddCase {
    const char* name;
    int maximumStack;
    std::vector<int> gemsBefore;  // per slot, 0 for an empty one
    int added;
    Log after;
    int contentChanged;
};

TEST_F(InventoryContent, AddingTopsUpTheLastStackThenFillsFreeSlotsAndDropsWhatDoesNotFit) {
    // In the first row the last gem stack takes 2 of the 4 and goes from 3 to 5, then the other 2
    // open a new slot, which makes two notices. In the third row 12 gems meet two slots of 5, so 2
    // are dropped, yet three notices are raised. In the fourth row the last stack is full, so the
    // new gem opens a slot although the first stack still has room for 2.
    const std::vector<AddCase> cases = {
        {"last stack topped up, rest to a free slot",
         5,
         {5, 3, 0, 0},
         4,
         {"gem 5", "gem 5", "gem 2", "_"},
         2},
        {"split into full stacks", 5, {0, 0, 0}, 12, {"gem 5", "gem 5", "gem 2"}, 3},
        {"the rest finds no slot", 5, {0, 0}, 12, {"gem 5", "gem 5"}, 3},
        {"only the last stack is topped up", 5, {3, 5, 0}, 1, {"gem 3", "gem 5", "gem 1"}, 1},
        {"stack 1 never stacks", 1, {0, 0, 0, 0}, 3, {"gem 1", "gem 1", "gem 1", "_"}, 3},
        {"stack 0 counts as 1", 0, {0, 0, 0}, 2, {"gem 1", "gem 1", "_"}, 2},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.name);
        gem->MaximumStack = c.maximumStack;
        const Ref<Inventory> bag = SpawnInventory("Bag", static_cast<int>(c.gemsBefore.size()));
        for (std::size_t i = 0; i < c.gemsBefore.size(); ++i) {
            if (c.gemsBefore[i] > 0) Put(*bag, static_cast<int>(i), gem, c.gemsBefore[i]);
        }
        events.Clear();
        // The result is true even in the row where part of the amount is dropped, so it does not
        // mean that everything fitted.
        EXPECT_TRUE(bag->AddItem(gem, c.added));
        EXPECT_EQ(Slots(*bag), c.after);
        EXPECT_EQ(events.Count(InventoryEventType::ContentChanged), c.contentChanged);
        // The total equals the change notices, so adding raised no other kind of inventory event.
        EXPECT_EQ(events.inventory.size(), static_cast<std::size_t>(c.contentChanged));
        eng::Object::Destroy(bag->gameObject());
        world.Step();
    }
}

TEST_F(InventoryContent, ANoneItemOrAFullInventoryIsRefused) {
    const Ref<Inventory> bag = SpawnInventory("Bag", 2);
    EXPECT_FALSE(bag->AddItem(nullptr, 1));
    // A null item is refused with a warning that mentions the inventory's name.
    EXPECT_EQ(world.log().Count(eng::LogType::Warning, "Bag"), 1);

    Put(*bag, 0, key, 1);
    Put(*bag, 1, gem, 5);
    events.Clear();
    EXPECT_FALSE(bag->AddItem(gem, 1));  // the gem stack is full and no slot is free
    EXPECT_FALSE(bag->AddItem(potion, 1));
    EXPECT_EQ(Slots(*bag), (Log{"key 1", "gem 5"}));
    EXPECT_TRUE(events.inventory.empty());
}

TEST_F(InventoryContent, SlotsHoldCopiesNamedLikeTheAsset) {
    const Ref<Inventory> bag = SpawnInventory("Bag", 2);
    bag->AddItem(gem, 3);
    const Ref<InventoryItem> stored = bag->Content[0];
    EXPECT_FALSE(stored == gem);
    EXPECT_EQ(stored->name(), gem->name());
    // The stored item is changed to 4 and one unit is then removed, leaving 3 in the same object.
    // The asset keeps its quantity of 1 throughout, which shows that the slot does not share it.
    stored->Quantity = 4;
    bag->RemoveItem(0, 1);
    EXPECT_EQ(gem->Quantity, 1);
    EXPECT_EQ(stored->Quantity, 3);
}

TEST_F(InventoryContent, QueriesCountFilledSlotsOnly) {
    const Ref<Inventory> bag = SpawnInventory("Bag", 5);
    Put(*bag, 0, gem, 2);
    Put(*bag, 2, sword, 1);
    Put(*bag, 3, gem, 4);
    Put(*bag, 4, gem, 1);
    bag->MarkSlotEmpty(4);  // the object stays, its id goes
    // Slot 4 still holds a gem object, but without its id it is skipped here, in the item count of
    // 2 + 4 and in the filled slots.
    EXPECT_EQ(bag->IndexesOf("gem"), (std::vector<int>{0, 3}));
    EXPECT_EQ(bag->IndexesOfClass(ItemClass::Weapon), (std::vector<int>{2}));
    EXPECT_EQ(bag->CountItem("gem"), 6);
    EXPECT_EQ(bag->FilledSlotCount(), 3);
    EXPECT_EQ(bag->FreeSlotCount(), 2);
    // Two empty slots of 5, and the room left in the two gem stacks.
    EXPECT_EQ(bag->RemainingCapacityFor("gem", 5), 10 + 3 + 1);
    // An index just past the end gives false here, while moving or removing with a bad index
    // throws.
    EXPECT_FALSE(bag->MarkSlotEmpty(5));
}

TEST_F(InventoryContent, MovesGoOntoEmptySlotsAndSwapOnlyWhenBothItemsAllowIt) {
    const Ref<Inventory> bag = SpawnInventory("Bag", 3);
    Put(*bag, 0, gem, 2);
    Put(*bag, 1, key, 1);
    events.Clear();

    EXPECT_TRUE(bag->MoveItem(0, 2));
    EXPECT_EQ(Slots(*bag), (Log{"_", "key 1", "gem 2"}));
    EXPECT_EQ(events.Count(InventoryEventType::ContentChanged), 1);

    // Both slots are filled, so this is a swap and not a plain move.
    EXPECT_TRUE(bag->MoveItem(2, 1));
    EXPECT_EQ(Slots(*bag), (Log{"_", "gem 2", "key 1"}));

    // The flag is set on the key alone, and the swap must be refused from either side.
    bag->Content[2]->CanSwapObject = false;
    events.Clear();
    EXPECT_FALSE(bag->MoveItem(1, 2));
    EXPECT_FALSE(bag->MoveItem(2, 1));
    EXPECT_EQ(Slots(*bag), (Log{"_", "gem 2", "key 1"}));
    EXPECT_TRUE(events.inventory.empty());

    EXPECT_FALSE(bag->MoveItem(0, 1));  // nothing to move
    // The single warning comes from the empty source slot, so the two refused swaps logged
    // nothing.
    EXPECT_EQ(world.log().Count(eng::LogType::Warning), 1);
    EXPECT_THROW(bag->MoveItem(1, 3), eng::IndexOutOfRangeError);
    EXPECT_THROW(bag->RemoveItem(-1, 1), eng::IndexOutOfRangeError);
}

TEST_F(InventoryContent, UsingByIdTakesTheLastSlotAndTheLastUnitEmptiesItBeforeTheNotice) {
    potion->MaximumStack = 3;
    const Ref<Inventory> bag = SpawnInventory("Bag", 4);
    Put(*bag, 1, potion, 2);
    Put(*bag, 3, potion, 1);
    // Kept so that the test can show later that the emptied slot still holds this very object.
    const Ref<InventoryItem> last = bag->Content[3];
    events.Clear();

    // Potions lie in slots 1 and 3, and the search by id picks slot 3. Its only unit is used up,
    // so the slot becomes empty while the stack of 2 stays as it was.
    EXPECT_TRUE(bag->UseItem("potion"));
    EXPECT_EQ(Slots(*bag), (Log{"_", "potion 2", "_", "_"}));
    EXPECT_TRUE(bag->Content[3] == last);  // kept in place, without an id
    EXPECT_TRUE(last->ItemID.empty());
    EXPECT_EQ(events.log, (Log{"inventory 14 Bag", "inventory 5 Bag"}));
    EXPECT_EQ(events.inventory[1].Index, 3);
    EXPECT_TRUE(events.inventory[1].EventItem == last);

    EXPECT_FALSE(bag->UseItem("key"));
    Put(*bag, 0, gem, 1);  // not usable
    events.Clear();
    EXPECT_FALSE(bag->UseItem("gem"));  // found, but refused
    // The overload taking an item and its index refuses an item that is not usable as well,
    // without raising an event.
    EXPECT_FALSE(bag->UseItem(bag->Content[0], 0));
    EXPECT_TRUE(events.inventory.empty());
    EXPECT_EQ(Slots(*bag), (Log{"gem 1", "potion 2", "_", "_"}));

    // Unlike the refusals above, using an empty slot raises an event as well as returning false.
    EXPECT_FALSE(bag->UseItem(bag->Content[2], 2));  // an empty slot is an error
    EXPECT_EQ(events.log, (Log{"inventory 12 Bag"}));
}

TEST_F(InventoryContent, RequestsReachOnlyTheInventoryOfTheirName) {
    const Ref<Inventory> bag = SpawnInventory("Bag", 2);
    const Ref<Inventory> chest = SpawnInventory("Chest", 2);
    Put(*chest, 0, potion, 1);
    // Both inventories hear the event, and the target name decides which one acts: the bag gains
    // three gems and the chest is unchanged.
    foundation::EventManager::TriggerEvent(
        SWInventoryEvent(InventoryEventType::Pick, nullptr, "Bag", gem, 3, 0));
    EXPECT_EQ(Slots(*bag), (Log{"gem 3", "_"}));
    EXPECT_EQ(Slots(*chest), (Log{"potion 1", "_"}));

    foundation::EventManager::TriggerEvent(
        SWInventoryEvent(InventoryEventType::Destroy, nullptr, "Chest", chest->Content[0], 0, 0));
    EXPECT_EQ(Slots(*bag), (Log{"gem 3", "_"}));
    EXPECT_EQ(Slots(*chest), (Log{"_", "_"}));

    events.Clear();
    // Slot 1 of the bag is already empty, so destroying it raises a second event that carries the
    // index 1.
    foundation::EventManager::TriggerEvent(
        SWInventoryEvent(InventoryEventType::Destroy, nullptr, "Bag", nullptr, 0, 1));
    EXPECT_EQ(events.log, (Log{"inventory 11 Bag", "inventory 12 Bag"}));
    EXPECT_EQ(events.inventory[1].Index, 1);

    // A disabled inventory does not listen.
    bag->SetEnabled(false);
    foundation::EventManager::TriggerEvent(
        SWInventoryEvent(InventoryEventType::Pick, nullptr, "Bag", gem, 1, 0));
    EXPECT_EQ(Slots(*bag), (Log{"gem 3", "_"}));
}

TEST_F(InventoryContent, ResizeKeepsTheFirstSlots) {
    const Ref<Inventory> bag = SpawnInventory("Bag", 3);
    Put(*bag, 0, gem, 1);
    Put(*bag, 2, key, 1);
    // Slot 2, with the key in it, is cut off. Growing to four slots afterwards adds empty ones and
    // does not bring the key back.
    bag->Resize(2);
    EXPECT_EQ(Slots(*bag), (Log{"gem 1", "_"}));
    bag->Resize(4);
    EXPECT_EQ(Slots(*bag), (Log{"gem 1", "_", "_", "_"}));
    // Clearing empties the slots but keeps their number.
    bag->ClearAll();
    EXPECT_EQ(Slots(*bag), (Log{"_", "_", "_", "_"}));
}

}  // namespace
}  // namespace combat::test
