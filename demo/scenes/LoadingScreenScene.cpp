#include "demo/scenes/LoadingScreenScene.h"

#include <string>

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
#include "flow/Fader.h"
#include "flow/ScreenFlash.h"
#include "foundation/LoadingSceneManager.h"

namespace demo {

namespace {

constexpr const char* kLoadingText = "Loading...";

// A child interface object stretched over its parent, or placed at `anchor` with `size` when given.
eng::Ref<eng::GameObject> UiChild(const std::string& name, const eng::Ref<eng::GameObject>& parent,
                                  eng::Vector2 anchor, eng::Vector2 size) {
    eng::Ref<eng::GameObject> object = eng::GameObject::Create(name);
    eng::Ref<eng::RectTransform> rect = object->AddComponent<eng::RectTransform>();
    rect->SetParent(parent->transform(), false);
    rect->SetAnchorMin(anchor);
    rect->SetAnchorMax(anchor);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(eng::Vector2::zero());
    return object;
}

eng::Ref<eng::GameObject> FullScreenChild(const std::string& name, const eng::Ref<eng::GameObject>& parent) {
    eng::Ref<eng::GameObject> object = UiChild(name, parent, eng::Vector2::zero(), eng::Vector2::zero());
    eng::Ref<eng::RectTransform> rect = object->GetComponent<eng::RectTransform>();
    rect->SetAnchorMax(eng::Vector2::one());
    return object;
}

}  // namespace

void BuildLoadingScreenScene(eng::Scene /*scene*/) {
    eng::Ref<eng::GameObject> canvasObject = eng::GameObject::Create("LoadingCanvas");
    canvasObject->AddComponent<eng::RectTransform>();
    canvasObject->AddComponent<eng::Canvas>();

    eng::Ref<eng::GameObject> textObject =
        UiChild("LoadingText", canvasObject, {0.5f, 0.6f}, {240.0f, 24.0f});
    eng::Ref<eng::Text> text = textObject->AddComponent<eng::Text>();
    text->SetText(kLoadingText);

    eng::Ref<eng::GameObject> barObject =
        UiChild("LoadingProgressBar", canvasObject, {0.5f, 0.45f}, {240.0f, 8.0f});
    eng::Ref<eng::CanvasGroup> barGroup = barObject->AddComponent<eng::CanvasGroup>();
    eng::Ref<eng::Image> bar = barObject->AddComponent<eng::Image>();
    bar->SetType(eng::Image::Type::Filled);
    bar->SetFillMethod(eng::Image::FillMethod::Horizontal);
    bar->SetFillOrigin(0);
    bar->SetFillAmount(0.0f);

    eng::Ref<eng::GameObject> animationObject =
        UiChild("LoadingAnimation", canvasObject, {0.5f, 0.3f}, {16.0f, 16.0f});
    eng::Ref<eng::CanvasGroup> animationGroup = animationObject->AddComponent<eng::CanvasGroup>();
    animationObject->AddComponent<eng::Image>()->SetColor(eng::Color::gray());

    eng::Ref<eng::GameObject> completeObject =
        UiChild("LoadingCompleteAnimation", canvasObject, {0.5f, 0.3f}, {16.0f, 16.0f});
    eng::Ref<eng::CanvasGroup> completeGroup = completeObject->AddComponent<eng::CanvasGroup>();
    completeObject->AddComponent<eng::Image>()->SetColor(eng::Color::white());
    completeObject->SetActive(false);

    // Last child, so it draws over everything; its authored alpha is what a fade-out covers with.
    eng::Ref<eng::GameObject> faderObject = FullScreenChild("Fader", canvasObject);
    faderObject->AddComponent<eng::CanvasGroup>()->SetAlpha(1.0f);
    eng::Ref<eng::Image> faderImage = faderObject->AddComponent<eng::Image>();
    faderImage->SetColor(eng::Color::black());
    faderObject->AddComponent<flow::Fader>();

    // The flash tints its image's material, so that image gets a material of its own.
    eng::Ref<eng::GameObject> flashObject = FullScreenChild("ScreenFlash", canvasObject);
    eng::Ref<eng::Image> flashImage = flashObject->AddComponent<eng::Image>();
    flashImage->SetMaterial(eng::Material::Create(eng::Shader::Find(eng::BuiltinShaderNames::kUI)));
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
    if (eng::SceneRegistry::IndexOf(foundation::LoadingSceneManager::kDefaultLoadingSceneName) >= 0) return;
    eng::SceneRegistry::Add(foundation::LoadingSceneManager::kDefaultLoadingSceneName,
                            BuildLoadingScreenScene);
}

}  // namespace demo
