#pragma once

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Scene.h"

namespace demo {

/// The arena's layout and settings (world units: one cell is one unit, the floor's surface at y 2).
struct ArenaSceneLayout {
    static constexpr const char* kSceneName = "Arena";
    static constexpr const char* kExitDestination = "StartScreen";

    /// The camera: 320 x 180 back-buffer pixels at 16 a unit, scaled by 2 (size 5.625, steps of 1/32);
    /// a rail across the arena at y 7.
    static constexpr float kPixelsPerUnit = 16.0f;
    static constexpr float kViewWidthPixels = 320.0f;
    static constexpr float kViewHeightPixels = 180.0f;
    static constexpr float kOrthographicSize = 5.625f;
    static constexpr float kCameraDepth = -10.0f;
    static constexpr float kRailY = 7.0f;
    static constexpr const char* kHitShake = "Hit";
    static constexpr const char* kRecoilShake = "Recoil";
    /// The zoom zone over the upper platform: centre and size, and the zoom (a multiplier of the size).
    static constexpr float kZoomX = 18.0f;
    static constexpr float kZoomY = 7.0f;
    static constexpr float kZoomWidth = 12.0f;
    static constexpr float kZoomHeight = 6.0f;
    static constexpr float kZoom = 0.8f;
    /// The parallax layers: their object layers and speeds (fractions of the main camera's moves).
    static constexpr int kFarLayer = 20;
    static constexpr int kNearLayer = 21;
    static constexpr float kFarSpeed = 0.25f;
    static constexpr float kNearSpeed = 0.5f;

    /// The waves' spawners (their positions) and pools.
    static constexpr float kWestX = 1.5f;
    static constexpr float kEastX = 27.5f;
    static constexpr float kFloorY = 2.5f;
    static constexpr float kSkyX = 16.0f;
    static constexpr float kSkyY = 10.0f;
    static constexpr float kMortarX = 8.0f;
    static constexpr float kMortarY = 4.0f;
    static constexpr float kGateX = 24.5f;
    /// The ambush: a spawner on the upper platform (surface y 4) whose zone covers it.
    static constexpr float kAmbushX = 18.0f;
    static constexpr float kAmbushY = 4.5f;
    static constexpr float kAmbushWidth = 12.0f;
    static constexpr float kAmbushHeight = 1.0f;
    static constexpr int kCrawlerPool = 8;
    static constexpr int kFlyerPool = 4;
    static constexpr int kPoofPool = 8;
    static constexpr int kMortarPool = 1;
    static constexpr int kExitPool = 1;
    static constexpr const char* kMixedPool = "Mixed";
    static constexpr const char* kClearedEvent = "ArenaCleared";
    /// The spawners' object names.
    static constexpr const char* kWest = "West";
    static constexpr const char* kEast = "East";
    static constexpr const char* kSky = "Sky";
    static constexpr const char* kMortar = "Mortar";
    static constexpr const char* kGate = "Gate";
    static constexpr const char* kAmbush = "Ambush";
    static constexpr const char* kExit = "Exit";

    /// The world variables.
    static constexpr const char* kScore = "Score";
    static constexpr const char* kKills = "Kills";
    static constexpr const char* kStage = "Stage";
    static constexpr const char* kTotalKills = "TotalKills";
    static constexpr int kWaveBonus = 50;

    /// The level's sounds: the run-time creator's object and the combo's playlist.
    static constexpr const char* kSoundCreatorName = "ArenaSounds";
    static constexpr const char* kPlaylistName = "Arena";
    static constexpr int kSpikesDamage = 5;
    static constexpr int kRounds = 30;
};

/// The arena's start, once the scene is built (the main camera and the hero exist only then): switches
/// the main camera's retro camera by the saved camera-effect setting and gives the hero its shield.
class ArenaStart : public eng::MonoBehaviour {
    ENG_COMPONENT(ArenaStart, eng::MonoBehaviour)
protected:
    void Start() override;
};

/// Builds the arena: the scene's managers, its run-time sound groups and playlist "Arena", the input
/// manager of player "Player1", the upgrade values, the hero's inventories and display, the map built
/// from arena.txt (spikes doing 5 damage, 30 rounds at the entrance), the main camera with the rig and
/// its extensions (the arena's bounds, the rail at y 7, the pixel-perfect view of 320 x 180 at 16 pixels
/// a unit, the zoom zone over the upper platform, two parallax layer cameras at 0.25 and 0.5, the
/// shakes and the retro camera, switched by the saved camera-effect setting), the waves' pools, the
/// level settings (three waves, their world variables, the prefab pool "Mixed" and the spawners West,
/// East, Sky, Mortar and Gate, the triggered spawners Ambush and Exit) and the level manager with the
/// hero as its one playable character.
void BuildArenaScene(eng::Scene scene);

/// Adds the arena to the build list under kSceneName; a second call changes nothing.
void RegisterArenaScene();

}  // namespace demo
