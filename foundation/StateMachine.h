#pragma once

#include "engine/core/Ref.h"
#include "foundation/EventManager.h"
#include "foundation/SWStateChangeEvent.h"

namespace eng {
class GameObject;
}

namespace foundation {

/// Current and previous value of an enumeration T for one owner; with TriggerEvents on, every change is
/// raised as a SWStateChangeEvent<T> before the call returns. A plain object held by its owner.
template <class T>
class StateMachine {
public:
    /// The owner's object, copied into every record; may be unset.
    eng::Ref<eng::GameObject> Target;

    StateMachine(eng::Ref<eng::GameObject> target, bool triggerEvents)
        : Target(target), _triggerEvents(triggerEvents) {}
    virtual ~StateMachine() = default;
    StateMachine(const StateMachine&) = default;
    StateMachine& operator=(const StateMachine&) = default;

    bool TriggerEvents() const { return _triggerEvents; }
    void SetTriggerEvents(bool triggerEvents) { _triggerEvents = triggerEvents; }
    T CurrentState() const { return _currentState; }
    T PreviousState() const { return _previousState; }

    /// Nothing when newState is already current (PreviousState untouched); else the current state becomes
    /// the previous one and newState the current one, then the record is raised.
    virtual void ChangeState(T newState) {
        if (newState == _currentState) return;
        _previousState = _currentState;
        _currentState = newState;
        if (_triggerEvents) EventManager::TriggerEvent(SWStateChangeEvent<T>(*this));
    }

    /// The previous state becomes current again (both then equal); raised even when nothing changed.
    virtual void RestorePreviousState() {
        _currentState = _previousState;
        if (_triggerEvents) EventManager::TriggerEvent(SWStateChangeEvent<T>(*this));
    }

private:
    bool _triggerEvents;
    T _currentState{};
    T _previousState{};
};

}  // namespace foundation
