#pragma once

#include <string_view>

namespace demo::runs {

/// The replay of the first level, compiled into the game (the same text as demo/runs/level1.run): a
/// headless run plays it when no --input is given.
std::string_view Level1RunText();

/// The name the replay goes by in error messages.
inline constexpr std::string_view kLevel1RunSource = "level1.run";

}  // namespace demo::runs
