/*
 * Builds the title scene: managers, camera, an overlay canvas, and the components that drive it.
 * Small helpers make the texts, the result rows, the camera and the leaderboard setup, and take
 * fonts and colours from the shared game assets. The canvas comes first, because the GUIManager
 * created afterwards is given the finished value texts and the level bar. The LevelEndScreen then
 * receives the name of the level to go to. Children of the canvas draw in creation order, which
 * decides what covers what.
 */
#include "demo/scenes/StartScreenScene.h"

#include <string>

#include "camera/effects/CameraEffectNames.h"
#include "camera/effects/ScanlineEffect.h"
#include "demo/assets/GameAssets.h"
#include "demo/prefabs/Managers.h"
#include "demo/prefabs/UiBuild.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/ScriptableObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/render/Shader.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAnchor.h"
#include "flow/gui/GUIManager.h"
#include "game/components/IdentifierSettings.h"
#include "game/components/LevelEndScreen.h"
#include "game/social/LeaderboardComponents.h"

namespace demo {

namespace {

// Anchor is a fraction of the parent and size is in canvas units. The text is returned so that
// callers can shift it or pass it on, and callers with fixed text drop the result.
eng::Ref<eng::Text> AddText(const std::string& name, const eng::Ref<eng::GameObject>& parent,
                            eng::Vector2 anchor, eng::Vector2 size, const std::string& value, int fontSize,
                            eng::TextAnchor alignment, const assets::GameAssets& assets) {
    eng::Ref<eng::Text> text = ui::UiChild(name, parent, anchor, size)->AddComponent<eng::Text>();
    text->SetFont(assets.font);
    text->SetFontSize(fontSize);
    text->SetAlignment(alignment);
    text->SetColor(assets.hud.text);
    text->SetText(value);
    return text;
}

void AddCamera(const assets::GameAssets& assets) {
    eng::Ref<eng::GameObject> object = eng::GameObject::Create("Main Camera");
    object->SetTag("MainCamera");
    object->transform()->SetPosition(eng::Vector3(0.0f, 0.0f, -10.0f));
    eng::Ref<eng::Camera> camera = object->AddComponent<eng::Camera>();
    camera->SetOrthographic(true);
    // The size is half the visible height: 5.625 shows 11.25 units from top to bottom, and 20
    // across on a 16:9 screen.
    camera->SetOrthographicSize(StartScreenLayout::kOrthographicSize);
    camera->SetClearFlags(eng::CameraClearFlags::SolidColor);
    camera->SetBackgroundColor(assets.sky);
    object->AddComponent<eng::AudioListener>();
    // The television look of the title: one pass of dark lines between the bright ones.
    const eng::Ref<camera::ScanlineEffect> lines = object->AddComponent<camera::ScanlineEffect>();
    // The effect is given its shader by name here, as no scene file exists to assign it.
    lines->shader = eng::Shader::Find(camera::names::kScanlineEffectShader);
    lines->lineCount = StartScreenLayout::kScanLines;
}

// Stores the banked points' board as the leaderboard id and signs in, once a run.
void AddLeaderboardBootstrap() {
    // The settings object is made at run time instead of being loaded as an asset, so its id has
    // to be filled in before the bootstrap receives it.
    const eng::Ref<game::DualIdSettings> settings =
        eng::ScriptableObject::CreateInstance<game::DualIdSettings>();
    settings->firstId = flow::GUIManager::BankedPointsLeaderboard;
    eng::GameObject::Create("LeaderboardBootstrap")
        ->AddComponent<game::LeaderboardBootstrap>()
        ->SetSettings(settings);
}

// One results row: a label left of the centre, the value the interface manager tweens right of it.
eng::Ref<eng::Text> AddTally(const std::string& name, const std::string& label, float height,
                             const eng::Ref<eng::GameObject>& canvas, const assets::GameAssets& assets) {
    constexpr eng::Vector2 kSize{120.0f, 16.0f};
    // Both boxes hang from the same centre anchor and are moved 70 units apart from it. With
    // centred boxes 120 wide, the inner edges lie 70 - 60 = 10 units either side of the middle,
    // which leaves a gap of 20. Right-aligned captions and left-aligned values therefore meet at
    // that gap whatever their length.
    constexpr float kHalfGap = 70.0f;
    const eng::Ref<eng::Text> caption =
        AddText(name + "Label", canvas, {0.5f, height}, kSize, label, StartScreenLayout::kTallyFontSize,
                eng::TextAnchor::MiddleRight, assets);
    caption->GetComponent<eng::RectTransform>()->SetAnchoredPosition({-kHalfGap, 0.0f});
    // The zeros are a starting text. Only this value is returned, because the caption never
    // changes after this point.
    const eng::Ref<eng::Text> value =
        AddText(name, canvas, {0.5f, height}, kSize, "000000", StartScreenLayout::kTallyFontSize,
                eng::TextAnchor::MiddleLeft, assets);
    value->GetComponent<eng::RectTransform>()->SetAnchoredPosition({kHalfGap, 0.0f});
    return value;
}

}  // namespace

void BuildStartScreenScene(eng::Scene /*scene*/) {
    AddSceneManagers();
    // The assets are held by reference and passed to the helpers, so one set of fonts, colours and
    // sprites serves the whole screen.
    const assets::GameAssets& assets = assets::RegisterAssets();
    AddCamera(assets);

    eng::Ref<eng::GameObject> canvas = eng::GameObject::Create("StartCanvas");
    canvas->AddComponent<eng::RectTransform>();
    canvas->AddComponent<eng::Canvas>()->SetRenderMode(eng::RenderMode::ScreenSpaceOverlay);

    AddText("Title", canvas, {0.5f, 0.78f}, {600.0f, 40.0f}, StartScreenLayout::kTitle,
            StartScreenLayout::kTitleFontSize, eng::TextAnchor::MiddleCenter, assets);
    // The three rows step down by 0.07 of the canvas height: 0.6, 0.53 and 0.46. A further row has
    // to fit above the level bar at 0.38.
    const eng::Ref<eng::Text> best = AddTally("BestPoints", "BEST", 0.6f, canvas, assets);
    const eng::Ref<eng::Text> last = AddTally("LastPoints", "LAST", 0.53f, canvas, assets);
    const eng::Ref<eng::Text> banked = AddTally("BankedPoints", "BANKED", 0.46f, canvas, assets);

    // Background and bar have the same anchor and size. The background is created first so that
    // the fill draws on top of it, and changing the place of one means changing the other.
    eng::Ref<eng::GameObject> barBack =
        ui::UiChild("LevelBarBackground", canvas, {0.5f, 0.38f}, {200.0f, 8.0f});
    barBack->AddComponent<eng::Image>()->SetColor(assets.hud.healthBackground);
    eng::Ref<eng::GameObject> barObject =
        ui::UiChild("LevelProgressBar", canvas, {0.5f, 0.38f}, {200.0f, 8.0f});
    eng::Ref<eng::Image> bar = barObject->AddComponent<eng::Image>();
    bar->SetColor(assets.hud.comboText);
    bar->SetType(eng::Image::Type::Filled);
    bar->SetFillMethod(eng::Image::FillMethod::Horizontal);
    bar->SetFillOrigin(0);
    // Starts empty, so only the background shows until the fill amount is raised.
    bar->SetFillAmount(0.0f);

    AddText("Prompt", canvas, {0.5f, 0.2f}, {600.0f, 12.0f}, StartScreenLayout::kPrompt,
            StartScreenLayout::kTextFontSize, eng::TextAnchor::MiddleCenter, assets);

    // Last child, so it covers everything.
    ui::AddFader(canvas);

    eng::Ref<eng::GameObject> interfaceObject = eng::GameObject::Create("GUIManager");
    eng::Ref<flow::GUIManager> gui = interfaceObject->AddComponent<flow::GUIManager>();
    gui->BestPointsText = best;
    gui->LastPointsText = last;
    // The banked total goes into the field named LevelPointsText, so the row called BankedPoints
    // is the one to look at when that field changes.
    gui->LevelPointsText = banked;
    gui->LevelProgressBar = bar;

    eng::Ref<game::LevelEndScreen> screen =
        eng::GameObject::Create("LevelEndScreen")->AddComponent<game::LevelEndScreen>();
    screen->levelNames = {StartScreenLayout::kFirstLevel};

    AddLeaderboardBootstrap();
}

void RegisterStartScreenScene() {
    // A negative index means the name is absent, so a scene at index 0 counts as registered.
    if (eng::SceneRegistry::IndexOf(StartScreenLayout::kSceneName) >= 0) return;
    eng::SceneRegistry::Add(StartScreenLayout::kSceneName, BuildStartScreenScene);
}

}  // namespace demo
