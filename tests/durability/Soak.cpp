// A long headless run of the game on seeded random input, as its executable makes it (demo::RunGame),
// watching for errors and for resident memory that keeps growing.
//
// The input is written as an input file first: holds and taps of the game's keys at random frames.
// Resident memory is read from the process's own /proc/self/status every few thousand frames; after
// the warm-up it may not grow by more than the bound. Under AddressSanitizer the quarantine of freed
// memory is off (it holds freed blocks by design and would read as growth); every other check stays on.
//
// Usage: soak [--frames N] [--seed N] [--work DIR] [--max-growth-kib N]
//   --frames  frames to run (default 10000); --seed  the input's seed (default 1);
//   --work    scratch folder for the input file, the data folder and the pictures (default: a fresh
//             one under the temporary folder, removed after a passing run);
//   --max-growth-kib  the bound on growth after the warm-up (default 1024).
// Prints the figures and exits 0 when the run completed with no error logged and memory stayed flat.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "demo/GameOptions.h"
#include "demo/RunRecorder.h"
#include "demo/RunSummary.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/LogSink.h"
#include "engine/input/InputScript.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=0"; }
#endif

namespace {

namespace fs = std::filesystem;

struct Options {
    int frames = 10000;
    unsigned seed = 1;
    fs::path work;
    long maxGrowthKib = 1024;
};

// The game's keys, each listed as often as it should come up: moving and jumping most.
constexpr std::string_view kKeys[] = {"left", "left",  "right",  "right",  "right",      "a",
                                      "d",    "space", "space",  "space",  "up",         "down",
                                      "w",    "s",     "return", "escape", "left shift", "e"};

// Lines "FRAME tap KEY" and "FRAME hold KEY FRAMES" at random frames up to `frames`, on average one
// every 20 frames, fewer for very long runs so the file stays within what the game reads.
std::string RandomInput(int frames, unsigned seed, int& lines) {
    std::mt19937 random(seed);
    const auto below = [&random](unsigned n) { return static_cast<unsigned>(random() % n); };
    constexpr long kBytesPerLine = 24;
    const long fitting = static_cast<long>(eng::InputScript::kMaxFileBytes) * 9 / 10 / kBytesPerLine;
    const auto gap = static_cast<unsigned>(std::max(40L, 2L * frames / fitting + 1));
    std::ostringstream text;
    text << "# random input, seed " << seed << "\n";
    lines = 0;
    for (long frame = 1 + below(30); frame <= frames; frame += 1 + below(gap)) {
        const std::string_view key = kKeys[below(std::size(kKeys))];
        if (below(3) == 0) {
            text << frame << " tap " << key << "\n";
        } else {
            text << frame << " hold " << key << " " << 1 + below(120) << "\n";
        }
        ++lines;
    }
    return text.str();
}

// The resident memory of this process in KiB, from its status; -1 when it cannot be read.
long ResidentKib() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

bool ParseArgs(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const char* value = argv[i + 1];
        if (name == "--frames") {
            options.frames = std::atoi(value);
        } else if (name == "--seed") {
            options.seed = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
        } else if (name == "--work") {
            options.work = value;
        } else if (name == "--max-growth-kib") {
            options.maxGrowthKib = std::atol(value);
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && options.frames > 0 && options.maxGrowthKib >= 0;
}

struct Sample {
    int frame;
    long kib;
};

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseArgs(argc, argv, options)) {
        std::fprintf(stderr, "usage: soak [--frames N] [--seed N] [--work DIR] [--max-growth-kib N]\n");
        return 2;
    }
    const bool ownWork = options.work.empty();
    if (ownWork) {
        options.work = fs::temp_directory_path() / ("soak-" + std::to_string(getpid()));
    }
    std::error_code ignored;
    fs::remove_all(options.work, ignored);
    fs::create_directories(options.work);

    int lines = 0;
    const fs::path input = options.work / "random.run";
    std::ofstream(input) << RandomInput(options.frames, options.seed, lines);

    // Every few thousand frames; the first fifth of the run (at least two samples) is the warm-up.
    const int every = std::clamp(options.frames / 20, 250, 5000);
    const int warmUp = std::max(options.frames / 5, 2 * every);
    std::vector<Sample> samples;
    demo::RunHooks hooks;
    hooks.attached = [&](eng::Engine& engine, const demo::RunRecorder&) {
        // At the start of the frame, so the last sample comes before the last frame's picture.
        engine.AddSystem(
            eng::Phase::Clocks, "soak.memory",
            [&engine, &samples, every] {
                if (engine.frameCount() % every == 0) samples.push_back({engine.frameCount(), ResidentKib()});
            },
            eng::Engine::SystemOrder::Before);
    };
    std::vector<eng::LogEntry> errors;
    int warnings = 0;
    const int sink = eng::Debug::AddSink([&](const eng::LogEntry& entry) {
        if (entry.type == eng::LogType::Warning) ++warnings;
        if (entry.type == eng::LogType::Error || entry.type == eng::LogType::Exception ||
            entry.type == eng::LogType::Assert) {
            errors.push_back(entry);
        }
    });

    demo::GameOptions game;
    game.mode = demo::GameOptions::Mode::Headless;
    game.frames = options.frames;
    game.input = input.string();
    game.dataDir = (options.work / "data").string();
    game.screenshot = (options.work / "soak.png").string();
    demo::RunSummary summary;
    const auto started = std::chrono::steady_clock::now();
    const int status = demo::RunGame(game, &summary, hooks);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    eng::Debug::RemoveSink(sink);

    std::vector<std::string> failures;
    if (status != 0) failures.push_back("the run exited with " + std::to_string(status));
    if (summary.frames != options.frames) {
        failures.push_back("the run ended after " + std::to_string(summary.frames) + " frames");
    }
    for (std::size_t i = 0; i < errors.size() && i < 10; ++i) {
        failures.push_back("logged: [" + std::string(eng::LogTypeName(errors[i].type)) + "] " +
                           errors[i].text);
    }

    std::printf(
        "soak: %d frames of random input (seed %u, %d input lines) in %.1f s (%.0f frames/s); "
        "%zu errors, %d warnings logged; %d scenes entered, %d deaths\n",
        summary.frames, options.seed, lines, seconds, summary.frames / std::max(seconds, 1e-9), errors.size(),
        warnings, summary.scenesEntered, summary.deaths);
    const auto after =
        std::find_if(samples.begin(), samples.end(), [&](const Sample& s) { return s.frame >= warmUp; });
    if (after == samples.end() || samples.back().kib < 0) {
        failures.push_back("too few memory samples");
    } else {
        long peak = after->kib;
        for (auto it = after; it != samples.end(); ++it) peak = std::max(peak, it->kib);
        const long growth = peak - after->kib;
        std::printf(
            "  resident memory: %.1f MiB at frame %d, %.1f MiB at frame %d (after the warm-up), %.1f MiB "
            "at frame %d; growth after the warm-up %.2f MiB (bound %.2f MiB)\n",
            samples.front().kib / 1024.0, samples.front().frame, after->kib / 1024.0, after->frame,
            samples.back().kib / 1024.0, samples.back().frame, growth / 1024.0,
            options.maxGrowthKib / 1024.0);
        if (growth > options.maxGrowthKib) {
            std::ostringstream text;
            text << "resident memory grew by " << growth << " KiB after the warm-up:";
            for (const Sample& sample : samples) text << " " << sample.frame << ":" << sample.kib;
            failures.push_back(text.str());
        }
    }
    for (const std::string& failure : failures) std::printf("FAILED: %s\n", failure.c_str());
    if (!failures.empty()) {
        std::printf("soak: kept the input and data in %s\n", options.work.c_str());
        return 1;
    }
    if (ownWork) fs::remove_all(options.work, ignored);
    return 0;
}
