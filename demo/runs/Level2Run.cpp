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
# Standing still, open the inventory (the game pauses while it is open), equip the blaster (home)
# and close it again.
790 tap i
822 tap home
830 tap i
# Over the kerb; the guard walks into the hero once, then takes three shots from behind. Reload.
880 hold right 50
880 hold space 20
970 hold left ctrl 3
1000 hold left ctrl 3
1030 hold left ctrl 3
1050 hold r 3
# Over the far kerb and crawl through the tunnel; out of it, stomp both hoppers.
1060 hold right 687
1220 hold space 20
1255 hold down 226
1508 hold space 20
1628 hold space 20
# Under the two bonus blocks, bump both with one jump; wait there until the hoppers' multiplier has
# halved back to 1, then jump and fly onto the blocks and walk over both coins.
1750 hold right 36
1815 hold space 5
2240 hold right 20
2300 hold space 20
2324 hold x 20
2326 hold left 60
# To the ladder and up to the upper floor: the checkpoint and the key.
2410 hold right 153
2503 hold up 220
# Into the shaft: cling to its right wall, jump from wall to wall four times, and fly out of it on the
# jetpack.
2728 hold right 200
2888 hold space 20
2923 hold space 10
2924 hold left 45
2971 hold space 10
2972 hold right 45
3019 hold space 10
3020 hold left 45
3067 hold space 10
3068 hold right 200
3083 hold x 120
# Up the ledge six cells high on the jetpack, then jump and dash over the seven-cell gap.
3303 hold space 20
3318 hold x 170
3423 hold right 168
3558 hold space 20
3569 hold c 5
# Along the gravity corridor's ceiling (upside down, so left goes right), off its end, and down into
# the pool under the waterfall; swim up and out over its far wall.
3592 hold left 199
3792 hold right 400
3998 hold space 15
4023 hold space 15
4048 hold space 15
# Into the cave, shooting the bat as it comes down at the hero (aimed up while walking: 45 degrees);
# at the key door turn back and shoot it again; once the song its death brings has faded in (a
# crossfade leaves no room for the door's duck), open the door, pick the gem, use the teleporter, and
# walk from its destination to the exit.
4240 hold right 273
4245 hold up 20
4259 hold left ctrl 3
4543 hold left 3
4608 hold left ctrl 3
4623 hold right 295
4713 hold e 3
4943 hold e 3
4983 hold right 200
)run";

}  // namespace

// The raw string starts with a line break after its opening delimiter; the run starts after it.
std::string_view Level2RunText() { return kLevel2Run.substr(1); }

}  // namespace demo::runs
