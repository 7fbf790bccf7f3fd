/*
 * Assembles the in-game display: a screen canvas with texts, bars and combo widgets, and beside it
 * the managers that drive them. Both public display builders go through BuildHudWith, which
 * accepts two hooks, one for adding widgets to the canvas and one for completing the interface
 * manager before it wakes. The canvas and the managers are created inactive, wired and then
 * switched on, canvas first, because the managers point at its parts. The second level's builder
 * adds ammunition, fuel and inventory widgets this way, then an inventory input manager. Its
 * playlist is built separately and linked by name.
 */
#include "demo/prefabs/Hud.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "audio/PlaylistPlayer.h"
#include "combat/inventory/InventoryInputManager.h"
#include "combat/inventory/InventoryItem.h"
#include "combat/inventory/display/InventoryDisplay.h"
#include "combat/inventory/display/InventoryHotbar.h"
#include "combat/weapons/AmmoDisplay.h"
#include "demo/assets/GameAssets.h"
#include "demo/prefabs/Hero.h"
#include "demo/prefabs/Player.h"
#include "demo/prefabs/UiBuild.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAnchor.h"
#include "flow/gui/GUIManager.h"
#include "flow/gui/ProgressBar.h"
#include "game/progress/ComboManager.h"
#include "game/progress/ComboPopup.h"
#include "game/progress/ComboTimerBar.h"

namespace demo {

namespace {

eng::Ref<eng::Text> AddText(const eng::Ref<eng::GameObject>& object, const std::string& value, int fontSize,
                            eng::TextAnchor alignment, const eng::Color& color) {
    const assets::GameAssets& assets = assets::RegisterAssets();
    const eng::Ref<eng::Text> text = object->AddComponent<eng::Text>();
    text->SetFont(assets.font);
    text->SetFontSize(fontSize);
    text->SetAlignment(alignment);
    text->SetColor(color);
    text->SetText(value);
    return text;
}

eng::Ref<eng::Image> AddImage(const eng::Ref<eng::GameObject>& object, const eng::Color& color) {
    const eng::Ref<eng::Image> image = object->AddComponent<eng::Image>();
    image->SetColor(color);
    return image;
}

// The popup's controller: any Show trigger (re)enters the shown state.
std::shared_ptr<eng::AnimatorController> PopupController() {
    auto controller = std::make_shared<eng::AnimatorController>("ComboPopup");
    controller->AddParameter(game::ComboPopup::ShowTrigger, eng::AnimatorControllerParameterType::Trigger);
    const int layer = controller->AddLayer("Base");
    // Neither state has a clip; they only record whether the popup has been triggered. No
    // transition leads back, so after the first trigger the controller stays in Shown.
    for (const char* name : {"Idle", "Shown"}) {
        eng::AnimatorState state;
        state.name = name;
        controller->AddState(layer, std::move(state));
    }
    // canTransitionToSelf keeps its default, unlike in the hero's transitions, which switch it
    // off: a trigger that arrives while Shown is active must start that state again.
    eng::AnimatorStateTransition show;
    show.destination = "Shown";
    show.conditions.push_back({eng::AnimatorConditionMode::If, game::ComboPopup::ShowTrigger, 0.0f});
    controller->AddAnyStateTransition(layer, std::move(show));
    return controller;
}

// A bar of that kind on `object`: background, delayed bar and foreground, the bars scaled from their
// left ends.
template <class Bar>
eng::Ref<Bar> AddBar(const eng::Ref<eng::GameObject>& object, const std::string& prefix,
                     const eng::Color& background, const eng::Color& delayedColor, const eng::Color& fill) {
    // Siblings are drawn in the order they are made, so the fill covers the delayed bar and both
    // cover the background. Scaled to 0.6, a bar 96 units wide shows 57.6 units from its left end.
    AddImage(ui::FullScreenChild(prefix + "Background", object), background);
    const eng::Ref<eng::GameObject> delayed = ui::FullScreenChild(prefix + "Delayed", object, {0.0f, 0.5f});
    AddImage(delayed, delayedColor);
    const eng::Ref<eng::GameObject> front = ui::FullScreenChild(prefix + "Fill", object, {0.0f, 0.5f});
    AddImage(front, fill);
    // The fields are set after the component is added, which works because the canvas above is
    // still inactive: the bar wakes later with both parts in place. The player id is also the
    // hero's, so one bar serves either player.
    const eng::Ref<Bar> bar = object->template AddComponent<Bar>();
    bar->PlayerID = PlayerLayout::kPlayerID;
    bar->DelayedBar = delayed->transform();
    bar->ForegroundBar = front->transform();
    return bar;
}

eng::Ref<flow::ProgressBar> AddHealthBar(const eng::Ref<eng::GameObject>& canvas,
                                         const assets::HudColors& hud) {
    const eng::Ref<eng::GameObject> object =
        ui::UiChild("HealthBar", canvas, {0.0f, 1.0f}, {96.0f, 8.0f}, {0.0f, 1.0f}, {8.0f, -22.0f});
    const eng::Ref<flow::ProgressBar> bar =
        AddBar<flow::ProgressBar>(object, "Health", hud.healthBackground, hud.healthDelayed, hud.healthFill);
    // A short swell on every change. The bump's tint would stay at the curve's end value, so the bar
    // keeps its colours.
    bar->BumpAnimationCurve = eng::AnimationCurve(
        {eng::Keyframe(0.0f, 1.0f), eng::Keyframe(0.5f, 1.15f), eng::Keyframe(1.0f, 1.0f)});
    bar->ChangeColorWhenBumping = false;
    return bar;
}

// The parts BuildLevel2Hud adds to the canvas before the fader, and to the interface manager.
using HudExtras = std::function<void(Hud&)>;

// Declared ahead because BuildHud, which lies outside the unnamed namespace, calls it before its
// definition.
Hud BuildHudWith(const HudExtras& extras, const HudExtras& guiExtras, const char* playlistName);

}  // namespace

Hud BuildHud() { return BuildHudWith({}, {}, HudLayout::kPlaylistName); }

namespace {

// Builds the display both levels share. Each hook receives the result half finished: when the
// first runs, the canvas, the texts and the combo widgets are set but the interface manager is
// still null; when the second runs, the combo manager is still null.
Hud BuildHudWith(const HudExtras& extras, const HudExtras& guiExtras, const char* playlistName) {
    const assets::GameAssets& assets = assets::RegisterAssets();
    Hud hud;
    // Built inactive, so every component wakes with its references set.
    hud.canvas = eng::GameObject::Create(HudLayout::kCanvasName);
    hud.canvas->SetActive(false);
    hud.canvas->AddComponent<eng::RectTransform>();
    hud.canvas->AddComponent<eng::Canvas>()->SetRenderMode(eng::RenderMode::ScreenSpaceOverlay);

    hud.pointsText = AddText(
        ui::UiChild("PointsText", hud.canvas, {0.0f, 1.0f}, {120.0f, 10.0f}, {0.0f, 1.0f}, {8.0f, -8.0f}),
        "0", HudLayout::kFontSize, eng::TextAnchor::UpperLeft, assets.hud.text);
    hud.levelText = AddText(
        ui::UiChild("LevelText", hud.canvas, {0.5f, 1.0f}, {200.0f, 10.0f}, {0.5f, 1.0f}, {0.0f, -8.0f}), "",
        HudLayout::kFontSize, eng::TextAnchor::UpperCenter, assets.hud.text);
    hud.healthBar = AddHealthBar(hud.canvas, assets.hud);

    const eng::Ref<eng::GameObject> popupObject =
        ui::UiChild("ComboPopup", hud.canvas, {0.5f, 1.0f}, {240.0f, 18.0f}, {0.5f, 1.0f}, {0.0f, -24.0f});
    AddText(popupObject, "", HudLayout::kComboFontSize, eng::TextAnchor::MiddleCenter, assets.hud.comboText);
    popupObject->AddComponent<eng::Animator>()->SetRuntimeAnimatorController(PopupController());
    hud.comboPopup = popupObject->AddComponent<game::ComboPopup>();

    const eng::Ref<eng::GameObject> timerObject =
        ui::UiChild("ComboTimerBar", hud.canvas, {0.5f, 1.0f}, {120.0f, 4.0f}, {0.5f, 1.0f}, {0.0f, -44.0f});
    const eng::Ref<eng::Image> timerImage = AddImage(timerObject, assets.hud.comboText);
    // Drawn by fill amount, not by scale as the other bars are: at 0.5 it shows 60 of its 120
    // units. It starts at 0, so nothing is visible before a combo runs.
    timerImage->SetType(eng::Image::Type::Filled);
    timerImage->SetFillMethod(eng::Image::FillMethod::Horizontal);
    timerImage->SetFillOrigin(0);
    timerImage->SetFillAmount(0.0f);
    hud.comboTimerBar = timerObject->AddComponent<game::ComboTimerBar>();
    hud.comboTimerBar->image = timerImage;

    // BuildHud passes empty functions, and calling one would throw, hence the test.
    if (extras) extras(hud);

    // Last, so it covers everything; the level manager's fade-in uncovers the level.
    ui::AddFader(hud.canvas);

    // The widgets have woken by the time a manager that uses them is switched on.
    hud.canvas->SetActive(true);

    // Beside the canvas, not in it: hiding the display must not switch its managers off.
    const eng::Ref<eng::GameObject> guiObject = eng::GameObject::Create("GUIManager");
    guiObject->SetActive(false);
    hud.gui = guiObject->AddComponent<flow::GUIManager>();
    hud.gui->HUD = hud.canvas;
    hud.gui->PointsText = hud.pointsText;
    hud.gui->LevelText = hud.levelText;
    hud.gui->HealthBars = {hud.healthBar};
    // Runs while the manager is still inactive, so the bars and displays the hook adds are there
    // when it wakes.
    if (guiExtras) guiExtras(hud);

    guiObject->SetActive(true);

    const eng::Ref<eng::GameObject> comboObject = eng::GameObject::Create("ComboManager");
    comboObject->SetActive(false);
    hud.comboManager = comboObject->AddComponent<game::ComboManager>();
    hud.comboManager->popup = hud.comboPopup;
    hud.comboManager->timerBar = hud.comboTimerBar;
    hud.comboManager->sound4 = std::string(assets::SoundName(assets::SoundId::Combo4x));
    hud.comboManager->sound8 = std::string(assets::SoundName(assets::SoundId::Combo8x));
    // The player plays through the first two sources of its object. It has an object of its own: a
    // sound director started in this scene keeps its players' objects across scene loads, and the
    // combo manager must not outlive the HUD it points at. A player an earlier scene's director kept
    // is played through instead: a second one of its name would destroy itself as it wakes.
    constexpr const char* kComboMusicName = "ComboMusic";
    // The search goes by object name, since players of other names may be present. If several bear
    // this name, the last one found is used.
    for (const eng::Ref<audio::PlaylistPlayer>& kept :
         eng::Object::FindObjectsOfType<audio::PlaylistPlayer>()) {
        if (kept != nullptr && kept->gameObject()->name() == kComboMusicName)
            hud.comboManager->playlistPlayer = kept;
    }
    if (hud.comboManager->playlistPlayer == nullptr) {
        const eng::Ref<eng::GameObject> musicObject = eng::GameObject::Create(kComboMusicName);
        // This object is active, so the player wakes inside its AddComponent; the two sources must
        // be there first. Sources do not start on their own, which leaves playback to the player.
        for (int i = 0; i < 2; ++i) musicObject->AddComponent<eng::AudioSource>()->SetPlayOnAwake(false);
        hud.comboManager->playlistPlayer = musicObject->AddComponent<audio::PlaylistPlayer>();
    }
    hud.comboManager->playlistNames = {playlistName};
    comboObject->SetActive(true);
    return hud;
}

// The ammunition display: a bar of the loaded rounds with the counts written over it.
eng::Ref<combat::AmmoDisplay> AddAmmoDisplay(const eng::Ref<eng::GameObject>& canvas,
                                             const assets::GameAssets& assets) {
    const eng::Ref<eng::GameObject> object = ui::UiChild(
        Level2HudLayout::kAmmoDisplayName, canvas, {0.0f, 0.0f}, {96.0f, 8.0f}, {0.0f, 0.0f}, {8.0f, 20.0f});
    // The delayed bar gets the background's colour, so it cannot be seen and spent rounds
    // disappear at once instead of leaving a trail.
    const eng::Ref<combat::AmmoDisplay> display = AddBar<combat::AmmoDisplay>(
        object, "Ammo", assets.hud.barBackground, assets.hud.barBackground, assets.hud.ammoFill);
    // Anchored to the bar's top by its own lower left corner, so the counts stand 2 units above
    // the bar: 30 to 40 units from the canvas's lower edge.
    display->TextDisplay = AddText(ui::UiChild(Level2HudLayout::kAmmoTextName, object, {0.0f, 1.0f},
                                               {96.0f, 10.0f}, {0.0f, 0.0f}, {0.0f, 2.0f}),
                                   "", HudLayout::kFontSize, eng::TextAnchor::LowerLeft, assets.hud.text);
    return display;
}

eng::Ref<flow::ProgressBar> AddFuelBar(const eng::Ref<eng::GameObject>& canvas,
                                       const assets::GameAssets& assets) {
    const eng::Ref<eng::GameObject> object = ui::UiChild(Level2HudLayout::kFuelBarName, canvas, {0.0f, 0.0f},
                                                         {96.0f, 4.0f}, {0.0f, 0.0f}, {8.0f, 8.0f});
    return AddBar<flow::ProgressBar>(object, "Fuel", assets.hud.barBackground, assets.hud.barBackground,
                                     assets.hud.fuelFill);
}

// Creates one grid of slots on the panel, for a plain display or a hotbar alike. The inventory is
// linked by name, so an object with that name must exist when the canvas is switched on and the
// display wakes.
template <class Display>
eng::Ref<Display> AddInventoryDisplay(const eng::Ref<eng::GameObject>& panel, const char* name,
                                      const char* inventoryName, int rows, int columns, eng::Vector2 position,
                                      const std::string& title, const assets::GameAssets& assets) {
    // The size of 120 by 60 is provisional: ResizeInventoryDisplay below replaces it with one that
    // fits the grid.
    const eng::Ref<eng::GameObject> object =
        ui::UiChild(name, panel, {0.5f, 0.5f}, {120.0f, 60.0f}, {0.5f, 0.5f}, position);
    const eng::Ref<Display> display = object->template AddComponent<Display>();
    display->TargetInventoryName = inventoryName;
    display->NumberOfRows = rows;
    display->NumberOfColumns = columns;
    display->PaddingTop = 12;
    display->PaddingRight = 4;
    display->PaddingBottom = 4;
    display->PaddingLeft = 4;
    display->SlotSize = {Level2HudLayout::kSlotSize, Level2HudLayout::kSlotSize};
    display->IconSize = {Level2HudLayout::kIconSize, Level2HudLayout::kIconSize};
    display->SlotMargin = {2.0f, 2.0f};
    // Three pictures serve six slot states: pressed and moved look like highlighted, disabled
    // looks like empty.
    display->EmptySlotImage = assets.inventory.slotEmpty;
    display->FilledSlotImage = assets.inventory.slotFilled;
    display->HighlightedSlotImage = assets.inventory.slotHighlighted;
    display->PressedSlotImage = assets.inventory.slotHighlighted;
    display->DisabledSlotImage = assets.inventory.slotEmpty;
    display->MovedSlotImage = assets.inventory.slotHighlighted;
    display->Title = title;
    display->TitleFont = assets.font;
    display->TitleFontSize = HudLayout::kFontSize;
    display->TitleColor = assets.hud.text;
    display->TitleAlignment = eng::TextAnchor::UpperLeft;
    display->QuantityFont = assets.font;
    display->QuantityFontSize = HudLayout::kFontSize;
    display->QuantityColor = assets.hud.text;
    display->QuantityPadding = 1.0f;
    // What the editor does once, but the slots: the grid, the title, the panel sized to them. The
    // display draws its slots as it wakes (its inventory is not persistent), once.
    display->InitializeSprites();
    display->AddGridLayoutGroup();
    display->DrawInventoryTitle();
    display->ResizeInventoryDisplay();
    return display;
}

// Hides the object through its alpha instead of switching it off, so the displays under it still
// wake with the canvas and draw their slots.
eng::Ref<eng::CanvasGroup> AddGroup(const eng::Ref<eng::GameObject>& object) {
    const eng::Ref<eng::CanvasGroup> group = object->AddComponent<eng::CanvasGroup>();
    group->SetAlpha(0.0f);
    return group;
}

// The overlay is made before the panel, so it lies behind it and over the widgets added earlier.
// Positions of the three displays are measured from the panel's centre.
void AddInventoryPanel(Level2Hud& built, const eng::Ref<eng::GameObject>& canvas,
                       const assets::GameAssets& assets) {
    const eng::Ref<eng::GameObject> overlay =
        ui::FullScreenChild(Level2HudLayout::kInventoryOverlayName, canvas);
    AddImage(overlay, assets.hud.inventoryOverlay);
    built.inventoryOverlay = AddGroup(overlay);

    const eng::Ref<eng::GameObject> panel =
        ui::UiChild(Level2HudLayout::kInventoryPanelName, canvas, {0.5f, 0.5f}, {240.0f, 160.0f});
    AddImage(panel, assets.hud.inventoryPanel);
    built.inventoryPanel = AddGroup(panel);
    built.mainDisplay = AddInventoryDisplay<combat::InventoryDisplay>(
        panel, Level2HudLayout::kMainDisplayName, HeroLayout::kMainInventoryName, Level2HudLayout::kMainRows,
        Level2HudLayout::kMainColumns, {-30.0f, 20.0f}, "INVENTORY", assets);
    built.weaponDisplay = AddInventoryDisplay<combat::InventoryDisplay>(
        panel, Level2HudLayout::kWeaponDisplayName, HeroLayout::kWeaponInventoryName, 1, 1, {90.0f, 20.0f},
        "WEAPON", assets);
    built.weaponDisplay->ItemClass = combat::ItemClass::Weapon;
    built.weaponDisplay->TargetChoiceInventory = built.mainDisplay;
    built.hotbarDisplay = AddInventoryDisplay<combat::InventoryHotbar>(
        panel, Level2HudLayout::kHotbarDisplayName, HeroLayout::kHotbarInventoryName, 1,
        Level2HudLayout::kHotbarColumns, {-30.0f, -50.0f}, "HOTBAR", assets);
    // Links the displays in a row once all three exist: main, weapon, hotbar. The row does not
    // wrap round; main gets no previous display and the hotbar no next one.
    built.mainDisplay->NextInventory = built.weaponDisplay;
    built.weaponDisplay->PreviousInventory = built.mainDisplay;
    built.weaponDisplay->NextInventory = built.hotbarDisplay;
    built.hotbarDisplay->PreviousInventory = built.weaponDisplay;
}

// Beside the canvas: its object carries the canvas group the manager reads.
eng::Ref<combat::InventoryInputManager> AddInventoryInput(const Level2Hud& built) {
    if (eng::EventSystem::current() == nullptr)
        eng::GameObject::Create("EventSystem")->AddComponent<eng::EventSystem>();
    const eng::Ref<eng::GameObject> object = eng::GameObject::Create(Level2HudLayout::kInventoryInputName);
    object->SetActive(false);
    object->AddComponent<eng::CanvasGroup>();
    const eng::Ref<combat::InventoryInputManager> input =
        object->AddComponent<combat::InventoryInputManager>();
    input->TargetInventoryContainer = built.inventoryPanel;
    input->Overlay = built.inventoryOverlay;
    input->TargetInventoryDisplay = built.mainDisplay;
    input->ToggleInventoryKey = Level2HudLayout::kInventoryKey;
    object->SetActive(true);
    return input;
}

}  // namespace

audio::Playlist Level2Playlist() {
    const assets::GameAssets& assets = assets::RegisterAssets();
    audio::Playlist playlist;
    playlist.playlistName = Level2HudLayout::kPlaylistName;
    playlist.songTransitionType = static_cast<int>(audio::SongTransitionType::Synchronized);
    playlist.crossfadeMode = 1;
    playlist.crossfadeSeconds = Level2HudLayout::kCrossfadeSeconds;
    int step = 0;
    // Eight songs, for multipliers 1, 2, 4 up to 128, with step counting 0 to 7; multiplier 8, for
    // example, is step 3. The alias comes from the combo manager's own naming, so the name it uses
    // and the name stored here agree.
    for (int multiplier = 1; multiplier <= 128; multiplier *= 2, ++step) {
        audio::SongSetting& song = playlist.songs.emplace_back();
        song.alias = game::ComboManager::SongName(multiplier);
        song.clip = assets.sounds.loops[static_cast<std::size_t>(assets::SongLoopFor(step))];
        song.isLooped = true;
    }
    return playlist;
}

Level2Hud BuildLevel2Hud() {
    const assets::GameAssets& assets = assets::RegisterAssets();
    // The displays draw their slots as the canvas wakes, so the inventories must exist before it
    // is built. The main one stands for all three in this test.
    if (eng::GameObject::Find(HeroLayout::kMainInventoryName) == nullptr) AddHeroInventories();
    Level2Hud built;
    // The hooks fill the local result by reference and run before BuildHudWith returns. built.hud
    // is assigned only after that, so inside them the canvas and the manager must be reached
    // through the hud argument; built.hud is still empty there.
    built.hud = BuildHudWith(
        [&](Hud& hud) {
            built.ammoDisplay = AddAmmoDisplay(hud.canvas, assets);
            built.fuelBar = AddFuelBar(hud.canvas, assets);
            AddInventoryPanel(built, hud.canvas, assets);
        },
        [&](Hud& hud) {
            // This hook runs second, so the bar and the display made by the first are already set.
            hud.gui->JetpackBars = {built.fuelBar};
            hud.gui->AmmoDisplays = {eng::Ref<flow::IAmmoDisplay>(built.ammoDisplay)};
        },
        Level2HudLayout::kPlaylistName);
    // After the canvas is done: it points at the panel, the overlay and the main display, which
    // have woken by now.
    built.inventoryInput = AddInventoryInput(built);
    return built;
}

}  // namespace demo
