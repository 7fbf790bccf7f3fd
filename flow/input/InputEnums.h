#pragma once

#include <cstdint>

namespace flow {

/// Forces mobile or desktop controls after the automatic detection of the input manager.
enum class InputForcedModes : std::int32_t {
    None = 0,
    Mobile = 1,
    Desktop = 2,
};

/// The on-screen movement control the interface shows in mobile mode.
enum class MovementControls : std::int32_t {
    Joystick = 0,
    Arrows = 1,
};

/// What shows or hides the on-screen controls (the scene's interface manager). The input manager tells
/// the first one in the scene when it decides between mobile and desktop controls.
class IMobileControlsDisplay {
public:
    virtual ~IMobileControlsDisplay() = default;
    /// Shows (state true) or hides the mobile controls; `movementControl` picks the joystick or arrows
    /// group.
    virtual void SetMobileControlsActive(bool state, MovementControls movementControl) = 0;
};

}  // namespace flow
