#include "demo/runs/Level2Run.h"

namespace demo::runs {

namespace {

// Kept equal to level2.run beside this file (a test compares them).
constexpr std::string_view kLevel2Run = R"run(
# The replay of the second level: one line per input, FRAME COMMAND ARGS, at 64 frames a second;
# frame 1 is the level's first frame.
# Walk right past the coin to the exit.
1 hold right 480
)run";

}  // namespace

// The raw string starts with a line break after its opening delimiter; the run starts after it.
std::string_view Level2RunText() { return kLevel2Run.substr(1); }

}  // namespace demo::runs
