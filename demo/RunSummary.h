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

    /// What one completed level saw, from its start to its exit.
    struct Level {
        /// Its build-list name.
        std::string scene;
        /// The level clock when its exit was reached.
        float time = 0.0f;
        /// The points when its exit was reached.
        int points = 0;
        int deaths = 0;
        int coins = 0;
        /// Characters other than players brought to 0 health, and the waves' killables that died.
        int kills = 0;
        /// The players' weapons entering their use and their reload's start.
        int shots = 0;
        int reloads = 0;
        /// Items picked into inventories.
        int items = 0;
        /// Uses of key-operated zones.
        int keys = 0;
        /// Whether the progress file was written at its completion.
        bool saveWritten = false;
        /// A level with waves: the waves completed and the world variable Score at its exit.
        std::optional<int> waves;
        std::optional<int> score;
    };

    /// The active scene when the run ended.
    std::string scene;
    int frames = 0;
    /// Unscaled seconds stepped.
    double gameTime = 0.0;
    int seed = 0;
    /// Scene loads seen, the first scene included.
    int scenesEntered = 0;
    /// The lives left; none when lives are not counted.
    std::optional<int> lives;
    /// The completed levels, in order.
    std::vector<Level> levels;
    /// Levels started (a level's start, once per entry).
    int levelsEntered = 0;
    /// Run totals: deaths and coins of the whole run; the completed levels' points, and those of a
    /// level still under way at the last frame.
    int deaths = 0;
    int points = 0;
    int coins = 0;
    /// The world variable TotalKills, kept between runs, at the last exit of a level with waves.
    std::optional<int> keptKills;
    /// Every level entered was completed (and at least one was entered).
    bool exitReached = false;
    /// The progress file, and whether it was written at every level's completion (at least one).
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
