#include "demo/levels/ArenaMap.h"

namespace demo::levels {

namespace {

// Kept equal to arena.txt beside this file (a test compares them).
constexpr std::string_view kArena = R"level(
; The arena, one closed room of 48 x 16 cells: the floor's surface at y 2 from the west door (the
; niche in the west wall) to the east door (the doorway under the pillar by the pit), the spawn, the
; blaster and the ammunition at the entrance, the upper platform (one-way, three coins), the shield
; pickup on the floor, a spike pit 12 cells wide at the right and the exit's ledge beyond it (the exit
; is spawned there when the last wave is cleared).
name Arena
size 48x16
tileSize 16
music Music
legend # ground
legend = oneway
legend ( background CloudLeft
legend ~ background CloudMiddle
legend ) background CloudRight
legend [ background HillLeft
legend ] background HillRight
legend S prefab Checkpoint spawn
legend ^ prefab Spikes
legend o prefab Coin
legend b prefab BlasterPicker
legend a prefab AmmoPicker
legend X prefab ArenaExitPoint exit
legend h prefab ShieldPicker
map:
################################################
##..........................##................##
##..........................##................##
##................(~~~).....##................##
##...(~~)...................##................##
##..........................##...(~)..........##
##..........................##................##
##..........................##................##
##..........................##................##
##..........................##................##
##..........................##................##
#.............o..o..o.........................##
#...........============......................##
#..S..b.a.[]............[]h.................X.##
##############################^^^^^^^^^^^^######
################################################
)level";

}  // namespace

// The raw string starts with a line break after its opening delimiter; the map starts after it.
std::string_view ArenaMapText() { return kArena.substr(1); }

}  // namespace demo::levels
