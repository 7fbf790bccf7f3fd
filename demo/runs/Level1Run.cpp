#include "demo/runs/Level1Run.h"

namespace demo::runs {

namespace {

// Kept equal to level1.run beside this file (a test compares them).
constexpr std::string_view kLevel1Run = R"run(
# The replay of the first level, played by a headless run: one line per input, FRAME COMMAND ARGS,
# at 64 frames a second.
# The start screen fades in for a second; Return continues through the loading screen, and the level
# is running from frame 237.
90 tap return
# Walk right into the spikes: one death, and the respawn at the checkpoint after the hill.
237 hold right 1017
# After the respawn, jump onto the one-way platform over the spikes and walk into the walker: one
# hit. Jump over it once knocked back, on past the health pickup and the three coins; wait at the gap
# for the moving platform.
741 hold space 20
934 hold space 20
# Hop onto the platform as it leaves the left end and ride it across.
1361 hold right 36
1363 hold space 10
# Walk off at the far side, jump the short gap, then onto the ledge, and on to the exit.
1656 hold right 900
1771 hold space 20
1840 hold space 20
)run";

}  // namespace

// The raw string starts with a line break after its opening delimiter; the run starts after it.
std::string_view Level1RunText() { return kLevel1Run.substr(1); }

}  // namespace demo::runs
