#pragma once

#include <cstdint>

namespace flow {

/// The state of an on-screen button. The first four advance like the input manager's button states;
/// Disabled holds until the button is enabled again.
enum class TouchButtonStates : std::int32_t {
    Off = 0,
    ButtonDown = 1,
    ButtonPressed = 2,
    ButtonUp = 3,
    Disabled = 4,
};

}  // namespace flow
