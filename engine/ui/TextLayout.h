#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/ui/TextAnchor.h"

namespace eng {

class Font;

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

/// What to lay out and where.
struct TextSettings {
    Font* font = nullptr;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    bool richText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    Color color = Color::white();
    /// The rectangle to fill (y up).
    Rect rect;
};

/// One drawn glyph.
struct TextGlyph {
    std::uint32_t codepoint = 0;
    Rect rect;
    Rect uv;
    Color color;
    bool bold = false;
    bool italic = false;
    /// A synthesised italic slants the quad: each corner's x moves by (y − baseline) × shear.
    float shear = 0.0f;
    float baseline = 0.0f;
};

/// Lays text out in a rectangle: UTF-8 in (invalid bytes read as U+FFFD), glyph quads out.
///
/// Lines break at '\n'; with wrapping, a line breaks at the last space that fits (a word longer than
/// the line breaks where it must), and the space at a break is not drawn. Line height is the largest
/// font line height on the line × lineSpacing. Lines align by the anchor; with truncation, lines that
/// do not fit entirely below the top are dropped. Rich text reads <color=name|#RRGGBB|#RRGGBBAA>, <b>,
/// <i> and <size=n> with their closing tags; anything else in angle brackets, and a closing tag that
/// does not close the innermost open tag, is drawn as text. Bold and italic glyphs come from the font
/// (its style faces or synthesised; the built-in font draws them plain).
class TextLayout {
public:
    /// Lays out `text`; reuses this object's buffers.
    void Layout(std::string_view text, const TextSettings& settings);

    const std::vector<TextGlyph>& glyphs() const { return _glyphs; }
    int lineCount() const { return _lineCount; }
    /// Widest line and total height of the laid-out lines (before truncation for the height).
    float width() const { return _width; }
    float height() const { return _height; }

    /// Text with the rich-text tags resolved, one entry per code point.
    struct Char {
        std::uint32_t codepoint = 0;
        Color color;
        int size = 0;
        bool bold = false;
        bool italic = false;
    };
    static void Parse(std::string_view text, bool richText, const Color& color, int fontSize, FontStyle style,
                      std::vector<Char>& out);
    /// Reads a colour written as a name, #RRGGBB or #RRGGBBAA.
    static bool ParseColor(std::string_view value, Color& out);

private:
    struct Line {
        std::size_t begin = 0;
        std::size_t end = 0;  // exclusive, trailing break space excluded
        float width = 0.0f;
        float height = 0.0f;
        float ascent = 0.0f;
    };

    void BreakLines(const TextSettings& settings);
    float Advance(const Char& c, Font& font) const;

    std::vector<Char> _chars;
    std::vector<Line> _lines;
    std::vector<TextGlyph> _glyphs;
    int _lineCount = 0;
    float _width = 0.0f;
    float _height = 0.0f;
};

}  // namespace eng
