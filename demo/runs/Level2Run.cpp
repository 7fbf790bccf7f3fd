#include "demo/runs/Level2Run.h"

namespace demo::runs {

namespace {

// Kept equal to level2.run beside this file (a test compares them).
constexpr std::string_view kLevel2Run = R"run(
# The replay of the second level: one line per input, FRAME COMMAND ARGS, at 64 frames a second;
# frame 1 is the level's first frame.
# Walk right the whole way: jump onto the bridge over the pit and off it again.
1 hold right 3300
54 hold space 20
139 hold space 20
# Up the steps beside the upper floor's wall.
910 hold space 20
970 hold space 20
1030 hold space 20
# Up the steps in the shaft, then beside the ledge.
1210 hold space 20
1270 hold space 20
1330 hold space 20
1390 hold space 20
1450 hold space 20
1590 hold space 20
1650 hold space 20
1710 hold space 20
# Over the gap and along the corridor, down onto the pool's cover, out over its far wall, through the
# cave and on to the exit.
2280 hold space 20
)run";

}  // namespace

// The raw string starts with a line break after its opening delimiter; the run starts after it.
std::string_view Level2RunText() { return kLevel2Run.substr(1); }

}  // namespace demo::runs
