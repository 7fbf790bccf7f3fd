/*
 * Takes objects out of the engine in two steps: a request marks the object pending and queues it,
 * and a later teardown runs its callbacks, notifies observers and unregisters it. DestroyAfter
 * holds a request in a heap until RunTimedDestroys turns it into a Destroy call.
 * RunPendingDestructions drains the queue through RunDestruction, which DestroyImmediate enters
 * directly. Within a frame, timed requests must be handled before the pending queue, or those now
 * due wait another frame.
 */
#include <algorithm>

#include "engine/core/ComponentListChanges.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineInternals.h"
#include "engine/core/EngineObserver.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/ScriptableObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace eng {

// Destruction: at once, at the end of the frame, or after a delay; OnDisable and OnDestroy, the
// observers' notices, and leaving the dispatch lists and the table.

void Engine::Destroy(Object& object) {
    // A repeated request ends here, so the queue gets no duplicate. So does a request for a child
    // of a pending tree, whose state changed with the root's.
    if (object._state != Object::State::Alive) return;
    if (dynamic_cast<Transform*>(&object) != nullptr) {
        Debug::LogError("Destroying the Transform of a game object is not allowed; destroy the game object",
                        object.GetInstanceID());
        return;
    }
    object._state = Object::State::PendingDestroy;
    // The whole tree is pending: none of it gets Start, updates or other engine calls any more.
    if (auto* root = dynamic_cast<GameObject*>(&object)) {
        std::vector<GameObject*> objects;
        detail::CollectPreOrder(*root, objects);
        for (GameObject* o : objects) {
            o->_state = Object::State::PendingDestroy;
            for (Component* component : o->_components) component->_state = Object::State::PendingDestroy;
        }
    }
    // Just the root is queued; DestroyGameObject collects the tree again when it runs.
    _internals->pendingDestroy.push_back(&object);
}

void Engine::DestroyImmediate(Object& object) {
    if (object._state == Object::State::Destroyed) return;
    if (dynamic_cast<Transform*>(&object) != nullptr) {
        Debug::LogError("Destroying the Transform of a game object is not allowed; destroy the game object",
                        object.GetInstanceID());
        return;
    }
    // A queued object and a component or tree whose teardown is running are both PendingDestroy,
    // so the state alone cannot tell them apart; this list can.
    const auto& destroying = _internals->destroying;
    if (std::find(destroying.begin(), destroying.end(), &object) != destroying.end()) return;
    if (object._state == Object::State::PendingDestroy) std::erase(_internals->pendingDestroy, &object);
    RunDestruction(object);
}

void Engine::RunDestruction(Object& object) {
    if (auto* gameObject = dynamic_cast<GameObject*>(&object)) {
        DestroyGameObject(*gameObject);
    } else if (auto* component = dynamic_cast<Component*>(&object)) {
        DestroyComponent(*component);
    } else {
        object._state = Object::State::PendingDestroy;
        for (EngineObserver* observer : detail::ObserverPass(*_internals)) {
            observer->OnObjectDestroying(object);
        }
        if (auto* asset = dynamic_cast<ScriptableObject*>(&object)) {
            ++_internals->callDepth;
            // A ScriptError stops here so that Unregister still runs. One try covers both calls:
            // if OnDisable throws it, OnDestroy is skipped.
            try {
                asset->OnDisable();
                asset->OnDestroy();
            } catch (const ScriptError& error) {
                Debug::LogException(error, asset->GetInstanceID());
            }
            --_internals->callDepth;
        }
        Unregister(object);
    }
}

void Engine::SendOnDestroy(Component& component) {
    auto* behaviour = dynamic_cast<MonoBehaviour*>(&component);
    if (behaviour != nullptr && behaviour->_life.awoken) {
        CallLifecycle(*behaviour, Message::OnDestroy, &MonoBehaviour::OnDestroy);
    }
}

void Engine::DestroyComponent(Component& component) {
    component._state = Object::State::PendingDestroy;
    _internals->destroying.push_back(&component);
    // The component leaves its owner's list only after OnDisable, the observers and OnDestroy, so
    // all of these still find it attached.
    DisableIfNotified(component);
    for (EngineObserver* observer : detail::ObserverPass(*_internals)) {
        observer->OnObjectDestroying(component);
    }
    SendOnDestroy(component);
    std::erase(component._gameObject->_components, &component);
    ++detail::g_componentListChanges;
    Forget(component);
    Unregister(component);
    std::erase(_internals->destroying, &component);
}

// Works in rounds over the whole tree, not object by object. With component A on the root and B on
// a child, the disabling round covers both, then observers hear of both, and only then do A and B
// get OnDestroy.
void Engine::DestroyGameObject(GameObject& root) {
    std::vector<GameObject*> objects;
    detail::CollectPreOrder(root, objects);
    for (GameObject* object : objects) object->_state = Object::State::PendingDestroy;
    std::vector<Component*> components;
    for (GameObject* object : objects) {
        for (Component* component : object->_components) {
            component->_state = Object::State::PendingDestroy;
            components.push_back(component);
        }
    }
    auto& destroying = _internals->destroying;
    // Callbacks can start a nested destruction, which adds its own entries and takes them off
    // again, so cutting back to this mark drops just this tree. From 2 entries, one object with
    // three components makes 6, then 2 again.
    const std::size_t mark = destroying.size();
    destroying.insert(destroying.end(), objects.begin(), objects.end());
    destroying.insert(destroying.end(), components.begin(), components.end());
    for (Component* component : components) {
        if (!component->IsDestroyed()) DisableIfNotified(*component);
    }
    for (EngineObserver* observer : detail::ObserverPass(*_internals)) {
        for (Component* component : components) observer->OnObjectDestroying(*component);
        for (GameObject* object : objects) observer->OnObjectDestroying(*object);
    }
    for (Component* component : components) {
        SendOnDestroy(*component);
    }
    // Detach the root from its parent or its scene.
    Transform* transform = root._transform;
    // A child is held by its parent, a top object by its scene's roots, so one list is left. Links
    // inside the tree stay, as it goes as a whole.
    if (Transform* parent = transform->_parent) {
        std::erase(parent->_children, transform);
        transform->_parent = nullptr;
        parent->MarkChanged();
    } else if (root._scene != 0) {
        std::erase(SceneFor(root._scene).roots, &root);
    }
    for (Component* component : components) {
        Forget(*component);
        Unregister(*component);
    }
    for (GameObject* object : objects) Unregister(*object);
    destroying.resize(mark);
}

// Removes a component from the dispatch lists and the start queue.
void Engine::Forget(Component& component) {
    const std::uint64_t messages = component.GetType().messages();
    for (int m = 0; m < static_cast<int>(Message::Count); ++m) {
        if ((messages & MessageBit(static_cast<Message>(m))) != 0) {
            _internals->dispatch[m].Remove(&component, component.GetType().execOrder(),
                                           component.GetInstanceID());
        }
    }
    // The queue holds raw pointers that RunPendingStarts reads, so the component must leave it
    // before it goes away.
    if (component._life.queuedForStart) {
        std::erase(_internals->startQueue, static_cast<MonoBehaviour*>(&component));
        component._life.queuedForStart = false;
    }
}

void Engine::RunPendingDestructions() {
    Internals& in = *_internals;
    while (!in.pendingDestroy.empty()) {
        std::vector<Object*> batch;
        // Swapped out first because callbacks may push to the queue; those objects form the next
        // batch of this same call. Sorting makes requests for ids 9, 4, 7 run as 4, 7, 9.
        batch.swap(in.pendingDestroy);
        std::sort(batch.begin(), batch.end(),
                  [](const Object* a, const Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
        for (Object* object : batch) {
            // Part of a tree already destroyed in this batch.
            if (object->_state != Object::State::Destroyed) RunDestruction(*object);
        }
    }
}

namespace {

bool LaterDestroy(const detail::EngineAccess::Internals::TimedDestroy& a,
                  const detail::EngineAccess::Internals::TimedDestroy& b) {
    // The heap functions keep the greatest element in front, so ranking later requests as greater
    // puts the earliest there. On equal due times the smaller sequence comes first.
    return a.due != b.due ? a.due > b.due : a.sequence > b.sequence;
}

}  // namespace

void Engine::DestroyAfter(Object& object, float delay) {
    // The negated test also sends a NaN delay to Destroy, along with zero and negative ones.
    if (!(delay > 0.0f)) {
        Destroy(object);
        return;
    }
    Internals& in = *_internals;
    const double now = Time::timeAsDouble();
    in.timedDestroys.push_back({now + delay, now, delay, in.timedSequence++, Ref<Object>(&object)});
    std::push_heap(in.timedDestroys.begin(), in.timedDestroys.end(), LaterDestroy);
}

void Engine::RunTimedDestroys() {
    Internals& in = *_internals;
    auto& heap = in.timedDestroys;
    while (!heap.empty()) {
        const auto& top = heap.front();
        // Elapsed time decides: requested at 10 with delay 2.5, the object stays at 12.25 and goes
        // at 12.5. This clock stands still at time scale 0, and so do the delays.
        if (_clocks.time - top.requested < static_cast<double>(top.delay)) break;
        // Copied before the pop, since top refers into the heap that pop_heap reorders.
        const Ref<Object> target = top.target;
        std::pop_heap(heap.begin(), heap.end(), LaterDestroy);
        heap.pop_back();
        if (Object* object = target.Get()) Destroy(*object);
    }
}

}  // namespace eng
