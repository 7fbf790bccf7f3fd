#include "engine/core/Engine.h"

#include <algorithm>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/EngineInternals.h"
#include "engine/core/EngineObserver.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Transform.h"

namespace eng {

// Construction and teardown, the observers and the modules; the rest of the class lives in
// EngineObjects.cpp (the object table), EngineActivation.cpp, EngineDestruction.cpp, EngineScenes.cpp and
// EngineFrame.cpp (the frame loop).

namespace {

Engine* g_current = nullptr;

}  // namespace

namespace detail {

void LogFatal(const std::exception* error, int context) {
    Debug::Write(LogType::Exception,
                 std::string("fatal: ") + (error != nullptr ? error->what() : "unknown exception"), context);
}

void CollectPreOrder(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    Transform* transform =
        root.components().empty() ? nullptr : static_cast<Transform*>(root.components()[0]);
    if (transform == nullptr) return;
    for (Transform* child : transform->children()) CollectPreOrder(*child->owner(), out);
}

}  // namespace detail

Engine::Engine() : _internals(std::make_unique<Internals>()) {
    if (g_current != nullptr) throw InvalidOperationError("Another engine is current");
    g_current = this;
    detail::g_table = {};
    _activeScene = CreateScene("Main", -1);
    _internals->routines = std::make_unique<RoutineScheduler>(*this);
    _internals->behaviourType = &Behaviour::StaticType();
    _internals->monoBehaviourType = &MonoBehaviour::StaticType();
    // Messages sent by name reuse this list: made here, the first send of a frame loop allocates nothing.
    const ScratchLists<MessageReceiver>::Lease receivers(_internals->scratchReceivers);
    receivers->reserve(16);
}

Engine::~Engine() {
    Internals& in = *_internals;
    // Routine frames go first, while the engine still stands: they may hold pins and handles.
    in.routines->Shutdown();
    in.routines.reset();
    // Then the modules, the last installed first, while every object still stands. Their systems and
    // observers go before them, so nothing calls into a module being torn down; one may still find the
    // modules installed before it.
    for (auto& phase : in.systems) {
        for (auto& list : phase) list.clear();
    }
    in.observers.clear();
    while (!in.modules.empty()) {
        std::unique_ptr<EngineModule> module = std::move(in.modules.back().module);
        in.modules.pop_back();
        module.reset();
    }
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

RoutineScheduler& Engine::routines() { return *_internals->routines; }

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

// ---- modules ----

void Engine::AdoptModule(const void* key, std::unique_ptr<EngineModule> module) {
    _internals->modules.push_back({key, std::move(module)});
}

EngineModule* Engine::FindModule(const void* key) const {
    for (const Internals::Module& entry : _internals->modules) {
        if (entry.key == key) return entry.module.get();
    }
    return nullptr;
}

void Engine::JoinEnabledComponents(EngineObserver& observer, std::initializer_list<const TypeInfo*> types) {
    // Gathered first: the observer's answer must not disturb the walk.
    std::vector<Component*> enabled;
    for (const ComponentEntry& entry : _internals->componentOrder) {
        if (entry.component == nullptr || !entry.component->_life.enableNotified) continue;
        const bool wanted =
            types.size() == 0 || std::any_of(types.begin(), types.end(),
                                             [&](const TypeInfo* t) { return entry.type->IsSubclassOf(*t); });
        if (wanted) enabled.push_back(entry.component);
    }
    for (Component* component : enabled) observer.OnComponentEnabled(*component);
}

}  // namespace eng
