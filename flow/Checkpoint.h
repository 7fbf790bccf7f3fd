#pragma once

#include <vector>

#include "character/CharacterEnums.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace character {
class Character;
}

namespace flow {

class IRespawnable;

/// Where the player respawns, and which objects come back with the player.
class Checkpoint : public eng::MonoBehaviour {
    ENG_COMPONENT(Checkpoint, eng::MonoBehaviour)
public:
    /// Facing of a character spawned here.
    character::FacingDirections FacingDirection = character::FacingDirections::Right;
    /// When set, touching the checkpoint does not make it current.
    bool IgnoreTriggerEntry = false;
    ENG_FIELDS(FacingDirection, IgnoreTriggerEntry)

    /// Respawns the player here, then tells every assigned object in assignment order.
    virtual void SpawnPlayer(eng::Ref<character::Character> player);
    virtual void AssignObjectToCheckpoint(IRespawnable* listener);

protected:
    void Awake() override;

    std::vector<IRespawnable*> _listeners;
};

}  // namespace flow
