/*
 * Sets up a small world for inventory tests and records what happens in it. The fixture registers
 * item assets with the resource system and loads them back, then offers helpers that spawn
 * inventories, fill slots with copies and turn slots into text. The recorder subscribes through
 * the static EventManager, so it hears events of its three types whichever inventory raised them,
 * and keeps them in order of arrival. A test acts on an inventory and then compares the log, the
 * typed records or the slot text, calling Clear first when set-up events would get in the way.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "character/PointsEvent.h"
#include "combat/inventory/Inventory.h"
#include "combat/inventory/InventoryEvent.h"
#include "combat/inventory/InventoryItem.h"
#include "combat/inventory/items/StockholdHealth.h"
#include "combat/inventory/items/StockholdKey.h"
#include "combat/inventory/items/StockholdWeapon.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScriptableObject.h"
#include "engine/resources/Resources.h"
#include "engine/testing/TestWorld.h"
#include "foundation/EventManager.h"
#include "foundation/IEventListener.h"
#include "foundation/TimeEvents.h"

namespace combat::test {

using Log = std::vector<std::string>;

/// Writes down every inventory, points and time-scale event, in one list.
class InventoryRecorder : public foundation::IEventListener<SWInventoryEvent>,
                          public foundation::IEventListener<character::PointsEvent>,
                          public foundation::IEventListener<foundation::SWTimeScaleEvent> {
public:
    InventoryRecorder() {
        foundation::EventManager::AddListener<SWInventoryEvent>(*this);
        foundation::EventManager::AddListener<character::PointsEvent>(*this);
        foundation::EventManager::AddListener<foundation::SWTimeScaleEvent>(*this);
    }
    ~InventoryRecorder() override {
        foundation::EventManager::RemoveListener<SWInventoryEvent>(*this);
        foundation::EventManager::RemoveListener<character::PointsEvent>(*this);
        foundation::EventManager::RemoveListener<foundation::SWTimeScaleEvent>(*this);
    }
    // A copy would not pass through the subscribing constructor, yet its destructor would still
    // remove listeners, so copying is ruled out.
    InventoryRecorder(const InventoryRecorder&) = delete;
    InventoryRecorder& operator=(const InventoryRecorder&) = delete;

    void OnEvent(SWInventoryEvent record) override {
        inventory.push_back(record);
        // The entry holds the enumerator's number and the inventory's name: an enumerator with
        // value 3 raised for "MainInventory" reads "inventory 3 MainInventory". Reordering the
        // enum therefore changes these strings.
        log.push_back("inventory " + std::to_string(static_cast<int>(record.InventoryEventType)) + " " +
                      record.TargetInventoryName);
    }
    void OnEvent(character::PointsEvent record) override {
        // Points events are kept as text alone, while the other two kinds also get a typed record.
        log.push_back("points " + std::to_string(static_cast<int>(record.PointsMethod)) + " " +
                      std::to_string(record.Points));
    }
    void OnEvent(foundation::SWTimeScaleEvent record) override {
        timeScale.push_back(record);
        // The text carries no values. It marks the event's place among the others, and the values
        // are read from the typed list.
        log.push_back("time scale");
    }

    /// How many inventory events of that type were raised.
    int Count(InventoryEventType type) const {
        int count = 0;
        for (const SWInventoryEvent& record : inventory) count += record.InventoryEventType == type ? 1 : 0;
        return count;
    }
    // Empties the three lists together, so the log and the typed records keep covering the same
    // span. The subscriptions stay in place.
    void Clear() {
        inventory.clear();
        timeScale.clear();
        log.clear();
    }

    // Grows with each event, so a reference to an element may dangle as soon as another inventory
    // event arrives.
    std::vector<SWInventoryEvent> inventory;
    std::vector<foundation::SWTimeScaleEvent> timeScale;
    Log log;
};

/// An item kind writing its hook calls into a log its copies share.
class HookedItem : public InventoryItem {
    ENG_ASSET(HookedItem, InventoryItem)
public:
    // Copying this pointer shares the log instead of duplicating it, so a test can read through
    // the original item what a stored copy wrote.
    std::shared_ptr<Log> hooks = std::make_shared<Log>();
    ENG_FIELDS(hooks)

    void Use() override { hooks->push_back("use " + ItemID); }
    void Equip() override { hooks->push_back("equip " + ItemID); }
    void UnEquip() override { hooks->push_back("unequip " + ItemID); }
    void Swap() override { hooks->push_back("swap " + ItemID); }
};

/// A scene with registered item assets: "gem" (stack 5), "potion" (stack 1, usable), "key" and
/// "sword" (a weapon item), found under the item resources prefix.
class InventoryFixture : public ::testing::Test {
protected:
    InventoryFixture() {
        world.LockPhysicsToFrames(true);
        gem = RegisterItem<InventoryItem>("gem", [](InventoryItem& item) { item.MaximumStack = 5; });
        potion = RegisterItem<StockholdHealth>("potion", [](StockholdHealth& item) {
            item.Usable = true;
            item.HealthBonus = 4;
        });
        key = RegisterItem<StockholdKey>("key", [](StockholdKey& item) { item.Usable = true; });
        sword = RegisterItem<StockholdWeapon>("sword", [](StockholdWeapon& item) {
            item.Equippable = true;
            item.ItemClass = ItemClass::Weapon;
            item.TargetEquipmentInventoryName = "WeaponInventory";
        });
    }

    /// Registers an asset of kind T under the item prefix, named after its id, and loads it.
    template <class T, class Configure>
    eng::Ref<T> RegisterItem(const std::string& id, Configure configure) {
        // The factory captures the id and the callback by value, because it is handed to the
        // resource system and must not refer to locals of this call. For "gem" the path is the
        // prefix followed by "gem", and the asset's name is "Asset gem".
        eng::Resources::Register(std::string(Inventory::kItemResourcesPrefix) + id, [id, configure] {
            const eng::Ref<T> item = eng::ScriptableObject::CreateInstance<T>();
            item->SetName("Asset " + id);
            item->ItemID = id;
            configure(*item);
            return eng::Ref<eng::Object>(item);
        });
        // The path must be built exactly as it was for registering, or the load would ask for a
        // different asset.
        return eng::RefCast<T>(eng::Resources::Load(std::string(Inventory::kItemResourcesPrefix) + id));
    }

    /// An enabled inventory of `size` empty slots on a new object of that name.
    eng::Ref<Inventory> SpawnInventory(const std::string& name, int size,
                                       InventoryType type = InventoryType::Main) {
        // The callback captures by reference, so it relies on running before this function
        // returns. The size must not be negative: the cast would turn -1 into a huge count and the
        // resize would throw.
        return world
            .Spawn(name,
                   [&](eng::GameObject& go) {
                       const auto inventory = go.AddComponent<Inventory>();
                       inventory->Content.resize(static_cast<std::size_t>(size));
                       inventory->InventoryType = type;
                   })
            ->GetComponent<Inventory>();
    }

    /// Stores a copy of `item` worth `quantity` in the slot, as a load would.
    static void Put(Inventory& inventory, int index, const eng::Ref<InventoryItem>& item, int quantity) {
        // Copying first keeps the quantity off the registered asset, which other slots may be
        // filled from. The slot is overwritten directly: the index is not checked, and the
        // quantity is not held to the item's stack limit.
        eng::Ref<InventoryItem> copy = item->Copy();
        copy->Quantity = quantity;
        inventory.Content[static_cast<std::size_t>(index)] = copy;
    }

    /// The slots as "id quantity", "_" for an empty one.
    static Log Slots(const Inventory& inventory) {
        // Three slots with 3 gems in the first give {"gem 3", "_", "_"}. The item id is used, not
        // the display name.
        Log slots;
        for (const eng::Ref<InventoryItem>& item : inventory.Content) {
            slots.push_back(
                InventoryItem::IsNull(item) ? "_" : item->ItemID + " " + std::to_string(item->Quantity));
        }
        return slots;
    }

    // Members are destroyed in reverse order, so the item references and the recorder go before
    // the world does.
    eng::test::TestWorld world;
    InventoryRecorder events;
    eng::Ref<InventoryItem> gem;
    eng::Ref<StockholdHealth> potion;
    eng::Ref<StockholdKey> key;
    eng::Ref<StockholdWeapon> sword;
};

}  // namespace combat::test
