#pragma once

// Object finds in creation order. Included at the end of GameObject.h, where GameObject, Component and
// Transform are complete.
#include <type_traits>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace eng {
namespace detail {

// The current engine's live objects in creation order, those destroyed null (valid within one call that
// creates and destroys nothing).
const std::vector<Object*>& CreationOrder();
// The current engine's components of that type or a subclass on objects active in the hierarchy (prefab
// assets never), in creation order; only the first one when firstOnly.
void FindComponents(const TypeInfo& type, std::vector<Component*>& found, bool firstOnly);
// A list kept for the finds below, so they allocate nothing for it once it has grown: cleared and
// filled by each, read before anything else can call them.
std::vector<Component*>& FindScratch();

// A game object or component counts when its object is active in the hierarchy and not part of a prefab
// asset; anything else (data assets) whenever it lives.
inline bool IsFindable(Object& object, const TypeInfo& type) {
    if (type.IsSubclassOf(Component::StaticType())) {
        const GameObject& owner = *static_cast<Component&>(object).owner();
        return !owner.isAsset() && owner.activeInHierarchy();
    }
    if (type.IsSubclassOf(GameObject::StaticType())) {
        const auto& gameObject = static_cast<GameObject&>(object);
        return !gameObject.isAsset() && gameObject.activeInHierarchy();
    }
    return true;
}

// T of a findable object, or null. Engine classes match on their type info; interfaces by a cast.
// (Component types go through FindComponents, which skips the other objects.)
template <class T>
T* MatchFindable(Object& object) {
    const TypeInfo& type = object.GetType();
    if constexpr (std::is_base_of_v<Object, T>) {
        if (!type.IsSubclassOf(T::StaticType())) return nullptr;
        if constexpr (std::is_base_of_v<GameObject, T>) {
            const auto& gameObject = static_cast<GameObject&>(object);
            if (gameObject.isAsset() || !gameObject.activeInHierarchy()) return nullptr;
        } else {
            if (!IsFindable(object, type)) return nullptr;
        }
        return static_cast<T*>(&object);
    } else {
        T* match = dynamic_cast<T*>(&object);
        return match != nullptr && IsFindable(object, type) ? match : nullptr;
    }
}

}  // namespace detail

template <class T>
Ref<T> Object::FindObjectOfType() {
    if constexpr (std::is_base_of_v<Component, T>) {
        std::vector<Component*>& found = detail::FindScratch();
        found.clear();
        detail::FindComponents(T::StaticType(), found, /*firstOnly=*/true);
        return found.empty() ? Ref<T>() : Ref<T>(static_cast<T*>(found.front()));
    } else {
        for (Object* object : detail::CreationOrder()) {
            if (object == nullptr) continue;
            if (T* match = detail::MatchFindable<T>(*object)) return Ref<T>(match);
        }
        return {};
    }
}

template <class T>
std::vector<Ref<T>> Object::FindObjectsOfType() {
    std::vector<Ref<T>> results;
    if constexpr (std::is_base_of_v<Component, T>) {
        std::vector<Component*>& found = detail::FindScratch();
        found.clear();
        detail::FindComponents(T::StaticType(), found, /*firstOnly=*/false);
        results.reserve(found.size());
        for (Component* component : found) results.emplace_back(static_cast<T*>(component));
    } else {
        for (Object* object : detail::CreationOrder()) {
            if (object == nullptr) continue;
            if (T* match = detail::MatchFindable<T>(*object)) results.emplace_back(match);
        }
    }
    return results;
}

}  // namespace eng
