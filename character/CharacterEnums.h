#pragma once

#include <cstdint>

namespace character {

/// Who drives a character.
enum class CharacterTypes : std::int32_t { Player = 0, AI = 1 };

/// The way a character faces.
enum class FacingDirections : std::int32_t { Left = 0, Right = 1 };

/// The way a character is turned when it spawns; Default keeps the model's own facing.
enum class SpawnFacingDirections : std::int32_t { Default = 0, Left = 1, Right = 2 };

}  // namespace character
