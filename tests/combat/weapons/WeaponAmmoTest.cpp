/*
 * Checks how a weapon spends and reloads ammunition kept as an item in the main inventory. The
 * helpers stock the inventory, arm the player with a weapon carrying a WeaponAmmo, and fire by
 * forcing the idle state before each request. The tests then compare three numbers that must
 * agree: the rounds loaded, the rounds available and the inventory's own count. The inventory is
 * spawned before the weapon wherever the weapon is meant to find ammunition.
 */
#include <gtest/gtest.h>

#include <string>

#include "combat/inventory/Inventory.h"
#include "combat/inventory/InventoryEvent.h"
#include "combat/inventory/InventoryItem.h"
#include "combat/weapons/WeaponAmmo.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScriptableObject.h"
#include "foundation/EventManager.h"
#include "foundation/StateMachine.h"
#include "tests/combat/weapons/WeaponFixture.h"

namespace combat::test {
namespace {

using eng::GameObject;
using eng::Ref;

class WeaponAmmunition : public WeaponFixture {
protected:
    WeaponAmmunition() {
        ammoItem = eng::ScriptableObject::CreateInstance<InventoryItem>();
        ammoItem->ItemID = "ammo";
        ammoItem->Usable = true;
        // The stack limit is above the 35 rounds of the largest test, so the whole supply fits in
        // one slot.
        ammoItem->MaximumStack = 100;
        ammoItem->ItemClass = ItemClass::Ammo;
    }

    // The main inventory holding `rounds` of ammunition in its first slot.
    Ref<Inventory> SpawnAmmoInventory(int rounds) {
        const Ref<Inventory> inventory =
            world
                .Spawn(kMainInventoryName,
                       [](GameObject& go) { go.AddComponent<Inventory>()->Content.resize(2); })
                ->GetComponent<Inventory>();
        inventory->AddItem(ammoItem, rounds);
        return inventory;
    }

    // The player's weapon drawing "ammo" from the main inventory; started.
    Ref<RecordingWeapon> ArmWithAmmo(bool magazine) {
        const Ref<RecordingWeapon> weapon = Arm([magazine](RecordingWeapon& w) {
            w.MagazineBased = magazine;
            w.MagazineSize = 30;
            w.CurrentAmmoLoaded = 0;
            // The settings go on the shared prefab, which keeps its components between calls, so
            // the check stops a second arming from adding a second WeaponAmmo.
            if (w.GetComponent<WeaponAmmo>() == nullptr)
                w.gameObject()->AddComponent<WeaponAmmo>()->AmmoID = "ammo";
        });
        // The new weapon needs a frame to start before its ammunition can be read.
        world.Step();
        ammo = weapon->GetComponent<WeaponAmmo>();
        return weapon;
    }

    // One shot request from idle.
    static void Shoot(const Ref<RecordingWeapon>& weapon) {
        // Going back to idle first lets several shots follow one another without stepping the
        // world through the delay between uses.
        weapon->WeaponState->ChangeState(WeaponStates::Idle);
        weapon->ShootRequest();
    }

    Ref<InventoryItem> ammoItem;
    Ref<WeaponAmmo> ammo;
};

TEST_F(WeaponAmmunition, ShotsDrawFromTheMagazineAndTheInventoryAndAReloadLoadsOnlyWhatIsLeft) {
    const Ref<Inventory> inventory = SpawnAmmoInventory(35);
    const Ref<RecordingWeapon> weapon = ArmWithAmmo(true);
    EXPECT_EQ(weapon->CurrentAmmoLoaded, 30);
    EXPECT_EQ(ammo->CurrentAmmoAvailable, 35);
    // Loaded rounds are still counted in the inventory, so ten shots lower both numbers by ten: 30
    // to 20 loaded and 35 to 25 held.
    for (int shot = 0; shot < 10; ++shot) Shoot(weapon);
    EXPECT_EQ(weapon->CurrentAmmoLoaded, 20);
    EXPECT_EQ(inventory->CountItem("ammo"), 25);
    EXPECT_EQ(ammo->CurrentAmmoAvailable, 25);

    // The 20 loaded rounds are among the 25: five more fit.
    weapon->WeaponState->ChangeState(WeaponStates::ReloadStop);
    EXPECT_EQ(weapon->CurrentAmmoLoaded, 25);
    weapon->WeaponState->ChangeState(WeaponStates::Idle);
    // A second reload with nothing spent must change nothing, as the 25 loaded rounds are already
    // all there is.
    weapon->WeaponState->ChangeState(WeaponStates::ReloadStop);
    EXPECT_EQ(weapon->CurrentAmmoLoaded, 25);

    // Another weapon's use takes nothing from this one.
    foundation::StateMachine<WeaponStates> other(world.Spawn("Other gun"), true);
    other.ChangeState(WeaponStates::Use);
    EXPECT_EQ(inventory->CountItem("ammo"), 25);
    EXPECT_EQ(weapon->CurrentAmmoLoaded, 25);
}

TEST_F(WeaponAmmunition, PickedAmmunitionIsCountedAndTheLastRoundStartsTheDestruction) {
    const Ref<Inventory> inventory = SpawnAmmoInventory(2);
    const Ref<RecordingWeapon> weapon = ArmWithAmmo(false);
    weapon->AutoDestroyWhenEmpty = true;
    weapon->AutoDestroyWhenEmptyDelay = 0.0f;
    foundation::EventManager::TriggerEvent(
        SWInventoryEvent(InventoryEventType::Pick, nullptr, kMainInventoryName, ammoItem, 3, 0));
    // Two rounds in stock plus the three picked up.
    EXPECT_EQ(ammo->CurrentAmmoAvailable, 5);

    // Four of the five rounds go, and the weapon must outlive the two frames that follow although
    // it destroys itself when empty.
    for (int shot = 0; shot < 4; ++shot) Shoot(weapon);
    world.Step(2);
    EXPECT_TRUE(weapon != nullptr);
    Shoot(weapon);
    world.Step(2);
    // The reference held here compares equal to null once the weapon is destroyed.
    EXPECT_TRUE(weapon == nullptr);
    EXPECT_EQ(inventory->CountItem("ammo"), 0);
}

TEST_F(WeaponAmmunition, WithoutItsInventoryTheWeaponNeverFires) {
    const Ref<RecordingWeapon> weapon = ArmWithAmmo(false);
    Shoot(weapon);
    Shoot(weapon);
    EXPECT_NE(weapon->WeaponState->CurrentState(), WeaponStates::Use);
    // Two refused shots leave two warnings quoting the inventory's name, and the same count must
    // hold for those naming the weapon's object.
    EXPECT_EQ(world.log().Count(eng::LogType::Warning, std::string("'") + kMainInventoryName + "'"), 2);
    EXPECT_EQ(world.log().Count(eng::LogType::Warning, weapon->gameObject()->name()), 2);
}

}  // namespace
}  // namespace combat::test
