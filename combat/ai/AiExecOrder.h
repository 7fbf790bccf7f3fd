#pragma once

namespace combat {

/// The order of the brains, their actions and decisions, and the classic AI components: after the input
/// manager (-100) and before characters (-20), so the moves and presses they set are read by the
/// character's abilities and applied by its controller in the same frame.
inline constexpr int kAiExecOrder = -30;

}  // namespace combat
