/*
 * Gives the listener its first value at start, read from the tracker's variable; with no listener
 * or no such variable it does nothing.
 */
#include "waves/core/WorldVariable.h"

#include "engine/core/GameObject.h"
#include "waves/core/WorldVariableTracker.h"

namespace waves {

void WorldVariable::Start() {
    WorldVariableListener* display = listener.Get();
    if (display == nullptr) return;
    // The object's name is the lookup key, so renaming the object changes which variable is shown.
    const auto variable = WorldVariableTracker::FindWorldVariable(gameObject()->name());
    if (variable == nullptr) return;
    if (kind == WorldVariableKind::Float) {
        const float value = variable->StoredFloat();
        display->UpdateFloatValue(value, value);
    } else {
        const int value = variable->StoredInt();
        display->UpdateValue(value, value);
    }
}

}  // namespace waves
