#pragma once

#include <vector>

#include "character/CharacterEnums.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace character {
class Character;
}

namespace eng {
class Collider2D;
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

    /// Respawns the player here with FacingDirection, then tells every assigned object, in assignment
    /// order, that the player came back at this checkpoint.
    virtual void SpawnPlayer(eng::Ref<character::Character> player);
    /// Appends the object to the ones told at each respawn here (the level manager assigns them).
    virtual void AssignObjectToCheckpoint(eng::Ref<IRespawnable> listener);

protected:
    void Awake() override;
    /// A player touching the checkpoint makes it the level manager's current one, unless
    /// IgnoreTriggerEntry; AI characters, objects without a character and a scene without a level
    /// manager change nothing (none is created).
    void OnTriggerEnter2D(eng::Ref<eng::Collider2D> collider) override;

    std::vector<eng::Ref<IRespawnable>> _listeners;
};

}  // namespace flow
