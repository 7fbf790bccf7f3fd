/*
 * Moves a marker towards the currently selected object, polling the selection every frame. Each
 * glide interpolates from a start state recorded once, and arrival rearms that recording for the
 * next glide.
 */
#include "combat/inventory/display/SelectionMarker.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventSystem.h"

namespace combat {

using eng::Ref;

void SelectionMarker::Start() { _rectTransform = eng::RefTryCast<eng::RectTransform>(transform()); }

void SelectionMarker::Update() {
    const Ref<eng::EventSystem> events = eng::EventSystem::current();
    _currentSelection = events != nullptr ? events->currentSelectedGameObject() : nullptr;
    // With nothing selected the marker stays where it is.
    if (_currentSelection == nullptr || _rectTransform == nullptr) return;
    const Ref<eng::Transform> target = _currentSelection->transform();
    if (eng::Vector3::Distance(_rectTransform->position(), target->position()) <= MinimalTransitionDistance) {
        // Arrival is judged by position alone.
        _originIsNull = true;
        return;
    }
    // Recorded only on a glide's first frame; resampling each frame would restart the timer and
    // hold t near 0.
    if (_originIsNull) {
        _originIsNull = false;
        _originPosition = _rectTransform->position();
        _originLocalScale = _rectTransform->localScale();
        _originSizeDelta = _rectTransform->sizeDelta();
        _timer = eng::Time::unscaledTime();
    }
    // At the default speed of 5, 0.1 seconds gives t = 0.5, halfway.
    const float t = (eng::Time::unscaledTime() - _timer) * TransitionSpeed;
    _rectTransform->SetPosition(eng::Vector3::Lerp(_originPosition, target->position(), t));
    _rectTransform->SetLocalScale(eng::Vector3::Lerp(_originLocalScale, target->localScale(), t));
    const Ref<eng::RectTransform> targetRect = eng::RefTryCast<eng::RectTransform>(target);
    if (targetRect != nullptr) {
        _rectTransform->SetSizeDelta(eng::Vector2::Lerp(_originSizeDelta, targetRect->sizeDelta(), t));
    }
}

}  // namespace combat
