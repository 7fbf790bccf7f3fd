#pragma once

#include <string>
#include <utility>

namespace eng {

/// What drives an entry of the axis table.
enum class AxisType { KeyOrMouseButton = 0, MouseMovement = 1, JoystickAxis = 2 };

/// One entry of the axis table: a named button or axis and its bindings. Key names are those of
/// KeyNames.h ("" for none). The defaults are those of a key-driven axis; the factories below set the
/// documented defaults of each kind.
struct InputAxis {
    std::string name;
    std::string negativeButton;
    std::string positiveButton;
    std::string altNegativeButton;
    std::string altPositiveButton;
    /// Units per second back toward 0 while no key drives the axis.
    float gravity = 3.0f;
    /// Readings of smaller magnitude count as 0 (controller axes).
    float dead = 0.001f;
    /// Units per second toward the target (keys); a scale (controller and mouse axes).
    float sensitivity = 3.0f;
    /// A target of the opposite sign first sets the value to 0.
    bool snap = true;
    bool invert = false;
    AxisType type = AxisType::KeyOrMouseButton;
    /// Controller axis 0-19, or mouse axis 0 (x), 1 (y), 2 (wheel).
    int axis = 0;
    /// Controller 1-8, 0 for any.
    int joyNum = 0;

    /// A key-driven axis between two keys (gravity 3, sensitivity 3, dead zone 0.001, snap).
    static InputAxis Keys(std::string name, std::string negative, std::string positive) {
        InputAxis a;
        a.name = std::move(name);
        a.negativeButton = std::move(negative);
        a.positiveButton = std::move(positive);
        return a;
    }
    /// A button with an optional alternate control.
    static InputAxis Button(std::string name, std::string positive, std::string altPositive = "") {
        InputAxis a;
        a.name = std::move(name);
        a.positiveButton = std::move(positive);
        a.altPositiveButton = std::move(altPositive);
        return a;
    }
    /// A controller axis (dead zone 0.19, sensitivity 1).
    static InputAxis Controller(std::string name, int axis, int joyNum = 0) {
        InputAxis a;
        a.name = std::move(name);
        a.type = AxisType::JoystickAxis;
        a.axis = axis;
        a.joyNum = joyNum;
        a.dead = 0.19f;
        a.sensitivity = 1.0f;
        a.gravity = 0.0f;
        a.snap = false;
        return a;
    }
    /// A mouse movement axis (sensitivity 0.1).
    static InputAxis Mouse(std::string name, int axis) {
        InputAxis a;
        a.name = std::move(name);
        a.type = AxisType::MouseMovement;
        a.axis = axis;
        a.dead = 0.0f;
        a.sensitivity = 0.1f;
        a.gravity = 0.0f;
        a.snap = false;
        return a;
    }
};

}  // namespace eng
