/*
 * Turns a press and a release into a swipe, a press or nothing. The press stores its start point,
 * and the release measures from there and raises the events. With MouseMode off, entering and
 * leaving the zone run the same two steps.
 */
#include "flow/touch/SwipeZone.h"

#include "engine/input/Input.h"
#include "engine/math/Numeric.h"
#include "foundation/EventManager.h"
#include "foundation/MathHelpers.h"

namespace flow {

using foundation::SwipeDirections;

// A swipe to the right gives 360 - 0, which FMod folds back to 0.
float SwipeZone::SwipeAngle(eng::Vector2 delta) {
    // AngleBetween turns clockwise; a swipe's angle turns the other way, so that up reads 90.
    return eng::FMod(360.0f - foundation::MathHelpers::AngleBetween(eng::Vector2(1.0f, 0.0f), delta), 360.0f);
}

SwipeDirections SwipeZone::SwipeDirection(float angle) {
    // Right straddles zero, hence the two tests: 350 and 10 both land here, while exactly 45 is
    // Up.
    if (angle < 45.0f || angle >= 315.0f) return SwipeDirections::Right;
    if (angle < 135.0f) return SwipeDirections::Up;
    if (angle < 225.0f) return SwipeDirections::Left;
    return SwipeDirections::Down;
}

void SwipeZone::OnPointerDown(eng::PointerEventData&) {
    _firstTouchPosition = eng::Vector2(eng::Input::mousePosition());
}

void SwipeZone::OnPointerUp(eng::PointerEventData&) {
    _destination = eng::Vector2(eng::Input::mousePosition());
    _deltaSwipe = _destination - _firstTouchPosition;
    _length = _deltaSwipe.magnitude();
    // With the defaults of 50 and 10, a release 30 pixels away raises neither event.
    if (_length > MinimalSwipeLength) {
        _angle = SwipeAngle(_deltaSwipe);
        _swipeDirection = SwipeDirection(_angle);
        const foundation::SWSwipeEvent swipe(_swipeDirection, _angle, _length, _firstTouchPosition,
                                             _destination);
        foundation::EventManager::TriggerEvent(swipe);
        ZoneSwiped.Invoke(swipe);
    }
    if (_length < MaximumPressLength) ZonePressed.Invoke();
}

void SwipeZone::OnPointerEnter(eng::PointerEventData& eventData) {
    if (!MouseMode) OnPointerDown(eventData);
}

void SwipeZone::OnPointerExit(eng::PointerEventData& eventData) {
    if (!MouseMode) OnPointerUp(eventData);
}

}  // namespace flow
