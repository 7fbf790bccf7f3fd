/*
 * Builds the arena's display pieces in code and wires them to the game. BuildArenaHud puts the
 * score text and the upgrade notice in the HUD canvas it is given, then makes a second canvas for
 * the touch controls, whose events call the input manager's methods directly. ListenToScore is a
 * separate step, as it needs both the score listener from the returned ArenaHud and the tracker
 * object that holds the variables. The score text and the controls are kept inactive while they
 * are built, so their components wake with their fields filled in.
 */
#include "demo/prefabs/ArenaHud.h"

#include <string>

#include "demo/assets/GameAssets.h"
#include "demo/prefabs/UiBuild.h"
#include "engine/anim/Animator.h"  // complete for the touch buttons' fields
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAnchor.h"
#include "flow/input/InputManager.h"
#include "flow/touch/TouchAxis.h"
#include "flow/touch/TouchButton.h"
#include "flow/touch/TouchControls.h"
#include "waves/core/WorldVariable.h"
#include "waves/core/WorldVariableListener.h"

namespace demo {

namespace {

using Layout = ArenaHudLayout;

constexpr eng::Color kButtonColor{1.0f, 1.0f, 1.0f, 0.35f};

eng::Ref<eng::Text> AddText(const eng::Ref<eng::GameObject>& object, const std::string& value, int fontSize,
                            eng::TextAnchor alignment, const eng::Color& color) {
    const assets::GameAssets& assets = assets::RegisterAssets();
    const eng::Ref<eng::Text> text = object->AddComponent<eng::Text>();
    text->SetFont(assets.font);
    text->SetFontSize(fontSize);
    text->SetAlignment(alignment);
    text->SetColor(color);
    text->SetText(value);
    // Keeps the text out of raycasts, so a label lying over a control leaves the touch to the
    // image under it.
    text->SetRaycastTarget(false);
    return text;
}

// A square control of T centred at `position` from its anchor, with an image to take the touches, a
// canvas group for its opacity and a label; `configure` runs before it wakes. The controls answer
// presses only (mouse mode): a mouse merely passing over them in a window must not walk the hero.
template <class T, class Configure>
eng::Ref<T> AddControl(const char* name, const eng::Ref<eng::GameObject>& parent, eng::Vector2 anchor,
                       eng::Vector2 position, const char* label, const Configure& configure) {
    const assets::GameAssets& assets = assets::RegisterAssets();
    const eng::Ref<eng::GameObject> object =
        ui::UiChild(name, parent, anchor, {Layout::kButtonSize, Layout::kButtonSize}, {0.5f, 0.5f}, position);
    // Inactive until `configure` has run: a component added to an active object would wake at
    // once, before its opacities and listeners are set.
    object->SetActive(false);
    object->AddComponent<eng::Image>()->SetColor(kButtonColor);
    object->AddComponent<eng::CanvasGroup>()->SetAlpha(Layout::kIdleOpacity);
    AddText(ui::FullScreenChild(std::string(name) + "Label", object), label, Layout::kFontSize,
            eng::TextAnchor::MiddleCenter, assets.hud.text);
    const eng::Ref<T> control = object->AddComponent<T>();
    configure(*control);
    object->SetActive(true);
    return control;
}

// Down, pressed and up of one of the input manager's buttons.
using ButtonMethod = void (flow::InputManager::*)();
// ButtonPressedFirstTime calls `down`, ButtonPressed calls `pressed` and ButtonReleased calls
// `up`, all on `input`. The anchor is the bottom right corner, so `position` needs a negative x.
eng::Ref<flow::TouchButton> AddButton(const char* name, const eng::Ref<eng::GameObject>& parent,
                                      eng::Vector2 position, const char* label,
                                      const eng::Ref<flow::InputManager>& input, ButtonMethod down,
                                      ButtonMethod pressed, ButtonMethod up) {
    // The lambda captures by reference, which holds because AddControl calls it before returning.
    return AddControl<flow::TouchButton>(name, parent, {1.0f, 0.0f}, position, label,
                                         [&](flow::TouchButton& b) {
                                             b.MouseMode = true;
                                             b.IdleOpacity = Layout::kIdleOpacity;
                                             b.PressedOpacity = Layout::kPressedOpacity;
                                             b.ButtonPressedFirstTime.AddPersistentListener(input, down);
                                             b.ButtonPressed.AddPersistentListener(input, pressed);
                                             b.ButtonReleased.AddPersistentListener(input, up);
                                         });
}

// Both arrows share one listener, SetHorizontalMovement, and differ in `value`: -1 for left, 1 for
// right.
eng::Ref<flow::TouchAxis> AddArrow(const char* name, const eng::Ref<eng::GameObject>& parent,
                                   eng::Vector2 position, const char* label, float value,
                                   const eng::Ref<flow::InputManager>& input) {
    return AddControl<flow::TouchAxis>(name, parent, {0.0f, 0.0f}, position, label, [&](flow::TouchAxis& a) {
        a.MouseMode = true;
        a.AxisValue = value;
        a.PressedOpacity = Layout::kPressedOpacity;
        a.AxisPressed.AddPersistentListener(input, &flow::InputManager::SetHorizontalMovement);
    });
}

// Offsets of the controls' centres from their anchor corner.
constexpr float kFirst = Layout::kMargin + Layout::kButtonSize / 2.0f;
// With a button of 48, a margin of 16 and a gap of 8, kFirst is 16 + 24 = 40 and kSecond is 40 +
// 48 + 8 = 96.
constexpr float kSecond = kFirst + Layout::kButtonSize + Layout::kGap;
constexpr eng::Vector2 kLeft{kFirst, kFirst};
constexpr eng::Vector2 kRight{kSecond, kFirst};
// Measured from the right corner, so x is negative: jump at -40, shoot at -96.
constexpr eng::Vector2 kJump{-kFirst, kFirst};
constexpr eng::Vector2 kShoot{-kSecond, kFirst};
constexpr eng::Vector2 kInteract{-kFirst, kSecond};

void AddTouchControls(ArenaHud& hud, const eng::Ref<flow::InputManager>& input) {
    // Reuses the scene's event system if there is one. AddArenaUpgrades makes the same check, so
    // whichever runs first creates it and the other finds it.
    if (eng::EventSystem::current() == nullptr)
        eng::GameObject::Create("EventSystem")->AddComponent<eng::EventSystem>();
    hud.touchCanvas = eng::GameObject::Create(Layout::kTouchCanvasName);
    // The canvas stays off until the last control is in, so the SetActive(true) in AddControl does
    // not wake a control yet. They wake together at the end, when TouchControls has its detection
    // flag too.
    hud.touchCanvas->SetActive(false);
    hud.touchCanvas->AddComponent<eng::RectTransform>();
    const eng::Ref<eng::Canvas> canvas = hud.touchCanvas->AddComponent<eng::Canvas>();
    canvas->SetRenderMode(eng::RenderMode::ScreenSpaceOverlay);
    canvas->SetSortingOrder(Layout::kTouchCanvasOrder);
    hud.touchCanvas->AddComponent<eng::GraphicRaycaster>();

    // The group the detection shows or hides; the controls are its children.
    const eng::Ref<eng::GameObject> group = ui::FullScreenChild(Layout::kTouchControlsName, hud.touchCanvas);
    group->AddComponent<eng::CanvasGroup>();
    hud.touchControls = group->AddComponent<flow::TouchControls>();
    hud.touchControls->AutoMobileDetection = true;

    hud.left = AddArrow(Layout::kLeftName, group, kLeft, "<", -1.0f, input);
    hud.right = AddArrow(Layout::kRightName, group, kRight, ">", 1.0f, input);
    using IM = flow::InputManager;
    hud.jump = AddButton(Layout::kJumpName, group, kJump, "JUMP", input, &IM::JumpButtonDown,
                         &IM::JumpButtonPressed, &IM::JumpButtonUp);
    hud.shoot = AddButton(Layout::kShootName, group, kShoot, "SHOOT", input, &IM::ShootButtonDown,
                          &IM::ShootButtonPressed, &IM::ShootButtonUp);
    hud.interact = AddButton(Layout::kInteractName, group, kInteract, "USE", input, &IM::InteractButtonDown,
                             &IM::InteractButtonPressed, &IM::InteractButtonUp);
    hud.touchCanvas->SetActive(true);
}

}  // namespace

eng::Vector2 ArenaHudLayout::LeftCentre() { return kLeft; }
eng::Vector2 ArenaHudLayout::RightCentre() { return kRight; }
// The anchor is at x = width, so the negative offset is added to it: for a width of 480, jump is
// centred at 440, shoot at 384, and interact at 440 but 56 higher than jump.
eng::Vector2 ArenaHudLayout::JumpCentre(float width) { return {width + kJump.x, kJump.y}; }
eng::Vector2 ArenaHudLayout::ShootCentre(float width) { return {width + kShoot.x, kShoot.y}; }
eng::Vector2 ArenaHudLayout::InteractCentre(float width) { return {width + kInteract.x, kInteract.y}; }

// Uses `hudCanvas` without a null check, so the HUD has to exist first. A HUD without a Fader
// child is accepted, and its children then keep the order they were added in.
ArenaHud BuildArenaHud(const eng::Ref<eng::GameObject>& hudCanvas,
                       const eng::Ref<flow::InputManager>& input) {
    const assets::GameAssets& assets = assets::RegisterAssets();
    ArenaHud hud;

    // Anchor and pivot are both the top right corner, so the text's own corner sits 8 in from the
    // top and the right, and the 120 by 10 box extends left and down.
    const eng::Ref<eng::GameObject> scoreObject = ui::UiChild(Layout::kScoreTextName, hudCanvas, {1.0f, 1.0f},
                                                              {120.0f, 10.0f}, {1.0f, 1.0f}, {-8.0f, -8.0f});
    scoreObject->SetActive(false);
    hud.scoreText = AddText(scoreObject, "", Layout::kFontSize, eng::TextAnchor::UpperRight, assets.hud.text);
    hud.scoreListener = scoreObject->AddComponent<waves::WorldVariableListener>();
    // Set while the object is off. The text itself begins empty and waits for the variable's start
    // to tell the listener a value.
    hud.scoreListener->variableName = Layout::kScoreVariable;
    hud.scoreListener->showVariableName = true;
    scoreObject->SetActive(true);

    hud.upgradeNotice = ui::UiChild(Layout::kNoticeName, hudCanvas, {0.5f, 0.5f}, {240.0f, 18.0f},
                                    {0.5f, 0.5f}, {0.0f, 40.0f});
    AddText(hud.upgradeNotice, Layout::kNoticeText, Layout::kNoticeFontSize, eng::TextAnchor::MiddleCenter,
            assets.hud.comboText);
    hud.upgradeNotice->SetActive(false);

    // The fader stays the canvas's last child, over everything.
    if (const eng::Ref<eng::Transform> fader = hudCanvas->transform()->Find("Fader"); fader != nullptr)
        fader->SetAsLastSibling();

    AddTouchControls(hud, input);
    return hud;
}

// The tracker, the child and the component are tested in turn, and the listener is assigned only
// after the last test, so a failure leaves things as they were. The child's name must be the one
// AddArenaWorldVariables gave it.
bool ListenToScore(const ArenaHud& hud, const eng::Ref<eng::GameObject>& tracker) {
    if (tracker == nullptr) return false;
    const eng::Ref<eng::Transform> child = tracker->transform()->Find(ArenaHudLayout::kScoreVariable);
    if (child == nullptr) return false;
    const eng::Ref<waves::WorldVariable> variable = child->GetComponent<waves::WorldVariable>();
    if (variable == nullptr) return false;
    // A variable holds one listener, so this replaces an earlier one.
    variable->listener = hud.scoreListener;
    return true;
}

}  // namespace demo
