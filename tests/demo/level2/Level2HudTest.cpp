/*
 * Checks the second level's heads-up display through a running hero scene: the ammo display, the
 * fuel bar, the inventory panel and its slots, and the combo's playlist. The fixture loads the
 * scene and keeps references to the display's parts. Tests then change the hero's weapon, items or
 * keys, step the world so that the displays can follow, and read back texts, bar progress, alphas
 * and icons. State is read only after stepping, since the displays update as the world runs. The
 * last test skips the load and builds the first level's display instead, to show that these parts
 * are absent there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "audio/DirectorSettings.h"
#include "audio/PlaylistPlayer.h"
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
#include "demo/prefabs/Level2Items.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/ScriptableObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/testing/InputDriver.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "flow/gui/GUIManager.h"
#include "flow/gui/ProgressBar.h"
#include "game/progress/ComboManager.h"
#include "tests/demo/level2/HeroScene.h"

namespace {

using demo::HeroLayout;
using demo::Level2HudLayout;
using eng::Ref;

// Each test that needs the scene calls Load first; until then the references below are empty. The
// hero itself comes from HeroScene.
class Level2HudTest : public demo::test::HeroScene {
protected:
    // Returns void because the ASSERT macros leave the function with a plain return. The size
    // checks come before the front() calls, which need a non-empty list.
    void Load() {
        HeroScene::Load();
        gui = flow::GUIManager::FindInstance();
        ASSERT_NE(gui, nullptr);
        ASSERT_EQ(gui->AmmoDisplays.size(), 1u);
        ASSERT_EQ(gui->JetpackBars.size(), 1u);
        // The manager's list holds a more general type, so the cast is needed to reach the text
        // and the bar; its result is checked with the others below.
        ammo = eng::RefCast<combat::AmmoDisplay>(gui->AmmoDisplays.front());
        fuel = gui->JetpackBars.front();
        input = eng::Object::FindObjectOfType<combat::InventoryInputManager>();
        ASSERT_NE(ammo, nullptr);
        ASSERT_NE(fuel, nullptr);
        ASSERT_NE(input, nullptr);
    }

    // Gives an empty reference when no object has that name, so a caller that goes on to use the
    // result relies on the inventory being in the scene.
    static Ref<combat::Inventory> InventoryNamed(const char* name) {
        const Ref<eng::GameObject> object = eng::GameObject::Find(name);
        return object != nullptr ? object->GetComponent<combat::Inventory>() : Ref<combat::Inventory>();
    }

    // The icon drawn in a display's slot, or none.
    static Ref<eng::Sprite> SlotIcon(const combat::InventoryDisplay& display, int index) {
        // Only the upper end is checked, so the index must be zero or more. A missing slot or a
        // slot without an icon child also counts as no icon, while an icon child is expected to
        // carry an Image.
        if (index >= static_cast<int>(display.SlotContainer().size())) return {};
        const Ref<eng::GameObject> slot = display.SlotContainer()[static_cast<std::size_t>(index)];
        if (slot == nullptr) return {};
        const Ref<eng::Transform> icon = slot->transform()->Find(combat::InventorySlot::kIconName);
        if (icon == nullptr) return {};
        return icon->GetComponent<eng::Image>()->sprite();
    }

    // Set by Load and the source of both the ammo display and the fuel bar.
    Ref<flow::GUIManager> gui;
    Ref<combat::AmmoDisplay> ammo;
    Ref<flow::ProgressBar> fuel;
    // Also the way to the panel: its display, its container and its overlay are reached through
    // this manager.
    Ref<combat::InventoryInputManager> input;
};

TEST_F(Level2HudTest, TheAmmoDisplayShowsTheHeldWeaponsMagazineAndHidesWithoutAWeapon) {
    Load();
    const Ref<combat::CharacterHandleWeapon> handling = hero->GetComponent<combat::CharacterHandleWeapon>();
    EXPECT_FALSE(ammo->gameObject()->activeSelf()) << "no weapon";

    // A bare weapon built here, not the hero's blaster, so that the text depends on nothing but
    // the magazine values set below.
    const Ref<eng::GameObject> gunObject = eng::GameObject::Create("TestGun");
    const Ref<combat::Weapon> gun = gunObject->AddComponent<combat::Weapon>();
    gun->MagazineBased = true;
    gun->MagazineSize = 6;
    handling->ChangeWeapon(gun, "TestGun");
    world().Step();
    ASSERT_NE(handling->CurrentWeapon, nullptr);
    EXPECT_TRUE(ammo->gameObject()->activeSelf());
    // Without an ammunition inventory the magazine starts full.
    EXPECT_EQ(ammo->TextDisplay->text(), "6/6");

    // Written to the weapon in hand, not to the gun passed to ChangeWeapon. With 4 of 6 rounds the
    // text reads 4/6 and the bar stands at about 0.667.
    handling->CurrentWeapon->CurrentAmmoLoaded = 4;
    world().Step();
    EXPECT_EQ(ammo->TextDisplay->text(), "4/6");
    EXPECT_NEAR(ammo->BarProgress(), 4.0f / 6.0f, 1e-5f);
    handling->ChangeWeapon(nullptr, "");
    world().Step();
    EXPECT_FALSE(ammo->gameObject()->activeSelf()) << "put away";
    // A non-fatal failure for each entry, so that one run lists all the unexpected log lines with
    // their text.
    for (const auto& entry : world().log().Unexpected()) ADD_FAILURE() << entry.text;
}

TEST_F(Level2HudTest, TheFuelBarDrainsWhileTheJetpackBurnsAndFillsAgainAfter) {
    Load();
    world().Step(16);
    world().input().Press("x");
    // At 64 frames a second this is one second of burning. The two bounds below catch a bar that
    // hardly moves as well as one that drains too fast.
    world().Step(64);
    EXPECT_TRUE(fuel->gameObject()->activeInHierarchy());
    const float burning = fuel->BarProgress();
    EXPECT_LT(burning, 0.9f);
    EXPECT_GT(burning, 0.5f);
    world().input().Release("x");
    // The refill's length is left open: the wait ends as soon as the bar is practically full and
    // gives up after 12 seconds of frames.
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
    // The sizes are the numbers of slots, here all empty; they also make the Content[0] reads
    // further down valid.
    ASSERT_EQ(main->Content.size(), 8u);
    ASSERT_EQ(weapons->Content.size(), 1u);
    EXPECT_EQ(input->TargetInventoryContainer->alpha(), 0.0f);

    const Ref<combat::InventoryItem> item = eng::ScriptableObject::CreateInstance<combat::InventoryItem>();
    item->ItemID = "TestBlaster";
    item->ItemName = "Blaster";
    item->Equippable = true;
    item->ItemClass = combat::ItemClass::Weapon;
    // Names the inventory the item moves to when equipped; the check on weapons->Content[0] below
    // depends on it.
    item->TargetEquipmentInventoryName = HeroLayout::kWeaponInventoryName;
    // Any registered sprite will do, as the test only compares the slot's sprite with this one.
    item->Icon = demo::assets::RegisterAssets().coin[0];
    ASSERT_TRUE(main->AddItem(item, 1));
    world().Step(2);
    EXPECT_EQ(SlotIcon(*mainDisplay, 0), item->Icon);
    EXPECT_EQ(SlotIcon(*weaponDisplay, 0), nullptr);

    // Half a second of frames lets the fade finish before the alphas are compared with their end
    // values.
    world().input().Tap("i");
    world().Step(32);
    EXPECT_TRUE(input->InventoryIsOpen());
    EXPECT_FLOAT_EQ(input->TargetInventoryContainer->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(input->Overlay->alpha(), combat::InventoryInputManager::kOverlayOpenAlpha);

    // Equips the selected item, which is the one in the first slot. The item must leave the main
    // inventory as well as arrive in the other, so a copy left behind fails the test.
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

// The hero's real blaster, equipped from the open panel: the first slot shows its icon, the weapon slot
// takes it, and the ammo display follows its magazine and the rounds left in the main inventory.
TEST_F(Level2HudTest, TheBlasterEquippedFromThePanelDrivesTheAmmoDisplay) {
    Load();
    const Ref<combat::Inventory> main = InventoryNamed(HeroLayout::kMainInventoryName);
    const Ref<combat::InventoryItem> blasterItem = demo::Level2Item(demo::Level2ItemLayout::kBlasterItem);
    ASSERT_NE(blasterItem, nullptr);
    // The blaster goes in before the rounds so that it takes the first slot, the one equipped from
    // the panel below.
    ASSERT_TRUE(main->AddItem(blasterItem, 1));
    ASSERT_TRUE(main->AddItem(demo::Level2Item(demo::Level2ItemLayout::kRoundsItem), 12));
    world().Step(2);
    EXPECT_EQ(SlotIcon(*input->TargetInventoryDisplay, 0), blasterItem->Icon);
    // Owning the blaster is not enough: the display stays hidden until the weapon is in hand.
    EXPECT_FALSE(ammo->gameObject()->activeSelf());

    world().input().Tap("i");
    world().Step(32);
    world().input().Tap("home");
    world().Step(4);
    world().input().Tap("i");
    world().Step(32);
    ASSERT_FALSE(input->InventoryIsOpen());
    const Ref<combat::CharacterHandleWeapon> handling = hero->GetComponent<combat::CharacterHandleWeapon>();
    ASSERT_NE(handling->CurrentWeapon, nullptr);
    EXPECT_EQ(handling->CurrentWeapon->CurrentAmmoLoaded, 6);
    EXPECT_TRUE(ammo->gameObject()->activeSelf());
    // Of the 12 rounds added, 6 went into the magazine and 6 stay in the inventory, shown after
    // the dash.
    EXPECT_EQ(ammo->TextDisplay->text(), "6/6 - 6");

    // Held for a few frames: the weapon turns on, asks for its use and uses over three frames.
    world().input().Press("left ctrl");
    world().Step(4);
    world().input().Release("left ctrl");
    world().Step(64);
    // The press gives a single shot, which takes its round from the magazine: 6 becomes 5 and the
    // 6 in the inventory stay.
    EXPECT_EQ(handling->CurrentWeapon->CurrentAmmoLoaded, 5);
    EXPECT_EQ(ammo->TextDisplay->text(), "5/6 - 6");
    for (const auto& entry : world().log().Unexpected()) ADD_FAILURE() << entry.text;
}

// The combo's player plays the level's playlist: the x1 song on the first loop, at the start.
TEST_F(Level2HudTest, TheComboPlayerPlaysTheLevelsPlaylistFromItsFirstSong) {
    Load();
    const audio::Playlist playlist = demo::Level2Playlist();
    ASSERT_EQ(playlist.songs.size(), 8u);
    // Checking both ends of the list catches songs put in the wrong order, which the count of 8
    // alone would miss.
    EXPECT_EQ(playlist.songs.front().clip, demo::assets::RegisterAssets().sounds.loops[1]);
    EXPECT_EQ(playlist.songs.back().clip, demo::assets::RegisterAssets().sounds.loops[4]);
    const Ref<game::ComboManager> combo = eng::Object::FindObjectOfType<game::ComboManager>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->playlistNames, std::vector<std::string>{Level2HudLayout::kPlaylistName});
    const Ref<audio::PlaylistPlayer> player = combo->playlistPlayer;
    EXPECT_EQ(player->CurrentPlaylistName(), Level2HudLayout::kPlaylistName);
    // Must hold before the next line reads the song's alias.
    ASSERT_TRUE(player->CurrentSong().has_value());
    EXPECT_EQ(player->CurrentSong()->alias, game::ComboManager::SongName(1));
    for (const auto& entry : world().log().Unexpected()) ADD_FAILURE() << entry.text;
}

// Each display draws its slots once, inside its own rectangle (slots drawn twice push the live ones a
// row down, out of the panel).
TEST_F(Level2HudTest, EachDisplayDrawsItsSlotsOnceInsideItsRectangle) {
    Load();
    // A display's object name and the number of slots it must have.
    struct Display {
        const char* name;
        std::size_t slots;
    };
    for (const Display& expected :
         {Display{Level2HudLayout::kMainDisplayName, 8}, Display{Level2HudLayout::kWeaponDisplayName, 1},
          Display{Level2HudLayout::kHotbarDisplayName, 4}}) {
        SCOPED_TRACE(expected.name);
        const Ref<eng::GameObject> object = eng::GameObject::Find(expected.name);
        ASSERT_NE(object, nullptr);
        const Ref<combat::InventoryDisplay> display = object->GetComponent<combat::InventoryDisplay>();
        EXPECT_EQ(display->SlotContainer().size(), expected.slots);
        // Counts the slots actually present below the display. A second drawing could leave extra
        // ones there while the container still lists the right number.
        EXPECT_EQ(display->GetComponentsInChildren<combat::InventorySlot>(true).size(), expected.slots);
        const eng::Vector3 centre = display->transform()->position();
        const eng::Vector2 size = eng::RefCast<eng::RectTransform>(display->transform())->sizeDelta();
        for (const Ref<eng::GameObject>& slot : display->SlotContainer()) {
            const eng::Vector3 at = slot->transform()->position();
            // The display's position is taken as its centre, so a slot may lie at most half the
            // size away on each axis. Only the slot's own position is tested, not its edges.
            EXPECT_LE(std::abs(at.x - centre.x), 0.5f * size.x) << slot->name();
            EXPECT_LE(std::abs(at.y - centre.y), 0.5f * size.y) << slot->name();
        }
    }
}

// The first level's display has none of the second level's pieces.
TEST_F(Level2HudTest, TheFirstLevelsDisplayStaysWithoutThem) {
    // Load is not called here: it would bring in the second level's parts, and the search for an
    // input manager below covers the whole world, not just this canvas.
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
