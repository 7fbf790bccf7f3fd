#include "engine/physics3d/Collider.h"

#include <string>

#include "engine/core/Debug.h"

namespace eng {

void Collider::SetIsTrigger(bool value) {
    if (value && !_isTrigger && !CanBeTrigger()) {
        Debug::LogError(
            std::string(GetType().name()) + " '" + name() + "' cannot be a trigger as it is set up", this);
        return;
    }
    _isTrigger = value;
}

}  // namespace eng
