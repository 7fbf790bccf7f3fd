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
    static constexpr const char* kExitDestination = "Arena";
    /// The cave's two rooms, side by side on the map's floor: left edge, bottom, width and height.
    static constexpr float kCaveLeft = 170.0f;
    static constexpr float kCaveFloor = 4.0f;
    static constexpr float kRoomWidth = 20.0f;
    static constexpr float kRoomHeight = 11.25f;
    /// The map's area names.
    static constexpr const char* kWaterArea = "Water";
    static constexpr const char* kLadderArea = "Ladder";
    static constexpr const char* kGravityZoneArea = "GravityZone";
};

/// Builds the second level: the scene's managers, the level's sound groups and playlist, the input
/// manager of player "Player1", the upgrade values, the hero's inventories, the second level's display
/// (its combo playing the playlist "Level2"), the level built from level2.txt (its water, ladder and
/// gravity-zone areas; the falling platforms respawning with the first checkpoint; the cave's
/// teleporter leading to the one by the exit; the exit leading to kExitDestination), the main camera
/// with the rig and its extensions (the map's bounds, the shakes, the screen transitions and the
/// cave's rooms), the transition starter, the cave's pathfinder, and the level manager with the hero
/// prefab as its one playable character and the map as its bounds.
void BuildLevel2Scene(eng::Scene scene);

/// Adds the level to the build list under kSceneName; a second call changes nothing.
void RegisterLevel2Scene();

}  // namespace demo
