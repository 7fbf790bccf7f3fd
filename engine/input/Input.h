#pragma once

#include <string_view>
#include <vector>

#include "engine/input/InputAxis.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace eng {

class InputAxisTable;

/// What the player does, sampled once per frame in the input phase: every query gives the same answer
/// for the whole frame (fixed steps, Update, routines, LateUpdate and the GUI pass alike).
///
/// "Down" is true only in the frame a control went down and "up" only in the frame it went up; the held
/// query is the state after the frame's events (a press and a release in one frame: down and up true,
/// held false). Key repeat adds no down; losing the window's focus releases every held control.
/// An unknown axis, button or key name reads 0 or false and logs one warning per name per run.
class Input {
public:
    // Keys, mouse buttons (Mouse0-Mouse6) and controller buttons by code or by name (KeyNames.h).
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);
    static bool anyKey();
    static bool anyKeyDown();

    // Named buttons and axes of the axis table.
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    /// Key axes smoothed on unscaled time (so also at time scale 0); controller and mouse axes as read.
    static float GetAxis(std::string_view name);
    /// Key axes -1, 0 or 1; the others as GetAxis.
    static float GetAxisRaw(std::string_view name);
    /// The table the game fills in code.
    static InputAxisTable& axes();
    /// = axes().Add(axis).
    static void AddAxis(const InputAxis& axis);

    // Mouse.
    /// (x, y, 0) in back-buffer pixels, origin bottom-left.
    static Vector3 mousePosition();
    /// Notches this frame.
    static Vector2 mouseScrollDelta();
    static bool mousePresent();
    /// Buttons 0 (left), 1 (right), 2 (middle) and 3-6; other numbers read false.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    // Touches.
    static bool touchSupported();
    static int touchCount();
    /// The touches in the order they began; an index outside 0..touchCount()-1 raises
    /// IndexOutOfRangeError.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();

    // Controllers.
    static bool IsControllerConnected(int controller);
};

}  // namespace eng
