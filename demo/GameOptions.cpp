/*
 * Turns the command line into a GameOptions, or into one error message for the first problem
 * found. The argc/argv overload gathers the arguments into a list and hands it to the main parser,
 * which walks it once, matching option names and passing their values to the small number parsers.
 * Results collect in a local object that replaces the caller's only after the last check has
 * passed. The frame limit is worked out later, from the parsed options.
 */
#include "demo/GameOptions.h"

#include <cmath>
#include <utility>

#include "engine/core/runtime/NumberText.h"

namespace demo {

namespace {

// The defaults and limits quoted here (2, 96, 15360, 1/64, 1/3, screenshot.png, StartScreen) are
// typed by hand from the constants in GameOptions, so a change to one of those needs a change here
// too.
constexpr std::string_view kUsage =
    "usage: platformer [options]\n"
    "  --headless        run without a window even when a display is present\n"
    "  --windowed        open a window even without DISPLAY or WAYLAND_DISPLAY (headless if none opens)\n"
    "  --scale N         show each screen pixel as N x N window pixels (default: 2)\n"
    "  --frames N        stop after N frames (headless default: 96 frames after the replay is back at the\n"
    "                    start screen, at most 15360; none with --seconds)\n"
    "  --seconds S       stop after S seconds of game time\n"
    "  --dt S            step S seconds of game time a frame, e.g. 0.02 or 1/64 (at most 1/3; default:\n"
    "                    1/64 headless or with --input; a window without either follows the wall\n"
    "                    clock); a window shows fixed steps at their pace in real time\n"
    "  --seed N          seed the random generator with N (default: 1 headless or with --input; a fresh\n"
    "                    one for a game played in a window)\n"
    "  --data-dir DIR    keep saves and preferences in DIR (default: the per-user data folder)\n"
    "  --screenshot FILE write the last frame as a PNG (headless default: screenshot.png)\n"
    "  --input FILE      replay the scripted input of FILE alone (lines of: FRAME COMMAND ARGS; headless\n"
    "                    default: the built-in replays, each level's from its first frame)\n"
    "  --scene NAME      start at the scene NAME (default: StartScreen)\n"
    "  --touch           play as on a touch device: the on-screen controls show and drive the player\n"
    "  --help            print this text\n";

// Writes `out` only on success; zero and negative numbers are refused.
bool ParsePositiveInt(std::string_view text, int& out) {
    int value = 0;
    if (!eng::TryParseInt(text, value) || value <= 0) return false;
    out = value;
    return true;
}

// A positive finite number of seconds: a decimal, or a fraction of two decimals.
bool ParseSeconds(std::string_view text, double& out) {
    double value = 0.0;
    // A slash selects the fraction form: "1/64" is split into 1 and 64 and gives 0.015625.
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) {
        if (!eng::TryParseDouble(text, value)) return false;
    } else {
        double numerator = 0.0;
        double denominator = 0.0;
        if (!eng::TryParseDouble(text.substr(0, slash), numerator) ||
            !eng::TryParseDouble(text.substr(slash + 1), denominator) || denominator == 0.0) {
            return false;
        }
        value = numerator / denominator;
    }
    // The finite test also covers a quotient that overflowed to infinity.
    if (!std::isfinite(value) || !(value > 0.0)) return false;
    out = value;
    return true;
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

// The explicit frame count is tested first, so with both --frames and --seconds it still applies,
// next to the seconds limit that RunGame sets separately.
std::optional<int> GameOptions::frameLimit(bool headless) const {
    if (frames) return frames;
    // Without the seconds test, a headless run of 300 s at 1/64 s a step (19200 frames) would be
    // cut at 15360 frames, which is 240 s.
    if (seconds || !headless) return std::nullopt;
    return kDefaultFrames;
}

// When an option is repeated, the last value wins.
bool ParseGameOptions(const std::vector<std::string_view>& args, GameOptions& options, std::string& error) {
    GameOptions parsed;
    bool headless = false;
    bool windowed = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view name = args[i];
        std::optional<std::string_view> inlineValue;
        // Only the first '=' splits, so "--input=a=b.txt" names the file "a=b.txt". An argument
        // without the leading dashes stays whole and ends up as an unknown option.
        if (const std::size_t eq = name.find('='); name.starts_with("--") && eq != std::string_view::npos) {
            inlineValue = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        // The option's value: after '=' or the next argument.
        auto value = [&](std::string_view& out) {
            // An inline value counts as given even when empty, as in "--data-dir="; the checks of
            // each option then decide whether to refuse it.
            if (inlineValue) {
                out = *inlineValue;
                return true;
            }
            if (i + 1 >= args.size()) {
                error = std::string(name) + " needs a value";
                return false;
            }
            // Moves the outer loop's index, so the value is not read again as an option. The next
            // argument is taken whatever it looks like: "--input --touch" takes "--touch" as the
            // file name.
            out = args[++i];
            return true;
        };
        // Returns false every time, so a branch can report the problem and leave in one statement.
        auto bad = [&](std::string_view text, const char* what) {
            error = std::string(name) + " needs " + what + ", got " + Quoted(text);
            return false;
        };

        std::string_view text;
        if (name == "--headless" || name == "--windowed" || name == "--help" || name == "--touch") {
            if (inlineValue) {
                error = std::string(name) + " takes no value";
                return false;
            }
            if (name == "--headless") headless = true;
            if (name == "--windowed") windowed = true;
            if (name == "--help") parsed.help = true;
            if (name == "--touch") parsed.touch = true;
        } else if (name == "--frames") {
            int frames = 0;
            if (!value(text)) return false;
            if (!ParsePositiveInt(text, frames)) return bad(text, "a positive whole number");
            parsed.frames = frames;
        } else if (name == "--scale") {
            int scale = 0;
            if (!value(text)) return false;
            if (!ParsePositiveInt(text, scale)) return bad(text, "a positive whole number");
            parsed.scale = scale;
        } else if (name == "--seconds" || name == "--dt") {
            double seconds = 0.0;
            if (!value(text)) return false;
            if (!ParseSeconds(text, seconds)) return bad(text, "a positive number of seconds");
            // Only --dt has this ceiling. "1/3" is the same division as the constant and passes,
            // while "0.5" is refused; --seconds may be longer.
            if (name == "--dt" && seconds > GameOptions::kMaxDeltaTime) {
                return bad(text, "a step of at most 1/3 s, the engine's longest frame step");
            }
            (name == "--dt" ? parsed.dt : parsed.seconds) = seconds;
        } else if (name == "--seed") {
            int seed = 0;
            if (!value(text)) return false;
            // Zero and negative seeds are accepted, and since the field is optional, a seed of 0
            // still differs from no seed.
            if (!eng::TryParseInt(text, seed)) return bad(text, "a whole number");
            parsed.seed = seed;
        } else if (name == "--data-dir") {
            if (!value(text)) return false;
            if (text.empty()) return bad(text, "a folder");
            parsed.dataDir = std::string(text);
        } else if (name == "--input") {
            if (!value(text)) return false;
            if (text.empty()) return bad(text, "a file name");
            parsed.input = std::string(text);
        } else if (name == "--scene") {
            if (!value(text)) return false;
            if (text.empty()) return bad(text, "a scene name");
            parsed.scene = std::string(text);
        } else if (name == "--screenshot") {
            if (!value(text)) return false;
            if (text.empty()) return bad(text, "a file name");
            parsed.screenshot = std::string(text);
        } else {
            // Quotes the argument as typed, including any "=value" part already cut from `name`.
            error = "unknown option " + Quoted(args[i]);
            return false;
        }
    }
    // Checked after the loop, so the order of the two flags does not matter.
    if (headless && windowed) {
        error = "--headless and --windowed exclude each other";
        return false;
    }
    parsed.mode = headless ? GameOptions::Mode::Headless
                           : (windowed ? GameOptions::Mode::Windowed : GameOptions::Mode::Auto);
    // The only write to the caller's options: every failure above returns earlier and leaves them
    // as they were. --help does not end the parsing early, so a bad option after it still fails.
    options = std::move(parsed);
    return true;
}

// Starts at 1 to skip the program name; with no further arguments the list is empty and parsing
// succeeds with the defaults. The views point into argv, but text values are copied into strings,
// so the parsed options do not depend on it.
bool ParseGameOptions(int argc, const char* const* argv, GameOptions& options, std::string& error) {
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return ParseGameOptions(args, options, error);
}

std::string_view GameUsage() { return kUsage; }

}  // namespace demo
