/*
 * Runs inventory displays, a hotbar and a selection marker in a small simulated world and checks
 * the objects, events and focus they produce. Each display test fills an inventory first and then
 * spawns a display on it, because a display of a non-persistent inventory draws its slots while it
 * is being spawned. From there the tests act through slots, the inventory or triggered events, and
 * read back sprites, child objects, navigation and the recorded events. Events are handled within
 * the trigger call, but destroyed objects go only at the end of a frame, so tests that look for
 * replaced children step the world first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "combat/inventory/display/InventoryDisplay.h"
#include "combat/inventory/display/InventoryDisplayParts.h"
#include "combat/inventory/display/InventoryHotbar.h"
#include "combat/inventory/display/InventorySlot.h"
#include "combat/inventory/display/SelectionMarker.h"
#include "engine/core/Debug.h"
#include "engine/core/RectTransform.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/EventManager.h"
#include "tests/combat/inventory/InventoryFixture.h"

namespace combat::test {
namespace {

using eng::GameObject;
using eng::Ref;

/// A canvas with an event system, item sprites and displays spawned under the canvas.
class InventoryDisplayTest : public InventoryFixture {
protected:
    // The canvas and event system come first because SpawnDisplay parents to the canvas, and the
    // focus tests need an event system to hold the selected object.
    InventoryDisplayTest() {
        eventSystem = world.Spawn("EventSystem", [](GameObject& go) { go.AddComponent<eng::EventSystem>(); })
                          ->GetComponent<eng::EventSystem>();
        canvas = world.Spawn("Canvas", [](GameObject& go) {
            go.AddComponent<eng::RectTransform>();
            go.AddComponent<eng::Canvas>();
        });
        // Three pixels in a row give every sprite its own one-pixel rectangle. The tests compare
        // sprites by reference, so three separate sprite objects are enough to tell the slot
        // states apart.
        const Ref<eng::Texture2D> texture = eng::Texture2D::Create(3, 1);
        emptySprite = eng::Sprite::Create(texture, eng::Rect(0, 0, 1, 1), eng::Vector2(0.5f, 0.5f));
        filledSprite = eng::Sprite::Create(texture, eng::Rect(1, 0, 1, 1), eng::Vector2(0.5f, 0.5f));
        movedSprite = eng::Sprite::Create(texture, eng::Rect(2, 0, 1, 1), eng::Vector2(0.5f, 0.5f));
        // An item that refuses to be swapped lets the move test aim at an occupied slot and be
        // turned down.
        rock = RegisterItem<InventoryItem>("rock", [](InventoryItem& item) { item.CanSwapObject = false; });
    }

    /// A display of `inventoryName` on a new object under the canvas, sprites set, then `configure`.
    template <class T = InventoryDisplay>
    Ref<T> SpawnDisplay(const std::string& name, const std::string& inventoryName,
                        const std::type_identity_t<std::function<void(T&)>>& configure = {}) {
        // The fields are filled in inside the spawn callback, before the display wakes, because a
        // display that draws at once already needs its inventory name and sprites. The
        // type_identity_t in the signature keeps `configure` out of template deduction, so a plain
        // lambda can be passed and T still defaults to InventoryDisplay.
        return world
            .Spawn(name,
                   [&](GameObject& go) {
                       go.AddComponent<eng::RectTransform>()->SetParent(canvas->transform(), false);
                       const Ref<T> display = go.AddComponent<T>();
                       display->TargetInventoryName = inventoryName;
                       display->EmptySlotImage = emptySprite;
                       display->FilledSlotImage = filledSprite;
                       display->MovedSlotImage = movedSprite;
                       // An empty std::function converts to false, so the default argument skips
                       // this. Running it last lets a test override the fields set above.
                       if (configure) configure(*display);
                   })
            ->template GetComponent<T>();
    }

    /// A non-persistent inventory of `size` slots, so its displays draw at Awake.
    Ref<Inventory> SpawnShownInventory(const std::string& name, int size,
                                       InventoryType type = InventoryType::Main) {
        // Call this before SpawnDisplay: the flag is changed after the inventory has been spawned,
        // and a display that wakes while it is still persistent stays empty until a load event.
        const Ref<Inventory> inventory = SpawnInventory(name, size, type);
        inventory->Persistent = false;
        return inventory;
    }

    // The bounds check of at() turns a missing slot into an exception that fails the test, rather
    // than a read past the end.
    static Ref<InventorySlot> SlotOf(const InventoryDisplay& display, int position) {
        return display.SlotContainer().at(static_cast<std::size_t>(position))->GetComponent<InventorySlot>();
    }
    // Returns a snapshot in sibling order. The references outlive the frame, so a test can later
    // check whether the same children are still there or have been destroyed.
    static std::vector<Ref<GameObject>> Children(const Ref<GameObject>& object) {
        std::vector<Ref<GameObject>> children;
        for (int i = 0; i < object->transform()->childCount(); ++i) {
            children.push_back(object->transform()->GetChild(i)->gameObject());
        }
        return children;
    }
    /// The quantity text of a slot, or "" when it has none.
    static std::string QuantityText(const Ref<GameObject>& slot) {
        // The search covers the whole slot, so it finds the text wherever it hangs below it. A
        // single item has no such text, hence the null check.
        const Ref<eng::Text> text = slot->GetComponentInChildren<eng::Text>();
        return text != nullptr ? text->text() : "";
    }

    Ref<eng::EventSystem> eventSystem;
    Ref<GameObject> canvas;
    Ref<eng::Sprite> emptySprite;
    Ref<eng::Sprite> filledSprite;
    Ref<eng::Sprite> movedSprite;
    Ref<InventoryItem> rock;
};

TEST_F(InventoryDisplayTest, SetupSizesPanelGridAndInventoryAndBuildsOneGridOfNamedSlots) {
    // This inventory stays persistent, so nothing is drawn at spawn and the two explicit calls
    // below are the only set-ups. It starts with 2 slots, fewer than the 6 cells of the display,
    // to show that set-up enlarges it.
    const Ref<Inventory> inventory = SpawnInventory("MainInventory", 2);
    const Ref<InventoryDisplay> display =
        SpawnDisplay("Display", "MainInventory", [](InventoryDisplay& d) { d.Title = "Bag"; });
    display->SetupInventoryDisplay();
    display->SetupInventoryDisplay();  // a second set-up reuses the grid and replaces the title

    EXPECT_EQ(inventory->Content.size(), 6u);
    // The size sits on RectTransform while transform() returns the general type, so it has to be
    // cast. The 50 by 50 cells of 2 columns and 3 rows take 100 by 150, which leaves 45 of the
    // width and 50 of the height for padding and gaps.
    const auto panel = eng::RefTryCast<eng::RectTransform>(display->transform());
    EXPECT_EQ(panel->sizeDelta(), eng::Vector2(145.0f, 200.0f));
    ASSERT_NE(display->InventoryGrid(), nullptr);
    // Exactly one grid after two set-ups shows that the second call found the first grid instead
    // of adding another.
    EXPECT_EQ(display->GetComponentsInChildren<eng::GridLayoutGroup>().size(), 1u);
    const auto grid = eng::RefTryCast<eng::RectTransform>(display->InventoryGrid()->transform());
    EXPECT_EQ(grid->sizeDelta(), eng::Vector2(145.0f, 200.0f));
    EXPECT_EQ(grid->name(), InventoryDisplay::kGridName);
    EXPECT_NE(grid->GetComponent<InventoryDisplayGrid>(), nullptr);
    EXPECT_EQ(display->InventoryGrid()->cellSize, eng::Vector2(50.0f, 50.0f));
    EXPECT_EQ(display->InventoryGrid()->padding.left, 20);

    world.Step();  // the first set-up's slots go at the end of the frame
    ASSERT_EQ(display->SlotContainer().size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const Ref<GameObject> slot = display->SlotContainer()[static_cast<std::size_t>(i)];
        EXPECT_EQ(slot->name(), "Slot " + std::to_string(i));
        EXPECT_EQ(slot->transform()->parent(), grid);
        // Index equals the position in SlotContainer. The event tests count on this when they
        // match a record's Index with a slot.
        EXPECT_EQ(slot->GetComponent<InventorySlot>()->Index, i);
    }
    EXPECT_EQ(display->GetComponentsInChildren<InventorySlot>().size(), 6u);
    // The slot template is gone at once.
    EXPECT_EQ(eng::GameObject::Find(InventoryDisplay::kSlotTemplateName), nullptr);
    // One title after two set-ups means the old title does not linger beside the new one.
    const auto titles = display->GetComponentsInChildren<InventoryDisplayTitle>();
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0]->text(), "Bag");
}

TEST_F(InventoryDisplayTest, SetupWithoutAUsableNameLogsAnErrorAndBuildsNothing) {
    // A usable inventory is present, so the empty result below also shows that a display does not
    // fall back on some other inventory when its own name finds none.
    SpawnInventory("MainInventory", 2);
    // The expected errors are announced before the displays are spawned, so they are in place
    // whenever the messages arrive; Verify at the end checks that they came.
    world.log().Expect(eng::LogType::Error, "Lost display", 2);
    world.log().Expect(eng::LogType::Error, "Nowhere");
    for (const std::string name : {"", "Nowhere"}) {
        SCOPED_TRACE(name);
        const Ref<InventoryDisplay> display = SpawnDisplay("Lost display", name);
        display->SetupInventoryDisplay();
        EXPECT_EQ(display->transform()->childCount(), 0);
        EXPECT_TRUE(display->SlotContainer().empty());
    }
    EXPECT_TRUE(world.log().Verify());
}

TEST_F(InventoryDisplayTest, SlotsShowBackgroundIconAndAQuantityOnlyForStacks) {
    const Ref<Inventory> inventory = SpawnShownInventory("MainInventory", 3);
    // Slots 0, 1 and 2 cover the three cases: a single item, a stack and an empty slot.
    Put(*inventory, 0, gem, 1);
    Put(*inventory, 1, gem, 2);
    const Ref<InventoryDisplay> display = SpawnDisplay("Display", "MainInventory");

    ASSERT_EQ(display->SlotContainer().size(), 3u);
    // Reads the Image on the slot object itself, which carries the background, and not one on a
    // child.
    const auto background = [&](int i) {
        return display->SlotContainer()[static_cast<std::size_t>(i)]->GetComponent<eng::Image>()->sprite();
    };
    EXPECT_EQ(background(0), filledSprite);
    EXPECT_EQ(background(1), filledSprite);
    EXPECT_EQ(background(2), emptySprite);

    const Ref<GameObject> single = display->SlotContainer()[0];
    // This has to be an ASSERT, because the next lines index the first child.
    ASSERT_EQ(Children(single).size(), 1u);
    EXPECT_EQ(Children(single)[0]->name(), InventorySlot::kIconName);
    EXPECT_EQ(QuantityText(single), "");
    const auto icon = eng::RefTryCast<eng::RectTransform>(Children(single)[0]->transform());
    EXPECT_EQ(icon->sizeDelta(), eng::Vector2(30.0f, 30.0f));

    const Ref<GameObject> stack = display->SlotContainer()[1];
    // A stack has two children, the icon and the quantity text; a single item has the icon alone.
    EXPECT_EQ(Children(stack).size(), 2u);
    EXPECT_EQ(QuantityText(stack), "2");
    EXPECT_TRUE(Children(display->SlotContainer()[2]).empty());

    const Ref<InventorySlot> slot = SlotOf(*display, 0);
    EXPECT_EQ(slot->transition, eng::Selectable::Transition::SpriteSwap);
    EXPECT_EQ(slot->navigation.mode, eng::Navigation::Mode::Explicit);
    EXPECT_EQ(slot->GetComponent<eng::CanvasGroup>()->alpha(), 1.0f);
}

TEST_F(InventoryDisplayTest, AChangedQuantityRebuildsThatSlotAlone) {
    const Ref<Inventory> inventory = SpawnShownInventory("MainInventory", 6);
    for (int i = 0; i < 6; ++i) Put(*inventory, i, gem, 2);
    const Ref<InventoryDisplay> display = SpawnDisplay("Display", "MainInventory");
    // Remembers the children of each slot before the change. After the rebuild, a reference to a
    // destroyed child equals null, while a slot that was left alone still returns the very same
    // objects.
    std::vector<std::vector<Ref<GameObject>>> before;
    for (const Ref<GameObject>& slot : display->SlotContainer()) before.push_back(Children(slot));

    // Takes slot 4 from 2 down to 1, which also crosses the limit below which no quantity is
    // shown.
    ASSERT_TRUE(inventory->RemoveItem(4, 1));
    // Without this step the replaced children would still be counted, since destruction waits for
    // the end of the frame.
    world.Step();

    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const Ref<GameObject> slot = display->SlotContainer()[static_cast<std::size_t>(i)];
        if (i == 4) {
            for (const Ref<GameObject>& old : before[4]) EXPECT_EQ(old, nullptr);
            EXPECT_EQ(Children(slot).size(), 1u);  // a stack of 1: the icon only
        } else {
            // Comparing the objects and not just their looks catches a redraw of the whole grid,
            // which would give equal text on new children.
            EXPECT_EQ(Children(slot), before[static_cast<std::size_t>(i)]);
            EXPECT_EQ(QuantityText(slot), "2");
        }
    }
    // Emptying the slot leaves the empty background and no children.
    ASSERT_TRUE(inventory->RemoveItem(4, 1));
    world.Step();
    EXPECT_TRUE(Children(display->SlotContainer()[4]).empty());
    EXPECT_EQ(display->SlotContainer()[4]->GetComponent<eng::Image>()->sprite(), emptySprite);
}

TEST_F(InventoryDisplayTest, NavigationStaysInsideTheGridRows) {
    SpawnShownInventory("MainInventory", 6);
    const Ref<InventoryDisplay> display = SpawnDisplay("Display", "MainInventory");
    // Converts to the base Selectable reference, the type held by the navigation fields, so both
    // sides of the comparisons match.
    const auto slot = [&](int i) { return eng::Ref<eng::Selectable>(SlotOf(*display, i)); };
    struct Expected {
        int up, down, left, right;
    };
    // -1: no neighbour.
    const std::vector<Expected> table = {{-1, 2, -1, 1}, {-1, 3, 0, -1}, {0, 4, -1, 3},
                                         {1, 5, 2, -1},  {2, -1, -1, 5}, {3, -1, 4, -1}};
    // Maps -1 to a null reference, so a missing neighbour is compared like the others.
    const auto at = [&](int i) { return i < 0 ? eng::Ref<eng::Selectable>() : slot(i); };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const eng::Navigation& navigation = SlotOf(*display, i)->navigation;
        EXPECT_EQ(navigation.mode, eng::Navigation::Mode::Explicit);
        EXPECT_EQ(navigation.selectOnUp, at(table[static_cast<std::size_t>(i)].up));
        EXPECT_EQ(navigation.selectOnDown, at(table[static_cast<std::size_t>(i)].down));
        EXPECT_EQ(navigation.selectOnLeft, at(table[static_cast<std::size_t>(i)].left));
        EXPECT_EQ(navigation.selectOnRight, at(table[static_cast<std::size_t>(i)].right));
    }
}

TEST_F(InventoryDisplayTest, TwoStepMovePicksUpThenCompletesOrKeepsWaiting) {
    const Ref<Inventory> inventory = SpawnShownInventory("MainInventory", 3);
    Put(*inventory, 0, gem, 2);
    Put(*inventory, 1, rock, 1);
    const Ref<InventoryDisplay> display = SpawnDisplay("Display", "MainInventory");

    // Picking up from an empty slot raises an error and starts no move; an index of -1 means that
    // no move is under way.
    SlotOf(*display, 2)->Move();  // nothing to pick up
    EXPECT_EQ(events.Count(InventoryEventType::Error), 1);
    EXPECT_EQ(display->CurrentlyBeingMovedItemIndex(), -1);

    // The first Move only marks the source: its index is stored and its background changes, while
    // the inventory stays as it was.
    SlotOf(*display, 0)->Move();
    EXPECT_EQ(display->CurrentlyBeingMovedItemIndex(), 0);
    EXPECT_EQ(display->SlotContainer()[0]->GetComponent<eng::Image>()->sprite(), movedSprite);

    // A refused target leaves the move open with index 0, so the player can go on to choose
    // another slot without picking the item up again.
    SlotOf(*display, 1)->Move();  // the rock refuses a swap
    EXPECT_EQ(events.Count(InventoryEventType::Error), 2);
    EXPECT_EQ(display->CurrentlyBeingMovedItemIndex(), 0);
    EXPECT_EQ(Slots(*inventory), (Log{"gem 2", "rock 1", "_"}));

    // Clearing here limits the counts below to the one click that finishes the move.
    events.Clear();
    SlotOf(*display, 2)->SlotClicked();  // a click while moving completes the move
    EXPECT_EQ(display->CurrentlyBeingMovedItemIndex(), -1);
    EXPECT_EQ(Slots(*inventory), (Log{"_", "rock 1", "gem 2"}));
    ASSERT_EQ(events.Count(InventoryEventType::Move), 1);
    EXPECT_EQ(events.Count(InventoryEventType::Click), 1);
    // Searches for the Move record instead of assuming its place among the other events of the
    // click. The record describes the destination: slot 2 and the item that now lies there.
    for (const SWInventoryEvent& record : events.inventory) {
        if (record.InventoryEventType != InventoryEventType::Move) continue;
        EXPECT_EQ(record.EventItem, inventory->Content[2]);
        EXPECT_EQ(record.Slot, SlotOf(*display, 2));
        EXPECT_EQ(record.Index, 2);
    }
    world.Step();
    EXPECT_EQ(QuantityText(display->SlotContainer()[2]), "2");
}

TEST_F(InventoryDisplayTest, SlotRequestsCarryTheSlotAndADisabledSlotIgnoresThem) {
    const Ref<Inventory> inventory = SpawnShownInventory("MainInventory", 2);
    Put(*inventory, 0, gem, 2);
    const Ref<InventoryDisplay> display = SpawnDisplay("Display", "MainInventory");
    const Ref<InventorySlot> slot = SlotOf(*display, 0);
    // The item is kept from before the requests, because the inventory may act on a request during
    // the call and change what slot 0 holds.
    const Ref<InventoryItem> item = inventory->Content[0];
    // Pairs each slot method with the event it has to raise first, so the disabled and the enabled
    // checks run over the same calls.
    struct Request {
        const char* name;
        std::function<void(InventorySlot&)> call;
        InventoryEventType raised;
    };
    const std::vector<Request> requests = {
        {"use", [](InventorySlot& s) { s.Use(); }, InventoryEventType::UseRequest},
        {"equip", [](InventorySlot& s) { s.Equip(); }, InventoryEventType::EquipRequest},
        {"unequip", [](InventorySlot& s) { s.UnEquip(); }, InventoryEventType::UnEquipRequest},
        {"drop", [](InventorySlot& s) { s.Drop(); }, InventoryEventType::Drop},
    };
    slot->DisableSlot();
    EXPECT_FALSE(slot->interactable());
    EXPECT_EQ(slot->GetComponent<eng::CanvasGroup>()->alpha(), 0.5f);
    // A disabled slot drops the requests silently. The list has to stay empty, so even an error
    // event would fail the test.
    for (const Request& request : requests) request.call(*slot);
    slot->Move();
    EXPECT_TRUE(events.inventory.empty());
    EXPECT_EQ(display->CurrentlyBeingMovedItemIndex(), -1);

    slot->EnableSlot();
    EXPECT_TRUE(slot->interactable());
    EXPECT_EQ(slot->GetComponent<eng::CanvasGroup>()->alpha(), 1.0f);
    for (const Request& request : requests) {
        SCOPED_TRACE(request.name);
        events.Clear();
        request.call(*slot);
        ASSERT_FALSE(events.inventory.empty());
        // The request is the first record; what the inventory raises in answer comes after it and
        // is not checked here.
        const SWInventoryEvent& record = events.inventory.front();
        EXPECT_EQ(record.InventoryEventType, request.raised);
        EXPECT_EQ(record.Slot, slot);
        EXPECT_EQ(record.TargetInventoryName, "MainInventory");
        EXPECT_EQ(record.EventItem, item);
        // The request carries a quantity of 0, not the size of the stack, which started at 2.
        EXPECT_EQ(record.Quantity, 0);
        EXPECT_EQ(record.Index, 0);
    }
    events.Clear();
    // On an empty slot the error takes the place of the Drop event, so a listener for drops hears
    // nothing.
    SlotOf(*display, 1)->Drop();  // nothing to drop
    EXPECT_EQ(events.Count(InventoryEventType::Error), 1);
    EXPECT_EQ(events.Count(InventoryEventType::Drop), 0);
}

TEST_F(InventoryDisplayTest, EquipmentChoiceDisablesOtherClassesAndReturnsTheFocus) {
    const Ref<Inventory> main = SpawnShownInventory("MainInventory", 3);
    // The main inventory holds an item of another class, a weapon and an empty slot, one for each
    // outcome of the class filter.
    Put(*main, 0, gem, 1);
    Put(*main, 1, sword, 1);
    const Ref<Inventory> weapons = SpawnShownInventory("WeaponInventory", 1, InventoryType::Equipment);
    const Ref<InventoryDisplay> choice = SpawnDisplay("Main display", "MainInventory");
    // Spawned after the choice display because its configuration stores a reference to that
    // display.
    const Ref<InventoryDisplay> equipment =
        SpawnDisplay("Weapon display", "WeaponInventory", [&](InventoryDisplay& d) {
            d.TargetChoiceInventory = choice;
            d.ItemClass = ItemClass::Weapon;
        });

    // Plays a click on the empty weapon slot. The equipment display answers by filtering its
    // choice display by ItemClass and moving the focus there, all before TriggerEvent returns.
    foundation::EventManager::TriggerEvent(SWInventoryEvent(
        InventoryEventType::EquipRequest, SlotOf(*equipment, 0), "WeaponInventory", nullptr, 0, 0));
    EXPECT_FALSE(SlotOf(*choice, 0)->SlotEnabled);
    EXPECT_FALSE(SlotOf(*choice, 0)->interactable());
    EXPECT_EQ(SlotOf(*choice, 0)->GetComponent<eng::CanvasGroup>()->alpha(), 0.5f);
    EXPECT_TRUE(SlotOf(*choice, 1)->SlotEnabled);
    EXPECT_TRUE(SlotOf(*choice, 2)->SlotEnabled);  // empty slots stay enabled
    // The focus goes to the first slot even though the filter has just disabled it.
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), choice->SlotContainer()[0]);
    // The choice display remembers who sent the player, so that the focus can find its way back
    // after the choice.
    EXPECT_EQ(choice->ReturnInventoryDisplay(), equipment);

    // Equipping from the choice display moves the sword and raises ItemEquipped, and this ends the
    // choice: the filtered slots are enabled again, the return display is forgotten and the focus
    // goes back to the equipment slot.
    SlotOf(*choice, 1)->Equip();
    EXPECT_EQ(Slots(*weapons), (Log{"sword 1"}));
    EXPECT_EQ(events.Count(InventoryEventType::ItemEquipped), 1);
    EXPECT_TRUE(SlotOf(*choice, 0)->SlotEnabled);
    EXPECT_EQ(SlotOf(*choice, 0)->GetComponent<eng::CanvasGroup>()->alpha(), 1.0f);
    EXPECT_EQ(choice->ReturnInventoryDisplay(), nullptr);
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), equipment->SlotContainer()[0]);
}

TEST_F(InventoryDisplayTest, AnEquipRequestOnAMainDisplayOrWithoutChoiceDisplayChangesNoSlot) {
    const Ref<Inventory> main = SpawnShownInventory("MainInventory", 2);
    // The gem is the item that a weapon filter would disable, so a filter applied by mistake would
    // show on slot 0.
    Put(*main, 0, gem, 1);
    SpawnShownInventory("WeaponInventory", 1, InventoryType::Equipment);
    const Ref<InventoryDisplay> choice = SpawnDisplay("Main display", "MainInventory");
    // Has no TargetChoiceInventory, so the request can only end in a warning that names this
    // display.
    SpawnDisplay("Weapon display", "WeaponInventory");
    world.log().Expect(eng::LogType::Warning, "Weapon display");
    // The request also carries a null slot, which the display has to cope with.
    foundation::EventManager::TriggerEvent(
        SWInventoryEvent(InventoryEventType::EquipRequest, nullptr, "WeaponInventory", nullptr, 0, 0));
    EXPECT_TRUE(SlotOf(*choice, 0)->SlotEnabled);
    EXPECT_TRUE(world.log().Verify());
}

TEST_F(InventoryDisplayTest, APersistentInventoryIsDrawnWhenLoaded) {
    // Persistent by default here, so the display waits for the load event instead of drawing
    // contents that are about to be replaced.
    const Ref<Inventory> inventory = SpawnInventory("MainInventory", 2);
    Put(*inventory, 0, gem, 2);
    const Ref<InventoryDisplay> display =
        SpawnDisplay("Display", "MainInventory", [](InventoryDisplay& d) { d.GetFocusOnStart = true; });
    EXPECT_TRUE(display->SlotContainer().empty());
    foundation::EventManager::TriggerEvent(
        SWInventoryEvent(InventoryEventType::InventoryLoaded, nullptr, "MainInventory", nullptr, 0, 0));
    // No world step is needed between the event and this check, because the listener builds the
    // slots during the call.
    ASSERT_EQ(display->SlotContainer().size(), 2u);
    EXPECT_EQ(QuantityText(display->SlotContainer()[0]), "2");
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), display->SlotContainer()[0]);
    // A load of another inventory changes nothing.
    const Ref<GameObject> first = display->SlotContainer()[0];
    foundation::EventManager::TriggerEvent(
        SWInventoryEvent(InventoryEventType::InventoryLoaded, nullptr, "Hotbar", nullptr, 0, 0));
    EXPECT_EQ(display->SlotContainer()[0], first);
}

TEST_F(InventoryDisplayTest, OpeningAndClosingCancelAMoveAndSwitchNavigation) {
    const Ref<Inventory> inventory = SpawnShownInventory("MainInventory", 2);
    Put(*inventory, 0, gem, 2);
    const Ref<InventoryDisplay> display = SpawnDisplay("Display", "MainInventory");
    SpawnShownInventory("Hotbar", 1);
    const Ref<InventoryDisplay> next = SpawnDisplay("Next", "Hotbar");
    // Set after spawning, which is early enough because the link is not needed until
    // GoToInventory.
    display->NextInventory = next;

    SlotOf(*display, 0)->Move();
    // The closing event carries slot 1 although slot 0 is being moved. The display therefore has
    // to take the selected slot from the event, and the opening below has a visible change to
    // make.
    foundation::EventManager::TriggerEvent(SWInventoryEvent(
        InventoryEventType::InventoryCloses, SlotOf(*display, 1), "MainInventory", nullptr, 0, 0));
    EXPECT_EQ(display->CurrentlyBeingMovedItemIndex(), -1);
    EXPECT_FALSE(eventSystem->sendNavigationEvents);
    EXPECT_EQ(display->CurrentlySelectedInventorySlot(), SlotOf(*display, 1));

    // Starts a second move, since closing has ended the first and opening has to cancel one too.
    SlotOf(*display, 0)->Move();
    foundation::EventManager::TriggerEvent(
        SWInventoryEvent(InventoryEventType::InventoryOpens, nullptr, "MainInventory", nullptr, 0, 0));
    EXPECT_EQ(display->CurrentlyBeingMovedItemIndex(), -1);
    EXPECT_TRUE(eventSystem->sendNavigationEvents);
    // The focus selects the first slot, which tells its display.
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), display->SlotContainer()[0]);
    EXPECT_EQ(display->CurrentlySelectedInventorySlot(), SlotOf(*display, 0));

    // A negative direction asks for the previous display. None is linked, so the result is null.
    EXPECT_EQ(display->GoToInventory(-1), nullptr);
    EXPECT_EQ(display->GoToInventory(1), next);
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), next->SlotContainer()[0]);
    EXPECT_EQ(next->CurrentlySelectedInventorySlot(), SlotOf(*next, 0));
    // Each display keeps its own selected slot, so leaving for the next one does not wipe this
    // one's memory.
    EXPECT_EQ(display->CurrentlySelectedInventorySlot(), SlotOf(*display, 0));
}

TEST_F(InventoryDisplayTest, HotbarActsOnItsLastFilledSlot) {
    const Ref<Inventory> hotbarInventory = SpawnShownInventory("Hotbar", 3);
    for (const HotbarPossibleAction action : {HotbarPossibleAction::Use, HotbarPossibleAction::Equip}) {
        SCOPED_TRACE(static_cast<int>(action));
        // Filled, empty, filled: the hotbar has to pick index 2, past the gap, and not the first
        // item it meets. Both slots are filled again in each pass because the inventory was
        // cleared at the end of the last one.
        Put(*hotbarInventory, 0, gem, 1);
        Put(*hotbarInventory, 2, key, 1);
        const Ref<InventoryHotbar> hotbar = SpawnDisplay<InventoryHotbar>(
            "Hotbar display", "Hotbar", [action](InventoryHotbar& h) { h.HotbarAction = action; });
        events.Clear();
        hotbar->Action();
        const InventoryEventType expected = action == HotbarPossibleAction::Use
                                                ? InventoryEventType::UseRequest
                                                : InventoryEventType::EquipRequest;
        ASSERT_FALSE(events.inventory.empty());
        // Only the first record is the hotbar's request; any that follow may come from the
        // inventory's answer.
        EXPECT_EQ(events.inventory.front().InventoryEventType, expected);
        EXPECT_EQ(events.inventory.front().Index, 2);
        EXPECT_EQ(events.inventory.front().Slot, SlotOf(*hotbar, 2));

        // With no filled slot left, the action raises no request at all.
        hotbarInventory->ClearAll();
        events.Clear();
        hotbar->Action();
        EXPECT_EQ(events.Count(expected), 0);
        // The next pass spawns another hotbar on the same inventory, so this one is switched off
        // to keep it from reacting as well.
        hotbar->gameObject()->SetActive(false);
    }
}

TEST_F(InventoryDisplayTest, SelectionMarkerGlidesToTheSelectionInUnscaledTime) {
    // Position, scale and size all differ from the marker's, so each of the three has to be
    // carried over for the checks to pass.
    const Ref<GameObject> target = world.Spawn("Target", [](GameObject& go) {
        const Ref<eng::RectTransform> rect = go.AddComponent<eng::RectTransform>();
        rect->SetPosition({100.0f, 50.0f, 0.0f});
        rect->SetLocalScale({2.0f, 2.0f, 1.0f});
        rect->SetSizeDelta({60.0f, 60.0f});
    });
    const Ref<GameObject> marker = world.Spawn("Marker", [](GameObject& go) {
        go.AddComponent<eng::RectTransform>()->SetSizeDelta({10.0f, 10.0f});
        go.AddComponent<SelectionMarker>();
    });
    const auto rect = eng::RefTryCast<eng::RectTransform>(marker->transform());
    world.Step();
    // Stops scaled time completely. A marker that moved by it would never leave its start.
    world.SetTimeScale(0.0f);
    // A frame of 1/64 s is exact in binary, so 7 frames give 0.109375 s, clearly inside the 0.2 s
    // glide.
    world.SetDeltaTime(1.0 / 64.0);
    eventSystem->SetSelectedGameObject(target);
    world.Step(7);  // under 0.2 s: on the way
    EXPECT_GT(rect->position().x, 5.0f);
    EXPECT_LT(rect->position().x, 99.0f);
    // Brings the total to about 0.31 s, well past the end of the glide.
    world.StepSeconds(0.2);
    EXPECT_NEAR(rect->position().x, 100.0f, 0.01f);
    EXPECT_NEAR(rect->position().y, 50.0f, 0.01f);
    EXPECT_NEAR(rect->localScale().x, 2.0f, 0.01f);
    EXPECT_NEAR(rect->sizeDelta().x, 60.0f, 0.01f);
    // More frames after arrival must neither overshoot nor start the glide again.
    world.Step(10);
    EXPECT_NEAR(rect->position().x, 100.0f, 0.01f);
}

}  // namespace
}  // namespace combat::test
