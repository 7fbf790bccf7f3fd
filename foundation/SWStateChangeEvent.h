#pragma once

#include "engine/core/Ref.h"

namespace eng {
class GameObject;
}

namespace foundation {

template <class T>
class StateMachine;

/// Raised by a StateMachine<T> on a change; each enumeration T is its own record type.
/// TargetStateMachine is non-owning and valid during the delivery only: a listener that needs the
/// machine later keeps a handle to its owner instead.
template <class T>
struct SWStateChangeEvent {
    eng::Ref<eng::GameObject> Target;
    StateMachine<T>* TargetStateMachine = nullptr;
    T NewState{};
    T PreviousState{};

    /// Reads the four values from the machine as it is now.
    explicit SWStateChangeEvent(StateMachine<T>& stateMachine)
        : Target(stateMachine.Target),
          TargetStateMachine(&stateMachine),
          NewState(stateMachine.CurrentState()),
          PreviousState(stateMachine.PreviousState()) {}
};

}  // namespace foundation
