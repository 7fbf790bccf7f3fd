// The game executable: reads the options, sets up the engine and reports what it can do.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "eng/BuildInfo.h"
#include "engine/core/Debug.h"
#include "engine/core/runtime/NumberText.h"
#include "engine/core/runtime/SecureRandom.h"
#include "engine/math/Random.h"

namespace {

constexpr const char* kUsage =
    "usage: platformer [--headless] [--seed N]\n"
    "  --headless   run without a window even when a display is present\n"
    "  --seed N     seed the random generator with N (default: a fresh random seed)\n";

struct Options {
    bool headless = false;
    std::optional<int> seed;
};

// Returns false on an unknown option or a bad value.
bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--seed" && i + 1 < argc) {
            int seed = 0;
            if (!eng::TryParseInt(argv[++i], seed)) return false;
            options.seed = seed;
        } else {
            return false;
        }
    }
    return true;
}

bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    eng::InstallStderrLogSink();

    const int seed = options.seed ? *options.seed : std::bit_cast<int>(eng::SecureRandom::NextUInt32());
    eng::Random::InitState(seed);

    const bool headless = options.headless || !HasDisplay();
    std::printf("platformer %s\n", eng::build::kVersion);
    std::printf("engine modules: %s\n", eng::build::kModulesWithCode);
    std::printf("mode: %s\n", headless ? "headless" : "windowed (this build opens no window yet)");
    std::printf("seed: %s\n", eng::FormatInt(seed).c_str());
    return 0;
}
