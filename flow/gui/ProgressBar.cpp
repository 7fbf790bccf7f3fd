/*
 * Scales two bars towards one shared target and plays an optional bump on the bar's own object.
 * UpdateBar only stores the target and the time; the per-frame Update does the moving, through
 * MoveTowardsTarget for both bars. The bump runs separately as a coroutine.
 */
#include "flow/gui/ProgressBar.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Image.h"

namespace flow {

void ProgressBar::Start() {
    if (ForegroundBar != nullptr) _foregroundImage = ForegroundBar->GetComponent<eng::Image>();
}

void ProgressBar::Update() {
    UpdateFrontBar();
    UpdateDelayedBar();
}

void ProgressBar::MoveTowardsTarget(eng::Transform& bar, bool lerp, float speed) const {
    const eng::Vector3 current = bar.localScale();
    // Each frame covers a fraction of the remaining distance: at 0.02 s and speed 15 that is 0.3,
    // so a scale of 1 heading for 0.5 becomes 0.85.
    const eng::Vector3 next =
        lerp ? eng::Vector3::Lerp(current, _targetLocalScale, eng::Time::deltaTime() * speed)
             : _targetLocalScale;
    // A bar at rest is left alone: setting its scale anyway counts as a change, and the canvas then
    // rebuilds every graphic each frame.
    if (next.x != current.x || next.y != current.y || next.z != current.z) bar.SetLocalScale(next);
}

void ProgressBar::UpdateFrontBar() {
    if (eng::Transform* bar = ForegroundBar.Get())
        MoveTowardsTarget(*bar, LerpForegroundBar, LerpForegroundBarSpeed);
}

void ProgressBar::UpdateDelayedBar() {
    eng::Transform* bar = DelayedBar.Get();
    if (bar == nullptr || !(DelayedBarDelay < eng::Time::time() - _lastUpdateTimestamp)) return;
    MoveTowardsTarget(*bar, LerpDelayedBar, LerpDelayedBarSpeed);
}

void ProgressBar::UpdateBar(float currentValue, float minValue, float maxValue) {
    _newPercent = (currentValue - minValue) / (maxValue - minValue);
    _barProgress = _newPercent;
    _targetLocalScale.x = _newPercent;
    // Every call restarts the delay, even with an unchanged value, so the delayed bar waits until
    // updates pause.
    _lastUpdateTimestamp = eng::Time::time();
}

void ProgressBar::Bump() {
    if (!BumpScaleOnChange || !gameObject()->activeInHierarchy()) return;
    StartCoroutine(BumpCoroutine());
}

eng::Routine ProgressBar::BumpCoroutine() {
    float t = 0.0f;
    _bumping = true;
    if (_foregroundImage != nullptr) _initialColor = _foregroundImage->color();
    while (t <= BumpDuration) {
        // Time advances before the curve is read, so the last pass lies beyond BumpDuration and
        // the clamp makes it use the curve's value at 1.
        t += eng::Time::deltaTime();
        const float c = BumpAnimationCurve.Evaluate(eng::Mathf::Clamp01(t / BumpDuration));
        transform()->SetLocalScale(eng::Vector3::one() * c);
        if (ChangeColorWhenBumping && _foregroundImage != nullptr) {
            _foregroundImage->SetColor(eng::Color::Lerp(_initialColor, BumpColor, c));
        }
        co_yield nullptr;
    }
    _bumping = false;
}

}  // namespace flow
