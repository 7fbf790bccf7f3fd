/*
 * Tests the path from character grids to textures, sprites and the tile atlas. Small hand-made
 * grids pin down the fault messages, the colour mapping and the refusal of bad input, and then the
 * game's real art is held to the same checks. Further tests guard properties of the drawings that
 * other code or tests lean on, such as player colours found nowhere else, ramp heights and flags
 * sharing one shape. Grid rows run from the top while texture rows run from the bottom, so the
 * texel comparisons flip y. Tests that create textures or sprites build a TestWorld first.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "demo/assets/Palettes.h"
#include "demo/assets/PixelArt.h"
#include "demo/assets/SpriteArt.h"
#include "demo/assets/TileAtlas.h"
#include "engine/core/Errors.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/TestWorld.h"

namespace {

using demo::assets::CheckGrid;
using demo::assets::PaletteEntry;
using demo::assets::PixelGrid;
using eng::Color32;

// Blue has an alpha of 128, so the mapping test also shows that a palette's alpha reaches the
// texture unchanged.
constexpr PaletteEntry kTwoColors[] = {{'r', {255, 0, 0, 255}}, {'b', {0, 0, 255, 128}}};
constexpr demo::assets::Palette kTwo{"Two", kTwoColors};

// Compares alpha as well, so a clear texel differs from opaque black.
bool SameColor(Color32 a, Color32 b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Each case has one fault and expects the exact message. Rows and columns are counted from 1 in
// the text: in ".xr", the second row of its grid, 'x' sits at index 1 and is reported as row 2,
// column 2.
TEST(PixelGridCheck, NamesTheGridAndItsFirstFault) {
    constexpr std::string_view kGood[] = {"rb.", "..r"};
    // The third row is as wide as the first, so only row 2 can be blamed, for being 2 wide against
    // 3.
    constexpr std::string_view kRagged[] = {"rb.", "rb", "r.."};
    constexpr std::string_view kUnknown[] = {"rb.", ".xr"};
    constexpr std::string_view kEmptyRow[] = {""};
    struct Case {
        PixelGrid grid;
        std::string expected;  // empty: sound
    };
    const Case cases[] = {
        {{"Good", &kTwo, kGood}, ""},
        {{"Ragged", &kTwo, kRagged}, "pixel grid 'Ragged': row 2 is 2 wide, row 1 is 3"},
        {{"Unknown", &kTwo, kUnknown}, "pixel grid 'Unknown': row 2, column 2: 'x' is not in palette 'Two'"},
        {{"NoRows", &kTwo, {}}, "pixel grid 'NoRows' has no rows"},
        {{"EmptyRow", &kTwo, kEmptyRow}, "pixel grid 'EmptyRow': row 1 is empty"},
        {{"NoPalette", nullptr, kGood}, "pixel grid 'NoPalette' has no palette"},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckGrid(c.grid), c.expected) << c.grid.name;
}

TEST(PixelGridCheck, EveryGridOfTheGameIsSound) {
    for (const PixelGrid& grid : demo::assets::AllSpriteArt()) EXPECT_EQ(CheckGrid(grid), "");
    // Tiles must also be exactly kTilePixels square, because the atlas gives each one a cell of
    // that size.
    for (const PixelGrid& grid : demo::assets::AllTileArt()) {
        EXPECT_EQ(CheckGrid(grid), "");
        EXPECT_EQ(grid.width(), demo::assets::kTilePixels) << grid.name;
        EXPECT_EQ(grid.height(), demo::assets::kTilePixels) << grid.name;
    }
}

TEST(PixelGridCheck, PalettesNeverDefineTransparencyOrRepeatACharacter) {
    // Grids can share a palette, so a set of pointers has each one checked once.
    std::set<const demo::assets::Palette*> palettes;
    for (const PixelGrid& grid : demo::assets::AllSpriteArt()) palettes.insert(grid.palette);
    // The loop above walks sprite art only, so the tile palette is added by hand.
    palettes.insert(&demo::assets::kTilePalette);
    for (const demo::assets::Palette* palette : palettes) {
        std::set<char> seen;
        for (const PaletteEntry& entry : palette->entries) {
            EXPECT_NE(entry.symbol, demo::assets::kTransparent) << palette->name;
            // insert() reports false in its second member when the symbol is already there, which
            // makes a repeat fail.
            EXPECT_TRUE(seen.insert(entry.symbol).second) << palette->name << " repeats " << entry.symbol;
            EXPECT_EQ(entry.color.a, 255) << palette->name;  // the art is opaque or fully clear
        }
    }
}

// The grid's top row becomes the texture's top row (textures store rows bottom-up).
TEST(PixelGridTexture, MapsEachCharacterToItsColourTopRowFirst) {
    eng::test::TestWorld world;
    constexpr std::string_view kRows[] = {"rb.", "..r"};
    // Two rows make a texture of height 2, so row 0, "rb.", lands at y = 1 and row 1, "..r", at y
    // = 0. The lone 'r' of the second row is therefore expected at (2, 0).
    const eng::Ref<eng::Texture2D> texture = demo::assets::MakeTexture({"Sample", &kTwo, kRows});
    ASSERT_EQ(texture->width(), 3);
    ASSERT_EQ(texture->height(), 2);
    EXPECT_EQ(texture->name(), "Sample");
    EXPECT_EQ(texture->filterMode(), eng::FilterMode::Point);
    const Color32 red(255, 0, 0, 255), blue(0, 0, 255, 128), clear(0, 0, 0, 0);
    EXPECT_TRUE(SameColor(texture->GetPixel32(0, 1), red));
    EXPECT_TRUE(SameColor(texture->GetPixel32(1, 1), blue));
    EXPECT_TRUE(SameColor(texture->GetPixel32(2, 1), clear));
    EXPECT_TRUE(SameColor(texture->GetPixel32(0, 0), clear));
    EXPECT_TRUE(SameColor(texture->GetPixel32(2, 0), red));
}

TEST(PixelGridTexture, AFaultyGridRaisesAnErrorNamingItAndMakesNothing) {
    eng::test::TestWorld world;
    // The second row is one short of the first, which makes the grid ragged.
    constexpr std::string_view kRows[] = {"rr", "r"};
    try {
        demo::assets::MakeSprite({"Broken", &kTwo, kRows});
        // Reached only if MakeSprite returned normally.
        FAIL() << "no error";
    } catch (const eng::ArgumentError& error) {
        // The quotes are part of the search, so the name must appear as the fault messages write
        // it.
        EXPECT_NE(std::string(error.what()).find("'Broken'"), std::string::npos) << error.what();
    }
    // Drawing into a texture too small for the grid is refused the same way.
    constexpr std::string_view kGood[] = {"rr", "rr"};
    const eng::Ref<eng::Texture2D> small = eng::Texture2D::Create(2, 2);
    // Drawn from x = 1, a grid 2 wide would need columns 1 and 2, but the texture has only 0 and
    // 1.
    EXPECT_THROW(demo::assets::DrawGrid({"Good", &kTwo, kGood}, *small, 1, 0), eng::ArgumentError);
    // This texel lies inside both the texture and the refused grid, whose 'r' would have turned it
    // red. Finding it clear shows that the bounds are checked before anything is written.
    EXPECT_TRUE(SameColor(small->GetPixel32(1, 1), Color32(0, 0, 0, 0)));
}

// The player's middle texels are solid colours of its own palette, which no other art uses: a
// screenshot pixel at its centre tells the player apart from the level.
TEST(GameArt, PlayerIsSolidAtItsCentreInColoursNoOtherArtUses) {
    eng::test::TestWorld world;
    using demo::assets::SpriteArtId;
    for (const SpriteArtId id : {SpriteArtId::PlayerIdle0, SpriteArtId::PlayerIdle1, SpriteArtId::PlayerWalk0,
                                 SpriteArtId::PlayerWalk1, SpriteArtId::PlayerWalk2, SpriteArtId::PlayerJump,
                                 SpriteArtId::PlayerFall}) {
        const PixelGrid& grid = demo::assets::SpriteArt(id);
        const eng::Ref<eng::Sprite> sprite = demo::assets::MakeSprite(grid);
        EXPECT_EQ(sprite->pixelsPerUnit(), demo::assets::kPixelsPerUnit);
        EXPECT_EQ(sprite->pivot(), eng::Vector2(8.0f, 8.0f));
        const eng::Ref<eng::Texture2D> texture = sprite->texture();
        // Texels 6 to 9 on both axes form a 4 by 4 block around the pivot at (8, 8), which leaves
        // a margin of two texels on each side of it.
        for (int y = 6; y <= 9; ++y) {
            for (int x = 6; x <= 9; ++x) {
                const Color32 texel = texture->GetPixel32(x, y);
                EXPECT_TRUE(demo::assets::kPlayerPalette.Contains(texel))
                    << grid.name << " at " << x << ", " << y;
            }
        }
    }
    for (const PixelGrid& grid : demo::assets::AllSpriteArt()) {
        // Skipped by address, so a different palette that merely repeated a player colour would
        // still be caught.
        if (grid.palette == &demo::assets::kPlayerPalette) continue;
        for (const PaletteEntry& entry : grid.palette->entries)
            EXPECT_FALSE(demo::assets::kPlayerPalette.Contains(entry.color)) << grid.name;
    }
    // Tile art is not part of AllSpriteArt, so its palette needs a check of its own.
    for (const PaletteEntry& entry : demo::assets::kTilePalette.entries)
        EXPECT_FALSE(demo::assets::kPlayerPalette.Contains(entry.color)) << entry.symbol;
}

TEST(GameArt, WalkerIsSymmetricSoItNeverNeedsToFaceItsWay) {
    for (const auto id : {demo::assets::SpriteArtId::Walker0, demo::assets::SpriteArtId::Walker1}) {
        const PixelGrid& grid = demo::assets::SpriteArt(id);
        // A row is symmetric when it equals itself reversed: "rbr" passes, while "rb" reads back
        // as "br" and fails.
        for (const std::string_view row : grid.rows)
            EXPECT_EQ(std::string(row), std::string(row.rbegin(), row.rend())) << grid.name;
    }
}

TEST(GameArt, CheckpointFlagsShareOneShapeInTwoColourings) {
    const PixelGrid& inactive = demo::assets::SpriteArt(demo::assets::SpriteArtId::CheckpointInactive);
    const PixelGrid& active = demo::assets::SpriteArt(demo::assets::SpriteArtId::CheckpointActive);
    // Compares addresses, not text: both grids must view the same row array, so an edit to the
    // drawing changes both flags at once.
    EXPECT_EQ(inactive.rows.data(), active.rows.data());
    EXPECT_NE(inactive.palette, active.palette);
    // Both palettes must define 'f', since the result of Find is dereferenced directly.
    EXPECT_FALSE(SameColor(inactive.palette->Find('f')->color, active.palette->Find('f')->color));
}

// Solid texels from the bottom of each column of a tile.
int SolidHeight(const PixelGrid& grid, int column) {
    // Counts up from the last row, which is the bottom of the tile, and stops at the first '.'. A
    // column reading "..rr" from the top gives 2, while ".r.r" gives 1, because solid texels above
    // a gap do not count.
    int height = 0;
    for (int row = grid.height() - 1; row >= 0; --row) {
        if (grid.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] == '.') break;
        ++height;
    }
    return height;
}

// The ramp pair draws the 2:1 line its colliders follow: half a texel of rise per texel, within one
// texel, joining at half height.
TEST(GameArt, RampTilesFollowTheirTwoToOneLine) {
    const PixelGrid& low = demo::assets::TileArt(demo::assets::TileId::SlopeLow);
    const PixelGrid& high = demo::assets::TileArt(demo::assets::TileId::SlopeHigh);
    for (int column = 0; column < demo::assets::kTilePixels; ++column) {
        // The line is sampled at the middle of each column: column 0 gives 0.25 and column 15
        // gives 7.75. The high tile adds 8, so it starts at 8.25, half a texel above where the low
        // one ends, and the slope carries on across the seam.
        const float line = (static_cast<float>(column) + 0.5f) / 2.0f;
        EXPECT_NEAR(static_cast<float>(SolidHeight(low, column)), line, 1.0f) << "low, column " << column;
        EXPECT_NEAR(static_cast<float>(SolidHeight(high, column)), 8.0f + line, 1.0f)
            << "high, column " << column;
    }
}

// The atlas holds every tile texel for texel where a tileset cutting it in rows of equal tiles (from
// the top left) expects it, and each tile's sprite covers exactly that rectangle.
TEST(TileAtlas, HoldsEachTileWhereTheCutExpectsIt) {
    eng::test::TestWorld world;
    const demo::assets::TileAtlas atlas = demo::assets::MakeTileAtlas();
    using demo::assets::kTilePixels;
    ASSERT_EQ(atlas.texture->width(), demo::assets::kAtlasColumns * kTilePixels);
    ASSERT_EQ(atlas.texture->height(), demo::assets::kAtlasRows * kTilePixels);
    EXPECT_EQ(atlas.texture->filterMode(), eng::FilterMode::Point);
    // The first cell of the cut is the top left one. Since y grows upwards, its rectangle starts
    // at the bottom edge of the highest row of tiles, not at 0.
    EXPECT_EQ(
        demo::assets::TileAtlas::PixelRect(demo::assets::TileId::GroundTopLeft),
        eng::Rect(0.0f, static_cast<float>((demo::assets::kAtlasRows - 1) * kTilePixels), 16.0f, 16.0f));
    // Fatal, because the loop below indexes the sprites by tile number.
    ASSERT_EQ(atlas.sprites.size(), static_cast<std::size_t>(demo::assets::kTileCount));
    for (int i = 0; i < demo::assets::kTileCount; ++i) {
        const auto id = static_cast<demo::assets::TileId>(i);
        const PixelGrid& grid = demo::assets::TileArt(id);
        const eng::Rect rect = demo::assets::TileAtlas::PixelRect(id);
        EXPECT_EQ(atlas.sprites[static_cast<std::size_t>(i)]->rect(), rect) << grid.name;
        const eng::Rect uv = demo::assets::TileAtlas::UvRect(id);
        // UV coordinates are fractions of the texture, so multiplying by its size must give back
        // the pixel rectangle's corner.
        EXPECT_FLOAT_EQ(uv.x * static_cast<float>(atlas.texture->width()), rect.x) << grid.name;
        EXPECT_FLOAT_EQ(uv.y * static_cast<float>(atlas.texture->height()), rect.y) << grid.name;
        // Differences are counted and reported once per tile, so one misplaced tile does not print
        // a failure for each of its texels.
        int mismatches = 0;
        for (int row = 0; row < kTilePixels; ++row) {
            for (int column = 0; column < kTilePixels; ++column) {
                const char symbol =
                    grid.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
                // Dereferenced without a check, which relies on the grid using only symbols that
                // have a colour; EveryGridOfTheGameIsSound covers that for the tile art.
                const Color32 expected = *demo::assets::GridColor(*grid.palette, symbol);
                // Flips the row within the tile's cell: grid row 0 is read at rect.y + 15 and row
                // 15 at rect.y. Columns need no flip.
                const Color32 actual = atlas.texture->GetPixel32(
                    static_cast<int>(rect.x) + column, static_cast<int>(rect.y) + kTilePixels - 1 - row);
                if (!SameColor(expected, actual)) ++mismatches;
            }
        }
        EXPECT_EQ(mismatches, 0) << grid.name;
    }
}

TEST(TileAtlas, FindsTilesByNameAndTellsTheBackgroundApart) {
    // FindTile returns an optional, so a hit compares equal to the plain id and a miss equals
    // nullopt.
    EXPECT_EQ(demo::assets::FindTile("SlopeHigh"), demo::assets::TileId::SlopeHigh);
    EXPECT_EQ(demo::assets::FindTile("slopehigh"), std::nullopt);  // ordinal
    EXPECT_EQ(demo::assets::FindTile("Nothing"), std::nullopt);
    EXPECT_TRUE(demo::assets::IsBackgroundTile(demo::assets::TileId::CloudLeft));
    EXPECT_TRUE(demo::assets::IsBackgroundTile(demo::assets::TileId::HillRight));
    EXPECT_FALSE(demo::assets::IsBackgroundTile(demo::assets::TileId::SlabRight));
    EXPECT_FALSE(demo::assets::IsBackgroundTile(demo::assets::TileId::GroundFill));
    // The brushes' water and backdrop tiles are not the `background` entry's.
    EXPECT_FALSE(demo::assets::IsBackgroundTile(demo::assets::TileId::Water0));
    EXPECT_FALSE(demo::assets::IsBackgroundTile(demo::assets::TileId::Backdrop2));
}

}  // namespace
