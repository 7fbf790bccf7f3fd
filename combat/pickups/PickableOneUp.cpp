/*
 * Picking grants NormalLivesToAdd, then adds the containers, then optionally fills them.
 */
#include "combat/pickups/PickableOneUp.h"

#include "engine/audio/AudioMixer.h"
#include "flow/GameManager.h"

namespace combat {

void PickableOneUp::Pick() {
    const eng::Ref<flow::GameManager> manager = flow::GameManager::Instance();
    manager->GainLives(NormalLivesToAdd);
    manager->AddLives(ContainersToAdd, IncreaseCurrentLives);
    // Comes last so that MaximumLives is read after AddLives has run.
    if (FillAllContainers) manager->GainLives(manager->MaximumLives);
}

}  // namespace combat
