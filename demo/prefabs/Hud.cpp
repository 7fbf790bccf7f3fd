#include "demo/prefabs/Hud.h"

#include <memory>
#include <string>
#include <utility>

#include "audio/PlaylistPlayer.h"
#include "demo/assets/GameAssets.h"
#include "demo/prefabs/Player.h"
#include "demo/prefabs/UiBuild.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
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
    for (const char* name : {"Idle", "Shown"}) {
        eng::AnimatorState state;
        state.name = name;
        controller->AddState(layer, std::move(state));
    }
    eng::AnimatorStateTransition show;
    show.destination = "Shown";
    show.conditions.push_back({eng::AnimatorConditionMode::If, game::ComboPopup::ShowTrigger, 0.0f});
    controller->AddAnyStateTransition(layer, std::move(show));
    return controller;
}

// Background, delayed bar and foreground, the bars scaled from their left ends.
eng::Ref<flow::ProgressBar> AddHealthBar(const eng::Ref<eng::GameObject>& canvas,
                                         const assets::HudColors& hud) {
    const eng::Ref<eng::GameObject> object =
        ui::UiChild("HealthBar", canvas, {0.0f, 1.0f}, {96.0f, 8.0f}, {0.0f, 1.0f}, {8.0f, -22.0f});
    AddImage(ui::FullScreenChild("HealthBackground", object), hud.healthBackground);
    const eng::Ref<eng::GameObject> delayed = ui::FullScreenChild("HealthDelayed", object, {0.0f, 0.5f});
    AddImage(delayed, hud.healthDelayed);
    const eng::Ref<eng::GameObject> front = ui::FullScreenChild("HealthFill", object, {0.0f, 0.5f});
    AddImage(front, hud.healthFill);
    const eng::Ref<flow::ProgressBar> bar = object->AddComponent<flow::ProgressBar>();
    bar->PlayerID = PlayerLayout::kPlayerID;
    bar->DelayedBar = delayed->transform();
    bar->ForegroundBar = front->transform();
    // A short swell on every change. The bump's tint would stay at the curve's end value, so the bar
    // keeps its colours.
    bar->BumpAnimationCurve = eng::AnimationCurve(
        {eng::Keyframe(0.0f, 1.0f), eng::Keyframe(0.5f, 1.15f), eng::Keyframe(1.0f, 1.0f)});
    bar->ChangeColorWhenBumping = false;
    return bar;
}

}  // namespace

Hud BuildHud() {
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
    timerImage->SetType(eng::Image::Type::Filled);
    timerImage->SetFillMethod(eng::Image::FillMethod::Horizontal);
    timerImage->SetFillOrigin(0);
    timerImage->SetFillAmount(0.0f);
    hud.comboTimerBar = timerObject->AddComponent<game::ComboTimerBar>();
    hud.comboTimerBar->image = timerImage;

    // Last, so it covers everything; the level manager's fade-in uncovers the level.
    ui::AddFader(hud.canvas);

    hud.canvas->SetActive(true);

    // Beside the canvas, not in it: hiding the display must not switch its managers off.
    const eng::Ref<eng::GameObject> guiObject = eng::GameObject::Create("GUIManager");
    guiObject->SetActive(false);
    hud.gui = guiObject->AddComponent<flow::GUIManager>();
    hud.gui->HUD = hud.canvas;
    hud.gui->PointsText = hud.pointsText;
    hud.gui->LevelText = hud.levelText;
    hud.gui->HealthBars = {hud.healthBar};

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
    // combo manager must not outlive the HUD it points at.
    const eng::Ref<eng::GameObject> musicObject = eng::GameObject::Create("ComboMusic");
    for (int i = 0; i < 2; ++i) musicObject->AddComponent<eng::AudioSource>()->SetPlayOnAwake(false);
    hud.comboManager->playlistPlayer = musicObject->AddComponent<audio::PlaylistPlayer>();
    hud.comboManager->playlistNames = {HudLayout::kPlaylistName};
    comboObject->SetActive(true);
    return hud;
}

}  // namespace demo
