#pragma once

#include "engine/core/Scene.h"

namespace demo {

struct Level1Layout {
    static constexpr const char* kSceneName = "Level1";
    /// 20 x 11.25 units on screen: 32 back-buffer pixels a unit.
    static constexpr float kOrthographicSize = 5.625f;
    /// The camera's distance in front of the level.
    static constexpr float kCameraDepth = -10.0f;
    /// Where the level's exit leads.
    static constexpr const char* kExitDestination = "Level2";
};

/// Builds the first level: the scene's managers, the input manager of player "Player1", the main
/// camera (clear colour the sky) driven by the camera rig with the player as its only target, the
/// heads-up display, the level built from level1.txt with its exit leading to kExitDestination, and the
/// level manager with the player prefab as its one playable character and the map as its bounds.
void BuildLevel1Scene(eng::Scene scene);

/// Adds the level to the build list under kSceneName; a second call changes nothing.
void RegisterLevel1Scene();

}  // namespace demo
