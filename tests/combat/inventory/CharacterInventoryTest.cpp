#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/inventory/CharacterInventory.h"
#include "combat/inventory/Inventory.h"
#include "combat/inventory/InventoryEvent.h"
#include "combat/inventory/InventoryItem.h"
#include "combat/inventory/items/StockholdWeapon.h"
#include "combat/weapons/CharacterHandleWeapon.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScriptableObject.h"
#include "engine/scene/PrefabRegistry.h"
#include "foundation/EventManager.h"
#include "foundation/IEventListener.h"
#include "tests/combat/weapons/WeaponFixture.h"

namespace combat::test {
namespace {

using eng::GameObject;
using eng::Ref;
using Log = std::vector<std::string>;

constexpr const char* kWeaponInventory = "WeaponInventory";

// The equip requests raised, as "index id".
class EquipRequests : public foundation::IEventListener<SWInventoryEvent> {
public:
    EquipRequests() { foundation::EventManager::AddListener<SWInventoryEvent>(*this); }
    ~EquipRequests() override { foundation::EventManager::RemoveListener<SWInventoryEvent>(*this); }
    EquipRequests(const EquipRequests&) = delete;
    EquipRequests& operator=(const EquipRequests&) = delete;
    void OnEvent(SWInventoryEvent record) override {
        if (record.InventoryEventType != InventoryEventType::EquipRequest) return;
        EXPECT_TRUE(record.Slot == nullptr);
        EXPECT_EQ(record.TargetInventoryName, kMainInventoryName);
        EXPECT_EQ(record.Quantity, 0);
        requests.push_back(std::to_string(record.Index) + " " + record.EventItem->ItemID);
    }
    Log requests;
};

class CharacterInventories : public WeaponFixture {
protected:
    CharacterInventories() {
        main = SpawnInventory(kMainInventoryName, 3, InventoryType::Main);
        weapons = SpawnInventory(kWeaponInventory, 1, InventoryType::Equipment);
        hotbar = SpawnInventory("Hotbar", 2, InventoryType::Main);
        for (const char* id : {"Axe", "bow", "sword"}) items.push_back(WeaponItem(id));
        player = SpawnPlayer([](GameObject& go) {
            go.AddComponent<CharacterHandleWeapon>();
            const auto link = go.AddComponent<CharacterInventory>();
            link->MainInventoryName = kMainInventoryName;
            link->WeaponInventoryName = kWeaponInventory;
            link->HotbarInventoryName = "Hotbar";
        });
        handle = player->GetComponent<CharacterHandleWeapon>();
    }

    Ref<Inventory> SpawnInventory(const std::string& name, int size, InventoryType type) {
        return world
            .Spawn(name,
                   [&](GameObject& go) {
                       const auto inventory = go.AddComponent<Inventory>();
                       inventory->Content.resize(static_cast<std::size_t>(size));
                       inventory->InventoryType = type;
                       inventory->Persistent = false;
                   })
            ->GetComponent<Inventory>();
    }

    // A weapon item whose weapon is a copy of the test weapon named after it.
    Ref<StockholdWeapon> WeaponItem(const std::string& id) {
        eng::PrefabRegistry::Add(id + " weapon", [](GameObject& go) { go.AddComponent<RecordingWeapon>(); });
        const Ref<StockholdWeapon> item = eng::ScriptableObject::CreateInstance<StockholdWeapon>();
        item->ItemID = id;
        item->Equippable = true;
        item->ItemClass = ItemClass::Weapon;
        item->TargetEquipmentInventoryName = kWeaponInventory;
        item->WeaponToEquip = eng::PrefabRegistry::Get(id + " weapon")->GetComponent<Weapon>();
        return item;
    }
    Ref<StockholdWeapon> Item(const std::string& id) const {
        for (const Ref<StockholdWeapon>& item : items) {
            if (item->ItemID == id) return item;
        }
        return nullptr;
    }
    static void Put(Inventory& inventory, int index, const Ref<InventoryItem>& item) {
        inventory.Content[static_cast<std::size_t>(index)] = item == nullptr ? nullptr : item->Copy();
    }
    void Switch() {
        input->switchWeapon = ButtonStates::ButtonDown;
        world.Step();
    }
    std::string Held() const {
        return handle->CurrentWeapon == nullptr ? "none" : handle->CurrentWeapon->WeaponID();
    }

    EquipRequests equips;
    Ref<Inventory> main;
    Ref<Inventory> weapons;
    Ref<Inventory> hotbar;
    std::vector<Ref<StockholdWeapon>> items;
};

TEST_F(CharacterInventories, TheCharacterOwnsTheInventoriesItNames) {
    for (const Ref<Inventory>& inventory : {main, weapons, hotbar}) {
        EXPECT_TRUE(inventory->Owner() == player->gameObject()) << inventory->name();
        EXPECT_TRUE(inventory->TargetTransform == player->transform()) << inventory->name();
    }
    const Ref<CharacterInventory> link = player->GetComponent<CharacterInventory>();
    EXPECT_TRUE(link->MainInventory() == main);
    EXPECT_TRUE(link->HotbarInventory() == hotbar);
}

TEST_F(CharacterInventories, TheSwitchCyclesTheWeaponsInSortedIdOrder) {
    Put(*main, 0, Item("sword"));
    Put(*main, 1, Item("Axe"));
    Put(*weapons, 0, Item("bow"));
    Switch();  // bow -> sword
    EXPECT_EQ(equips.requests, (Log{"0 sword"}));
    EXPECT_EQ(weapons->Content[0]->ItemID, "sword");
    EXPECT_EQ(Held(), "sword");

    Switch();  // sword is last: back to Axe
    EXPECT_EQ(equips.requests, (Log{"0 sword", "1 Axe"}));
    EXPECT_EQ(Held(), "Axe");

    // With nothing equipped the first id is chosen.
    weapons->ClearAll();
    equips.requests.clear();
    Switch();
    EXPECT_EQ(equips.requests, (Log{"0 bow"}));

    // Only the equipped weapon: nothing to ask for.
    main->ClearAll();
    equips.requests.clear();
    Switch();
    EXPECT_TRUE(equips.requests.empty());
    EXPECT_EQ(weapons->Content[0]->ItemID, "bow");
}

TEST_F(CharacterInventories, ALoadedWeaponInventoryGivesTheCharacterItsWeapon) {
    Put(*weapons, 0, Item("bow"));
    foundation::EventManager::TriggerEvent(
        SWInventoryEvent(InventoryEventType::InventoryLoaded, nullptr, kMainInventoryName, nullptr, 0, 0));
    EXPECT_EQ(Held(), "none");
    foundation::EventManager::TriggerEvent(
        SWInventoryEvent(InventoryEventType::InventoryLoaded, nullptr, kWeaponInventory, nullptr, 0, 0));
    EXPECT_EQ(Held(), "bow");
}

TEST_F(CharacterInventories, UnknownNamesLeaveTheSwitchIdle) {
    const Ref<character::Character> other = SpawnPlayer([](GameObject& go) {
        go.AddComponent<CharacterHandleWeapon>();
        const auto link = go.AddComponent<CharacterInventory>();
        link->MainInventoryName = kMainInventoryName;
        link->WeaponInventoryName = "Nowhere";
    });
    const Ref<CharacterInventory> link = other->GetComponent<CharacterInventory>();
    EXPECT_TRUE(link->WeaponInventory() == nullptr);
    player->GetComponent<CharacterInventory>()->SetEnabled(false);
    Put(*main, 0, Item("sword"));
    Switch();
    EXPECT_TRUE(equips.requests.empty());
}

}  // namespace
}  // namespace combat::test
