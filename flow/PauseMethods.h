#pragma once

#include <cstdint>

namespace flow {

/// How the game manager pauses: with the pause screen, or without it (an open inventory, say).
enum class PauseMethods : std::int32_t {
    PauseWindow = 0,
    NoPauseMenu = 1,
};

}  // namespace flow
