#pragma once

#include <cstdint>

#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace eng {

/// One thing a device or a script reports, applied to the frame in order.
struct InputEvent {
    enum class Type : std::uint8_t {
        Key,                // code, down
        MouseMove,          // x, y: back-buffer pixels
        Wheel,              // x, y: notches
        ControllerConnect,  // controller (1-8), down = connected
        ControllerButton,   // controller, index = button, down
        ControllerAxis,     // controller, index = axis, x = value in -1..1
        Touch,              // index = the device's finger id, phase, x, y
        TouchSupport,       // down = supported
        FocusLost,
    };

    Type type = Type::Key;
    bool down = false;
    int code = 0;
    int controller = 0;
    int index = 0;
    TouchPhase phase = TouchPhase::Began;
    float x = 0.0f;
    float y = 0.0f;

    static InputEvent KeyEvent(KeyCode key, bool down) {
        InputEvent e;
        e.type = Type::Key;
        e.code = keycodes::ToInt(key);
        e.down = down;
        return e;
    }
    static InputEvent MouseMove(float x, float y) {
        InputEvent e;
        e.type = Type::MouseMove;
        e.x = x;
        e.y = y;
        return e;
    }
    static InputEvent Wheel(float x, float y) {
        InputEvent e;
        e.type = Type::Wheel;
        e.x = x;
        e.y = y;
        return e;
    }
    static InputEvent Connect(int controller, bool connected) {
        InputEvent e;
        e.type = Type::ControllerConnect;
        e.controller = controller;
        e.down = connected;
        return e;
    }
    static InputEvent PadButton(int controller, int button, bool down) {
        InputEvent e;
        e.type = Type::ControllerButton;
        e.controller = controller;
        e.index = button;
        e.down = down;
        return e;
    }
    static InputEvent PadAxis(int controller, int axis, float value) {
        InputEvent e;
        e.type = Type::ControllerAxis;
        e.controller = controller;
        e.index = axis;
        e.x = value;
        return e;
    }
    static InputEvent Finger(int sourceId, TouchPhase phase, float x, float y) {
        InputEvent e;
        e.type = Type::Touch;
        e.index = sourceId;
        e.phase = phase;
        e.x = x;
        e.y = y;
        return e;
    }
    static InputEvent TouchSupported(bool supported) {
        InputEvent e;
        e.type = Type::TouchSupport;
        e.down = supported;
        return e;
    }
    static InputEvent LoseFocus() {
        InputEvent e;
        e.type = Type::FocusLost;
        return e;
    }
};

}  // namespace eng
