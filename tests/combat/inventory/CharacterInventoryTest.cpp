/*
 * Builds a player linked by name to a main, a weapon and a hotbar inventory, then presses the
 * switch button and observes the outcome through two recorders. One recorder listens for equip
 * requests on the event manager, and the other stands in as the backend for ability sounds. A
 * switch goes from the button to an equip request naming a slot of the main inventory, and from
 * there to the weapon slot and the weapon in hand. Tests fill slots directly, without events, so
 * the character learns of the contents when it switches or when a loaded event arrives.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "character/abilities/AbilitySounds.h"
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
    // The event manager holds a reference to this object, so it must be removed again on
    // destruction.
    EquipRequests() { foundation::EventManager::AddListener<SWInventoryEvent>(*this); }
    ~EquipRequests() override { foundation::EventManager::RemoveListener<SWInventoryEvent>(*this); }
    // A copy would not be registered itself, yet its destructor would still try to remove a
    // listener.
    EquipRequests(const EquipRequests&) = delete;
    EquipRequests& operator=(const EquipRequests&) = delete;
    void OnEvent(SWInventoryEvent record) override {
        // Other inventory events pass through here too, because a completed switch changes
        // contents. The expectations below therefore apply to equip requests alone, in whichever
        // test raises them.
        if (record.InventoryEventType != InventoryEventType::EquipRequest) return;
        EXPECT_TRUE(record.Slot == nullptr);
        EXPECT_EQ(record.TargetInventoryName, kMainInventoryName);
        EXPECT_EQ(record.Quantity, 0);
        // The id is copied into text at once, so the log keeps it even if the item is emptied or
        // changed later.
        requests.push_back(std::to_string(record.Index) + " " + record.EventItem->ItemID);
    }
    Log requests;
};

// The ability sounds played, as "group" at a transform.
class AbilitySoundLog : public character::AbilitySounds::Backend {
public:
    std::optional<audio::PlaySoundOutcome> PlaySoundAtTransform(std::string_view groupName,
                                                                Ref<eng::Transform> at) override {
        // The name arrives as a view that may not outlive the call, so the log stores its own
        // string.
        played.push_back(std::string(groupName));
        where.push_back(at);
        // An empty optional reports that no sound was started.
        return std::nullopt;
    }
    void StopSoundGroupOfTransform(Ref<eng::Transform> /*of*/, std::string_view /*groupName*/) override {}
    Log played;
    std::vector<Ref<eng::Transform>> where;
};

class CharacterInventories : public WeaponFixture {
protected:
    // Installs the sound recorder first and spawns the inventories before the player, so the names
    // given to the link already have inventories behind them. The weapon inventory has a single
    // slot, so equipping another weapon has to displace the one in it.
    CharacterInventories() {
        character::AbilitySounds::SetBackend(abilitySounds);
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
            link->AbilityStartSfx = "WeaponSwitch";
        });
        handle = player->GetComponent<CharacterHandleWeapon>();
    }
    // The backend is set through a static call and would otherwise outlast the test.
    ~CharacterInventories() override { character::AbilitySounds::SetBackend(nullptr); }

    Ref<Inventory> SpawnInventory(const std::string& name, int size, InventoryType type) {
        return world
            .Spawn(name,
                   [&](GameObject& go) {
                       const auto inventory = go.AddComponent<Inventory>();
                       // The size of Content is the number of slots, and resizing fills it with
                       // empty references.
                       inventory->Content.resize(static_cast<std::size_t>(size));
                       inventory->InventoryType = type;
                       inventory->Persistent = false;
                   })
            ->GetComponent<Inventory>();
    }

    // A weapon item whose weapon is a copy of the test weapon named after it.
    Ref<StockholdWeapon> WeaponItem(const std::string& id) {
        // Registered first, because the lookup further down asks for the same name, such as "bow
        // weapon" for the id "bow".
        eng::PrefabRegistry::Add(id + " weapon", [](GameObject& go) { go.AddComponent<RecordingWeapon>(); });
        const Ref<StockholdWeapon> item = eng::ScriptableObject::CreateInstance<StockholdWeapon>();
        item->ItemID = id;
        item->Equippable = true;
        item->ItemClass = ItemClass::Weapon;
        item->TargetEquipmentInventoryName = kWeaponInventory;
        item->WeaponToEquip = eng::PrefabRegistry::Get(id + " weapon")->GetComponent<Weapon>();
        return item;
    }
    // Finds the shared item by exact id, or returns null when there is none.
    Ref<StockholdWeapon> Item(const std::string& id) const {
        for (const Ref<StockholdWeapon>& item : items) {
            if (item->ItemID == id) return item;
        }
        return nullptr;
    }
    // Stores a copy, so changes to the slot do not reach the shared item, and a null item empties
    // the slot. Writing to Content directly raises no event.
    static void Put(Inventory& inventory, int index, const Ref<InventoryItem>& item) {
        inventory.Content[static_cast<std::size_t>(index)] = item == nullptr ? nullptr : item->Copy();
    }
    // The press is set before the step, so the abilities see it when that step runs.
    void Switch() {
        input->switchWeapon = ButtonStates::ButtonDown;
        world.Step();
    }
    std::string Held() const {
        return handle->CurrentWeapon == nullptr ? "none" : handle->CurrentWeapon->WeaponID();
    }

    std::shared_ptr<AbilitySoundLog> abilitySounds = std::make_shared<AbilitySoundLog>();
    // Constructed before the fixture's constructor body, so it is already listening when the
    // inventories and the player are spawned.
    EquipRequests equips;
    Ref<Inventory> main;
    Ref<Inventory> weapons;
    Ref<Inventory> hotbar;
    std::vector<Ref<StockholdWeapon>> items;
};

// Ownership is checked straight after the fixture is built, with no step in the test, so linking
// must be complete by then.
TEST_F(CharacterInventories, TheCharacterOwnsTheInventoriesItNames) {
    for (const Ref<Inventory>& inventory : {main, weapons, hotbar}) {
        EXPECT_TRUE(inventory->Owner() == player->gameObject()) << inventory->name();
        EXPECT_TRUE(inventory->TargetTransform == player->transform()) << inventory->name();
    }
    const Ref<CharacterInventory> link = player->GetComponent<CharacterInventory>();
    EXPECT_TRUE(link->MainInventory() == main);
    EXPECT_TRUE(link->HotbarInventory() == hotbar);
}

// The equipped weapon takes part in the order, so the ids are Axe, bow, sword and the one after
// bow is sword, found at main index 0. Each request names the index in the main inventory, not the
// position in the sorted list.
TEST_F(CharacterInventories, TheSwitchCyclesTheWeaponsInSortedIdOrder) {
    Put(*main, 0, Item("sword"));
    Put(*main, 1, Item("Axe"));
    Put(*weapons, 0, Item("bow"));
    Switch();  // bow -> sword
    EXPECT_EQ(equips.requests, (Log{"0 sword"}));
    EXPECT_EQ(abilitySounds->played, (Log{"WeaponSwitch"}));
    EXPECT_EQ(abilitySounds->where.front(), player->transform());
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
    abilitySounds->played.clear();
    Switch();
    EXPECT_TRUE(equips.requests.empty());
    EXPECT_EQ(weapons->Content[0]->ItemID, "bow");
    // The equipped weapon is re-requested in vain, and the switch still sounds.
    EXPECT_EQ(abilitySounds->played, (Log{"WeaponSwitch"}));
}

TEST_F(CharacterInventories, ALoadedWeaponInventoryGivesTheCharacterItsWeapon) {
    // The slot is filled without an event, so the character does not yet know about the bow.
    Put(*weapons, 0, Item("bow"));
    // A load of another inventory must not equip anything, even though the bow is already in its
    // slot.
    foundation::EventManager::TriggerEvent(
        SWInventoryEvent(InventoryEventType::InventoryLoaded, nullptr, kMainInventoryName, nullptr, 0, 0));
    EXPECT_EQ(Held(), "none");
    foundation::EventManager::TriggerEvent(
        SWInventoryEvent(InventoryEventType::InventoryLoaded, nullptr, kWeaponInventory, nullptr, 0, 0));
    EXPECT_EQ(Held(), "bow");
}

// The second character names a weapon inventory that does not exist, so its link is null and the
// switch must do nothing, not even sound.
TEST_F(CharacterInventories, UnknownNamesLeaveTheSwitchIdle) {
    const Ref<character::Character> other = SpawnPlayer([](GameObject& go) {
        go.AddComponent<CharacterHandleWeapon>();
        const auto link = go.AddComponent<CharacterInventory>();
        link->MainInventoryName = kMainInventoryName;
        link->WeaponInventoryName = "Nowhere";
        link->AbilityStartSfx = "WeaponSwitch";
    });
    const Ref<CharacterInventory> link = other->GetComponent<CharacterInventory>();
    EXPECT_TRUE(link->WeaponInventory() == nullptr);
    // The fixture's own player would answer the same button press, so its link is turned off and
    // whatever is recorded could come only from the other character.
    player->GetComponent<CharacterInventory>()->SetEnabled(false);
    // A weapon is available in the main inventory, so an empty one cannot be the reason for the
    // silence.
    Put(*main, 0, Item("sword"));
    Switch();
    EXPECT_TRUE(equips.requests.empty());
    EXPECT_TRUE(abilitySounds->played.empty());
}

}  // namespace
}  // namespace combat::test
