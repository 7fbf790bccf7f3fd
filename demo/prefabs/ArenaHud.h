#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace eng {
class GameObject;
class Text;
}  // namespace eng

namespace flow {
class InputManager;
class TouchAxis;
class TouchButton;
class TouchControls;
}  // namespace flow

namespace waves {
class WorldVariableListener;
}

namespace demo {

/// Names, texts and sizes of the arena's additions to the heads-up display.
struct ArenaHudLayout {
    /// The world variable the score text shows.
    static constexpr const char* kScoreVariable = "Score";
    static constexpr const char* kScoreTextName = "ScoreText";
    static constexpr const char* kNoticeName = "UpgradeNotice";
    static constexpr const char* kNoticeText = "UPGRADE READY";
    /// An overlay canvas of its own, over the HUD's fader, so the fader never takes the touches.
    static constexpr const char* kTouchCanvasName = "TouchCanvas";
    static constexpr int kTouchCanvasOrder = 10;
    static constexpr const char* kTouchControlsName = "TouchControls";
    static constexpr const char* kLeftName = "TouchLeft";
    static constexpr const char* kRightName = "TouchRight";
    static constexpr const char* kJumpName = "TouchJump";
    static constexpr const char* kShootName = "TouchShoot";
    static constexpr const char* kInteractName = "TouchInteract";
    static constexpr float kButtonSize = 48.0f;
    static constexpr float kMargin = 16.0f;
    static constexpr float kGap = 8.0f;
    static constexpr float kIdleOpacity = 0.6f;
    static constexpr float kPressedOpacity = 1.0f;
    static constexpr int kFontSize = 8;
    static constexpr int kNoticeFontSize = 16;

    /// The centres of the controls in screen pixels from the bottom left of a screen `width` pixels wide
    /// (the arrows bottom left; jump bottom right, shoot left of it, interact above it).
    static eng::Vector2 LeftCentre();
    static eng::Vector2 RightCentre();
    static eng::Vector2 JumpCentre(float width);
    static eng::Vector2 ShootCentre(float width);
    static eng::Vector2 InteractCentre(float width);
};

/// The arena's pieces of the display.
struct ArenaHud {
    /// The score text (top right) and the listener writing the world variable Score into it.
    eng::Ref<eng::Text> scoreText;
    eng::Ref<waves::WorldVariableListener> scoreListener;
    /// Hidden until the upgrade thresholds show it.
    eng::Ref<eng::GameObject> upgradeNotice;
    eng::Ref<eng::GameObject> touchCanvas;
    eng::Ref<flow::TouchControls> touchControls;
    eng::Ref<flow::TouchAxis> left;
    eng::Ref<flow::TouchAxis> right;
    eng::Ref<flow::TouchButton> jump;
    eng::Ref<flow::TouchButton> shoot;
    eng::Ref<flow::TouchButton> interact;
};

/// Adds the arena's pieces to a level's display in the active scene: in the HUD canvas `hudCanvas` (under
/// its fader) the score text, a world-variable listener on Score, and the upgrade notice (inactive); and
/// on an overlay canvas of their own, above the fader, the on-screen controls: a TouchControls group
/// with automatic detection (shown only on a touch-first platform, so `--touch`) holding the left and
/// right arrows (the input manager's horizontal movement at -1 and 1) and the jump, shoot and interact
/// buttons (its down, pressed and up methods). An event system is added when the scene has none.
/// `input` is the scene's input manager, built before this.
ArenaHud BuildArenaHud(const eng::Ref<eng::GameObject>& hudCanvas, const eng::Ref<flow::InputManager>& input);

/// Makes the score text the listener of the world variable Score: the child of that name of the world
/// variables' tracker object `tracker` (active or not). False, changing nothing, when it has none. Call
/// before the variable starts (its start tells the listener the value).
bool ListenToScore(const ArenaHud& hud, const eng::Ref<eng::GameObject>& tracker);

}  // namespace demo
