/*
 * Checks how items move between a main inventory and equipment inventories, and what their equip,
 * use, pick and drop actions set off. Each test places items straight into slots, calls the
 * inventory's method with a slot's item and index, and then compares the slots, the recorded
 * events and the hook log. Items reach the other inventory by its name, so both inventories have
 * to exist before the call. Effects on the character show through an owner object whose weapon
 * handling only records what it is asked to do.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "character/Character.h"
#include "character/Health.h"
#include "character/TalonfieldController.h"
#include "combat/inventory/Inventory.h"
#include "combat/inventory/InventoryEvent.h"
#include "combat/inventory/InventoryItem.h"
#include "combat/inventory/ItemPicker.h"
#include "combat/inventory/items/StockholdPoints.h"
#include "combat/inventory/items/StockholdTimeModifier.h"
#include "combat/inventory/items/StockholdWeapon.h"
#include "combat/weapons/CharacterHandleWeapon.h"
#include "combat/weapons/Weapon.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/scene/PrefabRegistry.h"
#include "tests/combat/inventory/InventoryFixture.h"

namespace combat::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector3;

// Writes down the weapon changes asked of it instead of making them.
class RecordingHandle : public CharacterHandleWeapon {
    ENG_COMPONENT(RecordingHandle, CharacterHandleWeapon)
public:
    Log changes;
    void ChangeWeapon(Ref<Weapon> newWeapon, std::string weaponID, bool combo) override {
        // An entry reads "Blade sword" for a weapon or "none sword" when it is taken away, with "
        // combo" added if that flag is set. The base method is not called, so no weapon is ever
        // created.
        changes.push_back((newWeapon == nullptr ? std::string("none") : newWeapon->name()) + " " + weaponID +
                          (combo ? " combo" : ""));
    }
};

class InventoryEquipment : public InventoryFixture {
protected:
    InventoryEquipment() {
        main = SpawnInventory(kMainInventoryName, 2);
        // The single slot matters: an equipment inventory of size 1 swaps its item out, while a
        // larger one refuses when it is full.
        armour = SpawnInventory("ArmourInventory", 1, InventoryType::Equipment);
        shield = Hooked("shield");
        helmet = Hooked("helmet");
    }

    // An equippable armour item sharing the fixture's hook log.
    Ref<HookedItem> Hooked(const std::string& id) {
        // The target name has to match the armour inventory spawned above, since equipping looks
        // the inventory up by that name.
        const Ref<HookedItem> item = RegisterItem<HookedItem>(id, [](HookedItem& i) {
            i.Equippable = true;
            i.TargetEquipmentInventoryName = "ArmourInventory";
        });
        // Both items write to one log, so the order of hooks across different items can be
        // checked.
        item->hooks = hooks;
        return item;
    }

    // The owner: a character with health 5 of 20 and a recording weapon handling.
    Ref<GameObject> SpawnOwner() {
        const Ref<GameObject> owner = world.Spawn("Player", [](GameObject& go) {
            go.AddComponent<eng::BoxCollider2D>()->SetSize({1.0f, 1.0f});
            eng::AddKinematicBody2D(go);
            go.AddComponent<character::TalonfieldController>()->SetEnabled(false);
            go.AddComponent<character::Character>();
            const auto health = go.AddComponent<character::Health>();
            // Starts well below the maximum, so healing is not hidden by the cap.
            health->InitialHealth = 5;
            health->MaximumHealth = 20;
            go.AddComponent<RecordingHandle>();
        });
        // Gives the components a frame to start before the inventory gets its owner.
        world.Step();
        main->SetOwner(owner);
        return owner;
    }

    // The initialiser runs before the constructor body, so the log already exists when the
    // constructor calls Hooked.
    std::shared_ptr<Log> hooks = std::make_shared<Log>();
    Ref<Inventory> main;
    Ref<Inventory> armour;
    Ref<HookedItem> shield;
    Ref<HookedItem> helmet;
};

TEST_F(InventoryEquipment, EquippingIntoAOneSlotInventorySwapsTheEquippedItemBack) {
    Put(*main, 0, shield, 1);
    Put(*armour, 0, helmet, 1);
    events.Clear();
    // The shield takes the armour slot and the helmet returns to the slot it left free. The hooks
    // run in that order too: the new item's equip first, then the old item's swap.
    main->EquipItem(main->Content[0], 0);
    EXPECT_EQ(Slots(*armour), (Log{"shield 1"}));
    EXPECT_EQ(Slots(*main), (Log{"helmet 1", "_"}));
    EXPECT_EQ(*hooks, (Log{"equip shield", "swap helmet"}));
    ASSERT_EQ(events.Count(InventoryEventType::ItemEquipped), 1);
    EXPECT_EQ(events.inventory.back().InventoryEventType, InventoryEventType::ItemEquipped);
    // The event names the inventory the item came from, not the one it was equipped into.
    EXPECT_EQ(events.inventory.back().TargetInventoryName, kMainInventoryName);
    EXPECT_EQ(events.inventory.back().Quantity, 1);
}

TEST_F(InventoryEquipment, EquippingWithoutRoomRaisesAnErrorAndMovesNothing) {
    Put(*main, 0, shield, 1);
    Put(*armour, 0, helmet, 1);
    // Set on the item lying in the slot, because that is the one the swap asks, whether or not it
    // is the registered helmet.
    armour->Content[0]->CanSwapObject = false;
    events.Clear();
    main->EquipItem(main->Content[0], 0);
    EXPECT_EQ(Slots(*main), (Log{"shield 1", "_"}));
    EXPECT_EQ(Slots(*armour), (Log{"helmet 1"}));
    EXPECT_TRUE(hooks->empty());
    // The whole log is this one entry, so the refusal raises nothing else.
    EXPECT_EQ(events.log, (Log{std::string("inventory 12 ") + kMainInventoryName}));

    // A larger equipment inventory is not swapped with: full, it refuses too.
    armour->Resize(2);
    Put(*armour, 1, helmet, 1);
    armour->Content[0]->CanSwapObject = true;
    main->EquipItem(main->Content[0], 0);
    EXPECT_EQ(Slots(*main), (Log{"shield 1", "_"}));
    // The events are not cleared between the steps, so the count adds up: one error from before
    // and one from this attempt.
    EXPECT_EQ(events.Count(InventoryEventType::Error), 2);

    // Neither an equipment inventory nor an item that may not move equips.
    main->Content[0]->CanMoveObject = false;
    // Leaves a free armour slot, so CanMoveObject is the only thing that can stop the shield.
    armour->Resize(1);
    armour->ClearAll();
    main->EquipItem(main->Content[0], 0);
    EXPECT_EQ(events.Count(InventoryEventType::Error), 3);
    // Equipping from an equipment inventory ends quietly: the error count stays at 3.
    armour->EquipItem(armour->Content[0], 0);
    EXPECT_EQ(events.Count(InventoryEventType::Error), 3);
    EXPECT_EQ(Slots(*main), (Log{"shield 1", "_"}));
}

TEST_F(InventoryEquipment, UnequippingGoesBackToTheTargetInventoryOrIsDroppedWhenItIsFull) {
    Put(*armour, 0, helmet, 1);
    events.Clear();
    armour->UnEquipItem(armour->Content[0], 0);
    EXPECT_EQ(Slots(*main), (Log{"helmet 1", "_"}));
    EXPECT_EQ(Slots(*armour), (Log{"_"}));
    EXPECT_EQ(events.Count(InventoryEventType::ItemUnEquipped), 1);
    EXPECT_EQ(*hooks, (Log{"unequip helmet"}));

    // Into a full main inventory: dropped into the world at the main inventory's drop point.
    eng::PrefabRegistry::Add("Dropped helmet", [](GameObject& go) { go.AddComponent<ItemPicker>(); });
    // Set on the registered item before the next Put, so the helmet placed in the armour slot has
    // the prefab when it is dropped.
    helmet->Prefab = eng::PrefabRegistry::Get("Dropped helmet");
    // The drop point belongs to the main inventory, where the helmet was meant to go, even though
    // UnEquipItem is called on the armour.
    main->TargetTransform =
        world.Spawn("Drop point",
                    [](GameObject& go) {
                        go.transform()->SetPosition({10.0f, 4.0f, 2.0f});
                    })
            ->transform();
    // Together with the helmet already in slot 0, this leaves no room in the main inventory.
    Put(*main, 1, gem, 5);
    Put(*armour, 0, helmet, 1);
    hooks->clear();
    events.Clear();
    armour->UnEquipItem(armour->Content[0], 0);
    EXPECT_EQ(Slots(*main), (Log{"helmet 1", "gem 5"}));
    EXPECT_EQ(Slots(*armour), (Log{"_"}));
    EXPECT_EQ(events.Count(InventoryEventType::Drop), 1);
    // One call logs the hook twice on the way to the drop, so whatever an item undoes there has to
    // bear being repeated.
    EXPECT_EQ(*hooks, (Log{"unequip helmet", "unequip helmet"}));
    const std::vector<Ref<ItemPicker>> pickers = eng::Object::FindObjectsOfType<ItemPicker>();
    ASSERT_EQ(pickers.size(), 1u);
    // Items land within 3 units of the drop point; the small addition allows for float rounding.
    EXPECT_LE(Vector3::Distance(pickers[0]->transform()->position(), {10.0f, 4.0f, 2.0f}), 3.0f + 1e-4f);

    // Only an equipment inventory unequips.
    main->UnEquipItem(main->Content[0], 0);
    EXPECT_EQ(events.Count(InventoryEventType::Error), 1);
    EXPECT_EQ(Slots(*main), (Log{"helmet 1", "gem 5"}));
}

TEST_F(InventoryEquipment, ADroppedStackLandsAboveTheDropPointWorthItsQuantity) {
    eng::PrefabRegistry::Add("Gem pickup", [](GameObject& go) { go.AddComponent<ItemPicker>(); });
    gem->Prefab = eng::PrefabRegistry::Get("Gem pickup");
    main->TargetTransform =
        world.Spawn("Drop point",
                    [](GameObject& go) {
                        go.transform()->SetPosition({1.0f, -2.0f, 3.0f});
                    })
            ->transform();
    main->Resize(1);
    // The landing direction is random, so one drop would prove little. If left and right are
    // equally likely, 20 drops all miss the left side about once in a million runs.
    for (int drop = 0; drop < 20; ++drop) {
        SCOPED_TRACE(drop);
        Put(*main, 0, gem, 5);
        main->DropItem(main->Content[0], 0);
        EXPECT_EQ(Slots(*main), (Log{"_"}));
    }
    const std::vector<Ref<ItemPicker>> pickers = eng::Object::FindObjectsOfType<ItemPicker>();
    ASSERT_EQ(pickers.size(), 20u);
    bool leftOfThePoint = false;
    for (const Ref<ItemPicker>& picker : pickers) {
        const Vector3 at = picker->transform()->position();
        EXPECT_EQ(picker->Quantity, 5);
        EXPECT_LE(Vector3::Distance(at, {1.0f, -2.0f, 3.0f}), 3.0f + 1e-4f);
        // Drops go into the upper half of the circle: never below the point, and at the depth of
        // the point itself.
        EXPECT_GE(at.y, -2.0f);
        EXPECT_EQ(at.z, 3.0f);
        leftOfThePoint = leftOfThePoint || at.x < 1.0f;
    }
    EXPECT_TRUE(leftOfThePoint);  // directions are drawn, not fixed

    // Nothing spawns without a drop point; the slot is cleared all the same.
    main->TargetTransform = nullptr;
    Put(*main, 0, gem, 5);
    main->DropItem(main->Content[0], 0);
    EXPECT_EQ(eng::Object::FindObjectsOfType<ItemPicker>().size(), 20u);
    EXPECT_EQ(Slots(*main), (Log{"_"}));
}

TEST_F(InventoryEquipment, HealthPointsAndTimeItemsActOnUseAndPick) {
    const Ref<GameObject> owner = SpawnOwner();
    Put(*main, 0, potion, 1);
    // The potion adds 4 to the starting 5, well under the maximum of 20.
    main->UseItem(main->Content[0], 0);
    EXPECT_EQ(owner->GetComponent<character::Health>()->CurrentHealth, 9);

    const Ref<StockholdPoints> coins = RegisterItem<StockholdPoints>("coins", [](StockholdPoints&) {});
    events.Clear();
    // Called on the item directly, so it never enters an inventory. Each pick raises its own
    // points event, with the default amount because nothing was configured.
    coins->Pick();
    coins->Pick();
    EXPECT_EQ(events.log, (Log{"points 0 10", "points 0 10"}));

    const Ref<StockholdTimeModifier> hourglass = RegisterItem<StockholdTimeModifier>(
        "hourglass", [](StockholdTimeModifier& item) { item.Usable = true; });
    Put(*main, 1, hourglass, 1);
    events.Clear();
    main->UseItem(main->Content[1], 1);
    // A lower bound, because more inventory events may follow the two that matter: first the use,
    // then the time request.
    ASSERT_GE(events.log.size(), 2u);
    EXPECT_EQ(events.log[0], "inventory 16 " + hourglass->name());
    EXPECT_EQ(events.log[1], "time scale");
    const foundation::SWTimeScaleEvent& request = events.timeScale.at(0);
    // Only Usable was set above, so these values are the item's defaults.
    EXPECT_EQ(request.TimeScaleMethod, foundation::TimeScaleMethods::SetFor);
    EXPECT_EQ(request.TimeScale, 0.5f);
    EXPECT_EQ(request.Duration, 1.0f);
    EXPECT_TRUE(request.Lerp);
    EXPECT_EQ(request.LerpSpeed, 5.0f);
    EXPECT_FALSE(request.Infinite);
}

TEST_F(InventoryEquipment, AWeaponItemGivesAndTakesTheOwnersWeapon) {
    const Ref<GameObject> owner = SpawnOwner();
    eng::PrefabRegistry::Add("Blade", [](GameObject& go) { go.AddComponent<Weapon>(); });
    // Points at the Weapon on the prefab itself, and as the recorder makes no copy, the logged
    // name is just the prefab's "Blade".
    sword->WeaponToEquip = eng::PrefabRegistry::Get("Blade")->GetComponent<Weapon>();
    const Ref<Inventory> weapons = SpawnInventory("WeaponInventory", 1, InventoryType::Equipment);
    Put(*main, 0, sword, 1);

    main->EquipItem(main->Content[0], 0);
    const Ref<RecordingHandle> handle = owner->GetComponent<RecordingHandle>();
    EXPECT_EQ(handle->changes, (Log{"Blade sword"}));
    EXPECT_EQ(Slots(*weapons), (Log{"sword 1"}));

    // The copy in the equipment inventory knows its inventory, so unequipping takes the weapon away.
    weapons->UnEquipItem(weapons->Content[0], 0);
    // Taking a weapon away passes a null weapon but still the item's id.
    EXPECT_EQ(handle->changes, (Log{"Blade sword", "none sword"}));
    EXPECT_EQ(Slots(*main), (Log{"sword 1", "_"}));
}

TEST_F(InventoryEquipment, ItemsFindTheNewestInventoryOfTheirName) {
    // Shares its name with the fixture's main inventory, so the lookup has two candidates and has
    // to choose the later one.
    const Ref<Inventory> newer = SpawnInventory(kMainInventoryName, 1);
    EXPECT_TRUE(gem->TargetInventory() == newer);
    EXPECT_TRUE(gem->TargetEquipmentInventory() == nullptr);  // no equipment name
    EXPECT_TRUE(shield->TargetEquipmentInventory() == armour);

    // A destroyed inventory is looked up again.
    eng::Object::Destroy(newer->gameObject());
    // Destruction takes effect at the end of the frame; before that the item could still find the
    // newer inventory.
    world.Step();
    EXPECT_TRUE(gem->TargetInventory() == main);

    // With the name gone the answer is null, although the main inventory was found a moment ago
    // and still exists.
    gem->TargetInventoryName.clear();
    EXPECT_TRUE(gem->TargetInventory() == nullptr);
}

}  // namespace
}  // namespace combat::test
