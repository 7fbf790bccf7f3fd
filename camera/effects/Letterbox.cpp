/*
 * Draws the bars through a material that is built on first need and receives new values only when
 * the amount has moved. _lastAmount links the steps: the largest float in it forces an upload, and
 * each pass with bars then stores the amount just drawn. TweenTo only changes `amount` from a
 * coroutine, and the next rendered image picks it up.
 */
#include "camera/effects/Letterbox.h"

#include "camera/CameraUtils.h"
#include "camera/effects/CameraEffectNames.h"
#include "engine/core/Object.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/Shader.h"
#include "engine/render/targets/Graphics.h"

namespace camera {

void Letterbox::Start() {
    if (!eng::SystemInfo::supportsImageEffects()) SetEnabled(false);
    _lastAmount = std::numeric_limits<float>::max();
    _openId = eng::Shader::PropertyToID(names::kLetterboxOpenProperty);
    _amountId = eng::Shader::PropertyToID(names::kLetterboxAmountProperty);
    _colorId = eng::Shader::PropertyToID(names::kLetterboxColorProperty);
}

void Letterbox::OnDisable() {
    if (_material == nullptr) return;
    eng::Object::DestroyImmediate(_material);
    // Cleared so that EnsureMaterial builds a new material if the component is enabled again.
    _material = nullptr;
}

bool Letterbox::EnsureMaterial() {
    if (_material != nullptr) return true;
    const eng::Ref<eng::Shader> shader = eng::Shader::Find(names::kLetterboxShader);
    // Without the shader the caller copies the image plainly, and the search is repeated on the
    // next pass with bars.
    if (shader == nullptr) return false;
    _material = eng::Material::Create(shader);
    // An object with this flag isn't cleaned up by a scene change, which is why OnDisable destroys
    // it by hand.
    _material->SetHideFlags(eng::HideFlags::HideAndDontSave);
    // A new material has none of the values: send them again even when the amount is unchanged.
    _lastAmount = std::numeric_limits<float>::max();
    return true;
}

void Letterbox::OnRenderImage(eng::Ref<eng::RenderTexture> source, eng::Ref<eng::RenderTexture> destination) {
    // The amount is tested first, so no material is created while there are no bars to draw.
    if (eng::Mathf::Approximately(amount, 0.0f) || !EnsureMaterial()) {
        eng::Graphics::Blit(source, destination);
        return;
    }
    if (eng::Mathf::Abs(amount - _lastAmount) > 0.0001f) {
        // The clamped value goes back into the field: an amount of 1.5 becomes 1 and sends 0 as
        // open and 1 as amount.
        amount = eng::Mathf::Clamp01(amount);
        _material->SetFloat(_openId, 1.0f - amount);
        _material->SetFloat(_amountId, amount);
        _material->SetColor(_colorId, color);
    }
    eng::Graphics::Blit(source, destination, _material);
    _lastAmount = amount;
}

void Letterbox::TweenTo(float target, float duration) {
    // Two routines running together would both write `amount` on every frame.
    StopAllCoroutines();
    StartCoroutine(AmountRoutine(target, duration));
}

eng::Routine Letterbox::AmountRoutine(float target, float duration) {
    const float start = amount;
    float t = 0.0f;
    while (true) {
        // A duration of 0 or less lands at once (and never divides a zero step by zero).
        t = duration > 0.0f ? t + eng::Time::deltaTime() / duration : 1.1f;
        amount = CameraUtils::EaseFromTo(EaseType::EaseOut, start, target, t);
        co_yield nullptr;
        // The test is strictly above 1: a 0.5 second tween at 0.25 second frames steps through
        // 0.5, 1.0 and 1.5 before it ends.
        if (t > 1.0f) break;
    }
    // Lands exactly on the target, whatever the easing gave for a t beyond 1.
    amount = target;
    co_yield nullptr;
}

}  // namespace camera
