#include "demo/runs/ArenaRun.h"

namespace demo::runs {

namespace {

// Kept equal to arena.run beside this file (a test compares them).
constexpr std::string_view kArenaRun = R"run(
# The replay of the arena: one line per input, FRAME COMMAND ARGS, at 64 frames a second; frame 1 is
# the arena's first frame. Shots: left ctrl, aimed by the arrows held (8 directions), else ahead.
# Pick the blaster and the 30 rounds at the entrance and equip the blaster (6 loaded).
1 hold right 60
75 hold q 4
# Wave 1: turn west and shoot the west door's two crawlers as they come out, then turn east and shoot
# the east door's two.
100 hold left 8
110 hold left ctrl 3
160 hold left ctrl 3
200 hold right 8
210 hold left ctrl 3
240 hold left ctrl 3
# Wave 2: up onto the upper platform for its three coins, and back under the sky spawner.
335 hold right 135
345 hold space 20
476 hold left 54
# The third coin showed the upgrade notice; the panel has paused the game: choose the Glide card.
638 mouse 260 180
639 button 0 down
641 button 0 up
# The three flyers drop straight at the hero: shoot each upwards as it appears, reloading after the
# second (the magazine's sixth shot).
726 hold up 16
732 hold left ctrl 3
790 hold up 16
796 hold left ctrl 3
812 hold r 3
874 hold up 16
880 hold left ctrl 3
# To the platform's middle under the full zoom, then off its east end for the shield, and back under
# the platform, facing the gate, away from the mortar's rocks.
900 hold right 28
1300 hold right 90
1500 hold left 48
1600 hold right 6
# Wave 3: the gate's crawler, crawler and flyer, each shot as it appears; then up onto the platform
# into the ambush's zone, turn west and shoot its two crawlers.
1938 hold left ctrl 3
1978 hold left ctrl 3
2020 hold left ctrl 3
2060 hold space 20
2100 hold left 8
2110 hold left ctrl 3
2122 hold left ctrl 3
# The exit: east off the platform to the pit's edge, jump (the one jump) and glide over the pit to
# the exit beyond it.
2140 hold right 400
2225 hold space 12
2240 hold g 200
)run";

}  // namespace

// The raw string starts with a line break after its opening delimiter; the run starts after it.
std::string_view ArenaRunText() { return kArenaRun.substr(1); }

}  // namespace demo::runs
