#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

/// Owns the object table, the scenes, the dispatch lists and the graveyard. One engine is current at a
/// time; the static facades (Object::Destroy, GameObject::Find, ...) act on it.
class Engine {
public:
    Engine();
    /// Frees every object without running messages; Pinned handles then read as unset.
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

    /// Where a module's work goes relative to the engine's own work in that phase: the UI event system
    /// before Update, tweens after it; physics after FixedUpdate; async completions before the routines.
    enum class SystemOrder { Before, After };
    /// Adds work to a phase; systems of one phase and position run in registration order.
    void AddSystem(Phase phase, std::string name, std::function<void()> fn,
                   SystemOrder order = SystemOrder::After);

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
    /// Internal: the last pin of a destroyed object went.
    void ReleaseDestroyed(Object& object);
    /// Every live object in creation order (valid within one call).
    void ForEachObject(const std::function<void(Object&)>& visit) const;
    /// Internal (finds): the same list as raw entries, those of destroyed objects null (valid within one
    /// call that creates and destroys nothing).
    const std::vector<Object*>& creationOrder() const;
    /// Internal (finds): the components of that type or a subclass on objects active in the hierarchy
    /// (prefab assets never), in creation order; only the first one when firstOnly.
    void FindComponents(const TypeInfo& type, std::vector<Component*>& found, bool firstOnly) const;
    int liveObjectCount() const;

    // Game objects and components.
    GameObject* CreateGameObject(std::string name, bool asset = false);
    Component* AddComponent(GameObject& object, const TypeInfo& type);
    /// Internal (Instantiate): a new game object as the last child of `parent`, or a root of the active
    /// scene when null, with that own active flag; no message runs and no observer is told.
    GameObject* CreateGameObjectIn(std::string name, Transform* parent, bool activeSelf);
    /// Internal: swaps the object's plain Transform for one of a Transform subclass (pose, parent and
    /// children carried over) without waking it; the old one leaves quietly.
    Transform* ReplaceTransform(GameObject& object, const TypeInfo& type);
    /// Internal (Instantiate): appends a new component as AddComponent does, without adding required
    /// components and without waking it.
    Component* AttachComponent(GameObject& object, const TypeInfo& type);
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

    struct Internals;
    Internals& internals() { return *_internals; }

    /// Internal: calls a message on every started, enabled, active behaviour overriding it, in
    /// (execution order, creation) order, over a snapshot taken now.
    void Dispatch(Message message, void (*call)(MonoBehaviour&));
    /// Internal: starts the components whose Start is due (phase 4, and before the first fixed step).
    void RunPendingStarts();
    /// Internal: destroys what is pending (phase 12).
    void RunPendingDestructions();
    void EmptyGraveyard();
    SceneData& SceneFor(int handle);
    SceneData* FindScene(int handle);

private:
    GameObject* CreateGameObjectImpl(std::string name, bool asset, bool wake);
    void Unregister(Object& object);
    void CallLifecycle(MonoBehaviour& behaviour, Message message, void (MonoBehaviour::*method)());
    void SendOnDestroy(Component& component);
    void WakeComponents(std::vector<Component*>& batch);
    bool IsEnabledFlag(const Component& component) const;
    void EnableIfActive(Component& component);
    void DisableIfNotified(Component& component);
    void QueueStart(MonoBehaviour& behaviour);
    void UpdateActivation(GameObject& object);
    void RunDestruction(Object& object);
    void DestroyComponent(Component& component);
    void DestroyGameObject(GameObject& root);
    void Forget(Component& component);

    void RunSystems(Phase phase, SystemOrder order);
    void RunFixedSteps();
    void RunFixedStep(float length, bool first);
    void DeliverPauseAndFocus();
    void RunTimedDestroys();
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
