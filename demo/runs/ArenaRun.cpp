#include "demo/runs/ArenaRun.h"

namespace demo::runs {

namespace {

// Kept equal to arena.run beside this file (a test compares them).
constexpr std::string_view kArenaRun = R"run(
# The replay of the arena: one line per input, FRAME COMMAND ARGS, at 64 frames a second; frame 1 is
# the arena's first frame.
# Pick the blaster and the ammunition at the entrance and equip the blaster.
1 hold right 60
75 hold q 4
# Wave 1: the west door's two crawlers, then the east door's.
150 hold left 110
270 hold right 290
# Wave 2: up onto the upper platform for its three coins, back to its middle to wait under the wider
# view, and down off its west end once the third wave has begun.
600 hold left 160
620 hold space 20
770 hold right 40
# The third coin showed the upgrade notice; the panel has paused the game: choose the Glide card.
940 mouse 260 180
941 button 0 down
943 button 0 up
2200 hold left 85
# Wave 3: the gate's three, then up onto the platform into the ambush.
2330 hold right 170
2520 hold left 100
2525 hold space 20
# The exit: to the pit's edge, jump (all three jumps) and glide over the pit, dropping onto the exit's
# ledge.
2650 hold right 500
2785 hold space 12
2800 hold space 6
2812 hold space 6
2825 hold g 110
)run";

}  // namespace

// The raw string starts with a line break after its opening delimiter; the run starts after it.
std::string_view ArenaRunText() { return kArenaRun.substr(1); }

}  // namespace demo::runs
