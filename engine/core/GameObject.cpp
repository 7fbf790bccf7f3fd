/*
 * Guards reads and changes of a game object's own state, and searches the engine's objects by name
 * or tag. Members that use the object's fields run CheckAlive first, while creation, activation
 * and component adding are handed to the current Engine. The searches consider only objects active
 * in the hierarchy that are not prefab assets. Layer and tag changes also leave a trace, on the
 * transform or in a global counter.
 */
#include "engine/core/GameObject.h"

#include <cstdint>

#include "engine/core/ComponentListChanges.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/TagChanges.h"
#include "engine/core/Transform.h"

namespace eng {

namespace detail {
std::uint64_t g_componentListChanges = 0;
}  // namespace detail

Ref<GameObject> GameObject::Create(std::string name) {
    return Ref<GameObject>(Engine::current().CreateGameObject(std::move(name)));
}

bool GameObject::activeSelf() const {
    CheckAlive();
    return _activeSelf;
}

bool GameObject::activeInHierarchy() const {
    CheckAlive();
    return _activeInHierarchy;
}

void GameObject::SetActive(bool value) {
    CheckAlive();
    Engine::current().SetActive(*this, value);
}

int GameObject::layer() const {
    CheckAlive();
    return _layer;
}

void GameObject::SetLayer(int layer) {
    CheckAlive();
    // Both ends are valid, so 0 and 31 pass; -1 or 32 logs an error and returns with the old layer
    // kept and the transform not marked.
    if (layer < 0 || layer > 31) {
        Debug::LogError("A game object can only be in one layer; the layer must be in the range [0...31]",
                        GetInstanceID());
        return;
    }
    _layer = layer;
    _transform->MarkChanged();  // layers matter to physics queries, which sync on changes
}

const std::string& GameObject::tag() const {
    CheckAlive();
    return _tag;
}

namespace detail {
std::uint64_t g_tagChanges = 0;
}  // namespace detail

void GameObject::SetTag(std::string tag) {
    CheckAlive();
    _tag = std::move(tag);
    // Raised on every call, even when the new tag equals the old one.
    ++detail::g_tagChanges;
}

bool GameObject::CompareTag(std::string_view tag) const {
    CheckAlive();
    return _tag == tag;
}

Ref<Transform> GameObject::transform() const {
    CheckAlive();
    return Ref<Transform>(_transform);
}

Scene GameObject::scene() const {
    CheckAlive();
    // The scene handle is read from the topmost ancestor, not from this object's own field; an
    // object without a parent is its own root.
    const Transform* root = _transform;
    while (root->parentUnchecked() != nullptr) root = root->parentUnchecked();
    return Scene(root->owner()->_scene);
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    return Engine::current().AddComponent(*this, type);
}

namespace {

template <class Pred>
Ref<GameObject> FindFirst(Pred pred) {
    Ref<GameObject> found;
    Engine::current().ForEachObject([&](Object& object) {
        // Returning here ends only this callback, not the walk, so later objects are passed over
        // and the first match in visiting order is kept.
        if (found.IsSet()) return;
        auto* go = dynamic_cast<GameObject*>(&object);
        if (go != nullptr && !go->isAsset() && go->activeInHierarchy() && pred(*go))
            found = Ref<GameObject>(go);
    });
    return found;
}

}  // namespace

Ref<GameObject> GameObject::Find(std::string_view name) {
    return FindFirst([&](const GameObject& go) { return go.name() == name; });
}

Ref<GameObject> GameObject::FindWithTag(std::string_view tag) {
    return FindFirst([&](const GameObject& go) { return go.CompareTag(tag); });
}

std::vector<Ref<GameObject>> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<Ref<GameObject>> found;
    Engine::current().ForEachObject([&](Object& object) {
        auto* go = dynamic_cast<GameObject*>(&object);
        if (go != nullptr && !go->isAsset() && go->activeInHierarchy() && go->CompareTag(tag)) {
            found.emplace_back(go);
        }
    });
    return found;
}

}  // namespace eng
