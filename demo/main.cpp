// The game executable: reads the options, sets up the engine, runs the frame loop and reports the run.
#include <bit>
#include <cstdio>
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
#include "engine/input/InputSystem.h"
#include "engine/math/Random.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"

namespace {

eng::EngineHost::Settings HostSettings(const demo::GameOptions& options) {
    eng::EngineHost::Settings settings;
    switch (options.mode) {
        case demo::GameOptions::Mode::Headless:
            settings.display = eng::DisplayMode::Headless;
            break;
        case demo::GameOptions::Mode::Windowed:
            settings.display = eng::DisplayMode::Windowed;
            break;
        case demo::GameOptions::Mode::Auto:
            settings.display = eng::DisplayMode::Auto;
            break;
    }
    settings.scale = options.scale;
    return settings;
}

std::string ModeText(const demo::GameOptions& options, bool windowed) {
    if (windowed) return "windowed (scale " + eng::FormatInt(options.scale) + ")";
    if (options.mode == demo::GameOptions::Mode::Windowed)
        return "headless (windowed asked for; no window opened)";
    return "headless";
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
    std::printf("seed: %s\n", eng::FormatInt(seed).c_str());
    std::printf("data root: %s\n", eng::DataPaths::root().c_str());
    std::fflush(stdout);

    eng::EngineHost::RunResult result;
    std::string screenshot;
    try {
        // Every mode steps fixed amounts of game time for now; a window shows the frames as they come.
        eng::EngineHost host(HostSettings(options));
        std::printf("mode: %s\n", ModeText(options, host.windowed()).c_str());
        std::fflush(stdout);
        // The script file is checked whole before the run; a bad one is a bad option.
        if (!options.input.empty() && !eng::InputSystem::AttachScriptFile(options.input)) return 2;
        host.UseFixedStep(options.fixedDeltaTime());
        host.SetFrameLimit(options.frameLimit());
        host.SetSecondsLimit(options.seconds);
        result = host.Run();
        // A headless run leaves a picture of its last frame; a windowed one only when asked.
        screenshot = options.screenshot;
        if (screenshot.empty() && !host.windowed()) screenshot = demo::GameOptions::kDefaultScreenshot;
        if (!screenshot.empty()) {
            const eng::raster::Framebuffer& frame = eng::RenderSystem::screen();
            if (eng::ScreenCapture::CaptureScreenshot(screenshot)) {
                std::printf("screenshot: %s (%dx%d)\n", screenshot.c_str(), frame.width(), frame.height());
            }
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "platformer: the run stopped: %s\n", failure.what());
        return 1;
    }

    std::printf("frames: %d\n", result.frames);
    std::printf("game time: %s s\n", eng::FormatDouble(result.gameTime).c_str());
    std::printf("quit: %s\n", result.quit ? "yes" : "no");
    return errorsLogged > 0 ? 1 : 0;
}
