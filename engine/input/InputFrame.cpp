/*
 * Builds one frame's input state from a stream of events. The order is BeginFrame, Apply for each
 * event, then FinishEvents, which derives the touch-driven mouse and the any-controller buttons.
 * Key and button events go through Press and Release, which keep _held, _down, _up and
 * _transitions consistent. Touches sit in _touches with their bookkeeping at the same index in
 * _fingers, so both lists must grow and shrink together. Each of the three steps also advances
 * s_changes.
 */
#include "engine/input/InputFrame.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr int kMouse0 = keycodes::ToInt(KeyCode::Mouse0);
// First of the combined any-controller buttons, whose bits FinishEvents writes.
constexpr int kAnyPad0 = keycodes::ToInt(KeyCode::JoystickButton0);

// Controllers count from 1 and index _axes and _connected directly. The 0 that means "any" in
// controllerAxis is rejected here.
bool ValidController(int controller) { return controller >= 1 && controller <= keycodes::kControllers; }

bool IsEnd(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }

}  // namespace

// The touch lists never exceed kMaxTouches, so they need no further allocation; _transitions may
// still grow past 64.
InputFrame::InputFrame() {
    _transitions.reserve(64);
    _touches.reserve(kMaxTouches);
    _fingers.reserve(kMaxTouches);
}

// Clears what lasts one frame and keeps what carries over: held controls, controller axes, pointer
// position and live touches.
void InputFrame::BeginFrame(float unscaledDeltaTime) {
    ++s_changes;
    _dt = unscaledDeltaTime;
    _down.reset();
    _up.reset();
    _transitions.clear();
    _scroll = Vector2::zero();
    _frameStartMouse = _mousePosition;
    _mouseEventThisFrame = false;
    // Drops touches whose end was visible for the past frame. Going backwards keeps an erase from
    // shifting entries not yet visited.
    for (std::size_t i = _touches.size(); i-- > 0;) {
        if (!IsEnd(_touches[i].phase)) continue;
        _touches.erase(_touches.begin() + static_cast<std::ptrdiff_t>(i));
        _fingers.erase(_fingers.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (std::size_t i = 0; i < _touches.size(); ++i) {
        Touch& touch = _touches[i];
        Finger& finger = _fingers[i];
        // Began in pendingEnd means "no end waiting". A tap inside one frame thus reads Began in
        // the first frame, Ended in the second, and is gone in the third.
        touch.phase = finger.pendingEnd != TouchPhase::Began ? finger.pendingEnd : TouchPhase::Stationary;
        finger.pendingEnd = TouchPhase::Began;
        touch.deltaPosition = Vector2::zero();
        touch.deltaTime = _dt;
        finger.frameStart = touch.position;
    }
}

// Acts only on a change from up to down. _down is not cleared by a later release, so a press and
// release in one frame leave both edge bits set, and _transitions keeps their order.
void InputFrame::Press(int code) {
    if (!keycodes::IsValid(code)) return;
    const auto bit = static_cast<std::size_t>(code);
    if (_held.test(bit)) return;  // key repeat, or a second report of the same press
    _held.set(bit);
    _down.set(bit);
    _transitions.push_back({static_cast<KeyCode>(code), true});
}

// A release of something not held is ignored, so it never produces a false "up".
void InputFrame::Release(int code) {
    if (!keycodes::IsValid(code)) return;
    const auto bit = static_cast<std::size_t>(code);
    if (!_held.test(bit)) return;
    _held.reset(bit);
    _up.set(bit);
    _transitions.push_back({static_cast<KeyCode>(code), false});
}

void InputFrame::Apply(const InputEvent& event) {
    ++s_changes;
    switch (event.type) {
        case InputEvent::Type::Key: {
            int code = event.code;
            // "Any controller" buttons are derived; pressing one directly means controller 1.
            if (keycodes::IsAnyControllerButton(code)) code += keycodes::kControllerButtons;
            // Marks real mouse activity, which keeps SimulateMouse from moving the pointer this
            // frame.
            if (code >= kMouse0 && code < kMouse0 + keycodes::kMouseButtons) {
                _mouseSeen = true;
                _mouseEventThisFrame = true;
            }
            event.down ? Press(code) : Release(code);
            break;
        }
        case InputEvent::Type::MouseMove:
            // A NaN or infinity stored here would stay in the position until another event
            // replaced it.
            if (!std::isfinite(event.x) || !std::isfinite(event.y)) break;
            _mousePosition = Vector2(event.x, event.y);
            _mouseSeen = true;
            _mouseEventThisFrame = true;
            break;
        case InputEvent::Type::Wheel:
            if (!std::isfinite(event.x) || !std::isfinite(event.y)) break;
            // Several wheel events in one frame add up: 1 and then 2 notches give 3.
            _scroll = _scroll + Vector2(event.x, event.y);
            break;
        case InputEvent::Type::ControllerConnect:
            if (!ValidController(event.controller)) break;
            // A device that is gone sends no more releases, so its buttons are let go here, with
            // their "up" edges, and its axes return to 0.
            if (!event.down) {
                for (int k = 0; k < keycodes::kControllerButtons; ++k) {
                    Release(keycodes::ToInt(keycodes::ControllerButton(event.controller, k)));
                }
                _axes[static_cast<std::size_t>(event.controller)].fill(0.0f);
            }
            _connected[static_cast<std::size_t>(event.controller)] = event.down;
            break;
        case InputEvent::Type::ControllerButton: {
            if (!ValidController(event.controller) || event.index < 0 ||
                event.index >= keycodes::kControllerButtons) {
                break;
            }
            const int code = keycodes::ToInt(keycodes::ControllerButton(event.controller, event.index));
            event.down ? Press(code) : Release(code);
            break;
        }
        case InputEvent::Type::ControllerAxis:
            if (!ValidController(event.controller) || event.index < 0 || event.index >= kControllerAxes ||
                !std::isfinite(event.x)) {
                break;
            }
            // Clamping does not remove a NaN, which is why the finite check above is needed.
            _axes[static_cast<std::size_t>(event.controller)][static_cast<std::size_t>(event.index)] =
                std::clamp(event.x, -1.0f, 1.0f);
            break;
        case InputEvent::Type::Touch:
            ApplyTouch(event);
            break;
        case InputEvent::Type::TouchSupport:
            _touchSupported = event.down;
            break;
        case InputEvent::Type::FocusLost:
            ReleaseEverything();
            break;
    }
}

void InputFrame::ReleaseEverything() {
    for (int code = 0; code < keycodes::kCount; ++code) {
        // The combined buttons are skipped because FinishEvents recomputes them from the
        // controllers' own bits; releasing them here would add extra transitions.
        if (!keycodes::IsAnyControllerButton(code)) Release(code);
    }
    for (std::size_t i = 0; i < _touches.size(); ++i) {
        if (!_fingers[i].ending) EndTouch(i, TouchPhase::Canceled, _touches[i].position);
    }
}

// Finds the lowest unused id: with 0 and 2 listed it gives 1. Ended touches still count until
// BeginFrame removes them, so their ids are not reused in the same frame.
int InputFrame::FreeFingerId() const {
    for (int id = 0;; ++id) {
        const bool used = std::any_of(_touches.begin(), _touches.end(),
                                      [id](const Touch& touch) { return touch.fingerId == id; });
        if (!used) return id;
    }
}

void InputFrame::MoveTouch(std::size_t index, Vector2 position) {
    Touch& touch = _touches[index];
    touch.position = position;
    // A finger that began this frame reports Began whatever it does until the frame ends.
    if (touch.phase == TouchPhase::Began) return;
    const Finger& finger = _fingers[index];
    // Measured from the start of the frame, not the last event: moves from 100 to 104 to 110
    // report 10. A finger that returns to its starting point reads Stationary.
    touch.deltaPosition = position - finger.frameStart;
    const bool moved = position.x != finger.frameStart.x || position.y != finger.frameStart.y;
    touch.phase = moved ? TouchPhase::Moved : TouchPhase::Stationary;
}

// Moves first so the last position and delta are recorded, then replaces the phase MoveTouch set.
void InputFrame::EndTouch(std::size_t index, TouchPhase phase, Vector2 position) {
    MoveTouch(index, position);
    Finger& finger = _fingers[index];
    // Hides the touch from ApplyTouch, so later events with the same source id cannot alter it.
    finger.ending = true;
    // A tap inside one frame is split: Began now, its end in the next frame.
    if (_touches[index].phase == TouchPhase::Began) {
        finger.pendingEnd = phase;
    } else {
        _touches[index].phase = phase;
    }
}

void InputFrame::ApplyTouch(const InputEvent& event) {
    if (!std::isfinite(event.x) || !std::isfinite(event.y)) return;
    const Vector2 position(event.x, event.y);
    // The list size stands for "not found".
    std::size_t index = _touches.size();
    for (std::size_t i = 0; i < _touches.size(); ++i) {
        // Ending touches are skipped, so a device that reuses an id within the frame starts a new
        // touch.
        if (!_fingers[i].ending && _fingers[i].sourceId == event.index) index = i;
    }
    const bool live = index < _touches.size();
    switch (event.phase) {
        case TouchPhase::Began:
            // A second Began for a live finger counts as a move, which avoids listing it twice.
            if (live) {
                MoveTouch(index, position);
                return;
            }
            // A finger over the limit is dropped for good: its later moves and end find no live
            // touch and do nothing.
            if (_touches.size() >= static_cast<std::size_t>(kMaxTouches)) return;
            {
                Touch touch;
                touch.fingerId = FreeFingerId();
                touch.position = position;
                touch.phase = TouchPhase::Began;
                _touches.push_back(touch);
                Finger finger;
                finger.sourceId = event.index;
                finger.frameStart = position;
                _fingers.push_back(finger);
            }
            return;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (live) MoveTouch(index, position);
            return;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            if (live) EndTouch(index, event.phase, position);
            return;
    }
}

// Lets one finger act as the left mouse button, from its Began frame to the frame that reports its
// end. Runs after all events, when the phases are settled.
void InputFrame::SimulateMouse() {
    if (_simulatingFinger >= 0) {
        const auto it = std::find_if(_touches.begin(), _touches.end(),
                                     [this](const Touch& t) { return t.fingerId == _simulatingFinger; });
        // If the finger is no longer listed, the button is still released, so it cannot stay
        // stuck.
        if (it == _touches.end()) {
            Release(kMouse0);
            _simulatingFinger = -1;
            return;
        }
        // Real mouse events this frame take precedence over the finger's position.
        if (!_mouseEventThisFrame) _mousePosition = it->position;
        if (IsEnd(it->phase)) {
            Release(kMouse0);
            _simulatingFinger = -1;
        }
        return;
    }
    // Only the first touch in the list can take the mouse, and only as it begins. If it lifts
    // while a second finger stays down, that second finger does not take over.
    if (_touches.empty() || _touches.front().phase != TouchPhase::Began) return;
    _simulatingFinger = _touches.front().fingerId;
    if (!_mouseEventThisFrame) _mousePosition = _touches.front().position;
    Press(kMouse0);
}

// Must follow the last Apply, or the combined buttons miss later changes. They are written
// straight to the bitsets and so add no transitions.
void InputFrame::FinishEvents() {
    ++s_changes;
    SimulateMouse();
    for (int k = 0; k < keycodes::kControllerButtons; ++k) {
        bool held = false;
        bool down = false;
        bool up = false;
        for (int c = 1; c <= keycodes::kControllers; ++c) {
            const KeyCode code = keycodes::ControllerButton(c, k);
            held = held || this->held(code);
            // Edges are combined separately from the held state: if controller 1 holds a button
            // and controller 2 presses the same one, the combined button reads down again.
            down = down || this->down(code);
            up = up || this->up(code);
        }
        const auto bit = static_cast<std::size_t>(kAnyPad0 + k);
        _held.set(bit, held);
        _down.set(bit, down);
        _up.set(bit, up);
    }
}

bool InputFrame::controllerConnected(int controller) const {
    return ValidController(controller) && _connected[static_cast<std::size_t>(controller)];
}

float InputFrame::controllerAxis(int controller, int axis) const {
    if (axis < 0 || axis >= kControllerAxes) return 0.0f;
    const auto a = static_cast<std::size_t>(axis);
    // Controller 0 gives the strongest reading with its sign: -0.7 on one and 0.4 on another give
    // -0.7. Ties go to the lower number.
    if (controller == 0) {
        float best = 0.0f;
        for (int c = 1; c <= keycodes::kControllers; ++c) {
            const float v = _axes[static_cast<std::size_t>(c)][a];
            if (std::fabs(v) > std::fabs(best)) best = v;
        }
        return best;
    }
    if (!ValidController(controller)) return 0.0f;
    return _axes[static_cast<std::size_t>(controller)][a];
}

}  // namespace eng
