#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "character/Character.h"
#include "character/PlatformLayers.h"
#include "character/services/ILevelManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector2.h"
#include "flow/checkpoints/Checkpoint.h"
#include "flow/level/OneWayFollower.h"
#include "foundation/Singleton.h"

namespace flow {

class CameraController;

/// The axis along which a level's checkpoints are ordered.
enum class CheckpointsAxis : int { X = 0, Y = 1, Z = 2 };
enum class CheckpointDirections : int { Ascending = 0, Descending = 1 };

/// Runs one level: creates the playable characters, orders the checkpoints and assigns respawnable
/// objects to them, spawns the player, keeps the level bounds and the optional blocker that stops the
/// player from going back, kills and respawns the player with lives counted by the game manager, and
/// leaves the level through the loading scene.
class LevelManager : public foundation::Singleton<LevelManager>, public character::ILevelManager {
    ENG_COMPONENT(LevelManager, foundation::Singleton<LevelManager>)
public:
    /// Numbered player ids with several players: "Player1", "Player2", ...
    static constexpr const char* PlayerIDPrefix = "Player";
    /// Between a player's name and its player id: "Hero_Player1".
    static constexpr const char* PlayerNameSeparator = "_";
    static constexpr const char* NoGoingBackName = "NoGoingBack";
    /// The blocker stops the player as a wall does.
    static constexpr std::string_view NoGoingBackLayerName = character::PlatformLayers::kPlatformsName;
    /// Loaded for an empty level name: the first scene of the game's build list.
    static constexpr const char* DefaultSceneName = "StartScreen";
    static constexpr const char* GameOverLogLine = "Game over: loading the game-over scene.";

    /// Shown during the game-over sequence.
    eng::Ref<eng::GameObject> GameOverScreen;
    /// Instantiated at Awake, unless the game manager supplies a persistent character.
    std::vector<eng::Ref<character::Character>> PlayableCharacters;
    bool AutoAttributePlayerIDs = true;
    CheckpointsAxis CheckpointAttributionAxis = CheckpointsAxis::X;
    CheckpointDirections CheckpointAttributionDirection = CheckpointDirections::Ascending;
    eng::Ref<Checkpoint> CurrentCheckpoint;
    /// Indexed by the stored point of entry of this level.
    std::vector<eng::Ref<eng::Transform>> PointsOfEntry;
    float IntroFadeDuration = 1.0f;
    float OutroFadeDuration = 1.0f;
    float RespawnDelay = 2.0f;
    /// Read by the camera and the blocker.
    eng::Bounds LevelBounds{eng::Vector3(0.0f, 0.0f, 0.0f), eng::Vector3(10.0f, 10.0f, 10.0f)};
    FollowModes OneWayLevelDirection = FollowModes::None;
    eng::Vector2 NoGoingBackSize{5.0f, 5.0f};
    /// Between the blocker's near edge and the player.
    float NoGoingBackDistance = 5.0f;
    /// Margin from the level bounds, handed to the blocker.
    float NoGoingBackBoundsDistance = 10.0f;
    /// 1: touching the blocker kills the player.
    int OneWayLevelKillMode = 0;
    ENG_FIELDS(GameOverScreen, PlayableCharacters, AutoAttributePlayerIDs, CheckpointAttributionAxis,
               CheckpointAttributionDirection, CurrentCheckpoint, PointsOfEntry, IntroFadeDuration,
               OutroFadeDuration, RespawnDelay, LevelBounds, OneWayLevelDirection, NoGoingBackSize,
               NoGoingBackDistance, NoGoingBackBoundsDistance, OneWayLevelKillMode)

    eng::Ref<CameraController> LevelCameraController() const { return _levelCameraController; }
    void SetLevelCameraController(eng::Ref<CameraController> value) { _levelCameraController = value; }
    /// The spawned characters, in spawn order.
    const std::vector<eng::Ref<character::Character>>& Players() const { return _players; }
    void SetPlayers(std::vector<eng::Ref<character::Character>> value) { _players = std::move(value); }
    const std::vector<eng::Ref<Checkpoint>>& Checkpoints() const { return _checkpoints; }
    void SetCheckpoints(std::vector<eng::Ref<Checkpoint>> value) { _checkpoints = std::move(value); }
    /// The blocker's follower, or none.
    eng::Ref<OneWayFollower> NoGoingBack() const { return _noGoingBack; }
    void SetNoGoingBack(eng::Ref<OneWayFollower> value) { _noGoingBack = value; }
    /// Since the level start or the last respawn.
    std::chrono::system_clock::duration RunningTime() const;

    /// Where the player respawns from now on (checkpoints call it).
    virtual void SetCurrentCheckpoint(eng::Ref<Checkpoint> newCheckpoint);
    /// Remembers a level for GotoNextLevel.
    virtual void SetNextLevel(std::string levelName);
    /// Goes to the remembered level and forgets it.
    virtual void GotoNextLevel();
    /// Leaves the level: LevelEnd, the save trigger, the outro fade, players disabled, then after
    /// OutroFadeDuration scaled seconds (none at time scale 0) UnPause and the load through the loading
    /// scene. An empty name loads DefaultSceneName.
    virtual void GotoLevel(std::string levelName);
    /// Kills the player and raises PlayerDeath; with one player, counts lives and respawns it at the
    /// current checkpoint after RespawnDelay, or runs the game over. Nothing for a player without
    /// health or one already dead (a second kill source during the respawn delay).
    void KillPlayer(eng::Ref<character::Character> player) override;
    eng::Bounds GetLevelBounds() const override { return LevelBounds; }
    virtual void FreezeCharacters();
    virtual void UnFreezeCharacters();
    /// Pauses or unpauses every player through its pause ability, after the game manager's Paused;
    /// a player without one is skipped.
    virtual void ToggleCharacterPause();
    virtual void ResetLevelTimer();

protected:
    void Awake() override;
    virtual void InstantiatePlayableCharacters();
    void Start() override;
    virtual void Initialization();
    virtual void CheckpointAssignment();
    virtual void LevelGUIStart();
    virtual void SpawnSingleCharacter();
    virtual void RegularSpawnSingleCharacter();
    virtual void SpawnMultipleCharacters();
    virtual void SetupNoGoingBack();
    virtual eng::Routine GotoLevelCo(std::string levelName);
    virtual eng::Routine KillPlayerCo();

    eng::Ref<CameraController> _levelCameraController;
    std::vector<eng::Ref<character::Character>> _players;
    std::vector<eng::Ref<Checkpoint>> _checkpoints;
    std::chrono::system_clock::time_point _started;
    eng::Ref<OneWayFollower> _noGoingBack;
    std::string _nextLevel;
};

}  // namespace flow
