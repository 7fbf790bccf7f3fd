#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Declare.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SendMessageOptions.h"

namespace eng {

class Transform;

/// An object in a scene: a name, an active flag, a layer, a tag and an ordered list of components,
/// the first of which is always its Transform.
class GameObject : public Object {
    ENG_OBJECT(GameObject, Object)
public:
    GameObject() = default;

    /// A new root object in the active scene, with a Transform.
    static Ref<GameObject> Create(std::string name = "New Game Object");

    bool activeSelf() const;
    bool activeInHierarchy() const;
    /// Runs OnDisable/OnEnable (and Awake the first time) at once on what changes.
    void SetActive(bool value);

    int layer() const;
    /// 0-31; another value is refused with an error.
    void SetLayer(int layer);
    const std::string& tag() const;
    void SetTag(std::string tag);
    bool CompareTag(std::string_view tag) const;

    Ref<Transform> transform() const;
    Scene scene() const;

    /// Appends a component (required ones first). On an active object it wakes before returning.
    template <class T>
    Ref<T> AddComponent() {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a component type");
        return Ref<T>(static_cast<T*>(AddComponent(T::StaticType())));
    }
    Component* AddComponent(const TypeInfo& type);

    template <class T>
    Ref<T> GetComponent() const;
    template <class T>
    std::vector<Ref<T>> GetComponents() const;
    template <class T>
    void GetComponents(std::vector<Ref<T>>& results) const;
    template <class T>
    Ref<T> GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<Ref<T>>& results, bool includeInactive = false) const;
    template <class T>
    Ref<T> GetComponentInParent() const;
    template <class T>
    std::vector<Ref<T>> GetComponentsInParent(bool includeInactive = false) const;

    /// The first active object with that name, in creation order.
    static Ref<GameObject> Find(std::string_view name);
    static Ref<GameObject> FindWithTag(std::string_view tag);
    static Ref<GameObject> FindGameObjectWithTag(std::string_view tag) { return FindWithTag(tag); }
    static std::vector<Ref<GameObject>> FindGameObjectsWithTag(std::string_view tag);

    // Messages by name (handlers from ENG_MESSAGES tables only).
    void SendMessage(std::string_view name, SendMessageOptions options = SendMessageOptions::RequireReceiver);
    template <class A>
    void SendMessage(std::string_view name, A&& argument,
                     SendMessageOptions options = SendMessageOptions::RequireReceiver);
    void BroadcastMessage(std::string_view name,
                          SendMessageOptions options = SendMessageOptions::RequireReceiver);
    template <class A>
    void BroadcastMessage(std::string_view name, A&& argument,
                          SendMessageOptions options = SendMessageOptions::RequireReceiver);
    void SendMessageUpwards(std::string_view name,
                            SendMessageOptions options = SendMessageOptions::RequireReceiver);
    template <class A>
    void SendMessageUpwards(std::string_view name, A&& argument,
                            SendMessageOptions options = SendMessageOptions::RequireReceiver);

    /// Internal: the component list in order (valid within one call).
    const std::vector<Component*>& components() const { return _components; }
    /// Internal: a prefab asset tree in no scene; it never receives messages.
    bool isAsset() const { return _asset; }
    /// Internal: the transform without the liveness check (valid within one call), for hot loops.
    Transform* transformUnchecked() const { return _transform; }
    /// Internal: activeInHierarchy() without the liveness check, for hot loops over live objects.
    bool activeInHierarchyUnchecked() const { return _activeInHierarchy; }

private:
    friend class Engine;
    friend class Transform;
    std::vector<Component*> _components;
    Transform* _transform = nullptr;
    std::string _tag = "Untagged";
    int _layer = 0;
    int _scene = 0;  // scene handle of the root's scene
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _asset = false;
};

}  // namespace eng

// ---- component queries ----

#include "engine/core/Transform.h"

namespace eng {
namespace detail {

template <class T>
T* MatchComponent(Component* component) {
    if constexpr (std::is_base_of_v<Object, T>) {
        // The record of T is kept once: StaticType is rarely inlined.
        static const TypeInfo& wanted = T::StaticType();
        return component->TypeRecord().IsSubclassOf(wanted) ? static_cast<T*>(component) : nullptr;
    } else {
        // A failing cross-cast walks the component's whole class tree, and most components of an object
        // lack the interface asked for: the latest concrete classes found without it answer at once.
        thread_local const std::type_info* without[8] = {};
        thread_local unsigned next = 0;
        const std::type_info* type = &typeid(*component);
        for (const std::type_info* known : without) {
            if (known == type) return nullptr;
        }
        T* match = dynamic_cast<T*>(component);
        if (match == nullptr) without[next++ % 8] = type;
        return match;
    }
}

template <class T>
void CollectInChildren(const GameObject& object, bool includeInactive, std::vector<Ref<T>>& results,
                       bool firstOnly) {
    if (!includeInactive && !object.activeInHierarchy()) return;
    for (Component* component : object.components()) {
        if (T* match = MatchComponent<T>(component)) {
            results.emplace_back(match);
            if (firstOnly) return;
        }
    }
    for (Transform* child : object.transform()->children()) {
        CollectInChildren(*child->owner(), includeInactive, results, firstOnly);
        if (firstOnly && !results.empty()) return;
    }
}

}  // namespace detail

template <class T>
Ref<T> GameObject::GetComponent() const {
    CheckAlive();
    for (Component* component : _components) {
        if (T* match = detail::MatchComponent<T>(component)) return Ref<T>(match);
    }
    return {};
}

template <class T>
void GameObject::GetComponents(std::vector<Ref<T>>& results) const {
    CheckAlive();
    results.clear();
    for (Component* component : _components) {
        if (T* match = detail::MatchComponent<T>(component)) results.emplace_back(match);
    }
}

template <class T>
std::vector<Ref<T>> GameObject::GetComponents() const {
    std::vector<Ref<T>> results;
    GetComponents(results);
    return results;
}

template <class T>
Ref<T> GameObject::GetComponentInChildren(bool includeInactive) const {
    CheckAlive();
    std::vector<Ref<T>> results;
    detail::CollectInChildren(*this, includeInactive, results, true);
    return results.empty() ? Ref<T>() : results.front();
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<Ref<T>>& results, bool includeInactive) const {
    CheckAlive();
    results.clear();
    detail::CollectInChildren(*this, includeInactive, results, false);
}

template <class T>
std::vector<Ref<T>> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<Ref<T>> results;
    GetComponentsInChildren(results, includeInactive);
    return results;
}

template <class T>
Ref<T> GameObject::GetComponentInParent() const {
    CheckAlive();
    for (const Transform* t = _transform; t != nullptr; t = t->parentUnchecked()) {
        const GameObject& object = *t->owner();
        if (!object.activeInHierarchy()) continue;
        for (Component* component : object.components()) {
            if (T* match = detail::MatchComponent<T>(component)) return Ref<T>(match);
        }
    }
    return {};
}

template <class T>
std::vector<Ref<T>> GameObject::GetComponentsInParent(bool includeInactive) const {
    CheckAlive();
    std::vector<Ref<T>> results;
    for (const Transform* t = _transform; t != nullptr; t = t->parentUnchecked()) {
        const GameObject& object = *t->owner();
        if (!includeInactive && !object.activeInHierarchy()) continue;
        for (Component* component : object.components()) {
            if (T* match = detail::MatchComponent<T>(component)) results.emplace_back(match);
        }
    }
    return results;
}

template <class T>
Ref<T> Component::GetComponent() const {
    CheckAlive();
    return owner()->GetComponent<T>();
}
template <class T>
std::vector<Ref<T>> Component::GetComponents() const {
    CheckAlive();
    return owner()->GetComponents<T>();
}
template <class T>
void Component::GetComponents(std::vector<Ref<T>>& results) const {
    CheckAlive();
    owner()->GetComponents(results);
}
template <class T>
Ref<T> Component::GetComponentInChildren(bool includeInactive) const {
    CheckAlive();
    return owner()->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<Ref<T>> Component::GetComponentsInChildren(bool includeInactive) const {
    CheckAlive();
    return owner()->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
Ref<T> Component::GetComponentInParent() const {
    CheckAlive();
    return owner()->GetComponentInParent<T>();
}
template <class T>
std::vector<Ref<T>> Component::GetComponentsInParent(bool includeInactive) const {
    CheckAlive();
    return owner()->GetComponentsInParent<T>(includeInactive);
}

}  // namespace eng

#include "engine/core/Find.h"
#include "engine/core/SendMessage.h"
