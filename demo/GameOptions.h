#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace demo {

/// The game's command line.
struct GameOptions {
    enum class Mode { Auto, Headless, Windowed };

    /// The longest headless run without --frames or --seconds.
    static constexpr int kDefaultFrames = 15360;
    /// Without --frames or --seconds, a headless run stops this many frames after the start screen is
    /// active again following the last level completion of the chain.
    static constexpr int kFramesAfterReturn = 96;
    static constexpr double kDefaultDeltaTime = 1.0 / 64.0;
    /// The longest --dt: the engine's limit on one frame's step (the default Time.maximumDeltaTime).
    /// A longer step would be cut short in the game's clock, and is refused.
    static constexpr double kMaxDeltaTime = 1.0 / 3.0;
    static constexpr int kDefaultScale = 2;
    static constexpr const char* kDefaultScreenshot = "screenshot.png";
    static constexpr const char* kDefaultScene = "StartScreen";

    Mode mode = Mode::Auto;
    std::optional<int> frames;      // --frames N
    std::optional<double> seconds;  // --seconds S: unscaled seconds of game time
    std::optional<double> dt;       // --dt S: fixed steps of game time
    std::optional<int> seed;        // --seed N; else 1 headless or with --input, a fresh seed windowed
    int scale = kDefaultScale;      // --scale N: window pixels per back-buffer pixel
    std::string dataDir;            // --data-dir DIR; empty for the per-user default
    std::string screenshot;         // --screenshot FILE; empty: kDefaultScreenshot when headless
    std::string input;              // --input FILE: a scripted input run; empty: the built-in replay
    std::string scene;              // --scene NAME: the first scene; empty for kDefaultScene
    bool help = false;              // --help
    bool touch = false;             // --touch: the run reports a mobile platform (on-screen controls)

    /// --frames when given; else no frame limit with --seconds; else kDefaultFrames headless and no
    /// limit with a window.
    std::optional<int> frameLimit(bool headless = true) const;
    /// Whether the run ends on its own once the replay has finished a level and come back to the start
    /// screen: a headless run given neither --frames nor --seconds.
    bool stopsAfterReturn(bool headless = true) const { return headless && !frames && !seconds; }
    /// --scene, else kDefaultScene.
    std::string firstScene() const { return scene.empty() ? kDefaultScene : scene; }
    /// The step of a fixed-step run: --dt, else kDefaultDeltaTime.
    double fixedDeltaTime() const { return dt.value_or(kDefaultDeltaTime); }
    /// The step of each frame, or none for a game that follows the wall clock. Headless runs, --dt and
    /// scripted input step fixed frames (a replay is defined by frame numbers, so it must not follow the
    /// clock); a window paces the fixed steps to the wall clock.
    std::optional<double> fixedStep(bool headless = true) const {
        if (headless || dt || !input.empty()) return fixedDeltaTime();
        return std::nullopt;
    }
};

/// Reads the arguments after the program name ("--frames 120" or "--frames=120"). On an unknown
/// option, a missing or bad value, or --headless with --windowed, returns false with a message in
/// `error`. Counts must be positive whole numbers; times positive and finite, as a decimal ("0.25") or
/// a fraction ("1/64"), and --dt at most kMaxDeltaTime.
bool ParseGameOptions(const std::vector<std::string_view>& args, GameOptions& options, std::string& error);
bool ParseGameOptions(int argc, const char* const* argv, GameOptions& options, std::string& error);

/// The usage text, starting "usage: platformer".
std::string_view GameUsage();

}  // namespace demo
