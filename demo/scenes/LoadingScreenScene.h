#pragma once

#include "engine/core/Scene.h"

namespace demo {

/// Builds the loading scene: a canvas with the loading text, the progress bar (a canvas group whose
/// filled image shows the progress), the loading and completion animation groups (the latter inactive
/// until the load completes), a black fader covering the screen and a screen flash (with a material
/// of its own), driven by a LoadingSceneManager.
void BuildLoadingScreenScene(eng::Scene scene);

/// Adds the loading scene to the build list under LoadingSceneManager's default name. The demo and the
/// tests call it; a second call changes nothing.
void RegisterLoadingScreenScene();

}  // namespace demo
