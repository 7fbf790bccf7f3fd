#pragma once

#include <string_view>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace eng {
class GameObject;
}

namespace demo {

/// The level objects a map's legend can place, by prefab name, and their settings that differ from
/// the components' defaults. Each prefab's origin is the centre of the cell it stands in; pickups,
/// spikes, checkpoints and the exit are static triggers on the Default layer, off the platform layers.
struct LevelObjectLayout {
    static constexpr const char* kCheckpoint = "Checkpoint";
    static constexpr const char* kSpikes = "Spikes";
    static constexpr const char* kWalker = "Walker";
    static constexpr const char* kStimpack = "Stimpack";
    static constexpr const char* kCoin = "Coin";
    static constexpr const char* kMovingPlatform = "MovingPlatform";
    static constexpr const char* kLevelExit = "LevelExit";
    /// The marker where a moving platform turns back.
    static constexpr const char* kPlatformEnd = "PlatformEnd";

    /// The walker's own layer: a trigger that hurts, on no platform layer.
    static constexpr int kEnemyLayer = 14;
    static constexpr std::string_view kEnemyLayerName = "Enemies";

    static constexpr float kWalkerSpeed = 2.0f;
    static constexpr float kWalkerDistance = 5.0f;
    static constexpr int kWalkerDamage = 1;
    static constexpr int kSpikesDamage = 3;
    static constexpr int kCoinPoints = 10;
    static constexpr int kStimpackHealth = 1;
    static constexpr float kPlatformSpeed = 2.0f;
    static constexpr int kPlatformCells = 3;
    /// Where the exit leads.
    static constexpr const char* kExitDestination = "StartScreen";
};

/// Registers the prefab of every level object under its LevelObjectLayout name (once; later calls do
/// nothing). The moving platform's path is set per copy with SetPlatformPath.
void RegisterLevelObjectPrefabs();

/// Whether the legend may name the prefab.
bool IsLevelObjectPrefab(std::string_view name);

/// Gives a copy of the moving platform its way back and forth: from where it stands to `offset` from
/// there. Call it before the copy starts.
void SetPlatformPath(const eng::Ref<eng::GameObject>& platform, const eng::Vector3& offset);

}  // namespace demo
