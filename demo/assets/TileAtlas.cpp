/*
 * Keeps the tile pictures as constant character grids and packs them into a single texture with
 * one sprite per tile. kTiles ties each grid to its name and palette, and its order has to be that
 * of TileId, on which lookups, atlas cells and the sprite list rest. MakeTileAtlas paints the
 * grids left to right and top to bottom through DrawGrid and cuts each sprite with PixelRect, so
 * both must place a tile in the same cell. Rows and columns in the comments below count from 1 at
 * the top left.
 */
#include "demo/assets/TileAtlas.h"

#include <cstddef>
#include <iterator>
#include <string>

#include "demo/assets/Palettes.h"
#include "engine/math/Vector2.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace demo::assets {

namespace {

// clang-format off
constexpr std::string_view kGroundTopLeft[] = {
    "..GGGGGGGGGGGGGG",
    ".GGGGGGGGGGGGGGG",
    "GGGGGGGGGGGGGGGG",
    "gGggGggGggGggGgg",
    "gDDgDDgDDgDDgDDg",
    "dDDDDDDDDDDdDDDD",
    "dDDlDDDDDDDDDDDD",
    "dDDDDDDDDDDDDDDD",
    "dlDDDDDDDDDDDDDD",
    "dDDDDDDlDDDDDDDD",
    "dDDDDDDDDDDDDDDD",
    "dDDDDDDDDDDDDlDD",
    "dDdDDDDDDDDDDDDD",
    "dDDDDDDDDdDDDDDD",
    "dDDDDDlDDDDDDDDD",
    "dDDDDDDDDDDDDDDD",
};

// The sixteen Ground grids cover each combination of closed and open sides once. A closed top has
// the 'G' and 'g' rows, other closed sides a line of 'd', and an open side lets the body run on
// into its neighbour. Here only the top is closed.
constexpr std::string_view kGroundTop[] = {
    "GGGGGGGGGGGGGGGG",
    "GGGGGGGGGGGGGGGG",
    "GGGGGGGGGGGGGGGG",
    "gGggGggGggGggGgg",
    "gDDgDDgDDgDDgDDg",
    "DDDDDDDDDDDdDDDD",
    "DDDlDDDDDDDDDDDD",
    "DDDDDDDDDDDDDDDD",
    "DlDDDDDDDDDDDDDD",
    "DDDDDDDlDDDDDDDD",
    "DDDDDDDDDDDDDDDD",
    "DDDDDDDDDDDDDlDD",
    "DDdDDDDDDDDDDDDD",
    "DDDDDDDDDdDDDDDD",
    "DDDDDDlDDDDDDDDD",
    "DDDDDDDDDDDDDDDD",
};

// The upper right corner loses two texels in row 1 and one in row 2. The 'l' and 'd' specks aren't
// mirrored from kGroundTopLeft: they keep their columns in all three top grids.
constexpr std::string_view kGroundTopRight[] = {
    "GGGGGGGGGGGGGG..",
    "GGGGGGGGGGGGGGG.",
    "GGGGGGGGGGGGGGGG",
    "gGggGggGggGggGgg",
    "gDDgDDgDDgDDgDDg",
    "DDDDDDDDDDDdDDDd",
    "DDDlDDDDDDDDDDDd",
    "DDDDDDDDDDDDDDDd",
    "DlDDDDDDDDDDDDDd",
    "DDDDDDDlDDDDDDDd",
    "DDDDDDDDDDDDDDDd",
    "DDDDDDDDDDDDDlDd",
    "DDdDDDDDDDDDDDDd",
    "DDDDDDDDDdDDDDDd",
    "DDDDDDlDDDDDDDDd",
    "DDDDDDDDDDDDDDDd",
};

// kGroundFill with column 1 replaced by 'd'. A change to the fill's specks has to be repeated here
// and in the other body grids to keep them alike.
constexpr std::string_view kGroundLeft[] = {
    "dDDDDDDDDDDDDDDD",
    "dDDDDDDDDDlDDDDD",
    "dDDDDDDDDDDDDDdD",
    "dDDDDlDDDDDDDDDD",
    "dDDDDDDDDDDDDDDD",
    "dDDDDDDDDDDdDDDD",
    "dDDlDDDDDDDDDDDD",
    "dDDDDDDDDDDDDDDD",
    "dlDDDDDDDDDDDDDD",
    "dDDDDDDlDDDDDDDD",
    "dDDDDDDDDDDDDDDD",
    "dDDDDDDDDDDDDlDD",
    "dDdDDDDDDDDDDDDD",
    "dDDDDDDDDdDDDDDD",
    "dDDDDDlDDDDDDDDD",
    "dDDDDDDDDDDDDDDD",
};

// Open on all four sides. No speck touches an outer row or column, so copies join without a mark
// on the seam. From row 6 down the specks are those of kGroundTop; rows 2 to 4 hold three more.
constexpr std::string_view kGroundFill[] = {
    "DDDDDDDDDDDDDDDD",
    "DDDDDDDDDDlDDDDD",
    "DDDDDDDDDDDDDDdD",
    "DDDDDlDDDDDDDDDD",
    "DDDDDDDDDDDDDDDD",
    "DDDDDDDDDDDdDDDD",
    "DDDlDDDDDDDDDDDD",
    "DDDDDDDDDDDDDDDD",
    "DlDDDDDDDDDDDDDD",
    "DDDDDDDlDDDDDDDD",
    "DDDDDDDDDDDDDDDD",
    "DDDDDDDDDDDDDlDD",
    "DDdDDDDDDDDDDDDD",
    "DDDDDDDDDdDDDDDD",
    "DDDDDDlDDDDDDDDD",
    "DDDDDDDDDDDDDDDD",
};

// kGroundFill with column 16 replaced by 'd'. In row 3 the fill's speck at column 15 touches that
// edge, so the line is two texels thick there.
constexpr std::string_view kGroundRight[] = {
    "DDDDDDDDDDDDDDDd",
    "DDDDDDDDDDlDDDDd",
    "DDDDDDDDDDDDDDdd",
    "DDDDDlDDDDDDDDDd",
    "DDDDDDDDDDDDDDDd",
    "DDDDDDDDDDDdDDDd",
    "DDDlDDDDDDDDDDDd",
    "DDDDDDDDDDDDDDDd",
    "DlDDDDDDDDDDDDDd",
    "DDDDDDDlDDDDDDDd",
    "DDDDDDDDDDDDDDDd",
    "DDDDDDDDDDDDDlDd",
    "DDdDDDDDDDDDDDDd",
    "DDDDDDDDDdDDDDDd",
    "DDDDDDlDDDDDDDDd",
    "DDDDDDDDDDDDDDDd",
};

// kGroundLeft closed by a last row of 'd'. Its corner loses one texel, where an upper corner loses
// three.
constexpr std::string_view kGroundBottomLeft[] = {
    "dDDDDDDDDDDDDDDD",
    "dDDDDDDDDDlDDDDD",
    "dDDDDDDDDDDDDDdD",
    "dDDDDlDDDDDDDDDD",
    "dDDDDDDDDDDDDDDD",
    "dDDDDDDDDDDdDDDD",
    "dDDlDDDDDDDDDDDD",
    "dDDDDDDDDDDDDDDD",
    "dlDDDDDDDDDDDDDD",
    "dDDDDDDlDDDDDDDD",
    "dDDDDDDDDDDDDDDD",
    "dDDDDDDDDDDDDlDD",
    "dDdDDDDDDDDDDDDD",
    "dDDDDDDDDdDDDDDD",
    "dDDDDDlDDDDDDDDD",
    ".ddddddddddddddd",
};

// The 'd' line fills all of row 16, so it runs on unbroken into the next bottom grid.
constexpr std::string_view kGroundBottom[] = {
    "DDDDDDDDDDDDDDDD",
    "DDDDDDDDDDlDDDDD",
    "DDDDDDDDDDDDDDdD",
    "DDDDDlDDDDDDDDDD",
    "DDDDDDDDDDDDDDDD",
    "DDDDDDDDDDDdDDDD",
    "DDDlDDDDDDDDDDDD",
    "DDDDDDDDDDDDDDDD",
    "DlDDDDDDDDDDDDDD",
    "DDDDDDDlDDDDDDDD",
    "DDDDDDDDDDDDDDDD",
    "DDDDDDDDDDDDDlDD",
    "DDdDDDDDDDDDDDDD",
    "DDDDDDDDDdDDDDDD",
    "DDDDDDlDDDDDDDDD",
    "dddddddddddddddd",
};

constexpr std::string_view kGroundBottomRight[] = {
    "DDDDDDDDDDDDDDDd",
    "DDDDDDDDDDlDDDDd",
    "DDDDDDDDDDDDDDdd",
    "DDDDDlDDDDDDDDDd",
    "DDDDDDDDDDDDDDDd",
    "DDDDDDDDDDDdDDDd",
    "DDDlDDDDDDDDDDDd",
    "DDDDDDDDDDDDDDDd",
    "DlDDDDDDDDDDDDDd",
    "DDDDDDDlDDDDDDDd",
    "DDDDDDDDDDDDDDDd",
    "DDDDDDDDDDDDDlDd",
    "DDdDDDDDDDDDDDDd",
    "DDDDDDDDDdDDDDDd",
    "DDDDDDlDDDDDDDDd",
    "ddddddddddddddd.",
};

// The lower half of a slope climbing to the right, one texel every two columns: 1 texel high at
// columns 1 and 2, 8 high at columns 15 and 16.
constexpr std::string_view kSlopeLow[] = {
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    "..............GG",
    "............GGGG",
    "..........GGGGGG",
    "........GGGGGGgg",
    "......GGGGGGgGDD",
    "....GGGGGGGgDDDD",
    "..GGGGGGggDDDDDD",
    "GGGGGGgGDDDDDDDD",
};

// Carries the slope on from 9 to 16 texels, so it belongs directly to the right of kSlopeLow. Rows
// 1 to 8 repeat rows 9 to 16 of that grid exactly; change both together to keep the surface band
// unbroken.
constexpr std::string_view kSlopeHigh[] = {
    "..............GG",
    "............GGGG",
    "..........GGGGGG",
    "........GGGGGGgg",
    "......GGGGGGgGDD",
    "....GGGGGGGgDDDD",
    "..GGGGGGggDDDDDD",
    "GGGGGGgGDDDDDDDD",
    "GGGGGgDDDDDDDDDD",
    "GGggDDDlDDDDDDDD",
    "gGDDDDDDDDDDDDDD",
    "DDDDDDDDDDDDDlDD",
    "DDdDDDDDDDDDDDDD",
    "DDDDDDDDDdDDDDDD",
    "DDDDDDlDDDDDDDDD",
    "DDDDDDDDDDDDDDDD",
};

// Only the top 6 rows are drawn. Column 1 is the 'n' outline, left out at both corners to round
// them.
constexpr std::string_view kSlabLeft[] = {
    ".WWWwWWWwWWWwWWW",
    "nWWWWWWWWWWWWWWW",
    "nWWnWWWWWWWWnWWW",
    "nWWWWWWWWWWWWWWW",
    "nwwwwwwwwwwwwwww",
    ".nnnnnnnnnnnnnnn",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
};

// The 'w' of row 1 returns every 4 columns, which divides 16, so the rhythm runs on over the
// joins. Rows 2 to 4 also have a 'w' at column 8, which the end grids lack.
constexpr std::string_view kSlabMiddle[] = {
    "wWWWwWWWwWWWwWWW",
    "WWWWWWWwWWWWWWWW",
    "WWWnWWWwWWWWnWWW",
    "WWWWWWWwWWWWWWWW",
    "wwwwwwwwwwwwwwww",
    "nnnnnnnnnnnnnnnn",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
};

// The outline mirrors kSlabLeft, but the 'n' specks of row 3 stay at columns 4 and 13 in all three
// slab grids.
constexpr std::string_view kSlabRight[] = {
    "wWWWwWWWwWWWwWW.",
    "WWWWWWWWWWWWWWWn",
    "WWWnWWWWWWWWnWWn",
    "WWWWWWWWWWWWWWWn",
    "wwwwwwwwwwwwwwwn",
    "nnnnnnnnnnnnnnn.",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
};

// Only columns 9 to 16 are used. Column 16 is filled from row 5 down, so the shape needs a cloud
// grid to its right to look finished.
constexpr std::string_view kCloudLeft[] = {
    "................",
    "................",
    "................",
    "................",
    ".............ccc",
    "..........cccccc",
    ".........ccccccc",
    "........cccccccc",
    "........cccccccc",
    "........cccccccc",
    "........cccccccc",
    "........cccccccc",
    "........cccccccc",
    ".........bbbbbbb",
    "..........bbbbbb",
    ".............bbb",
};

// Fits between the two ends, which also fit each other directly. It is full width only from row 9,
// so above that it leaves notches beside the ends that split the cloud into humps. The 'b' base
// takes rows 14 to 16, as in the ends.
constexpr std::string_view kCloudMiddle[] = {
    "................",
    "................",
    "................",
    "................",
    "................",
    "...cccccccccc...",
    "..cccccccccccc..",
    "..cccccccccccc..",
    "cccccccccccccccc",
    "cccccccccccccccc",
    "cccccccccccccccc",
    "cccccccccccccccc",
    "cccccccccccccccc",
    "bbbbbbbbbbbbbbbb",
    "bbbbbbbbbbbbbbbb",
    "bbbbbbbbbbbbbbbb",
};

// The exact mirror image of kCloudLeft, so a change to one has to be made in reverse to the other.
constexpr std::string_view kCloudRight[] = {
    "................",
    "................",
    "................",
    "................",
    "ccc.............",
    "cccccc..........",
    "ccccccc.........",
    "cccccccc........",
    "cccccccc........",
    "cccccccc........",
    "cccccccc........",
    "cccccccc........",
    "cccccccc........",
    "bbbbbbb.........",
    "bbbbbb..........",
    "bbb.............",
};

// Left half of a hill 28 texels wide and 14 high, with 'h' as outline and 'H' as body. Row 16 has
// no outline below it, so the hill stays open towards the cell underneath.
constexpr std::string_view kHillLeft[] = {
    "................",
    "................",
    "...........hhhhh",
    ".........hhhHHHH",
    ".......hhhHHHHHH",
    "......hhHHHHHHHH",
    ".....hhHHHHHHHHH",
    "....hhHHHHHHHHHH",
    "....hHHHHHHHHHHH",
    "...hhHHHHHHHHHHH",
    "...hHHHHHHHHHHHH",
    "..hhHHHHHHHHHHHH",
    "..hHHHHHHHHHHHHH",
    "..hHHHHHHHHHHHHH",
    "..hHHHHHHHHHHHHH",
    "..hHHHHHHHHHHHHH",
};

// The exact mirror image of kHillLeft; the two meet at full height.
constexpr std::string_view kHillRight[] = {
    "................",
    "................",
    "hhhhh...........",
    "HHHHhhh.........",
    "HHHHHHhhh.......",
    "HHHHHHHHhh......",
    "HHHHHHHHHhh.....",
    "HHHHHHHHHHhh....",
    "HHHHHHHHHHHh....",
    "HHHHHHHHHHHhh...",
    "HHHHHHHHHHHHh...",
    "HHHHHHHHHHHHhh..",
    "HHHHHHHHHHHHHh..",
    "HHHHHHHHHHHHHh..",
    "HHHHHHHHHHHHHh..",
    "HHHHHHHHHHHHHh..",
};

// Closed on all four sides, so it stands alone. The upper corners are cut as in the top grids, the
// lower ones as in the bottom grids.
constexpr std::string_view kGroundSingle[] = {
    "..GGGGGGGGGGGG..",
    ".GGGGGGGGGGGGGG.",
    "GGGGGGGGGGGGGGGG",
    "gGggGggGggGggGgg",
    "gDDgDDgDDgDDgDDg",
    "dDDDDDDDDDDdDDDd",
    "dDDlDDDDDDDDDDDd",
    "dDDDDDDDDDDDDDDd",
    "dlDDDDDDDDDDDDDd",
    "dDDDDDDlDDDDDDDd",
    "dDDDDDDDDDDDDDDd",
    "dDDDDDDDDDDDDlDd",
    "dDdDDDDDDDDDDDDd",
    "dDDDDDDDDdDDDDDd",
    "dDDDDDlDDDDDDDDd",
    ".dddddddddddddd.",
};

// kGroundTopLeft with the last row of kGroundBottomLeft: the left end of ground one tile thick.
constexpr std::string_view kGroundRunLeft[] = {
    "..GGGGGGGGGGGGGG",
    ".GGGGGGGGGGGGGGG",
    "GGGGGGGGGGGGGGGG",
    "gGggGggGggGggGgg",
    "gDDgDDgDDgDDgDDg",
    "dDDDDDDDDDDdDDDD",
    "dDDlDDDDDDDDDDDD",
    "dDDDDDDDDDDDDDDD",
    "dlDDDDDDDDDDDDDD",
    "dDDDDDDlDDDDDDDD",
    "dDDDDDDDDDDDDDDD",
    "dDDDDDDDDDDDDlDD",
    "dDdDDDDDDDDDDDDD",
    "dDDDDDDDDdDDDDDD",
    "dDDDDDlDDDDDDDDD",
    ".ddddddddddddddd",
};

// kGroundTop with row 16 all 'd', so copies extend a run to any length.
constexpr std::string_view kGroundRunMiddle[] = {
    "GGGGGGGGGGGGGGGG",
    "GGGGGGGGGGGGGGGG",
    "GGGGGGGGGGGGGGGG",
    "gGggGggGggGggGgg",
    "gDDgDDgDDgDDgDDg",
    "DDDDDDDDDDDdDDDD",
    "DDDlDDDDDDDDDDDD",
    "DDDDDDDDDDDDDDDD",
    "DlDDDDDDDDDDDDDD",
    "DDDDDDDlDDDDDDDD",
    "DDDDDDDDDDDDDDDD",
    "DDDDDDDDDDDDDlDD",
    "DDdDDDDDDDDDDDDD",
    "DDDDDDDDDdDDDDDD",
    "DDDDDDlDDDDDDDDD",
    "dddddddddddddddd",
};

constexpr std::string_view kGroundRunRight[] = {
    "GGGGGGGGGGGGGG..",
    "GGGGGGGGGGGGGGG.",
    "GGGGGGGGGGGGGGGG",
    "gGggGggGggGggGgg",
    "gDDgDDgDDgDDgDDg",
    "DDDDDDDDDDDdDDDd",
    "DDDlDDDDDDDDDDDd",
    "DDDDDDDDDDDDDDDd",
    "DlDDDDDDDDDDDDDd",
    "DDDDDDDlDDDDDDDd",
    "DDDDDDDDDDDDDDDd",
    "DDDDDDDDDDDDDlDd",
    "DDdDDDDDDDDDDDDd",
    "DDDDDDDDDdDDDDDd",
    "DDDDDDlDDDDDDDDd",
    "ddddddddddddddd.",
};

// Equals kGroundSingle but for row 16, which stays open so that a column grid can continue it.
constexpr std::string_view kGroundColumnTop[] = {
    "..GGGGGGGGGGGG..",
    ".GGGGGGGGGGGGGG.",
    "GGGGGGGGGGGGGGGG",
    "gGggGggGggGggGgg",
    "gDDgDDgDDgDDgDDg",
    "dDDDDDDDDDDdDDDd",
    "dDDlDDDDDDDDDDDd",
    "dDDDDDDDDDDDDDDd",
    "dlDDDDDDDDDDDDDd",
    "dDDDDDDlDDDDDDDd",
    "dDDDDDDDDDDDDDDd",
    "dDDDDDDDDDDDDlDd",
    "dDdDDDDDDDDDDDDd",
    "dDDDDDDDDdDDDDDd",
    "dDDDDDlDDDDDDDDd",
    "dDDDDDDDDDDDDDDd",
};

// kGroundFill with 'd' in columns 1 and 16 over the full height, so copies stack to any length.
constexpr std::string_view kGroundColumn[] = {
    "dDDDDDDDDDDDDDDd",
    "dDDDDDDDDDlDDDDd",
    "dDDDDDDDDDDDDDdd",
    "dDDDDlDDDDDDDDDd",
    "dDDDDDDDDDDDDDDd",
    "dDDDDDDDDDDdDDDd",
    "dDDlDDDDDDDDDDDd",
    "dDDDDDDDDDDDDDDd",
    "dlDDDDDDDDDDDDDd",
    "dDDDDDDlDDDDDDDd",
    "dDDDDDDDDDDDDDDd",
    "dDDDDDDDDDDDDlDd",
    "dDdDDDDDDDDDDDDd",
    "dDDDDDDDDdDDDDDd",
    "dDDDDDlDDDDDDDDd",
    "dDDDDDDDDDDDDDDd",
};

constexpr std::string_view kGroundColumnBottom[] = {
    "dDDDDDDDDDDDDDDd",
    "dDDDDDDDDDlDDDDd",
    "dDDDDDDDDDDDDDdd",
    "dDDDDlDDDDDDDDDd",
    "dDDDDDDDDDDDDDDd",
    "dDDDDDDDDDDdDDDd",
    "dDDlDDDDDDDDDDDd",
    "dDDDDDDDDDDDDDDd",
    "dlDDDDDDDDDDDDDd",
    "dDDDDDDlDDDDDDDd",
    "dDDDDDDDDDDDDDDd",
    "dDDDDDDDDDDDDlDd",
    "dDdDDDDDDDDDDDDd",
    "dDDDDDDDDdDDDDDd",
    "dDDDDDlDDDDDDDDd",
    ".dddddddddddddd.",
};

// 'A' and '.' alternate like a chessboard, so the background shows through between the 'A' texels;
// the period of 2 carries over every seam. Solid streaks of four 'a' start at column 11 of row 3,
// column 9 of row 9 and column 2 of row 14.
constexpr std::string_view kWater0[] = {
    "A.A.A.A.A.A.A.A.",
    ".A.A.A.A.A.A.A.A",
    "A.A.A.A.A.aaaaA.",
    ".A.A.A.A.A.A.A.A",
    "A.A.A.A.A.A.A.A.",
    ".A.A.A.A.A.A.A.A",
    "A.A.A.A.A.A.A.A.",
    ".A.A.A.A.A.A.A.A",
    "A.A.A.A.aaaaA.A.",
    ".A.A.A.A.A.A.A.A",
    "A.A.A.A.A.A.A.A.",
    ".A.A.A.A.A.A.A.A",
    "A.A.A.A.A.A.A.A.",
    ".aaaaA.A.A.A.A.A",
    "A.A.A.A.A.A.A.A.",
    ".A.A.A.A.A.A.A.A",
};

// Each streak lies 5 columns further right than in kWater0 and wraps at the edge: the one in row 3
// starts at column 16 and goes on in columns 1 to 3.
constexpr std::string_view kWater1[] = {
    "A.A.A.A.A.A.A.A.",
    ".A.A.A.A.A.A.A.A",
    "aaa.A.A.A.A.A.Aa",
    ".A.A.A.A.A.A.A.A",
    "A.A.A.A.A.A.A.A.",
    ".A.A.A.A.A.A.A.A",
    "A.A.A.A.A.A.A.A.",
    ".A.A.A.A.A.A.A.A",
    "a.A.A.A.A.A.Aaaa",
    ".A.A.A.A.A.A.A.A",
    "A.A.A.A.A.A.A.A.",
    ".A.A.A.A.A.A.A.A",
    "A.A.A.A.A.A.A.A.",
    ".A.A.Aaaaa.A.A.A",
    "A.A.A.A.A.A.A.A.",
    ".A.A.A.A.A.A.A.A",
};

// Another 5 columns on, so the streak of row 3 starts at 5. Returning to kWater0 moves it 6 more,
// to 11; 5 + 5 + 6 = 16, so the three frames loop without a jump back.
constexpr std::string_view kWater2[] = {
    "A.A.A.A.A.A.A.A.",
    ".A.A.A.A.A.A.A.A",
    "A.A.aaaaA.A.A.A.",
    ".A.A.A.A.A.A.A.A",
    "A.A.A.A.A.A.A.A.",
    ".A.A.A.A.A.A.A.A",
    "A.A.A.A.A.A.A.A.",
    ".A.A.A.A.A.A.A.A",
    "A.aaaaA.A.A.A.A.",
    ".A.A.A.A.A.A.A.A",
    "A.A.A.A.A.A.A.A.",
    ".A.A.A.A.A.A.A.A",
    "A.A.A.A.A.A.A.A.",
    ".A.A.A.A.A.aaaaA",
    "A.A.A.A.A.A.A.A.",
    ".A.A.A.A.A.A.A.A",
};

// Holds no '.', so each texel takes a palette colour. Its 'R' and 'x' specks recur in the other
// two backdrops.
constexpr std::string_view kBackdrop0[] = {
    "rrrrrrrrrrrrrrrr",
    "rrrrrrrrrRrrrrrr",
    "rrrxrrrrrrrrrrrr",
    "rrrrrrrrrrrrrrRr",
    "rrrrrrRrrrrrrrrr",
    "rrrrrrrrrrrrrrrr",
    "rRrrrrrrrrrxrrrr",
    "rrrrrrrrrrrrrrrr",
    "rrrrrrrrrRrrrrrr",
    "rrrrxrrrrrrrrrrr",
    "rrrrrrrrrrrrrRrr",
    "rrrrrrrrrrrrrrrr",
    "rrRrrrrrrrrrrrrr",
    "rrrrrrrrxrrrrrrr",
    "rrrrrrrrrrrrrrrr",
    "rrrrrrrrrrrRrrrr",
};

// Adds an 'R' line wandering from row 4, column 5 to row 13, column 11. It stops short of all four
// edges, so it needs no matching neighbour.
constexpr std::string_view kBackdrop1[] = {
    "rrrrrrrrrrrrrrrr",
    "rrrrrrrrrRrrrrrr",
    "rrrxrrrrrrrrrrrr",
    "rrrrRrrrrrrrrrRr",
    "rrrrrRRrrrrrrrrr",
    "rrrrrRrrrrrrrrrr",
    "rRrrrrRrrrrxrrrr",
    "rrrrrrrRrrrrrrrr",
    "rrrrrrrRrRrrrrrr",
    "rrrrxrrrRrrrrrrr",
    "rrrrrrrrrRrrrRrr",
    "rrrrrrrrrRrrrrrr",
    "rrRrrrrrrrRrrrrr",
    "rrrrrrrrxrrrrrrr",
    "rrrrrrrrrrrrrrrr",
    "rrrrrrrrrrrRrrrr",
};

// Adds straight 'R' lines: row 8 over the full width, column 6 above it and column 12 below. Row 8
// runs on into a copy at either side.
constexpr std::string_view kBackdrop2[] = {
    "rrrrrRrrrrrrrrrr",
    "rrrrrRrrrRrrrrrr",
    "rrxxrRrrrrrrrrrr",
    "rrrrrRrrrrrrrrRr",
    "rrrrrRRrrrrrrxrr",
    "rrrrrRrrrrrrrrrr",
    "rRrrrRrrrrrxrrrr",
    "RRRRRRRRRRRRRRRR",
    "rrrrrrrrrRrRrrrr",
    "rrrrxrrrrrrRrrrr",
    "rrrrrrrrrrrRrRrr",
    "rrrrrrrrxrrRrrrr",
    "rrRrrrrrrrrRrrrr",
    "rxrrrrrrxrrRrrrr",
    "rrrrrrrrrrrRrrrr",
    "rrrrrrrrrrrRrrrr",
};

// A tile's position must be its TileId value, since TileArt and FindTile convert with a plain
// cast. The assertion below compares only the counts, so two swapped entries would still compile
// and show the wrong pictures.
constexpr PixelGrid kTiles[] = {
    {"GroundTopLeft", &kTilePalette, kGroundTopLeft},
    {"GroundTop", &kTilePalette, kGroundTop},
    {"GroundTopRight", &kTilePalette, kGroundTopRight},
    {"GroundLeft", &kTilePalette, kGroundLeft},
    {"GroundFill", &kTilePalette, kGroundFill},
    {"GroundRight", &kTilePalette, kGroundRight},
    {"GroundBottomLeft", &kTilePalette, kGroundBottomLeft},
    {"GroundBottom", &kTilePalette, kGroundBottom},
    {"GroundBottomRight", &kTilePalette, kGroundBottomRight},
    {"SlopeLow", &kTilePalette, kSlopeLow},
    {"SlopeHigh", &kTilePalette, kSlopeHigh},
    {"SlabLeft", &kTilePalette, kSlabLeft},
    {"SlabMiddle", &kTilePalette, kSlabMiddle},
    {"SlabRight", &kTilePalette, kSlabRight},
    {"CloudLeft", &kTilePalette, kCloudLeft},
    {"CloudMiddle", &kTilePalette, kCloudMiddle},
    {"CloudRight", &kTilePalette, kCloudRight},
    {"HillLeft", &kTilePalette, kHillLeft},
    {"HillRight", &kTilePalette, kHillRight},
    {"GroundSingle", &kTilePalette, kGroundSingle},
    {"GroundRunLeft", &kTilePalette, kGroundRunLeft},
    {"GroundRunMiddle", &kTilePalette, kGroundRunMiddle},
    {"GroundRunRight", &kTilePalette, kGroundRunRight},
    {"GroundColumnTop", &kTilePalette, kGroundColumnTop},
    {"GroundColumn", &kTilePalette, kGroundColumn},
    {"GroundColumnBottom", &kTilePalette, kGroundColumnBottom},
    {"Water0", &kTilePalette, kWater0},
    {"Water1", &kTilePalette, kWater1},
    {"Water2", &kTilePalette, kWater2},
    {"Backdrop0", &kTilePalette, kBackdrop0},
    {"Backdrop1", &kTilePalette, kBackdrop1},
    {"Backdrop2", &kTilePalette, kBackdrop2},
};
// clang-format on

static_assert(std::size(kTiles) == static_cast<std::size_t>(TileId::Count));

constexpr int kAtlasWidth = kAtlasColumns * kTilePixels;
constexpr int kAtlasHeight = kAtlasRows * kTilePixels;

}  // namespace

// Unchecked: `id` has to be a real tile, as TileId::Count would index one past the end.
const PixelGrid& TileArt(TileId id) { return kTiles[static_cast<int>(id)]; }

std::span<const PixelGrid> AllTileArt() { return kTiles; }

std::string_view TileName(TileId id) { return TileArt(id).name; }

// Linear search for an exact, case-sensitive match. Of two entries with the same name only the
// first could be found.
std::optional<TileId> FindTile(std::string_view name) {
    for (int i = 0; i < kTileCount; ++i) {
        if (kTiles[i].name == name) return static_cast<TileId>(i);
    }
    return std::nullopt;
}

// A range test on enum order: whatever stands between the two bounds counts as background. In the
// order of kTiles those are the clouds and hills; the backdrops come later and don't count.
bool IsBackgroundTile(TileId id) { return id >= TileId::CloudLeft && id <= TileId::HillRight; }

eng::Rect TileAtlas::PixelRect(TileId id) {
    const int index = static_cast<int>(id);
    const int column = index % kAtlasColumns;
    const int rowFromTop = index / kAtlasColumns;
    // Cells are numbered from the top, but y is measured from the bottom edge, hence the flip; the
    // + 1 picks the cell's lower side. The top row gets y = kAtlasHeight - kTilePixels, the last
    // row y = 0.
    return eng::Rect(static_cast<float>(column * kTilePixels),
                     static_cast<float>(kAtlasHeight - (rowFromTop + 1) * kTilePixels),
                     static_cast<float>(kTilePixels), static_cast<float>(kTilePixels));
}

eng::Rect TileAtlas::UvRect(TileId id) {
    const eng::Rect pixels = PixelRect(id);
    // The pixel values are floats, so these divisions keep their fractions; the top row of cells
    // ends at v = 1.
    return eng::Rect(pixels.x / kAtlasWidth, pixels.y / kAtlasHeight, pixels.width / kAtlasWidth,
                     pixels.height / kAtlasHeight);
}

TileAtlas MakeTileAtlas() {
    TileAtlas atlas;
    atlas.texture = eng::Texture2D::Create(kAtlasWidth, kAtlasHeight);
    atlas.texture->SetName("TileAtlas");
    // Neighbouring cells touch, so smooth filtering would blend one tile's edge texels with the
    // next tile's.
    atlas.texture->SetFilterMode(eng::FilterMode::Point);
    atlas.texture->SetWrapMode(eng::TextureWrapMode::Clamp);
    atlas.sprites.reserve(kTileCount);
    for (int i = 0; i < kTileCount; ++i) {
        const auto id = static_cast<TileId>(i);
        // `top` counts down from the top edge, unlike PixelRect's y. Both take the row from index
        // / kAtlasColumns, which makes the sprite below frame the picture drawn here. A grid that
        // is faulty or doesn't fit throws, and no atlas is returned.
        DrawGrid(kTiles[i], *atlas.texture, (i % kAtlasColumns) * kTilePixels,
                 (i / kAtlasColumns) * kTilePixels);
        eng::Ref<eng::Sprite> sprite =
            eng::Sprite::Create(atlas.texture, TileAtlas::PixelRect(id), {0.5f, 0.5f}, kPixelsPerUnit);
        sprite->SetName(std::string(kTiles[i].name));
        // Pushed in loop order, so a tile's sprite sits at the index of its TileId.
        atlas.sprites.push_back(sprite);
    }
    return atlas;
}

}  // namespace demo::assets
