#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Scene.h"
#include "engine/core/runtime/Delegate.h"
#include "engine/scene/AsyncOperation.h"

namespace eng {

class Engine;

enum class LoadSceneMode { Single = 0, Additive = 1 };

/// Loads and unloads the scenes of the build list. Requests take effect in phase 1 of the next frame;
/// the caller keeps running. As a module (Engine::Install<SceneManager>(), as EngineHost and TestWorld
/// do) it adds that work to an engine.
class SceneManager final : public EngineModule {
public:
    explicit SceneManager(Engine& engine);

    /// The last of several requests in one frame wins; an unknown scene logs an error and changes nothing.
    static void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    /// Null (with an error) for an unknown scene. Progress rises in phase 1 of the following frames and
    /// holds at 0.9 while activation is not allowed.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    /// Acts in the next phase 1; unloading the only loaded scene is refused with an error (null).
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const Scene& scene);

    static Scene GetActiveScene();
    static bool SetActiveScene(const Scene& scene);
    /// An invalid scene when none of that name is loaded.
    static Scene GetSceneByName(std::string_view name);
    static Scene GetSceneAt(int index);
    static int sceneCount();

    /// After a load: the scene and its mode, before any of the scene's Starts.
    static Delegate<Scene, LoadSceneMode>& sceneLoaded();
    static Delegate<Scene>& sceneUnloaded();
    static Delegate<Scene, Scene>& activeSceneChanged();

    /// Test support: the progress values of later asynchronous loads of that scene, or of every scene
    /// for an empty name (default 0.3, 0.6, 0.9).
    static void ScriptProgress(std::vector<float> steps, std::string sceneName = {});

    /// Internal: the phase 1 work.
    static void RunPhase();
};

}  // namespace eng
