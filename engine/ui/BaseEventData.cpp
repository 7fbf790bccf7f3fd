/*
 * Reads and changes the selection through the event system the event refers to; without one, the
 * getter returns an empty reference and the setter does nothing.
 */
#include "engine/ui/BaseEventData.h"

#include "engine/ui/EventSystem.h"

namespace eng {

Ref<GameObject> BaseEventData::selectedObject() const {
    EventSystem* system = _eventSystem.Get();
    return system != nullptr ? system->currentSelectedGameObject() : Ref<GameObject>();
}

void BaseEventData::SetSelectedObject(Ref<GameObject> value) {
    if (EventSystem* system = _eventSystem.Get()) system->SetSelectedGameObject(value, *this);
}

}  // namespace eng
