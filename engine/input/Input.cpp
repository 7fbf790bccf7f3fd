/*
 * Answers input queries by forwarding them to the current frame and axis table, both reached
 * through InputSystem; it keeps no state of its own. Key names are turned into codes and passed to
 * the overloads that take a code. Unknown names produce a warning and a neutral value, while a bad
 * touch index throws.
 */
#include "engine/input/Input.h"

#include <optional>

#include "engine/core/Errors.h"
#include "engine/core/runtime/Format.h"
#include "engine/input/InputAxisTable.h"
#include "engine/input/InputFrame.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyNames.h"

namespace eng {

namespace {

const InputFrame& Frame() { return InputSystem::frame(); }

// Passes every failed lookup on to InputSystem; nothing here limits repeats.
std::optional<KeyCode> Named(std::string_view name) {
    const std::optional<KeyCode> code = KeyCodeFromName(name);
    if (!code) InputSystem::WarnUnknownKey(name);
    return code;
}

bool ValidMouseButton(int button) { return button >= 0 && button < keycodes::kMouseButtons; }

// Tests presence, not truth: an optional holding false is returned as false without a warning, and
// only an empty one warns and gives false or 0.
template <class T>
T OrWarn(std::optional<T> value, std::string_view name) {
    if (value) return *value;
    InputSystem::WarnUnknownName(name);
    return T{};
}

}  // namespace

bool Input::GetKey(KeyCode key) { return Frame().held(key); }
bool Input::GetKeyDown(KeyCode key) { return Frame().down(key); }
bool Input::GetKeyUp(KeyCode key) { return Frame().up(key); }

bool Input::GetKey(std::string_view name) {
    const auto code = Named(name);
    // The short circuit keeps an empty optional from being dereferenced.
    return code && GetKey(*code);
}

bool Input::GetKeyDown(std::string_view name) {
    const auto code = Named(name);
    return code && GetKeyDown(*code);
}

bool Input::GetKeyUp(std::string_view name) {
    const auto code = Named(name);
    return code && GetKeyUp(*code);
}

bool Input::anyKey() { return Frame().anyHeld(); }
bool Input::anyKeyDown() { return Frame().anyDown(); }

bool Input::GetButton(std::string_view name) { return OrWarn(axes().GetButton(Frame(), name), name); }
bool Input::GetButtonDown(std::string_view name) { return OrWarn(axes().GetButtonDown(Frame(), name), name); }
bool Input::GetButtonUp(std::string_view name) { return OrWarn(axes().GetButtonUp(Frame(), name), name); }
// Axis queries take no frame because they read what the table's last Update stored; button queries
// test the frame directly.
float Input::GetAxis(std::string_view name) { return OrWarn(axes().GetAxis(name), name); }
float Input::GetAxisRaw(std::string_view name) { return OrWarn(axes().GetAxisRaw(name), name); }

InputAxisTable& Input::axes() { return InputSystem::axes(); }
void Input::AddAxis(const InputAxis& axis) { axes().Add(axis); }

Vector3 Input::mousePosition() {
    const Vector2 p = Frame().mousePosition();
    return Vector3(p.x, p.y, 0.0f);
}

Vector2 Input::mouseScrollDelta() { return Frame().scrollDelta(); }
bool Input::mousePresent() { return Frame().mousePresent(); }

bool Input::GetMouseButton(int button) {
    // The range check runs first, so MouseButton is never called with a number outside the range.
    return ValidMouseButton(button) && Frame().held(keycodes::MouseButton(button));
}

bool Input::GetMouseButtonDown(int button) {
    return ValidMouseButton(button) && Frame().down(keycodes::MouseButton(button));
}

bool Input::GetMouseButtonUp(int button) {
    return ValidMouseButton(button) && Frame().up(keycodes::MouseButton(button));
}

bool Input::touchSupported() { return Frame().touchSupported(); }
int Input::touchCount() { return static_cast<int>(Frame().touches().size()); }

// Returns a copy, which stays usable after the frame's list changes. With no touches every index
// throws, and the message shows the range as 0..-1.
Touch Input::GetTouch(int index) {
    const std::vector<Touch>& list = Frame().touches();
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
        throw IndexOutOfRangeError(
            Format("Input.GetTouch: index {0} is outside 0..{1}", index, static_cast<int>(list.size()) - 1));
    }
    return list[static_cast<std::size_t>(index)];
}

// Refers to the frame's own list, which later frames modify; copy it to keep the touches.
const std::vector<Touch>& Input::touches() { return Frame().touches(); }

bool Input::IsControllerConnected(int controller) { return Frame().controllerConnected(controller); }

}  // namespace eng
