#pragma once

#include "foundation/Singleton.h"

namespace flow {

/// The scene's level manager: players, checkpoints, respawn and level changes. Only the members the
/// game manager calls exist so far.
class LevelManager : public foundation::Singleton<LevelManager> {
    ENG_COMPONENT(LevelManager, foundation::Singleton<LevelManager>)
public:
    /// Brings the level's characters in line with the game's pause state.
    virtual void ToggleCharacterPause() {}
};

}  // namespace flow
