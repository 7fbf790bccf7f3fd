/*
 * Checks how Text turns a string, a font size and a rect into placed glyphs, and how those glyphs
 * reach the canvas as vertices and a texture. Cases build a component with MakeText and mostly
 * read layout() straight after a setter; the draw-list case has to step the world first. Glyph
 * positions are relative to the middle of a centred rect with y pointing up, so a 100 x 20 box
 * starts at (-50, -10) and lines run down from its top. With the built-in bitmap font, sizes 8 and
 * 16 give whole-pixel cells, so positions are compared exactly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/LogSink.h"
#include "engine/core/RectTransform.h"
#include "engine/render/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "tests/engine/ui/LayoutTestSupport.h"

namespace eng::test {
namespace {

// A title that always shows in capitals, centred: the settings a subclass may change.
class TitleText : public Text {
    ENG_COMPONENT(TitleText, Text)
protected:
    // Starts from the base settings and replaces the alignment alone, so the size set on the
    // component still reaches the layout.
    TextSettings Settings(const Rect& rect) const override {
        TextSettings s = Text::Settings(rect);
        s.alignment = TextAnchor::MiddleCenter;
        return s;
    }
};

class TextGeometry : public LayoutWorld {
protected:
    Ref<Text> MakeText(const std::string& content, Vector2 size, int fontSize = 16,
                       TextAnchor alignment = TextAnchor::UpperLeft) {
        Ref<Text> text = AddCentred(canvasObject, "Text", size)->gameObject()->AddComponent<Text>();
        text->SetFontSize(fontSize);
        text->SetAlignment(alignment);
        text->SetText(content);
        return text;
    }
    // Rebuilds the shown string from the glyphs, so spaces, line breaks and consumed tags, which
    // make no glyph, are missing from it. The cast keeps one byte per code point, so use it with
    // ASCII content.
    static std::string Drawn(const Text& text) {
        std::string s;
        for (const TextGlyph& g : text.layout().glyphs()) s += static_cast<char>(g.codepoint);
        return s;
    }
};

TEST_F(TextGeometry, CentredGlyphsSitAtTheDocumentedCells) {
    // Size 16 is scale 2: 16 x 16 cells advancing 16; "Hi" is 32 wide, one 16-high line in a 100 x 20
    // rect from (-50, -10): x from -16, the line's top at 8, the cell's bottom one scale under the
    // baseline at -6.
    Ref<Text> text = MakeText("Hi", {100, 20}, 16, TextAnchor::MiddleCenter);
    const auto& glyphs = text->layout().glyphs();
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0].rect, Rect(-16, -8, 16, 16));
    // One advance to the right, -16 + 16 = 0, with the same bottom of -6 - 2 = -8.
    EXPECT_EQ(glyphs[1].rect, Rect(0, -8, 16, 16));
    EXPECT_EQ(glyphs[0].codepoint, static_cast<std::uint32_t>('H'));
    EXPECT_EQ(text->mainTexture(), Font::builtin()->atlas());
    EXPECT_FLOAT_EQ(text->preferredWidth(), 32);
    EXPECT_FLOAT_EQ(text->preferredHeight(), 16);
}

TEST_F(TextGeometry, AlignmentPlacesTheBlockInEachOfNinePlaces) {
    // One glyph of 8 x 8 (size 8) in a 40 x 20 rect from (-20, -10).
    const Vector2 expected[9] = {{-20, 2}, {-4, 2},    {12, 2},   {-20, -4}, {-4, -4},
                                 {12, -4}, {-20, -10}, {-4, -10}, {12, -10}};
    Ref<Text> text = MakeText("A", {40, 20}, 8);
    // The cast needs the anchors numbered row by row from the upper left, as in the table. The
    // glyph leaves 40 - 8 = 32 spare across and 20 - 8 = 12 down, so x is -20, -4 or 12 and y is
    // 2, -4 or -10.
    for (int a = 0; a < 9; ++a) {
        text->SetAlignment(static_cast<TextAnchor>(a));
        ASSERT_EQ(text->layout().glyphs().size(), 1u);
        EXPECT_EQ(text->layout().glyphs()[0].rect.position(), expected[a]) << "anchor " << a;
    }
}

TEST_F(TextGeometry, LongLinesWrapAtTheLastSpaceThatFits) {
    struct Row {
        const char* text;
        float width;
        int lines;
        const char* drawn;
    };
    // At size 8 a character advances 8, spaces included. 64 therefore holds all eight characters
    // exactly, and 24 holds three, splitting the long word 3 + 3 + 2.
    const Row rows[] = {
        {"aa bb cc", 48, 2, "aabbcc"},  // "aa bb" is 40 wide, "aa bb c" does not fit
        {"aa bb cc", 64, 1, "aabbcc"},
        {"abcdefgh", 24, 3, "abcdefgh"},  // no space: breaks inside the word
        {"a\nb", 100, 2, "ab"},
    };
    for (const Row& row : rows) {
        // A height of 100 has room for twelve lines of 8, so vertical truncation cannot hide a
        // wrapped line.
        Ref<Text> text = MakeText(row.text, {row.width, 100}, 8);
        EXPECT_EQ(text->layout().lineCount(), row.lines) << row.text;
        EXPECT_EQ(Drawn(*text), row.drawn) << row.text;
    }
    // The second line of the first case starts at the left edge, one line lower.
    Ref<Text> text = MakeText("aa bb cc", {48, 100}, 8);
    const auto& glyphs = text->layout().glyphs();
    // Spaces have no glyph, so index 4 is the first c. The rect's top is 50 and two lines of 8 put
    // this cell's bottom at 34.
    EXPECT_EQ(glyphs[4].rect.position(), Vector2(-24, 50 - 16));
    // Overflow keeps one line.
    text->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    EXPECT_EQ(text->layout().lineCount(), 1);
}

TEST_F(TextGeometry, TruncationDropsLinesThatDoNotFit) {
    // Three lines of 8 need 24 but the rect is 20 high, so the third is dropped.
    Ref<Text> text = MakeText("a\nb\nc", {40, 20}, 8);
    EXPECT_EQ(text->layout().lineCount(), 2);
    text->SetVerticalOverflow(VerticalWrapMode::Overflow);
    EXPECT_EQ(text->layout().lineCount(), 3);
    text->SetLineSpacing(2);
    // Three lines at 8 x 2 ask for 48, regardless of the rect's height of 20.
    EXPECT_FLOAT_EQ(text->preferredHeight(), 48);
}

TEST_F(TextGeometry, RichTextColoursExactlyItsGlyphsAndMalformedTagsAreText) {
    struct Row {
        const char* text;
        const char* drawn;
        std::vector<int> red;  // indices of red glyphs
    };
    // Indices count shown glyphs, not source characters: in the first row a is 0, so the tagged
    // letters are 1 to 3. An unknown colour name leaves its closing tag as text too.
    const Row rows[] = {
        {"a<color=#FF0000>red</color>b", "aredb", {1, 2, 3}},
        {"<color=red>x</color>y", "xy", {0}},
        {"<color=#FF000080>x</color>", "x", {0}},
        {"<color=red", "<color=red", {}},
        {"a</color>b", "a</color>b", {}},
        {"<color=nope>x</color>", "<color=nope>x</color>", {}},
        {"<b>bo</b><i>it</i><size=24>s</size>", "boits", {}},
    };
    for (const Row& row : rows) {
        Ref<Text> text = MakeText(row.text, {400, 100}, 8);
        text->SetColor(Color::white());
        const auto& glyphs = text->layout().glyphs();
        EXPECT_EQ(Drawn(*text), row.drawn) << row.text;
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            const bool red = std::find(row.red.begin(), row.red.end(), static_cast<int>(i)) != row.red.end();
            // Red has no green and the white base has full green, so this channel tells them
            // apart. Checking each glyph also catches a colour that runs on past its closing tag.
            EXPECT_EQ(glyphs[i].color.g == 0.0f, red) << row.text << " glyph " << i;
        }
    }
    Ref<Text> plain = MakeText("<color=red>x</color>", {400, 100}, 8);
    plain->SetSupportRichText(false);
    EXPECT_EQ(Drawn(*plain), "<color=red>x</color>");

    Ref<Text> sized = MakeText("a<size=16>b</size>", {400, 100}, 8);
    // The tag overrides the component's size of 8 for b, giving a cell of 16.
    EXPECT_FLOAT_EQ(sized->layout().glyphs()[1].rect.width, 16);
    EXPECT_TRUE(MakeText("<b>x</b>", {40, 40}, 8)->layout().glyphs()[0].bold);
    Color half;
    ASSERT_TRUE(TextLayout::ParseColor("#FF000080", half));
    EXPECT_NEAR(half.a, 128.0f / 255.0f, 1e-6f);
}

TEST_F(TextGeometry, MissingCodePointsAndBadUtf8DrawTheReplacementGlyph) {
    // The literal is in two pieces because a hex escape takes all the hex digits that follow it,
    // and b is one.
    Ref<Text> text = MakeText(
        "a\xC3\xA9"
        "b\xFF",
        {400, 100}, 8);  // é, then an invalid byte
    const auto& glyphs = text->layout().glyphs();
    ASSERT_EQ(glyphs.size(), 4u);
    const GlyphInfo replacement = Font::builtin()->GetGlyph(Font::kReplacementCharacter, 8);
    // A valid but missing character keeps its own code point and borrows only the replacement's
    // picture, while an invalid byte becomes U+FFFD itself.
    EXPECT_EQ(glyphs[1].codepoint, 0xE9u);
    EXPECT_EQ(glyphs[1].uv, replacement.uv);
    EXPECT_EQ(glyphs[3].codepoint, 0xFFFDu);
    EXPECT_EQ(glyphs[3].uv, replacement.uv);
    // Guards the comparisons above: they would prove nothing if ordinary letters had the same
    // picture.
    EXPECT_NE(glyphs[0].uv, replacement.uv);
}

TEST_F(TextGeometry, MissingFontFileWarnsOnceAndLaysOutWithTheBuiltInFont) {
    world.log().Expect(LogType::Warning, "no-such-font.ttf", 1);
    Ref<Font> font = Font::LoadTrueType(Font::systemFontFolder() + "/no-such-font.ttf");
    ASSERT_TRUE(font);
    EXPECT_TRUE(font->isBitmap());
    Ref<Text> text = MakeText("Hi", {100, 20}, 16, TextAnchor::MiddleCenter);
    text->SetFont(font);
    EXPECT_EQ(text->layout().glyphs()[0].rect, Rect(-16, -8, 16, 16));
}

TEST_F(TextGeometry, FontsOutsideTheFontFoldersAreRefused) {
    world.log().Expect(LogType::Warning, "outside the font folders", 1);
    // The file is not created here, so the expected wording is what separates a refusal by place
    // from a failed load. A usable bitmap font still comes back.
    EXPECT_TRUE(Font::LoadTrueType(world.dataRoot() + "/downloaded.ttf")->isBitmap());
}

TEST_F(TextGeometry, GeometryUsesTheFontAtlasAndTextColour) {
    Ref<Text> text = MakeText("ab", {100, 20}, 8);
    text->SetColor(Color(0, 1, 0, 1));
    world.Step();
    const CanvasDrawItem& item = canvas->drawList().items.at(0);
    EXPECT_EQ(item.texture, Font::builtin()->atlas());
    // Two glyphs with four corners each.
    EXPECT_EQ(item.vertices.size(), 8u);
    EXPECT_EQ(item.vertices[0].color, Color(0, 1, 0, 1));
    // Canvas space starts at the screen's bottom-left: the rect's top-left is (320 - 50, 180 + 10).
    EXPECT_EQ(Vector2(item.vertices[1].position), Vector2(270, 190));
}

TEST_F(TextGeometry, SubclassesChangeTheSettings) {
    auto title = AddCentred(canvasObject, "Title", {100, 20})->gameObject()->AddComponent<TitleText>();
    title->SetFontSize(16);
    title->SetText("Hi");
    // No alignment is set on the component; the centring comes from the override.
    EXPECT_EQ(title->layout().glyphs()[0].rect, Rect(-16, -8, 16, 16));
    Ref<Text> asText = title;
    EXPECT_EQ(asText->text(), "Hi");
}

}  // namespace
}  // namespace eng::test
