/*
 * Turns level start and level end events into the camera's enter and exit transitions, listening
 * only between OnEnable and OnDisable.
 */
#include "demo/prefabs/TransitionStarter.h"

#include "camera/extensions/TransitionsFX.h"
#include "engine/core/Object.h"
#include "foundation/EventManager.h"

namespace demo {

void TransitionStarter::OnEnable() { foundation::EventManager::AddListener<character::EngineEvent>(*this); }

void TransitionStarter::OnDisable() {
    foundation::EventManager::RemoveListener<character::EngineEvent>(*this);
}

void TransitionStarter::OnEvent(character::EngineEvent record) {
    const bool starts = record.EventType == character::EngineEventTypes::LevelStart;
    const bool ends = record.EventType == character::EngineEventTypes::LevelEnd;
    if (!starts && !ends) return;
    // Looked up afresh for each start or end event, after the filter above, so other events cost
    // no search and no reference is held between them.
    const eng::Ref<camera::TransitionsFX> transitions =
        eng::Object::FindObjectOfType<camera::TransitionsFX>();
    if (transitions == nullptr) return;
    if (starts) {
        transitions->TransitionEnter();
    } else {
        transitions->TransitionExit();
    }
}

}  // namespace demo
