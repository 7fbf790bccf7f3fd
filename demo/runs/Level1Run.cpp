#include "demo/runs/Level1Run.h"

namespace demo::runs {

namespace {

// Kept equal to level1.run beside this file (a test compares them).
constexpr std::string_view kLevel1Run = R"run(
# The replay of the first level, played by a headless run: one line per input, FRAME COMMAND ARGS,
# at 64 frames a second.
# The start screen fades in for a second; Return continues through the loading screen to the level.
90 tap return
# In the level: walk right all the way, jumping now and then.
360 hold right 2400
420 hold space 16
492 hold space 16
564 hold space 16
636 hold space 16
708 hold space 16
780 hold space 16
852 hold space 16
924 hold space 16
996 hold space 16
1068 hold space 16
1140 hold space 16
1212 hold space 16
1284 hold space 16
1356 hold space 16
1428 hold space 16
1500 hold space 16
1572 hold space 16
1644 hold space 16
1716 hold space 16
1788 hold space 16
1860 hold space 16
1932 hold space 16
2004 hold space 16
2076 hold space 16
2148 hold space 16
2220 hold space 16
2292 hold space 16
2364 hold space 16
2436 hold space 16
2508 hold space 16
2580 hold space 16
2652 hold space 16
)run";

}  // namespace

// The raw string starts with a line break after its opening delimiter; the run starts after it.
std::string_view Level1RunText() { return kLevel1Run.substr(1); }

}  // namespace demo::runs
