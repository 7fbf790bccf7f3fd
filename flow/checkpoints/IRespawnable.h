#pragma once

#include "engine/core/Ref.h"

namespace character {
class Character;
}

namespace flow {

class Checkpoint;

/// An object that comes back when the player respawns at the checkpoint it is assigned to.
class IRespawnable {
public:
    virtual ~IRespawnable() = default;
    virtual void OnPlayerRespawn(eng::Ref<Checkpoint> checkpoint, eng::Ref<character::Character> player) = 0;
};

}  // namespace flow
