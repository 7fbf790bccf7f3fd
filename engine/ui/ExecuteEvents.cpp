#include "engine/ui/ExecuteEvents.h"

#include "engine/core/Transform.h"

namespace eng {

GameObject* ExecuteEvents::Parent(const GameObject& object) {
    const Transform* parent = object.transform()->parentUnchecked();
    return parent != nullptr ? parent->owner() : nullptr;
}

bool ExecuteEvents::IsLive(const Component& component) {
    if (component.IsDestroyed()) return false;
    // The type chain, not a dynamic cast: a cast's cost grows with the class hierarchy, and every
    // delivery asks this of each component of the target.
    if (component.GetType().IsSubclassOf(Behaviour::StaticType()))
        return static_cast<const Behaviour&>(component).isActiveAndEnabled();
    return component.owner()->activeInHierarchy();
}

}  // namespace eng
