#include "demo/levels/Level2Map.h"

namespace demo::levels {

namespace {

// Kept equal to level2.txt beside this file (a test compares them).
constexpr std::string_view kLevel2 = R"level(
; The second level (a placeholder until the level is built): the spawn on flat ground, a coin and
; the exit.
name Level2
size 40x12
tileSize 16
music Music
legend # ground
legend S prefab Checkpoint spawn
legend o prefab Coin
legend E prefab LevelExit exit
map:
........................................
........................................
........................................
........................................
........................................
........................................
##....................................##
##....................................##
##....................................##
##..S...............o..............E..##
########################################
########################################
)level";

}  // namespace

// The raw string starts with a line break after its opening delimiter; the map starts after it.
std::string_view Level2MapText() { return kLevel2.substr(1); }

}  // namespace demo::levels
