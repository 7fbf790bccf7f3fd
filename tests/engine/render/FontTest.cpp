/*
 * Checks the built-in bitmap font, fonts loaded from TrueType files, and the texture class that
 * holds their atlases. The bitmap tests compare the raw glyph table with the reported metrics and
 * with the atlas texels, so all three have to agree. The TrueType tests go through
 * Font::LoadTrueType and use isBitmap to tell a real load from the fallback.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/LogSink.h"
#include "engine/render/Font.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/TestWorld.h"

namespace eng::test {
namespace {

TEST(BitmapFont, GlyphTableIsCompleteAndDistinct) {
    const auto& glyphs = Font::BitmapGlyphs();
    std::set<std::vector<std::uint8_t>> seen;
    for (int i = 0; i < 96; ++i) {
        const std::vector<std::uint8_t> rows(glyphs[i], glyphs[i] + 8);
        const bool blank = std::all_of(rows.begin(), rows.end(), [](std::uint8_t r) { return r == 0; });
        EXPECT_EQ(blank, i == 0) << "glyph " << i;  // only the space is empty
        // Shapes stay inside columns 1-5 so neighbouring glyphs never touch.
        for (std::uint8_t r : rows) EXPECT_EQ(r & 0x83, 0) << "glyph " << i;
        EXPECT_TRUE(seen.insert(rows).second) << "glyph " << i << " repeats another";
    }
}

TEST(BitmapFont, MetricsScaleByWholeMultiples) {
    TestWorld world;
    Ref<Font> font = Font::builtin();
    struct Row {
        int fontSize, scale;
    };
    // The expected scale is the size divided by 8, rounded down but at least 1: 15 gives 1, 16
    // gives 2, 24 gives 3, and 0 or -5 give 1.
    const Row rows[] = {{1, 1}, {8, 1}, {15, 1}, {16, 2}, {24, 3}, {0, 1}, {-5, 1}};
    for (const Row& row : rows) {
        const float s = static_cast<float>(row.scale);
        EXPECT_EQ(Font::BitmapScale(row.fontSize), row.scale) << row.fontSize;
        EXPECT_FLOAT_EQ(font->lineHeight(row.fontSize), 8 * s);
        EXPECT_FLOAT_EQ(font->ascent(row.fontSize), 7 * s);
        EXPECT_FLOAT_EQ(font->descent(row.fontSize), s);
        const GlyphInfo g = font->GetGlyph('W', row.fontSize);
        EXPECT_TRUE(g.found);
        EXPECT_FLOAT_EQ(g.advance, 8 * s);
        // The box starts one scaled row below the baseline and ends at the ascent: at size 16 it
        // runs from y -2 to 14.
        EXPECT_EQ(g.bounds, Rect(0, -s, 8 * s, 8 * s));
    }
    EXPECT_FALSE(font->GetGlyph(0x263A, 8).found);
    EXPECT_FALSE(font->HasCharacter(127));
    EXPECT_EQ(Font::builtin(), font);  // one per engine
}

TEST(BitmapFont, AtlasCellsHoldTheGlyphsTopRowUp) {
    TestWorld world;
    Ref<Font> font = Font::builtin();
    const Texture2D& atlas = *font->atlas();
    EXPECT_EQ(atlas.format(), TextureFormat::Alpha8);
    EXPECT_EQ(atlas.filterMode(), FilterMode::Point);
    for (std::uint32_t c :
         {std::uint32_t{'A'}, std::uint32_t{'g'}, std::uint32_t{'~'}, Font::kReplacementCharacter}) {
        const GlyphInfo g = font->GetGlyph(c, 8);
        // Adding 0.5 before the cast rounds to the nearest texel, so a product just under a whole
        // number does not land one column early.
        const int x0 = static_cast<int>(g.uv.x * static_cast<float>(atlas.width()) + 0.5f);
        // yMax is the edge above the top row, hence the minus 1: an edge at 16 means row 15.
        const int yTop = static_cast<int>(g.uv.yMax() * static_cast<float>(atlas.height()) + 0.5f) - 1;
        // The table starts at the space, code 32, so 'A' (65) is entry 33; the replacement glyph
        // is entry 95.
        const int index = c == Font::kReplacementCharacter ? 95 : static_cast<int>(c) - 32;
        for (int row = 0; row < 8; ++row) {
            for (int col = 0; col < 8; ++col) {
                // Bit 0x80 is the leftmost column. Table rows run downwards and texture y upwards,
                // so the row is subtracted from yTop.
                const bool set = (Font::BitmapGlyphs()[index][row] & (0x80 >> col)) != 0;
                EXPECT_EQ(atlas.GetPixel32(x0 + col, yTop - row).a, set ? 255 : 0)
                    << "code " << c << " row " << row << " col " << col;
            }
        }
    }
}

TEST(TrueTypeFont, RasterisesGlyphsOnDemandIntoItsAtlas) {
    const std::string path = Font::systemFontFolder() + "/truetype/dejavu/DejaVuSans.ttf";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    TestWorld world;
    Ref<Font> font = Font::LoadTrueType(path);
    ASSERT_FALSE(font->isBitmap());
    const GlyphInfo a = font->GetGlyph('A', 32);
    EXPECT_TRUE(a.found);
    EXPECT_GT(a.advance, 10.0f);
    EXPECT_GT(a.bounds.height, 15.0f);
    EXPECT_GT(a.bounds.width, 10.0f);
    EXPECT_GT(font->ascent(32), 0.0f);
    EXPECT_GT(font->descent(32), 0.0f);
    // Ink in the glyph's atlas area.
    const Texture2D& atlas = *font->atlas();
    int ink = 0;
    // Multiplying uv by 512 gives texels only while the atlas is 512 on each side.
    for (int y = 0; y < static_cast<int>(a.uv.height * 512); ++y) {
        for (int x = 0; x < static_cast<int>(a.uv.width * 512); ++x) {
            ink +=
                atlas.GetPixel32(static_cast<int>(a.uv.x * 512) + x, static_cast<int>(a.uv.y * 512) + y).a >
                128;
        }
    }
    EXPECT_GT(ink, 20);
    // Cached: the same request gives the same place.
    EXPECT_EQ(font->GetGlyph('A', 32).uv, a.uv);
    EXPECT_NE(font->GetGlyph('A', 16).uv, a.uv);
    EXPECT_FALSE(font->GetGlyph(0xE000, 32).found);  // a private-use code point it lacks
    EXPECT_EQ(font->atlasGeneration(), 0u);
}

TEST(TrueTypeFont, RefusedOrBrokenFilesFallBackWithOneWarningEach) {
    TestWorld world;
    // A path climbing out of the system folder is outside it.
    world.log().Expect(LogType::Warning, "outside the font folders", 1);
    // As text the path begins with the system folder, so comparing prefixes without resolving the
    // ".." parts would let it through.
    EXPECT_TRUE(
        Font::LoadTrueType(Font::systemFontFolder() + "/../../.." + world.dataRoot() + "/x.ttf")->isBitmap());
    // Inside the resource folder, a file that is not a font.
    Font::SetResourceFolder(world.dataRoot());
    {
        // The inner block closes the stream, so the bytes are on disk before the load reads them.
        std::ofstream out(world.dataRoot() + "/junk.ttf", std::ios::binary);
        out << "definitely not a font file, but long enough to be read";
    }
    world.log().Expect(LogType::Warning, "not a TrueType font", 1);
    EXPECT_TRUE(Font::LoadTrueType(world.dataRoot() + "/junk.ttf")->isBitmap());
    // The folder is set through a static call and would outlive this test, so it is cleared again.
    Font::SetResourceFolder({});
}

TEST(Texture, PixelsWrapAndConvertByFormat) {
    TestWorld world;
    Ref<Texture2D> texture = Texture2D::Create(4, 2);
    texture->SetPixel32(0, 0, Color32(10, 20, 30, 40));
    texture->SetPixel32(3, 1, Color32(1, 2, 3, 4));
    struct Row {
        TextureWrapMode mode;
        int x, y;
        Color32 expected;
    };
    // On a 4 x 2 texture, Repeat takes x 4 to 0 and -1 to 3, and Clamp takes 9 to the last texel
    // and -3 to the first. Mirror runs 0 1 2 3 3 2 1 0 across, so x 7 reads column 0, and 0 1 1 0
    // upwards, so y 3 reads row 0.
    const Row rows[] = {
        {TextureWrapMode::Repeat, 4, 2, Color32(10, 20, 30, 40)},
        {TextureWrapMode::Repeat, -1, -1, Color32(1, 2, 3, 4)},
        {TextureWrapMode::Clamp, 9, 9, Color32(1, 2, 3, 4)},
        {TextureWrapMode::Clamp, -3, -3, Color32(10, 20, 30, 40)},
        {TextureWrapMode::Mirror, 7, 3, Color32(10, 20, 30, 40)},
    };
    for (const Row& row : rows) {
        texture->SetWrapMode(row.mode);
        const Color32 c = texture->GetPixel32(row.x, row.y);
        EXPECT_EQ(std::memcmp(&c, &row.expected, sizeof c), 0) << static_cast<int>(row.mode) << " " << row.x;
    }
    const std::uint64_t version = texture->version();
    EXPECT_THROW(texture->SetPixels32(std::vector<Color32>(3)), ArgumentError);
    texture->SetPixels32(std::vector<Color32>(8, Color32(5, 5, 5, 5)));
    EXPECT_GT(texture->version(), version);
    EXPECT_EQ(texture->GetPixels32()[7].a, 5);

    Ref<Texture2D> alpha = Texture2D::Create(2, 2, TextureFormat::Alpha8);
    alpha->SetPixel(1, 1, Color(0.2f, 0.4f, 0.6f, 1));
    const Color32 a = alpha->GetPixel32(1, 1);
    // Alpha8 keeps one byte per texel, so the red of 0.2 is lost and reads back as 255; the 2 x 2
    // texture takes 4 bytes.
    EXPECT_EQ(a.r, 255);
    EXPECT_EQ(a.a, 255);
    EXPECT_EQ(alpha->rawData().size(), 4u);
}

}  // namespace
}  // namespace eng::test
