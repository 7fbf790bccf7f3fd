#pragma once

#include <string_view>

namespace demo::runs {

/// The replay of the second level, compiled into the game (the same text as demo/runs/level2.run): a
/// headless run attaches it when the level is first entered, its frame 1 being the level's first frame.
std::string_view Level2RunText();

/// The name the run goes by in error messages.
inline constexpr std::string_view kLevel2RunSource = "level2.run";

}  // namespace demo::runs
