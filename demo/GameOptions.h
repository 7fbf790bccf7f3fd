#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace demo {

/// The game's command line.
struct GameOptions {
    enum class Mode { Auto, Headless, Windowed };

    static constexpr int kDefaultFrames = 60;
    static constexpr double kDefaultDeltaTime = 1.0 / 64.0;
    static constexpr int kDefaultScale = 2;
    static constexpr const char* kDefaultScreenshot = "screenshot.png";

    Mode mode = Mode::Auto;
    std::optional<int> frames;      // --frames N
    std::optional<double> seconds;  // --seconds S: unscaled seconds of game time
    std::optional<double> dt;       // --dt S: fixed steps of game time
    std::optional<int> seed;        // --seed N
    int scale = kDefaultScale;      // --scale N: window pixels per back-buffer pixel
    std::string dataDir;            // --data-dir DIR; empty for the per-user default
    std::string screenshot;         // --screenshot FILE; empty: kDefaultScreenshot when headless
    std::string input;              // --input FILE: a scripted input run
    bool help = false;              // --help

    /// --frames when given; else no frame limit with --seconds; else kDefaultFrames.
    std::optional<int> frameLimit() const;
    /// The step of a fixed-step run: --dt, else kDefaultDeltaTime.
    double fixedDeltaTime() const { return dt.value_or(kDefaultDeltaTime); }
};

/// Reads the arguments after the program name ("--frames 120" or "--frames=120"). On an unknown
/// option, a missing or bad value, or --headless with --windowed, returns false with a message in
/// `error`. Counts must be positive whole numbers; times positive and finite, as a decimal ("0.25") or
/// a fraction ("1/64").
bool ParseGameOptions(const std::vector<std::string_view>& args, GameOptions& options, std::string& error);
bool ParseGameOptions(int argc, const char* const* argv, GameOptions& options, std::string& error);

/// The usage text, starting "usage: platformer".
std::string_view GameUsage();

}  // namespace demo
