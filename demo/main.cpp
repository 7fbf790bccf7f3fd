// The game executable: reads the options and runs the game (demo::RunGame), whose status it exits with.
#include <cstdio>
#include <string>

#include "demo/GameOptions.h"
#include "demo/RunRecorder.h"
#include "engine/core/Debug.h"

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
    return demo::RunGame(options);
}
