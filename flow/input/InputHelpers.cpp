/*
 * Turns an analogue axis into button states, one step per call; the caller keeps the state and
 * passes it back in.
 */
#include "flow/input/InputHelpers.h"

#include "engine/input/Input.h"

namespace flow {

using character::ButtonStates;

ButtonStates InputHelpers::CheckAxisAsButton(std::string_view axisName, ButtonStates currentState,
                                             float threshold, bool negative) {
    const float value = eng::Input::GetAxis(axisName);
    // With threshold 0.5, a reading of 0.7 gives ButtonDown from Off, then ButtonPressed on the
    // next call.
    const bool released = negative ? value > threshold : value < threshold;
    if (released)
        return currentState == ButtonStates::ButtonPressed ? ButtonStates::ButtonUp : ButtonStates::Off;
    return currentState == ButtonStates::Off ? ButtonStates::ButtonDown : ButtonStates::ButtonPressed;
}

}  // namespace flow
