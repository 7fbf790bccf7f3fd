#pragma once

#include <optional>
#include <string>
#include <vector>

namespace demo {

/// What a run of the game did, as printed when it ends.
struct RunSummary {
    struct Screenshot {
        std::string path;
        int width = 0;
        int height = 0;
    };

    /// The active scene when the run ended.
    std::string scene;
    int frames = 0;
    /// Unscaled seconds stepped.
    double gameTime = 0.0;
    /// The level clock when the level's exit was reached; none when no level was completed.
    std::optional<float> levelTime;
    int seed = 0;
    /// Scene loads seen, the first scene included.
    int scenesEntered = 0;
    /// The lives left; none when lives are not counted.
    std::optional<int> lives;
    int deaths = 0;
    /// The run's points when the exit was reached, else at the last frame.
    int points = 0;
    int coins = 0;
    bool exitReached = false;
    /// The progress file, and whether it was written when the level was completed.
    std::string saveFile;
    bool saveWritten = false;
    /// The pictures written, in order.
    std::vector<Screenshot> screenshots;
    /// Errors, assertions and exceptions logged during the run.
    int errorsLogged = 0;
};

/// The summary as lines of "name: value", in a fixed order, ending in a line break.
std::string FormatRunSummary(const RunSummary& summary);

/// 0 when the run completed cleanly; 1 when an error was logged, or a completed level's save was not
/// written.
int RunExitStatus(const RunSummary& summary);

}  // namespace demo
