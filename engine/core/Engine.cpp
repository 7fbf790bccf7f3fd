#include "engine/core/Engine.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <unordered_set>

#include "engine/core/Debug.h"
#include "engine/core/DebugDraw.h"
#include "engine/core/Dispatch.h"
#include "engine/core/EngineInternals.h"
#include "engine/core/EngineObserver.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Screen.h"
#include "engine/core/ScriptableObject.h"
#include "engine/core/Transform.h"

namespace eng {

namespace {

Engine* g_current = nullptr;
int g_nextInstanceId = 1;  // process-wide, so a handle from an earlier engine never matches

void CollectPreOrder(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    Transform* transform =
        root.components().empty() ? nullptr : static_cast<Transform*>(root.components()[0]);
    if (transform == nullptr) return;
    for (Transform* child : transform->children()) CollectPreOrder(*child->owner(), out);
}

}  // namespace

namespace detail {

void LogFatal(const std::exception* error, int context) {
    Debug::Write(LogType::Exception,
                 std::string("fatal: ") + (error != nullptr ? error->what() : "unknown exception"), context);
}

}  // namespace detail

// ---- dispatch lists ----

void DispatchList::Insert(Component* component, int order, int id) {
    const auto at =
        std::upper_bound(entries.begin(), entries.end(), std::pair{order, id},
                         [](const std::pair<int, int>& key, const Entry& e) {
                             return key.first < e.order || (key.first == e.order && key.second < e.id);
                         });
    entries.insert(at, Entry{order, id, component});
}

void DispatchList::Remove(Component* component, int order, int id) {
    const auto at =
        std::lower_bound(entries.begin(), entries.end(), std::pair{order, id},
                         [](const Entry& e, const std::pair<int, int>& key) {
                             return e.order < key.first || (e.order == key.first && e.id < key.second);
                         });
    if (at != entries.end() && at->component == component) {
        at->component = nullptr;
        if (++dead > 32 && dead * 2 > static_cast<int>(entries.size())) Compact();
    }
}

void DispatchList::Compact() {
    std::erase_if(entries, [](const Entry& e) { return e.component == nullptr; });
    dead = 0;
}

// ---- engine ----

Engine::Engine() : _internals(std::make_unique<Internals>()) {
    if (g_current != nullptr) throw InvalidOperationError("Another engine is current");
    g_current = this;
    detail::g_table = {};
    _activeScene = CreateScene("Main", -1);
    _internals->routines = std::make_unique<RoutineScheduler>(*this);
}

Engine::~Engine() {
    Internals& in = *_internals;
    // Routine frames go first, while the engine still stands: they may hold pins and handles.
    in.routines->Shutdown();
    in.routines.reset();
    // Handles read null and pins let go before any destructor runs.
    detail::g_table = {};
    std::vector<Object*> all;
    for (const auto& entry : in.table) {
        if (entry.object != nullptr) all.push_back(entry.object);
    }
    all.insert(all.end(), in.graveyard.begin(), in.graveyard.end());
    all.insert(all.end(), in.pinnedDead.begin(), in.pinnedDead.end());
    for (Object* object : all) {
        if (object->_anchor != nullptr) object->_anchor->object = nullptr;
    }
    if (g_current == this) g_current = nullptr;
    for (Object* object : all) delete object;
}

Engine& Engine::current() {
    if (g_current == nullptr) throw InvalidOperationError("No engine is running");
    return *g_current;
}

Engine* Engine::currentOrNull() { return g_current; }

void Engine::AddObserver(EngineObserver* observer) { _internals->observers.push_back(observer); }

void Engine::RemoveObserver(EngineObserver* observer) {
    Internals& in = *_internals;
    if (in.observerPasses == 0) {
        std::erase(in.observers, observer);
        return;
    }
    std::replace(in.observers.begin(), in.observers.end(), observer, static_cast<EngineObserver*>(nullptr));
    in.observersRemoved = true;
}

namespace {

// The observers to notify, walked in place instead of over a copy, so enabling and disabling a
// component allocates nothing. One removed during the walk is skipped; one added joins it.
class ObserverPass {
public:
    explicit ObserverPass(Engine::Internals& in) : _in(in) { ++_in.observerPasses; }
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
    Engine::Internals& _in;
};

}  // namespace

// ---- object table ----

Object* Engine::Register(std::unique_ptr<Object> owned) {
    Internals& in = *_internals;
    Object* object = owned.release();
    std::uint32_t slot;
    if (!in.freeSlots.empty()) {
        slot = in.freeSlots.back();
        in.freeSlots.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(in.table.size());
        in.table.push_back({});
    }
    object->_id = g_nextInstanceId++;
    object->_slot = slot;
    in.table[slot] = {object->_id, object};
    detail::g_table = {in.table.data(), static_cast<std::uint32_t>(in.table.size())};
    in.creationOrder.push_back(object);
    const TypeInfo& type = object->GetType();
    if (type.IsSubclassOf(Component::StaticType())) {
        in.componentOrder.push_back({object->_id, &type, static_cast<Component*>(object)});
    }
    return object;
}

Object* Engine::CreateObject(const TypeInfo& type) {
    if (type.factory() == nullptr) {
        throw ArgumentError("The type " + type.name() + " cannot be created");
    }
    return Register(std::unique_ptr<Object>(type.factory()()));
}

int Engine::liveObjectCount() const {
    return static_cast<int>(_internals->creationOrder.size()) - _internals->deadInCreationOrder;
}

void Engine::ForEachObject(const std::function<void(Object&)>& visit) const {
    // Objects created during the walk are not visited.
    const std::size_t count = _internals->creationOrder.size();
    for (std::size_t i = 0; i < count; ++i) {
        Object* object = _internals->creationOrder[i];
        if (object != nullptr && !object->IsDestroyed()) visit(*object);
    }
}

const std::vector<Object*>& Engine::creationOrder() const { return _internals->creationOrder; }

void Engine::FindComponents(const TypeInfo& type, std::vector<Component*>& found, bool firstOnly) const {
    // A long list of few distinct types: remember the answer for the last ones seen.
    struct Known {
        const TypeInfo* type = nullptr;
        bool match = false;
    };
    std::array<Known, 8> known{};
    std::size_t next = 0;
    for (const ComponentEntry& entry : _internals->componentOrder) {
        if (entry.component == nullptr) continue;
        const Known* hit = nullptr;
        for (const Known& k : known) {
            if (k.type == entry.type) {
                hit = &k;
                break;
            }
        }
        if (hit == nullptr) {
            known[next] = {entry.type, entry.type->IsSubclassOf(type)};
            hit = &known[next];
            next = (next + 1) % known.size();
        }
        if (!hit->match) continue;
        const GameObject& owner = *entry.component->_gameObject;
        if (owner._asset || !owner._activeInHierarchy) continue;
        found.push_back(entry.component);
        if (firstOnly) return;
    }
}

// Takes a destroyed object out of the table and the lists; its memory goes to the graveyard.
void Engine::Unregister(Object& object) {
    Internals& in = *_internals;
    in.table[object._slot] = {};
    in.freeSlots.push_back(object._slot);
    object._state = Object::State::Destroyed;
    const auto at = std::lower_bound(in.creationOrder.begin(), in.creationOrder.end(), object._id,
                                     [](const Object* o, int id) { return o == nullptr || o->_id < id; });
    // Null entries break the ordering for lower_bound; fall back to a scan when needed.
    auto found = (at != in.creationOrder.end() && *at == &object)
                     ? at
                     : std::find(in.creationOrder.begin(), in.creationOrder.end(), &object);
    if (found != in.creationOrder.end()) {
        *found = nullptr;
        if (++in.deadInCreationOrder > 64 &&
            in.deadInCreationOrder * 2 > static_cast<int>(in.creationOrder.size()) && in.callDepth == 0) {
            std::erase(in.creationOrder, nullptr);
            in.deadInCreationOrder = 0;
        }
    }
    if (auto* component = dynamic_cast<Component*>(&object)) {
        const auto entry = std::lower_bound(in.componentOrder.begin(), in.componentOrder.end(), object._id,
                                            [](const ComponentEntry& e, int id) { return e.id < id; });
        if (entry != in.componentOrder.end() && entry->component == component) {
            entry->component = nullptr;
            if (++in.deadInComponentOrder > 64 &&
                in.deadInComponentOrder * 2 > static_cast<int>(in.componentOrder.size())) {
                std::erase_if(in.componentOrder,
                              [](const ComponentEntry& e) { return e.component == nullptr; });
                in.deadInComponentOrder = 0;
            }
        }
    }
    in.graveyard.push_back(&object);
}

void Engine::ReleaseDestroyed(Object& object) {
    Internals& in = *_internals;
    // Still in the graveyard: emptying it frees the object, now that no pin holds it.
    if (std::erase(in.pinnedDead, &object) == 0) return;
    if (_phase == Phase::None && in.callDepth == 0) {
        delete &object;
    } else {
        in.graveyard.push_back(&object);
    }
}

void Engine::EmptyGraveyard() {
    Internals& in = *_internals;
    std::vector<Object*> dead;
    dead.swap(in.graveyard);
    for (Object* object : dead) {
        if (object->_pins > 0) {
            in.pinnedDead.push_back(object);
        } else {
            delete object;
        }
    }
    if (in.deadInCreationOrder > 0) {
        std::erase(in.creationOrder, nullptr);
        in.deadInCreationOrder = 0;
    }
    if (in.deadInComponentOrder > 0) {
        std::erase_if(in.componentOrder, [](const ComponentEntry& e) { return e.component == nullptr; });
        in.deadInComponentOrder = 0;
    }
    for (auto& list : in.dispatch) {
        if (list.dead > 0) list.Compact();
    }
}

// ---- game objects and components ----

GameObject* Engine::CreateGameObject(std::string name, bool asset) {
    return CreateGameObjectImpl(std::move(name), asset, /*wake=*/true);
}

GameObject* Engine::CreateGameObjectImpl(std::string name, bool asset, bool wake) {
    auto* object = static_cast<GameObject*>(Register(std::make_unique<GameObject>()));
    object->_name = std::move(name);
    object->_asset = asset;
    object->_activeInHierarchy = true;
    auto* transform = static_cast<Transform*>(Register(std::make_unique<Transform>()));
    transform->_gameObject = object;
    object->_components.push_back(transform);
    object->_transform = transform;
    if (!asset) {
        // While a scene is being built, new roots join it.
        int scene = _internals->buildingScene;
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
    for (const TypeInfo* required : type.required()) {
        bool present = false;
        for (Component* existing : object._components) {
            if (existing->GetType().IsSubclassOf(*required)) present = true;
        }
        if (!present) AddComponent(object, *required);
    }
    Component* component = AttachComponent(object, type);
    if (!object._asset && object._activeInHierarchy) {
        std::vector<Component*> batch{component};
        WakeComponents(batch);
    }
    return component;
}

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
    object._transform = replacement;
    // The old transform leaves quietly: observers hear of it, handles to it read null.
    old->_parent = nullptr;
    old->_children.clear();
    old->_state = Object::State::PendingDestroy;
    if (old->_life.enableNotified) {
        old->_life.enableNotified = false;
        for (EngineObserver* observer : ObserverPass(*_internals)) {
            observer->OnComponentDisabled(*old);
        }
    }
    for (EngineObserver* observer : ObserverPass(*_internals)) {
        observer->OnObjectDestroying(*old);
    }
    Unregister(*old);
    return replacement;
}

Component* Engine::AttachComponent(GameObject& object, const TypeInfo& type) {
    auto* component = static_cast<Component*>(CreateObject(type));
    component->_gameObject = &object;
    object._components.push_back(component);
    if (auto* behaviour = dynamic_cast<MonoBehaviour*>(component)) {
        const std::uint64_t messages = type.messages();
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
    GameObject* object = CreateGameObject(std::move(name), /*asset=*/true);  // in no scene yet
    GameObject& parentObject = *parent->owner();
    object->_asset = parentObject._asset;
    object->_activeSelf = activeSelf;
    object->_activeInHierarchy = activeSelf && parentObject._activeInHierarchy;
    object->_transform->_parent = parent;
    parent->_children.push_back(object->_transform);
    return object;
}

void Engine::WakeTrees(const std::vector<GameObject*>& roots) {
    std::vector<Component*> batch;
    for (GameObject* root : roots) {
        std::vector<GameObject*> objects;
        CollectPreOrder(*root, objects);
        for (GameObject* object : objects) {
            if (!object->_activeInHierarchy || object->_asset) continue;
            for (Component* component : object->_components) batch.push_back(component);
        }
    }
    WakeComponents(batch);
}

// Calls one life-cycle message of a behaviour that overrides it, counted as a callback on the stack.
void Engine::CallLifecycle(MonoBehaviour& behaviour, Message message, void (MonoBehaviour::*method)()) {
    if (!behaviour.GetType().Overrides(message)) return;
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(_internals->callDepth);
    detail::GuardedCall(behaviour, [&] { (behaviour.*method)(); });
}

void Engine::WakeComponents(std::vector<Component*>& batch) {
    // A scene under construction wakes as one batch when its builder returns.
    if (_internals->buildingScene != 0) return;
    std::stable_sort(batch.begin(), batch.end(), [](const Component* a, const Component* b) {
        const int oa = a->GetType().execOrder();
        const int ob = b->GetType().execOrder();
        return oa != ob ? oa < ob : a->GetInstanceID() < b->GetInstanceID();
    });
    // Handles, since a component may be destroyed by an earlier one's Awake.
    std::vector<Ref<Component>> refs(batch.begin(), batch.end());
    for (const Ref<Component>& ref : refs) {
        Component* component = ref.Get();
        if (component == nullptr || component->IsPendingDestroy()) continue;
        GameObject* object = component->_gameObject;
        if (!object->_activeInHierarchy || object->_asset) continue;
        auto* behaviour = dynamic_cast<MonoBehaviour*>(component);
        if (!component->_life.awoken) {
            component->_life.awoken = true;
            if (behaviour != nullptr) CallLifecycle(*behaviour, Message::Awake, &MonoBehaviour::Awake);
        }
        if (ref.Get() == nullptr || component->IsPendingDestroy()) continue;
        EnableIfActive(*component);
    }
}

bool Engine::IsEnabledFlag(const Component& component) const {
    const auto* behaviour = dynamic_cast<const Behaviour*>(&component);
    return behaviour == nullptr || behaviour->_enabled;
}

void Engine::EnableIfActive(Component& component) {
    GameObject* object = component._gameObject;
    if (component._life.enableNotified || !IsEnabledFlag(component) || !object->_activeInHierarchy ||
        object->_asset || !component._life.awoken) {
        return;
    }
    component._life.enableNotified = true;
    for (EngineObserver* observer : ObserverPass(*_internals)) {
        observer->OnComponentEnabled(component);
    }
    auto* behaviour = dynamic_cast<MonoBehaviour*>(&component);
    if (behaviour == nullptr) return;
    CallLifecycle(*behaviour, Message::OnEnable, &MonoBehaviour::OnEnable);
    QueueStart(*behaviour);
}

void Engine::QueueStart(MonoBehaviour& behaviour) {
    if (behaviour._life.started || behaviour._life.queuedForStart) return;
    behaviour._life.queuedForStart = true;
    // From the fixed steps on, a new component starts in the next frame.
    const bool late =
        _phase != Phase::None && static_cast<int>(_phase) >= static_cast<int>(Phase::FixedSteps);
    behaviour._life.startFrame = late ? _frameCount + 1 : _frameCount;
    _internals->startQueue.push_back(&behaviour);
}

void Engine::DisableIfNotified(Component& component) {
    if (!component._life.enableNotified) return;
    component._life.enableNotified = false;
    auto* behaviour = dynamic_cast<MonoBehaviour*>(&component);
    if (behaviour != nullptr) CallLifecycle(*behaviour, Message::OnDisable, &MonoBehaviour::OnDisable);
    for (EngineObserver* observer : ObserverPass(*_internals)) {
        observer->OnComponentDisabled(component);
    }
}

void Engine::SetEnabled(Component& component, bool value) {
    auto* behaviour = dynamic_cast<Behaviour*>(&component);
    if (behaviour == nullptr || behaviour->_enabled == value) return;
    behaviour->_enabled = value;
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

    std::vector<GameObject*> objects;
    CollectPreOrder(object, objects);
    std::vector<GameObject*> changed;
    // Flags first, so callbacks see the new state of the whole tree.
    for (GameObject* o : objects) {
        Transform* p = o->_transform->_parent;
        const bool active = o == &object ? nowActive : (p->owner()->_activeInHierarchy && o->_activeSelf);
        if (active != o->_activeInHierarchy) {
            o->_activeInHierarchy = active;
            changed.push_back(o);
        }
    }
    if (changed.empty() || object._asset) return;
    if (nowActive) {
        for (GameObject* o : changed) {
            for (EngineObserver* observer : ObserverPass(*_internals)) {
                observer->OnGameObjectActivated(*o);
            }
        }
        std::vector<Component*> batch;
        for (GameObject* o : changed) {
            for (Component* component : o->_components) batch.push_back(component);
        }
        WakeComponents(batch);
    } else {
        std::vector<Ref<GameObject>> refs(changed.begin(), changed.end());
        for (const Ref<GameObject>& ref : refs) {
            GameObject* o = ref.Get();
            if (o == nullptr) continue;
            std::vector<Ref<Component>> components(o->_components.begin(), o->_components.end());
            for (const Ref<Component>& c : components) {
                if (Component* component = c.Get()) DisableIfNotified(*component);
            }
            for (EngineObserver* observer : ObserverPass(*_internals)) {
                observer->OnGameObjectDeactivated(*o);
            }
        }
    }
}

void Engine::MakeAssetTree(GameObject& root) {
    std::vector<GameObject*> objects;
    CollectPreOrder(root, objects);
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
    if (object._activeSelf == value) return;
    object._activeSelf = value;
    UpdateActivation(object);
}

void Engine::OnParentChanged(Transform& transform, Transform* oldParent) {
    GameObject& object = *transform.owner();
    Transform* parent = transform._parent;
    if (oldParent == nullptr && object._scene != 0) std::erase(SceneFor(object._scene).roots, &object);
    if (parent == nullptr) {
        const int scene = oldParent != nullptr ? oldParent->owner()->scene().handle() : object._scene;
        object._scene = scene;
        if (scene != 0 && !object._asset) SceneFor(scene).roots.push_back(&object);
    } else {
        object._scene = 0;
    }
    for (EngineObserver* observer : ObserverPass(*_internals)) {
        observer->OnParentChanged(transform);
    }
    UpdateActivation(object);
}

// ---- destruction ----

void Engine::Destroy(Object& object) {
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
        CollectPreOrder(*root, objects);
        for (GameObject* o : objects) {
            o->_state = Object::State::PendingDestroy;
            for (Component* component : o->_components) component->_state = Object::State::PendingDestroy;
        }
    }
    _internals->pendingDestroy.push_back(&object);
}

void Engine::DestroyImmediate(Object& object) {
    if (object._state == Object::State::Destroyed) return;
    if (dynamic_cast<Transform*>(&object) != nullptr) {
        Debug::LogError("Destroying the Transform of a game object is not allowed; destroy the game object",
                        object.GetInstanceID());
        return;
    }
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
        for (EngineObserver* observer : ObserverPass(*_internals)) {
            observer->OnObjectDestroying(object);
        }
        if (auto* asset = dynamic_cast<ScriptableObject*>(&object)) {
            ++_internals->callDepth;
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
    DisableIfNotified(component);
    for (EngineObserver* observer : ObserverPass(*_internals)) {
        observer->OnObjectDestroying(component);
    }
    SendOnDestroy(component);
    std::erase(component._gameObject->_components, &component);
    Forget(component);
    Unregister(component);
    std::erase(_internals->destroying, &component);
}

void Engine::DestroyGameObject(GameObject& root) {
    std::vector<GameObject*> objects;
    CollectPreOrder(root, objects);
    for (GameObject* object : objects) object->_state = Object::State::PendingDestroy;
    std::vector<Component*> components;
    for (GameObject* object : objects) {
        for (Component* component : object->_components) {
            component->_state = Object::State::PendingDestroy;
            components.push_back(component);
        }
    }
    auto& destroying = _internals->destroying;
    const std::size_t mark = destroying.size();
    destroying.insert(destroying.end(), objects.begin(), objects.end());
    destroying.insert(destroying.end(), components.begin(), components.end());
    for (Component* component : components) {
        if (!component->IsDestroyed()) DisableIfNotified(*component);
    }
    for (EngineObserver* observer : ObserverPass(*_internals)) {
        for (Component* component : components) observer->OnObjectDestroying(*component);
        for (GameObject* object : objects) observer->OnObjectDestroying(*object);
    }
    for (Component* component : components) {
        SendOnDestroy(*component);
    }
    // Detach the root from its parent or its scene.
    Transform* transform = root._transform;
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
    if (component._life.queuedForStart) {
        std::erase(_internals->startQueue, static_cast<MonoBehaviour*>(&component));
        component._life.queuedForStart = false;
    }
}

void Engine::RunPendingDestructions() {
    Internals& in = *_internals;
    while (!in.pendingDestroy.empty()) {
        std::vector<Object*> batch;
        batch.swap(in.pendingDestroy);
        std::sort(batch.begin(), batch.end(),
                  [](const Object* a, const Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
        for (Object* object : batch) {
            // Part of a tree already destroyed in this batch.
            if (object->_state != Object::State::Destroyed) RunDestruction(*object);
        }
    }
}

// ---- phases ----

void Engine::AddSystem(Phase phase, std::string name, std::function<void()> fn, SystemOrder order) {
    const int index = static_cast<int>(phase);
    if (index < 0 || index > static_cast<int>(Phase::EndOfFrame))
        throw ArgumentError("AddSystem: no such phase");
    _internals->systems[static_cast<std::size_t>(index)][order == SystemOrder::Before ? 0 : 1].push_back(
        {std::move(name), std::move(fn)});
}

void Engine::RunSystems(Phase phase, SystemOrder order) {
    auto& systems =
        _internals->systems[static_cast<std::size_t>(phase)][order == SystemOrder::Before ? 0 : 1];
    // By index: a system may add another, which then runs from the next frame.
    const std::size_t count = systems.size();
    for (std::size_t i = 0; i < count; ++i) systems[i].fn();
}

RoutineScheduler& Engine::routines() { return *_internals->routines; }

void Engine::RestartLevelClock() { _clocks.levelLoadTime = _clocks.time; }

void Engine::ReportPause(bool paused) { _internals->pendingPause.push_back(paused); }

void Engine::ReportFocus(bool focused) { _internals->pendingFocus.push_back(focused); }

void Engine::Step() { Step(1.0 / 64.0); }

void Engine::Step(double dt) {
    if (_hasQuit) return;
    struct PhaseReset {
        Engine& engine;
        ~PhaseReset() {
            engine._phase = Phase::None;
            engine._clocks.inFixedStep = false;
        }
    } reset{*this};
    Clocks& c = _clocks;

    _phase = Phase::Clocks;
    ++_frameCount;
    c.frameCount = _frameCount;
    if (!(dt >= 0.0)) dt = 0.0;  // a negative or NaN step would run the clocks backwards
    c.unscaledDeltaTime = dt;
    c.unscaledTime += dt;
    c.deltaTime = std::min(dt, static_cast<double>(c.maximumDeltaTime)) * c.timeScale;
    c.time += c.deltaTime;
    Screen::ApplyPending();  // a size set between frames is seen from now on
    RunSystems(Phase::Clocks, SystemOrder::Before);
    RunSystems(Phase::Clocks, SystemOrder::After);

    _phase = Phase::Scenes;
    RunSystems(Phase::Scenes, SystemOrder::Before);
    RunSystems(Phase::Scenes, SystemOrder::After);

    _phase = Phase::Input;
    RunSystems(Phase::Input, SystemOrder::Before);
    DeliverPauseAndFocus();
    RunSystems(Phase::Input, SystemOrder::After);

    _phase = Phase::FixedSteps;
    RunFixedSteps();

    RunStartPhase();
    RunSystems(Phase::Start, SystemOrder::After);

    _phase = Phase::Update;
    RunSystems(Phase::Update, SystemOrder::Before);
    Dispatch(Message::Update, [](MonoBehaviour& b) { b.Update(); });
    RunSystems(Phase::Update, SystemOrder::After);

    _phase = Phase::Routines;
    RunSystems(Phase::Routines, SystemOrder::Before);
    _internals->routines->ResumeFrame();
    _internals->routines->RunDueInvokes();
    RunSystems(Phase::Routines, SystemOrder::After);

    for (Phase phase : {Phase::Animation}) {
        _phase = phase;
        RunSystems(phase, SystemOrder::Before);
        RunSystems(phase, SystemOrder::After);
    }

    _phase = Phase::Late;
    RunSystems(Phase::Late, SystemOrder::Before);
    Dispatch(Message::LateUpdate, [](MonoBehaviour& b) { b.LateUpdate(); });
    RunSystems(Phase::Late, SystemOrder::After);

    for (Phase phase : {Phase::Audio, Phase::Render, Phase::Gui}) {
        _phase = phase;
        RunSystems(phase, SystemOrder::Before);
        RunSystems(phase, SystemOrder::After);
    }

    _phase = Phase::EndOfFrame;
    RunSystems(Phase::EndOfFrame, SystemOrder::Before);
    _internals->routines->ResumeEndOfFrame();
    RunTimedDestroys();
    RunPendingDestructions();
    if (_quitRequested && !_quitting) RunQuitSequence();
    EmptyGraveyard();
    DebugDraw::EndFrame();
    RunSystems(Phase::EndOfFrame, SystemOrder::After);
}

void Engine::RunFixedSteps() {
    Clocks& c = _clocks;
    if (c.lockPhysicsToFrames) {
        if (c.deltaTime > 0.0) RunFixedStep(static_cast<float>(c.deltaTime), true);
        return;
    }
    if (c.timeScale <= 0.0f) return;
    const double step = c.fixedDeltaTime;
    const int maxSteps = static_cast<int>(std::ceil(static_cast<double>(c.maximumDeltaTime) / step));
    c.fixedAccumulator += c.deltaTime;
    int steps = 0;
    while (c.fixedAccumulator >= step && steps < maxSteps) {
        c.fixedAccumulator -= step;
        RunFixedStep(c.fixedDeltaTime, steps == 0);
        ++steps;
    }
    // What one frame cannot catch up is dropped.
    if (c.fixedAccumulator >= step) c.fixedAccumulator = std::fmod(c.fixedAccumulator, step);
}

void Engine::RunFixedStep(float length, bool first) {
    Clocks& c = _clocks;
    // Starts come before the first step, on the frame's clock.
    if (first) RunPendingStarts();
    c.fixedStepLength = length;
    c.fixedTime += length;
    c.inFixedStep = true;
    RunSystems(Phase::FixedSteps, SystemOrder::Before);
    Dispatch(Message::FixedUpdate, [](MonoBehaviour& b) { b.FixedUpdate(); });
    RunSystems(Phase::FixedSteps, SystemOrder::After);
    _internals->routines->ResumeFixedUpdate();
    c.inFixedStep = false;
}

void Engine::DeliverPauseAndFocus() {
    Internals& in = *_internals;
    if (in.pendingPause.empty() && in.pendingFocus.empty()) return;
    std::vector<bool> pauses;
    std::vector<bool> focuses;
    pauses.swap(in.pendingPause);
    focuses.swap(in.pendingFocus);
    // Creation order over the components of active objects.
    std::vector<Ref<MonoBehaviour>> receivers;
    ForEachObject([&](Object& object) {
        auto* behaviour = dynamic_cast<MonoBehaviour*>(&object);
        if (behaviour == nullptr || !behaviour->_life.awoken) return;
        const std::uint64_t mask = behaviour->GetType().messages();
        if ((mask & (MessageBit(Message::OnApplicationPause) | MessageBit(Message::OnApplicationFocus))) == 0)
            return;
        receivers.emplace_back(behaviour);
    });
    auto send = [&](Message message, bool value) {
        for (const Ref<MonoBehaviour>& ref : receivers) {
            MonoBehaviour* b = ref.Get();
            if (b == nullptr || b->IsPendingDestroy() || !b->owner()->activeInHierarchy() ||
                !b->GetType().Overrides(message)) {
                continue;
            }
            detail::GuardedCall(*b, [&] {
                if (message == Message::OnApplicationPause) {
                    b->OnApplicationPause(value);
                } else {
                    b->OnApplicationFocus(value);
                }
            });
        }
    };
    for (bool focused : focuses) send(Message::OnApplicationFocus, focused);
    for (bool paused : pauses) send(Message::OnApplicationPause, paused);
}

namespace {

bool LaterDestroy(const Engine::Internals::TimedDestroy& a, const Engine::Internals::TimedDestroy& b) {
    return a.due != b.due ? a.due > b.due : a.sequence > b.sequence;
}

}  // namespace

void Engine::DestroyAfter(Object& object, float delay) {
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
        if (_clocks.time - top.requested < static_cast<double>(top.delay)) break;
        const Ref<Object> target = top.target;
        std::pop_heap(heap.begin(), heap.end(), LaterDestroy);
        heap.pop_back();
        if (Object* object = target.Get()) Destroy(*object);
    }
}

void Engine::RunQuitSequence() {
    _quitting = true;
    std::vector<Ref<MonoBehaviour>> receivers;
    ForEachObject([&](Object& object) {
        auto* behaviour = dynamic_cast<MonoBehaviour*>(&object);
        if (behaviour != nullptr && behaviour->GetType().Overrides(Message::OnApplicationQuit) &&
            !behaviour->owner()->isAsset()) {
            receivers.emplace_back(behaviour);
        }
    });
    for (const Ref<MonoBehaviour>& ref : receivers) {
        if (MonoBehaviour* b = ref.Get()) detail::GuardedCall(*b, [&] { b->OnApplicationQuit(); });
    }
    // Then everything goes: every root of every scene, and the data assets.
    std::vector<Ref<Object>> all;
    ForEachObject([&](Object& object) {
        auto* go = dynamic_cast<GameObject*>(&object);
        if (go != nullptr ? go->_transform->_parent == nullptr
                          : dynamic_cast<Component*>(&object) == nullptr) {
            all.emplace_back(&object);
        }
    });
    for (const Ref<Object>& ref : all) {
        if (Object* object = ref.Get()) Destroy(*object);
    }
    RunPendingDestructions();
    _hasQuit = true;
}

void Engine::RunStartPhase() {
    _phase = Phase::Start;
    RunPendingStarts();
}

void Engine::RunPendingStarts() {
    Internals& in = *_internals;
    if (in.startQueue.empty()) return;
    std::vector<MonoBehaviour*> queue = in.startQueue;
    std::stable_sort(queue.begin(), queue.end(), [](const MonoBehaviour* a, const MonoBehaviour* b) {
        const int oa = a->GetType().execOrder();
        const int ob = b->GetType().execOrder();
        return oa != ob ? oa < ob : a->GetInstanceID() < b->GetInstanceID();
    });
    std::vector<Ref<MonoBehaviour>> refs(queue.begin(), queue.end());
    for (const Ref<MonoBehaviour>& ref : refs) {
        MonoBehaviour* behaviour = ref.Get();
        if (behaviour == nullptr || behaviour->IsPendingDestroy() || behaviour->_life.started) continue;
        if (behaviour->_life.startFrame > _frameCount || !behaviour->_life.enableNotified) continue;
        behaviour->_life.started = true;
        behaviour->_life.queuedForStart = false;
        std::erase(in.startQueue, behaviour);
        CallLifecycle(*behaviour, Message::Start, &MonoBehaviour::Start);
    }
}

void Engine::Dispatch(Message message, void (*call)(MonoBehaviour&)) {
    Internals& in = *_internals;
    const DispatchList& list = in.dispatch[static_cast<int>(message)];
    std::vector<Component*>& snapshot = in.snapshot;
    const std::size_t base = snapshot.size();  // nested dispatches share the buffer
    for (const auto& entry : list.entries) {
        if (entry.component != nullptr) snapshot.push_back(entry.component);
    }
    const std::size_t end = snapshot.size();
    ++in.callDepth;
    for (std::size_t i = base; i < end; ++i) {
        auto* behaviour = static_cast<MonoBehaviour*>(snapshot[i]);
        // Skipped when by now destroyed, disabled, inactive or unstarted.
        if (behaviour->_state != Object::State::Alive || !behaviour->_life.enableNotified ||
            !behaviour->_life.started) {
            continue;
        }
        detail::GuardedCall(*behaviour, [&] { call(*behaviour); });
    }
    --in.callDepth;
    snapshot.resize(base);
}

void Engine::RunUpdatePhase() {
    _phase = Phase::Update;
    Dispatch(Message::Update, [](MonoBehaviour& b) { b.Update(); });
}

void Engine::RunLateUpdatePhase() {
    _phase = Phase::Late;
    Dispatch(Message::LateUpdate, [](MonoBehaviour& b) { b.LateUpdate(); });
}

void Engine::RunEndOfFramePhase() {
    _phase = Phase::EndOfFrame;
    RunPendingDestructions();
    EmptyGraveyard();
    _phase = Phase::None;
}

// ---- scenes ----

int Engine::CreateScene(std::string name, int buildIndex) {
    SceneData scene;
    scene.handle = _internals->nextSceneHandle++;
    scene.name = std::move(name);
    scene.buildIndex = buildIndex;
    _internals->scenes.push_back(std::move(scene));
    return _internals->scenes.back().handle;
}

SceneData& Engine::SceneFor(int handle) {
    for (SceneData& scene : _internals->scenes) {
        if (scene.handle == handle) return scene;
    }
    throw ArgumentError("Unknown scene");
}

SceneData* Engine::FindScene(int handle) {
    for (SceneData& scene : _internals->scenes) {
        if (scene.handle == handle) return &scene;
    }
    return nullptr;
}

void Engine::SetActiveScene(int handle) {
    if (FindScene(handle) != nullptr) _activeScene = handle;
}

int Engine::keptScene() {
    if (_internals->keptScene == 0) _internals->keptScene = CreateScene("DontDestroyOnLoad", -1);
    return _internals->keptScene;
}

void Engine::MoveToScene(GameObject& root, int handle) {
    if (root._transform->_parent != nullptr || root._scene == handle) return;
    if (root._scene != 0) std::erase(SceneFor(root._scene).roots, &root);
    root._scene = handle;
    SceneFor(handle).roots.push_back(&root);
}

void Engine::BeginSceneBuild(int handle) {
    SceneFor(handle);  // must exist
    _internals->buildingScene = handle;
}

void Engine::EndSceneBuild() {
    const int handle = _internals->buildingScene;
    _internals->buildingScene = 0;
    if (handle == 0) return;
    const std::vector<GameObject*> roots = SceneFor(handle).roots;
    WakeTrees(roots);
}

void Engine::UnloadScene(int handle) {
    SceneData* scene = FindScene(handle);
    if (scene == nullptr) return;
    std::vector<GameObject*> objects;
    for (GameObject* root : scene->roots) CollectPreOrder(*root, objects);
    std::vector<Component*> components;
    for (GameObject* object : objects) {
        object->_state = Object::State::PendingDestroy;
        for (Component* component : object->_components) {
            component->_state = Object::State::PendingDestroy;
            components.push_back(component);
        }
    }
    // Each pass in creation order: OnDisable, the notifications, then OnDestroy.
    std::sort(components.begin(), components.end(),
              [](const Component* a, const Component* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    std::sort(objects.begin(), objects.end(), [](const GameObject* a, const GameObject* b) {
        return a->GetInstanceID() < b->GetInstanceID();
    });
    auto& destroying = _internals->destroying;
    const std::size_t mark = destroying.size();
    destroying.insert(destroying.end(), objects.begin(), objects.end());
    destroying.insert(destroying.end(), components.begin(), components.end());
    for (Component* component : components) DisableIfNotified(*component);
    for (EngineObserver* observer : ObserverPass(*_internals)) {
        for (Component* component : components) observer->OnObjectDestroying(*component);
        for (GameObject* object : objects) observer->OnObjectDestroying(*object);
    }
    for (Component* component : components) {
        SendOnDestroy(*component);
    }
    destroying.resize(mark);
    // Destroy requests for what goes with the scene are void; those elsewhere stay.
    std::unordered_set<const Object*> gone(objects.begin(), objects.end());
    gone.insert(components.begin(), components.end());
    std::erase_if(_internals->pendingDestroy, [&](const Object* o) { return gone.count(o) > 0; });
    for (Component* component : components) {
        Forget(*component);
        Unregister(*component);
    }
    for (GameObject* object : objects) Unregister(*object);
    std::erase_if(_internals->scenes, [handle](const SceneData& s) { return s.handle == handle; });
    if (_activeScene == handle) _activeScene = 0;
}

std::vector<int> Engine::loadedScenes() const {
    std::vector<int> handles;
    for (const SceneData& scene : _internals->scenes) {
        if (scene.handle != _internals->keptScene) handles.push_back(scene.handle);
    }
    return handles;
}

void Engine::SetRootSiblingIndex(GameObject& root, int index) {
    if (root._scene == 0) return;
    auto& roots = SceneFor(root._scene).roots;
    std::erase(roots, &root);
    const int clamped = std::clamp(index, 0, static_cast<int>(roots.size()));
    roots.insert(roots.begin() + clamped, &root);
}

void Engine::DontDestroyOnLoad(Object& target) {
    GameObject* object = dynamic_cast<GameObject*>(&target);
    if (object == nullptr) {
        if (auto* component = dynamic_cast<Component*>(&target)) object = component->_gameObject;
    }
    if (object == nullptr) return;  // data assets live in no scene
    if (object->_transform->_parent != nullptr) {
        Debug::LogWarning("DontDestroyOnLoad only works for root game objects", object->GetInstanceID());
        return;
    }
    if (object->_asset) return;
    MoveToScene(*object, keptScene());
}

}  // namespace eng
