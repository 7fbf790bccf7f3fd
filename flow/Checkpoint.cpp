#include "flow/Checkpoint.h"

#include "character/Character.h"
#include "flow/IRespawnable.h"

namespace flow {

void Checkpoint::Awake() { _listeners.clear(); }

void Checkpoint::SpawnPlayer(eng::Ref<character::Character> player) {
    player->RespawnAt(transform(), FacingDirection);
    // A listener may assign or destroy objects while it is told; walk a snapshot and skip the dead.
    const std::vector<eng::Ref<IRespawnable>> listeners = _listeners;
    for (const eng::Ref<IRespawnable>& listener : listeners) {
        if (IRespawnable* alive = listener.Get()) alive->OnPlayerRespawn(this, player);
    }
}

void Checkpoint::AssignObjectToCheckpoint(eng::Ref<IRespawnable> listener) { _listeners.push_back(listener); }

}  // namespace flow
