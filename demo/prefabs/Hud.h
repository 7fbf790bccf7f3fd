#pragma once

#include "engine/core/Ref.h"

namespace eng {
class GameObject;
class Text;
}  // namespace eng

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

/// Builds the level's heads-up display in the active scene: an overlay canvas with the points text, the
/// level name, the player's health bar (a progress bar for player id "Player1"), the combo popup (a text
/// and an animator with the popup's show trigger), the combo timer bar and a black fader over all; the
/// interface manager wired to them; and the combo manager (the popup, the bar, the audio manager's 4x
/// and 8x groups, a playlist player and its one playlist name).
Hud BuildHud();

}  // namespace demo
