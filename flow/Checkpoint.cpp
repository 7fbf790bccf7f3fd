#include "flow/Checkpoint.h"

#include "character/Character.h"
#include "flow/IRespawnable.h"

namespace flow {

// Placeholder bodies; the level flow fills them in.
void Checkpoint::SpawnPlayer(eng::Ref<character::Character>) {}
void Checkpoint::AssignObjectToCheckpoint(IRespawnable* listener) { _listeners.push_back(listener); }
void Checkpoint::Awake() {}

}  // namespace flow
