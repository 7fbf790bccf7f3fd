/*
 * Opens the configured scene either straight through the engine or by way of the loading scene, as
 * the selected mode says.
 */
#include "foundation/SceneLoader.h"

#include "engine/scene/SceneManager.h"
#include "foundation/LoadingSceneManager.h"

namespace foundation {

void SceneLoader::LoadScene() {
    switch (LoadingSceneMode) {
        case LoadingModes::Direct:
            eng::SceneManager::LoadScene(SceneName);
            break;
        case LoadingModes::LoadingScreen:
            LoadingSceneManager::LoadScene(SceneName);
            break;
    }
}

}  // namespace foundation
