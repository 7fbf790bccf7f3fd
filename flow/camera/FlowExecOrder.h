#pragma once

namespace flow {

// Late-update order of the camera and what moves with it within one frame:
// - characters and their controllers have moved by then (Update, see character/CharacterExecOrder.h);
// - the camera controller follows the player first (it keeps the default order, so it ties with the
//   level manager and creation order decides: level builders create the level manager first, so its
//   Start spawns the player before the camera takes its first target position);
// - the level background and the parallax elements then read the camera's new position, so the
//   layers move in the same frame as the camera.

inline constexpr int kCameraControllerExecOrder = 0;
inline constexpr int kCameraLayersExecOrder = 10;

}  // namespace flow
