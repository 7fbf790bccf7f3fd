#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"

namespace character {

class Character;

/// What character code calls on the scene's level manager (implemented by the game flow's
/// LevelManager).
class ILevelManager {
public:
    virtual ~ILevelManager() = default;
    /// Takes over a player whose health reached zero: it decides about lives and respawn, and kills the
    /// character's health itself.
    virtual void KillPlayer(eng::Ref<Character> player) = 0;
    /// The level's rectangle; size zero means none.
    virtual eng::Bounds GetLevelBounds() const { return {}; }
};

}  // namespace character
