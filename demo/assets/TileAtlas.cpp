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
};
// clang-format on

static_assert(std::size(kTiles) == static_cast<std::size_t>(TileId::Count));

constexpr int kAtlasWidth = kAtlasColumns * kTilePixels;
constexpr int kAtlasHeight = kAtlasRows * kTilePixels;

}  // namespace

const PixelGrid& TileArt(TileId id) { return kTiles[static_cast<int>(id)]; }

std::span<const PixelGrid> AllTileArt() { return kTiles; }

std::string_view TileName(TileId id) { return TileArt(id).name; }

std::optional<TileId> FindTile(std::string_view name) {
    for (int i = 0; i < kTileCount; ++i) {
        if (kTiles[i].name == name) return static_cast<TileId>(i);
    }
    return std::nullopt;
}

bool IsBackgroundTile(TileId id) { return id >= TileId::CloudLeft && id < TileId::Count; }

eng::Rect TileAtlas::PixelRect(TileId id) {
    const int index = static_cast<int>(id);
    const int column = index % kAtlasColumns;
    const int rowFromTop = index / kAtlasColumns;
    return eng::Rect(static_cast<float>(column * kTilePixels),
                     static_cast<float>(kAtlasHeight - (rowFromTop + 1) * kTilePixels),
                     static_cast<float>(kTilePixels), static_cast<float>(kTilePixels));
}

eng::Rect TileAtlas::UvRect(TileId id) {
    const eng::Rect pixels = PixelRect(id);
    return eng::Rect(pixels.x / kAtlasWidth, pixels.y / kAtlasHeight, pixels.width / kAtlasWidth,
                     pixels.height / kAtlasHeight);
}

TileAtlas MakeTileAtlas() {
    TileAtlas atlas;
    atlas.texture = eng::Texture2D::Create(kAtlasWidth, kAtlasHeight);
    atlas.texture->SetName("TileAtlas");
    atlas.texture->SetFilterMode(eng::FilterMode::Point);
    atlas.texture->SetWrapMode(eng::TextureWrapMode::Clamp);
    atlas.sprites.reserve(kTileCount);
    for (int i = 0; i < kTileCount; ++i) {
        const auto id = static_cast<TileId>(i);
        DrawGrid(kTiles[i], *atlas.texture, (i % kAtlasColumns) * kTilePixels,
                 (i / kAtlasColumns) * kTilePixels);
        eng::Ref<eng::Sprite> sprite =
            eng::Sprite::Create(atlas.texture, TileAtlas::PixelRect(id), {0.5f, 0.5f}, kPixelsPerUnit);
        sprite->SetName(std::string(kTiles[i].name));
        atlas.sprites.push_back(sprite);
    }
    return atlas;
}

}  // namespace demo::assets
