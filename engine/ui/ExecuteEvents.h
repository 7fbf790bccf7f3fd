#pragma once

#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Dispatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventSystemHandlers.h"

namespace eng {

/// Delivery of interface events to handler components.
///
/// Execute sends an event to every component of the target that implements the handler interface and
/// is active and enabled, in component order. A script error in one handler is logged with that
/// component as context and delivery goes on with the next one.
class ExecuteEvents {
public:
    /// Whether the object has an active, enabled handler of that interface.
    template <class H>
    static bool CanHandle(const GameObject& target) {
        if (!target.activeInHierarchy()) return false;
        for (Component* component : target.components()) {
            if (IsLive(*component) && dynamic_cast<H*>(component) != nullptr) return true;
        }
        return false;
    }

    /// The object or the first ancestor that can handle the event; null when none.
    template <class H>
    static GameObject* GetEventHandler(GameObject* root) {
        for (GameObject* object = root; object != nullptr; object = Parent(*object)) {
            if (CanHandle<H>(*object)) return object;
        }
        return nullptr;
    }

    /// Calls fn(handler) on each handler of the target; true when there was one.
    template <class H, class F>
    static bool Execute(GameObject* target, F&& fn) {
        if (target == nullptr || !target->activeInHierarchy()) return false;
        // Each handler with its interface, cast once.
        std::vector<std::pair<Ref<Component>, H*>> handlers;
        for (Component* component : target->components()) {
            if (!IsLive(*component)) continue;
            if (H* handler = dynamic_cast<H*>(component))
                handlers.emplace_back(Ref<Component>(component), handler);
        }
        for (const auto& [ref, handler] : handlers) {
            Component* component = ref.Get();
            // A handler may disable or destroy another one that has not run yet.
            if (component == nullptr || !IsLive(*component)) continue;
            detail::GuardedCall(*component, [&] { fn(*handler); });
        }
        return !handlers.empty();
    }

    /// Sends the event to the first object up the hierarchy from root that handles it; returns that
    /// object, or null.
    template <class H, class F>
    static GameObject* ExecuteHierarchy(GameObject* root, F&& fn) {
        GameObject* target = GetEventHandler<H>(root);
        if (target != nullptr) Execute<H>(target, fn);
        return target;
    }

    static GameObject* Parent(const GameObject& object);
    /// Not destroyed, on an object active in the hierarchy, and enabled when it can be disabled.
    static bool IsLive(const Component& component);
};

}  // namespace eng
