#pragma once

namespace character {

// Update order of the components that move a character within one frame:
// - the input manager samples the axes and buttons first, so abilities read this frame's input;
// - path movers and moving platforms move next (their own order, -50), so a controller standing on
//   one reads the platform's velocity of this frame;
// - the character then runs its abilities, which set forces on the controller;
// - the controller's frame step runs last and uses the forces set so far in the same frame.

/// The order of the input manager (declared by its component in the game flow).
inline constexpr int kInputManagerExecOrder = -100;
inline constexpr int kCharacterExecOrder = -20;
inline constexpr int kControllerExecOrder = -10;

}  // namespace character
