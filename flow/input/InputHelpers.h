#pragma once

#include <string_view>

#include "character/ButtonStates.h"

namespace flow {

/// Reading engine axes as buttons.
class InputHelpers {
public:
    /// The next state of an axis read as a button. The axis is pressed at or beyond `threshold`: at
    /// v >= threshold, or at v <= threshold when `negative`. Released: ButtonUp after ButtonPressed,
    /// else Off. Pressed: ButtonDown after Off, else ButtonPressed. The value is Input::GetAxis(axisName).
    static character::ButtonStates CheckAxisAsButton(std::string_view axisName,
                                                     character::ButtonStates currentState, float threshold,
                                                     bool negative = false);
};

}  // namespace flow
