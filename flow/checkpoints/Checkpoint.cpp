#include "flow/checkpoints/Checkpoint.h"

#include "character/Character.h"
#include "engine/physics2d/Collider2D.h"
#include "flow/checkpoints/IRespawnable.h"
#include "flow/level/LevelManager.h"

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

void Checkpoint::OnTriggerEnter2D(eng::Ref<eng::Collider2D> collider) {
    const eng::Ref<character::Character> character = collider->GetComponent<character::Character>();
    if (character == nullptr || character->CharacterType != character::CharacterTypes::Player) return;
    if (IgnoreTriggerEntry) return;
    // Only an existing level manager is told: touching a checkpoint must not create one.
    if (!LevelManager::HasInstance()) return;
    LevelManager::Instance()->SetCurrentCheckpoint(this);
}

}  // namespace flow
