#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "combat/inventory/InventoryItem.h"
#include "combat/weapons/CharacterHandleWeapon.h"
#include "combat/weapons/Projectile.h"
#include "combat/weapons/WeaponAim.h"
#include "demo/prefabs/Level2Items.h"
#include "demo/prefabs/Level2Objects.h"
#include "foundation/pools/SimpleObjectPooler.h"
#include "tests/demo/level2/Level2PrefabFixture.h"

namespace demo::test {
namespace {

using eng::Ref;
using eng::Vector3;
using Items = Level2ItemLayout;
using Objects = Level2ObjectLayout;

class Level2ItemsTest : public Level2PrefabTest {
protected:
    /// The blaster's item equipped from the main inventory, as the open inventory's equip does.
    Ref<combat::Weapon> EquipBlaster() {
        Main().AddItem(Level2Item(Items::kBlasterItem), 1);
        const int index = Main().IndexesOf(Items::kBlasterItem).front();
        Main().EquipItem(Main().Content[static_cast<std::size_t>(index)], index);
        world().Step();
        return player->GetComponent<combat::CharacterHandleWeapon>()->CurrentWeapon;
    }

    int Count(const std::string& call) const {
        return static_cast<int>(std::count(sounds->calls.begin(), sounds->calls.end(), call));
    }

    static std::vector<Ref<combat::Projectile>> Flying(const Ref<combat::Weapon>& weapon) {
        std::vector<Ref<combat::Projectile>> out;
        for (const Ref<eng::GameObject>& copy :
             weapon->GetComponent<foundation::SimpleObjectPooler>()->pooledGameObjects()) {
            if (copy->activeSelf()) out.push_back(copy->GetComponent<combat::Projectile>());
        }
        return out;
    }
};

// Walking through the four pickers adds the blaster, 12 rounds, the key and the gem to the main
// inventory, in that order, each with a Pick event; each picker goes once taken, and the gem scores 10.
TEST_F(Level2ItemsTest, ThePickersAddTheirItemsToTheMainInventoryInOrder) {
    SpawnPlayer({0.0f, 0.5f, 0.0f});
    const char* pickers[] = {Objects::kBlasterPicker, Objects::kAmmoPicker, Objects::kKeyPicker,
                             Objects::kGemPicker};
    std::vector<Ref<eng::GameObject>> placed;
    for (int i = 0; i < 4; ++i) placed.push_back(Place(pickers[i], {3.0f + 2.0f * i, 0.5f, 0.0f}, false));
    world().Step();
    for (int i = 0; i < 4; ++i) {
        MovePlayer({3.0f + 2.0f * i, 0.5f, 0.0f});
        world().Step(3);
    }

    std::vector<std::string> picks;
    for (const combat::SWInventoryEvent& event : events.inventory) {
        if (event.InventoryEventType != combat::InventoryEventType::Pick) continue;
        EXPECT_EQ(event.TargetInventoryName, Items::kMainInventory);
        picks.push_back(event.EventItem->ItemID + " " + std::to_string(event.Quantity));
    }
    EXPECT_EQ(picks, (std::vector<std::string>{"BlasterItem 1", "Rounds 12", "Key 1", "Gem 1"}));
    EXPECT_EQ(Main().CountItem(Items::kBlasterItem), 1);
    EXPECT_EQ(Main().CountItem(Items::kRoundsItem), 12);
    EXPECT_EQ(Main().CountItem(Items::kKeyItem), 1);
    EXPECT_EQ(Main().CountItem(Items::kGemItem), 1);
    for (const Ref<eng::GameObject>& picker : placed) EXPECT_FALSE(picker->activeSelf()) << picker->name();
    EXPECT_EQ(events.pointsAdded, (std::vector<int>{Items::kGemPoints}));
}

// Equipped from the main inventory, the blaster moves to the weapon inventory and a copy is held. Its
// magazine loads 6 of the 12 rounds; each press enters Use once, fires one pooled shot, plays "Shot" and
// is Idle again within a second; the seventh press finds the magazine empty and nothing reloads it by
// itself; a reload press loads the magazine again from what is left, playing "Reload".
TEST_F(Level2ItemsTest, TheBlastersMagazineOfSixLoadsFromTheRoundsAndReloadsOnlyOnRequest) {
    SpawnPlayer({0.0f, 0.5f, 0.0f});
    Main().AddItem(Level2Item(Items::kRoundsItem), 12);
    const Ref<combat::Weapon> blaster = EquipBlaster();
    ASSERT_NE(blaster, nullptr);
    const combat::Inventory& weapons = *player->GetComponent<combat::CharacterInventory>()->WeaponInventory();
    ASSERT_FALSE(combat::InventoryItem::IsNull(weapons.Content[0]));
    EXPECT_EQ(weapons.Content[0]->ItemID, Items::kBlasterItem);
    EXPECT_EQ(Main().CountItem(Items::kBlasterItem), 0);
    EXPECT_NE(blaster->gameObject(), eng::PrefabRegistry::Get(Items::kBlaster));
    EXPECT_EQ(blaster->CurrentAmmoLoaded, 6);

    const Ref<eng::GameObject> gun = blaster->gameObject();
    for (int press = 1; press <= 7; ++press) {
        SCOPED_TRACE(press);
        Tap(input->shoot);
        const int uses = static_cast<int>(events.Entries(gun, WeaponStates::Use).size());
        EXPECT_EQ(uses, std::min(press, 6));
        EXPECT_EQ(blaster->CurrentAmmoLoaded, std::max(6 - press, 0));
        world().Step(60);
        EXPECT_EQ(blaster->WeaponState->CurrentState(), WeaponStates::Idle);
    }
    EXPECT_EQ(Count("play Shot at " + gun->name()), 6);
    EXPECT_EQ(events.Entries(gun, WeaponStates::ReloadNeeded).size(), 1u);
    EXPECT_TRUE(events.Entries(gun, WeaponStates::ReloadStart).empty());
    EXPECT_EQ(blaster->CurrentAmmoLoaded, 0);
    EXPECT_EQ(Main().CountItem(Items::kRoundsItem), 6);
    EXPECT_LE(gun->GetComponent<foundation::SimpleObjectPooler>()->pooledGameObjects().size(), 6u);

    Tap(input->reload);
    world().Step(static_cast<int>(Items::kBlasterReloadTime * 64) + 4);
    EXPECT_EQ(events.Entries(gun, WeaponStates::ReloadStart).size(), 1u);
    EXPECT_EQ(blaster->CurrentAmmoLoaded, 6);
    EXPECT_EQ(Main().CountItem(Items::kRoundsItem), 6);
    EXPECT_EQ(Count("play Reload at " + gun->name()), 1);
}

// The blaster aims with the movement input in 8 directions: holding right and up while walking fires at
// 45 degrees; walking left, it fires to the left.
TEST_F(Level2ItemsTest, AimingUpWhileWalkingFiresAtFortyFiveDegrees) {
    SpawnPlayer({0.0f, 0.5f, 0.0f});
    Main().AddItem(Level2Item(Items::kRoundsItem), 12);
    const Ref<combat::Weapon> blaster = EquipBlaster();
    struct Case {
        eng::Vector2 movement;
        float angle;
        eng::Vector2 direction;
    };
    const float diagonal = std::sqrt(0.5f);
    const Case cases[] = {
        {{1.0f, 0.8f}, 45.0f, {diagonal, diagonal}},
        {{-1.0f, 0.0f}, 0.0f, {-1.0f, 0.0f}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.movement.x);
        input->primaryMovement = row.movement;
        world().Step(8);
        // The aim's angle is read from the owner's facing: a left-facing owner's straight ahead is 0.
        EXPECT_NEAR(blaster->GetComponent<combat::WeaponAim>()->CurrentAngle(), row.angle, 1e-3f);
        const std::size_t before = Flying(blaster).size();
        Tap(input->shoot);
        const std::vector<Ref<combat::Projectile>> shots = Flying(blaster);
        ASSERT_EQ(shots.size(), before + 1);
        // The pool hands out its first free copy.
        const Ref<combat::Projectile>& shot = shots.back();
        EXPECT_NEAR(shot->Direction.x, row.direction.x, 1e-4f);
        EXPECT_NEAR(shot->Direction.y, row.direction.y, 1e-4f);
        world().Step(64);
    }
}

}  // namespace
}  // namespace demo::test
