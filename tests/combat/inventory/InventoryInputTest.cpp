#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "character/EngineEvent.h"
#include "combat/inventory/InventoryDetails.h"
#include "combat/inventory/InventoryInputManager.h"
#include "combat/inventory/InventorySoundPlayer.h"
#include "combat/inventory/display/InventoryDisplay.h"
#include "combat/inventory/display/InventoryHotbar.h"
#include "combat/inventory/display/InventorySlot.h"
#include "combat/inventory/items/StockholdTimeModifier.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/InputDriver.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "foundation/EventManager.h"
#include "foundation/EventRecords.h"
#include "foundation/GameEventNames.h"
#include "foundation/TimeManager.h"
#include "tests/combat/inventory/InventoryFixture.h"
#include "tests/flow/FlowTestFakes.h"

namespace combat::test {
namespace {

using eng::GameObject;
using eng::Ref;

/// A slot that writes down the actions asked of it.
class RecordingSlot : public InventorySlot {
    ENG_COMPONENT(RecordingSlot, InventorySlot)
public:
    // Entries stay in call order, which lets a test compare the sequence of actions and not just
    // which ones happened.
    std::vector<std::string> calls;
    // These two flags are set by the test and returned by the overrides below, so a case can pick
    // any combination without needing a real item in the slot.
    bool equippable = false;
    bool usable = false;
    void Move() override { calls.push_back("move"); }
    void Equip() override { calls.push_back("equip"); }
    void Use() override { calls.push_back("use"); }
    void UnEquip() override { calls.push_back("unequip"); }
    void Drop() override { calls.push_back("drop"); }
    bool Equippable() override { return equippable; }
    bool Usable() override { return usable; }
};

/// A sound player that writes down what it would play.
class RecordingSoundPlayer : public InventorySoundPlayer {
    ENG_COMPONENT(RecordingSoundPlayer, InventorySoundPlayer)
public:
    std::vector<std::pair<std::string, float>> played;
    // A null clip is written down as "none", so a call that should not have been made shows up as
    // an entry. This override would hide the base class's other overloads, so the
    // using-declaration below brings them back for the calls that pass a sound key.
    void PlaySound(eng::Ref<eng::AudioClip> clip, float volume) override {
        played.emplace_back(clip != nullptr ? clip->name() : "none", volume);
    }
    using InventorySoundPlayer::PlaySound;
};

// Keeps the names of game events in order of arrival. It subscribes for its whole lifetime and
// cannot be copied, since a copy would unsubscribe without having subscribed.
class GameEventRecorder : public foundation::IEventListener<foundation::SWGameEvent> {
public:
    GameEventRecorder() { foundation::EventManager::AddListener<foundation::SWGameEvent>(*this); }
    ~GameEventRecorder() override {
        foundation::EventManager::RemoveListener<foundation::SWGameEvent>(*this);
    }
    GameEventRecorder(const GameEventRecorder&) = delete;
    GameEventRecorder& operator=(const GameEventRecorder&) = delete;
    void OnEvent(foundation::SWGameEvent record) override { names.push_back(record.EventName); }
    std::vector<std::string> names;
};

/// The inventory panel of a level: an event system, a canvas holding the container and overlay, a main
/// display over "MainInventory" and a second one after it, a hotbar, the game and time managers.
class InventoryInput : public InventoryFixture {
protected:
    // The order matters in two places: the canvas must exist before the groups and displays, which
    // take its transform as parent, and the inventories must exist before their slots are filled.
    InventoryInput() {
        world.Spawn("Time", [](GameObject& go) { go.AddComponent<foundation::TimeManager>(); });
        world.Spawn("GUI", [](GameObject& go) { go.AddComponent<flowtest::RecordingGUIManager>(); });
        world.Spawn("Level", [](GameObject& go) { go.AddComponent<flowtest::RecordingLevelManager>(); });
        const Ref<eng::AudioMixer> mixer = eng::AudioMixer::Create("Mixer");
        // The volume parameter is exposed before the mixer is handed to the game manager, so the
        // manager receives a mixer that already has it.
        mixer->ExposeParameter(flow::GameManager::MixerVolumeParameter, mixer->masterGroup(),
                               eng::AudioMixerSetting::Volume);
        game =
            world
                .Spawn("GameManager",
                       [mixer](GameObject& go) { go.AddComponent<flow::GameManager>()->TargetMixer = mixer; })
                ->GetComponent<flow::GameManager>();
        eventSystem = world.Spawn("EventSystem", [](GameObject& go) { go.AddComponent<eng::EventSystem>(); })
                          ->GetComponent<eng::EventSystem>();
        canvas = world.Spawn("Canvas", [](GameObject& go) {
            go.AddComponent<eng::RectTransform>();
            go.AddComponent<eng::Canvas>();
        });
        container = SpawnGroup("Container");
        overlay = SpawnGroup("Overlay");
        main = SpawnShown("MainInventory", 4);
        second = SpawnShown("SecondInventory", 2);
        hotbarInventory = SpawnShown("HotbarInventory", 2);
        // Slots 0 and 2 are filled, and slots 1 and 3 stay empty for tests that need room.
        Put(*main, 0, gem, 3);
        const Ref<eng::Texture2D> texture = eng::Texture2D::Create(2, 1);
        // Each sprite covers a different pixel of the two-pixel texture. The tests compare the
        // sprite references, so two separate objects are what counts.
        gemIcon = eng::Sprite::Create(texture, eng::Rect(0, 0, 1, 1), eng::Vector2(0.5f, 0.5f));
        defaultIcon = eng::Sprite::Create(texture, eng::Rect(1, 0, 1, 1), eng::Vector2(0.5f, 0.5f));
        // The texts and icon are set on the stored copy, not on the registered gem, so they belong
        // to this slot's item.
        const Ref<InventoryItem> stored = main->Content[0];
        stored->ItemName = "Gem";
        stored->ShortDescription = "Shiny";
        stored->Description = "A gem worth keeping";
        stored->Icon = gemIcon;
        // Twelve is a two-digit quantity that differs from the gem's 3, so the details text shows
        // which item it came from.
        Put(*main, 2, potion, 12);
        main->Content[2]->ItemName = "Potion";
        mainDisplay = SpawnDisplay<InventoryDisplay>("MainDisplay", "MainInventory");
        secondDisplay = SpawnDisplay<InventoryDisplay>("SecondDisplay", "SecondInventory");
        // The chain has two ends: the main display has no previous one and the second has no next
        // one. The display key test steps past both ends.
        mainDisplay->NextInventory = secondDisplay;
        secondDisplay->PreviousInventory = mainDisplay;
        hotbar = SpawnDisplay<InventoryHotbar>("Hotbar", "HotbarInventory");
        hotbar->HotbarKey = "h";
        // This slot stands on its own object outside the displays, so a test has to select it
        // through the event system before slot keys can reach it.
        recordingSlot = world.Spawn("Recording", [](GameObject& go) { go.AddComponent<RecordingSlot>(); })
                            ->GetComponent<RecordingSlot>();
    }

    /// Spawns the input manager (with its own canvas group) and steps past Start.
    Ref<InventoryInputManager> SpawnManager() {
        // The references are assigned inside the spawn callback, and so before the step below, in
        // which the manager starts. Until a test calls this method the manager member is null.
        manager = world
                      .Spawn("InventoryInput",
                             [this](GameObject& go) {
                                 // The manager's own canvas group is separate from the
                                 // container's. Tests read its raycast blocking, which is off
                                 // while the panel is closed and on while it is open.
                                 go.AddComponent<eng::CanvasGroup>();
                                 const Ref<InventoryInputManager> created =
                                     go.AddComponent<InventoryInputManager>();
                                 created->TargetInventoryContainer = container;
                                 created->Overlay = overlay;
                                 created->TargetInventoryDisplay = mainDisplay;
                             })
                      ->GetComponent<InventoryInputManager>();
        world.Step();
        return manager;
    }

    /// A details panel of "MainInventory" with its canvas group and bound texts and icon.
    Ref<InventoryDetails> SpawnDetails(bool hideOnEmptySlot) {
        // The panel is spawned first because its texts and icon need its transform as parent. They
        // are bound after that and no step is taken here, so the caller's next step is the first
        // to see the finished panel.
        const Ref<GameObject> panel = world.Spawn("Details", [&](GameObject& go) {
            go.AddComponent<eng::RectTransform>()->SetParent(canvas->transform(), false);
            go.AddComponent<eng::CanvasGroup>();
            const Ref<InventoryDetails> details = go.AddComponent<InventoryDetails>();
            details->TargetInventoryName = "MainInventory";
            details->HideOnEmptySlot = hideOnEmptySlot;
            details->DefaultTitle = "Nothing";
            details->DefaultShortDescription = "-";
            details->DefaultDescription = "An empty slot";
            details->DefaultQuantity = "0";
            details->DefaultIcon = defaultIcon;
        });
        const Ref<InventoryDetails> details = panel->GetComponent<InventoryDetails>();
        // Spawns a child of the panel with a text component and returns that component, ready to
        // be bound to one of the fields below.
        const auto text = [&](const char* name) {
            return world
                .Spawn(name,
                       [&](GameObject& go) {
                           go.AddComponent<eng::RectTransform>()->SetParent(panel->transform(), false);
                           go.AddComponent<eng::Text>();
                       })
                ->GetComponent<eng::Text>();
        };
        details->Title = text("Title");
        details->ShortDescription = text("Short");
        details->Description = text("Description");
        details->Quantity = text("Quantity");
        details->Icon =
            world
                .Spawn("Icon",
                       [&](GameObject& go) {
                           go.AddComponent<eng::RectTransform>()->SetParent(panel->transform(), false);
                           go.AddComponent<eng::Image>();
                       })
                ->GetComponent<eng::Image>();
        return details;
    }
    /// The panel's title, short and long description and quantity texts.
    static std::vector<std::string> Fields(const InventoryDetails& details) {
        // The order is fixed, so expected lists must follow it: the stored gem gives {"Gem",
        // "Shiny", "A gem worth keeping", "3"}.
        return {details.Title->text(), details.ShortDescription->text(), details.Description->text(),
                details.Quantity->text()};
    }
    // Raises a selection directly, without going through a display or the event system. A null
    // item stands for an empty slot. The event's own quantity is 0, so the quantity shown in the
    // details has to come from the item.
    static void Select(const std::string& inventoryName, const Ref<InventoryItem>& item) {
        foundation::EventManager::TriggerEvent(
            SWInventoryEvent(InventoryEventType::Select, nullptr, inventoryName, item, 0, 0));
    }

    Ref<eng::CanvasGroup> SpawnGroup(const std::string& name) {
        return world
            .Spawn(name,
                   [this](GameObject& go) {
                       go.AddComponent<eng::RectTransform>()->SetParent(canvas->transform(), false);
                       go.AddComponent<eng::CanvasGroup>();
                   })
            ->GetComponent<eng::CanvasGroup>();
    }
    Ref<Inventory> SpawnShown(const std::string& name, int size) {
        const Ref<Inventory> inventory = SpawnInventory(name, size);
        inventory->Persistent = false;
        return inventory;
    }
    template <class T>
    Ref<T> SpawnDisplay(const std::string& name, const std::string& inventoryName) {
        return world
            .Spawn(name,
                   [&](GameObject& go) {
                       go.AddComponent<eng::RectTransform>()->SetParent(canvas->transform(), false);
                       go.AddComponent<T>()->TargetInventoryName = inventoryName;
                   })
            ->template GetComponent<T>();
    }
    /// Presses the key for one frame.
    void Tap(const std::string& key) {
        // The press is set up before the step that handles it, so its direct effects can be
        // checked on return. Effects that take another frame, such as filling the details, need a
        // further step.
        world.input().Tap(key);
        world.Step();
    }
    // Filters the records down to opening and closing, so other events raised along the way, such
    // as selections, do not disturb the comparison. The order is kept.
    std::vector<InventoryEventType> PanelEvents() const {
        std::vector<InventoryEventType> types;
        for (const SWInventoryEvent& record : events.inventory) {
            if (record.InventoryEventType == InventoryEventType::InventoryOpens ||
                record.InventoryEventType == InventoryEventType::InventoryCloses)
                types.push_back(record.InventoryEventType);
        }
        return types;
    }

    InventoryRecorder events;
    // Not emptied by clearing the inventory recorder, so names add up over a test. That is why a
    // later check looks at the last name.
    GameEventRecorder gameEvents;
    Ref<flow::GameManager> game;
    Ref<eng::EventSystem> eventSystem;
    Ref<GameObject> canvas;
    Ref<eng::CanvasGroup> container;
    Ref<eng::CanvasGroup> overlay;
    Ref<Inventory> main;
    Ref<Inventory> second;
    Ref<Inventory> hotbarInventory;
    Ref<InventoryDisplay> mainDisplay;
    Ref<InventoryDisplay> secondDisplay;
    Ref<InventoryHotbar> hotbar;
    Ref<RecordingSlot> recordingSlot;
    Ref<InventoryInputManager> manager;
    Ref<eng::Sprite> gemIcon;
    Ref<eng::Sprite> defaultIcon;
};

// Follows one full cycle. The opening event carries the first slot's item and the closing event
// carries none, while both name the main inventory.
TEST_F(InventoryInput, ToggleOpensPausedWithUnscaledFadesAndClosesAgain) {
    SpawnManager();
    EXPECT_EQ(container->alpha(), 0.0f);
    EXPECT_EQ(overlay->alpha(), 0.0f);
    EXPECT_FALSE(eventSystem->sendNavigationEvents);
    EXPECT_FALSE(manager->GetComponent<eng::CanvasGroup>()->blocksRaycasts());

    // Start-up events are dropped here, so that index 0 below is the event raised by the key
    // press.
    events.Clear();
    Tap("i");
    EXPECT_TRUE(manager->InventoryIsOpen());
    EXPECT_TRUE(manager->GetComponent<eng::CanvasGroup>()->blocksRaycasts());
    ASSERT_EQ(PanelEvents(), std::vector<InventoryEventType>{InventoryEventType::InventoryOpens});
    // This reference points into the recorder's vector, so it is read before the next step, which
    // could add events and move the storage.
    const SWInventoryEvent& opens = events.inventory[0];
    EXPECT_EQ(opens.Slot, nullptr);
    EXPECT_EQ(opens.TargetInventoryName, "MainInventory");
    EXPECT_EQ(opens.EventItem, main->Content[0]);
    EXPECT_EQ(opens.Quantity, 0);
    EXPECT_EQ(opens.Index, 0);
    EXPECT_EQ(gameEvents.names, std::vector<std::string>{foundation::GameEventNames::InventoryOpens});
    // The tap has already used one step. The pause is checked after a second one.
    world.Step();
    EXPECT_EQ(eng::Time::timeScale(), 0.0f);
    EXPECT_TRUE(game->Paused);
    // The time scale is 0 here, so alphas that reach their targets show the fades running on
    // unscaled time. A quarter of a second is enough for them to finish.
    world.StepSeconds(0.25);
    EXPECT_FLOAT_EQ(container->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(overlay->alpha(), InventoryInputManager::kOverlayOpenAlpha);

    events.Clear();
    Tap("i");
    EXPECT_FALSE(manager->InventoryIsOpen());
    ASSERT_EQ(PanelEvents(), std::vector<InventoryEventType>{InventoryEventType::InventoryCloses});
    EXPECT_EQ(events.inventory[0].TargetInventoryName, "MainInventory");
    EXPECT_EQ(events.inventory[0].EventItem, nullptr);
    EXPECT_EQ(gameEvents.names.back(), foundation::GameEventNames::InventoryCloses);
    world.StepSeconds(0.25);
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
    EXPECT_FALSE(game->Paused);
    EXPECT_FLOAT_EQ(container->alpha(), 0.0f);
    EXPECT_FLOAT_EQ(overlay->alpha(), 0.0f);
}

// The same request is raised twice, once while closed and once while open, under a name that
// belongs to no inventory in the scene. The first must leave no event and no pause, and the second
// must close the panel.
TEST_F(InventoryInput, CloseRequestClosesOnlyAnOpenInventoryWhateverItsName) {
    SpawnManager();
    events.Clear();
    foundation::EventManager::TriggerEvent(
        SWInventoryEvent(InventoryEventType::InventoryCloseRequest, nullptr, "Elsewhere", nullptr, 0, 0));
    world.Step();
    EXPECT_TRUE(PanelEvents().empty());
    EXPECT_TRUE(gameEvents.names.empty());
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);

    Tap("i");
    world.Step();
    // Confirms the pause first, so that the time scale of 1 checked after the request shows the
    // game resuming.
    ASSERT_EQ(eng::Time::timeScale(), 0.0f);
    foundation::EventManager::TriggerEvent(
        SWInventoryEvent(InventoryEventType::InventoryCloseRequest, nullptr, "Elsewhere", nullptr, 0, 0));
    world.Step();
    EXPECT_FALSE(manager->InventoryIsOpen());
    // The list was not cleared after the first request, so one opening and one closing in total
    // also shows that the ignored request added nothing.
    EXPECT_EQ(PanelEvents(), (std::vector<InventoryEventType>{InventoryEventType::InventoryOpens,
                                                              InventoryEventType::InventoryCloses}));
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
    // A second open and close are not inverted by the ignored request.
    Tap("i");
    world.Step();
    // Had the earlier request flipped some state, this opening would be out of step and the time
    // scale would not be 0.
    EXPECT_EQ(eng::Time::timeScale(), 0.0f);
}

TEST_F(InventoryInput, TheTimeModifiersCloseRequestClosesTheOpenInventory) {
    const Ref<StockholdTimeModifier> hourglass = RegisterItem<StockholdTimeModifier>(
        "hourglass", [](StockholdTimeModifier& item) { item.Usable = true; });
    // Slot 1 is empty in the fixture, so the hourglass displaces nothing.
    Put(*main, 1, hourglass, 1);
    SpawnManager();
    Tap("i");
    ASSERT_TRUE(manager->InventoryIsOpen());
    // No step follows this call, so using the item, raising the close request and closing the
    // panel must all happen within it.
    main->UseItem(main->Content[1], 1);
    EXPECT_FALSE(manager->InventoryIsOpen());
    EXPECT_EQ(PanelEvents().back(), InventoryEventType::InventoryCloses);
}

TEST_F(InventoryInput, SlotKeysActInOrderOnlyWhileOpen) {
    struct Case {
        bool equippable;
        bool usable;
        std::vector<std::string> calls;
    };
    // The four rows cover the combinations of the two flags. Moving and dropping appear in each
    // row, while equipping and using depend on their flag.
    const std::vector<Case> cases = {
        {false, false, {"move", "drop"}},
        {true, false, {"move", "equip", "drop"}},
        {false, true, {"move", "use", "drop"}},
        {true, true, {"move", "equip", "use", "drop"}},
    };
    SpawnManager();
    // The slot is selected before the closed check, so the lack of calls comes from the panel
    // being closed and not from a missing selection.
    eventSystem->SetSelectedGameObject(recordingSlot->gameObject());
    world.Step();
    // Closed: only the toggle keys act.
    world.input().Tap("insert");
    world.input().Tap("space");
    world.input().Tap("delete");
    world.Step();
    EXPECT_TRUE(recordingSlot->calls.empty());

    Tap("i");
    // Selected again now that the panel is open, with a step for the manager to pick it up. The
    // assertion guards the cases below, which would otherwise be acting on another slot.
    eventSystem->SetSelectedGameObject(recordingSlot->gameObject());
    world.Step();
    ASSERT_EQ(manager->CurrentlySelectedInventorySlot(), recordingSlot);
    for (const Case& c : cases) {
        recordingSlot->calls.clear();
        recordingSlot->equippable = c.equippable;
        recordingSlot->usable = c.usable;
        // Three keys in one frame can give four calls: insert moves, space equips and then uses as
        // the flags allow, and delete drops. With both flags set the result is move, equip, use,
        // drop.
        world.input().Tap("insert");
        world.input().Tap("space");
        world.input().Tap("delete");
        world.Step();
        // The message prints the two flags as digits, so a failure in the second row shows "10".
        EXPECT_EQ(recordingSlot->calls, c.calls) << c.equippable << c.usable;
    }
    recordingSlot->calls.clear();
    // These keys split what space does: home equips and end uses. Both flags are still true from
    // the last case, so both calls are expected.
    world.input().Tap("home");
    world.input().Tap("end");
    world.Step();
    EXPECT_EQ(recordingSlot->calls, (std::vector<std::string>{"equip", "use"}));
}

// Moving to another display must also put the event system's selection on that display's first
// slot. Where there is no neighbour, the current display stays.
TEST_F(InventoryInput, DisplayKeysMoveTheFocusAndNoDisplayKeepsTheCurrentOne) {
    SpawnManager();
    Tap("i");
    Tap("page up");  // the main display has no previous one
    EXPECT_EQ(manager->CurrentInventoryDisplay(), mainDisplay);
    Tap("page down");
    EXPECT_EQ(manager->CurrentInventoryDisplay(), secondDisplay);
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), secondDisplay->SlotContainer().at(0));
    // The second display has no next one, so this press must change nothing.
    Tap("page down");
    EXPECT_EQ(manager->CurrentInventoryDisplay(), secondDisplay);
    Tap("page up");
    EXPECT_EQ(manager->CurrentInventoryDisplay(), mainDisplay);
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), mainDisplay->SlotContainer().at(0));
}

TEST_F(InventoryInput, HotbarKeyActsOnlyWhileClosedAndADestroyedHotbarIsSkipped) {
    // Slot 0 of the hotbar stays empty, so the index of 1 checked below shows that the request
    // names the filled slot and not simply the first.
    Put(*hotbarInventory, 1, potion, 1);
    SpawnManager();
    events.Clear();
    Tap("h");
    EXPECT_EQ(events.Count(InventoryEventType::UseRequest), 1);
    EXPECT_EQ(events.inventory.at(0).TargetInventoryName, "HotbarInventory");
    EXPECT_EQ(events.inventory.at(0).Index, 1);

    // Fills the slot again, whatever the first use left in it, so that a missing request is down
    // to the open panel and not to an empty slot.
    Put(*hotbarInventory, 1, potion, 1);
    Tap("i");
    events.Clear();
    Tap("h");
    EXPECT_EQ(events.Count(InventoryEventType::UseRequest), 0);
    // Closes the panel again. Otherwise the last check would pass because of the open panel,
    // without testing the destroyed hotbar.
    Tap("i");

    eng::Object::Destroy(hotbar->gameObject());
    // Gives the engine a frame to carry out the destruction before the key is pressed.
    world.Step();
    events.Clear();
    Tap("h");
    EXPECT_EQ(events.Count(InventoryEventType::UseRequest), 0);
}

TEST_F(InventoryInput, ThePauseScreenSwitchesTheInputManagerOffAndOn) {
    SpawnManager();
    // The engine event is raised directly, without a pause screen. While the manager is disabled
    // the toggle key must have no effect.
    foundation::EventManager::TriggerEvent(character::EngineEvent(character::EngineEventTypes::Pause));
    world.Step();
    EXPECT_FALSE(manager->enabled());
    Tap("i");
    EXPECT_FALSE(manager->InventoryIsOpen());
    // This event has to take effect while the manager is disabled, so the listening must not stop
    // along with its updates.
    foundation::EventManager::TriggerEvent(character::EngineEvent(character::EngineEventTypes::UnPause));
    world.Step();
    EXPECT_TRUE(manager->enabled());
    Tap("i");
    EXPECT_TRUE(manager->InventoryIsOpen());
}

TEST_F(InventoryInput, OpeningShowsTheFirstItemsDetailsOneFrameLaterAndFadesThePanelIn) {
    // The panel is spawned before the manager, so the step inside SpawnManager takes both past
    // their start.
    const Ref<InventoryDetails> details = SpawnDetails(true);
    SpawnManager();
    const Ref<eng::CanvasGroup> group = details->GetComponent<eng::CanvasGroup>();
    EXPECT_EQ(group->alpha(), 0.0f);
    EXPECT_TRUE(details->Hidden());
    Tap("i");
    // The tap has run exactly one step and the title is not filled yet. The next step fills it,
    // which pins the one-frame delay.
    EXPECT_EQ(details->Title->text(), "");
    world.Step();
    EXPECT_EQ(Fields(*details), (std::vector<std::string>{"Gem", "Shiny", "A gem worth keeping", "3"}));
    EXPECT_EQ(details->Icon->sprite(), gemIcon);
    // Guards the fade check: with scaled time stopped, the panel can reach full alpha only by
    // unscaled time.
    ASSERT_EQ(eng::Time::timeScale(), 0.0f);
    world.StepSeconds(0.25);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    EXPECT_FALSE(details->Hidden());
}

TEST_F(InventoryInput, EmptySelectionsFadeThePanelOutOnceAndAnItemBringsItBack) {
    const Ref<InventoryDetails> details = SpawnDetails(true);
    SpawnManager();
    Tap("i");
    world.StepSeconds(0.25);
    const Ref<eng::CanvasGroup> group = details->GetComponent<eng::CanvasGroup>();
    ASSERT_FLOAT_EQ(group->alpha(), 1.0f);

    Select("MainInventory", nullptr);
    // The hidden flag changes at once, within the event, while the alpha still has the whole fade
    // ahead of it.
    EXPECT_TRUE(details->Hidden());
    // After 0.1 seconds the fade is still under way. The further 0.15 brings the total to 0.25, by
    // which time it has finished.
    world.StepSeconds(0.1);
    EXPECT_GT(group->alpha(), 0.0f);
    world.StepSeconds(0.15);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    // Already hidden: a second empty selection starts no fade.
    group->SetAlpha(0.5f);
    Select("MainInventory", nullptr);
    world.StepSeconds(0.25);
    EXPECT_FLOAT_EQ(group->alpha(), 0.5f);

    // The texts need one step to be filled, and the fade-in needs the longer wait after it.
    Select("MainInventory", main->Content[2]);
    world.Step();
    EXPECT_EQ(details->Title->text(), "Potion");
    EXPECT_EQ(details->Quantity->text(), "12");
    world.StepSeconds(0.25);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    EXPECT_FALSE(details->Hidden());
}

// The inventory panel is not opened here, since the details panel reacts to selection events
// alone.
TEST_F(InventoryInput, WithoutHidingAnEmptySelectionShowsTheDefaultsAndOtherInventoriesAreIgnored) {
    const Ref<InventoryDetails> details = SpawnDetails(false);
    SpawnManager();
    Select("MainInventory", main->Content[0]);
    world.Step();
    ASSERT_EQ(details->Title->text(), "Gem");
    // Both kinds of foreign selection are tried. If the empty one were honoured the defaults would
    // show, and if the other were, the title would be "Potion".
    Select("SecondInventory", nullptr);
    Select("SecondInventory", main->Content[2]);
    world.Step();
    EXPECT_EQ(details->Title->text(), "Gem");
    EXPECT_EQ(details->Icon->sprite(), gemIcon);

    Select("MainInventory", nullptr);
    world.Step();
    EXPECT_EQ(Fields(*details), (std::vector<std::string>{"Nothing", "-", "An empty slot", "0"}));
    EXPECT_EQ(details->Icon->sprite(), defaultIcon);
    EXPECT_TRUE(details->Hidden());  // hidden at start, and only hiding panels fade back in
}

TEST_F(InventoryInput, TheSoundPlayerPlaysTheInterfaceSoundsPreferringTheItemsOwn) {
    // The name is what tells these clips apart in the checks, as the recording player writes down
    // clip names and volumes.
    const auto clip = [](const std::string& name) { return eng::AudioClip::Create(name, 64, 1, 44100); };
    // A display of an inventory nobody holds, so that no inventory answers the events raised here.
    const Ref<InventoryDisplay> display = SpawnDisplay<InventoryDisplay>("SoundDisplay", "Sounds");
    const Ref<RecordingSoundPlayer> sounds = display->gameObject()->AddComponent<RecordingSoundPlayer>();
    sounds->OpenFx = clip("open");
    sounds->CloseFx = clip("close");
    sounds->SelectionChangeFx = clip("select");
    sounds->ClickFx = clip("click");
    sounds->MoveFx = clip("move");
    sounds->ErrorFx = clip("error");
    sounds->UseFx = clip("use");
    sounds->DropFx = clip("drop");
    sounds->EquipFx = clip("equip");
    // The player was added to an existing display, and this step lets the set-up run that gives it
    // the target name and an audio source.
    world.Step();
    EXPECT_EQ(sounds->TargetInventoryName(), "Sounds");
    EXPECT_NE(display->GetComponent<eng::AudioSource>(), nullptr);

    // Three items cover the three outcomes: one with its own clips, one that falls back to the
    // player's clips, and one that has the fallback switched off and so stays silent.
    const Ref<InventoryItem> own = main->Content[0];
    own->MovedSound = clip("gem moved");
    own->UsedSound = clip("gem used");
    own->EquippedSound = clip("gem equipped");
    own->DroppedSound = clip("gem dropped");
    const Ref<InventoryItem> plain = main->Content[2];
    plain->UseDefaultSoundsIfNull = true;
    // A fresh copy of the registered gem, so it does not carry the clips just set on the stored
    // gem.
    const Ref<InventoryItem> silent = gem->Copy();
    silent->UseDefaultSoundsIfNull = false;
    using Played = std::vector<std::pair<std::string, float>>;
    struct Case {
        InventoryEventType type;
        Ref<InventoryItem> item;
        Played played;
    };
    // Selecting and clicking play at half volume and the other sounds at full volume. A use
    // request plays nothing even for an item that allows the defaults, because the sound belongs
    // to the used event.
    const std::vector<Case> cases = {
        {InventoryEventType::Select, nullptr, {{"select", 0.5f}}},
        {InventoryEventType::Click, nullptr, {{"click", 0.5f}}},
        {InventoryEventType::Error, nullptr, {{"error", 1.0f}}},
        {InventoryEventType::InventoryOpens, nullptr, {{"open", 1.0f}}},
        {InventoryEventType::InventoryCloses, nullptr, {{"close", 1.0f}}},
        {InventoryEventType::Move, own, {{"gem moved", 1.0f}}},
        {InventoryEventType::ItemUsed, own, {{"gem used", 1.0f}}},
        {InventoryEventType::ItemEquipped, own, {{"gem equipped", 1.0f}}},
        {InventoryEventType::Drop, own, {{"gem dropped", 1.0f}}},
        {InventoryEventType::Move, plain, {{"move", 1.0f}}},
        {InventoryEventType::ItemUsed, plain, {{"use", 1.0f}}},
        {InventoryEventType::ItemEquipped, plain, {{"equip", 1.0f}}},
        {InventoryEventType::Drop, plain, {{"drop", 1.0f}}},
        {InventoryEventType::ItemUsed, silent, {}},
        {InventoryEventType::Drop, silent, {}},
        {InventoryEventType::UseRequest, plain, {}},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the comparison covers this event alone. The sounds are
        // recorded during the trigger itself, and no step is needed.
        sounds->played.clear();
        foundation::EventManager::TriggerEvent(SWInventoryEvent(c.type, nullptr, "Sounds", c.item, 1, 0));
        EXPECT_EQ(sounds->played, c.played) << static_cast<int>(c.type);
    }
    sounds->played.clear();
    // The select clip is set and would play for "Sounds", so silence here shows that the player
    // checks the event's inventory name.
    foundation::EventManager::TriggerEvent(
        SWInventoryEvent(InventoryEventType::Select, nullptr, "MainInventory", nullptr, 0, 0));
    EXPECT_TRUE(sounds->played.empty());
    // An unknown key, or a key whose clip is unset, plays nothing.
    sounds->ErrorFx = nullptr;
    // The explicit string picks the overload taking a sound key. For both calls the player must
    // stop before reaching the clip overload, because even a null clip would be recorded as
    // "none".
    sounds->PlaySound(std::string("whistle"));
    sounds->PlaySound(std::string(InventorySoundPlayer::kErrorSound));
    EXPECT_TRUE(sounds->played.empty());
}

TEST_F(InventoryInput, TheDisplaysSetUpSetsUpTheSoundPlayerBesideIt) {
    // Added after the fixture spawned the display, and no step is taken in this test, so the name
    // and the audio source can only come from the explicit set-up call.
    const Ref<InventorySoundPlayer> sounds = mainDisplay->gameObject()->AddComponent<InventorySoundPlayer>();
    mainDisplay->SetupInventoryDisplay();
    EXPECT_EQ(sounds->TargetInventoryName(), "MainInventory");
    EXPECT_NE(mainDisplay->GetComponent<eng::AudioSource>(), nullptr);
}

}  // namespace
}  // namespace combat::test
