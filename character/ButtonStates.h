#pragma once

#include <cstdint>

namespace character {

/// The state of one input button as abilities read it. The input manager advances it once per frame,
/// so `ButtonDown` and `ButtonUp` each last exactly one frame.
enum class ButtonStates : std::int32_t {
    Off = 0,
    ButtonDown = 1,
    ButtonPressed = 2,
    ButtonUp = 3,
};

}  // namespace character
