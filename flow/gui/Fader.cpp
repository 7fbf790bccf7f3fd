/*
 * Fades a canvas group's alpha toward a target requested by event records. The three OnEvent
 * overloads go through BeginFade, which stores the target and duration and restarts the timer.
 * Update then steps the alpha until it arrives or the timer reaches 1, and StopFading writes the
 * exact target.
 */
#include "flow/gui/Fader.h"

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "foundation/EventManager.h"

namespace flow {

using foundation::EventManager;

namespace {

// The fade record's target that stands for the authored alpha.
constexpr float kInitialAlphaTarget = -1.0f;

}  // namespace

void Fader::OnEvent(foundation::SWFadeEvent record) {
    BeginFade(record.TargetAlpha == kInitialAlphaTarget ? _initialAlpha : record.TargetAlpha,
              record.Duration);
}

void Fader::OnEvent(foundation::SWFadeInEvent /*record*/) { BeginFade(0.0f, Duration); }

void Fader::OnEvent(foundation::SWFadeOutEvent /*record*/) { BeginFade(_initialAlpha, Duration); }

void Fader::BeginFade(float targetAlpha, float duration) {
    // A request during a running fade replaces it, and the new fade continues from the alpha
    // reached so far.
    _fading = true;
    _fadeTimer = 0.0f;
    _currentTargetAlpha = targetAlpha;
    _currentDuration = duration;
}

void Fader::Start() { Initialization(); }

void Fader::Initialization() {
    _canvasGroup = GetComponent<eng::CanvasGroup>();
    // Read before the group is made transparent on the next line; afterwards it would be 0 and a
    // fade-out would cover nothing.
    _initialAlpha = _canvasGroup->alpha();
    _canvasGroup->SetAlpha(0.0f);
    _image = GetComponent<eng::Image>();
    _image->SetEnabled(false);
}

void Fader::Update() {
    if (_canvasGroup == nullptr) return;
    // An idle fader re-applies its target every frame.
    if (!_fading || _canvasGroup->alpha() == _currentTargetAlpha || _fadeTimer >= 1.0f) {
        StopFading();
        return;
    }
    EnableFader();
    // From the current alpha, so the approach speeds up as it closes.
    _canvasGroup->SetAlpha(eng::Mathf::SmoothStep(_canvasGroup->alpha(), _currentTargetAlpha, _fadeTimer));
    // The timer is the elapsed fraction of the fade: a frame of 0.02 seconds with a duration of
    // 0.2 adds 0.1. It advances after the step, so the first frame evaluates at 0 and leaves the
    // alpha unchanged.
    _fadeTimer += (Unscaled ? eng::Time::unscaledDeltaTime() : eng::Time::deltaTime()) / _currentDuration;
}

void Fader::StopFading() {
    _canvasGroup->SetAlpha(_currentTargetAlpha);
    _fading = false;
    if (_canvasGroup->alpha() == 0.0f) DisableFader();
}

void Fader::DisableFader() {
    _image->SetEnabled(false);
    _canvasGroup->SetBlocksRaycasts(false);
}

void Fader::EnableFader() {
    _image->SetEnabled(true);
    _canvasGroup->SetBlocksRaycasts(true);
}

void Fader::OnEnable() {
    // The fader is a separate listener for each record type, so each needs its own registration
    // here and its own removal in OnDisable.
    EventManager::AddListener<foundation::SWFadeEvent>(*this);
    EventManager::AddListener<foundation::SWFadeInEvent>(*this);
    EventManager::AddListener<foundation::SWFadeOutEvent>(*this);
}

void Fader::OnDisable() {
    EventManager::RemoveListener<foundation::SWFadeEvent>(*this);
    EventManager::RemoveListener<foundation::SWFadeInEvent>(*this);
    EventManager::RemoveListener<foundation::SWFadeOutEvent>(*this);
}

}  // namespace flow
