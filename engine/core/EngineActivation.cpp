/*
 * Creates game objects and components and carries them through waking, enabling, disabling and
 * changes of activation in the hierarchy. New objects are registered and linked first;
 * WakeComponents then sorts a batch, calls Awake once per component and passes it to
 * EnableIfActive, which tells the observers, calls OnEnable and queues Start. The enableNotified
 * flag pairs the two directions: it is set before the enable callbacks and cleared before the
 * disable ones, so neither is repeated when a callback re-enters. Changes of active flag or parent
 * meet in UpdateActivation, which settles the flags of the whole tree before it wakes or disables
 * anything. Callbacks may destroy objects, so the walks that run them go over handles.
 */
#include <algorithm>

#include "engine/core/ComponentListChanges.h"
#include "engine/core/Debug.h"
#include "engine/core/Dispatch.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineInternals.h"
#include "engine/core/EngineObserver.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Transform.h"

namespace eng {

namespace {

// The engine's type records answer which components are behaviours: a dynamic cast, asked several
// times for every component an activation wakes, costs far more.
[[gnu::always_inline]] inline MonoBehaviour* AsMonoBehaviour(const detail::EngineAccess::Internals& in,
                                                             Component& component) {
    // The static_cast rests on the type record alone, so a component's record must name its real
    // base classes.
    return component.TypeRecord().IsSubclassOf(*in.monoBehaviourType)
               ? static_cast<MonoBehaviour*>(&component)
               : nullptr;
}

[[gnu::always_inline]] inline const Behaviour* AsBehaviour(const detail::EngineAccess::Internals& in,
                                                           const Component& component) {
    return component.TypeRecord().IsSubclassOf(*in.behaviourType) ? static_cast<const Behaviour*>(&component)
                                                                  : nullptr;
}

}  // namespace

// Creating game objects and components, waking them (Awake, OnEnable, the start queue), enabling and
// disabling them, and the activation rules of the hierarchy.

GameObject* Engine::CreateGameObject(std::string name, bool asset) {
    return CreateGameObjectImpl(std::move(name), asset, /*wake=*/true);
}

// With wake false the caller can still set flags before any message runs. An asset joins no scene
// and is not woken, whatever wake says.
GameObject* Engine::CreateGameObjectImpl(std::string name, bool asset, bool wake) {
    auto* object = static_cast<GameObject*>(Register(std::make_unique<GameObject>()));
    object->_name = std::move(name);
    object->_asset = asset;
    object->_activeInHierarchy = true;
    auto* transform = static_cast<Transform*>(Register(std::make_unique<Transform>()));
    transform->_gameObject = object;
    // The transform must take slot 0: CollectPreOrder reads it there with a plain static_cast, and
    // ReplaceTransform overwrites that slot.
    object->_components.push_back(transform);
    ++detail::g_componentListChanges;
    object->_transform = transform;
    if (!asset) {
        // While a scene is being built, new roots join it.
        int scene = _internals->buildingScene;
        // Zero stands for no scene, both here and in the active scene handle.
        if (scene == 0) {
            if (_activeScene == 0) _activeScene = CreateScene("Untitled", -1);  // every scene was unloaded
            scene = _activeScene;
        }
        object->_scene = scene;
        SceneFor(scene).roots.push_back(object);
        if (wake) {
            std::vector<Component*> batch{transform};
            WakeComponents(batch);
        }
    }
    return object;
}

Component* Engine::AddComponent(GameObject& object, const TypeInfo& type) {
    object.CheckAlive();
    if (!type.IsSubclassOf(Component::StaticType())) {
        throw ArgumentError("AddComponent: " + type.name() + " is not a component");
    }
    // The TypeInfo addresses are compared, so asking for the plain Transform, or for a second
    // specialised one, logs a warning and returns the transform already there.
    if (type.IsSubclassOf(Transform::StaticType())) {
        // A plain Transform gives way to a specialised one (a RectTransform); anything else is a duplicate.
        if (&object._transform->GetType() != &Transform::StaticType() || &type == &Transform::StaticType()) {
            Debug::LogWarning("A game object already has a Transform", object.GetInstanceID());
            return object._transform;
        }
        Transform* replacement = ReplaceTransform(object, type);
        if (!object._asset && object._activeInHierarchy) {
            std::vector<Component*> batch{replacement};
            WakeComponents(batch);
        }
        return replacement;
    }
    // The match is on the exact type: an existing subclass or base class does not count as a
    // duplicate. The caller gets the existing component back, not null.
    if (type.disallowMultiple()) {
        for (Component* existing : object._components) {
            if (&existing->GetType() == &type) {
                Debug::LogWarning(
                    "The component " + type.name() + " cannot be added more than once to " + object._name,
                    object.GetInstanceID());
                return existing;
            }
        }
    }
    // Requirements are added through the full AddComponent, so on an active scene object they have
    // had Awake and OnEnable before the component that needs them is even created. A subclass of a
    // required type satisfies it.
    for (const TypeInfo* required : type.required()) {
        bool present = false;
        for (Component* existing : object._components) {
            if (existing->GetType().IsSubclassOf(*required)) present = true;
        }
        if (!present) AddComponent(object, *required);
    }
    Component* component = AttachComponent(object, type);
    // On an inactive object or an asset the component stays unawoken; for a scene object,
    // UpdateActivation wakes it when the object becomes active.
    if (!object._asset && object._activeInHierarchy) {
        std::vector<Component*> batch{component};
        WakeComponents(batch);
    }
    return component;
}

// The type must be a Transform subclass, which AddComponent has checked. Three links have to move
// to the replacement: the parent's child list, each child's parent pointer and the object's own
// component slot and transform pointer. The parent's entry is replaced in place, so the order
// among siblings stays the same. The replacement starts unawoken and the caller decides whether to
// wake it.
Transform* Engine::ReplaceTransform(GameObject& object, const TypeInfo& type) {
    Transform* old = object._transform;
    auto* replacement = static_cast<Transform*>(CreateObject(type));
    replacement->_gameObject = &object;
    replacement->_localPosition = old->_localPosition;
    replacement->_localRotation = old->_localRotation;
    replacement->_localScale = old->_localScale;
    replacement->_parent = old->_parent;
    replacement->_children = old->_children;
    replacement->_changeCount = old->_changeCount;
    replacement->MarkChanged();
    if (Transform* parent = old->_parent)
        std::replace(parent->_children.begin(), parent->_children.end(), old, replacement);
    for (Transform* child : replacement->_children) child->_parent = replacement;
    object._components[0] = replacement;
    ++detail::g_componentListChanges;
    object._transform = replacement;
    // The old transform leaves quietly: observers hear of it, handles to it read null.
    old->_parent = nullptr;
    // The children already belong to the replacement, so the old transform's links are dropped
    // before observers run and can no longer lead into the tree.
    old->_children.clear();
    old->_state = Object::State::PendingDestroy;
    // Observers that were never told of the old transform being enabled are not told of its
    // disabling either.
    if (old->_life.enableNotified) {
        old->_life.enableNotified = false;
        for (EngineObserver* observer : detail::ObserverPass(*_internals)) {
            observer->OnComponentDisabled(*old);
        }
    }
    for (EngineObserver* observer : detail::ObserverPass(*_internals)) {
        observer->OnObjectDestroying(*old);
    }
    // This comes last because the observers above are still handed a reference to the old
    // transform.
    Unregister(*old);
    return replacement;
}

// A behaviour enters the dispatch lists on creation, not on enabling, so those lists also hold
// behaviours that are disabled or not yet awake, and whoever walks them has to filter.
Component* Engine::AttachComponent(GameObject& object, const TypeInfo& type) {
    auto* component = static_cast<Component*>(CreateObject(type));
    component->_gameObject = &object;
    object._components.push_back(component);
    ++detail::g_componentListChanges;
    if (auto* behaviour = dynamic_cast<MonoBehaviour*>(component)) {
        const std::uint64_t messages = type.messages();
        // One insertion is made per message the type overrides: a type overriding two messages
        // lands in two lists, and one overriding none lands in none. Execution order and instance
        // ID set the place within a list.
        for (int m = 0; m < static_cast<int>(Message::Count); ++m) {
            if ((messages & MessageBit(static_cast<Message>(m))) != 0) {
                _internals->dispatch[m].Insert(behaviour, type.execOrder(), behaviour->GetInstanceID());
            }
        }
    }
    return component;
}

GameObject* Engine::CreateGameObjectIn(std::string name, Transform* parent, bool activeSelf) {
    if (parent == nullptr) {
        GameObject* object = CreateGameObjectImpl(std::move(name), false, /*wake=*/false);
        object->_activeSelf = activeSelf;
        object->_activeInHierarchy = activeSelf;
        return object;
    }
    // Creating it as an asset keeps it out of the scene's roots and unwoken; the flag is then
    // corrected to the parent's, so a child of a scene object ends up as a scene object.
    GameObject* object = CreateGameObject(std::move(name), /*asset=*/true);  // in no scene yet
    GameObject& parentObject = *parent->owner();
    object->_asset = parentObject._asset;
    object->_activeSelf = activeSelf;
    // An object with its own flag on under an inactive parent starts inactive in the hierarchy:
    // true && false gives false.
    object->_activeInHierarchy = activeSelf && parentObject._activeInHierarchy;
    object->_transform->_parent = parent;
    parent->_children.push_back(object->_transform);
    return object;
}

// The trees go into a single batch so that execution order holds across them, not just within
// each. Objects inactive in the hierarchy are left out and wake when they are activated.
void Engine::WakeTrees(const std::vector<GameObject*>& roots) {
    std::vector<Component*> batch;
    for (GameObject* root : roots) {
        std::vector<GameObject*> objects;
        detail::CollectPreOrder(*root, objects);
        for (GameObject* object : objects) {
            if (!object->_activeInHierarchy || object->_asset) continue;
            for (Component* component : object->_components) batch.push_back(component);
        }
    }
    WakeComponents(batch);
}

// Calls a life-cycle message the behaviour overrides, counted as a callback on the stack.
void Engine::CallOverriddenLifecycle(MonoBehaviour& behaviour, void (MonoBehaviour::*method)()) {
    // GuardedCall rethrows errors other than script errors; the destructor lowers the depth on
    // that path too.
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(_internals->callDepth);
    detail::GuardedCall(behaviour, [&] { (behaviour.*method)(); });
}

// Reorders the batch it is given. Each component gets Awake and then OnEnable before the next one
// is touched, so a later component's Awake can run after an earlier one's OnEnable.
void Engine::WakeComponents(std::vector<Component*>& batch) {
    // A scene under construction wakes as one batch when its builder returns.
    if (_internals->buildingScene != 0) return;
    // Lower execution order first, then lower instance ID. For (order 0, ID 12), (order -5, ID 30)
    // and (order 0, ID 9) the wake order is 30, 9, 12.
    const auto before = [](const Component* a, const Component* b) {
        const int oa = a->TypeRecord().execOrder();
        const int ob = b->TypeRecord().execOrder();
        return oa != ob ? oa < ob : a->GetInstanceID() < b->GetInstanceID();
    };
    // Most batches are one object's few components: sorted in place, where a stable sort would
    // allocate a buffer.
    if (batch.size() <= 16) {
        // Larger entries shift one place right until the next one fits. Batches of zero or one
        // component skip the loop.
        for (std::size_t i = 1; i < batch.size(); ++i) {
            Component* const next = batch[i];
            std::size_t j = i;
            for (; j > 0 && before(next, batch[j - 1]); --j) batch[j] = batch[j - 1];
            batch[j] = next;
        }
    } else {
        std::stable_sort(batch.begin(), batch.end(), before);
    }
    // Handles, since a component may be destroyed by an earlier one's Awake.
    const ScratchLists<Ref<Component>>::Lease refs(_internals->scratchComponentRefs);
    refs->assign(batch.begin(), batch.end());
    for (const Ref<Component>& ref : *refs) {
        Component* component = ref.Get();
        if (component == nullptr || component->IsPendingDestroy()) continue;
        GameObject* object = component->_gameObject;
        // Checked again here because an earlier component's callback may have deactivated the
        // object since the batch was built.
        if (!object->_activeInHierarchy || object->_asset) continue;
        MonoBehaviour* behaviour = AsMonoBehaviour(*_internals, *component);
        if (!component->_life.awoken) {
            // Set before the call: if Awake switches its own object off and on again, the nested
            // wake finds the flag set and does not call Awake a second time.
            component->_life.awoken = true;
            if (behaviour != nullptr) CallLifecycle(*behaviour, Message::Awake, &MonoBehaviour::Awake);
        }
        // The handle is read first, since after Awake the raw pointer may lead to a destroyed
        // component.
        if (ref.Get() == nullptr || component->IsPendingDestroy()) continue;
        EnableIfActive(*component);
    }
}

// A component that is not a behaviour has no switch and counts as enabled.
bool Engine::IsEnabledFlag(const Component& component) const {
    const Behaviour* behaviour = AsBehaviour(*_internals, component);
    return behaviour == nullptr || behaviour->_enabled;
}

// Does nothing unless the component is awake, on an active scene object and not yet reported
// enabled, so callers need not test these themselves.
void Engine::EnableIfActive(Component& component) {
    GameObject* object = component._gameObject;
    if (component._life.enableNotified || !object->_activeInHierarchy || object->_asset ||
        !component._life.awoken) {
        return;
    }
    const Behaviour* asBehaviour = AsBehaviour(*_internals, component);
    // A behaviour switched off has had its Awake by now, but gets OnEnable and a place in the
    // start queue only once it is switched on.
    if (asBehaviour != nullptr && !asBehaviour->_enabled) return;
    // Set before any callback, so that one which disables the component again makes
    // DisableIfNotified send the matching OnDisable.
    component._life.enableNotified = true;
    for (EngineObserver* observer : detail::ObserverPass(*_internals)) {
        observer->OnComponentEnabled(component);
    }
    MonoBehaviour* behaviour = AsMonoBehaviour(*_internals, component);
    if (behaviour == nullptr) return;
    CallLifecycle(*behaviour, Message::OnEnable, &MonoBehaviour::OnEnable);
    QueueStart(*behaviour);
}

void Engine::EnqueueStart(MonoBehaviour& behaviour) {
    behaviour._life.queuedForStart = true;
    // From the fixed steps on, a new component starts in the next frame.
    const bool late =
        _phase != Phase::None && static_cast<int>(_phase) >= static_cast<int>(Phase::FixedSteps);
    // In frame 10, a behaviour enabled during Input (2) is due in frame 10, and one enabled during
    // Update (5) in frame 11. Between frames the phase is None, whose value 13 would pass the
    // comparison, hence the separate test for it.
    behaviour._life.startFrame = late ? _frameCount + 1 : _frameCount;
    _internals->startQueue.push_back(&behaviour);
}

void Engine::DisableIfNotified(Component& component) {
    if (!component._life.enableNotified) return;
    // Cleared first, so an OnDisable that disables the component or deactivates its object again
    // does not receive a second call.
    component._life.enableNotified = false;
    MonoBehaviour* behaviour = AsMonoBehaviour(*_internals, component);
    if (behaviour != nullptr) CallLifecycle(*behaviour, Message::OnDisable, &MonoBehaviour::OnDisable);
    // The mirror of enabling: there the observers hear before OnEnable, here after OnDisable, so
    // the behaviour's own callbacks fall between the two notices.
    for (EngineObserver* observer : detail::ObserverPass(*_internals)) {
        observer->OnComponentDisabled(component);
    }
}

void Engine::SetEnabled(Component& component, bool value) {
    auto* behaviour = dynamic_cast<Behaviour*>(&component);
    if (behaviour == nullptr || behaviour->_enabled == value) return;
    behaviour->_enabled = value;
    // On an inactive object just the flag changes, and the next activation acts on it.
    if (value) {
        EnableIfActive(component);
    } else {
        DisableIfNotified(component);
    }
}

// Recomputes activeInHierarchy below (and including) an object whose own flag or parent changed.
void Engine::UpdateActivation(GameObject& object) {
    Transform* parent = object._transform->_parent;
    // Asset trees keep the flags too (for queries), but never receive messages.
    const bool parentActive = parent == nullptr || parent->owner()->_activeInHierarchy;
    const bool nowActive = parentActive && object._activeSelf;

    const ScratchLists<GameObject*>::Lease objects(_internals->scratchObjects);
    detail::CollectPreOrder(object, *objects);
    const ScratchLists<GameObject*>::Lease changedLease(_internals->scratchObjects);
    std::vector<GameObject*>& changed = *changedLease;
    // Flags first, so callbacks see the new state of the whole tree.
    for (GameObject* o : *objects) {
        Transform* p = o->_transform->_parent;
        // Pre-order puts a parent ahead of its children, so its flag is already the new one when a
        // child reads it. Switching off a root turns off a child whose own flag is on, while a
        // child that was already off does not enter the changed list.
        const bool active = o == &object ? nowActive : (p->owner()->_activeInHierarchy && o->_activeSelf);
        if (active != o->_activeInHierarchy) {
            o->_activeInHierarchy = active;
            changed.push_back(o);
        }
    }
    if (changed.empty() || object._asset) return;
    if (nowActive) {
        // Observers hear of the activated objects, the whole changed set, before the first
        // component wakes.
        for (GameObject* o : changed) {
            for (EngineObserver* observer : detail::ObserverPass(*_internals)) {
                observer->OnGameObjectActivated(*o);
            }
        }
        std::size_t count = 0;
        for (const GameObject* o : changed) count += o->_components.size();
        const ScratchLists<Component*>::Lease batch(_internals->scratchComponents);
        batch->reserve(count);
        for (GameObject* o : changed) {
            for (Component* component : o->_components) {
                // An awoken behaviour that is switched off gets nothing from waking: it stays out of
                // the sort and the walk. Enabled later, it is enabled by that call.
                if (component->_life.awoken) {
                    // A behaviour not yet awake goes into the batch even when switched off, since
                    // Awake does not depend on the enabled flag.
                    const Behaviour* behaviour = AsBehaviour(*_internals, *component);
                    if (behaviour != nullptr && !behaviour->_enabled) continue;
                }
                batch->push_back(component);
            }
        }
        WakeComponents(*batch);
    } else {
        const ScratchLists<Ref<GameObject>>::Lease refs(_internals->scratchObjectRefs);
        // OnDisable may destroy objects further down the list, so handles are walked and those
        // that read null are skipped.
        refs->assign(changed.begin(), changed.end());
        for (const Ref<GameObject>& ref : *refs) {
            GameObject* o = ref.Get();
            if (o == nullptr) continue;
            // Only components told they are enabled are owed a disable; no callback of an inactive
            // object can enable one.
            const ScratchLists<Ref<Component>>::Lease components(_internals->scratchComponentRefs);
            // Collected before any callback, because OnDisable may add or remove components and
            // upset a walk over the object's own list.
            for (Component* component : o->_components) {
                if (component->_life.enableNotified) components->emplace_back(component);
            }
            for (const Ref<Component>& c : *components) {
                if (Component* component = c.Get()) DisableIfNotified(*component);
            }
            // The reverse of activation: the components are disabled first, then the object is
            // reported inactive.
            for (EngineObserver* observer : detail::ObserverPass(*_internals)) {
                observer->OnGameObjectDeactivated(*o);
            }
        }
    }
}

// The disables run for the whole tree before the first asset flag is set, so the callbacks still
// meet it as a scene tree. Once flagged, EnableIfActive and WakeComponents pass its components
// over.
void Engine::MakeAssetTree(GameObject& root) {
    std::vector<GameObject*> objects;
    detail::CollectPreOrder(root, objects);
    std::vector<Ref<Component>> components;
    for (GameObject* o : objects)
        components.insert(components.end(), o->_components.begin(), o->_components.end());
    for (const Ref<Component>& c : components) {
        if (Component* component = c.Get()) DisableIfNotified(*component);
    }
    for (GameObject* o : objects) {
        if (Object* alive = Ref<GameObject>(o).Get()) static_cast<GameObject*>(alive)->_asset = true;
    }
}

void Engine::SetActive(GameObject& object, bool value) {
    // Only the object's own flag is compared. Switching on a child of an inactive parent stores
    // the flag, but UpdateActivation finds nothing changed in the hierarchy and sends no message.
    if (object._activeSelf == value) return;
    object._activeSelf = value;
    UpdateActivation(object);
}

// Expects the transform to carry its new parent already, with the old one passed in. The scene
// handle is kept on roots and is zero on an object placed under a parent.
void Engine::OnParentChanged(Transform& transform, Transform* oldParent) {
    GameObject& object = *transform.owner();
    Transform* parent = transform._parent;
    if (oldParent == nullptr && object._scene != 0) std::erase(SceneFor(object._scene).roots, &object);
    if (parent == nullptr) {
        // An object that becomes a root joins the scene of the parent it left. If it had no parent
        // before either, it keeps its scene and moves to the end of the root list, having been
        // erased just above.
        const int scene = oldParent != nullptr ? oldParent->owner()->scene().handle() : object._scene;
        object._scene = scene;
        if (scene != 0 && !object._asset) SceneFor(scene).roots.push_back(&object);
    } else {
        object._scene = 0;
    }
    for (EngineObserver* observer : detail::ObserverPass(*_internals)) {
        observer->OnParentChanged(transform);
    }
    // Runs after the observers have heard of the move; an active object put under an inactive
    // parent gets its disables here.
    UpdateActivation(object);
}

}  // namespace eng
