/*
 * Builds interface objects under a parent: UiChild places a child by one anchor point,
 * FullScreenChild spreads that child over the parent, and AddFader puts a black fading image on
 * such a child.
 */
#include "demo/prefabs/UiBuild.h"

#include "engine/core/RectTransform.h"
#include "engine/math/Color.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "flow/gui/Fader.h"

namespace demo::ui {

eng::Ref<eng::GameObject> UiChild(const std::string& name, const eng::Ref<eng::GameObject>& parent,
                                  eng::Vector2 anchor, eng::Vector2 size, eng::Vector2 pivot,
                                  eng::Vector2 position) {
    const eng::Ref<eng::GameObject> object = eng::GameObject::Create(name);
    const eng::Ref<eng::RectTransform> rect = object->AddComponent<eng::RectTransform>();
    rect->SetParent(parent->transform(), false);
    rect->SetAnchorMin(anchor);
    // With both anchors at one point, the size delta is the rectangle's own size; with the anchors
    // apart it is added to the span between them.
    rect->SetAnchorMax(anchor);
    rect->SetPivot(pivot);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return object;
}

eng::Ref<eng::GameObject> FullScreenChild(const std::string& name, const eng::Ref<eng::GameObject>& parent,
                                          eng::Vector2 pivot) {
    const eng::Ref<eng::GameObject> object =
        UiChild(name, parent, eng::Vector2::zero(), eng::Vector2::zero(), pivot);
    // Anchors at (0, 0) and (1, 1) with the zero size delta from UiChild give exactly the parent's
    // rectangle, which follows the parent when it is resized.
    object->GetComponent<eng::RectTransform>()->SetAnchorMax(eng::Vector2::one());
    return object;
}

eng::Ref<eng::GameObject> AddFader(const eng::Ref<eng::GameObject>& canvas) {
    const eng::Ref<eng::GameObject> object = FullScreenChild("Fader", canvas);
    object->AddComponent<eng::CanvasGroup>()->SetAlpha(1.0f);
    object->AddComponent<eng::Image>()->SetColor(eng::Color::black());
    object->AddComponent<flow::Fader>();
    return object;
}

}  // namespace demo::ui
