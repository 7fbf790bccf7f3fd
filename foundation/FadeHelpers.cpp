/*
 * Coroutines that fade a canvas group, a graphic or a sprite by writing a smoothed value once per
 * frame. Progress t runs from 0 to 1 as frame time divided by the duration, and the start alpha is
 * read when the routine first runs, not when it is created. Each resume checks the target again
 * before touching it, since it may have been destroyed during the yield.
 */
#include "foundation/FadeHelpers.h"

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace foundation {

namespace {

eng::Color WithSmoothedAlpha(const eng::Color& color, float startAlpha, float t) {
    // Only alpha is blended. From 1 to 0 at t = 0.5 it gives 0.5, but at t = 0.25 about 0.84,
    // because the curve starts slowly.
    return eng::Color(color.r, color.g, color.b, eng::Mathf::SmoothStep(startAlpha, color.a, t));
}

// FadeImage and FadeText: the same fade over a graphic's colour, always on scaled time.
eng::Routine FadeGraphic(eng::Ref<eng::Graphic> target, float duration, eng::Color color) {
    if (target == nullptr) co_return;
    const float startAlpha = target->color().a;
    float t = 0.0f;
    while (true) {
        target->SetColor(WithSmoothedAlpha(color, startAlpha, t));
        co_yield nullptr;
        t += eng::Time::deltaTime() / duration;
        if (target == nullptr) co_return;
        // The exact colour is written here instead of a blended one, so the fade ends on the
        // requested alpha even when t overshoots, say at 1.03.
        if (t >= 1.0f) {
            target->SetColor(color);
            co_return;
        }
    }
}

}  // namespace

eng::Routine FadeHelpers::FadeCanvasGroup(eng::Ref<eng::CanvasGroup> target, float duration,
                                          float targetAlpha, bool unscaled) {
    if (target == nullptr) co_return;
    const float startAlpha = target->alpha();
    float t = 0.0f;
    while (t < 1.0f) {
        if (target == nullptr) co_return;
        target->SetAlpha(eng::Mathf::SmoothStep(startAlpha, targetAlpha, t));
        // Time is added before the yield, so with a duration of 0 a positive frame time makes t
        // infinite and the loop ends after one frame.
        t += (unscaled ? eng::Time::unscaledDeltaTime() : eng::Time::deltaTime()) / duration;
        co_yield nullptr;
    }
    if (target == nullptr) co_return;
    target->SetAlpha(targetAlpha);
}

eng::Routine FadeHelpers::FadeImage(eng::Ref<eng::Image> target, float duration, eng::Color color) {
    return FadeGraphic(target, duration, color);
}

eng::Routine FadeHelpers::FadeText(eng::Ref<eng::Text> target, float duration, eng::Color color) {
    return FadeGraphic(target, duration, color);
}

eng::Routine FadeHelpers::FadeSprite(eng::Ref<eng::SpriteRenderer> target, float duration, eng::Color color) {
    if (target == nullptr) co_return;
    const float startAlpha = target->material()->color().a;
    float t = 0.0f;
    while (t < 1.0f) {
        if (target == nullptr) co_return;
        target->material()->SetColor(WithSmoothedAlpha(color, startAlpha, t));
        t += eng::Time::deltaTime() / duration;
        co_yield nullptr;
    }
    if (target == nullptr) co_return;
    // By now t is 1 or more, so this write relies on the smooth step holding at the target alpha
    // beyond 1.
    target->material()->SetColor(WithSmoothedAlpha(color, startAlpha, t));
}

}  // namespace foundation
