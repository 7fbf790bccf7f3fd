/*
 * Turns axis entries into values once per frame. Add resolves key names to codes and appends to
 * _axes and _bound in step, so one index means the same entry in both, and _names maps a name to
 * its indices. Update should follow the frame's last event; axis queries then read the stored
 * values, while button queries test the frame they are given. An override replaces the result at
 * lookup only, so the values beneath it keep advancing.
 */
#include "engine/input/InputAxisTable.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Errors.h"
#include "engine/core/runtime/Format.h"
#include "engine/input/InputFrame.h"
#include "engine/input/KeyNames.h"

namespace eng {

namespace {

// Gives -1 for an empty name, the mark for "no binding" that Held and AnyPositive test before
// using a code.
int Resolve(const InputAxis& axis, const std::string& keyName) {
    if (keyName.empty()) return -1;
    const std::optional<KeyCode> code = KeyCodeFromName(keyName);
    if (!code) throw ArgumentError(Format("Input axis '{0}': unknown key name '{1}'", axis.name, keyName));
    return keycodes::ToInt(*code);
}

bool Held(const InputFrame& frame, int code) { return code >= 0 && frame.held(static_cast<KeyCode>(code)); }

// Lands exactly on the target instead of passing it: from 0.98 toward 1 with a step of 0.05 the
// result is 1, not 1.03.
float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

}  // namespace

// All checks that can throw come before the first change to the table's containers, so a rejected
// entry leaves no trace.
void InputAxisTable::Add(const InputAxis& axis) {
    Bound bound;
    bound.negative = Resolve(axis, axis.negativeButton);
    bound.positive = Resolve(axis, axis.positiveButton);
    bound.altNegative = Resolve(axis, axis.altNegativeButton);
    bound.altPositive = Resolve(axis, axis.altPositiveButton);
    if (axis.type == AxisType::JoystickAxis && (axis.axis < 0 || axis.axis >= InputFrame::kControllerAxes ||
                                                axis.joyNum < 0 || axis.joyNum > keycodes::kControllers)) {
        throw ArgumentError(Format("Input axis '{0}': no controller axis {1} on controller {2}", axis.name,
                                   axis.axis, axis.joyNum));
    }
    if (axis.type == AxisType::MouseMovement && (axis.axis < 0 || axis.axis > 2)) {
        throw ArgumentError(Format("Input axis '{0}': no mouse axis {1}", axis.name, axis.axis));
    }
    // Taken before the push, the size of _axes is the index the new entry will get. Entries with
    // the same name collect in one list.
    _names[axis.name].entries.push_back(_axes.size());
    _axes.push_back(axis);
    _bound.push_back(bound);
}

void InputAxisTable::Clear() {
    _axes.clear();
    _bound.clear();
    _names.clear();
}

void InputAxisTable::Update(const InputFrame& frame, float dt) {
    for (std::size_t i = 0; i < _axes.size(); ++i) {
        const InputAxis& axis = _axes[i];
        Bound& b = _bound[i];
        const float sign = axis.invert ? -1.0f : 1.0f;
        switch (axis.type) {
            case AxisType::KeyOrMouseButton: {
                // Opposite keys held together cancel to 0, so the value then falls back at the
                // gravity rate.
                const float target = ((Held(frame, b.positive) || Held(frame, b.altPositive)) ? 1.0f : 0.0f) -
                                     ((Held(frame, b.negative) || Held(frame, b.altNegative)) ? 1.0f : 0.0f);
                // `value` keeps the uninverted state so snapping compares like with like.
                float value = b.value * sign;
                if (target != 0.0f) {
                    // With sensitivity 3 and a step of 0.02, a value of -0.6 meeting a positive
                    // key goes to 0 and then 0.06; without snap it would only reach -0.54.
                    if (axis.snap && value != 0.0f && (value > 0.0f) != (target > 0.0f)) value = 0.0f;
                    value = MoveTowards(value, target, axis.sensitivity * dt);
                } else {
                    value = MoveTowards(value, 0.0f, axis.gravity * dt);
                }
                value = std::clamp(value, -1.0f, 1.0f);
                b.value = value * sign;
                b.raw = target * sign;
                break;
            }
            case AxisType::JoystickAxis: {
                float v = frame.controllerAxis(axis.joyNum, axis.axis);
                // The dead zone applies to the raw reading, before sensitivity, and what passes is
                // not rescaled: with a dead zone of 0.19, 0.18 gives 0 and 0.2 stays 0.2.
                if (std::fabs(v) < axis.dead) v = 0.0f;
                v = std::clamp(v * axis.sensitivity, -1.0f, 1.0f) * sign;
                b.value = v;
                b.raw = v;
                break;
            }
            case AxisType::MouseMovement: {
                const float v = axis.axis == 0   ? frame.mouseDelta().x
                                : axis.axis == 1 ? frame.mouseDelta().y
                                                 : frame.scrollDelta().y;
                // Neither clamped nor multiplied by dt, since the reading is already the movement
                // of one frame: a delta of 20 at sensitivity 0.1 gives 2.
                b.value = v * axis.sensitivity * sign;
                b.raw = b.value;
                break;
            }
        }
    }
}

// Null means no entry has the name; AnyPositive and Largest turn that into nullopt. Clear
// invalidates the pointer.
const InputAxisTable::Name* InputAxisTable::Find(std::string_view name) const {
    const auto it = _names.find(name);
    return it == _names.end() ? nullptr : &it->second;
}

// Shared by the three button queries, which differ only in the test. Negative bindings and
// overrides play no part.
template <class Test>
std::optional<bool> InputAxisTable::AnyPositive(std::string_view name, Test&& test) const {
    const Name* found = Find(name);
    if (found == nullptr) return std::nullopt;
    for (const std::size_t i : found->entries) {
        const Bound& b = _bound[i];
        if ((b.positive >= 0 && test(static_cast<KeyCode>(b.positive))) ||
            (b.altPositive >= 0 && test(static_cast<KeyCode>(b.altPositive)))) {
            return true;
        }
    }
    return false;
}

std::optional<bool> InputAxisTable::GetButton(const InputFrame& frame, std::string_view name) const {
    return AnyPositive(name, [&frame](KeyCode code) { return frame.held(code); });
}

std::optional<bool> InputAxisTable::GetButtonDown(const InputFrame& frame, std::string_view name) const {
    return AnyPositive(name, [&frame](KeyCode code) { return frame.down(code); });
}

std::optional<bool> InputAxisTable::GetButtonUp(const InputFrame& frame, std::string_view name) const {
    return AnyPositive(name, [&frame](KeyCode code) { return frame.up(code); });
}

// Compares magnitudes but returns the signed value, so -0.8 beats 0.5. On a tie the entry added
// first wins, and an override skips the comparison.
std::optional<float> InputAxisTable::Largest(std::string_view name, bool raw) const {
    const Name* found = Find(name);
    if (found == nullptr) return std::nullopt;
    if (found->override_) return *found->override_;
    float best = 0.0f;
    for (const std::size_t i : found->entries) {
        const float v = raw ? _bound[i].raw : _bound[i].value;
        if (std::fabs(v) > std::fabs(best)) best = v;
    }
    return best;
}

std::optional<float> InputAxisTable::GetAxis(std::string_view name) const { return Largest(name, false); }

std::optional<float> InputAxisTable::GetAxisRaw(std::string_view name) const { return Largest(name, true); }

// The override belongs to the name, so it covers all entries sharing it.
bool InputAxisTable::SetOverride(std::string_view name, std::optional<float> value) {
    const auto it = _names.find(name);
    if (it == _names.end()) return false;
    it->second.override_ = value;
    return true;
}

}  // namespace eng
