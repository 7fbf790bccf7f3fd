#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace eng {

class EventSystem;

/// What every interface event carries. A handler calls Use() to tell later handlers it acted.
class BaseEventData {
public:
    explicit BaseEventData(Ref<EventSystem> eventSystem = {}) : _eventSystem(eventSystem) {}
    virtual ~BaseEventData() = default;
    BaseEventData(const BaseEventData&) = default;
    BaseEventData& operator=(const BaseEventData&) = default;

    bool used() const { return _used; }
    void Use() { _used = true; }
    void Reset() { _used = false; }

    Ref<EventSystem> eventSystem() const { return _eventSystem; }
    /// The event system's selected object when the event was made.
    Ref<GameObject> selectedObject() const;
    void SetSelectedObject(Ref<GameObject> value);

private:
    Ref<EventSystem> _eventSystem;
    bool _used = false;
};

}  // namespace eng
