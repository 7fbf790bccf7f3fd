/*
 * Holds the arena's pictures as rows of characters with colour palettes, and turns them into
 * sprites that can be loaded by path. The table of grids ties each picture's name, palette and
 * rows together, and its order must follow ArenaArtId because lookups index it by id. Registration
 * checks the grids, makes the sprites and keeps their handles in shared static state, so later
 * calls return the same sprites while these are alive.
 */
#include "demo/assets/ArenaArt.h"

#include <array>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/core/Errors.h"
#include "engine/core/StaticState.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"

namespace demo::assets {

namespace {

// Keys are case-sensitive: 'r' and 'R' are two separate colours. The rows also use '.', which has
// no entry in any of these palettes.
inline constexpr PaletteEntry kCrawlerColors[] = {
    {'k', {36, 20, 20, 255}},
    {'r', {210, 70, 50, 255}},
    {'R', {140, 40, 30, 255}},
    {'w', {250, 240, 220, 255}},
};
inline constexpr Palette kCrawlerPalette{"Crawler", kCrawlerColors};

inline constexpr PaletteEntry kFlyerColors[] = {
    {'k', {20, 24, 40, 255}},
    {'b', {80, 140, 230, 255}},
    {'B', {40, 80, 160, 255}},
    {'w', {235, 245, 255, 255}},
};
inline constexpr Palette kFlyerPalette{"Flyer", kFlyerColors};

// Shared by the mortar and the rock, so a changed colour alters both; only the mortar uses 'o'.
inline constexpr PaletteEntry kStoneColors[] = {
    {'k', {30, 28, 26, 255}},
    {'s', {130, 120, 110, 255}},
    {'S', {86, 78, 72, 255}},
    {'o', {240, 130, 40, 255}},
};
inline constexpr Palette kStonePalette{"Stone", kStoneColors};

// Shared by the pickup and the shield. All but 'k' have a last component below 255, and the
// shield's rows use only 'c' and 'w'.
inline constexpr PaletteEntry kShieldColors[] = {
    {'k', {20, 40, 50, 255}},
    {'c', {90, 230, 240, 200}},
    {'C', {40, 150, 180, 200}},
    {'w', {230, 255, 255, 230}},
};
inline constexpr Palette kShieldPalette{"Shield", kShieldColors};

inline constexpr PaletteEntry kCardColors[] = {
    {'k', {16, 16, 30, 255}},
    {'p', {50, 56, 100, 255}},
    {'y', {255, 220, 90, 255}},
};
inline constexpr Palette kCardPalette{"Card", kCardColors};

// clang-format off
constexpr std::string_view kCrawler[] = {
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    ".....kkkkkk.....",
    "...kkrrrrrrkk...",
    "..krrrrrrrwkrk..",
    ".krrRrrrrrrrrrk.",
    ".krRRRrrRRrrrrk.",
    ".kRRRRRRRRRRRRk.",
    "..kkkkkkkkkkkk..",
    "..k.k.k..k.k.k..",
    ".k.k.k....k.k.k.",
    "................",
};

constexpr std::string_view kFlyer[] = {
    "................",
    "................",
    "kk............kk",
    "kbk..........kbk",
    "kbBk...kk...kBbk",
    ".kbBk.kbbk.kBbk.",
    ".kbbBkbbwbkBbbk.",
    "..kbbbbbkbbbbk..",
    "...kbbbbbbbbk...",
    "....kbbbbbbk....",
    ".....kBBBBk.....",
    "......kkkk......",
    "................",
    "................",
    "................",
    "................",
};

constexpr std::string_view kMortar[] = {
    "................",
    "......kkkk......",
    ".....kSSSSk.....",
    ".....kSkkSk.....",
    ".....kSSSSk.....",
    "....kkkkkkkk....",
    "...kssssssssk...",
    "..kssSSSSSSssk..",
    "..ksSSooooSSsk..",
    "..ksSSooooSSsk..",
    "..kssSSSSSSssk..",
    "...kssssssssk...",
    "..kkkkkkkkkkkk..",
    ".kSSSSSSSSSSSSk.",
    ".kkkkkkkkkkkkkk.",
    "................",
};

// Eight rows of eight characters, where the other pictures here are sixteen by sixteen.
constexpr std::string_view kRock[] = {
    "..kkkk..",
    ".kssssk.",
    "kssSsssk",
    "ksSSsssk",
    "kssssSsk",
    "ksssSSsk",
    ".kssssk.",
    "..kkkk..",
};

constexpr std::string_view kShieldPickup[] = {
    "................",
    "....kkkkkkkk....",
    "...kcccccccck...",
    "...kcwwccccCk...",
    "...kcwccccCCk...",
    "...kccccccCCk...",
    "...kcccccCCCk...",
    "...kCcccCCCCk...",
    "....kCcCCCCk....",
    "....kCCCCCCk....",
    ".....kCCCCk.....",
    "......kCCk......",
    ".......kk.......",
    "................",
    "................",
    "................",
};

constexpr std::string_view kShield[] = {
    ".....cccccc.....",
    "...cc......cc...",
    "..c..........c..",
    ".c...........wc.",
    ".c............c.",
    "c..............c",
    "c..............c",
    "c..............c",
    "c..............c",
    "c..............c",
    "c..............c",
    ".c............c.",
    ".c............c.",
    "..c..........c..",
    "...cc......cc...",
    ".....cccccc.....",
};

constexpr std::string_view kCard[] = {
    "kkkkkkkkkkkkkkkk",
    "kppppppppppppppk",
    "kppppppyyppppppk",
    "kpppppyyyyppppk.",
    "kppppyyyyyypppk.",
    "kpppppyyyyppppk.",
    "kppppppyypppppk.",
    "kppppppppppppppk",
    "kppppppppppppppk",
    "kpyyyyyyyyyyyypk",
    "kppppppppppppppk",
    "kpyyyyyyyyyyyypk",
    "kppppppppppppppk",
    "kpyyyyyyyypppppk",
    "kppppppppppppppk",
    "kkkkkkkkkkkkkkkk",
};
// clang-format on

template <std::size_t N>
constexpr PixelGrid Grid(std::string_view name, const Palette& palette, const std::string_view (&rows)[N]) {
    // The row count N comes from the array itself, so 8 and 16 row pictures need no size given.
    // The grid only points at the palette and rows, which must outlive it; the constants above
    // last for the whole program.
    return PixelGrid{name, &palette, std::span<const std::string_view>(rows, N)};
}

// In ArenaArtId order.
const PixelGrid kGrids[] = {
    Grid("Crawler", kCrawlerPalette, kCrawler),
    Grid("Flyer", kFlyerPalette, kFlyer),
    Grid("Mortar", kStonePalette, kMortar),
    Grid("Rock", kStonePalette, kRock),
    Grid("ShieldPickup", kShieldPalette, kShieldPickup),
    Grid("Shield", kShieldPalette, kShield),
    Grid("Card", kCardPalette, kCard),
};
// Catches a missing or extra picture, but not two in the wrong order, which would compile and swap
// their sprites.
static_assert(std::size(kGrids) == static_cast<std::size_t>(kArenaArtCount));

struct Registered {
    bool made = false;
    ArenaSprites sprites;
};

// One shared instance, created on the first call and kept in the engine's static state holder.
Registered& State() {
    static eng::StaticState<Registered> state;
    return state.get();
}

ArenaSprites MakeSprites() {
    // Every grid is checked before the first sprite is made, so a faulty one throws with nothing
    // registered yet.
    for (const PixelGrid& grid : kGrids) {
        if (const std::string fault = CheckGrid(grid); !fault.empty()) throw eng::ArgumentError(fault);
    }
    std::array<eng::Ref<eng::Sprite>, kArenaArtCount> made;
    for (int i = 0; i < kArenaArtCount; ++i) {
        const eng::Ref<eng::Sprite> sprite = MakeSprite(kGrids[i]);
        made[static_cast<std::size_t>(i)] = sprite;
        // The path is built from the grid's name, such as "Sprites/Arena/Rock", so renaming a grid
        // changes the path it loads by. The function captures its own copy of the handle, because
        // the local ends with each pass, and so gives out the same sprite on every call.
        eng::Resources::Register("Sprites/Arena/" + std::string(kGrids[i].name),
                                 [sprite] { return eng::Ref<eng::Object>(sprite); });
    }
    // Fields are filled by id, so their order in ArenaSprites does not matter, only that of the
    // grid table.
    const auto at = [&made](ArenaArtId id) { return made[static_cast<std::size_t>(id)]; };
    ArenaSprites sprites;
    sprites.crawler = at(ArenaArtId::Crawler);
    sprites.flyer = at(ArenaArtId::Flyer);
    sprites.mortar = at(ArenaArtId::Mortar);
    sprites.rock = at(ArenaArtId::Rock);
    sprites.shieldPickup = at(ArenaArtId::ShieldPickup);
    sprites.shield = at(ArenaArtId::Shield);
    sprites.card = at(ArenaArtId::Card);
    return sprites;
}

}  // namespace

// The id is used directly as an index with no range check, so it must be one of the pictures' ids,
// below kArenaArtCount.
const PixelGrid& ArenaArt(ArenaArtId id) { return kGrids[static_cast<int>(id)]; }

// A view of the static table in id order; nothing is copied and it stays valid for the whole
// program.
std::span<const PixelGrid> AllArenaArt() { return kGrids; }

// Makes the sprites on the first call and returns the kept ones after that. The crawler's handle
// is tested on behalf of all seven, since they are made together.
const ArenaSprites& RegisterArenaArt() {
    Registered& state = State();
    // A new engine (without a reset in between) leaves the handles dead: make them again.
    if (!state.made || !state.sprites.crawler.IsAlive()) {
        // The flag is set only after this succeeds. If making the sprites throws, the state stays
        // as it was and the next call tries again.
        state.sprites = MakeSprites();
        state.made = true;
    }
    return state.sprites;
}

}  // namespace demo::assets
