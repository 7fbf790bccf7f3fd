#pragma once

#include <optional>
#include <string>
#include <vector>

#include "character/CharacterStates.h"
#include "engine/math/Color32.h"
#include "engine/math/Vector3.h"
#include "tests/demo/EventRecorder.h"
#include "tests/demo/TraceQueries.h"
#include "tests/demo/TraceRuns.h"

namespace demo::test {

/// What the game raised through its event bus; its recorder marks the player in `onPlayer`.
using TraceEvent = GameEvent;

/// The game's state at the end of one frame, as the player would have seen it.
struct TraceFrame : TracedFrame<TraceEvent> {
    bool hasPlayer = false;
    eng::Vector3 player;
    float health = 0.0f;
    character::CharacterStates::MovementStates movement{};
    character::CharacterStates::CharacterConditions condition{};
    bool facingRight = false;
    bool grounded = false;
    /// Standing on the moving platform.
    bool onPlatform = false;
    /// The horizontal movement the input manager read.
    float horizontalInput = 0.0f;
    /// The controller's own horizontal speed (units a second).
    float ownSpeed = 0.0f;

    bool hasPlatform = false;
    eng::Vector3 platform;
    bool hasCamera = false;
    eng::Vector3 camera;

    int points = 0;
    std::string pointsText;
    std::optional<float> healthBarTarget;
    bool musicPlaying = false;
};

/// A picture the run wrote, with what it shows.
struct TraceShot {
    std::string path;
    /// The frame it pictures.
    int frame = 0;
    std::string scene;
    /// Back-buffer pixels (origin bottom left) of the player's centre and of the middle of its feet.
    std::optional<eng::Vector3> playerCentre;
    std::optional<eng::Vector3> playerFeet;
    eng::Color32 sky;
    /// Bottom-left and top-right corners, in back-buffer pixels, of the HUD's points text and of the
    /// loading scene's progress bar, when the scene has them; the bar's colour.
    std::optional<std::pair<eng::Vector3, eng::Vector3>> pointsTextRect;
    std::optional<std::pair<eng::Vector3, eng::Vector3>> loadingBarRect;
    eng::Color32 loadingBarColor;
};

/// One run of the game's default replay through the entry point the executable uses (headless, dt
/// 1/64, seed 1, a fresh data folder, pictures in a folder of their own), traced frame by frame, up to
/// the first frame of the second level (the run's last).
struct ReplayTrace : FramedTrace<TraceFrame> {
    std::vector<TraceShot> shots;
    /// The mixed output of the virtual device (interleaved stereo) over the level's first seconds.
    std::vector<float> levelOutput;
    static constexpr double kLevelOutputSeconds = 5.0;

    /// Index of the first frame of `scene`'s n-th visit (from 0); none when there is no such visit.
    std::optional<std::size_t> SceneStart(const std::string& scene, int visit = 0) const;
};

/// The centres of the cells where the first level's map places a prefab, left to right.
std::vector<eng::Vector3> Level1CellsOf(const char* prefab);

/// The run, made on first use and kept for the whole test program.
const ReplayTrace& DefaultReplay();

/// A suite reading the default replay's trace.
class ReplayTest : public TraceSuite<ReplayTrace, DefaultReplay> {};

}  // namespace demo::test
