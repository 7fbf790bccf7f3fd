#pragma once

#include <string>
#include <vector>

namespace game {

/// The destinations a level exit or end screen draws from unless its scene data says otherwise.
inline std::vector<std::string> DefaultLevelNames() { return {"Level1", "Level2", "Level3"}; }

}  // namespace game
