/*
 * Forwards calls on a tween handle to the installed service. The handle holds just an id, so each
 * setter looks up the stored settings afresh, and returns the handle so that calls can be chained.
 */
#include "engine/services/tween/Tween.h"

#include <utility>

#include "engine/services/tween/Tweens.h"

namespace eng {

bool Tween::IsTweening() const { return Tweens::IsTweening(_id); }

namespace {

TweenDesc* SettingsOf(int id) {
    if (id == TweenService::kNoTween || !Tweens::installed()) return nullptr;
    return Tweens::service().Settings(id);
}

}  // namespace

Tween& Tween::SetEase(int ease) {
    if (TweenDesc* desc = SettingsOf(_id)) desc->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    TweenDesc* desc = SettingsOf(_id);
    if (desc == nullptr) return *this;
    // Checked before it is stored, so a bad delay never reaches the settings.
    if (!TweenService::CheckTiming(desc->seconds, seconds)) {
        Tweens::service().Cancel(_id);
        return *this;
    }
    desc->delay = seconds;
    return *this;
}

Tween& Tween::SetIgnoreTimeScale(bool ignore) {
    if (TweenDesc* desc = SettingsOf(_id)) desc->ignoreTimeScale = ignore;
    return *this;
}

Tween& Tween::SetOnComplete(std::function<void()> callback) {
    if (TweenDesc* desc = SettingsOf(_id)) desc->onComplete = std::move(callback);
    return *this;
}

}  // namespace eng
