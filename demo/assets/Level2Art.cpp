/*
 * Keeps the second level's pictures as text, one character a texel, and turns them into sprites on
 * demand. Each entry of kGrids joins a palette to a block of rows, and the table follows the order
 * of Level2ArtId, so an id doubles as an index. The first RegisterLevel2Art call checks the whole
 * table, makes a sprite from each grid, registers it by name with eng::Resources and stores the
 * handles in one shared state. Later calls hand back that state while its sprites are alive. A new
 * picture needs an enum value, a table entry and, for a named handle, a field filled in
 * MakeSprites.
 */
#include "demo/assets/Level2Art.h"

#include <array>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/core/Errors.h"
#include "engine/core/StaticState.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"

namespace demo::assets {

namespace {

// The second level's colours; no entry repeats one of the player's, so its pixels stay telling.
inline constexpr PaletteEntry kGuardColors[] = {
    {'k', {30, 30, 40, 255}},    {'a', {90, 110, 70, 255}}, {'A', {60, 76, 48, 255}},
    {'s', {214, 170, 130, 255}}, {'v', {240, 80, 40, 255}}, {'m', {150, 150, 160, 255}},
};
// Letters are case-sensitive. In these palettes a capital is the darker shade of the same small
// letter: 'a' is (90, 110, 70) and 'A' is (60, 76, 48).
inline constexpr Palette kGuardPalette{"Guard", kGuardColors};

inline constexpr PaletteEntry kHopperColors[] = {
    {'k', {24, 44, 30, 255}},
    {'g', {80, 200, 90, 255}},
    {'G', {40, 130, 60, 255}},
    {'w', {245, 245, 240, 255}},
};
// A letter has meaning only within its palette: 'w' is near white here but brown in kTorchColors.
// Rows moved to another palette can therefore pass CheckGrid and still come out in the wrong
// colours.
inline constexpr Palette kHopperPalette{"Hopper", kHopperColors};

inline constexpr PaletteEntry kBatColors[] = {
    {'k', {20, 16, 28, 255}},
    {'p', {96, 70, 120, 255}},
    {'P', {60, 44, 80, 255}},
    {'y', {255, 230, 90, 255}},
};
inline constexpr Palette kBatPalette{"Bat", kBatColors};

// The blaster's icon is mostly 'c': the inventory slot shows that colour.
inline constexpr PaletteEntry kWeaponColors[] = {
    {'k', {28, 28, 36, 255}},    {'c', {64, 200, 210, 255}},  {'C', {30, 120, 140, 255}},
    {'g', {110, 110, 124, 255}}, {'y', {255, 236, 120, 255}}, {'o', {250, 120, 40, 255}},
};
// Four grids share these colours, the two guns and the two shots, so one edit can reach several
// pictures: 'y' is used by the blaster and by both shots.
inline constexpr Palette kWeaponPalette{"Weapon", kWeaponColors};

inline constexpr PaletteEntry kItemColors[] = {
    {'k', {40, 30, 20, 255}},   {'b', {200, 150, 60, 255}},  {'B', {140, 96, 40, 255}},
    {'y', {255, 215, 70, 255}}, {'Y', {190, 140, 30, 255}},  {'e', {70, 230, 150, 255}},
    {'E', {30, 150, 100, 255}}, {'l', {210, 255, 230, 255}},
};
// The rounds, the key and the gem draw from this palette. Changing 'y' or 'Y' alters the rounds
// and the key but not the gem, which uses 'e', 'E' and 'l'.
inline constexpr Palette kItemPalette{"Items", kItemColors};

inline constexpr PaletteEntry kBlockColors[] = {
    {'k', {50, 30, 20, 255}},    {'o', {240, 170, 40, 255}},  {'O', {180, 110, 30, 255}},
    {'w', {255, 245, 200, 255}}, {'s', {120, 100, 90, 255}},  {'S', {80, 66, 60, 255}},
    {'m', {150, 150, 166, 255}}, {'M', {100, 100, 118, 255}},
};
inline constexpr Palette kBlockPalette{"Blocks", kBlockColors};

inline constexpr PaletteEntry kDoorColors[] = {
    {'k', {30, 24, 24, 255}},
    {'i', {120, 110, 120, 255}},
    {'I', {80, 72, 84, 255}},
    {'y', {255, 215, 70, 255}},
};
inline constexpr Palette kDoorPalette{"Door", kDoorColors};

inline constexpr PaletteEntry kMagicColors[] = {
    {'k', {30, 20, 50, 255}},    {'v', {150, 80, 230, 255}},  {'V', {90, 40, 160, 255}},
    {'w', {235, 220, 255, 255}}, {'s', {110, 104, 110, 255}},
};
inline constexpr Palette kMagicPalette{"Teleporter", kMagicColors};

inline constexpr PaletteEntry kTorchColors[] = {
    {'k', {40, 26, 16, 255}},
    {'w', {130, 84, 44, 255}},
    {'o', {255, 160, 30, 255}},
    {'y', {255, 240, 140, 255}},
};
inline constexpr Palette kTorchPalette{"Torch", kTorchColors};

inline constexpr PaletteEntry kWaterfallColors[] = {
    {'w', {90, 160, 240, 220}},
    {'l', {170, 215, 255, 230}},
    {'W', {50, 110, 200, 220}},
};
// The only colours here with an alpha below 255: 220 of 255 is about 86 percent opaque. The grid
// itself has no clear texel, so the see-through look rests on these values alone.
inline constexpr Palette kWaterfallPalette{"Waterfall", kWaterfallColors};

inline constexpr PaletteEntry kLadderColors[] = {
    {'w', {170, 120, 70, 255}},
    {'W', {110, 74, 40, 255}},
};
inline constexpr Palette kLadderPalette{"Ladder", kLadderColors};

// clang-format off
constexpr std::string_view kGuard0[] = {
    "................",
    ".....kkkkkk.....",
    "....kaaaaaak....",
    "....kAAAAAAkk...",
    "....kssssvsk....",
    "....kssssssk....",
    ".....kssssk.....",
    "....kaaaaaak....",
    "...kaaaaaaaakmmk",
    "...kaAaaaaAakkkk",
    "...ksAaaaaAsk...",
    "....kAAAAAAk....",
    "....kaak.kaak...",
    "....kaak.kaak...",
    "...kkkkk.kkkkk..",
    "................",
};

// Same as kGuard0 down to the belt; only the three leg rows differ, set further apart. The feet
// end on row 15 in both frames, so switching between them does not lift the guard off the ground.
constexpr std::string_view kGuard1[] = {
    "................",
    ".....kkkkkk.....",
    "....kaaaaaak....",
    "....kAAAAAAkk...",
    "....kssssvsk....",
    "....kssssssk....",
    ".....kssssk.....",
    "....kaaaaaak....",
    "...kaaaaaaaakmmk",
    "...kaAaaaaAakkkk",
    "...ksAaaaaAsk...",
    "....kAAAAAAk....",
    "...kaak...kaak..",
    "...kaak...kaak..",
    "..kkkkk...kkkkk.",
    "................",
};

constexpr std::string_view kHopper0[] = {
    "................",
    "................",
    "................",
    "................",
    "................",
    "......kkkk......",
    "....kkggggkk....",
    "...kggggggggk...",
    "..kgwwkggwwkgk..",
    "..kgwkkggwkkgk..",
    ".kggggggggggggk.",
    ".kgGGGGGGGGGGgk.",
    ".kgGGGGGGGGGGgk.",
    "..kggggggggggk..",
    "...kkk....kkk...",
    "................",
};

// The body sits two rows higher than in kHopper0 and is narrower, 12 texels at its widest against
// 14, with the legs hanging below. The move is part of the picture, so both frames can share one
// pivot.
constexpr std::string_view kHopper1[] = {
    "................",
    "................",
    "................",
    "......kkkk......",
    "....kkggggkk....",
    "...kggggggggk...",
    "..kgwwkggwwkgk..",
    "..kgwkkggwkkgk..",
    "..kggggggggggk..",
    "..kgGGGGGGGGgk..",
    "..kgGGGGGGGGgk..",
    "...kggggggggk...",
    "...kk......kk...",
    "..kk........kk..",
    "................",
    "................",
};

constexpr std::string_view kBat0[] = {
    "................",
    "................",
    "................",
    "kk............kk",
    "kPk....kk....kPk",
    "kPPk..kppk..kPPk",
    "kPPPkkpyypkkPPPk",
    "kPPPPppppppPPPPk",
    ".kPPPppppppPPPk.",
    "..kPkkppppkkPk..",
    "...k..kppk..k...",
    "......k..k......",
    "................",
    "................",
    "................",
    "................",
};

// The wing tips are at the bottom here and at the top in kBat0, while the body drops by one row:
// the eyes are on row 8 instead of row 7.
constexpr std::string_view kBat1[] = {
    "................",
    "................",
    "................",
    "................",
    "................",
    ".......kk.......",
    "......kppk......",
    "....kkpyypkk....",
    "..kkPPppppPPkk..",
    ".kPPPPppppPPPPk.",
    "kPPPkkppppkkPPPk",
    "kPPk..kppk..kPPk",
    "kPk...k..k...kPk",
    "kk............kk",
    "................",
    "................",
};

constexpr std::string_view kBlaster[] = {
    "................",
    "................",
    "................",
    "................",
    "....kkkkkkkkk...",
    "...kccccccccck..",
    "..kcCCCCCCcccyk.",
    "..kccccccccccck.",
    "..kkkkcckkkkkk..",
    ".....kcck.......",
    ".....kcCk.......",
    "....kcCCk.......",
    "....kkkkk.......",
    "................",
    "................",
    "................",
};

constexpr std::string_view kGuardGun[] = {
    "................",
    "................",
    "................",
    "................",
    "................",
    "....kkkkkkkkkk..",
    "...kggggggggggk.",
    "...kgggggggggok.",
    "...kkkggkkkkkk..",
    ".....kggk.......",
    ".....kggk.......",
    ".....kkkk.......",
    "................",
    "................",
    "................",
    "................",
};

// Not symmetric: the bright core stops one texel short of the right end but two short of the left,
// so the shot has a front that points right.
constexpr std::string_view kBlasterShot[] = {
    "..cccc..",
    "ccyyyyyc",
    "ccyyyyyc",
    "..cccc..",
};

// Reads the same from left and right, so a mirrored copy looks no different.
constexpr std::string_view kGuardShot[] = {
    "..oooo..",
    "ooyyyyoo",
    "ooyyyyoo",
    "..oooo..",
};

constexpr std::string_view kRounds[] = {
    "................",
    "................",
    "....yy..yy..yy..",
    "...yYYyyYYyyYYy.",
    "...yYYyyYYyyYYy.",
    "...bYYbbYYbbYYb.",
    "...bBBbbBBbbBBb.",
    "...bBBbbBBbbBBb.",
    "...bBBbbBBbbBBb.",
    "...bBBbbBBbbBBb.",
    "...kkkkkkkkkkkk.",
    "..kBBBBBBBBBBBBk",
    "..kBBBBBBBBBBBBk",
    "...kkkkkkkkkkkk.",
    "................",
    "................",
};

// The ring's middle is made of '.' texels, so whatever lies behind the key shows through the hole.
constexpr std::string_view kKey[] = {
    "................",
    "................",
    "................",
    "...kkkk.........",
    "..kyyyyk........",
    ".kyYkkYyk.......",
    ".kyk..kykkkkkkk.",
    ".kyk..kyyyyyyyyk",
    ".kyYkkYyYYYYyYYk",
    "..kyyyyk.kYk.kYk",
    "...kkkk...k...k.",
    "................",
    "................",
    "................",
    "................",
    "................",
};

constexpr std::string_view kGem[] = {
    "................",
    "................",
    "................",
    ".....kkkkkk.....",
    "....kllleeek....",
    "...klleeeeEEk...",
    "..kkkkkkkkkkkk..",
    "..keleeeeeeEEk..",
    "...keleeeeEEk...",
    "....keeeeeEk....",
    ".....keeeEk.....",
    "......keEk......",
    ".......kk.......",
    "................",
    "................",
    "................",
};

// The mark is drawn in 'w' with 'O' as its shadow. No texel is clear, so the block covers its
// whole 16 x 16 frame.
constexpr std::string_view kBonusBlock[] = {
    "kkkkkkkkkkkkkkkk",
    "kwoooooooooooowk",
    "kooooowwwwoooook",
    "koooowOOOOwooook",
    "koooowOooowOoook",
    "kooooOOooowOoook",
    "koooooooowOOoook",
    "koooooooowOooook",
    "kooooooowOOooook",
    "kooooooowOoooook",
    "koooooooOOoooook",
    "kooooooooooooook",
    "kooooooowwoooook",
    "kooooooowOoooook",
    "kwooooooOOoooowk",
    "kkkkkkkkkkkkkkkk",
};

// Has the same full 16 x 16 outline as kBonusBlock, so showing one in place of the other moves no
// edge.
constexpr std::string_view kBonusBlockSpent[] = {
    "kkkkkkkkkkkkkkkk",
    "kssssssssssssssk",
    "ksSssssssssssSsk",
    "kssssssssssssssk",
    "kssssssssssssssk",
    "kssssssssssssssk",
    "kssssssssssssssk",
    "kssssssssssssssk",
    "kssssssssssssssk",
    "kssssssssssssssk",
    "kssssssssssssssk",
    "kssssssssssssssk",
    "kssssssssssssssk",
    "ksSssssssssssSsk",
    "kssssssssssssssk",
    "kkkkkkkkkkkkkkkk",
};

// Only the top six rows are the slab; four rows of supports follow and the last six are clear. The
// clear rows still count towards the sprite's size: with the pivot at the centre, eight rows down,
// the slab's underside lies two texels above the pivot.
constexpr std::string_view kFallingBlock[] = {
    "kkkkkkkkkkkkkkkk",
    "kmmmmmmmmmmmmmmk",
    "kmMmmmmmmmmmmMmk",
    "kmmmmmmmmmmmmmmk",
    "kMMMMMMMMMMMMMMk",
    "kkkkkkkkkkkkkkkk",
    "..kMk......kMk..",
    "..kMk......kMk..",
    "..kMk......kMk..",
    "..kkk......kkk..",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
};

// Three framed panels of 16 rows each, stacked to 48. The lock is in the middle panel, so it sits
// near the centre of the whole door.
constexpr std::string_view kKeyDoor[] = {
    "kkkkkkkkkkkkkkkk",
    "kiiiiiiiiiiiiiik",
    "kiIIIIIIIIIIIIik",
    "kiIiiiiiiiiiiIik",
    "kiIiiiiiiiiiiIik",
    "kiIiiiiiiiiiiIik",
    "kiIiiiiiiiiiiIik",
    "kiIiiiiiiiiiiIik",
    "kiIiiiiiiiiiiIik",
    "kiIiiiiiiiiiiIik",
    "kiIiiiiiiiiiiIik",
    "kiIiiiiiiiiiiIik",
    "kiIiiiiiiiiiiIik",
    "kiIiiiiiiiiiiIik",
    "kiIIIIIIIIIIIIik",
    "kiiiiiiiiiiiiiik",
    "kiiiiiiiiiiiiiik",
    "kiIIIIIIIIIIIIik",
    "kiIiiiiiiiiiiIik",
    "kiIiiiiiiiiiiIik",
    "kiIiiiiiiiiiiIik",
    "kiIiiiikkiiiiIik",
    "kiIiiikyykiiiIik",
    "kiIiiikyykiiiIik",
    "kiIiiiikkiiiiIik",
    "kiIiiiikkiiiiIik",
    "kiIiiiiiiiiiiIik",
    "kiIiiiiiiiiiiIik",
    "kiIiiiiiiiiiiIik",
    "kiIiiiiiiiiiiIik",
    "kiIIIIIIIIIIIIik",
    "kiiiiiiiiiiiiiik",
    "kiiiiiiiiiiiiiik",
    "kiIIIIIIIIIIIIik",
    "kiIiiiiiiiiiiIik",
    "kiIiiiiiiiiiiIik",
    "kiIiiiiiiiiiiIik",
    "kiIiiiiiiiiiiIik",
    "kiIiiiiiiiiiiIik",
    "kiIiiiiiiiiiiIik",
    "kiIiiiiiiiiiiIik",
    "kiIiiiiiiiiiiIik",
    "kiIiiiiiiiiiiIik",
    "kiIiiiiiiiiiiIik",
    "kiIiiiiiiiiiiIik",
    "kiIIIIIIIIIIIIik",
    "kiiiiiiiiiiiiiik",
    "kkkkkkkkkkkkkkkk",
};

// Uses the door's palette, so the lock's yellow matches the one in the door. The gap under the
// shackle is clear.
constexpr std::string_view kKeyLock[] = {
    "................",
    "................",
    "......kkkk......",
    ".....kiiiik.....",
    "....kik..kik....",
    "....kik..kik....",
    "...kkkkkkkkkk...",
    "...kyyyyyyyyk...",
    "...kyyykkyyyk...",
    "...kyyykkyyyk...",
    "...kyyyykyyyk...",
    "...kyyyyyyyyk...",
    "...kkkkkkkkkk...",
    "................",
    "................",
    "................",
};

constexpr std::string_view kTeleporter[] = {
    "................",
    "......vvvv......",
    "....vvVVVVvv....",
    "...vVVwwwwVVv...",
    "..vVwwvvvvwwVv..",
    "..vVwvVVVVvwVv..",
    ".vVwvVwwwwVvwVv.",
    ".vVwvVwkkwVvwVv.",
    ".vVwvVwkkwVvwVv.",
    ".vVwvVwwwwVvwVv.",
    "..vVwvVVVVvwVv..",
    "..vVwwvvvvwwVv..",
    "...vVVwwwwVVv...",
    "..ssvvVVVVvvss..",
    ".ssssssssssssss.",
    "kkkkkkkkkkkkkkkk",
};

constexpr std::string_view kTorch[] = {
    "................",
    "................",
    "................",
    "................",
    ".......yy.......",
    "......yooy......",
    "......kook......",
    ".....kwwwwk.....",
    ".....kkwwkk.....",
    "......kwwk......",
    "......kwwk......",
    "......kwwk......",
    "......kwwk......",
    "......kwwk......",
    "......kkkk......",
    "................",
};

// The last row repeats the first, so the streaks line up where one copy sits on top of the next.
// Keep these two rows the same when editing, or a seam shows at each repeat.
constexpr std::string_view kWaterfall[] = {
    "wwlwwWwwwwlwwWwwwwwlwwWwwwwlwwWw",
    "wwlwwWwwwwlwwwWwwwwlwwWwwwwlwwwW",
    "wwwlwWwwwwwlwwWwwwwwlwWwwwwwlwWw",
    "wwwlwwWwwwwlwwWwwwwwlwwWwwwwlwWw",
    "wwwlwwWwwwwwlwWwwwwwlwwWwwwwwlWw",
    "wwwwlwWwwwwwlwwWwwwwwlwWwwwwwlwW",
    "wwwwlwWwwwwwlwwWwwwwwlwWwwwwwlwW",
    "wwwwlwwWwwwwwlwWwwwwwlwwWwwwwwlW",
    "wwwlwwWwwwwwlwwWwwwwlwwWwwwwwlwW",
    "wwwlwwWwwwwlwwWwwwwwlwwWwwwwlwWw",
    "wwlwwWwwwwwlwwWwwwwlwwWwwwwwlwWw",
    "wwlwwWwwwwlwwWwwwwwlwwWwwwwlwwWw",
    "wlwwWwwwwwlwwWwwwwlwwWwwwwwlwWww",
    "wlwwWwwwwlwwWwwwwwlwwWwwwwlwwWww",
    "wwlwWwwwwlwwWwwwwwwlwWwwwwlwwWww",
    "wwlwwWwwwwlwwWwwwwwlwwWwwwwlwwWw",
};

// Rungs are on rows 3 and 11, each with its shadow row beneath. Stacked tiles keep that step of
// eight: the next tile's first rung falls on row 19.
constexpr std::string_view kLadder[] = {
    "..wW........wW..",
    "..wW........wW..",
    "..wWwwwwwwwwwW..",
    "..wWWWWWWWWWWW..",
    "..wW........wW..",
    "..wW........wW..",
    "..wW........wW..",
    "..wW........wW..",
    "..wW........wW..",
    "..wW........wW..",
    "..wWwwwwwwwwwW..",
    "..wWWWWWWWWWWW..",
    "..wW........wW..",
    "..wW........wW..",
    "..wW........wW..",
    "..wW........wW..",
};
// clang-format on

template <std::size_t N>
constexpr PixelGrid Grid(std::string_view name, const Palette& palette, const std::string_view (&rows)[N]) {
    // N comes from the array's type, so the row count cannot drift from the picture: 4 for a shot,
    // 48 for the key door. The grid only points at its palette and rows, so both must outlive it;
    // the namespace-scope constants passed below do.
    return PixelGrid{name, &palette, std::span<const std::string_view>(rows, N)};
}

// In Level2ArtId order.
const PixelGrid kGrids[] = {
    Grid("Guard0", kGuardPalette, kGuard0),
    Grid("Guard1", kGuardPalette, kGuard1),
    Grid("Hopper0", kHopperPalette, kHopper0),
    Grid("Hopper1", kHopperPalette, kHopper1),
    Grid("Bat0", kBatPalette, kBat0),
    Grid("Bat1", kBatPalette, kBat1),
    Grid("Blaster", kWeaponPalette, kBlaster),
    Grid("GuardGun", kWeaponPalette, kGuardGun),
    Grid("BlasterShot", kWeaponPalette, kBlasterShot),
    Grid("GuardShot", kWeaponPalette, kGuardShot),
    Grid("Rounds", kItemPalette, kRounds),
    Grid("Key", kItemPalette, kKey),
    Grid("Gem", kItemPalette, kGem),
    Grid("BonusBlock", kBlockPalette, kBonusBlock),
    Grid("BonusBlockSpent", kBlockPalette, kBonusBlockSpent),
    Grid("FallingBlock", kBlockPalette, kFallingBlock),
    Grid("KeyDoor", kDoorPalette, kKeyDoor),
    Grid("KeyLock", kDoorPalette, kKeyLock),
    Grid("Teleporter", kMagicPalette, kTeleporter),
    Grid("Torch", kTorchPalette, kTorch),
    Grid("Waterfall", kWaterfallPalette, kWaterfall),
    Grid("Ladder", kLadderPalette, kLadder),
};
// Catches an entry missing from either side, but not a wrong order: swapping the Key and Gem lines
// would still compile and give each id the other's picture.
static_assert(std::size(kGrids) == static_cast<std::size_t>(kLevel2ArtCount));

// What survives between RegisterLevel2Art calls. A fresh value has made set to false, which is
// what asks for the sprites to be built.
struct Registered {
    bool made = false;
    Level2Sprites sprites;
};

// The static is local to the function, so it is built on the first call and does not depend on the
// initialisation order of other files.
Registered& State() {
    static eng::StaticState<Registered> state;
    return state.get();
}

// The loader captures its own copy of the handle and returns that same sprite on each call, so a
// lookup by name yields the sprite held in Level2Sprites and not a second one.
void Register(const std::string& name, const eng::Ref<eng::Sprite>& sprite) {
    eng::Resources::Register("Sprites/Level2/" + name, [sprite] { return eng::Ref<eng::Object>(sprite); });
}

// Every sprite, made once and registered under its grid's name.
Level2Sprites MakeSprites() {
    // A separate pass over the whole table before anything is made. MakeSprite would also reject a
    // bad grid, but by then the sprites before it would already be made and registered.
    for (const PixelGrid& grid : kGrids) {
        if (const std::string fault = CheckGrid(grid); !fault.empty()) throw eng::ArgumentError(fault);
    }
    std::array<eng::Ref<eng::Sprite>, kLevel2ArtCount> made;
    for (int i = 0; i < kLevel2ArtCount; ++i) {
        // The loop index is the id's value, so made[i] belongs to the i-th Level2ArtId. The
        // lookups below rely on this.
        made[static_cast<std::size_t>(i)] = MakeSprite(kGrids[i]);
        Register(std::string(kGrids[i].name), made[static_cast<std::size_t>(i)]);
    }
    // Returns a copy of the handle, so made keeps its entry. Guard0 reads slot 0 and Ladder, the
    // last id, slot 21.
    const auto at = [&made](Level2ArtId id) { return made[static_cast<std::size_t>(id)]; };
    Level2Sprites sprites;
    // Array position is the frame number: the grid whose name ends in 0 goes first.
    sprites.guard = {at(Level2ArtId::Guard0), at(Level2ArtId::Guard1)};
    sprites.hopper = {at(Level2ArtId::Hopper0), at(Level2ArtId::Hopper1)};
    sprites.bat = {at(Level2ArtId::Bat0), at(Level2ArtId::Bat1)};
    // Each field is filled by hand. A picture added to the enum and table but not here would still
    // be registered by name, while its field, if it has one, would keep an empty handle.
    sprites.blaster = at(Level2ArtId::Blaster);
    sprites.guardGun = at(Level2ArtId::GuardGun);
    sprites.blasterShot = at(Level2ArtId::BlasterShot);
    sprites.guardShot = at(Level2ArtId::GuardShot);
    sprites.rounds = at(Level2ArtId::Rounds);
    sprites.key = at(Level2ArtId::Key);
    sprites.gem = at(Level2ArtId::Gem);
    sprites.bonusBlock = at(Level2ArtId::BonusBlock);
    sprites.bonusBlockSpent = at(Level2ArtId::BonusBlockSpent);
    sprites.fallingBlock = at(Level2ArtId::FallingBlock);
    sprites.keyDoor = at(Level2ArtId::KeyDoor);
    sprites.keyLock = at(Level2ArtId::KeyLock);
    sprites.teleporter = at(Level2ArtId::Teleporter);
    sprites.torch = at(Level2ArtId::Torch);
    sprites.waterfall = at(Level2ArtId::Waterfall);
    sprites.ladder = at(Level2ArtId::Ladder);
    // The colors member is not touched above, so it keeps the defaults written in Level2Colors.
    return sprites;
}

}  // namespace

// The id is used as an index without a range check, so it must name a picture; Count is one past
// the end.
const PixelGrid& Level2Art(Level2ArtId id) { return kGrids[static_cast<int>(id)]; }

// The span takes its length from the array and views static storage, so callers may keep it.
std::span<const PixelGrid> AllLevel2Art() { return kGrids; }

const Level2Sprites& RegisterLevel2Art() {
    Registered& state = State();
    // A new engine (without a reset in between) leaves the handles dead: make them again.
    if (!state.made || !state.sprites.guard[0].IsAlive()) {
        // If MakeSprites throws, neither this assignment nor the flag below happens, so the next
        // call tries again. Testing only guard[0] is enough because the sprites are made together,
        // and made is tested first so a fresh state's empty handle is not asked.
        state.sprites = MakeSprites();
        state.made = true;
    }
    // A reference to the shared state: sprites made again later are written into the same object,
    // so a kept reference sees them, while a handle copied out earlier still points at the old
    // sprite.
    return state.sprites;
}

}  // namespace demo::assets
