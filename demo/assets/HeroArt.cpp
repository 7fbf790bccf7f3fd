/*
 * Holds the inventory slot and crouching hero pictures as rows of palette letters and turns them
 * into sprites on request. One table, indexed by HeroArtId, pairs each picture with its palette;
 * the sprite makers and the art check both read from it. Nothing is cached here, so each call to a
 * maker asks MakeSprite for sprites again.
 */
#include "demo/assets/HeroArt.h"

#include <cstddef>
#include <iterator>
#include <string_view>

#include "demo/assets/Palettes.h"
#include "engine/render/Sprite.h"

namespace demo::assets {

namespace {

// These letters count only for grids paired with this palette; the crouch's letters are looked up
// in kPlayerPalette.
inline constexpr PaletteEntry kSlotColors[] = {
    {'k', {24, 20, 36, 255}},
    {'d', {58, 52, 80, 255}},
    {'l', {96, 88, 124, 255}},
    {'h', {255, 205, 64, 255}},
};
inline constexpr Palette kSlotPalette{"Slot", kSlotColors};

// clang-format off
constexpr std::string_view kSlotEmpty[] = {
    "kkkkkkkkkkkk",
    "kddddddddddk",
    "kddddddddddk",
    "kddddddddddk",
    "kddddddddddk",
    "kddddddddddk",
    "kddddddddddk",
    "kddddddddddk",
    "kddddddddddk",
    "kddddddddddk",
    "kddddddddddk",
    "kkkkkkkkkkkk",
};

constexpr std::string_view kSlotFilled[] = {
    "kkkkkkkkkkkk",
    "kllllllllllk",
    "klddddddddlk",
    "klddddddddlk",
    "klddddddddlk",
    "klddddddddlk",
    "klddddddddlk",
    "klddddddddlk",
    "klddddddddlk",
    "klddddddddlk",
    "kllllllllllk",
    "kkkkkkkkkkkk",
};

constexpr std::string_view kSlotHighlighted[] = {
    "hhhhhhhhhhhh",
    "hkkkkkkkkkkh",
    "hkddddddddkh",
    "hkddddddddkh",
    "hkddddddddkh",
    "hkddddddddkh",
    "hkddddddddkh",
    "hkddddddddkh",
    "hkddddddddkh",
    "hkddddddddkh",
    "hkkkkkkkkkkh",
    "hhhhhhhhhhhh",
};
constexpr std::string_view kHeroCrouch[] = {
    "....kkkkkk......",
    "...krrrrrrk.....",
    "...krrrrrrrkkk..",
    "...kRRRRRRRRRRk.",
    "...kkssssksk....",
    "...kssssskssk...",
    "....kkssssskk...",
    "..kbBbbbbbbbBbk.",
    "..ksBbbbbbbbBsk.",
    "..keeepppppeeek.",
    "..kkkkk...kkkkk.",
};
// clang-format on

constexpr PixelGrid kArt[] = {
    {"SlotEmpty", &kSlotPalette, kSlotEmpty},
    {"SlotFilled", &kSlotPalette, kSlotFilled},
    {"SlotHighlighted", &kSlotPalette, kSlotHighlighted},
    {"HeroCrouch", &kPlayerPalette, kHeroCrouch},
};
// This catches a missing or extra row but not a swapped one: rows must stay in HeroArtId order.
static_assert(std::size(kArt) == static_cast<std::size_t>(HeroArtId::Count));

}  // namespace

// The id is used as an index unchecked, so Count must not be passed.
const PixelGrid& HeroArt(HeroArtId id) { return kArt[static_cast<int>(id)]; }

std::span<const PixelGrid> AllHeroArt() { return kArt; }

InventorySprites MakeInventorySprites() {
    // The values fill InventorySprites by position, so their order must follow its fields.
    return {MakeSprite(HeroArt(HeroArtId::SlotEmpty)), MakeSprite(HeroArt(HeroArtId::SlotFilled)),
            MakeSprite(HeroArt(HeroArtId::SlotHighlighted))};
}

}  // namespace demo::assets

namespace demo::assets {

eng::Ref<eng::Sprite> MakeHeroCrouchSprite() {
    const PixelGrid& grid = HeroArt(HeroArtId::HeroCrouch);
    // The pivot is a fraction of the height: with 11 rows, 8 / 11 is about 0.727, which stays 8
    // texels from the zero edge, as the centre of a 16-texel sprite does.
    return MakeSprite(grid, {0.5f, 8.0f / static_cast<float>(grid.height())});
}

}  // namespace demo::assets
