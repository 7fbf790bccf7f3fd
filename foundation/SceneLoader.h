#pragma once

#include <string>

#include "engine/core/MonoBehaviour.h"

namespace foundation {

/// How SceneLoader changes scenes.
enum class LoadingModes : int {
    /// Loads the scene at once (from the next frame), without the loading scene.
    Direct = 0,
    /// Goes through the loading scene (LoadingSceneManager).
    LoadingScreen = 1,
};

/// Lets interface buttons change scenes: bind a button's onClick to LoadScene.
class SceneLoader : public eng::MonoBehaviour {
    ENG_COMPONENT(SceneLoader, eng::MonoBehaviour)
public:
    std::string SceneName;
    LoadingModes LoadingSceneMode = LoadingModes::Direct;
    ENG_FIELDS(SceneName, LoadingSceneMode)
    ENG_MESSAGES(LoadScene)

    /// Loads SceneName as LoadingSceneMode says. Direct mode leaves LoadingSceneManager untouched.
    void LoadScene();
};

}  // namespace foundation
