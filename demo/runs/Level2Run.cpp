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
# Under the two bonus blocks, bump both with one jump; wait there until the hoppers' multiplier has
# halved back to 1, then jump and fly onto the blocks and walk over both coins.
1710 hold right 36
1775 hold space 5
2200 hold right 20
2260 hold space 20
2284 hold x 20
2286 hold left 60
# To the ladder and up to the upper floor: the checkpoint and the key.
2370 hold right 153
2463 hold up 220
# Into the shaft: cling to its right wall, jump from wall to wall four times, and fly out of it on the
# jetpack.
2688 hold right 200
2848 hold space 20
2883 hold space 10
2884 hold left 45
2931 hold space 10
2932 hold right 45
2979 hold space 10
2980 hold left 45
3027 hold space 10
3028 hold right 200
3043 hold x 120
# Up the ledge six cells high on the jetpack, then jump and dash over the seven-cell gap.
3263 hold space 20
3278 hold x 170
3383 hold right 168
3518 hold space 20
3529 hold c 5
# Along the gravity corridor's ceiling (upside down, so left goes right), off its end, and down into
# the pool under the waterfall; swim up and out over its far wall.
3552 hold left 199
3752 hold right 400
3958 hold space 15
3983 hold space 15
4008 hold space 15
# Into the cave, to the key door; turn back and shoot the bat chasing the hero twice; open the door,
# pick the gem, use the teleporter, and walk from its destination to the exit.
4223 hold right 250
4503 hold left 3
4511 hold left ctrl 3
4568 hold left ctrl 3
4583 hold right 215
4593 hold e 3
4823 hold e 3
4863 hold right 200
)run";

}  // namespace

// The raw string starts with a line break after its opening delimiter; the run starts after it.
std::string_view Level2RunText() { return kLevel2Run.substr(1); }

}  // namespace demo::runs
