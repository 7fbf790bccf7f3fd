// The game executable: reads the options, sets up the engine, runs the frame loop and reports the run.
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include "demo/GameOptions.h"
#include "eng/BuildInfo.h"
#include "engine/backend/EngineHost.h"
#include "engine/core/DataPaths.h"
#include "engine/core/Debug.h"
#include "engine/core/runtime/NumberText.h"
#include "engine/core/runtime/SecureRandom.h"
#include "engine/math/Random.h"

namespace {

bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

const char* ModeText(const demo::GameOptions& options) {
    switch (options.mode) {
        case demo::GameOptions::Mode::Headless:
            return "headless";
        case demo::GameOptions::Mode::Windowed:
            return "headless (windowed asked for; this build opens no window yet)";
        case demo::GameOptions::Mode::Auto:
            break;
    }
    return HasDisplay() ? "headless (a display is present; this build opens no window yet)" : "headless";
}

}  // namespace

int main(int argc, char** argv) {
    demo::GameOptions options;
    std::string error;
    if (!demo::ParseGameOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "platformer: %s\n", error.c_str());
        std::fputs(std::string(demo::GameUsage()).c_str(), stderr);
        return 2;
    }
    if (options.help) {
        std::fputs(std::string(demo::GameUsage()).c_str(), stdout);
        return 0;
    }

    eng::InstallStderrLogSink();
    // Static: the sink stays registered until the process ends.
    static int errorsLogged = 0;
    eng::Debug::AddSink([](const eng::LogEntry& entry) {
        if (entry.type == eng::LogType::Error || entry.type == eng::LogType::Exception ||
            entry.type == eng::LogType::Assert) {
            ++errorsLogged;
        }
    });

    const int seed = options.seed ? *options.seed : std::bit_cast<int>(eng::SecureRandom::NextUInt32());
    eng::Random::InitState(seed);
    if (!options.dataDir.empty()) {
        std::error_code ignored;
        const std::filesystem::path absolute = std::filesystem::absolute(options.dataDir, ignored);
        eng::DataPaths::SetRoot(absolute.empty() ? options.dataDir : absolute.string());
    }

    std::printf("platformer %s\n", eng::build::kVersion);
    std::printf("engine modules: %s\n", eng::build::kModulesWithCode);
    std::printf("mode: %s\n", ModeText(options));
    std::printf("seed: %s\n", eng::FormatInt(seed).c_str());
    std::printf("data root: %s\n", eng::DataPaths::root().c_str());
    std::fflush(stdout);

    eng::EngineHost::RunResult result;
    try {
        // Every mode runs headless for now: fixed steps of game time, no sleeping.
        eng::EngineHost host;
        host.UseFixedStep(options.fixedDeltaTime());
        host.SetFrameLimit(options.frameLimit());
        host.SetSecondsLimit(options.seconds);
        result = host.Run();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "platformer: the run stopped: %s\n", failure.what());
        return 1;
    }

    std::printf("frames: %d\n", result.frames);
    std::printf("game time: %s s\n", eng::FormatDouble(result.gameTime).c_str());
    std::printf("quit: %s\n", result.quit ? "yes" : "no");
    return errorsLogged > 0 ? 1 : 0;
}
