#pragma once

#include <string_view>

namespace demo::levels {

/// The second level's map text, compiled into the game (the same text as demo/levels/level2.txt).
std::string_view Level2MapText();

/// The name the map goes by in error messages.
inline constexpr std::string_view kLevel2MapSource = "level2.txt";

}  // namespace demo::levels
