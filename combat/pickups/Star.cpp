/*
 * Announces a picked star as an event with the active scene's name and StarID.
 */
#include "combat/pickups/Star.h"

#include "engine/scene/SceneManager.h"
#include "flow/worldmap/StarEvent.h"
#include "foundation/EventManager.h"

namespace combat {

void Star::Pick() {
    foundation::EventManager::TriggerEvent(
        flow::StarEvent(eng::SceneManager::GetActiveScene().name(), StarID));
}

}  // namespace combat
