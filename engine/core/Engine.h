#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/core/TypeInfo.h"

namespace eng {

class Component;
class EngineObserver;
class GameObject;
class MonoBehaviour;
class Object;
class RoutineScheduler;
class Transform;
struct SceneData;
namespace detail {
struct EngineAccess;
}

/// The frame phases, in order.
enum class Phase : int {
    Clocks = 0,
    Scenes = 1,
    Input = 2,
    FixedSteps = 3,
    Start = 4,
    Update = 5,
    Routines = 6,
    Animation = 7,
    Late = 8,
    Audio = 9,
    Render = 10,
    Gui = 11,
    EndOfFrame = 12,
    None = 13,  // between frames
};

/// Owns the object table, the scenes, the dispatch lists, the graveyard and the installed modules. One
/// engine is current at a time; the static facades (Object::Destroy, GameObject::Find, ...) act on it.
class Engine {
public:
    Engine();
    /// Destroys the routines, then the modules in the reverse order of installation, then frees every
    /// object without running messages; Pinned handles then read as unset.
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The current engine; raises InvalidOperationError when there is none.
    static Engine& current();
    static Engine* currentOrNull();

    /// One frame of phases 0-12 with a frame step of dt seconds (unscaled).
    void Step(double dt);
    /// = Step(1/64).
    void Step();

    // The engine's own work of single phases, for benchmarks and focused tests.
    void RunStartPhase();
    void RunUpdatePhase();
    void RunLateUpdatePhase();
    void RunEndOfFramePhase();

    // Modules.
    /// Installs the module M once per engine: the first call makes M(*this, args...), which registers
    /// its work (see EngineModule); any later call returns that same instance, ignores its arguments and
    /// adds nothing. The engine owns its modules and destroys them in the reverse order of installation
    /// when it goes, after the routines and before any object.
    ///
    ///     Physics2D& physics = engine.Install<Physics2D>();
    ///     engine.Install<RenderSystem>(RenderingMode::CullOnly);
    template <class M, class... A>
    M& Install(A&&... args) {
        static_assert(std::is_base_of_v<EngineModule, M>, "a module derives from EngineModule");
        if (M* installed = Find<M>()) return *installed;
        auto module = std::make_unique<M>(*this, std::forward<A>(args)...);
        M& result = *module;
        AdoptModule(detail::ModuleKey<M>(), std::move(module));
        return result;
    }
    /// The installed M, or null.
    template <class M>
    M* Find() const {
        return static_cast<M*>(FindModule(detail::ModuleKey<M>()));
    }
    /// For a module installing into a running engine: tells `observer` of every component enabled now,
    /// in creation order (OnComponentEnabled), as it would have been told had it observed from the
    /// start: awake, enabled, on an object active in the hierarchy and outside prefab assets, destruction
    /// pending or not. With `types`, only components of one of them or of a subclass.
    void JoinEnabledComponents(EngineObserver& observer, std::initializer_list<const TypeInfo*> types = {});

    /// Where a module's work goes relative to the engine's own work in that phase: the UI event system
    /// before Update, tweens after it; physics after FixedUpdate; async completions before the routines.
    enum class SystemOrder { Before, After };
    /// Adds work to a phase; systems of one phase and position run in registration order.
    void AddSystem(Phase phase, std::string name, std::function<void()> fn,
                   SystemOrder order = SystemOrder::After);
    /// The names of the systems in the order they run: by phase, those before the engine's own work first.
    std::vector<std::string> systemNames() const;
    /// Calls a message on every started, enabled, active behaviour overriding it, in (execution order,
    /// creation) order, over a snapshot taken now, as the frame loop sends Update. For a module whose
    /// phase sends a message of its own (the interface's OnGUI).
    void Dispatch(Message message, void (*call)(MonoBehaviour&));

    int frameCount() const { return _frameCount; }
    Phase phase() const { return _phase; }
    Clocks& clocks() { return _clocks; }
    const Clocks& clocks() const { return _clocks; }
    /// Restarts timeSinceLevelLoad (scene loads call it).
    void RestartLevelClock();
    RoutineScheduler& routines();

    /// Ends the frame, then sends OnApplicationQuit to every component, destroys everything and stops.
    void RequestQuit() { _quitRequested = true; }
    bool isQuitting() const { return _quitting; }
    bool hasQuit() const { return _hasQuit; }
    /// Reported by the backend or a test; phase 2 of the next frame tells the components.
    void ReportPause(bool paused);
    void ReportFocus(bool focused);
    /// A loss of focus was reported and the components have not been told yet.
    bool focusLossPending() const;
    /// Runs OnDrawGizmos of the components of active objects into the gizmo recorder.
    void DrawGizmos();

    void AddObserver(EngineObserver* observer);
    void RemoveObserver(EngineObserver* observer);

    // Objects.
    /// Creates and registers an object of that type (no message runs).
    Object* CreateObject(const TypeInfo& type);
    template <class T>
    T* CreateObject() {
        return static_cast<T*>(CreateObject(T::StaticType()));
    }
    /// Registers an object made elsewhere (the engine takes ownership).
    Object* Register(std::unique_ptr<Object> object);
    void Destroy(Object& object);
    /// Destroys at the end of the first frame with at least `delay` scaled seconds since now.
    void DestroyAfter(Object& object, float delay);
    void DestroyImmediate(Object& object);
    void DontDestroyOnLoad(Object& target);
    /// Every live object in creation order (valid within one call).
    void ForEachObject(const std::function<void(Object&)>& visit) const;
    int liveObjectCount() const;

    // Game objects and components.
    GameObject* CreateGameObject(std::string name, bool asset = false);
    Component* AddComponent(GameObject& object, const TypeInfo& type);
    void SetActive(GameObject& object, bool value);
    void SetEnabled(Component& component, bool value);
    /// Reparents; runs the activation rules when activeInHierarchy changes.
    void OnParentChanged(Transform& transform, Transform* oldParent);
    /// Turns a scene tree into part of a prefab asset: its enabled components get OnDisable first.
    void MakeAssetTree(GameObject& root);
    /// Wakes every component of the trees (Awake, OnEnable) in batch order.
    void WakeTrees(const std::vector<GameObject*>& roots);

    // Scenes (containers of roots).
    int activeScene() const { return _activeScene; }
    void SetActiveScene(int handle);
    int keptScene();
    int CreateScene(std::string name, int buildIndex);
    void MoveToScene(GameObject& root, int handle);
    void SetRootSiblingIndex(GameObject& root, int index);
    /// While a scene is built, new roots join it and nothing wakes; EndSceneBuild wakes the scene as one
    /// batch (every Awake/OnEnable before any Start).
    void BeginSceneBuild(int handle);
    void EndSceneBuild();
    /// Unloads a scene: OnDisable, then OnDestroy, each in creation order; its objects are gone at once.
    void UnloadScene(int handle);
    /// Handles of the loaded scenes but the kept one, in load order.
    std::vector<int> loadedScenes() const;

private:
    // The core's own sources reach the state and the steps below through it (EngineInternals.h).
    friend struct detail::EngineAccess;
    struct Internals;

    void AdoptModule(const void* key, std::unique_ptr<EngineModule> module);
    EngineModule* FindModule(const void* key) const;

    // The object table (EngineObjects.cpp).
    void Unregister(Object& object);
    /// The last pin of a destroyed object went.
    void ReleaseDestroyed(Object& object);
    void EmptyGraveyard();
    /// The live objects in creation order, those destroyed null (valid within one call that creates and
    /// destroys nothing).
    const std::vector<Object*>& creationOrder() const;
    /// The components of that type or a subclass on objects active in the hierarchy (prefab assets
    /// never), in creation order; only the first one when firstOnly.
    void FindComponents(const TypeInfo& type, std::vector<Component*>& found, bool firstOnly) const;

    // Scenes (EngineScenes.cpp).
    SceneData& SceneFor(int handle);
    SceneData* FindScene(int handle);

    // Creation and activation (EngineActivation.cpp).
    GameObject* CreateGameObjectImpl(std::string name, bool asset, bool wake);
    /// A new game object as the last child of `parent`, or a root of the active scene when null, with
    /// that own active flag; no message runs and no observer is told.
    GameObject* CreateGameObjectIn(std::string name, Transform* parent, bool activeSelf);
    /// Swaps the object's plain Transform for one of a Transform subclass (pose, parent and children
    /// carried over) without waking it; the old one leaves quietly.
    Transform* ReplaceTransform(GameObject& object, const TypeInfo& type);
    /// Appends a new component as AddComponent does, without adding required components and without
    /// waking it.
    Component* AttachComponent(GameObject& object, const TypeInfo& type);
    /// Calls one life-cycle message of a behaviour whose type overrides it: the test is inline at each
    /// caller (EngineInternals.h), the call out of line.
    inline void CallLifecycle(MonoBehaviour& behaviour, Message message, void (MonoBehaviour::*method)());
    void CallOverriddenLifecycle(MonoBehaviour& behaviour, void (MonoBehaviour::*method)());
    void WakeComponents(std::vector<Component*>& batch);
    bool IsEnabledFlag(const Component& component) const;
    void EnableIfActive(Component& component);
    void DisableIfNotified(Component& component);
    /// Queues a behaviour for Start unless it started or waits already (the test inline, as above).
    inline void QueueStart(MonoBehaviour& behaviour);
    void EnqueueStart(MonoBehaviour& behaviour);
    void UpdateActivation(GameObject& object);

    // Destruction (EngineDestruction.cpp).
    void RunDestruction(Object& object);
    void SendOnDestroy(Component& component);
    void DestroyComponent(Component& component);
    void DestroyGameObject(GameObject& root);
    void Forget(Component& component);
    /// Destroys what is pending (phase 12).
    void RunPendingDestructions();
    void RunTimedDestroys();

    // The frame loop (EngineFrame.cpp).
    /// Starts the components whose Start is due (phase 4, and before the first fixed step).
    void RunPendingStarts();
    void RunSystems(Phase phase, SystemOrder order);
    void RunFixedSteps();
    void RunFixedStep(float length, bool first);
    void DeliverPauseAndFocus();
    void RunQuitSequence();

    std::unique_ptr<Internals> _internals;
    Clocks _clocks;
    bool _quitRequested = false;
    bool _quitting = false;
    bool _hasQuit = false;
    int _frameCount = 0;
    Phase _phase = Phase::None;
    int _activeScene = 0;
};

}  // namespace eng
