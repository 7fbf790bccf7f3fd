/*
 * Checks how bold and italic text is drawn: with the family's own style faces where it has them,
 * with widened and slanted glyphs where it has none, and unchanged with the bitmap font. Glyph
 * boxes, advances, atlas places and canvas vertices are compared with those of a plain or
 * separately loaded face. Tests that need the DejaVu files are skipped when one of these is
 * missing. The font resource folder is shared between tests, so the fixture resets it after each
 * one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/math/Numeric.h"
#include "engine/render/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "tests/engine/ui/LayoutTestSupport.h"

namespace eng::test {
namespace {

// The path is built on the first call and kept, so the returned reference stays valid.
const std::string& DejaVuFolder() {
    static const std::string folder = Font::systemFontFolder() + "/truetype/dejavu";
    return folder;
}

// True only when all four files exist, because the style test loads every one of them by itself
// for comparison.
bool HasDejaVu() {
    for (const char* name :
         {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"}) {
        if (!std::filesystem::exists(DejaVuFolder() + "/" + name)) return false;
    }
    return true;
}

// Sum of the glyph's coverage in its font's atlas.
int Ink(const Font& font, const Rect& uv) {
    const Texture2D& atlas = *font.atlas();
    const float w = static_cast<float>(atlas.width());
    const float h = static_cast<float>(atlas.height());
    int ink = 0;
    // The uv are fractions of the atlas, so multiplying by its size gives pixel indices, with the
    // maximum edge left out. In an atlas 256 wide, u from 0.25 to 0.5 covers columns 64 to 127.
    for (int y = FloatToInt(uv.yMin() * h); y < FloatToInt(uv.yMax() * h); ++y) {
        for (int x = FloatToInt(uv.xMin() * w); x < FloatToInt(uv.xMax() * w); ++x) {
            // The alpha channel holds the coverage, so partly covered edge pixels count in
            // proportion.
            ink += atlas.GetPixel32(x, y).a;
        }
    }
    return ink;
}

struct StyleCase {
    FontStyle style;
    const char* rich;  // the same style written as tags
    bool bold;
    bool italic;
    const char* face;  // the family's file for the style
};

const StyleCase kStyles[] = {
    {FontStyle::Normal, "H", false, false, "DejaVuSans.ttf"},
    {FontStyle::Bold, "<b>H</b>", true, false, "DejaVuSans-Bold.ttf"},
    {FontStyle::Italic, "<i>H</i>", false, true, "DejaVuSans-Oblique.ttf"},
    {FontStyle::BoldAndItalic, "<i><b>H</b></i>", true, true, "DejaVuSans-BoldOblique.ttf"},
};

class TextStyle : public LayoutWorld {
protected:
    // The folder is set through a static function and would carry over into later tests.
    // GoogleTest runs TearDown after a failed assertion or a skip as well.
    void TearDown() override { Font::SetResourceFolder({}); }

    // The font size of 32 matches the direct GetGlyph calls in the tests, so a laid-out glyph can
    // be compared with a looked-up one without scaling.
    Ref<Text> MakeText(Ref<Font> font, const std::string& content, FontStyle style = FontStyle::Normal) {
        Ref<Text> text = AddCentred(canvasObject, "Text", {400, 100})->gameObject()->AddComponent<Text>();
        text->SetFont(font);
        text->SetFontSize(32);
        text->SetFontStyle(style);
        text->SetText(content);
        return text;
    }

    // DejaVu Sans alone in the resource folder: a family without style faces.
    Ref<Font> LoneRegularFace() {
        const std::string folder = world.dataRoot() + "/fonts";
        std::filesystem::create_directories(folder);
        // The copy gets another name and has no bold or oblique file beside it, so there are no
        // style faces to find. Overwriting keeps a file already there from making the copy throw.
        std::filesystem::copy_file(DejaVuFolder() + "/DejaVuSans.ttf", folder + "/Lone.ttf",
                                   std::filesystem::copy_options::overwrite_existing);
        Font::SetResourceFolder(world.dataRoot());
        return Font::LoadTrueType(folder + "/Lone.ttf");
    }
};

TEST_F(TextStyle, StylesDrawWithTheFamilysStyleFaces) {
    if (!HasDejaVu()) GTEST_SKIP() << "the DejaVu Sans faces are not installed";
    Ref<Font> family = Font::LoadTrueType(DejaVuFolder() + "/DejaVuSans.ttf");
    // The checks below need a TrueType face, so there is no point in going on with a bitmap font.
    ASSERT_FALSE(family->isBitmap());
    for (const StyleCase& c : kStyles) {
        SCOPED_TRACE(c.face);
        EXPECT_TRUE(family->HasStyleFace(c.bold, c.italic));
        // The glyph must be the style face's own: same box and advance as that file loaded by itself.
        Ref<Font> alone = Font::LoadTrueType(DejaVuFolder() + "/" + c.face);
        const GlyphInfo expected = alone->GetGlyph('H', 32);
        const GlyphInfo got = family->GetGlyph('H', 32, c.bold, c.italic);
        EXPECT_EQ(got.bounds, expected.bounds);
        EXPECT_FLOAT_EQ(got.advance, expected.advance);
        // An oblique face is already slanted in its outlines, and a shear on top would slant it
        // twice.
        EXPECT_EQ(got.shear, 0.0f);
        // FontStyle on the text and the tags both reach it, and lay it out from the same atlas place.
        for (Ref<Text> text : {MakeText(family, "H", c.style), MakeText(family, c.rich)}) {
            const auto& glyphs = text->layout().glyphs();
            // Asserted before the indexing below. It also shows that tags take no place:
            // "<b>H</b>" has eight characters but gives one glyph.
            ASSERT_EQ(glyphs.size(), 1u);
            EXPECT_FLOAT_EQ(glyphs[0].rect.width, expected.bounds.width);
            EXPECT_FLOAT_EQ(glyphs[0].rect.height, expected.bounds.height);
            // The same uv means that both routes to the style, the text's setting and the tags,
            // end at the atlas entry that the direct lookup returned.
            EXPECT_EQ(glyphs[0].uv, got.uv);
            EXPECT_EQ(glyphs[0].shear, 0.0f);
        }
    }
    // The styles are told apart: the bold face's H is wider than the regular one.
    EXPECT_GT(family->GetGlyph('H', 32, true, false).bounds.width, family->GetGlyph('H', 32).bounds.width);
}

TEST_F(TextStyle, AFamilyWithoutStyleFacesSynthesisesThem) {
    if (!HasDejaVu()) GTEST_SKIP() << "the DejaVu Sans faces are not installed";
    Ref<Font> font = LoneRegularFace();
    ASSERT_FALSE(font->isBitmap());
    EXPECT_FALSE(font->HasStyleFace(true, false));
    EXPECT_FALSE(font->HasStyleFace(false, true));
    // The regular glyph is the yardstick: its box, advance and ink are what each synthesised style
    // is measured against.
    const GlyphInfo plain = font->GetGlyph('H', 32);
    const int plainInk = Ink(*font, plain.uv);
    struct Row {
        FontStyle style;
        const char* rich;
        float widen;
        float shear;
    };
    // Bold adds one pixel and no shear, italic adds the shear and no width, and the combined style
    // adds both.
    const Row rows[] = {
        {FontStyle::Normal, "HH", 0.0f, 0.0f},
        {FontStyle::Bold, "<b>HH</b>", 1.0f, 0.0f},
        {FontStyle::Italic, "<i>HH</i>", 0.0f, Font::kSyntheticShear},
        {FontStyle::BoldAndItalic, "<b><i>HH</i></b>", 1.0f, Font::kSyntheticShear},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rich);
        for (Ref<Text> text : {MakeText(font, "HH", row.style), MakeText(font, row.rich)}) {
            const auto& glyphs = text->layout().glyphs();
            ASSERT_EQ(glyphs.size(), 2u);
            // Bold: the quad and the pen step grow by a pixel; italic slants, upright faces do not.
            EXPECT_FLOAT_EQ(glyphs[0].rect.width, plain.bounds.width + row.widen);
            EXPECT_FLOAT_EQ(glyphs[0].rect.height, plain.bounds.height);
            // The texts have two letters so that the pen step can be read as the distance between
            // their left edges.
            EXPECT_FLOAT_EQ(glyphs[1].rect.x - glyphs[0].rect.x, plain.advance + row.widen);
            EXPECT_FLOAT_EQ(glyphs[0].shear, row.shear);
            // The slant is applied to the quad and not to the atlas pixels, so italic has exactly
            // the ink of the plain glyph. Synthesised bold draws a heavier glyph into the atlas
            // and must have more.
            const int ink = Ink(*font, glyphs[0].uv);
            if (row.widen > 0.0f) {
                EXPECT_GT(ink, plainInk);
            } else {
                EXPECT_EQ(ink, plainInk);
            }
        }
    }
}

TEST_F(TextStyle, SynthesisedItalicQuadsAreShearedAboutTheBaseline) {
    if (!HasDejaVu()) GTEST_SKIP() << "the DejaVu Sans faces are not installed";
    Ref<Font> font = LoneRegularFace();
    Ref<Text> italic = MakeText(font, "g", FontStyle::Italic);
    // Both labels have the same letter, size and place, so a difference in x between their
    // vertices can only be the shear.
    Ref<Text> upright = MakeText(font, "g");
    upright->SetColor(Color(0, 1, 0, 1));
    world.Step();
    const TextGlyph& g = italic->layout().glyphs().at(0);
    ASSERT_LT(g.rect.yMin(), g.baseline);  // 'g' descends below the baseline
    const auto& items = canvas->drawList().items;
    // One item for each label is needed, in the order the labels were made: the italic first, then
    // the upright one.
    ASSERT_EQ(items.size(), 2u);
    const auto& slanted = items[0].vertices;
    const auto& straight = items[1].vertices;
    ASSERT_EQ(slanted.size(), 4u);
    ASSERT_EQ(straight.size(), 4u);
    // Bottom-left, top-left, top-right, bottom-right: x moves by (y - baseline) x 0.2, so the part
    // under the baseline leans left and the top right.
    const float shear = Font::kSyntheticShear;
    // Negative, since the bottom edge lies under the baseline. With a shear of 0.2, an edge 7
    // below moves by -1.4 and one 17 above by 3.4.
    const float below = (g.rect.yMin() - g.baseline) * shear;
    const float above = (g.rect.yMax() - g.baseline) * shear;
    const float expected[4] = {below, above, above, below};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(slanted[k].position.x - straight[k].position.x, expected[k], 1e-3f);
        EXPECT_FLOAT_EQ(slanted[k].position.y, straight[k].position.y);
        // The corners keep their uv, so the slanted quad shows the same atlas pixels as the
        // upright one.
        EXPECT_EQ(slanted[k].uv, straight[k].uv);
    }
}

TEST_F(TextStyle, TheBitmapFontDrawsEveryStylePlain) {
    Ref<Font> builtin = Font::builtin();
    EXPECT_FALSE(builtin->HasStyleFace(true, true));
    // Taken as a copy, so the reference glyphs stay as they are while the loop creates more texts.
    const std::vector<TextGlyph> plain = MakeText(builtin, "Hi")->layout().glyphs();
    ASSERT_EQ(plain.size(), 2u);
    for (const StyleCase& c : kStyles) {
        SCOPED_TRACE(c.rich);
        // The style is set on the text here, and the tagged string in the table serves only as the
        // trace label.
        const auto& glyphs = MakeText(builtin, "Hi", c.style)->layout().glyphs();
        ASSERT_EQ(glyphs.size(), plain.size());
        for (std::size_t k = 0; k < glyphs.size(); ++k) {
            // Equal rects rule out the extra pixel of synthesised bold, and the zero shear below
            // rules out a synthesised slant.
            EXPECT_EQ(glyphs[k].rect, plain[k].rect);
            EXPECT_EQ(glyphs[k].uv, plain[k].uv);
            EXPECT_EQ(glyphs[k].shear, 0.0f);
        }
    }
}

}  // namespace
}  // namespace eng::test
