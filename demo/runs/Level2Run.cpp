#include "demo/runs/Level2Run.h"

namespace demo::runs {

namespace {

// Kept equal to level2.run beside this file (a test compares them).
constexpr std::string_view kLevel2Run = R"run(
# The replay of the second level: one line per input, FRAME COMMAND ARGS, at 64 frames a second;
# frame 1 is the level's first frame.
# Jump onto the second falling platform and stay: it drops after 2 s and the hero falls out of the
# level; the respawn comes 2 s later at the spawn, both platforms back.
1 hold right 100
54 hold space 20
# Over both platforms this time, then through the armoury: the blaster and the rounds.
492 hold right 258
545 hold space 20
603 hold space 20
# Open the inventory, equip the blaster (home) and close it again.
760 tap i
792 tap home
800 tap i
# Over the kerb; the guard walks into the hero once, then takes three shots from behind. Reload.
840 hold right 50
840 hold space 20
930 hold left ctrl 3
960 hold left ctrl 3
990 hold left ctrl 3
1010 hold r 3
# Over the far kerb and crawl through the tunnel; out of it, stomp both hoppers.
1020 hold right 687
1180 hold space 20
1215 hold down 226
1468 hold space 20
1588 hold space 20
# Under the bonus blocks to the ladder and up to the upper floor: the checkpoint and the key.
1710 hold right 150
1800 hold up 220
# Into the shaft: cling to its right wall, jump from wall to wall four times, and fly out of it on the
# jetpack.
2025 hold right 200
2185 hold space 20
2220 hold space 10
2221 hold left 45
2268 hold space 10
2269 hold right 45
2316 hold space 10
2317 hold left 45
2364 hold space 10
2365 hold right 200
2380 hold x 120
# Up the ledge six cells high on the jetpack, then jump and dash over the seven-cell gap.
2600 hold space 20
2615 hold x 170
2720 hold right 168
2855 hold space 20
2866 hold c 5
# Along the gravity corridor's ceiling (upside down, so left goes right), off its end, and down into
# the pool under the waterfall; swim up and out over its far wall.
2889 hold left 199
3089 hold right 400
3295 hold space 15
3320 hold space 15
3345 hold space 15
# Into the cave, to the key door; turn back and shoot the bat chasing the hero twice; open the door,
# pick the gem, use the teleporter, and walk from its destination to the exit.
3560 hold right 250
3840 hold left 3
3848 hold left ctrl 3
3905 hold left ctrl 3
3920 hold right 215
3930 hold e 3
4160 hold e 3
4200 hold right 200
)run";

}  // namespace

// The raw string starts with a line break after its opening delimiter; the run starts after it.
std::string_view Level2RunText() { return kLevel2Run.substr(1); }

}  // namespace demo::runs
