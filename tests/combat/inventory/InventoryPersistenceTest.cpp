/*
 * Checks how an Inventory writes its content to a save file and what it accepts when reading one
 * back. Tests trigger this through the Save and Load game events or by calling the inventory
 * directly, then compare slots as short strings such as "gem 5", with "_" for an empty slot. Bad
 * files are planted through SaveLoadManager under the name the inventory itself uses, so its next
 * load meets them. A missing or refused file leaves the content as it was, yet the load is still
 * reported as an event.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "combat/inventory/Inventory.h"
#include "combat/inventory/InventoryEvent.h"
#include "combat/inventory/SerializedInventory.h"
#include "engine/core/Debug.h"
#include "engine/persist/nrbf/ClassInfo.h"
#include "engine/persist/nrbf/RecordDump.h"
#include "flow/SaveFolderNames.h"
#include "foundation/EventManager.h"
#include "foundation/EventRecords.h"
#include "foundation/GameEventNames.h"
#include "foundation/SaveLoadManager.h"
#include "tests/combat/inventory/InventoryFixture.h"

namespace combat::test {

// Another record, saved where an inventory's file goes.
struct ForeignRecord {
    std::int32_t Value = 7;
};
// The name given here is what the warning about a refused foreign file is later searched for.
ENG_NRBF_RECORD(ForeignRecord, "ForeignRecord", NRBF_MEMBER("Value", &ForeignRecord::Value));

namespace {

using eng::Ref;
using foundation::SaveLoadManager;
namespace fs = std::filesystem;

class InventoryPersistence : public InventoryFixture {
protected:
    static void Raise(const char* gameEvent) {
        foundation::EventManager::TriggerEvent(foundation::SWGameEvent(gameEvent));
    }
    // Builds the path from the same folder, suffix and name rules as the saves below, so a test
    // can check, truncate or miss the very file an inventory of that name uses.
    static fs::path SaveFile(const std::string& inventoryName) {
        return fs::path(SaveLoadManager::DetermineSavePath(flow::SaveFolderNames::Inventory)) /
               SaveLoadManager::DetermineSaveFileName(inventoryName + Inventory::kSaveFileSuffix);
    }
    // The name is fixed to "Bag", so a planted record reaches only an inventory spawned under that
    // name.
    static void SaveRecord(const SerializedInventory& record) {
        SaveLoadManager::Save(record, std::string("Bag") + Inventory::kSaveFileSuffix,
                              flow::SaveFolderNames::Inventory);
    }
    // A 2-slot bag holding one gem, to show a refused load keeps it.
    Ref<Inventory> KeptBag() {
        const Ref<Inventory> bag = SpawnInventory("Bag", 2);
        Put(*bag, 0, gem, 1);
        // Filling the slot may log events of its own; clearing them here leaves the log to
        // whatever the test does next.
        events.Clear();
        return bag;
    }
};

TEST_F(InventoryPersistence, ASavedInventoryComesBackWithItsSizeIdsAndQuantities) {
    const Ref<Inventory> saved = SpawnInventory("Bag", 4, InventoryType::Equipment);
    Put(*saved, 0, gem, 5);
    Put(*saved, 2, key, 1);
    saved->DrawContentInInspector = true;
    Raise(foundation::GameEventNames::Save);
    EXPECT_TRUE(fs::exists(SaveFile("Bag")));
    // The first bag is destroyed and a frame stepped before another of the same name appears, so
    // the Load event is answered by the new one.
    eng::Object::Destroy(saved->gameObject());
    world.Step();

    // Spawned with two slots rather than four, so the four slots seen after the load must come
    // from the file.
    const Ref<Inventory> loaded = SpawnInventory("Bag", 2);
    events.Clear();
    Raise(foundation::GameEventNames::Load);
    EXPECT_EQ(Slots(*loaded), (Log{"gem 5", "_", "key 1", "_"}));
    EXPECT_EQ(loaded->InventoryType, InventoryType::Equipment);
    EXPECT_TRUE(loaded->DrawContentInInspector);
    EXPECT_FALSE(loaded->Content[0] == gem);  // a copy of the registered asset
    EXPECT_EQ(loaded->Content[0]->name(), gem->name());
    EXPECT_EQ(events.log, (Log{"inventory 18 Bag"}));

    loaded->DeleteSave();
    EXPECT_FALSE(fs::exists(SaveFile("Bag")));
    world.log().Expect(eng::LogType::Log, "save file deleted");
}

TEST_F(InventoryPersistence, TheRecordKeepsTheSharedFileShape) {
    const Ref<Inventory> bag = SpawnInventory("Bag", 2);
    Put(*bag, 1, gem, 3);
    SerializedInventory record;
    bag->WriteRecord(record);
    // The dump pins names, types and order of the fields. An empty slot is stored as a null id
    // with quantity 0, so both arrays keep one entry per slot and index 1 holds the three gems.
    // Renaming or moving a field fails here, because it would change the saved shape.
    EXPECT_EQ(eng::nrbf::Dump(record),
              "record SerializedInventory\n"
              "RecordVersion = int32 0\n"
              "RecordName = string \"Inventory\"\n"
              "InventoryType = int32 0\n"
              "DrawContentInInspector = bool false\n"
              "ContentType = array 2\n"
              "ContentType[0] = null\n"
              "ContentType[1] = string \"gem\"\n"
              "ContentQuantity = array 2\n"
              "ContentQuantity[0] = int32 0\n"
              "ContentQuantity[1] = int32 3\n");
}

TEST_F(InventoryPersistence, MissingDamagedOrForeignSavesLeaveTheContentAndStillReportTheLoad) {
    const Ref<Inventory> bag = KeptBag();
    // A missing file is an ordinary case: the load is reported and no warning is logged.
    bag->Load();  // nothing saved yet
    EXPECT_EQ(Slots(*bag), (Log{"gem 1", "_"}));
    EXPECT_EQ(events.log, (Log{"inventory 18 Bag"}));
    EXPECT_EQ(world.log().Count(eng::LogType::Warning), 0);

    SaveLoadManager::Save(ForeignRecord{}, std::string("Bag") + Inventory::kSaveFileSuffix,
                          flow::SaveFolderNames::Inventory);
    events.Clear();
    bag->Load();
    EXPECT_EQ(Slots(*bag), (Log{"gem 1", "_"}));
    EXPECT_EQ(events.log, (Log{"inventory 18 Bag"}));
    EXPECT_EQ(world.log().Count(eng::LogType::Warning), 1);
    EXPECT_EQ(world.log().Count(eng::LogType::Warning, "ForeignRecord"), 1);

    // Two keys differ from the kept gem, so any part of this record that got through would show in
    // the slots.
    SerializedInventory whole;
    whole.ContentType = eng::nrbf::StringArray::value_type{"key", "key"};
    whole.ContentQuantity = eng::nrbf::Array<std::int32_t>::value_type{1, 1};
    SaveRecord(whole);
    // Cutting the file to 20 bytes leaves it existing but incomplete, which is a different case
    // from a missing file.
    fs::resize_file(SaveFile("Bag"), 20);
    events.Clear();
    bag->Load();
    EXPECT_EQ(Slots(*bag), (Log{"gem 1", "_"}));
    EXPECT_EQ(events.log, (Log{"inventory 18 Bag"}));
    EXPECT_EQ(world.log().Count(eng::LogType::Warning), 2);

    // Arrays that do not describe every slot are refused too.
    for (const std::size_t quantities : {std::size_t{0}, std::size_t{1}}) {
        SerializedInventory uneven = whole;
        if (quantities == 0) {
            // Drops the quantity array altogether, while the other pass keeps one quantity for two
            // ids.
            uneven.ContentQuantity.reset();
        } else {
            uneven.ContentQuantity->resize(quantities);
        }
        SaveRecord(uneven);
        bag->Load();
        EXPECT_EQ(Slots(*bag), (Log{"gem 1", "_"}));
    }
    // Two warnings from the foreign and the cut file, plus one for each of the two uneven records,
    // make 4.
    EXPECT_EQ(world.log().Count(eng::LogType::Warning), 4);
}

TEST_F(InventoryPersistence, SavedIdsOnlyNameRegisteredItems) {
    // If ids were looked up without the item prefix, slot 1 would come back as "key 3" instead of
    // "gem 3".
    eng::Resources::Register("gem", [this] { return Ref<eng::Object>(key); });  // outside the item prefix
    SerializedInventory record;
    // Of the five entries just "gem" names a registered item. The last one is an empty slot, not a
    // bad id, which is why three warnings are expected and not four.
    record.ContentType =
        eng::nrbf::StringArray::value_type{"../gem", "gem", "ghost", "Items/gem", std::nullopt};
    record.ContentQuantity = eng::nrbf::Array<std::int32_t>::value_type{2, 3, 4, 5, 0};
    SaveRecord(record);
    const Ref<Inventory> bag = KeptBag();
    bag->Load();
    // The bag had two slots with a gem in the first. The load resizes it to five and leaves slots
    // with refused ids empty, so unlike a refused file, a bad id costs its own slot and no other.
    EXPECT_EQ(Slots(*bag), (Log{"_", "gem 3", "_", "_", "_"}));
    EXPECT_EQ(world.log().Count(eng::LogType::Warning), 3);
    for (const char* id : {"'../gem'", "'ghost'", "'Items/gem'"}) {
        EXPECT_EQ(world.log().Count(eng::LogType::Warning, id), 1) << id;
    }
}

TEST_F(InventoryPersistence, ANonPersistentInventoryIgnoresTheGameEvents) {
    const Ref<Inventory> bag = KeptBag();
    bag->Persistent = false;
    Raise(foundation::GameEventNames::Save);
    EXPECT_FALSE(fs::exists(SaveFile("Bag")));
    // Persistence is switched on just long enough to write a file, so the later Load event has
    // something it could read.
    bag->Persistent = true;
    Raise(foundation::GameEventNames::Save);
    ASSERT_TRUE(fs::exists(SaveFile("Bag")));
    // With the bag emptied, a load that ran despite the flag would bring the gem back.
    bag->ClearAll();
    bag->Persistent = false;
    events.Clear();
    Raise(foundation::GameEventNames::Load);
    EXPECT_TRUE(events.inventory.empty());
    EXPECT_EQ(Slots(*bag), (Log{"_", "_"}));
}

TEST_F(InventoryPersistence, AnObjectNameThatIsNoFileNameSavesNothing) {
    const Ref<Inventory> bag = SpawnInventory("../Bag", 1);
    Put(*bag, 0, gem, 1);
    bag->Save();
    world.log().Expect(eng::LogType::Error, "../Bag");
    // The folder is checked rather than a file: the name is refused before even the save folder is
    // made.
    EXPECT_FALSE(fs::exists(fs::path(SaveLoadManager::DetermineSavePath(flow::SaveFolderNames::Inventory))));
}

}  // namespace
}  // namespace combat::test
