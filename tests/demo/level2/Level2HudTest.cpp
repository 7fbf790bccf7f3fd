#include <gtest/gtest.h>

#include <string>

#include "combat/inventory/Inventory.h"
#include "combat/inventory/InventoryInputManager.h"
#include "combat/inventory/InventoryItem.h"
#include "combat/inventory/display/InventoryDisplay.h"
#include "combat/inventory/display/InventoryHotbar.h"
#include "combat/inventory/display/InventorySlot.h"
#include "combat/weapons/AmmoDisplay.h"
#include "combat/weapons/CharacterHandleWeapon.h"
#include "combat/weapons/Weapon.h"
#include "demo/assets/GameAssets.h"
#include "demo/prefabs/Hud.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScriptableObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/testing/InputDriver.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "flow/gui/GUIManager.h"
#include "flow/gui/ProgressBar.h"
#include "tests/demo/level2/HeroScene.h"

namespace {

using demo::HeroLayout;
using demo::Level2HudLayout;
using eng::Ref;

class Level2HudTest : public demo::test::HeroScene {
protected:
    void Load() {
        HeroScene::Load();
        gui = flow::GUIManager::FindInstance();
        ASSERT_NE(gui, nullptr);
        ASSERT_EQ(gui->AmmoDisplays.size(), 1u);
        ASSERT_EQ(gui->JetpackBars.size(), 1u);
        ammo = eng::RefCast<combat::AmmoDisplay>(gui->AmmoDisplays.front());
        fuel = gui->JetpackBars.front();
        input = eng::Object::FindObjectOfType<combat::InventoryInputManager>();
        ASSERT_NE(ammo, nullptr);
        ASSERT_NE(fuel, nullptr);
        ASSERT_NE(input, nullptr);
    }

    static Ref<combat::Inventory> InventoryNamed(const char* name) {
        const Ref<eng::GameObject> object = eng::GameObject::Find(name);
        return object != nullptr ? object->GetComponent<combat::Inventory>() : Ref<combat::Inventory>();
    }

    // The icon drawn in a display's slot, or none.
    static Ref<eng::Sprite> SlotIcon(const combat::InventoryDisplay& display, int index) {
        if (index >= static_cast<int>(display.SlotContainer().size())) return {};
        const Ref<eng::GameObject> slot = display.SlotContainer()[static_cast<std::size_t>(index)];
        if (slot == nullptr) return {};
        const Ref<eng::Transform> icon = slot->transform()->Find(combat::InventorySlot::kIconName);
        if (icon == nullptr) return {};
        return icon->GetComponent<eng::Image>()->sprite();
    }

    Ref<flow::GUIManager> gui;
    Ref<combat::AmmoDisplay> ammo;
    Ref<flow::ProgressBar> fuel;
    Ref<combat::InventoryInputManager> input;
};

TEST_F(Level2HudTest, TheAmmoDisplayShowsTheHeldWeaponsMagazineAndHidesWithoutAWeapon) {
    Load();
    const Ref<combat::CharacterHandleWeapon> handling = hero->GetComponent<combat::CharacterHandleWeapon>();
    handling->UpdateAmmoDisplay();
    EXPECT_FALSE(ammo->gameObject()->activeSelf()) << "no weapon";

    const Ref<eng::GameObject> gunObject = eng::GameObject::Create("TestGun");
    const Ref<combat::Weapon> gun = gunObject->AddComponent<combat::Weapon>();
    gun->MagazineBased = true;
    gun->MagazineSize = 6;
    handling->ChangeWeapon(gun, "TestGun");
    handling->UpdateAmmoDisplay();
    world().Step();
    ASSERT_NE(handling->CurrentWeapon, nullptr);
    EXPECT_TRUE(ammo->gameObject()->activeSelf());
    // Without an ammunition inventory the magazine starts full.
    EXPECT_EQ(ammo->TextDisplay->text(), "6/6");

    handling->CurrentWeapon->CurrentAmmoLoaded = 4;
    handling->UpdateAmmoDisplay();
    EXPECT_EQ(ammo->TextDisplay->text(), "4/6");
    EXPECT_NEAR(ammo->BarProgress(), 4.0f / 6.0f, 1e-5f);
    for (const auto& entry : world().log().Unexpected()) ADD_FAILURE() << entry.text;
}

TEST_F(Level2HudTest, TheFuelBarDrainsWhileTheJetpackBurnsAndFillsAgainAfter) {
    Load();
    world().Step(16);
    world().input().Press("x");
    world().Step(64);
    EXPECT_TRUE(fuel->gameObject()->activeInHierarchy());
    const float burning = fuel->BarProgress();
    EXPECT_LT(burning, 0.9f);
    EXPECT_GT(burning, 0.5f);
    world().input().Release("x");
    ASSERT_TRUE(world().StepUntil([&] { return fuel->BarProgress() > 0.999f; }, 64 * 12))
        << fuel->BarProgress();
}

// I opens the panel over its overlay; the main display draws the hero's items, equipping the selected
// one moves it into the weapon display, and I closes the panel again.
TEST_F(Level2HudTest, TheInventoryPanelShowsTheItemsOpensWithIAndEquipsIntoTheWeaponSlot) {
    Load();
    const Ref<combat::InventoryDisplay> mainDisplay = input->TargetInventoryDisplay;
    ASSERT_NE(mainDisplay, nullptr);
    const Ref<combat::InventoryDisplay> weaponDisplay =
        eng::GameObject::Find(Level2HudLayout::kWeaponDisplayName)->GetComponent<combat::InventoryDisplay>();
    const Ref<combat::Inventory> main = InventoryNamed(HeroLayout::kMainInventoryName);
    const Ref<combat::Inventory> weapons = InventoryNamed(HeroLayout::kWeaponInventoryName);
    ASSERT_EQ(main->Content.size(), 8u);
    ASSERT_EQ(weapons->Content.size(), 1u);
    EXPECT_EQ(input->TargetInventoryContainer->alpha(), 0.0f);

    const Ref<combat::InventoryItem> item = eng::ScriptableObject::CreateInstance<combat::InventoryItem>();
    item->ItemID = "TestBlaster";
    item->ItemName = "Blaster";
    item->Equippable = true;
    item->ItemClass = combat::ItemClass::Weapon;
    item->TargetEquipmentInventoryName = HeroLayout::kWeaponInventoryName;
    item->Icon = demo::assets::RegisterAssets().coin[0];
    ASSERT_TRUE(main->AddItem(item, 1));
    world().Step(2);
    EXPECT_EQ(SlotIcon(*mainDisplay, 0), item->Icon);
    EXPECT_EQ(SlotIcon(*weaponDisplay, 0), nullptr);

    world().input().Tap("i");
    world().Step(32);
    EXPECT_TRUE(input->InventoryIsOpen());
    EXPECT_FLOAT_EQ(input->TargetInventoryContainer->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(input->Overlay->alpha(), combat::InventoryInputManager::kOverlayOpenAlpha);

    world().input().Tap("home");
    world().Step(4);
    EXPECT_TRUE(combat::InventoryItem::IsNull(main->Content[0]));
    ASSERT_FALSE(combat::InventoryItem::IsNull(weapons->Content[0]));
    EXPECT_EQ(weapons->Content[0]->ItemID, "TestBlaster");
    EXPECT_EQ(SlotIcon(*weaponDisplay, 0), item->Icon);

    world().input().Tap("i");
    world().Step(32);
    EXPECT_FALSE(input->InventoryIsOpen());
    EXPECT_FLOAT_EQ(input->TargetInventoryContainer->alpha(), 0.0f);
    for (const auto& entry : world().log().Unexpected()) ADD_FAILURE() << entry.text;
}

// The first level's display has none of the second level's pieces.
TEST_F(Level2HudTest, TheFirstLevelsDisplayStaysWithoutThem) {
    const demo::Hud hud = demo::BuildHud();
    for (const char* name : {Level2HudLayout::kAmmoDisplayName, Level2HudLayout::kFuelBarName,
                             Level2HudLayout::kInventoryPanelName, Level2HudLayout::kInventoryOverlayName}) {
        EXPECT_EQ(hud.canvas->transform()->Find(name), nullptr) << name;
    }
    EXPECT_TRUE(hud.gui->AmmoDisplays.empty());
    EXPECT_TRUE(hud.gui->JetpackBars.empty());
    EXPECT_EQ(eng::Object::FindObjectOfType<combat::InventoryInputManager>(), nullptr);
}

}  // namespace
