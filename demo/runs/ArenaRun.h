#pragma once

#include <string_view>

namespace demo::runs {

/// The replay of the arena, compiled into the game (the same text as demo/runs/arena.run): a headless
/// run attaches it when the arena is first entered, its frame 1 being the arena's first frame.
std::string_view ArenaRunText();

/// The name the run goes by in error messages.
inline constexpr std::string_view kArenaRunSource = "arena.run";

}  // namespace demo::runs
