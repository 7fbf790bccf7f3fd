/*
 * Builds the loading scene's objects in code and gives a LoadingSceneManager references to the
 * parts it drives. All visuals hang under one canvas, where creation order is drawing order, so
 * fader and flash come after the text, bar and animations. The manager sits on an object of its
 * own outside the canvas and reaches the visuals through its public fields. Registration stores
 * the builder function itself, so no object exists until the scene is built.
 */
#include "demo/scenes/LoadingScreenScene.h"

#include <string>

#include "demo/prefabs/Managers.h"
#include "demo/prefabs/UiBuild.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "flow/gui/ScreenFlash.h"
#include "foundation/LoadingSceneManager.h"

namespace demo {

namespace {

constexpr const char* kLoadingText = "Loading...";

}  // namespace

void BuildLoadingScreenScene(eng::Scene /*scene*/) {
    AddRunManagers();
    eng::Ref<eng::GameObject> canvasObject = eng::GameObject::Create("LoadingCanvas");
    canvasObject->AddComponent<eng::RectTransform>();
    canvasObject->AddComponent<eng::Canvas>();

    eng::Ref<eng::GameObject> textObject =
        ui::UiChild("LoadingText", canvasObject, {0.5f, 0.6f}, {240.0f, 24.0f});
    eng::Ref<eng::Text> text = textObject->AddComponent<eng::Text>();
    text->SetText(kLoadingText);

    eng::Ref<eng::GameObject> barObject =
        ui::UiChild("LoadingProgressBar", canvasObject, {0.5f, 0.45f}, {240.0f, 8.0f});
    // The manager is handed this group rather than the image, so the group and the filled image
    // have to stay on the same object.
    eng::Ref<eng::CanvasGroup> barGroup = barObject->AddComponent<eng::CanvasGroup>();
    eng::Ref<eng::Image> bar = barObject->AddComponent<eng::Image>();
    bar->SetType(eng::Image::Type::Filled);
    bar->SetFillMethod(eng::Image::FillMethod::Horizontal);
    bar->SetFillOrigin(0);
    bar->SetFillAmount(0.0f);

    eng::Ref<eng::GameObject> animationObject =
        ui::UiChild("LoadingAnimation", canvasObject, {0.5f, 0.3f}, {16.0f, 16.0f});
    eng::Ref<eng::CanvasGroup> animationGroup = animationObject->AddComponent<eng::CanvasGroup>();
    animationObject->AddComponent<eng::Image>()->SetColor(eng::Color::gray());

    eng::Ref<eng::GameObject> completeObject =
        ui::UiChild("LoadingCompleteAnimation", canvasObject, {0.5f, 0.3f}, {16.0f, 16.0f});
    eng::Ref<eng::CanvasGroup> completeGroup = completeObject->AddComponent<eng::CanvasGroup>();
    completeObject->AddComponent<eng::Image>()->SetColor(eng::Color::white());
    // Both animations share one anchor and size. Left active, this later white square would cover
    // the grey one from the start.
    completeObject->SetActive(false);

    // Last child but the flash, so it draws over everything else.
    ui::AddFader(canvasObject);

    // The flash tints its image's material, so that image gets a material of its own.
    eng::Ref<eng::GameObject> flashObject = ui::FullScreenChild("ScreenFlash", canvasObject);
    eng::Ref<eng::Image> flashImage = flashObject->AddComponent<eng::Image>();
    flashImage->SetMaterial(eng::Material::Create(eng::Shader::Find(eng::BuiltinShaderNames::kUI)));
    // Only the image is switched off. The object stays active, so the ScreenFlash beside it is not
    // deactivated with it.
    flashImage->SetEnabled(false);
    flashObject->AddComponent<flow::ScreenFlash>();

    eng::Ref<eng::GameObject> managerObject = eng::GameObject::Create("LoadingSceneManager");
    eng::Ref<foundation::LoadingSceneManager> manager =
        managerObject->AddComponent<foundation::LoadingSceneManager>();
    manager->LoadingText = text;
    manager->LoadingProgressBar = barGroup;
    manager->LoadingAnimation = animationGroup;
    manager->LoadingCompleteAnimation = completeGroup;
}

void RegisterLoadingScreenScene() {
    // IndexOf is negative for an unknown name, so 0 already means registered. Testing for > 0
    // would add a scene in first place again.
    if (eng::SceneRegistry::IndexOf(foundation::LoadingSceneManager::kDefaultLoadingSceneName) >= 0) return;
    eng::SceneRegistry::Add(foundation::LoadingSceneManager::kDefaultLoadingSceneName,
                            BuildLoadingScreenScene);
}

}  // namespace demo
