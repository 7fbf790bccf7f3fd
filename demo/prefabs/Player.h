#pragma once

#include <string_view>

namespace character {
class TalonfieldController;
}  // namespace character

namespace demo {

/// The player's prefab name, its collision layer and the settings that differ from the components'
/// defaults. Walking and jumping keep their defaults (walk speed 6, jump height 3.025, gravity -30).
struct PlayerLayout {
    static constexpr const char* kPrefabName = "Player";
    static constexpr const char* kPlayerID = "Player1";
    /// The player's own layer, in none of its controller's masks.
    static constexpr int kLayer = 13;
    static constexpr std::string_view kLayerName = "Player";
    static constexpr int kHealth = 3;
    /// The box: a little narrower than a cell, so the player fits through one-cell gaps.
    static constexpr float kWidth = 0.75f;
    static constexpr float kHeight = 1.0f;
};

/// Registers the player's prefab under PlayerLayout::kPrefabName (once; later calls do nothing): a
/// player character with id "Player1" on a raycast controller with its kinematic body and box, health
/// 3 of 3 (the hurt clip goes through the platformer sound manager), horizontal movement (its landing
/// clip likewise) and a jump whose start sound is the audio manager's "Jump" group, the idle sprite,
/// and the camera rig's registration at start.
void RegisterPlayerPrefab();

/// Points a raycast controller's masks at the game's platform layers, one layer each: what every
/// walking character of the game stands on.
void SetPlatformLayerMasks(character::TalonfieldController& controller);

}  // namespace demo
