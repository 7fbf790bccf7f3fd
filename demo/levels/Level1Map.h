#pragma once

#include <string_view>

namespace demo::levels {

/// The first level's map text, compiled into the game (the same text as demo/levels/level1.txt).
std::string_view Level1MapText();

/// The name the map text goes by in error messages.
inline constexpr std::string_view kLevel1MapSource = "level1.txt";

}  // namespace demo::levels
