#pragma once

#include <string>
#include <vector>

#include "engine/core/runtime/Containers.h"
#include "engine/math/Random.h"

namespace game {

/// The destinations a level exit or end screen draws from unless its scene data says otherwise.
inline std::vector<std::string> DefaultLevelNames() { return {"Level1", "Level2", "Level3"}; }

/// A name drawn uniformly from the list; an empty list is a checked index error.
inline std::string DrawLevelName(const std::vector<std::string>& levelNames) {
    return eng::At(levelNames, eng::Random::Range(0, static_cast<int>(levelNames.size())));
}

}  // namespace game
