/*
 * Queues scene loads and unloads and carries them out in one engine system, so scenes do not
 * change in the middle of the code that asked. The load and unload calls check their target and
 * record a request. RunPhase later performs the unloads, then at most one activation, then
 * advances the progress of the loads still waiting. Activate builds the scene and raises the
 * events on the way. The queues, progress scripts and events share one static state.
 * SetActiveScene is the exception and takes effect at once.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/StaticState.h"
#include "engine/scene/SceneRegistry.h"

namespace eng {

namespace {

struct PendingLoad {
    int buildIndex = -1;
    LoadSceneMode mode = LoadSceneMode::Single;
    std::shared_ptr<AsyncOperation> operation;  // null for a synchronous load
    // A copy of the script in force when the load began, so a later ScriptProgress call does not
    // alter a load under way.
    std::vector<float> steps;
    std::size_t nextStep = 0;
};

struct PendingUnload {
    int handle = 0;
    std::shared_ptr<AsyncOperation> operation;
};

struct State {
    // A single slot: a second LoadScene before the phase runs replaces the first.
    std::optional<PendingLoad> syncLoad;
    std::vector<PendingLoad> asyncLoads;
    std::vector<PendingUnload> unloads;
    std::vector<std::pair<std::string, std::vector<float>>> scripts;  // by scene name; "" for all
    Delegate<Scene, LoadSceneMode> sceneLoaded;
    Delegate<Scene> sceneUnloaded;
    Delegate<Scene, Scene> activeSceneChanged;
};

State& S() {
    static StaticState<State> state;
    return state.get();
}

const std::vector<float> kDefaultSteps{0.3f, 0.6f, 0.9f};

// Keeps an error in an event handler from cutting off the rest of a load or unload. Only
// ScriptError is caught; other exceptions pass through.
template <class F>
void Guarded(F&& fn) {
    try {
        fn();
    } catch (const ScriptError& error) {
        Debug::LogException(error);
    }
}

// The previous scene is read before the switch because the event carries both. Setting the scene
// that is already active raises no event.
void SetActive(Engine& engine, int handle) {
    const Scene previous(engine.activeScene());
    engine.SetActiveScene(handle);
    if (previous.handle() != handle) Guarded([&] { S().activeSceneChanged.Invoke(previous, Scene(handle)); });
}

// The event follows the unload, so handlers can use the Scene they receive to tell which one went,
// not to reach its contents.
void Unload(Engine& engine, int handle) {
    const Scene scene(handle);
    engine.UnloadScene(handle);
    Guarded([&] { S().sceneUnloaded.Invoke(scene); });
}

// Builds a scene of the build list and makes it part of the game.
void Activate(Engine& engine, const PendingLoad& load) {
    // Single mode unloads what is there before the new scene is created; additive mode leaves it
    // in place.
    if (load.mode == LoadSceneMode::Single) {
        for (int handle : engine.loadedScenes()) Unload(engine, handle);
    }
    const int handle = engine.CreateScene(SceneRegistry::NameAt(load.buildIndex), load.buildIndex);
    engine.BeginSceneBuild(handle);
    try {
        (*SceneRegistry::BuilderAt(load.buildIndex))(Scene(handle));
    } catch (const ScriptError& error) {
        // After a failed builder the scene keeps whatever was built so far, and the load still
        // runs to completion.
        Debug::LogException(error);
    }
    // The switch happens before sceneLoaded is raised, so its handlers find the new scene active.
    // An additive load leaves the active scene as it was.
    if (load.mode == LoadSceneMode::Single) {
        SetActive(engine, handle);
        engine.RestartLevelClock();
    }
    engine.EndSceneBuild();
    Guarded([&] { S().sceneLoaded.Invoke(Scene(handle), load.mode); });
    // Completed after sceneLoaded, whose handlers therefore still see isDone as false.
    if (load.operation) load.operation->Complete();
}

// Logs an unknown name and passes the negative index on; callers take that as a sign to queue
// nothing.
int ResolveName(std::string_view name) {
    const int index = SceneRegistry::IndexOf(name);
    if (index < 0) {
        Debug::LogError("Scene '" + std::string(name) +
                        "' couldn't be loaded because it has not been added to the build list");
    }
    return index;
}

// With 3 scenes in the build list, 0 to 2 pass and 3 is logged and refused.
bool ValidIndex(int index) {
    if (index >= 0 && index < SceneRegistry::Count()) return true;
    Debug::LogError("Scene with build index " + std::to_string(index) +
                    " couldn't be loaded because it is not in the build list");
    return false;
}

std::shared_ptr<AsyncOperation> StartAsync(int index, LoadSceneMode mode) {
    auto operation = std::make_shared<AsyncOperation>();
    // A script for this scene, else one for every scene, else the default.
    const std::string name = SceneRegistry::NameAt(index);
    const std::vector<float>* steps = &kDefaultSteps;
    for (const std::string& wanted : {name, std::string()}) {
        const auto& scripts = S().scripts;
        const auto it =
            std::find_if(scripts.begin(), scripts.end(), [&](const auto& e) { return e.first == wanted; });
        if (it != scripts.end()) {
            steps = &it->second;
            break;
        }
    }
    PendingLoad load{index, mode, operation, *steps, 0};
    S().asyncLoads.push_back(std::move(load));
    return operation;
}

}  // namespace

SceneManager::SceneManager(Engine& engine) {
    engine.AddSystem(Phase::Scenes, "scenes", [] { RunPhase(); });
}

void SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    const int index = ResolveName(name);
    // A name that fails to resolve leaves an earlier pending request in place.
    if (index >= 0) S().syncLoad = PendingLoad{index, mode, nullptr, {}, 0};
}

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    if (ValidIndex(buildIndex)) S().syncLoad = PendingLoad{buildIndex, mode, nullptr, {}, 0};
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    const int index = ResolveName(name);
    return index >= 0 ? StartAsync(index, mode) : nullptr;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    return ValidIndex(buildIndex) ? StartAsync(buildIndex, mode) : nullptr;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const Scene& scene) {
    Engine& engine = Engine::current();
    const auto loaded = engine.loadedScenes();
    const bool isLoaded = std::find(loaded.begin(), loaded.end(), scene.handle()) != loaded.end();
    // The last scene is refused so that an unload request does not leave the game without one.
    if (!isLoaded || loaded.size() < 2) {
        Debug::LogError("Unloading the last loaded scene '" + scene.name() + "' is not supported");
        return nullptr;
    }
    auto operation = std::make_shared<AsyncOperation>();
    S().unloads.push_back({scene.handle(), operation});
    return operation;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
    return UnloadSceneAsync(GetSceneByName(name));
}

Scene SceneManager::GetActiveScene() { return Scene(Engine::current().activeScene()); }

bool SceneManager::SetActiveScene(const Scene& scene) {
    Engine& engine = Engine::current();
    const auto loaded = engine.loadedScenes();
    if (std::find(loaded.begin(), loaded.end(), scene.handle()) == loaded.end()) return false;
    SetActive(engine, scene.handle());
    return true;
}

// When loaded scenes share a name, the first in the engine's list wins. No match gives a default
// Scene.
Scene SceneManager::GetSceneByName(std::string_view name) {
    for (int handle : Engine::current().loadedScenes()) {
        if (Scene(handle).name() == name) return Scene(handle);
    }
    return Scene();
}

// The index counts loaded scenes and is unrelated to the build index; out of range throws instead
// of returning a default Scene.
Scene SceneManager::GetSceneAt(int index) {
    const auto handles = Engine::current().loadedScenes();
    if (index < 0 || index >= static_cast<int>(handles.size())) throw ArgumentError("Invalid scene index");
    return Scene(handles[static_cast<std::size_t>(index)]);
}

int SceneManager::sceneCount() { return static_cast<int>(Engine::current().loadedScenes().size()); }

Delegate<Scene, LoadSceneMode>& SceneManager::sceneLoaded() { return S().sceneLoaded; }
Delegate<Scene>& SceneManager::sceneUnloaded() { return S().sceneUnloaded; }
Delegate<Scene, Scene>& SceneManager::activeSceneChanged() { return S().activeSceneChanged; }

// Replaces an earlier script for the same name. Steps of 0.5 and 0.95 show as 0.5 and 0.9 in two
// phases, and the third activates the scene if that is allowed.
void SceneManager::ScriptProgress(std::vector<float> steps, std::string sceneName) {
    auto& scripts = S().scripts;
    std::erase_if(scripts, [&](const auto& entry) { return entry.first == sceneName; });
    scripts.emplace_back(std::move(sceneName), std::move(steps));
}

void SceneManager::RunPhase() {
    Engine& engine = Engine::current();
    State& state = S();

    // Unloads asked for in the last frame.
    std::vector<PendingUnload> unloads;
    // Swapped out first, so an unload requested by a handler goes into the next frame's queue and
    // not into the list being walked.
    unloads.swap(state.unloads);
    for (const PendingUnload& unload : unloads) {
        // The scene may already be gone, for instance after a repeated request; the operation
        // completes all the same, so nobody waits on it forever.
        if (Scene(unload.handle).IsValid()) Unload(engine, unload.handle);
        unload.operation->Complete();
    }

    // A synchronous load wins over an asynchronous activation in the same frame.
    if (state.syncLoad) {
        // Copied and cleared before activation, because code run there may call LoadScene again;
        // that request then waits for the next frame.
        const PendingLoad load = *state.syncLoad;
        state.syncLoad.reset();
        Activate(engine, load);
    } else {
        // The oldest ready load goes first. One that is waiting for permission is passed over and
        // does not hold up those behind it.
        for (std::size_t i = 0; i < state.asyncLoads.size(); ++i) {
            PendingLoad& load = state.asyncLoads[i];
            if (load.operation->progress() >= 0.9f && load.operation->allowSceneActivation()) {
                // Copied and erased first, because activation runs code that may start another
                // load and so invalidate the reference into the vector.
                const PendingLoad ready = load;
                state.asyncLoads.erase(state.asyncLoads.begin() + static_cast<std::ptrdiff_t>(i));
                Activate(engine, ready);
                break;  // one activation a frame
            }
        }
    }

    // Then the progress of the loads still pending; it holds at 0.9 until activation is allowed.
    for (PendingLoad& load : state.asyncLoads) {
        // Progress moves after the activation check, so a load that reaches 0.9 now activates in
        // the next frame at the earliest. The default steps show 0.3, 0.6 and 0.9, and the fourth
        // phase activates.
        if (load.nextStep < load.steps.size()) {
            load.operation->SetProgress(std::min(load.steps[load.nextStep++], 0.9f));
        } else if (load.operation->progress() < 0.9f) {
            load.operation->SetProgress(0.9f);
        }
    }
}

}  // namespace eng
