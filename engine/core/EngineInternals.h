#pragma once

// Engine-private state shared by the core's sources; the include lint keeps it inside engine/core.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/TypeInfo.h"

namespace eng {

class Component;
class EngineObserver;
class GameObject;
class MonoBehaviour;
class Object;
class Transform;

// Components overriding one message, sorted by (execution order, creation sequence). Removal only
// clears an entry, so a walk over a snapshot stays valid; dead entries are compacted later.
struct DispatchList {
    struct Entry {
        int order;
        int id;
        Component* component;
    };
    std::vector<Entry> entries;
    int dead = 0;

    void Insert(Component* component, int order, int id);
    void Remove(Component* component, int order, int id);
    void Compact();
};

// A component a message sent by name reaches, with the handler its type has for it.
struct MessageReceiver {
    Ref<Component> component;
    const MessageHandler* handler = nullptr;
};

// A component in creation order, with its type at hand so queries skip it without touching it.
struct ComponentEntry {
    int id;
    const TypeInfo* type;
    Component* component;  // null once destroyed
};

struct SceneData {
    int handle = 0;
    std::string name;
    int buildIndex = -1;
    bool loaded = true;
    std::vector<GameObject*> roots;
};

// Lists lent to one call at a time and handed back with their storage, so nested calls (an OnEnable
// that activates another object) each get a list of their own and none allocates once warm.
template <typename T>
class ScratchLists {
public:
    class Lease {
    public:
        explicit Lease(ScratchLists& owner) : _owner(owner), _list(owner.Take()) {}
        ~Lease() { _owner.Return(_list); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        std::vector<T>& operator*() const { return _list; }
        std::vector<T>* operator->() const { return &_list; }

    private:
        ScratchLists& _owner;
        std::vector<T>& _list;
    };

private:
    std::vector<T>& Take() {
        if (_inUse == _lists.size()) _lists.push_back(std::make_unique<std::vector<T>>());
        std::vector<T>& list = *_lists[_inUse++];
        list.clear();
        return list;
    }
    void Return(std::vector<T>& list) {
        list.clear();
        --_inUse;
    }

    std::vector<std::unique_ptr<std::vector<T>>> _lists;
    std::size_t _inUse = 0;
};

struct Engine::Internals {
    std::vector<detail::TableEntry> table;
    std::vector<std::uint32_t> freeSlots;
    // Live objects by creation order (ids only grow); destroyed entries are cleared, then compacted.
    std::vector<Object*> creationOrder;
    int deadInCreationOrder = 0;
    // The components of creationOrder alone (finds by component type).
    std::vector<ComponentEntry> componentOrder;
    int deadInComponentOrder = 0;

    std::vector<Object*> pendingDestroy;
    // Objects whose immediate destruction is running; destroying one of them again from an OnDestroy
    // leaves it to that destruction.
    std::vector<const Object*> destroying;
    std::vector<Object*> graveyard;
    std::vector<Object*> pinnedDead;  // destroyed, kept for their pins

    std::array<DispatchList, static_cast<int>(Message::Count)> dispatch;
    std::vector<MonoBehaviour*> startQueue;
    std::vector<MonoBehaviour*> startOrder;  // reused by the start pass
    std::vector<Component*> snapshot;        // reused by the phase walks
    // Reused by activation and waking.
    ScratchLists<GameObject*> scratchObjects;
    ScratchLists<Component*> scratchComponents;
    ScratchLists<Ref<GameObject>> scratchObjectRefs;
    ScratchLists<Ref<Component>> scratchComponentRefs;
    ScratchLists<int> scratchIds;
    ScratchLists<MessageReceiver> scratchReceivers;

    std::vector<SceneData> scenes;
    int keptScene = 0;
    int buildingScene = 0;
    int nextSceneHandle = 1;

    std::vector<EngineObserver*> observers;
    // Passes over the observers running now; a removal during one leaves a null, compacted after it.
    int observerPasses = 0;
    bool observersRemoved = false;

    struct System {
        std::string name;
        std::function<void()> fn;
    };
    // Per phase: [0] before the engine's own work, [1] after it.
    std::array<std::array<std::vector<System>, 2>, 13> systems;

    struct TimedDestroy {
        double due;
        double requested;
        float delay;
        std::uint64_t sequence;
        Ref<Object> target;
    };
    std::vector<TimedDestroy> timedDestroys;  // a min-heap on (due, sequence)
    std::uint64_t timedSequence = 0;

    std::vector<bool> pendingPause;
    std::vector<bool> pendingFocus;
    std::unique_ptr<RoutineScheduler> routines;
    int callDepth = 0;
    // The records activation asks about for every component (their StaticType calls are not inlined).
    const TypeInfo* behaviourType = nullptr;
    const TypeInfo* monoBehaviourType = nullptr;

    struct Module {
        const void* key;
        std::unique_ptr<EngineModule> module;
    };
    std::vector<Module> modules;  // in installation order
};

namespace detail {

// How the core's own sources outside the Engine class reach its private state and steps.
struct EngineAccess {
    using Internals = Engine::Internals;
    static Internals& Of(Engine& engine) { return *engine._internals; }
    static void ReleaseDestroyed(Engine& engine, Object& object) { engine.ReleaseDestroyed(object); }
    static const std::vector<Object*>& CreationOrder(const Engine& engine) { return engine.creationOrder(); }
    static void FindComponents(const Engine& engine, const TypeInfo& type, std::vector<Component*>& found,
                               bool firstOnly) {
        engine.FindComponents(type, found, firstOnly);
    }
    static SceneData* FindScene(Engine& engine, int handle) { return engine.FindScene(handle); }
    static GameObject* CreateGameObjectIn(Engine& engine, std::string name, Transform* parent,
                                          bool activeSelf) {
        return engine.CreateGameObjectIn(std::move(name), parent, activeSelf);
    }
    static Transform* ReplaceTransform(Engine& engine, GameObject& object, const TypeInfo& type) {
        return engine.ReplaceTransform(object, type);
    }
    static Component* AttachComponent(Engine& engine, GameObject& object, const TypeInfo& type) {
        return engine.AttachComponent(object, type);
    }
};

// Adds the root and every object below it, parents before children.
void CollectPreOrder(GameObject& root, std::vector<GameObject*>& out);

// The observers to notify, walked in place instead of over a copy, so enabling and disabling a
// component allocates nothing. One removed during the walk is skipped; one added joins it.
class ObserverPass {
public:
    explicit ObserverPass(EngineAccess::Internals& in) : _in(in) { ++_in.observerPasses; }
    ~ObserverPass() {
        if (--_in.observerPasses == 0 && _in.observersRemoved) {
            std::erase(_in.observers, nullptr);
            _in.observersRemoved = false;
        }
    }
    ObserverPass(const ObserverPass&) = delete;
    ObserverPass& operator=(const ObserverPass&) = delete;

    struct End {};
    struct Iterator {
        const std::vector<EngineObserver*>* list;
        std::size_t index;
        void Skip() {
            while (index < list->size() && (*list)[index] == nullptr) ++index;
        }
        EngineObserver* operator*() const { return (*list)[index]; }
        Iterator& operator++() {
            ++index;
            Skip();
            return *this;
        }
        bool operator!=(End) const { return index < list->size(); }
    };
    Iterator begin() const {
        Iterator it{&_in.observers, 0};
        it.Skip();
        return it;
    }
    End end() const { return {}; }

private:
    EngineAccess::Internals& _in;
};

}  // namespace detail

inline void Engine::CallLifecycle(MonoBehaviour& behaviour, Message message,
                                  void (MonoBehaviour::*method)()) {
    if (behaviour.TypeRecord().Overrides(message)) CallOverriddenLifecycle(behaviour, method);
}

inline void Engine::QueueStart(MonoBehaviour& behaviour) {
    if (!behaviour._life.started && !behaviour._life.queuedForStart) EnqueueStart(behaviour);
}

}  // namespace eng
