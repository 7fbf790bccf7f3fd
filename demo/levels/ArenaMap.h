#pragma once

#include <string_view>

namespace demo::levels {

/// The arena's map text, compiled into the game (the same text as demo/levels/arena.txt).
std::string_view ArenaMapText();

/// The name the map goes by in error messages.
inline constexpr std::string_view kArenaMapSource = "arena.txt";

}  // namespace demo::levels
