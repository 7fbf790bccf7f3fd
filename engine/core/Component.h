#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/Object.h"
#include "engine/core/SendMessageOptions.h"

namespace eng {

class GameObject;
class Transform;

namespace detail {
// Life-cycle bookkeeping of one component, kept by the engine.
struct LifeState {
    bool awoken = false;
    bool started = false;
    bool enableNotified = false;  // enabled while active: OnEnable ran and OnDisable is owed
    bool queuedForStart = false;
    int startFrame = 0;  // the first frame whose start phase may start it
};
}  // namespace detail

/// Something attached to a game object. Forwards the game object's name, tag and component queries.
class Component : public Object {
    ENG_OBJECT(Component, Object)
public:
    Ref<GameObject> gameObject() const;
    Ref<Transform> transform() const;
    const std::string& name() const override;
    void SetName(std::string name) override;
    const std::string& tag() const;
    void SetTag(std::string tag);
    bool CompareTag(std::string_view tag) const;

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
    Ref<T> GetComponentInParent() const;
    template <class T>
    std::vector<Ref<T>> GetComponentsInParent(bool includeInactive = false) const;

    // Messages by name to the owner (see GameObject).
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

    /// Internal: the owner, valid while this component is not destroyed.
    GameObject* owner() const { return _gameObject; }

protected:
    Component() = default;

private:
    friend class Engine;
    friend class GameObject;
    GameObject* _gameObject = nullptr;
    detail::LifeState _life;
};

}  // namespace eng
