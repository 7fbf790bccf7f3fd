#pragma once

namespace eng {

class Component;
class GameObject;
class Object;
class Transform;

/// Lets modules above the core (coroutines, physics, rendering, UI) react to the object model
/// without the core knowing them. Calls come synchronously, inside the operation that caused them.
class EngineObserver {
public:
    virtual ~EngineObserver() = default;
    /// A component became enabled / disabled while its object is active in the hierarchy, or its
    /// object became active / inactive in the hierarchy while it is enabled.
    virtual void OnComponentEnabled(Component& /*component*/) {}
    virtual void OnComponentDisabled(Component& /*component*/) {}
    /// activeInHierarchy of the object changed.
    virtual void OnGameObjectActivated(GameObject& /*object*/) {}
    virtual void OnGameObjectDeactivated(GameObject& /*object*/) {}
    virtual void OnParentChanged(Transform& /*transform*/) {}
    /// At the destruction step, before OnDestroy; once for every object and component destroyed.
    virtual void OnObjectDestroying(Object& /*object*/) {}
};

}  // namespace eng
