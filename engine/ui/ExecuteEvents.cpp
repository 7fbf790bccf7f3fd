#include "engine/ui/ExecuteEvents.h"

#include "engine/core/Transform.h"

namespace eng {

GameObject* ExecuteEvents::Parent(const GameObject& object) {
    const Transform* parent = object.transform()->parentUnchecked();
    return parent != nullptr ? parent->owner() : nullptr;
}

bool ExecuteEvents::IsLive(const Component& component) {
    if (component.IsDestroyed()) return false;
    if (const auto* behaviour = dynamic_cast<const Behaviour*>(&component))
        return behaviour->isActiveAndEnabled();
    return component.owner()->activeInHierarchy();
}

}  // namespace eng
