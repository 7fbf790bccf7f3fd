#pragma once

#include "engine/core/Declare.h"
#include "flow/touch/TouchButton.h"

namespace flow {

/// An on/off button: a touch button that holds a switch state, shown by its animator's on and off
/// triggers.
class SwitchButton : public TouchButton {
    ENG_COMPONENT(SwitchButton, TouchButton)
public:
    enum class SwitchStates : int { Off = 0, On = 1 };

    /// The animator triggers that show the two states.
    static constexpr const char* SwitchOnTrigger = "SwitchOn";
    static constexpr const char* SwitchOffTrigger = "SwitchOff";

    SwitchStates CurrentSwitchState() const { return _currentSwitchState; }
    void SetCurrentSwitchState(SwitchStates state) { _currentSwitchState = state; }

private:
    SwitchStates _currentSwitchState = SwitchStates::Off;
};

}  // namespace flow
