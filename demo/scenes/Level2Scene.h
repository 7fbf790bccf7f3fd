#pragma once

#include "engine/core/Scene.h"

namespace demo {

struct Level2Layout {
    static constexpr const char* kSceneName = "Level2";
    /// 20 x 11.25 units on screen: 32 back-buffer pixels a unit.
    static constexpr float kOrthographicSize = 5.625f;
    /// The camera's distance in front of the level.
    static constexpr float kCameraDepth = -10.0f;
    /// Where the level's exit leads.
    static constexpr const char* kExitDestination = "StartScreen";
};

/// Builds the second level: the scene's managers, the input manager of player "Player1", the main
/// camera driven by the camera rig, the heads-up display, the level built from level2.txt with its
/// exit leading to kExitDestination, and the level manager with the player prefab as its one playable
/// character and the map as its bounds.
void BuildLevel2Scene(eng::Scene scene);

/// Adds the level to the build list under kSceneName; a second call changes nothing.
void RegisterLevel2Scene();

}  // namespace demo
