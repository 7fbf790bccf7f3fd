#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "demo/RunSummary.h"
#include "demo/runs/SceneRuns.h"

namespace eng {
class Engine;
}

namespace demo {

struct GameOptions;

/// Asked once a frame, late (the cameras have moved, nothing is drawn yet), whether this frame is the
/// one to picture; it keeps what it needs between frames.
using PictureWatch = std::function<bool()>;

/// A moment of a scene worth a picture, found from the scene's state or events: at each entry of
/// `scene` (build-list name) a fresh watch is made, once the scene is loaded, and asked every frame until
/// it says yes; that frame is pictured as `<stem>-NN-<scene>-<what>.png`.
struct PictureMoment {
    std::string scene;
    std::string what;
    std::function<PictureWatch()> watch;
};

/// Watches a run of the game: counts its frames, the scenes entered, the levels started and completed,
/// and per level the player's deaths, the coins picked, the characters other than players brought to 0
/// health, the players' weapons entering their use and their reload's start, the inventory picks and
/// the uses of key-operated zones (all from the components' own events); reads the points and lives
/// from the game manager; tells whether the progress file was written at each completion; writes the
/// run's pictures and decides when a replay is over.
///
/// Pictures: `<stem>-NN-<scene>.png` at the 30th frame of every scene entered and
/// `<stem>-NN-<scene>-complete.png` on the frame the level's exit is reached, `<stem>-NN-<scene>-<what>.png`
/// at each of the settings' picture moments (NN counts them from 01; scene names come from the build list
/// only), and the last frame's picture when asked. A run that
/// only culls rasterises those frames alone.
class RunRecorder {
public:
    /// The frame of a scene, counted from its load, whose picture is taken.
    static constexpr int kSceneShotFrame = 30;

    struct Settings {
        /// The start of the scene and completion pictures' names (a path without ".png"); empty for
        /// none.
        std::string screenshotStem;
        /// The picture of the last frame; empty for none.
        std::string lastFrameScreenshot;
        /// The run's limits, as the host applies them: they tell the recorder which frame is the last.
        std::optional<int> frameLimit;
        std::optional<double> secondsLimit;
        /// Ends the run this many frames after `startScene` is active again following a level
        /// completion; none to keep going.
        std::optional<int> framesAfterReturn;
        std::string startScene = "StartScreen";
        /// Ends the run on the first frame of this scene (build-list name); empty to keep going.
        std::string stopAtScene;
        /// Called once, early in the frame chosen as the last (the game quits there).
        std::function<void()> stop;
        /// The scenes' picture moments (taken only with a screenshot stem).
        std::vector<PictureMoment> pictureMoments;
    };

    explicit RunRecorder(Settings settings);
    ~RunRecorder();
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    /// Adds the per-frame work to the engine and subscribes to the game's events and scene loads.
    /// Call once, after the run's static state was reset and its data root set, before the first frame.
    void Attach(eng::Engine& engine);

    /// What has been seen so far (the seed and the error count are left to the caller).
    RunSummary Summary() const;
    /// Whether the last frame's picture was written (false when none was asked for or the run ended
    /// on a frame that was not known to be the last, such as a scripted quit).
    bool lastFrameCaptured() const;

    /// `<stem>-NN-<what>.png`, NN at least two digits.
    static std::string ScreenshotName(const std::string& stem, int number, std::string_view what);
    /// The stem of the scene pictures that go with a last-frame picture: the same folder and name
    /// without a ".png" ending ("out/shot.png" gives "out/shot").
    static std::string ScreenshotStem(const std::string& lastFrameScreenshot);
    /// A build-list scene name as a part of a file name: letters, digits, '-' and '_' kept, anything
    /// else '_'; "scene" for an empty name.
    static std::string FileNamePart(std::string_view sceneName);

    struct State;

private:
    std::shared_ptr<State> _state;
};

/// What a caller may add to a run of RunGame.
struct RunHooks {
    /// Called once, after the run's recorder is attached and before the first frame: a test adds its
    /// own per-frame systems to the engine, subscribes to the game's events and reads the recorder as
    /// the run goes.
    std::function<void(eng::Engine&, const RunRecorder&)> attached;
    /// Steps a windowed fixed-step run as fast as it goes instead of at its pace in real time.
    bool unpaced = false;
    /// Ends the run on the first frame of this scene (a fixture of one level stops as the next scene
    /// is entered); empty to run on.
    std::string stopAtScene;
    /// The embedded replays of a run without --input in place of the game's (runs::SceneRuns()).
    std::optional<std::vector<runs::SceneRun>> sceneRuns;
};

/// Runs the game as its executable does, in this process: resets the run's static state, seeds the
/// generator, sets the data root, opens the host (a window when the options and the display allow),
/// reports a mobile platform with --touch (the mode line then ends ", touch"), registers the game, starts at
/// the first scene with the input file or, headless without one, the embedded replays (each attached as
/// runs::SceneRuns() says), runs, and prints the header lines and the summary on stdout. Returns the exit
/// status: 0 for a clean run, 1 when an error was logged or a completed level's save was not written, 2 for
/// an unknown scene, a bad input file or a bad embedded replay (nothing is played); a failure out of the
/// frame loop is logged as an exception. `summary`, when given, gets the summary; `hooks` are called as they
/// say.
int RunGame(const GameOptions& options, RunSummary* summary = nullptr, const RunHooks& hooks = {});

}  // namespace demo
