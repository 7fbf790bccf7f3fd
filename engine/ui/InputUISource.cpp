/*
 * Adapts the engine's input to the interface's input source. Pointer, button and touch queries are
 * forwarded to Input with small conversions, while navigation merges arrow keys, stick and d-pad
 * into one direction. Key events are rebuilt from the current frame's transitions on each call.
 * Apart from that event buffer the class holds no state, so answers follow whatever Input and
 * InputSystem report at the time.
 */
#include "engine/ui/InputUISource.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/input/InputFrame.h"
#include "engine/input/InputSystem.h"

namespace eng {

namespace {

constexpr float kStickThreshold = 0.5f;

float Direction(KeyCode negative, KeyCode positive) {
    // Opposite keys held together cancel out to 0.
    return (Input::GetKey(positive) ? 1.0f : 0.0f) - (Input::GetKey(negative) ? 1.0f : 0.0f);
}

float Stick(int axis) {
    const float v = InputSystem::frame().controllerAxis(0, axis);
    // Turns the analog value into a full step or nothing: 0.4 gives 0 and -0.7 gives -1, so slight
    // drift doesn't navigate.
    return std::fabs(v) >= kStickThreshold ? (v > 0.0f ? 1.0f : -1.0f) : 0.0f;
}

UITouch::Phase ToUi(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return UITouch::Phase::Began;
        case TouchPhase::Moved:
            return UITouch::Phase::Moved;
        case TouchPhase::Stationary:
            return UITouch::Phase::Stationary;
        case TouchPhase::Ended:
            return UITouch::Phase::Ended;
        case TouchPhase::Canceled:
            return UITouch::Phase::Canceled;
    }
    return UITouch::Phase::Stationary;
}

char32_t Character(KeyCode code) {
    const int c = keycodes::ToInt(code);
    // Only codes 32 to 126, the printable ASCII range, are passed on as characters; other keys
    // give 0.
    return c >= 32 && c < 127 ? static_cast<char32_t>(c) : 0;
}

}  // namespace

// Active touches count as a pointer, so this can be true with no mouse attached.
bool InputUISource::mousePresent() const { return Input::mousePresent() || Input::touchCount() > 0; }
Vector2 InputUISource::mousePosition() const {
    const Vector3 p = Input::mousePosition();
    return Vector2(p.x, p.y);
}
// Button numbers of 3 and above report false without asking Input.
bool InputUISource::GetMouseButton(int button) const { return button < 3 && Input::GetMouseButton(button); }
bool InputUISource::GetMouseButtonDown(int button) const {
    return button < 3 && Input::GetMouseButtonDown(button);
}
bool InputUISource::GetMouseButtonUp(int button) const {
    return button < 3 && Input::GetMouseButtonUp(button);
}
Vector2 InputUISource::mouseScrollDelta() const { return Input::mouseScrollDelta(); }
bool InputUISource::touchSupported() const { return Input::touchSupported(); }
int InputUISource::touchCount() const { return Input::touchCount(); }

UITouch InputUISource::GetTouch(int index) const {
    const Touch touch = Input::GetTouch(index);
    return UITouch{touch.fingerId, touch.position, ToUi(touch.phase)};
}

Vector2 InputUISource::navigationAxes() const {
    const float x = Direction(KeyCode::LeftArrow, KeyCode::RightArrow) + Stick(0);
    // The d-pad: up, down, left, right are controller buttons 10-13.
    const float padX = Direction(keycodes::ControllerButton(0, 12), keycodes::ControllerButton(0, 13));
    const float padY = Direction(keycodes::ControllerButton(0, 11), keycodes::ControllerButton(0, 10));
    const float y = Direction(KeyCode::DownArrow, KeyCode::UpArrow) + Stick(1) + padY;
    // The sources are added and then limited, so holding the right arrow while pushing the stick
    // right gives 1, not 2.
    return Vector2(std::clamp(x + padX, -1.0f, 1.0f), std::clamp(y, -1.0f, 1.0f));
}

bool InputUISource::submitPressed() const {
    return Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Space) ||
           Input::GetKeyDown(KeyCode::JoystickButton0);
}

bool InputUISource::cancelPressed() const {
    return Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyDown(keycodes::ControllerButton(0, 1));
}

const std::vector<UIKeyEvent>& InputUISource::keyEvents() const {
    // The buffer is reused, so the returned reference shows new contents after the next call; copy
    // the events to keep them longer.
    _keys.clear();
    for (const KeyTransition& t : InputSystem::frame().keyTransitions()) {
        // Releases carry character 0, so one key press yields its character once.
        _keys.push_back({keycodes::ToInt(t.code), t.down, t.down ? Character(t.code) : 0});
    }
    return _keys;
}

}  // namespace eng
