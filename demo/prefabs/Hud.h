#pragma once

#include "audio/DirectorSettings.h"
#include "engine/core/Ref.h"

namespace eng {
class CanvasGroup;
class GameObject;
class Text;
}  // namespace eng

namespace combat {
class AmmoDisplay;
class InventoryDisplay;
class InventoryHotbar;
class InventoryInputManager;
}  // namespace combat

namespace flow {
class GUIManager;
class ProgressBar;
}  // namespace flow

namespace game {
class ComboManager;
class ComboPopup;
class ComboTimerBar;
}  // namespace game

namespace demo {

/// Texts and sizes of the level's heads-up display.
struct HudLayout {
    static constexpr const char* kCanvasName = "HUD";
    /// The combo manager's one playlist; the sound manager holds it with a silent song per multiplier,
    /// so the level's song plays on.
    static constexpr const char* kPlaylistName = "Combo";
    static constexpr int kFontSize = 8;
    static constexpr int kComboFontSize = 16;
};

/// The parts of the heads-up display a level scene and its tests reach.
struct Hud {
    eng::Ref<eng::GameObject> canvas;
    eng::Ref<flow::GUIManager> gui;
    eng::Ref<eng::Text> pointsText;
    eng::Ref<eng::Text> levelText;
    eng::Ref<flow::ProgressBar> healthBar;
    eng::Ref<game::ComboManager> comboManager;
    eng::Ref<game::ComboPopup> comboPopup;
    eng::Ref<game::ComboTimerBar> comboTimerBar;
};

/// The second level's additions to the display: the ammunition display and the jetpack's fuel bar
/// (bottom left, hidden until the weapon handling and the jetpack show them), and the inventory panel
/// over a dimming overlay (hidden until I opens it).
struct Level2HudLayout {
    static constexpr const char* kAmmoDisplayName = "AmmoDisplay";
    static constexpr const char* kAmmoTextName = "AmmoText";
    static constexpr const char* kFuelBarName = "FuelBar";
    static constexpr const char* kInventoryPanelName = "InventoryPanel";
    static constexpr const char* kInventoryOverlayName = "InventoryOverlay";
    static constexpr const char* kInventoryInputName = "InventoryInput";
    static constexpr const char* kMainDisplayName = "MainInventoryDisplay";
    static constexpr const char* kWeaponDisplayName = "WeaponInventoryDisplay";
    static constexpr const char* kHotbarDisplayName = "HotbarDisplay";
    static constexpr const char* kInventoryKey = "i";
    /// The combo player's playlist in the second level (the scene's creator adds it).
    static constexpr const char* kPlaylistName = "Level2";
    static constexpr float kCrossfadeSeconds = 1.0f;
    static constexpr int kMainRows = 2;
    static constexpr int kMainColumns = 4;
    static constexpr int kHotbarColumns = 4;
    static constexpr float kSlotSize = 24.0f;
    static constexpr float kIconSize = 16.0f;
};

/// The first level's display and the second level's pieces.
struct Level2Hud {
    Hud hud;
    eng::Ref<combat::AmmoDisplay> ammoDisplay;
    eng::Ref<flow::ProgressBar> fuelBar;
    /// What the inventory input fades in and out.
    eng::Ref<eng::CanvasGroup> inventoryPanel;
    eng::Ref<eng::CanvasGroup> inventoryOverlay;
    eng::Ref<combat::InventoryDisplay> mainDisplay;
    eng::Ref<combat::InventoryDisplay> weaponDisplay;
    eng::Ref<combat::InventoryHotbar> hotbarDisplay;
    eng::Ref<combat::InventoryInputManager> inventoryInput;
};

/// Builds the level's heads-up display in the active scene: an overlay canvas with the points text, the
/// level name, the player's health bar (a progress bar for player id "Player1"), the combo popup (a text
/// and an animator with the popup's show trigger), the combo timer bar and a black fader over all; the
/// interface manager wired to them; and the combo manager (the popup, the bar, the audio manager's 4x
/// and 8x groups, a playlist player and its one playlist name).
Hud BuildHud();

/// The second level's playlist: eight looped songs named for the combo's multipliers (x1 .. x128), two
/// by two on the four song loops of rising intensity (the game's own clips), each change crossfading
/// over a second from the same position in the bar.
audio::Playlist Level2Playlist();

/// Builds the second level's display: BuildHud's (its combo player playing Level2Playlist's name), and in the
/// same canvas (under the fader) the ammunition display and the fuel bar of player "Player1" (the interface
/// manager's AmmoDisplays and JetpackBars) and the inventory panel: the main inventory's display (2 x 4), the
/// weapon inventory's (1 slot, choosing from the main display) and the hotbar's (1 x 4), over a dimming
/// overlay, both faded by an inventory input manager toggled with I (an event system is added when the scene
/// has none). The displays draw the hero's inventories, which must exist first: the inventories are added
/// (AddHeroInventories) when "MainInventory" is not found.
Level2Hud BuildLevel2Hud();

}  // namespace demo
